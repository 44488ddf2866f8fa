// The embedded-field writers of the simulated device screen. A writer never reads outside the block
// tables, the value arrays or the message, and never writes past its own row: a field that could not
// have come from the editor shows its marker and lets the row go on as plain characters.
#include "textmsg/value_writers.h"

#include "model/block_fields.h"

#include <algorithm>
#include <cmath>

namespace textmsg {

namespace {

const QString kMarkerText = QString(kMarker);

// Digits of a whole number, at least `width` of them, a minus sign in front of a negative one.
QString paddedNumber(long long value, int width) {
    // The width counts digits only, so the sign comes on top: -42 at width 5 gives "-00042", six
    // characters. A number with more digits than the width is not cut.
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, u'0');
    return value < 0 ? u'-' + digits : digits;
}

// A "." before the last `decimals` characters; more decimals than characters put it in front.
QString withPointBeforeLast(const QString& text, int decimals) {
    if (decimals <= 0)
        return text;
    QString result = text;
    // Counting from the end keeps a leading sign or space out of the way: "-00123" with 2 decimals
    // becomes "-001.23". The clamp to 0 keeps the insert position from going negative.
    result.insert(std::max<qsizetype>(0, text.size() - decimals), u'.');
    return result;
}

// Reads exactly five bytes, one decimal digit each, most significant first. The remainder by 10
// makes sure that even a byte above 9 yields a single digit, so the text is five characters long
// whatever the record holds.
QString presetDigits(const uint8_t* digits) {
    QString text;
    for (int i = 0; i < 5; ++i)
        text += QChar(u'0' + digits[i] % 10);
    return text;
}

// The last column, inclusive, at which a field of this kind may start. The selector matters only
// for the date and time kind: a date takes eight cells and must start earlier than the five-cell
// time.
int fieldColumnLimitOf(uint8_t kind, uint8_t selector) {
    switch (kind) {
    case kTimerField:
        return kColumns - 1;
    case kCounterField:
    case kHourMeterField:
        return 7;
    case kAnalogField:
        return 9;
    default:
        return selector == kDateSelector ? 4 : 7;
    }
}

// Writes `count` cells from column k of the row, the characters of `text` and then empty captions; cells
// past the row's end are not written.
void writeCells(ScreenCaptions& cells, int row, int k, const QString& text, int count) {
    for (int i = 0; i < count && k + i < kColumns; ++i)
        cells[row * kColumns + k + i] = i < text.size() ? text.mid(i, 1) : QString();
}

// Writes real spaces, whereas writeCells leaves empty captions behind a short text.
void blankRestOfRow(ScreenCaptions& cells, int row, int k) {
    for (int c = k; c < kColumns; ++c)
        cells[row * kColumns + c] = QStringLiteral(" ");
}

// The third and fourth bytes of a field. The number counts blocks from 1; the option picks which
// value of the block is shown.
struct FieldBytes {
    uint8_t number = 0;
    uint8_t option = 0;
};

// The field's number and option bytes, or nothing when they lie outside the message or the field starts
// later in its row than its kind allows; the caller then shows the marker.
std::optional<FieldBytes> fieldBytesAt(const MessageBytes& message, int row, int k, uint8_t kind) {
    const int lead = row * kColumns + k;
    // The option byte is the furthest one read, so this test must come before both reads. With 36
    // cells a field may lead at cell 32 at the latest, its option then being cell 35.
    if (lead + 3 >= kCells)
        return std::nullopt;
    const FieldBytes bytes{message[lead + 2], message[lead + 3]};
    if (k > fieldColumnLimitOf(kind, bytes.option))
        return std::nullopt;
    return bytes;
}

// Takes k by value, so the caller's column stays on the marker, whereas a drawn field moves it to
// a later cell.
FieldOutcome showMarker(ScreenCaptions& cells, int row, int k) {
    cells[row * kColumns + k] = kMarkerText;
    return FieldOutcome::Drawn;
}

bool blockUsed(uint8_t flags) {
    return (flags & model::kBlockUsedBit) != 0;
}

// The outcome for a field whose block is not in use: everything from the field to the end of the
// row is blanked, and RowEnded tells the caller so.
FieldOutcome endRowAt(ScreenCaptions& cells, int row, int k) {
    blankRestOfRow(cells, row, k);
    return FieldOutcome::RowEnded;
}

// Options 0 and 2 show the two presets and option 1 the elapsed time. In modes 3 to 7 the presets
// change places, so option 0 shows the second. Each preset keeps its own unit: a Units byte of
// 0x21 gives unit 1 to the first and unit 2 to the second. No value comes back for a unit
// TimerTimeText does not know.
std::optional<QString> timerValueText(const FieldSources& s, int block, uint8_t option) {
    const auto& record = s.program.TimerParams[block];
    const int unit1 = record[model::TimerField::Units] & 0x0F;
    const int unit2 = record[model::TimerField::Units] >> 4;
    const int mode = record[model::TimerField::Mode];
    const bool twoPresets = mode >= 3 && mode <= 7;
    switch (option) {
    case 0:
        return twoPresets ? TimerTimeText(s.run.TimerPreset2[block], unit2, s.separator)
                          : TimerTimeText(s.run.TimerPreset1[block], unit1, s.separator);
    case 1:
        return TimerTimeText(s.run.TimerElapsed[block], s.run.TimerPhase[block] == 2 ? unit2 : unit1,
                             s.separator);
    case 2:
        return twoPresets ? TimerTimeText(s.run.TimerPreset1[block], unit1, s.separator)
                          : TimerTimeText(s.run.TimerPreset2[block], unit2, s.separator);
    default:
        // An empty text, not a missing one: ShowTimerField then clears the field's five cells and
        // moves on, while for a missing value it writes nothing.
        return QString();
    }
}

int wholeNumberOf(const auto& record, int signField, int digitsField) {
    int value = 0;
    for (int i = 0; i < 5; ++i)
        value = value * 10 + record[digitsField + i] % 10;
    const uint8_t sign = record[signField];
    if (sign == '-')
        return -value;
    // A sign byte below 10 is a sixth, leading digit: 1 followed by the digits 2 3 4 5 6 gives
    // 123456. Any other byte except '-' counts as plus.
    return sign < 10 ? sign * 100000 + value : value;
}

// The expansion module (0 A, 1 B, 2 C) that analog input `channel` (1 to 8) lies on; -1 for the base.
int moduleOfChannel(int channel) {
    return channel <= 2 ? -1 : (channel - 3) / 2;
}

} // namespace

