#include "runtime/program_check.h"

#include "model/block_ranges.h"
#include "model/block_usage.h"
#include "model/lang_string.h"
#include "model/window_links.h"
#include "runtime/block_checks.h"
#include "runtime/check_findings.h"
#include "runtime/connection_checks.h"
#include "runtime/error_list.h"
#include "runtime/ladder_cells.h"
#include "runtime/module_checks.h"
#include "runtime/palette_check_marks.h"
#include "runtime/text_message_checks.h"

#include <array>
#include <optional>

namespace {

using namespace runtime;
using model::ProgramData;

constexpr int kContactLocationBase = 4032;    // + contact 1 to 3
constexpr int kConnectionLocationBase = 4035; // + connection 1 to 3
constexpr int kCoilLocation = 4039;

std::optional<QString> currentLanguageString(int id) {
    return model::LanguageText(id);
}

// The location column; nothing when the record names a place the table has no text for, which ends the
// row there.
std::optional<QString> locationText(const ErrorRecordData& record) {
    const bool indexInLine = record.PositionIndex >= 1 && record.PositionIndex <= ladder::kPositions;
    switch (record.PositionKind) {
    case kNoPosition:
        return QStringLiteral("--");
    case kContactPosition:
        if (!indexInLine)
            return std::nullopt;
        return currentLanguageString(kContactLocationBase + record.PositionIndex);
    case kConnectionPosition:
        if (!indexInLine)
            return std::nullopt;
        return currentLanguageString(kConnectionLocationBase + record.PositionIndex);
    case kCoilPosition:
        return currentLanguageString(kCoilLocation);
    default:
        return QString();
    }
}

// Marking the used blocks ends at the first operand that names no entry of its table, and the time-switch,
// analog and hour-meter rules trust those marks; so the ladder's block operands are checked in the order in
// which the marking reads them: every contact, then the block coils, then the text-message coils.
int contactTableSize(int16_t code) {
    switch (code) {
    case model::kAnalogA:
    case model::kAnalogAClosed:
        return model::kAnalogBlocks;
    case model::kCounterC:
    case model::kCounterCClosed:
        return model::kCounters;
    case model::kHourMeterH:
    case model::kHourMeterHClosed:
        return model::kHourMeters;
    case model::kTimerT:
    case model::kTimerTClosed:
        return model::kTimers;
    case model::kTimeSwitch:
    case model::kTimeSwitchClosed:
        return model::kTimeSwitches;
    case model::kTextMessageX:
        return model::kTextMessages;
    case model::kCompareP:
    case model::kComparePClosed:
        return model::kCompareBlocks;
    default:
        return -1;
    }
}

int blockCoilTableSize(int16_t code) {
    return model::isBlockInputCoil(code) ? contactTableSize(code) : -1;
}

bool namesNoEntry(int tableSize, int16_t operand) {
    const int number = model::operandNumber(operand);
    return tableSize >= 0 && (number < 0 || number >= tableSize);
}

void CheckUsedBlockNumbers() {
    const ProgramData& p = model::program();
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= ladder::kPositions; ++k)
            if (namesNoEntry(contactTableSize(ladder::contactCode(p, line, k)),
                             ladder::contactOperand(p, line, k)))
                throw check::RuleNotFinished{check::CheckedPart::UsedBlocks, check::atContact(line, k)};
    for (int line = 0; line < model::kLadderLines; ++line)
        if (namesNoEntry(blockCoilTableSize(ladder::coilCode(p, line)), ladder::coilOperand(p, line)))
            throw check::RuleNotFinished{check::CheckedPart::UsedBlocks, check::atCoil(line)};
    for (int line = 0; line < model::kLadderLines; ++line)
        if (ladder::coilCode(p, line) == model::kTextMessageX &&
            namesNoEntry(model::kTextMessages, ladder::coilOperand(p, line)))
            throw check::RuleNotFinished{check::CheckedPart::UsedBlocks, check::atCoil(line)};
}

