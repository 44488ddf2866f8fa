// The processor share of the device simulator as a user runs a program on it: the program started with
// a text message that shows a running timer, Options > Device Simulator from the menu on a controller
// with an LCD, the engine's menu left for RUN on the simulated keypad, a person switching input I1 every
// half second so that the message comes and goes and the output follows, and the window closed after
// the measured stretch. The figure is the process's processor time over the wall time of the stretch:
// a window that draws its whole picture again at every engine pass reads about a whole core.
#include "model/program_model.h"
#include "shell/frm_main.h"
#include "simwindow/device_simulation_window.h"
#include "simwindow/engine_host.h"
#include "simwindow/simulated_programs.h"
#include "support/processor_share.h"
#include "support/program_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

#include "started_program.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMeasureMs = 5000, kSwitchEveryMs = 500;

[[noreturn]] void failSetup(const char* what) {
    benchstart::failSetup("simulator_share_bench", what);
}

void fillProgramWithATextMessage() {
    model::program() = testsupport::clearedProgram();
    model::program().ControllerModel = 0;
    simprograms::drawTimedMessageProgram();
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > ms)
            return false;
        runEventsFor(10);
    }
    return true;
}

// A key of the PC keyboard pressed and released on the controller's picture, as the keypad takes it.
void pressKey(QWidget& picture, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&picture, &down);
    runEventsFor(80);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&picture, &up);
    runEventsFor(80);
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct SimulatorFigures {
    double share = -1;
    int switches = 0;      // times I1 was clicked during the stretch
    int outputChanges = 0; // times Q1's picture changed during the stretch
    int lcdPaints = 0;     // paints of the controller's picture during the stretch
};

SimulatorFigures measureSimulator(simwindow::frmDevSimulation& window) {
    SimulatorFigures figures;
    PaintCounter paints(*window.picPelko);
    QString lastOutput = window.modules[0].outputs[0]->pictureKey();
    QTimer switcher;
    QObject::connect(&switcher, &QTimer::timeout, [&] {
        window.modules[0].inputs[0]->click();
        ++figures.switches;
    });
    QTimer outputWatch;
    QObject::connect(&outputWatch, &QTimer::timeout, [&] {
        const QString now = window.modules[0].outputs[0]->pictureKey();
        if (now != lastOutput)
            ++figures.outputChanges;
        lastOutput = now;
    });
    testsupport::ProcessorShare meter;
    switcher.start(kSwitchEveryMs);
    outputWatch.start(25);
    runEventsFor(kMeasureMs);
    figures.share = meter.share();
    figures.lcdPaints = paints.paints;
    return figures;
}

void BM_DeviceSimulatorRunWithATextMessage(benchmark::State& state) {
    benchstart::startWithProgram("simulator_share_bench", fillProgramWithATextMessage);
    simwindow::setEngineFolder(QStringLiteral(SIMBRIX_LIBRARY_DIR));
    shell::mainFrame()->item(QStringLiteral("mnuOptionDevSim"))->trigger();
    QPointer<simwindow::frmDevSimulation> window =
        shell::mainFrame()->findChild<simwindow::frmDevSimulation*>();
    if (!window || !window->isEngineRunning())
        failSetup("the device simulator did not open on the engine");
    if (!waitFor([&] { return window->tmrInfinit->isActive(); }, 2000))
        failSetup("the simulator's run tick never started");
    runEventsFor(300);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) // the root menu's RUN
        pressKey(*window->picPelko, key);
    window->modules[0].inputs[0]->click();
    if (!waitFor([&] { return window->modules[0].outputs[0]->pictureKey() == QLatin1String("Q_ON"); }, 2000))
        failSetup("I1 did not switch Q1 on: the engine is not in RUN");
    SimulatorFigures figures;
    for (auto _ : state) {
        figures = measureSimulator(*window);
        state.SetIterationTime(kMeasureMs / 1000.0);
    }
    window->close();
    delete shell::mainFrame();
    if (figures.outputChanges < figures.switches / 2)
        failSetup("Q1 did not follow I1 during the stretch");
    if (figures.lcdPaints == 0)
        failSetup("the LCD was never drawn during the stretch");
    state.counters["cpu_share_%"] = 100.0 * figures.share;
    state.counters["switches"] = figures.switches;
    state.counters["output_changes"] = figures.outputChanges;
    state.counters["lcd_paints_per_s"] = figures.lcdPaints * 1000.0 / kMeasureMs;
}
BENCHMARK(BM_DeviceSimulatorRunWithATextMessage)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