QString CounterSetPointText(const uint8_t* digits, int decimals) {
    return withPointBeforeLast(presetDigits(digits), decimals);
}

// Rounds to the given decimals and shows five digits. 12.5 with 2 decimals is scaled to 1250 and
// becomes "012.50".
QString FixedPointText(double value, int decimals) {
    if (decimals == 0)
        return paddedNumber(std::llround(value), 5);
    const long long scaled = std::llround(value * std::pow(10.0, decimals));
    QString digits = QString::number(scaled < 0 ? -scaled : scaled);
    // Only the last five digits are kept, so 1234.56 with 2 decimals shows as "234.56". The sign
    // is added after this cut and is never lost to it. Without decimals the number is not cut
    // here.
    if (digits.size() > 5)
        digits = digits.right(5);
    digits = digits.rightJustified(5, u'0');
    return withPointBeforeLast(scaled < 0 ? u'-' + digits : digits, decimals);
}

QString HourMeterSetPointText(const uint8_t* digits, int unit) {
    const QString text = presetDigits(digits);
    if (unit == 0)
        return withPointBeforeLast(text, 2);
    if (unit == 1)
        return withPointBeforeLast(text, 1);
    return text;
}

// Units 0, 1 and 2 show hundredths of an hour, tenths of an hour and whole hours. 5400 seconds
// give 150 hundredths, "001.50", or 15 tenths, "0001.5", with the separator passed in. Parts
// smaller than the last digit are dropped, and the first two units stop at 99999 steps.
std::optional<QString> HourMeterTimeText(double seconds, int unit, QChar separator) {
    const long long whole = std::llrint(seconds);
    switch (unit) {
    case 0: {
        const long long x = std::min<long long>(whole / 36, 99999);
        return paddedNumber(x / 100, 3) + separator + paddedNumber(x % 100, 2);
    }
    case 1: {
        const long long x = std::min<long long>(whole / 360, 99999);
        return paddedNumber(x / 10, 4) + separator + paddedNumber(x % 10, 1);
    }
    case 2:
        return paddedNumber(whole / 3600, 5);
    default:
        return std::nullopt;
    }
}