// The inputs, outputs, relays and Z keys have no table of their own that the marking reads, so a number
// past their count (a file's I250) is listed for what it is, at every place it stands.
bool namesNoElement(int16_t code, int16_t operand) {
    const int elements = model::elementsInFamily(code);
    const int number = model::operandNumber(operand);
    return elements > 0 && contactTableSize(code) < 0 && (number < 0 || number >= elements);
}

void addElementNumberRow(const check::Place& place, int16_t code, int16_t operand) {
    const QChar letter(code <= model::kZKey ? code : code - model::kClosedOffset);
    check::addErrorRow(place, QStringLiteral("%1%2 is outside %1%3 to %1%4.")
                                  .arg(letter)
                                  .arg(model::operandNumber(operand) + 1)
                                  .arg(1)
                                  .arg(model::elementsInFamily(code)));
}

void CheckElementNumbers() {
    const ProgramData& p = model::program();
    for (int line = 0; line < model::kLadderLines; ++line) {
        for (int k = 1; k <= ladder::kPositions; ++k) {
            const int16_t code = ladder::contactCode(p, line, k),
                          operand = ladder::contactOperand(p, line, k);
            if (namesNoElement(code, operand))
                addElementNumberRow(check::atContact(line, k), code, operand);
        }
        const int16_t code = ladder::coilCode(p, line), operand = ladder::coilOperand(p, line);
        if (namesNoElement(code, operand))
            addElementNumberRow(check::atCoil(line), code, operand);
    }
}

// A file can bring any byte into a block's settings; what the dialogs and the controller never take is
// listed before a run or transfer could carry it.
void CheckBlockFields() {
    for (const QString& fault : model::BlockFieldFaults(model::program()))
        check::addErrorRow(check::nowhere(), fault);
}

using Rule = void (*)();

// The rules in the order in which their rows appear.
constexpr std::array<Rule, 19> kRules = {
    CheckElementNumbers,
    CheckBlockFields,
    CheckUsedBlockNumbers,
    runtime::CheckConnections,
    [] { runtime::CheckCoilAssignments(model::kOutputQ, 3); },
    [] { runtime::CheckCoilAssignments(model::kOutputU, 3); },
    [] { runtime::CheckCoilAssignments(model::kOutputV, 3); },
    [] { runtime::CheckCoilAssignments(model::kOutputW, 3); },
    [] { runtime::CheckCoilAssignments(model::kAuxRelayM, 63); },
    [] { runtime::CheckSetResetPairs(model::kAuxRelayM, 63); },
    runtime::CheckTimers,
    runtime::CheckCounters,
    runtime::CheckTextMessages,
    runtime::CheckModuleSelection,
    runtime::CheckModelLimits,
    runtime::CheckClockDays,
    runtime::CheckCompareCounters,
    runtime::CheckAnalogBlocks,
    runtime::CheckHourMeters,
};

void runRule(Rule rule) {
    try {
        rule();
    } catch (const check::RuleNotFinished& stop) {
        check::addErrorRow(stop.place, check::notFinishedText(stop));
    }
}

} // namespace

namespace runtime {

ErrorRecordData& ErrorRecord() {
    static ErrorRecordData record;
    return record;
}

void AddErrorListRow(bool isError) {
    std::vector<ErrorRow>& rows = errorList().rows;
    rows.emplace_back();
    ErrorRow& row = rows.back();
    const ErrorRecordData& record = ErrorRecord();
    row.kind = isError ? QStringLiteral("Error") : QStringLiteral("Warning");
    row.line = record.Line != 0 ? QStringLiteral("%1").arg(record.Line, 3, 10, QLatin1Char('0'))
                                : QStringLiteral("--");
    const std::optional<QString> location = locationText(record);
    if (!location)
        return;
    row.location = *location;
    row.description = record.Text;
}

void CheckProgram() {
    errorList().rows.clear();
    model::MarkUsedBlocks();
    for (Rule rule : kRules)
        runRule(rule);
    runtime::RefreshPaletteCheckMarks();
    model::callIfConnected(model::windowLinks().RefreshErrorsPanel);
}

} // namespace runtime
