#pragma once
// The live values of embedded fields as the controller's LCD shows them. The texts are pure functions of
// the value, the field's settings and the decimal separator; the writers read the program and the run
// state and put the text one character per cell into the simulated screen's captions.
#include "model/program_model.h"
#include "runtime/run_state.h"
#include "textmsg/message_cells.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace textmsg {

// Five preset digits, most significant first, with a "." before the last `decimals` of them.
QString CounterSetPointText(const uint8_t* digits, int decimals);
// A value as five digits (the last five of a longer number) with a "." before the last `decimals`; the
// separator is always ".", as the controller shows counters.
QString FixedPointText(double value, int decimals);
// Five preset digits with a "." after the third (unit 0) or the fourth (unit 1) digit.
QString HourMeterSetPointText(const uint8_t* digits, int unit);
// A maintenance or operate time in seconds, counted in the hour meter's unit; nullopt for unit 3.
std::optional<QString> HourMeterTimeText(double seconds, int unit, QChar separator);
// A timer value in seconds in a timer unit; nullopt for an unknown unit.
std::optional<QString> TimerTimeText(double seconds, int unit, QChar separator);
// An analog value in display units, cut to `decimals` decimals, the first character the sign place.
QString AnalogValueText(double value, int decimals);
QString DateText(const QDate& date);
QString TimeText(const QTime& time);

// The value of analog input `channel` (0 to 7) for a raw reading 0 to 1000: the channel's scaling minimum
// plus its share of the span up to the maximum, both read as whole numbers of the last displayed digit.
float ScaleAnalogValue(int channel, int raw);

using ScreenCaptions = std::array<QString, kCells>;

// What a field writer reads besides the message.
struct FieldSources {
    const model::ProgramData& program;
    const runtime::RunState& run;
    QChar separator;
    QDateTime now;
};

enum class FieldOutcome : uint8_t {
    Drawn,         // drawing goes on after k
    RowEnded,      // the rest of the row is blank
    ModuleMissing, // an analog field on an expansion module that is not configured
};

// Writers of the fields whose marker is at column k of `row` in `message`. Each leaves k on the last
// column it consumed, so that the row drawing goes on at k + 1.
FieldOutcome ShowCounterField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                              const FieldSources& sources);
FieldOutcome ShowHourMeterField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                                const FieldSources& sources);
FieldOutcome ShowTimerField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                            const FieldSources& sources);
FieldOutcome ShowAnalogField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                             const FieldSources& sources, int& missingModule);
FieldOutcome ShowDateTimeField(int& k, const MessageBytes& message, int row, ScreenCaptions& cells,
                               const FieldSources& sources);

} // namespace textmsg