// Unit 0 is seconds with a rounded tenth, unit 1 minutes and seconds, unit 2 hours and minutes.
// 12.34 seconds give "012.3", 125.9 give "02:05" and 3725 give "01:02": the last two units round
// down, so a second or minute appears only once it is complete.
std::optional<QString> TimerTimeText(double seconds, int unit, QChar separator) {
    switch (unit) {
    case 0: {
        const long long tenths = std::llround(seconds * 10);
        return paddedNumber(tenths / 10, 3) + separator + QString::number(tenths % 10);
    }
    case 1: {
        const long long whole = static_cast<long long>(std::floor(seconds));
        return paddedNumber(whole / 60, 2) + u':' + paddedNumber(whole % 60, 2);
    }
    case 2: {
        const long long whole = static_cast<long long>(std::floor(seconds));
        return paddedNumber(whole / 3600, 2) + u':' + paddedNumber(whole % 3600 / 60, 2);
    }
    default:
        return std::nullopt;
    }
}

QString AnalogValueText(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // The small allowance keeps a value that is exact in display units (0.3 x 10) from dropping a digit.
    const double cut = std::floor(value * scale + 1e-7) / scale;
    const long long whole = std::llround(cut);
    // The space stands where a minus would, so the digits keep their columns when the sign
    // changes: 1234 with 2 decimals gives " 012.34" and -1234 gives "-012.34".
    QString text = paddedNumber(whole, 5);
    if (whole >= 0)
        text.prepend(u' ');
    return withPointBeforeLast(text, decimals);
}

QString DateText(const QDate& date) {
    return paddedNumber(date.day(), 2) + u'/' + paddedNumber(date.month(), 2) + u'/' +
           paddedNumber(date.year() % 100, 2);
}

QString TimeText(const QTime& time) {
    return paddedNumber(time.hour(), 2) + u':' + paddedNumber(time.minute(), 2);
}

// Maps raw 0 to the channel's minimum and 1000 to its maximum on a straight line, without
// clamping: with -100 and 300, raw 500 gives 100. The channel counts from 0 here, and the record
// comes from model::program(), not from a FieldSources.
float ScaleAnalogValue(int channel, int raw) {
    if (channel < 0 || channel >= model::kAnalogInputs)
        return 0;
    const auto& record = model::program().AnalogScalingParams[channel];
    namespace F = model::AnalogScalingField;
    const int maximum = wholeNumberOf(record, F::MaximumSign, F::Maximum);
    const int minimum = wholeNumberOf(record, F::MinimumSign, F::Minimum);
    return float(minimum + double(raw) * (maximum - minimum) / 1000.0);
}

FieldOutcome ShowCounterField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                              const FieldSources& sources) {
    const std::optional<FieldBytes> field = fieldBytesAt(message, row, k, kCounterField);
    // The number must be checked before it becomes an index: 0 would give block -1.
    if (!field || field->number < 1 || field->number > model::kCounters)
        return showMarker(cells, row, k);
    const int block = field->number - 1;
    const auto& record = sources.program.CounterParams[block];
    const uint8_t flags = record[model::CounterField::Flags];
    if (!blockUsed(flags))
        return endRowAt(cells, row, k);
    // The top three bits hold the decimals, so flags of 0x40 mean 2.
    const int decimals = flags >> 5;
    const QString text = field->option == 0
                             ? CounterSetPointText(&record[model::CounterField::Preset], decimals)
                             : FixedPointText(sources.run.CounterValue[block], decimals);
    // Seven cells are written for at most six characters, so the seventh is emptied; k ends on the
    // sixth.
    writeCells(cells, row, k, text.left(6), 7);
    k += 5;
    return FieldOutcome::Drawn;
}

