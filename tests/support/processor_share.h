#pragma once
// How busy a run keeps the processor, measured the way a user's system monitor shows it: the processor
// time of this process (every thread, user and system) over the wall time that passed. A loop that never
// waits reads about 1.0, one that waits between scans reads what its scans cost.
#include "editor/cell_picture.h"
#include "editor/ladder_window.h"
#include "model/main_frame.h"
#include "run_windows/io_form.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>

#include <time.h>

namespace testsupport {

class ProcessorShare {
  public:
    ProcessorShare() { restart(); }

    void restart() {
        cpu_ = now(CLOCK_PROCESS_CPUTIME_ID);
        wall_ = now(CLOCK_MONOTONIC);
    }
    double wallSeconds() const { return now(CLOCK_MONOTONIC) - wall_; }
    // Processor seconds per wall second since the restart.
    double share() const {
        const double wall = wallSeconds();
        return wall > 0 ? (now(CLOCK_PROCESS_CPUTIME_ID) - cpu_) / wall : 0.0;
    }

  private:
    static double now(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    double cpu_ = 0, wall_ = 0;
};

struct PcRunFigures {
    double share = -1;    // processor share over the measured stretch
    bool running = false; // the run was still going when the stretch ended
    int clicks = 0;       // input boxes clicked during the stretch
    int pageChanges = 0;  // times the page's first contact, I1's, changed colour during the stretch
};

// Simulation > With PC from the frame's menu, as a user starts it: after `settleMs` the measurement starts,
// a person clicks input I1 every `clickEveryMs` while it lasts, and after `measureMs` Simulation > Stop ends
// the run. Returns when the run has ended. The program's first contact is to read I1, so that the page
// shows whether the run followed the clicks.
inline PcRunFigures measurePcRun(model::MainFrameItems& frame, int settleMs, int measureMs,
                                 int clickEveryMs) {
    PcRunFigures figures;
    ProcessorShare meter;
    uint32_t lastColour = 0;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (I_O_form* io = run_windows::SimulatedIOWindow()) {
            io->Check1[0]->click();
            ++figures.clicks;
        }
    });
    QTimer pageWatch;
    QObject::connect(&pageWatch, &QTimer::timeout, [&] {
        Form1* page = editor::LadderWindow();
        const uint32_t colour = page ? page->Pict_contact[0]->BackColor() : 0;
        if (colour != lastColour && lastColour != 0)
            ++figures.pageChanges;
        lastColour = colour;
    });
    // Timers of this frame, not free single shots: a run that does not start returns at once, and nothing
    // may fire into this function's figures after it has returned.
    QTimer begin, end;
    begin.setSingleShot(true);
    end.setSingleShot(true);
    QObject::connect(&begin, &QTimer::timeout, [&] {
        meter.restart();
        clicker.start(clickEveryMs);
        pageWatch.start(clickEveryMs / 4 > 0 ? clickEveryMs / 4 : 1);
    });
    QObject::connect(&end, &QTimer::timeout, [&] {
        figures.share = meter.share();
        figures.running = runtime::runState().SimulationRunning;
        clicker.stop();
        pageWatch.stop();
        frame.item(QStringLiteral("mnuSimulationEnd"))->trigger();
    });
    begin.start(settleMs);
    end.start(settleMs + measureMs);
    frame.item(QStringLiteral("mnuSimulateWithPC"))->trigger();
    return figures;
}

} // namespace testsupport
