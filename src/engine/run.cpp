// The controller's RUN / PAUSE / STOP states and the part of the firmware main loop that drives the
// program: the clock, the key hand-over, the Start-key commands of the LED-only models, and one scan per
// pass while the program runs. The menus and screens of the LCD models step in through the same
// StartRun, PauseRun, StopRun and ResetAndRun.
#include "engine/ui_state.h"

#include <string.h>

namespace {

bool IsLedVariant() {
    return Host.variant >= 2;
}
bool IsRunning() {
    return (Run.runFlags & kRunBit) != 0;
}
bool IsPaused() {
    return (Run.pauseFlags & kPauseBit) != 0;
}

// Start-key commands: 1 a short press, 2 a press of 2 to 5 s, 3 a press of 5 s or more; 0 is none.
void RunStartKeyCommand() {
    uint8_t command = Run.keyCode;
    if (command == 0)
        return;
    Run.keyCode = 0;
    bool running = Run.ledRunning != 0;
    if (running) {
        StopRun();
        return;
    }
    switch (command) {
    case 1:
        StartRun();
        break;
    case 2:
        Run.resetPending = true;
        ReloadProgram();
        ClearRetentiveCounters();
        ClearRetentiveHourMeters();
        ClearAllRelays();
        StartRun();
        break;
    case 3:
        Run.loopResult = 1;
        break;
    default:
        break;
    }
}

} // namespace

void FirmwareMainLoop() {
    if (HoldingTimedMessage())
        return;
    ReadClock();
    if (IsLedVariant()) {
        RunStartKeyCommand();
    } else {
        if (!Run.zKeyMode)
            BlinkCursor();
        RunMenus();
    }
    if (IsRunning() || IsPaused())
        RunScan();
    // An LED model set to start in RUN resets and runs on its first pass, keeping its retentive values;
    // an LCD model does the same through the RESET node it starts on.
    if (Run.runStartPending) {
        Run.runStartPending = false;
        ResetAndRun();
        StartRun();
    }
    if (!IsLedVariant())
        RunCurrentAction();
    Run.powerUpPass = false;
}

void StartRun() {
    if (IsLedVariant()) {
        Run.ledRunning = 255;
        Run.loopResult = 0;
    }
    if (IsRunning() || Run.errorsChecked)
        return;
    Run.runFlags |= kRunBit;
    Run.pauseFlags = Run.runFlags;
    CheckProgramErrors();
    if (!IsRunning())
        return;
    ComputeAnalogScaling(0, kChannels);
    ComputeCounterFactors(0, kCounters);
    CountExpansionModules();
    StartTextMessages();
    if (Run.resetPending) {
        ClearDrivenOutputs();
        Run.resetPending = false;
    }
    ReadClock();
}

void PauseRun() {
    Run.runFlags &= uint8_t(~(kRunBit | kRunBit2));
    Run.pauseFlags = uint8_t(Run.runFlags | kPauseBit);
    if (IsLedVariant())
        return;
    MakeCurrent(kStartMenu);
    Ui.cursorRow = Ui.cursorColumn = 0;
    ShowCurrentNodeText();
}

void StopRun() {
    Run.runFlags &= uint8_t(~(kRunBit | kRunBit2));
    if (IsLedVariant())
        Run.ledRunning = 0;
    StartTextMessages();
    Run.pauseFlags = Run.runFlags;
    ReloadProgram();
    if (!IsLedVariant())
        ReturnToRootMenu(0);
}

void ResetAndRun() {
    ReloadProgram();
    if (Run.powerUpPass)
        return;
    ClearRetentiveCounters();
    ClearRetentiveHourMeters();
    ClearAllRelays();
    Run.resetPending = true;
}

void ReloadProgram() {
    ResetLadderView();
    ClearRunState();
    ClearNonRetentiveCounters();
    Run.errorsChecked = false;
    ReadImageRegion(kRegionProgram);
    if (IsLedVariant())
        return;
    // The run display is the pending screen: RUN starts when it is first painted.
    Ui.screenType = kScreenRunDisplay;
    Ui.screenReturnNode = kRunningMenu;
    Ui.screenFlags = 0;
    Ui.fieldEditing = false;
    Ui.cursorRow = Ui.cursorColumn = 0;
    MakeCurrent(kScreenNode);
}

// Everything but the retentive relays and the latched outputs starts from OFF; the timers start afresh.
void ClearRunState() {
    if (!Run.powerUpPass)
        ClearDrivenOutputs();
    for (int i = 0; i < kStateBytes; ++i) {
        if (i >= kRelayIndex && i < kRelayIndex + kRelays)
            continue;
        Run.coil[i] = kNoCoil;
        Run.state[i] = kOff;
    }
    ClearNonRetentiveRelays();
    memset(Run.moduleOutput, 0, sizeof Run.moduleOutput);
    for (ChannelValue& channel : Run.analog)
        channel.integer = 0;
    for (int k = 0; k < 4; ++k)
        Run.moduleOutput[k] |= Run.outputLatch[k];
    ResetAllTimers();
}

void CheckProgramErrors() {
    if (Run.errorsChecked)
        return;
    Run.errorsChecked = true;
    if (!IsLedVariant())
        LcdClear();
    if (CheckLadder() != 0) {
        Run.runFlags &= uint8_t(~(kRunBit | kRunBit2));
        if (IsLedVariant())
            Run.loopResult = 1;
        else
            ShowErrorList();
        return;
    }
    Run.errorsChecked = false;
    if (IsLedVariant())
        Run.loopResult = 0;
    else
        ReportNoErrors();
}
