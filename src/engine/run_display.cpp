// The run display the LCD shows while the program runs: one module's inputs and outputs, the time and
// the weekday, or the text message in force; and the Z-key screen, on which the arrow keys act as the
// program's inputs Z1..Z4. Up and Down step through modules and messages, Delete then Insert switches
// the messages off and on, Insert on an embedded preset opens that block.
#include "engine/ui_state.h"

namespace {

// Paints the run display and the Z-key screen and handles the run display's keys. ShowModule turns
// a position in the module list into a module number and points the field values at that module's
// live bytes, which PaintRunDisplayField reads when it paints. Ui.messageShown, set during
// painting, decides whether the keys step messages or modules. Steps change Ui.selectedOrdinal and
// restart kMessageCountdown; ScheduleTextMessages acts on both and returns to the first message
// once the countdown has run out, unless messages are suspended. CountExpansionModules must run
// first, since stepping relies on its list.
constexpr uint8_t kFieldMark = 96;
constexpr int kMessageCells = 36;

bool OnRunDisplay() {
    return Ui.screenType == kScreenRunDisplay && IsRunningNow();
}

void ShowTemplateAndBaseModule() {
    LcdShowTextId(kTextRunDisplay);
    Ui.moduleIndex = 0;
    ShowModule();
}

// Fields 0 and 1 show the text message in force instead of the module display while one is active.
bool ShowMessageInstead() {
    if (!OnRunDisplay())
        return false;
    // Ordinal 0 means the module view, chosen by the user or by suspending the messages, even
    // while messages are active.
    if (Ui.activeCount != 0 && Ui.selectedOrdinal != 0) {
        RenderTextMessage();
        Ui.messageShown = true;
        return true;
    }
    // First paint after a message has gone: its text still fills the rows, so the template is
    // drawn again, starting at the base module.
    if (Ui.messageShown) {
        Ui.messageShown = false;
        ShowTemplateAndBaseModule();
    }
    return false;
}

void PaintModuleCounter() {
    FormatNumber16(&LcdCell(3, 7), Ui.moduleIndex, 2);
    LcdCell(3, 9) = '/';
    FormatNumber16(&LcdCell(3, 10), Ui.moduleCount, 2);
    Ui.cursorRow = 3;
    Ui.cursorColumn = 0;
}

void PaintBit(const Field& f, int index) {
    const uint8_t* source = Ui.fieldValue[index];
    // The field's maximum serves as a bit mask here, and a null source paints as off.
    bool on = source && (source[0] & f.maximum);
    // Fields 2 to 9 become digits 1 to 8, and fields 10 to 13 become digits 1 to 4.
    int digit = index <= 9 ? index - 1 : index - 9;
    LcdCell(f.line, f.place & 0x0F) = uint16_t((on ? kGlyphInverseDigit : kGlyphPlainDigit) + digit);
}

// Up moves to a higher ordinal, which is a lower-numbered message. Setting reselect makes the next
// scan look up the message for the new ordinal; until then selectedMessage still names the old
// one. A step beyond the last message changes nothing but still restarts the countdown.
void StepMessage(int direction) {
    if (direction > 0) {
        if (Ui.selectedOrdinal < Ui.activeCount) {
            ++Ui.selectedOrdinal;
            Ui.reselect = true;
        }
    } else if (Ui.selectedOrdinal > 1) {
        --Ui.selectedOrdinal;
        Ui.reselect = true;
    } else {
        // Below the first message the module display opens at the last module.
        Ui.moduleViewFlag = true;
        Ui.selectedOrdinal = 0;
        Ui.messageShown = false;
        LcdShowTextId(kTextRunDisplay);
        Ui.moduleIndex = Ui.moduleCount;
        ShowModule();
    }
    Run.countdown[kMessageCountdown] = 10;
}

void StepModule(int direction) {
    if (direction > 0 && Ui.moduleIndex >= Ui.moduleCount) {
        Ui.moduleViewFlag = false;
        if (Ui.activeCount != 0) {
            Ui.selectedOrdinal = Ui.selectedOrdinal == 0 ? 1 : Ui.selectedOrdinal;
            StepMessage(+1);
        }
        return;
    }
    // Must come before the subtraction: 0 - 1 would wrap to 255, which ShowModule clamps to the
    // last module.
    if (direction < 0 && Ui.moduleIndex == 0)
        return;
    Ui.moduleIndex = uint8_t(Ui.moduleIndex + direction);
    // The countdown matters only when the module view was opened from the messages: each step
    // prolongs the view before they return.
    if (Ui.moduleViewFlag)
        Run.countdown[kMessageCountdown] = 10;
    ShowModule();
}

// The cells of the shown message that hold an embedded value, stepped through by Right and Left.
void MoveToEmbeddedValue(int direction) {
    // Byte c of the record is drawn at cell c, so a mark's position in the record is also the
    // cursor position of its value.
    const uint8_t* record = TextMessageRecord(Ui.selectedMessage);
    // Row 3 lies outside the text. From there Right starts at cell 0, and Left is moved to 36 so
    // that it starts at cell 35.
    int at = Ui.cursorRow == 3 ? -1 : Ui.cursorRow * kLcdCells + (Ui.cursorColumn & 0x0F);
    if (direction < 0 && at < 0)
        at = kMessageCells;
    for (int c = at + direction; c >= 0 && c < kMessageCells; c += direction)
        if (record[c] == kFieldMark) {
            Ui.cursorRow = uint8_t(c / kLcdCells);
            Ui.cursorColumn = uint8_t(c % kLcdCells);
            Run.countdown[kMessageCountdown] = 10;
            return;
        }
    // No further value in this direction: parking on row 3 makes the next press start again from
    // the matching end of the text.
    Ui.cursorRow = 3;
    Ui.cursorColumn = 0;
    Run.countdown[kMessageCountdown] = 10;
}

// A preset embedded under the cursor opens its block's screen; other values do nothing.
bool OpenEmbeddedPreset() {
    // False lets Insert go on to the Z keys. Every later exit returns true, so with the cursor in
    // the text the key is used up even when nothing opens.
    if (Ui.cursorRow > 2)
        return false;
    int c = Ui.cursorRow * kLcdCells + (Ui.cursorColumn & 0x0F);
    const uint8_t* record = TextMessageRecord(Ui.selectedMessage);
    if (c + 3 >= kMessageCells || record[c] != kFieldMark)
        return true;
    // The type numbers match those RenderField draws. Type 1, number 3, option 2 opens timer block
    // 4 at its second preset; option 1 is a live value and is refused.
    uint8_t type = record[c + 1], number = record[c + 2], option = record[c + 3];
    uint8_t family;
    if (type == 1 && (option == 0 || option == 2) && number < kTimers)
        family = kCodeTimer;
    else if (type == 2 && option != 1 && number < kCounters)
        family = kCodeCounter;
    else if (type == 8 && option == 0 && number < kHourMeters)
        family = kCodeHourMeter;
    else
        return true;
    Ui.messageBlockFamily = family;
    Ui.messageBlockNumber = uint8_t(number + 1);
    Ui.messagePreset = option == 2 ? 2 : 1;
    Ui.rememberedMessage = Ui.selectedOrdinal;
    LeaveScreen();
    Ui.cursorRow = 2;
    EnterItem();
    Ui.runParamFlags |= 2;
    Run.countdown[kRunParamHold] = 10;
    return true;
}

void Insert() {
    bool countdownRuns = Run.countdown[kRunDisplayCountdown] != 0;
    // A request counts only while the countdown started by Delete runs. After that Insert has its
    // ordinary meaning, even though suspendRequest is still set.
    if (Ui.suspendRequest == 1 && countdownRuns) {
        Run.countdown[kRunDisplayCountdown] = 0;
        Ui.suspendRequest = 0;
        // Suspension also blocks the fresh choice in ScheduleTextMessages, which would otherwise
        // set the ordinal back to 1.
        Ui.messagesSuspended = true;
        Ui.selectedOrdinal = 0;
        Ui.messageShown = false;
        ShowTemplateAndBaseModule();
        return;
    }
    if (Ui.suspendRequest == 2 && countdownRuns) {
        Ui.messagesSuspended = false;
        Ui.suspendRequest = 0;
        Run.countdown[kRunDisplayCountdown] = 0;
        return;
    }
    if (Ui.messageShown && OpenEmbeddedPreset())
        return;
    if (!Run.zKeyMode)
        SwitchZKeysOn();
}

} // namespace

