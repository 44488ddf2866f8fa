#pragma once
// What the printouts share with the frame and the ladder window while they run.
namespace print {

struct PrintState {
    bool PrintTimerWait = false;  // a print pause is running; the frame's tmrPrint ends it
    bool PrintInProgress = false; // the detail print scrolls the ladder window page by page
};

PrintState& printState();

} // namespace print
