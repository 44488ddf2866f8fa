#include "runtime/simulation_runs.h"

#include "model/block_usage.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "runtime/analog_scaling.h"
#include "runtime/compile_gate.h"
#include "runtime/compiler.h"
#include "runtime/run_presets.h"
#include "runtime/run_state.h"
#include "runtime/simulation_scan.h"
#include "runtime/timer_presets.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

namespace runtime {
namespace {

void clearTimerChangeFlags() {
    RunState& run = runState();
    run.TimerElapsed.fill(0);
    run.TimerUnitChanged.fill(0);
    run.TimerPresetChanged.fill(0);
    run.TimerWaitEdge.fill(0);
}

// A scaling record that no dialog could have stored (a damaged file) is brought into range once, here,
// and the user told which inputs changed; the scans that follow then never meet it.
void mendScalingRecords() {
    const std::vector<int> mended = MendAnalogScalingRecords();
    if (mended.empty())
        return;
    QStringList inputs;
    for (int channel : mended)
        inputs << QStringLiteral("V%1").arg(channel + 1);
    model::ProgramModified() = true;
    platform::MsgBox(QStringLiteral("The analog scaling of %1 was out of range and has been limited to "
                                    "what the scaling dialog allows.")
                         .arg(inputs.join(QStringLiteral(", "))),
                     platform::vbExclamation);
}

void focusLadderWindow() {
    if (const auto& ladder = model::windowLinks().LadderWindow)
        if (QWidget* window = ladder())
            window->setFocus();
}

// The text display reads its own copy of the text blocks' coil sources.
void copyTextCoilSources() {
    RunState& run = runState();
    const CompiledProgram& compiled = compiledProgram();
    for (std::size_t i = 0; i < run.TextTriggerSource.size(); ++i) {
        run.TextTriggerSource[i] = uint8_t(compiled.TextTriggerSource[i]);
        run.TextResetSource[i] = uint8_t(compiled.TextResetSource[i]);
    }
}

bool callDisplay(const std::function<bool()>& display) {
    return !display || display();
}

} // namespace

bool EnterRunView() {
    model::WindowLinks& windows = model::windowLinks();
    model::callIfConnected(windows.SelectRung, int16_t(-1));
    if (CheckNoProgramErrors())
        return false;
    model::callIfConnected(windows.ShowEditorPanels, false);
    model::callIfConnected(windows.ShowSimulatedIOWindow);
    ResetSimulationState();
    clearTimerChangeFlags();
    model::callIfConnected(windows.LoadDeviceScreen);
    model::callIfConnected(windows.RepaintSelectedCell);
    model::MarkUsedBlocks();
    mendScalingRecords();
    LoadTimerPresets();
    LoadCounterPresets();
    LoadHourMeterPresets();
    if (!CompileProgram())
        return false;
    copyTextCoilSources();
    return true;
}

bool RefreshRunDialogs() {
    const model::WindowLinks& windows = model::windowLinks();
    if (!callDisplay(windows.RefreshBlockDialogs))
        return false;
    return callDisplay(windows.ShowRunParameters);
}

bool RunOnePass() {
    if (SimulationScan(ScanMode::FromInputWindow) != 2)
        return false;
    if (!callDisplay(model::windowLinks().PaintRunStates))
        return false;
    return RefreshRunDialogs();
}

void SimulateWithPC() {
    model::WindowLinks& windows = model::windowLinks();
    RunState& run = runState();
    try {
        model::callIfConnected(windows.FindHighlightedCell);
        run.SimulationRunning = true;
        if (!EnterRunView()) {
            EndSimulation();
            return;
        }
        run.SimulatingWithDevice = false;
        run.DeviceSessionActive = false;
        model::callIfConnected(windows.ShowDeviceScreen);
        model::callIfConnected(windows.ShowElementPopupMenu);
        focusLadderWindow();
        while (run.SimulationRunning) {
            QCoreApplication::processEvents();
            if (!RunOnePass()) {
                EndSimulation();
                return;
            }
        }
        model::callIfConnected(windows.ShowElementPopupMenu);
        EndSimulation();
        model::callIfConnected(windows.ReselectHighlightedCell);
    } catch (const model::RunTimeError& error) {
        EndSimulation();
        platform::MsgBox(error.description(), platform::vbCritical);
    }
}

// A run with a controller would also close its port and stop the controller here; the PC run never
// opens such a session.
void EndSimulation() {
    RunState& run = runState();
    model::WindowLinks& windows = model::windowLinks();
    run.SimulatingWithDevice = false;
    run.SimulationRunning = false;
    run.DeviceSessionActive = false;
    model::callIfConnected(windows.UnloadSimulatedIOWindow);
    model::callIfConnected(windows.UnloadDeviceScreen);
    model::callIfConnected(windows.UnloadAllBlockDialogs);
    model::callIfConnected(windows.UnloadRunParameters);
    model::callIfConnected(windows.ShowEditorPanels, true);
}

} // namespace runtime
