// Drawing the active text message, or the status screen, on the simulated device screen. Priority goes
// with the text block number: X16 is shown before X1.
#include "textmsg/message_display.h"

#include "model/lang_string.h"
#include "platform/codec1252.h"
#include "platform/forms.h"

namespace textmsg {

void DeviceScreen::setScrollValue(int value) {
    // An unchanged value stops here, so ScrollChanged hears of real moves alone. The new value is
    // stored before the call, which lets the handler read it back from ScrollValue.
    if (value == ScrollValue)
        return;
    ScrollValue = value;
    if (ScrollChanged)
        ScrollChanged();
}

namespace EvaluateSoftTextBlocks {

namespace {

constexpr int16_t kExtensionModuleMissingFirst = 4249; // "Extension module A is not selected.", B, C

bool isActive(const runtime::RunState& run, int block) {
    const uint8_t trigger = run.TextTriggerSource[block];
    const uint8_t reset = run.TextResetSource[block];
    if (trigger == runtime::kNoTextCoil || trigger >= run.Or3Result.size() || run.Or3Result[trigger] != 1)
        return false;
    // Without a reset coil the trigger alone decides. A reset index past the end of Or3Result
    // makes the block inactive, just as such a trigger index does above.
    return reset == runtime::kNoTextCoil || (reset < run.Or3Result.size() && run.Or3Result[reset] == 0);
}

// A cleared cell (0) reads as a blank, as loading into the editor reads it.
bool isBlankByte(uint8_t byte) {
    return byte == kBlankByte || byte == 0;
}

// Gives the last decimal digit. For 17 hours the callers pass 17 / 10 and then 17, which yields
// "1" and "7".
QString cellDigit(int value) {
    return QString::number(value % 10);
}

void showModuleMissing(int module) {
    platform::MsgBox(model::GetLangString(int16_t(kExtensionModuleMissingFirst + module)),
                     platform::vbOKOnly, QStringLiteral("Quorvel Software"));
}

// Draws row r of message m; false when an analog field's module is missing.
bool drawRow(DeviceScreen& screen, const MessageBytes& message, int r, const FieldSources& sources) {
    int first = 0;
    while (first < kColumns && isBlankByte(message[r * kColumns + first])) {
        screen.captions[r * kColumns + first] = QStringLiteral(" ");
        ++first;
    }
    // A wholly blank row ends here, its twelve captions already blanked by the loop above.
    if (first == kColumns)
        return true;
    for (int k = 0; k < kColumns; ++k) {
        const int cell = r * kColumns + k;
        if (message[cell] != kMarkerByte) {
            screen.captions[cell] = isBlankByte(message[cell])
                                        ? QStringLiteral(" ")
                                        : QString(platform::charFromCp1252(message[cell]));
            continue;
        }
        // A marker in cell 35 has no byte after it, so its kind counts as 0 and falls to the
        // default case, where no field is drawn.
        const uint8_t kind = cell + 1 < kCells ? message[cell + 1] : 0;
        FieldOutcome outcome = FieldOutcome::Drawn;
        int missingModule = 0;
        switch (kind) {
        case kTimerField:
            outcome = ShowTimerField(k, message, r, screen.captions, sources);
            break;
        case kCounterField:
            outcome = ShowCounterField(k, message, r, screen.captions, sources);
            break;
        case kHourMeterField:
            outcome = ShowHourMeterField(k, message, r, screen.captions, sources);
            break;
        case kAnalogField:
            outcome = ShowAnalogField(k, message, r, screen.captions, sources, missingModule);
            break;
        case kDateTimeField:
            outcome = ShowDateTimeField(k, message, r, screen.captions, sources);
            break;
        default:
            break;
        }
        // Leaving here skips the rest of this row, and ShowTextMessages then skips the rows below
        // as well.
        if (outcome == FieldOutcome::ModuleMissing) {
            showModuleMissing(missingModule);
            return false;
        }
        if (outcome == FieldOutcome::RowEnded)
            return true;
    }
    return true;
}

// Picks the message for this scan; a position past the count, none, or a run-out timer goes back to 1.
int chooseMessage(DeviceScreen& screen, const DisplayContext& context, int count) {
    screen.ScrollMax = count;
    screen.ScrollMin = 1;
    const int p = screen.ScrollValue;
    // With three active messages, position 2 shows the second in priority. Position 0, where a new
    // DeviceScreen starts, takes the first message and moves the position to 1.
    if (p > count || p == 0 || context.TextDisplayTimeout) {
        const int message = FindActiveMessage(context.run, 1);
        screen.setScrollValue(screen.ScrollMin);
        return message;
    }
    return FindActiveMessage(context.run, 2, p);
}

} // namespace

// Walks from the highest block index down, so with blocks 15, 4 and 2 active, mode 0 gives 3 and
// mode 2 with n = 2 gives 4. The result 0 is also the index of the first block, so a caller has to
// make sure by mode 0 that something is active before using the other modes.
int FindActiveMessage(const runtime::RunState& run, int mode, int n) {
    int count = 0;
    for (int block = model::kTextMessages - 1; block >= 0; --block) {
        if (!isActive(run, block))
            continue;
        ++count;
        if (mode == 1 || (mode == 2 && count == n))
            return block;
    }
    return mode == 0 ? count : 0;
}

void ClearMessageDisplay(DeviceScreen& screen) {
    screen.captions.fill(QStringLiteral(" "));
    screen.lit.fill(false);
    screen.positionLine.clear();
}

void ShowStatusScreen(DeviceScreen& screen, const DisplayContext& context) {
    auto& cells = screen.captions;
    const auto& state = context.run.ElementState;
    cells[0] = QStringLiteral("I");
    for (int c = 1; c <= 8; ++c) {
        cells[c] = cellDigit(c);
        screen.lit[c] = state[c - 1] == 1;
    }
    for (int c = 9; c < 22; ++c)
        cells[c] = QStringLiteral(" ");
    const QString weekday =
        context.locale.dayName(context.now.date().dayOfWeek(), QLocale::LongFormat).toUpper();
    cells[22] = weekday.mid(0, 1);
    cells[23] = weekday.mid(1, 1);
    cells[24] = QStringLiteral("Q");
    for (int c = 1; c <= 4; ++c) {
        cells[24 + c] = cellDigit(c);
        screen.lit[24 + c] = state[175 + c] != 0;
    }
    cells[29] = cells[30] = QStringLiteral(" ");
    const QTime time = context.now.time();
    cells[31] = cellDigit(time.hour() / 10);
    cells[32] = cellDigit(time.hour());
    cells[33] = QStringLiteral(":");
    cells[34] = cellDigit(time.minute() / 10);
    cells[35] = cellDigit(time.minute());
}

bool ShowTextMessages(DeviceScreen& screen, const DisplayContext& context) {
    if (!context.DeviceScreenChecked)
        return true;
    const int count = FindActiveMessage(context.run, 0);
    if (count == 0) {
        ShowStatusScreen(screen, context);
        screen.positionLine = QStringLiteral("No message");
        return true;
    }
    const int message = chooseMessage(screen, context, count);
    // Has to follow chooseMessage, which sets ScrollMax and may put ScrollValue back to 1.
    screen.positionLine =
        QStringLiteral("Priority Message %1 of %2").arg(screen.ScrollValue).arg(screen.ScrollMax);
    screen.lit.fill(false);
    const FieldSources sources{context.program, context.run, context.separator, context.now};
    const MessageBytes& bytes = context.program.TextMessageData[message];
    for (int r = 0; r < kRows; ++r)
        if (!drawRow(screen, bytes, r, sources))
            return false;
    return true;
}

void ClearEmbeddedFields(uint8_t kind, uint8_t number) {
    for (auto& message : model::program().TextMessageData) {
        // The last start is 32 because four bytes are touched, and 32 + 3 is the last cell. Four
        // are enough for a five-byte field too, since StoreMessageCells writes its fifth byte as a
        // blank.
        for (int j = 0; j <= 32; ++j) {
            if (message[j] == kMarkerByte && message[j + 1] == kind && message[j + 2] == number) {
                for (int k = 0; k < 4; ++k)
                    message[j + k] = kBlankByte;
            }
        }
    }
}

} // namespace EvaluateSoftTextBlocks

} // namespace textmsg
