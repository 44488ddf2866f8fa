#pragma once
// What the printouts share with the frame while they run, and the print pause: a wait on the frame's
// tmrPrint during which the windows repaint.
#include <cstdint>

namespace print {

struct PrintState {
    bool PrintTimerWait = false; // a print pause is running; the frame's tmrPrint ends it
    int16_t PrintPageCount = 0;  // ten-line pages of the program, 1 to 25, while a detail print runs
    uint8_t PrintCancelled = 0;  // 1 when the page dialog was left by Cancel, Esc or its close box
};

PrintState& printState();

// Starts tmrPrint with the interval and processes events until its tick has cleared PrintTimerWait. Without
// a frame (a printout run on its own) a timer of the printing's own ends the pause the same way.
void waitForPrintTimer(int milliseconds);

} // namespace print
