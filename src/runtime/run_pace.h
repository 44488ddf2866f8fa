#pragma once
// The pace of a simulation run. A run loop does not scan again the moment a scan ends: it waits in the
// event loop for the next tick of a short fixed period, the period of the controller's own main loop, so a
// run costs what its scans cost and the processor is idle in between. The displays follow at the rate a
// screen shows, not at the rate of the scans.
#include <QElapsedTimer>
#include <QTimer>

namespace runtime {

// The controller runs its main loop, and with it a scan, once a millisecond.
constexpr int kScanPeriodMs = 1;
// A screen shows about sixty pictures a second; refreshing the displays more often shows nothing more.
constexpr int kDisplayPeriodMs = 16;

class RunPace {
  public:
    RunPace();

    // Lets the window system handle what is pending (the Stop command, the input boxes, the open dialogs)
    // and then waits for the next tick without spinning. Returns early once the run has been stopped.
    void WaitForNextScan();

    // True for the first pass and then once per display period.
    bool DisplaysDue();

  private:
    QTimer tick_;
    bool ticked_ = false;
    QElapsedTimer sinceDisplays_;
};

} // namespace runtime
