#include "runtime/text_message_checks.h"

#include "model/block_fields.h"
#include "model/controller_models.h"
#include "runtime/check_findings.h"
#include "runtime/ladder_cells.h"

#include <array>

namespace {

using namespace runtime::ladder;
using model::EmbeddedFieldKind;
using model::TextCell::FieldMarker;
using runtime::check::addErrorRow;
using runtime::check::atCoil;
using runtime::check::CheckedPart;
using runtime::check::nowhere;
using runtime::check::RuleNotFinished;
using runtime::check::worded;
using runtime::check::Wording;

const Wording kTriggerUsedTwice = {"Text X%1 Trigger Input is used more than then once",
                                   "Texto X%1 acionador da conta está sendo usada mais de uma vez",
                                   "Texto X%1 Se utiliza de entrada de disparador más de una vez."};
const Wording kResetCoilNotRun = {"Text X%1 Reset coil is not supported by the device",
                                  "A bobina de reinício do Texto X%1 não é suportada pelo dispositivo",
                                  "La bobina de reinicio del Texto X%1 no es compatible con el dispositivo"};
// The texts of the fields are the same in every language.
const char* const kLayoutBroken =
    "Soft text message incompatibility error. Reconfigure Soft text message  X%1";
const char* const kTimerFieldUnused = "Soft Text Message  X%1 contain  %2 data for Timer T%3";
const char* const kCounterFieldUnused = "Soft Text Message  X%1 contain %2 data for Counter C%3";
const char* const kHourMeterFieldUnused = "Soft Text Message  X%1 contain %2 data for Hour Meter H%3";
const char* const kAnalogInputMissing = "Soft Text Message  X%1 contain  V%2 Analog data.";

const std::array<const char*, 3> kTimerSelectors = {"SP OFF", "PV", "SP"};
const std::array<const char*, 2> kCounterSelectors = {"SP", "PV"};
const std::array<const char*, 3> kHourMeterSelectors = {"SP", "MT", "OT"};

constexpr int kLastCell = model::kTextMessageCells - 1;

template <std::size_t N> QString selectorName(const std::array<const char*, N>& names, uint8_t selector) {
    return selector < N ? QString::fromLatin1(names[selector]) : QString();
}

bool isTriggerOf(const ProgramData& p, int line, int message) {
    return coilFunction(p, line) == model::kCoilStateChange &&
           isCoilOf(p, line, model::kTextMessageX, message);
}

// The controller runs a text message from its trigger coil alone and refuses a program that gives one any
// other coil, so the PC does not run such a program either.
void checkResetCoils(const ProgramData& p) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int message = 0; message < model::kTextMessages; ++message)
            if (isCoilOf(p, line, model::kTextMessageX, message) &&
                coilFunction(p, line) != model::kCoilStateChange)
                addErrorRow(atCoil(line), worded(kResetCoilNotRun).arg(message + 1));
}

int triggerCount(const ProgramData& p, int message) {
    int count = 0;
    for (int line = 0; line < model::kLadderLines; ++line)
        if (isTriggerOf(p, line, message))
            ++count;
    return count;
}

// The byte of a message's cell; a field whose bytes would run past the message stops the rule.
uint8_t cellOf(const ProgramData& p, int message, int index) {
    if (index > kLastCell)
        throw RuleNotFinished{CheckedPart::TextMessage, nowhere(), message + 1};
    return p.TextMessageData[std::size_t(message)][std::size_t(index)];
}

// A block number of a field names the block whose operand is 209 + number.
bool appearsInLadder(const ProgramData& p, int16_t family, uint8_t number) {
    const int16_t operand = int16_t(model::kOperandBase - 1 + number);
    for (int line = 0; line < model::kLadderLines; ++line) {
        for (int k = 1; k <= kPositions; ++k)
            if (isContactOf(contactCode(p, line, k), family) && contactOperand(p, line, k) == operand)
                return true;
        if (coilCode(p, line) == family && coilOperand(p, line) == operand)
            return true;
    }
    return false;
}

void reportUnusedBlockField(const char* text, int message, const QString& selector, uint8_t number) {
    addErrorRow(nowhere(), QString::fromLatin1(text).arg(QString::number(message + 1), selector,
                                                         QString::number(number)));
}

// Channels 1 and 2 are the base unit's; 3 and 4 module A's, 5 and 6 module B's, 7 and 8 module C's.
bool hasAnalogInput(const ProgramData& p, uint8_t channel) {
    if (!model::isDcModel(p.ControllerModel))
        return false;
    if (channel >= 3 && channel <= 8)
        return p.ExpansionPresent[std::size_t((channel - 3) / 2)] != 0;
    return true;
}