// Packs the fitted slots to the front of the list: configuration bits 0 and 2 give a count of 2
// and the list 1, 3, 0. Clearing entry `slot` cannot erase a stored one, because the count never
// exceeds `slot` at that point.
void CountExpansionModules() {
    Ui.moduleCount = 0;
    for (int slot = 0; slot < 3; ++slot) {
        Ui.moduleList[slot] = 0;
        if (Memory.config[4] & (1 << slot))
            Ui.moduleList[Ui.moduleCount++] = uint8_t(slot + 1);
    }
}

void ShowModule() {
    if (Ui.moduleIndex > Ui.moduleCount)
        Ui.moduleIndex = Ui.moduleCount;
    // Position and module number differ when a slot is empty: with the list 1, 3, position 2 shows
    // module 3. Position 0 is the base module.
    Ui.shownModule = Ui.moduleIndex == 0 ? 0 : Ui.moduleList[Ui.moduleIndex - 1];
    SetUpRunDisplayFields();
}

// All eight input fields share one byte and all four output fields another; PaintBit picks the
// bit. The pointers follow live data, so they need setting again only when the module changes.
void SetUpRunDisplayFields() {
    uint8_t m = Ui.shownModule & 3;
    for (int i = 2; i <= 9; ++i)
        Ui.fieldValue[i] = &Run.moduleInput[m];
    for (int i = 10; i <= 13; ++i)
        Ui.fieldValue[i] = &Run.moduleOutput[m];
}

