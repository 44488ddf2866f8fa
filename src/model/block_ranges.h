#pragma once
// The ranges of the block settings that the dialogs keep and the controller takes. A program file or a
// controller's image can bring any byte, so both are held against these before a run or transfer.
#include "model/block_fields.h"
#include "model/program_model.h"

#include <QString>

#include <vector>

namespace model {

constexpr int kHighestHour = 23, kHighestMinute = 59;
constexpr int kHighestDayField = 127; // a day number 1 to 7, or a seven-bit weekday mask
constexpr int kHighestDecimalPoint = 4;
constexpr int kHighestOperator = int(kComparisonOperators.size()) - 1;
constexpr int kHighestHourMeterUnit = 2;
constexpr int kVrefCode = 8; // the analog block's second operand code for the reference value

// "<what> is <value>, outside <lowest> to <highest>."
QString OutsideRangeText(const QString& what, qint64 value, qint64 lowest, qint64 highest);

// Every setting of the program that lies outside its range, described for the user, block by block: the
// times and days of every time switch, the scaling of every analog input, and the operators, operands,
// decimal points and units of the analog, counter and hour-meter blocks that are in use.
std::vector<QString> BlockFieldFaults(const ProgramData& p);

} // namespace model