void checkEmbeddedValues(const ProgramData& p, int message) {
    for (int c = 0; c < model::kTextMessageCells; ++c) {
        if (cellOf(p, message, c) != FieldMarker)
            continue;
        const uint8_t kind = cellOf(p, message, c + 1);
        const uint8_t number = cellOf(p, message, c + 2);
        const uint8_t selector = cellOf(p, message, c + 3);
        switch (EmbeddedFieldKind(kind)) {
        case EmbeddedFieldKind::Timer:
            runtime::CheckTimerField(selector, number, message);
            break;
        case EmbeddedFieldKind::Counter:
            runtime::CheckCounterField(selector, number, message);
            break;
        case EmbeddedFieldKind::AnalogInput:
            runtime::CheckAnalogField(number, message);
            break;
        case EmbeddedFieldKind::HourMeter:
            runtime::CheckHourMeterField(selector, number, message);
            break;
        default:
            break;
        }
    }
}

// The cells a field keeps free on its row; a marker of another kind keeps the width of the field before it.
int fieldWidth(const ProgramData& p, int message, int c, int previousWidth) {
    switch (EmbeddedFieldKind(cellOf(p, message, c + 1))) {
    case EmbeddedFieldKind::Timer:
        return 5;
    case EmbeddedFieldKind::Counter:
    case EmbeddedFieldKind::HourMeter:
        return 7;
    case EmbeddedFieldKind::AnalogInput:
        return 8;
    case EmbeddedFieldKind::DateTime:
        return cellOf(p, message, c + 3) == 0 ? 8 : 5;
    default:
        return previousWidth;
    }
}

// A field lies wholly in its row, and its reserved cells after the field bytes are blanks. A field that
// runs past its row is reported and the scan goes on; the first reserved cell that is not a blank ends
// the message's check. The width of a field of unknown kind carries over from message to message.
void checkLayout(const ProgramData& p, int message, int& width) {
    const auto& cells = p.TextMessageData[std::size_t(message)];
    for (int row = 0; row < model::TextCell::Rows; ++row) {
        const int rowLast = row * model::TextCell::Columns + model::TextCell::Columns - 1;
        for (int c = row * model::TextCell::Columns; c <= rowLast; ++c) {
            if (cells[std::size_t(c)] != FieldMarker)
                continue;
            width = fieldWidth(p, message, c, width);
            const int end = c + width - 1;
            if (end > rowLast) {
                addErrorRow(nowhere(), QString::fromLatin1(kLayoutBroken).arg(message + 1));
                continue;
            }
            for (int reserved = c + 4; reserved <= end; ++reserved)
                if (cells[std::size_t(reserved)] != model::TextCell::Blank) {
                    addErrorRow(nowhere(), QString::fromLatin1(kLayoutBroken).arg(message + 1));
                    return;
                }
        }
    }
}

} // namespace

namespace runtime {

void CheckTextMessages() {
    const ProgramData& p = model::program();
    for (int message = 0; message < model::kTextMessages; ++message)
        if (triggerCount(p, message) > 1)
            addErrorRow(nowhere(), worded(kTriggerUsedTwice).arg(message + 1));
    for (int message = 0; message < model::kTextMessages; ++message)
        for (int line = 0; line < model::kLadderLines; ++line)
            if (isTriggerOf(p, line, message))
                checkEmbeddedValues(p, message);
    int width = 0;
    for (int message = 0; message < model::kTextMessages; ++message)
        checkLayout(p, message, width);
    checkResetCoils(p);
}

void CheckTimerField(uint8_t selector, uint8_t number, int message) {
    if (!appearsInLadder(model::program(), model::kTimerT, number))
        reportUnusedBlockField(kTimerFieldUnused, message, selectorName(kTimerSelectors, selector), number);
}

void CheckCounterField(uint8_t selector, uint8_t number, int message) {
    if (!appearsInLadder(model::program(), model::kCounterC, number))
        reportUnusedBlockField(kCounterFieldUnused, message, selectorName(kCounterSelectors, selector),
                               number);
}

void CheckHourMeterField(uint8_t selector, uint8_t number, int message) {
    if (!appearsInLadder(model::program(), model::kHourMeterH, number))
        reportUnusedBlockField(kHourMeterFieldUnused, message, selectorName(kHourMeterSelectors, selector),
                               number);
}

void CheckAnalogField(uint8_t channel, int message) {
    if (!hasAnalogInput(model::program(), channel))
        addErrorRow(nowhere(), QString::fromLatin1(kAnalogInputMissing).arg(message + 1).arg(channel));
}

} // namespace runtime