void SetUpZKeyFields() {
    // Fields 0 to 3 take one Z input each, and fields 4 to 11 take them in pairs, so fields 6 and
    // 7 both follow the second input.
    static const uint8_t kZOfField[12] = {0, 1, 2, 3, 0, 0, 1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 12; ++i)
        Ui.fieldValue[i] = &Run.state[kZKeyIndex + kZOfField[i]];
}

// Returns true when a text message was drawn in place of the field.
bool PaintRunDisplayField(int index) {
    const Field& f = ScreenTable[kScreenRunDisplay].fields[index];
    int line = f.line, column = f.place & 0x0F;
    switch (index) {
    case 0:
    case 1:
        if (ShowMessageInstead())
            return true;
        LcdCell(line, column) = LabelTable[f.label + (Ui.shownModule & 3)];
        if (index == 0)
            PaintModuleCounter();
        return false;
    case 14:
        FormatNumber16(&LcdCell(line, column), Run.clock.hour, 2);
        LcdCell(line, column + 2) = kGlyphColon;
        return false;
    case 15:
        FormatNumber16(&LcdCell(line, column), Run.clock.minute, 2);
        return false;
    case 16: {
        // Each day has two label cells: weekday 3 uses entries 25 and 26. A value above 7 falls
        // back to entries 19 and 20.
        int day = Run.clock.weekday <= 7 ? Run.clock.weekday : 0;
        LcdCell(line, column) = LabelTable[19 + 2 * day];
        LcdCell(line, column + 1) = LabelTable[20 + 2 * day];
        return false;
    }
    default:
        PaintBit(f, index);
        return false;
    }
}

// False is returned only for Esc while the program is not running; other keys are then swallowed.
bool RunDisplayKey(uint8_t key) {
    if (!IsRunningNow())
        return key != kKeyEsc;
    switch (key) {
    case kKeyUp:
    case kKeyDown: {
        int direction = key == kKeyUp ? 1 : -1;
        if (Ui.messageShown)
            StepMessage(direction);
        else
            StepModule(direction);
        Ui.cursorRow = 3;
        Ui.cursorColumn = 0;
        RefreshLiveFields();
        return true;
    }
    case kKeyRight:
    case kKeyLeft:
        if (Ui.messageShown)
            MoveToEmbeddedValue(key == kKeyRight ? 1 : -1);
        return true;
    // Delete only arms the request; Insert must follow before the countdown of 3 ends. With no
    // message shown and none suspended, it does nothing.
    case kKeyDelete:
        if (Ui.messagesSuspended)
            Ui.suspendRequest = 2;
        else if (Ui.messageShown)
            Ui.suspendRequest = 1;
        else
            return true;
        Run.countdown[kRunDisplayCountdown] = 3;
        return true;
    case kKeyInsert:
        Insert();
        return true;
    case kKeyEsc:
        LeaveScreen();
        return true;
    default:
        return true;
    }
}

void SwitchZKeysOn() {
    Run.zKeyMode = true;
    Run.countdown[kZKeyHold] = 10;
    // Records where the mode was entered, so EndZKeyMode can go back to the ladder view instead of
    // the run display.
    Ui.zKeysFromLadder = Ui.currentNode == kLadderRunNode;
    Ui.previousNode = Ui.currentNode;
}

void RunZKeyMode() {
    if (Run.countdown[kZKeyHold] == 0) {
        EndZKeyMode();
        return;
    }
    // Sets the screen up only when it is not already current, so later passes leave its flags and
    // editing state alone.
    if (Ui.currentNode != kZKeyScreenNode || Ui.screenType != kScreenZKeys) {
        MakeCurrent(kZKeyScreenNode);
        Ui.screenType = kScreenZKeys;
        Ui.screenFlags = 0;
        Ui.fieldEditing = false;
    }
}

void EndZKeyMode() {
    Run.zKeyMode = false;
    Run.countdown[kZKeyHold] = 0;
    Ui.screenFlags = 0;
    // The program may have stopped while the Z keys were on; there is then no run display to
    // return to, so the root menu opens.
    if (!IsRunningNow()) {
        MakeCurrent(kRootMenu);
        ShowCurrentNodeText();
        return;
    }
    MakeCurrent(kRunningMenu);
    if (Ui.zKeysFromLadder) {
        Ui.cursorRow = 3;
        MakeCurrent(kLadderRunNode);
        Ui.eventTaken = true;
        return;
    }
    OpenScreenItem(kRunningMenu, kScreenRunDisplay, kRunningMenu);
    Ui.cursorRow = Ui.cursorColumn = 0;
}
