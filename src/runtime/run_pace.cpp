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
// lets the user's events run first.
void RunPace::WaitForNextScan() {
    do
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (!ticked_ && runState().SimulationRunning);
    ticked_ = false;
}

bool RunPace::DisplaysDue() {
    if (sinceDisplays_.isValid() && sinceDisplays_.elapsed() < kDisplayPeriodMs)
        return false;
    sinceDisplays_.start();
    return true;
}

} // namespace runtime
