#include "runtime/run_pace.h"

#include "runtime/run_state.h"

#include <QCoreApplication>

namespace runtime {

RunPace::RunPace() {
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(kScanPeriodMs);
    QObject::connect(&tick_, &QTimer::timeout, [this] { ticked_ = true; });
    tick_.start();
}

// A waiting pass handles what is pending before it sleeps, so a tick that came due during the scan still
// lets the user's events run first. At rest any event ends the wait, but never sooner than a tick after
// the last scan, so that a window that keeps posting events cannot drive the scans faster than the
// controller's pace.
void RunPace::WaitForNextScan() {
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!runState().SimulationRunning || ticked_)
            break;
        if (atRest_ && (!sinceScan_.isValid() || sinceScan_.elapsed() >= kScanPeriodMs))
            break;
    }
    ticked_ = false;
    sinceScan_.start();
}

void RunPace::SetAtRest(bool atRest) {
    if (atRest == atRest_)
        return;
    atRest_ = atRest;
    tick_.setInterval(atRest ? kRestPeriodMs : kScanPeriodMs);
}

bool RunPace::DisplaysDue() {
    if (sinceDisplays_.isValid() && sinceDisplays_.elapsed() < kDisplayPeriodMs)
        return false;
    sinceDisplays_.start();
    return true;
}

} // namespace runtime
