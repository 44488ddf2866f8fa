// The device settings screens: the clock, the expansion modules, the backlight, the password and the
// Modbus slave settings. They edit the engine's copies of the configuration and settings blocks, which
// reach the image file only through the saves here.
#include "engine/ui_state.h"

namespace {

// Indexed by month minus 1 for a common year; LimitDayToMonth raises February to 29 itself.
constexpr uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The password fills the first two configuration bytes. Byte 2 beside it tells whether a password
// is in force, and ChangePassword must keep the two in step.
uint16_t StoredPassword() {
    return ReadU16(Memory.config);
}

// Handed to ShowTimedMessage as a continuation, so it runs once the hold of the rejection message
// is over. Clearing the count gives the user a fresh set of attempts.
void OpenDeleteAllOffer() {
    Ui.passwordFailures = 0;
    MakeCurrent(kDeleteAllMenu);
    Ui.cursorRow = Ui.cursorColumn = 0;
    ShowCurrentNodeText();
}

void RejectPassword() {
    // The cursor returns to the root menu line of the refused item: 2 for PARAMETERS, 3 for
    // UTILITIES. This must be worked out before the target node is cleared below.
    uint8_t line = Ui.passwordTargetNode == kBrowseParametersNode ? 2
                   : Ui.passwordTargetNode == kUtilitiesMenu      ? 3
                                                                  : 0;
    Ui.passwordTargetNode = kNoNode;
    Ui.screenFlags = 0;
    ++Ui.passwordFailures;
    Ui.passwordEntry = 0;
    MakeCurrent(kRootMenu);
    Ui.cursorRow = line;
    Ui.cursorColumn = 0;
    // The count already includes this failure, so the fourth rejection without a correct entry in
    // between brings up the offer to delete everything.
    ShowTimedMessage(kTextInvalidPassword, 1500, Ui.passwordFailures >= 4 ? OpenDeleteAllOffer : nullptr);
}

void OpenProtectedNode() {
    uint8_t target = Ui.passwordTargetNode;
    Ui.passwordTargetNode = kNoNode;
    Ui.passwordEntry = 0;
    Ui.passwordFailures = 0;
    Ui.screenFlags = 0;
    MakeCurrent(target);
    Ui.previousNode = target;
    Ui.cursorRow = Ui.cursorColumn = 0;
    ShowCurrentNodeText();
}

void ChangePassword(uint16_t password, uint8_t flags, uint8_t text) {
    WriteU16(Memory.config, password);
    Memory.config[2] = flags;
    Ui.passwordEntry = 0;
    WriteImageRegion(kRegionConfig);
    LeaveScreen();
    ShowTimedMessage(text, 2000, nullptr);
}

// Serves two purposes, told apart by the target node: with a target, the entry unlocks that node;
// with kNoNode, it switches the password on or off.
void CheckPassword() {
    uint16_t entry = Ui.passwordEntry, stored = StoredPassword();
    bool fromUtilities = Ui.passwordTargetNode == kNoNode;
    if (!fromUtilities && entry == stored) {
        OpenProtectedNode();
        return;
    }
    // Only a nonzero wrong entry made while the program is stopped counts as a failure.
    if (!fromUtilities && !IsRunningNow() && entry != 0) {
        RejectPassword();
        return;
    }
    if (Ui.passwordFailures >= 4) {
        Ui.passwordFailures = 0;
        return;
    }
    if (!fromUtilities)
        return;
    // With no password in force, any nonzero entry becomes the new one. Zero is ignored, so it
    // can't be set as a password.
    if (Memory.config[2] == 0) {
        if (entry != 0)
            ChangePassword(entry, 2, kTextPasswordEnabled);
        return;
    }
    // Switching off needs the stored password again; a wrong entry here changes nothing and isn't
    // counted.
    if (entry == stored)
        ChangePassword(0, 0, kTextPasswordDisabled);
}

uint8_t SavedSettingsLine() {
    return Ui.screenType == kScreenModules ? 2 : 3;
}

// Clearing the flags also drops kScreenChanged, so the clock screen reads the clock afresh next
// time. Nothing is drawn here; the callers show the menu text or a message.
void ReturnToUtilities(uint8_t line) {
    Ui.screenFlags = 0;
    Ui.fieldEditing = false;
    MakeCurrent(kUtilitiesMenu);
    Ui.previousNode = kUtilitiesMenu;
    Ui.cursorRow = line;
    Ui.cursorColumn = 0;
}

void SaveConfigurationScreen() {
    WriteImageRegion(kRegionConfig);
    // The line depends on the screen type, 2 for the modules and 3 otherwise, matching the order
    // of the utilities menu text.
    ReturnToUtilities(SavedSettingsLine());
    ShowTimedMessage(kTextSaving, 1500, nullptr);
}

} // namespace

