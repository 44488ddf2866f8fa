// The grids' texts: headers from the string table, fills from the block parameter tables and comments,
// refreshes from the run state and the compiled block-input sources.
#include "runtime/monitor_grids.h"

#include "model/block_fields.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "model/text_helpers.h"
#include "platform/host.h"
#include "runtime/analog_scaling.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace runtime {
namespace {

// These must equal the normalBase of T, C, time switches, H, A and P in kElementFamilies; if the
// table moves, the output cells would show other elements.
constexpr int kTimerSlot = 72, kCounterSlot = 104, kTimeSwitchSlot = 136, kHourMeterSlot = 240,
              kAnalogSlot = 256, kCompareSlot = 280;
// The character code of '-', as stored in field 5 of an analog block.
constexpr uint8_t kMinusSign = 45;

// The empty first header stands over the row labels, so the first id belongs to column 1.
QStringList headersFromStrings(std::initializer_list<int16_t> ids) {
    QStringList headers{QString()};
    for (int16_t id : ids)
        headers << model::GetLangString(id);
    return headers;
}

QString yesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool isLocked(uint8_t flags) {
    return flags & model::kBlockLockedBit;
}

bool isUsed(uint8_t flags) {
    return flags & model::kBlockUsedBit;
}

// A code outside the operator table shows the first operator instead of indexing past the end.
QString operatorName(int code) {
    const auto& names = model::kComparisonOperators;
    return QString::fromLatin1(code >= 0 && code < int(names.size()) ? names[std::size_t(code)] : names[0]);
}

QString outputCell(int slot) {
    return yesNo(runState().ElementState[slot] == 1);
}

// An input cell, or nothing when the input is not connected to any signal.
void addInputCell(std::vector<std::pair<int, QString>>& cells, int column, int16_t source, const char* on,
                  const char* off) {
    // Leaving the cell out, rather than adding an empty one, means the list can hold fewer pairs
    // than the grid has columns.
    if (source < 0 || source >= kSignals)
        return;
    cells.emplace_back(column, QString::fromLatin1(runState().Or3Result[source] == 1 ? on : off));
}

// "01234" with 2 decimals gets its point at position 3 and becomes "012.34". Zero decimals, or
// more than there are digits, leave the text as it is.
QString withPointBeforeLast(QString digits, int decimals) {
    if (decimals <= 0 || decimals > digits.size())
        return digits;
    return model::InsertText(digits, QStringLiteral("."), uint8_t(digits.size() - decimals));
}

// The sign is put on separately so that five digits always follow it: -42 gives "-00042".
QString fiveDigits(long long value) {
    return value < 0 ? QStringLiteral("-%1").arg(-value, 5, 10, QLatin1Char('0'))
                     : QStringLiteral("%1").arg(value, 5, 10, QLatin1Char('0'));
}

// The decimals are the top three bits of the flags: 0x50 >> 5 = 2.
uint8_t counterDecimals(int counter) {
    return uint8_t((model::program().CounterParams[counter][0] >> 5) & 7);
}

QString counterValueText(int counter) {
    return FixedPointText(counterDecimals(counter), runState().CounterValue[counter]);
}

// The mask drops the neighbouring bits of the packed byte and keeps the channel within 0 to 7.
int analogInputOfOperand(uint8_t operand) {
    return operand & 7;
}

QString scaledAnalogText(int channel) {
    const float value = ScaleAnalogValue(int16_t(channel), runState().SimAnalogValues[channel]);
    // At most 4 decimals, so that a five-digit text keeps a digit before its point.
    const int decimals = std::min<int>(model::program().AnalogScalingParams[channel][0], 4);
    const double scale = std::pow(10.0, decimals);
    const double cut = std::floor(double(value) * scale) / scale;
    return withPointBeforeLast(fiveDigits(std::llround(cut)), decimals);
}

// The reference is stored high byte first: fields 4 and 210 give 4 * 256 + 210 = 1234, which with
// 2 decimals reads "012.34". The sign comes from field 5, not from the number.
QString analogReferenceText(const std::array<uint8_t, model::kAnalogFields>& fields) {
    const QString text = withPointBeforeLast(fiveDigits(fields[1] * 256 + fields[2]), (fields[0] >> 5) & 7);
    return fields[5] == kMinusSign ? QStringLiteral("-") + text : text;
}

// After the shift, 8 tests the top bit of the byte, the same as operands & 0x80.
bool comparesWithReference(uint8_t operands) {
    return (operands >> 4) & 8;
}

QString timeOfDayText(uint8_t hour, uint8_t minute) {
    return QStringLiteral("%1 : %2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// These models store weekdays as a bit mask; for the others DayText reads the field as one day
// number.
bool hasWeekdayMasks(int16_t controllerModel) {
    return controllerModel >= 8 && controllerModel <= 15;
}

// Only modes 3 to 7 show a second preset. Its unit is the high half of field 1, and its digits are
// fields 7 to 10.
QString timerOffPresetText(const std::array<uint8_t, model::kTimerFields>& fields) {
    const uint8_t mode = fields[2];
    if (mode < 3 || mode > 7)
        return QStringLiteral("--");
    return TimerPresetText(fields[1] >> 4, fields[7], fields[8], fields[9], fields[10]);
}

// The empty cells, columns 1, 2, 6 and 7, are live values that timerRefresh supplies. Mode 0 shows
// as A, and the limit of 25 stops the letter at Z.
QStringList timerFill(int i) {
    const auto& f = model::program().TimerParams[i];
    return {RowLabel(MonitorGrid::Timers, i),
            {},
            {},
            QString(QChar(u'A' + std::min<int>(f[2], 25))),
            TimerPresetText(f[1] & 0x0F, f[3], f[4], f[5], f[6]),
            timerOffPresetText(f),
            {},
            {},
            yesNo(isLocked(f[0])),
            model::program().Comments.TimerComments[i]};
}

// Columns 1 to 3, 5 and 6 wait for counterRefresh. Flag bit 0x10, just below the decimals, has its
// own column after the lock.
QStringList counterFill(int i) {
    const auto& f = model::program().CounterParams[i];
    return {RowLabel(MonitorGrid::Counters, i),
            {},
            {},
            {},
            CounterPresetText(&f[1], counterDecimals(i)),
            {},
            {},
            yesNo(isLocked(f[0])),
            yesNo(f[0] & 0x10),
            model::program().Comments.CounterComments[i]};
}

// Field 3 packs both operands: bits 1 to 3 hold the first input, bits 4 to 6 the second, and bit 7
// selects the reference. So 0x32 shows V2 and V4, while 0xB2 shows V2 and Vref.
QStringList analogOperands(const std::array<uint8_t, model::kAnalogFields>& f) {
    const uint8_t f2 = uint8_t(f[3] >> 4);
    return {QStringLiteral("V%1").arg(analogInputOfOperand(f[3] >> 1) + 1), operatorName(f[4]),
            comparesWithReference(f[3]) ? QStringLiteral("Vref")
                                        : QStringLiteral("V%1").arg(analogInputOfOperand(f2) + 1)};
}

QStringList analogFill(int i) {
    const auto& f = model::program().AnalogParams[i];
    return QStringList{RowLabel(MonitorGrid::Analog, i)} + analogOperands(f) +
           QStringList{{}, {}, {}, yesNo(isLocked(f[0])), model::program().Comments.AnalogComments[i]};
}

// Fields 1 and 2 are the days, 3 to 6 two times as hour and minute; column 5 is left to
// timeSwitchRefresh.
QStringList timeSwitchFill(int i) {
    const auto& f = model::program().TimeSwitchParams[i];
    const int16_t controller = model::program().ControllerModel;
    return {RowLabel(MonitorGrid::TimeSwitches, i),
            DayText(f[1], controller),
            DayText(f[2], controller),
            timeOfDayText(f[3], f[4]),
            timeOfDayText(f[5], f[6]),
            {},
            yesNo(isLocked(f[0])),
            model::program().Comments.TimeSwitchComments[i]};
}

bool comparesWithAbsoluteValue(uint8_t flags) {
    return flags & 0x08;
}

// Field 6 holds both counters, the first in its low half: 0x52 shows C3 and C6. The operator is
// the high half of the flags, and bit 3 puts a fixed value in place of the second counter.
QStringList compareOperands(const std::array<uint8_t, model::kCompareFields>& f) {
    return {QStringLiteral("C%1").arg((f[6] & 0x0F) + 1), operatorName(f[0] >> 4),
            comparesWithAbsoluteValue(f[0]) ? QStringLiteral("Abs.Value")
                                            : QStringLiteral("C%1").arg((f[6] >> 4) + 1)};
}

QStringList compareFill(int i) {
    const auto& f = model::program().CompareParams[i];
    return QStringList{RowLabel(MonitorGrid::Compare, i)} + compareOperands(f) +
           QStringList{{},
                       {},
                       {},
                       isLocked(f[0]) ? QStringLiteral("YES") : QStringLiteral("NO"),
                       model::program().Comments.CompareComments[i]};
}

// Unit 0 shows hundredths of an hour, 1 tenths and 2 whole hours, from the same flag bits that
// choose the cap in the run.
uint8_t hourMeterUnit(int i) {
    return (model::program().HourMeterParams[i][0] >> 2) & 3;
}

QStringList hourMeterFill(int i) {
    const auto& f = model::program().HourMeterParams[i];
    return {RowLabel(MonitorGrid::HourMeters, i),
            {},
            {},
            {},
            HourMeterPresetText(&f[1], hourMeterUnit(i)),
            {},
            {},
            {},
            yesNo(isLocked(f[0])),
            model::program().Comments.HourMeterComments[i]};
}

using Cells = std::vector<std::pair<int, QString>>;

Cells timerRefresh(int i) {
    const auto& f = model::program().TimerParams[i];
    const RunState& run = runState();
    // Phases 0 and 1 show the elapsed time in the first preset's unit, later phases in the second
    // preset's.
    const uint8_t unit = run.TimerPhase[i] <= 1 ? (f[1] & 0x0F) : (f[1] >> 4);
    Cells cells;
    addInputCell(cells, 1, compiledProgram().TimerTriggerSource[i], "Y", "N");
    addInputCell(cells, 2, compiledProgram().TimerResetSource[i], "Y", "N");
    // The presets are read again on each refresh, so a change in the parameters shows without a
    // new fill.
    cells.emplace_back(4, TimerPresetText(f[1] & 0x0F, f[3], f[4], f[5], f[6]));
    cells.emplace_back(5, timerOffPresetText(f));
    cells.emplace_back(6, ElapsedTimeText(unit, run.TimerElapsed[i]));
    cells.emplace_back(7, outputCell(kTimerSlot + i));
    return cells;
}

Cells counterRefresh(int i) {
    const CompiledProgram& compiled = compiledProgram();
    Cells cells;
    addInputCell(cells, 1, compiled.CounterCountSource[i], "Y", "N");
    addInputCell(cells, 2, compiled.CounterResetSource[i], "Y", "N");
    // An input that is on shows D and one that is off U; with no source the cell is left out.
    addInputCell(cells, 3, compiled.CounterDirectionSource[i], "D", "U");
    cells.emplace_back(4, CounterPresetText(&model::program().CounterParams[i][1], counterDecimals(i)));
    cells.emplace_back(5, counterValueText(i));
    cells.emplace_back(6, outputCell(kCounterSlot + i));
    return cells;
}

Cells analogRefresh(int i) {
    const auto& f = model::program().AnalogParams[i];
    const QStringList operands = analogOperands(f);
    Cells cells{{1, operands[0]}, {2, operands[1]}, {3, operands[2]}};
    cells.emplace_back(4, scaledAnalogText(analogInputOfOperand(f[3] >> 1)));
    // Column 4 is a live input; column 5 is either the fixed reference or the second live input,
    // as bit 7 of field 3 says.
    cells.emplace_back(5, comparesWithReference(f[3]) ? analogReferenceText(f)
                                                      : scaledAnalogText(analogInputOfOperand(f[3] >> 4)));
    cells.emplace_back(6, outputCell(kAnalogSlot + i));
    return cells;
}

Cells timeSwitchRefresh(int i) {
    // The days and times come from the fill alone; only the output changes here.
    return {{5, outputCell(kTimeSwitchSlot + i)}};
}

// Five decimal digits, highest first: 0, 1, 2, 3, 4 give 1234.
long long absoluteValueOf(const std::array<uint8_t, model::kCompareFields>& f) {
    return f[1] * 10000LL + f[2] * 1000LL + f[3] * 100LL + f[4] * 10LL + f[5];
}

Cells compareRefresh(int i) {
    const auto& f = model::program().CompareParams[i];
    const QStringList operands = compareOperands(f);
    Cells cells{{1, operands[0]}, {2, operands[1]}, {3, operands[2]}};
    cells.emplace_back(4, counterValueText(f[6] & 0x0F));
    // The fixed value is shown as a plain whole number, without leading zeros or a point, unlike
    // the counter values beside it.
    cells.emplace_back(5, comparesWithAbsoluteValue(f[0]) ? QString::number(absoluteValueOf(f))
                                                          : counterValueText(f[6] >> 4));
    cells.emplace_back(6, outputCell(kCompareSlot + i));
    return cells;
}

Cells hourMeterRefresh(int i) {
    const CompiledProgram& compiled = compiledProgram();
    const RunState& run = runState();
    const uint8_t unit = hourMeterUnit(i);
    Cells cells;
    addInputCell(cells, 1, compiled.HourMeterEnableSource[i], "Y", "N");
    addInputCell(cells, 2, compiled.HourMeterResetSource[i], "Y", "N");
    addInputCell(cells, 3, compiled.HourMeterResetAllSource[i], "Y", "N");
    cells.emplace_back(4, HourMeterPresetText(&model::program().HourMeterParams[i][1], unit));
    const QString maintenance = HourMeterTimeText(unit, run.HourMeterMaintenanceSeconds[i]);
    // HourMeterTimeText returns an empty text for unit 3; both time columns are then left out of
    // the refresh.
    if (!maintenance.isEmpty()) {
        cells.emplace_back(5, maintenance);
        cells.emplace_back(6, HourMeterTimeText(unit, run.HourMeterOperateSeconds[i]));
    }
    cells.emplace_back(7, outputCell(kHourMeterSlot + i));
    return cells;
}

// Works for each of these tables because field 0 is the flags in all of them. The result holds
// 0-based block numbers in rising order.
template <typename Table> std::vector<int> blocksWithUsedBit(const Table& table) {
    std::vector<int> blocks;
    for (int i = 0; i < int(table.size()); ++i)
        if (isUsed(table[i][0]))
            blocks.push_back(i);
    return blocks;
}

// A time switch with both day fields 0 is not listed, even with its used bit set.
std::vector<int> listedTimeSwitches() {
    std::vector<int> blocks;
    const auto& table = model::program().TimeSwitchParams;
    for (int i = 0; i < int(table.size()); ++i)
        if (isUsed(table[i][0]) && (table[i][1] != 0 || table[i][2] != 0))
            blocks.push_back(i);
    return blocks;
}

// The grid's value is the index, so this order must follow the enum, as must the counts in
// blockCount. The trailing space is part of the prefix that BlockOfRowLabel matches.
QString labelPrefix(MonitorGrid grid) {
    static const char* const prefixes[] = {"T ", "C ", "A ", "RTC ", "P ", "H "};
    return QString::fromLatin1(prefixes[int(grid)]);
}

int blockCount(MonitorGrid grid) {
    static const int counts[] = {model::kTimers,       model::kCounters,      model::kAnalogBlocks,
                                 model::kTimeSwitches, model::kCompareBlocks, model::kHourMeters};
    return counts[int(grid)];
}

} // namespace

QStringList MonitorHeaders(MonitorGrid grid) {
    switch (grid) {
    case MonitorGrid::Timers:
        // Nine ids and the empty label header make ten columns, the number of cells timerFill
        // returns; a column added to one needs adding to the other.
        return headersFromStrings({4135, 4136, 4137, 4138, 4139, 4140, 4141, 4142, 4143});
    case MonitorGrid::Counters:
        return headersFromStrings({4145, 4146, 4147, 4148, 4149, 4150, 4151, 4285, 4152});
    case MonitorGrid::Analog:
    // Both grids can share headers because their fills have the same nine columns.
    case MonitorGrid::Compare:
        return headersFromStrings({4153, 4154, 4155, 4156, 4157, 4158, 4159, 4160});
    case MonitorGrid::TimeSwitches:
        return headersFromStrings({4161, 4162, 4163, 4164, 4165, 4166, 4167});
    case MonitorGrid::HourMeters:
        // This list brings its own empty label header, so mid(1) drops the one that
        // headersFromStrings adds.
        return QStringList{{},
                           QStringLiteral("E"),
                           QStringLiteral("R"),
                           QStringLiteral("A"),
                           QStringLiteral("Preset")} +
               headersFromStrings({4316, 4317, 4012, 4166, 131}).mid(1);
    }
    return {};
}

std::vector<int> ListedBlocks(MonitorGrid grid) {
    const model::ProgramData& p = model::program();
    switch (grid) {
    case MonitorGrid::Timers:
        return blocksWithUsedBit(p.TimerParams);
    case MonitorGrid::Counters:
        return blocksWithUsedBit(p.CounterParams);
    case MonitorGrid::Analog:
        return blocksWithUsedBit(p.AnalogParams);
    case MonitorGrid::TimeSwitches:
        return listedTimeSwitches();
    case MonitorGrid::Compare:
        return blocksWithUsedBit(p.CompareParams);
    case MonitorGrid::HourMeters:
        return blocksWithUsedBit(p.HourMeterParams);
    }
    return {};
}

QString RowLabel(MonitorGrid grid, int block) {
    return labelPrefix(grid) + QString::number(block + 1);
}

// Undoes RowLabel: "RTC 3" in the time switch grid gives 2. A label with another prefix, without a
// number or with a number beyond the grid's blocks gives -1.
int BlockOfRowLabel(MonitorGrid grid, const QString& label) {
    const QString prefix = labelPrefix(grid);
    if (!label.startsWith(prefix))
        return -1;
    bool ok = false;
    const int number = label.mid(prefix.size()).toInt(&ok);
    return ok && number >= 1 && number <= blockCount(grid) ? number - 1 : -1;
}

// Returns a whole row, with empty texts where RefreshCells has live values to add. The block
// number is used as an index unchecked, so it must come from ListedBlocks or another source within
// range.
QStringList FillCells(MonitorGrid grid, int block) {
    switch (grid) {
    case MonitorGrid::Timers:
        return timerFill(block);
    case MonitorGrid::Counters:
        return counterFill(block);
    case MonitorGrid::Analog:
        return analogFill(block);
    case MonitorGrid::TimeSwitches:
        return timeSwitchFill(block);
    case MonitorGrid::Compare:
        return compareFill(block);
    case MonitorGrid::HourMeters:
        return hourMeterFill(block);
    }
    return {};
}

// Returns only the cells to be written, as column and text; columns that are absent have no new
// value.
std::vector<std::pair<int, QString>> RefreshCells(MonitorGrid grid, int block) {
    switch (grid) {
    case MonitorGrid::Timers:
        return timerRefresh(block);
    case MonitorGrid::Counters:
        return counterRefresh(block);
    case MonitorGrid::Analog:
        return analogRefresh(block);
    case MonitorGrid::TimeSwitches:
        return timeSwitchRefresh(block);
    case MonitorGrid::Compare:
        return compareRefresh(block);
    case MonitorGrid::HourMeters:
        return hourMeterRefresh(block);
    }
    return {};
}

// These are the two value columns of the analog grid and the two time columns of the hour meters.
bool WrittenEveryPass(MonitorGrid grid, int column) {
    return (grid == MonitorGrid::Analog && (column == 4 || column == 5)) ||
           (grid == MonitorGrid::HourMeters && (column == 5 || column == 6));
}

// Digits 1, 2, 3, 4 read "123.4 s" in unit 0, "12:34 m:s" in unit 1 and "12:34 h:m" in any other
// unit.
QString TimerPresetText(uint8_t unit, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4) {
    if (unit == 0)
        return QString::asprintf("%05.1f s", d1 * 100 + d2 * 10 + d3 + d4 / 10.0);
    const QString text = QStringLiteral("%1%2:%3%4").arg(d1).arg(d2).arg(d3).arg(d4);
    return text + (unit == 1 ? QStringLiteral(" m:s") : QStringLiteral(" h:m"));
}

QString ElapsedTimeText(uint8_t unit, float seconds) {
    if (unit == 0)
        return QString::asprintf("%05.1f s", double(seconds));
    // Rounding down means that a second shows only once it is complete. 3725 s reads "62:05 m:s"
    // in unit 1, where minutes run on past 59, and "01:02 h:m" in the units above.
    const long long n = static_cast<long long>(std::floor(seconds));
    if (unit == 1)
        return QString::asprintf("%02lld:%02lld m:s", n / 60, n % 60);
    return QString::asprintf("%02lld:%02lld h:m", n / 3600, (n % 3600) / 60);
}

// Adding the digits one by one keeps leading zeros: 0, 1, 2, 3, 4 with 2 decimals read "012.34".
QString CounterPresetText(const uint8_t* digits, uint8_t decimals) {
    QString text;
    for (int k = 0; k < 5; ++k)
        text += QString::number(digits[k]);
    return withPointBeforeLast(text, decimals);
}

QString FixedPointText(uint8_t decimals, double value) {
    // QString::number writes a point in every locale, so the platform's separator must be put in
    // before FormatFixedPoint gets the text.
    QString text = QString::number(value, 'g', 12).replace(QLatin1Char('.'), platform::decimalSeparator());
    return model::FormatFixedPoint(decimals, text);
}

// Digits 0, 1, 2, 3, 4 read "012.34" in unit 0, "0123.4" in unit 1 and "01234" otherwise.
QString HourMeterPresetText(const uint8_t* digits, uint8_t unit) {
    const QString text = CounterPresetText(digits, 0);
    if (unit == 0)
        return model::InsertText(text, QStringLiteral("."), 3);
    if (unit == 1)
        return model::InsertText(text, QStringLiteral("."), 4);
    return text;
}

// 5400 s is 5400 / 36 = 150 hundredths of an hour, shown as "001.50"; unit 1 shows "0001.5" and
// unit 2 "00001". The whole-number division cuts off the unfinished unit, so a time never shows
// early.
QString HourMeterTimeText(uint8_t unit, double seconds) {
    const long long s = std::llround(seconds);
    switch (unit) {
    case 0:
        return QString::asprintf("%06.2f", std::min(s / 36, 99999LL) / 100.0);
    case 1:
        return QString::asprintf("%06.1f", std::min(s / 360, 99999LL) / 10.0);
    case 2:
        return QString::asprintf("%05lld", s / 3600);
    default:
        return {};
    }
}

// With masks, bit 0 is Monday: 0x05 gives "Mon, Wed", and bit 7 is ignored. Without them the field
// is a single day from 1 to 7. Both kinds show "--" when no day is set.
QString DayText(uint8_t field, int16_t controllerModel) {
    if (hasWeekdayMasks(controllerModel)) {
        static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        QStringList days;
        for (int bit = 0; bit < 7; ++bit)
            if (field & (1 << bit))
                days << QString::fromLatin1(names[bit]);
        return days.isEmpty() ? QStringLiteral("--") : days.join(QStringLiteral(", "));
    }
    if (field < 1 || field > 7)
        return QStringLiteral("--");
    // QLocale also counts days from 1 for Monday to 7 for Sunday, so the field passes unchanged;
    // the name follows the system's language, unlike the fixed English names above.
    return QLocale::system().dayName(field, QLocale::ShortFormat);
}

} // namespace runtime
