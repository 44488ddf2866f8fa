/*
 * Turns the block tables of the open program into the tab-separated lines of the parameters
 * printout. PrintParameters refuses an empty ladder, obtains a printer and runs the job, which
 * marks the used blocks first and then prints the sections in a fixed order. A section walks one
 * table, builds the text of its used blocks from the raw bytes and hands it to a Section, which
 * writes through PrintTextLine. The line count and page number travel by reference, so a section
 * goes on where the previous one stopped. Some bytes out of range end the job with a
 * PrintJobError, others print as empty text.
 */
#include "print/parameters_print.h"

#include "editor/grid_operations.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/block_usage.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/text_helpers.h"
#include "platform/codec1252.h"
#include "platform/forms.h"
#include "print/page_model.h"
#include "print/printer_setup.h"

#include <array>

namespace print {

namespace {

constexpr int16_t kNothingToPrint = 4208;
// A message cell with this value is not a character: it opens an embedded field described by the
// cells after it.
constexpr uint8_t kEmbeddedFieldMark = 96;
constexpr uint8_t kMinusSign = 45;

// A section prints its title before its first used block and, once finished, two empty lines after its
// last; a section without a used block prints nothing.
class Section {
  public:
    // The counters and the printer are kept as references, so they must outlive the Section, and
    // printing a line moves the caller's own position.
    Section(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, QString title,
            QStringList heading = {})
        : lineCount_(lineCount), printer_(printer), pageNumber_(pageNumber), title_(std::move(title)),
          heading_(std::move(heading)) {}
    void finish() {
        if (started_)
            for (int i = 0; i < 2; ++i)
                line(QString());
    }

    // The title comes before the block's line is made, so a block that cannot be printed ends the job
    // after its section's title.
    template <typename MakeLine> void blockLine(MakeLine makeLine) {
        // Set at the first used block only, so the title and heading lines appear once however
        // many blocks follow.
        if (!started_) {
            started_ = true;
            PrintBlockTitle(lineCount_, printer_, pageNumber_, title_);
            for (const QString& h : heading_)
                line(h);
        }
        line(makeLine());
    }
    void line(const QString& text) { PrintTextLine(lineCount_, printer_, pageNumber_, text); }

