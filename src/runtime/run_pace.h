#pragma once
// The pace of a simulation run. A run loop does not scan again the moment a scan ends: it waits in the
// event loop for the next tick of a short fixed period, the period of the controller's own main loop, so a
// run costs what its scans cost and the processor is idle in between. The displays follow at the rate a
// screen shows, not at the rate of the scans.
//
// A program at rest (its last scan read no clock and changed nothing) can only repeat that scan until an
// event changes an input, a block or a setting; everything that can change it arrives as an event. At
// rest the run scans after every event it handles, so a click is answered at once, and otherwise once a
// display period, and it goes back to the controller's pace as soon as a scan changes anything.
#include <QElapsedTimer>
#include <QTimer>

namespace runtime {

// The controller runs its main loop, and with it a scan, once a millisecond.
constexpr int kScanPeriodMs = 1;
// A screen shows about sixty pictures a second; refreshing the displays more often shows nothing more.
constexpr int kDisplayPeriodMs = 16;
// The tick of a program at rest: the displays keep their pace (the device screen shows the clock).
constexpr int kRestPeriodMs = kDisplayPeriodMs;

class RunPace {
  public:
    RunPace();

    // Lets the window system handle what is pending (the Stop command, the input boxes, the open dialogs)
    // and then waits for the next tick without spinning. Returns early once the run has been stopped.
    void WaitForNextScan();

    // True for the first pass and then once per display period.
    bool DisplaysDue();

    // After each pass: whether it left the program at rest.
    void SetAtRest(bool atRest);
    bool AtRest() const { return atRest_; }

  private:
    QTimer tick_;
    bool ticked_ = false;
    bool atRest_ = false;
    QElapsedTimer sinceDisplays_;
    QElapsedTimer sinceScan_;
};

} // namespace runtime