void LimitDayToMonth() {
    ClockFields& clock = Run.clock;
    // An out-of-range month counts as January, which keeps the table index valid. For example, day
    // 31 in month 2 becomes 29 in year 24 and 28 in year 23.
    int month = clock.month >= 1 && clock.month <= 12 ? clock.month : 1;
    int days = kMonthDays[month - 1];
    if (month == 2 && clock.year % 4 == 0)
        days = 29;
    if (clock.day > days)
        clock.day = uint8_t(days);
}

// Points each field at the byte it edits, so a confirmed value lands directly in the shared block,
// before any save.
void SetUpSettingsFields() {
    switch (Ui.screenType) {
    case kScreenClock: {
        // The clock is read when the screen opens; a confirmed field keeps what was stepped.
        if (!(Ui.screenFlags & kScreenChanged)) {
            Run.secondFlag = 1;
            ReadClock();
        }
        ClockFields& clock = Run.clock;
        uint8_t* fields[5] = {&clock.day, &clock.month, &clock.year, &clock.hour, &clock.minute};
        for (int i = 0; i < 5; ++i)
            Ui.fieldValue[i] = fields[i];
        break;
    }
    case kScreenModules:
        // All three fields share one byte, so writing one must leave the bits of the others alone.
        for (int i = 0; i < 3; ++i)
            Ui.fieldValue[i] = Memory.config + 4;
        break;
    case kScreenBacklight:
        Ui.fieldValue[0] = Memory.config + 3;
        break;
    case kScreenPasswordOn:
    case kScreenPasswordOff:
        // The entry is kept apart from the stored password, which changes only through
        // CheckPassword.
        Ui.fieldValue[0] = reinterpret_cast<uint8_t*>(&Ui.passwordEntry);
        break;
    case kScreenModbus:
        Ui.fieldValue[0] = Memory.settings + 12;
        Ui.fieldValue[1] = Memory.settings + 11;
        Ui.fieldValue[2] = Memory.settings + 9;
        Ui.fieldValue[3] = Memory.settings + 10;
        break;
    default:
        break;
    }
}

// Enter on a settings screen. The simulated clock is the PC's, so a stepped clock is not written.
bool SaveSettingsScreen() {
    switch (Ui.screenType) {
    case kScreenPasswordOn:
    case kScreenPasswordOff:
        CheckPassword();
        return true;
    case kScreenClock:
        ReturnToUtilities(0);
        LcdShowTextId(kTextSaving);
        ShowCurrentNodeText();
        return true;
    case kScreenModules:
    case kScreenBacklight:
        // The configuration isn't saved during RUN; false tells the caller that Enter was not
        // carried out.
        if (IsRunningNow())
            return false;
        SaveConfigurationScreen();
        return true;
    case kScreenModbus:
        LcdShowTextId(kTextSaving);
        WriteImageRegion(kRegionSettings);
        LeaveScreen();
        ShowCurrentNodeText();
        return true;
    default:
        return false;
    }
}

void SaveSettingsAndExit() {
    if (Ui.screenType == kScreenClock) {
        ReturnToUtilities(0);
        ShowCurrentNodeText();
        return;
    }
    SaveConfigurationScreen();
}

void ExitSettings() {
    // Edits went straight into the configuration block, so reading the region back from the image
    // is what discards them.
    ReadImageRegion(kRegionConfig);
    uint8_t line = Ui.screenType == kScreenClock ? 0 : SavedSettingsLine();
    ReturnToUtilities(line);
    ShowCurrentNodeText();
}

void ModbusSettings() {
    Ui.screenType = kScreenModbus;
    Ui.fieldIndex = 0;
    Ui.screenFlags = 0;
    Ui.fieldEditing = false;
    MakeCurrent(kBrowseScreenNode);
}