  private:
    int16_t& lineCount_;
    PrintSurface& printer_;
    int16_t& pageNumber_;
    QString title_;
    QStringList heading_;
    bool started_ = false;
};

bool isUsed(uint8_t flags) {
    return flags & model::kBlockUsedBit;
}

// Digits are stored as plain numbers, one per byte, and 48 is the code of '0': the value 7 becomes
// the character '7'. The value has to be 0 to 9.
QChar digit(uint8_t value) {
    return QChar(char16_t(48 + value));
}

template <typename Block> QString digits(const Block& block, int first, int count) {
    QString text;
    for (int i = first; i < first + count; ++i)
        text += digit(block[i]);
    return text;
}

// Keeps the leading zero, so 7 gives "07"; the value has to be below 100 for both halves to be
// digits.
QString twoDigits(uint8_t value) {
    return QString(digit(value / 10)) + digit(value % 10);
}

QString number(int n) {
    return QString::number(n);
}

// The code comes straight from the table, so it is checked before it is used as an index. A code
// of 8 or more ends the job; blockNumber counts from 1 and serves only that message.
QString dayName(int blockNumber, uint8_t day) {
    static const std::array<QString, 8> names = {QString(2, platform::charFromCp1252(128)),
                                                 QStringLiteral("MO"),
                                                 QStringLiteral("TU"),
                                                 QStringLiteral("WE"),
                                                 QStringLiteral("TH"),
                                                 QStringLiteral("FR"),
                                                 QStringLiteral("SA"),
                                                 QStringLiteral("SU")};
    if (day >= names.size())
        throw PrintJobError(QStringLiteral("Time switch RTC%1 holds the day code %2; the days are 0 to 7.")
                                .arg(blockNumber)
                                .arg(day));
    return names[day];
}

// A code past the end of the table gives empty text, not an error.
QString operatorText(uint8_t op) {
    const auto& texts = model::kComparisonOperators;
    return op < texts.size() ? QString::fromLatin1(texts[op]) : QString();
}

// Channels count from 0 and two share a module: 0 and 1 are on Base, 2 and 3 on Ext A, so channel
// 3 gives "V4 Ext A". The mask keeps the index within the four names.
QString channelText(int channel) {
    static const std::array<const char*, 4> modules = {" Base", " Ext A", " Ext B", " Ext C"};
    return QStringLiteral("V") + number(channel + 1) + QString::fromLatin1(modules[(channel / 2) & 3]);
}

// Bits 5 to 7 can hold 0 to 7, but the numbers concerned are laid out in five digits. With 6
// places the counter's point position, 5 - places, would be -1 and wrap to 255 as a uint8_t.
uint8_t decimalPlaces(uint8_t flags, const QString& block) {
    const uint8_t places = (flags >> 5) & 7;
    if (places > 5)
        throw PrintJobError(
            QStringLiteral("%1 has %2 decimal places; at most 5 are possible.").arg(block).arg(places));
    return places;
}

// Bytes 1 and 2 are the days, 3 and 4 the ON time, 5 and 6 the OFF time: 1, 5, 8, 0, 17, 30 print
// as "MO - FR", "ON - 08 : 00" and "OFF - 17 : 30". With both days 0 the line ends after the
// block's name; with only the first day 0, that day's name stands alone.
QString timeSwitchLine(int i, const std::array<uint8_t, model::kTimeSwitchFields>& b) {
    QString text = tabs(3) + QStringLiteral("RTC") + number(i + 1) + tabs(2);
    if (b[1] == 0 && b[2] == 0)
        return text;
    text += dayName(i + 1, b[1]);
    if (b[1] != 0)
        text += QStringLiteral(" - ") + dayName(i + 1, b[2]);
    return text + tabs(2) + QStringLiteral("ON - ") + twoDigits(b[3]) + QStringLiteral(" : ") +
           twoDigits(b[4]) + tabs(2) + QStringLiteral("OFF - ") + twoDigits(b[5]) + QStringLiteral(" : ") +
           twoDigits(b[6]);
}

// Four digits from `first` on, with the separator placed by the unit: 1234 is "123.4" in SEC and
// "12:34" in MM:SS or HH:MM. `second` drops the closing tab of the two clock units, and an unknown
// unit gives no text at all.
QString presetText(const std::array<uint8_t, model::kTimerFields>& b, int first, uint8_t unit, bool second) {
    const QString d = digits(b, first, 4);
    switch (unit) {
    case 0:
        return d.left(3) + u'.' + d.mid(3) + u'\t' + QStringLiteral("SEC") + u'\t';
    case 1:
        return d.left(2) + u':' + d.mid(2) + u'\t' + QStringLiteral("MM:SS") +
               (second ? QString() : QStringLiteral("\t"));
    case 2:
        return d.left(2) + u':' + d.mid(2) + u'\t' + QStringLiteral("HH:MM") +
               (second ? QString() : QStringLiteral("\t"));
    default:
        return QString();
    }
}

// The mode is printed as a letter, 0 as A. Byte 1 packs both units, the first preset's in the low
// half and the second's in the high half: 0x20 means SEC for the first and HH:MM for the second.
// Only modes 3 to 7, letters D to H, print the second preset, whose digits start at byte 7.
QString timerLine(int i, const std::array<uint8_t, model::kTimerFields>& b) {
    const uint8_t mode = b[2];
    QString text = tabs(3) + QStringLiteral("T") + number(i + 1) + tabs(2) + QStringLiteral("Type - ") +
                   QChar(char16_t(65 + mode));
    if (mode == 1)
        text += tabs(3);
    text += tabs(2) + presetText(b, 3, b[1] & 15, false);
    if (mode >= 3 && mode <= 7)
        text += QStringLiteral(";\t") + presetText(b, 7, b[1] >> 4, true);
    return text;
}

// Three numbers of five digits start at bytes 1, 6 and 11. Only the set point takes the decimal
// point: 12345 with 2 places has it inserted at position 3 and becomes "123.45".
QString counterLine(int i, const std::array<uint8_t, model::kCounterFields>& b) {
    const QString block = QStringLiteral("C") + number(i + 1);
    const uint8_t places = decimalPlaces(b[0], QStringLiteral("Counter ") + block);
    QString preset = digits(b, 1, 5);
    if (places != 0)
        preset = model::InsertText(preset, QStringLiteral("."), uint8_t(5 - places));
    return tabs(3) + block + u'\t' + QStringLiteral("Set Point   ") + u'=' + u'\t' + preset + tabs(2) +
           QStringLiteral("Number of Pulses  ") + u'=' + u'\t' + digits(b, 6, 5) + tabs(2) +
           QStringLiteral("Desired Display Units  ") + u'=' + QStringLiteral("     ") + digits(b, 11, 5);
}

// The reference as a single-precision number is shown: a blank or a minus, no zero before the point and
// no trailing zeros after it. Small values keep their decimals rather than turning into an exponent.
QString referenceText(int i, const std::array<uint8_t, model::kAnalogFields>& b) {
    // The high byte comes first: 4 and 210 give 4 * 256 + 210 = 1234. The sign is kept apart, as a
    // character code in byte 5.
    const int value = b[1] * 256 + b[2];
    const bool negative = b[5] == kMinusSign;
    const uint8_t places = decimalPlaces(b[0], QStringLiteral("Analog block A") + number(i + 1));
    const QString fixed =
        FormatWithDecimals(places, (negative ? QStringLiteral("-") : QString()) + number(value));
    // Reading the fixed text back drops its padding zeros. The value is at most 65535, so its five
    // digits fit the precision of a float. With 2 places, 1234 goes through "012.34" to " 12.34",
    // and a negative 50 through "-000.50" to "-.5".
    const float read = fixed.toFloat();
    QString text = QString::number(double(std::abs(read)), 'f', places);
    // Zeros are trimmed only behind a point; without this test a reference of 100 with no decimals
    // would shrink to "1". A value of 0 with 2 places goes from "0.00" to "0", which the removal
    // of "0." below leaves alone.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    return (read < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

// The tabs belong to the operator, so a code above 5 leaves out the columns along with the text.
QString operatorPart(uint8_t op) {
    return op <= 5 ? u'\t' + operatorText(op) + u'\t' : QString();
}

QString analogLine(int i, const std::array<uint8_t, model::kAnalogFields>& b) {
    QString text = tabs(3) + QStringLiteral("A") + number(i + 1) + tabs(2) + QStringLiteral("Function") +
                   u'\t' + u'-' + u'\t' + channelText((b[3] >> 1) & 7) + operatorPart(b[4]);
    // The high half of byte 3 chooses the right-hand side: 0 to 7 is a channel, 8 the stored
    // reference, and anything above prints nothing. The left channel is in bits 1 to 3, so 0x84
    // compares V3 with the reference.
    const int second = b[3] >> 4;
    if (second <= 7)
        text += channelText(second);
    else if (second == 8)
        text += referenceText(i, b);
    return text;
}

// Reads bits 4 to 6 as an operator code from 0 to 5. The pairs must be tested before the single
// bits: 0x50 is 5, but testing bit 6 first would give 4. Bits 5 and 6 together count as bit 6
// alone, so the result stays within what operatorPart prints.
uint8_t compareOperator(uint8_t flags) {
    const bool bit4 = flags & 0x10, bit5 = flags & 0x20, bit6 = flags & 0x40;
    if (bit4 && bit6)
        return 5;
    if (bit6)
        return 4;
    if (bit4 && bit5)
        return 3;
    if (bit5)
        return 2;
    return bit4 ? 1 : 0;
}

// Byte 6 holds two counter numbers from 0, the left one in its low half: 0x21 compares C2 with C3.
// When bit 3 of the flags is set, the right side is the five-digit constant from byte 1 instead.
QString compareLine(int i, const std::array<uint8_t, model::kCompareFields>& b) {
    QString text = tabs(3) + QStringLiteral("P") + number(i + 1) + tabs(2) + QStringLiteral("Function") +
                   u'\t' + u'-' + u'\t' + u'C' + number((b[6] & 15) + 1) +
                   operatorPart(compareOperator(b[0]));
    if (b[0] & 0x08)
        return text + digits(b, 1, 5);
    return text + u'C' + number((b[6] >> 4) + 1);
}

// Bits 2 and 3 of the flags place the point: 12345 is "123.45" for 0 and "1234.5" for 1, while 2
// and 3 leave the digits whole.
QString hourMeterLine(int i, const std::array<uint8_t, model::kHourMeterFields>& b) {
    QString preset = digits(b, 1, 5);
    const int unit = (b[0] >> 2) & 3;
    if (unit < 2)
        preset.insert(3 + unit, u'.');
    return tabs(3) + QStringLiteral("H") + number(i + 1) + u'\t' + QStringLiteral("Set Point   ") + u'=' +
           u'\t' + preset;
}

// The text of an embedded field and the cell after it.
struct FieldText {
    QString text;
    int next;
};

// The number is checked first, even where the option needs no lookup, because it counts from 1 and
// indexes TimerParams less one; 0 would read before the table. The same modes 3 to 7 that give
// timerLine a second preset turn option 0 into the off time.
QString timerFieldText(int message, uint8_t timerNumber, uint8_t option) {
    if (timerNumber < 1 || timerNumber > model::kTimers)
        throw PrintJobError(QStringLiteral("Text message X%1 shows timer %2; the timers are T1 to T%3.")
                                .arg(message)
                                .arg(timerNumber)
                                .arg(model::kTimers));
    if (option == 1)
        return QStringLiteral(" :- Current Time");
    const uint8_t mode = model::program().TimerParams[timerNumber - 1][2];
    if (option == 0 && mode >= 3 && mode <= 7)
        return QStringLiteral(" :- Preset Off Time");
    return QStringLiteral(" :- Preset Time");
}

// The cell after the mark gives the kind, the next the number and the one after it the option.
// Cells past the end read as 0, so a mark in the last cell falls into the default case. How many
// cells a field takes depends on its kind, and `next` must always lie beyond k or the loop in
// messageRowLine would not end. An unknown kind skips just the mark, and its other cells print as
// text.
FieldText embeddedField(int message, const std::array<uint8_t, model::kTextMessageCells>& cells, int k) {
    const auto cell = [&](int at) { return at < model::kTextMessageCells ? cells[at] : uint8_t(0); };
    const uint8_t kind = cell(k + 1), n = cell(k + 2), option = cell(k + 3);
    switch (kind) {
    case 2:
        return {QStringLiteral("C ") + twoDigits(n) +
                    (option == 0 ? QStringLiteral(" :- Set Point ") : QStringLiteral(" :- Current Count ")) +
                    u'\t',
                k + 5};
    case 1:
        return {QStringLiteral("T ") + twoDigits(n) + timerFieldText(message, n, option) + u'\t', k + 5};
    case 4:
        return {QStringLiteral("V ") + twoDigits(n) + u'\t', k + 4};
    case 7:
        return n == 0 ? FieldText{QStringLiteral("Date\t"), k + 8}
                      : FieldText{QStringLiteral("Time\t"), k + 5};
    case 8: {
        static const std::array<const char*, 3> texts = {" :- Set Point ", " :- Maintenance Time ",
                                                         " :- Operate Time "};
        if (option >= texts.size())
            return {QString(), k + 5};
        return {QStringLiteral("H ") + twoDigits(n) + QString::fromLatin1(texts[option]) + u'\t', k + 5};
    }
    default:
        return {QString(), k + 1};
    }
}

// A row is 12 cells, row 1 being cells 12 to 23. It starts at its own first cell whatever the row
// before consumed, and a field reaching past the last cell ends the row.
QString messageRowLine(int message, const std::array<uint8_t, model::kTextMessageCells>& cells, int row) {
    QString text = tabs(4);
    const int last = 12 * row + 11;
    for (int k = 12 * row; k <= last;) {
        if (cells[k] == kEmbeddedFieldMark) {
            const FieldText field = embeddedField(message, cells, k);
            text += field.text;
            k = field.next;
            continue;
        }
        // Cells holding 0 print as blanks, so unfilled cells keep their place in the row.
        text += (cells[k] == 32 || cells[k] == 0) ? QChar(u' ') : platform::charFromCp1252(cells[k]);
        ++k;
    }
    return text;
}

} // namespace

// The sign is taken off before the zeros are added, so the padding goes behind it: "-7" with 2
// decimals becomes "00007", then "000.07", then "-000.07". Empty or non-numeric text raises a type
// mismatch. `decimals` must not exceed the padded length; referenceText passes at most 5.
QString FormatWithDecimals(uint8_t decimals, const QString& text) {
    QString rest = text;
    const bool negative = rest.contains(u'-');
    rest.remove(u'-');
    bool ok = false;
    const qlonglong value = rest.toLongLong(&ok);
    if (!ok)
        throw model::RunTimeError(model::ErrorKind::TypeMismatch);
    QString digitsText = QString::number(value).rightJustified(5, u'0');
    digitsText = model::InsertText(digitsText, QStringLiteral("."), uint8_t(digitsText.size() - decimals));
    return negative ? u'-' + digitsText : digitsText;
}

// blockLine calls the lambda before it returns, so capturing the loop index by reference holds.
// The other table sections work the same way.
void PrintTimeSwitchParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    Section section(lineCount, printer, pageNumber, QStringLiteral("Timer Switch Block Parameters"));
    const auto& table = model::program().TimeSwitchParams;
    for (int i = 0; i < model::kTimeSwitches; ++i)
        if (isUsed(table[i][0]))
            section.blockLine([&] { return timeSwitchLine(i, table[i]); });
    section.finish();
}

void PrintTimerParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    const QString heading = tabs(3) + QStringLiteral("TIMER") + tabs(2) + QStringLiteral("Type  ") + tabs(3) +
                            QStringLiteral("SP ON") + tabs(3) + QStringLiteral("SP OFF");
    // The column heading and an empty line go below the title, and like it appear only when a
    // timer is used.
    Section section(lineCount, printer, pageNumber, QStringLiteral("Timer Block Parameters"),
                    {heading, QString()});
    const auto& table = model::program().TimerParams;
    for (int i = 0; i < model::kTimers; ++i)
        if (isUsed(table[i][0]))
            section.blockLine([&] { return timerLine(i, table[i]); });
    section.finish();
}

void PrintCounterParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    Section section(lineCount, printer, pageNumber, QStringLiteral("Counter Block Parameters"));
    const auto& table = model::program().CounterParams;
    for (int i = 0; i < model::kCounters; ++i)
        if (isUsed(table[i][0]))
            section.blockLine([&] { return counterLine(i, table[i]); });
    section.finish();
}

void PrintAnalogParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    Section section(lineCount, printer, pageNumber, QStringLiteral("Analog Function Block Parameters"));
    const auto& table = model::program().AnalogParams;
    for (int i = 0; i < model::kAnalogBlocks; ++i)
        if (isUsed(table[i][0]))
            section.blockLine([&] { return analogLine(i, table[i]); });
    section.finish();
}

void PrintCompareParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    Section section(lineCount, printer, pageNumber, QStringLiteral("Compare Counter Block Parameters"));
    const auto& table = model::program().CompareParams;
    for (int i = 0; i < model::kCompareBlocks; ++i)
        if (isUsed(table[i][0]))
            section.blockLine([&] { return compareLine(i, table[i]); });
    section.finish();
}

// Messages are chosen by a flag equal to 1, not by the used bit of the other tables. Each takes
// six lines: its name, three rows and two blank ones. The rows are made after the name is printed,
// so a bad timer number in one ends the job with the name already on paper.
void PrintTextMessageParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    Section section(lineCount, printer, pageNumber, QStringLiteral("Soft Text Message Block Parameters"));
    const model::ProgramData& p = model::program();
    for (int i = 0; i < model::kTextMessages; ++i) {
        if (p.TextMessageFlags[i] != 1)
            continue;
        section.blockLine(
            [&] { return tabs(3) + QStringLiteral("X") + number(i + 1) + QStringLiteral(" - "); });
        for (int row = 0; row < 3; ++row)
            section.line(messageRowLine(i + 1, p.TextMessageData[i], row));
        section.line(QStringLiteral(" "));
        section.line(QStringLiteral(" "));
    }
    section.finish();
}

void PrintHourMeterParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    Section section(lineCount, printer, pageNumber, QStringLiteral("Hour Meter Block Parameters"));
    const auto& table = model::program().HourMeterParams;
    for (int i = 0; i < model::kHourMeters; ++i)
        if (isUsed(table[i][0]))
            section.blockLine([&] { return hourMeterLine(i, table[i]); });
    section.finish();
}

void printParameterSections(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    PrintTimeSwitchParameters(lineCount, printer, pageNumber);
    PrintTimerParameters(lineCount, printer, pageNumber);
    PrintCounterParameters(lineCount, printer, pageNumber);
    PrintAnalogParameters(lineCount, printer, pageNumber);
    PrintCompareParameters(lineCount, printer, pageNumber);
    // Two steps of the page model without text, which set the messages off from the tables above;
    // either step may turn the page if it is full.
    PrintPageFooter(lineCount, printer, pageNumber);
    PrintPageFooter(lineCount, printer, pageNumber);
    PrintTextMessageParameters(lineCount, printer, pageNumber);
    PrintHourMeterParameters(lineCount, printer, pageNumber);
}

void PrintParameters() {
    if (editor::LastUsedRung() == 0) {
        platform::MsgBox(model::GetLangString(kNothingToPrint), platform::vbExclamation, model::AppTitle);
        return;
    }
    std::unique_ptr<PrintSurface> printer;
    if (!SetupPrinter(printer, kPortrait))
        return;
    runTextJob(*printer, [](int16_t& lineCount, PrintSurface& surface, int16_t& pageNumber) {
        // Has to come before the sections, since they pick their blocks by the used bits.
        model::MarkUsedBlocks();
        printParameterSections(lineCount, surface, pageNumber);
    });
}

} // namespace print