FieldOutcome ShowHourMeterField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                                const FieldSources& sources) {
    const std::optional<FieldBytes> field = fieldBytesAt(message, row, k, kHourMeterField);
    if (!field || field->number < 1 || field->number > model::kHourMeters)
        return showMarker(cells, row, k);
    const int block = field->number - 1;
    const auto& record = sources.program.HourMeterParams[block];
    const uint8_t flags = record[model::HourMeterField::Flags];
    if (!blockUsed(flags))
        return endRowAt(cells, row, k);
    const int unit = (flags >> 2) & 3;
    // Must stay ahead of the formatting below: HourMeterTimeText returns nothing for unit 3, and
    // its result is dereferenced unchecked.
    if (unit == 3)
        return FieldOutcome::Drawn;
    QString text;
    if (field->option == 0)
        text = HourMeterSetPointText(&record[model::HourMeterField::SetPoint], unit);
    else if (field->option == 1)
        text = *HourMeterTimeText(sources.run.HourMeterMaintenanceSeconds[block], unit, sources.separator);
    else if (field->option == 2)
        text = *HourMeterTimeText(sources.run.HourMeterOperateSeconds[block], unit, sources.separator);
    writeCells(cells, row, k, text.left(unit == 2 ? 5 : 6), 7);
    k += 5;
    return FieldOutcome::Drawn;
}

FieldOutcome ShowTimerField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                            const FieldSources& sources) {
    const std::optional<FieldBytes> field = fieldBytesAt(message, row, k, kTimerField);
    if (!field || field->number < 1 || field->number > model::kTimers)
        return showMarker(cells, row, k);
    const int block = field->number - 1;
    if (!blockUsed(sources.program.TimerParams[block][model::TimerField::Flags]))
        return endRowAt(cells, row, k);
    const std::optional<QString> text = timerValueText(sources, block, field->option);
    // An unknown unit leaves the cells and k as they are.
    if (!text)
        return FieldOutcome::Drawn;
    writeCells(cells, row, k, text->left(5), 5);
    k += 4;
    return FieldOutcome::Drawn;
}

FieldOutcome ShowAnalogField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                             const FieldSources& sources, int& missingModule) {
    const std::optional<FieldBytes> field = fieldBytesAt(message, row, k, kAnalogField);
    if (!field || field->number < 1 || field->number > model::kAnalogInputs)
        return showMarker(cells, row, k);
    const int channel = field->number;
    const int module = moduleOfChannel(channel);
    // Channels 1 and 2 are on the base and skip this test; 3 and 4 need module 0, 5 and 6 module
    // 1, 7 and 8 module 2. Nothing is drawn for an absent module, and missingModule is set only on
    // this path.
    if (module >= 0 && sources.program.ExpansionPresent[module] != 1) {
        missingModule = module;
        return FieldOutcome::ModuleMissing;
    }
    const int raw = sources.run.SimAnalogValues[channel - 1];
    const double value = ScaleAnalogValue(channel - 1, raw);
    // At most 4 decimals, so at least one of the five digits stays in front of the point.
    const int decimals = std::min<int>(sources.program.AnalogScalingParams[channel - 1][0], 4);
    writeCells(cells, row, k, AnalogValueText(value, decimals).left(7), 7);
    k += 6;
    return FieldOutcome::Drawn;
}

FieldOutcome ShowDateTimeField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                               const FieldSources& sources) {
    const std::optional<FieldBytes> field = fieldBytesAt(message, row, k, kDateTimeField);
    if (!field)
        return showMarker(cells, row, k);
    // There is no block behind this field, so its number byte is not checked. With any other
    // selector nothing is written and k stays put.
    if (field->option == kDateSelector) {
        writeCells(cells, row, k, DateText(sources.now.date()), 8);
        k += 7;
    } else if (field->option == kTimeSelector) {
        writeCells(cells, row, k, TimeText(sources.now.time()), 5);
        k += 4;
    }
    return FieldOutcome::Drawn;
}

} // namespace textmsg
