#pragma once
// The run-time message display: once per scan it picks the active text message of highest priority (or
// the one the user paged to), writes the position line and draws the message with its live values, or
// the controller's status screen when no message is active. It keeps no state between scans: the screen
// is redrawn from the program and the run state every time.
#include "textmsg/value_writers.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <functional>

namespace textmsg {

// What the display writes on the device screen: the 36 cells (caption and whether the back colour is the
// lit red of an active input or output), the position line and the paging position with its range.
struct DeviceScreen {
    ScreenCaptions captions;
    std::array<bool, kCells> lit{};
    QString positionLine;
    int ScrollMin = 0;
    int ScrollMax = 0;
    int ScrollValue = 0;
    // Runs after every change of ScrollValue, as the window's change handler.
    std::function<void()> ScrollChanged;

    void setScrollValue(int value);
};

// The display's view of the run: the scan's coil results, the live values, the clock and the locale.
struct DisplayContext {
    const model::ProgramData& program;
    const runtime::RunState& run;
    QDateTime now;
    QLocale locale;
    QChar separator;
    // The ladder window's 10-second timer has run out since the position last changed.
    bool TextDisplayTimeout = false;
    // The main frame's "Device Screen" item carries its check mark.
    bool DeviceScreenChecked = true;
};

namespace EvaluateSoftTextBlocks {

// Refreshes the screen. False when an analog field needs an expansion module that is not configured
// (after its message box): the run ends.
bool ShowTextMessages(DeviceScreen& screen, const DisplayContext& context);

// Mode 0: the number of active messages; mode 1: the active message of highest priority; mode 2: the
// n-th active message in falling priority. Modes 1 and 2 give 0 when there is no such message.
int FindActiveMessage(const runtime::RunState& run, int mode, int n = 0);

void ClearMessageDisplay(DeviceScreen& screen);
void ShowStatusScreen(DeviceScreen& screen, const DisplayContext& context);

// Blanks every embedded field of that kind and block number (1-based) in all 16 messages.
void ClearEmbeddedFields(uint8_t kind, uint8_t number);

} // namespace EvaluateSoftTextBlocks

} // namespace textmsg
