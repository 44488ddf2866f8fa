#include "runtime/simulation_runs.h"

#include "comm/comm_settings.h"
#include "comm/device_gates.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "runtime/device_simulation.h"

#include "model/block_usage.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "platform/screen_pointer.h"
#include "runtime/analog_scaling.h"
#include "runtime/compile_gate.h"
#include "runtime/compiler.h"
#include "runtime/run_pace.h"
#include "runtime/run_presets.h"
#include "runtime/run_state.h"
#include "runtime/simulation_scan.h"
#include "runtime/timer_presets.h"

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

const QString kTitle = QStringLiteral("Quorvel Software");
constexpr int16_t kStringDeviceCommError = 327;

// The models with a DC supply, whose analog inputs the controller reports.
bool hasAnalogInputs(int16_t model) {
    switch (model) {
    case 1:
    case 3:
    case 6:
    case 7:
    case 9:
    case 11:
    case 13:
    case 15:
        return true;
    default:
        return false;
    }
}

void showCommunicationFailure() {
    platform::MsgBox(QStringLiteral("The communication with the device was unsuccessful because \r\n"
                                    "1. The communication cable may be faulty or not connected OR \r\n"
                                    "2. The device may not be powered ON.\r\n"
                                    "Please verify the proper connection and try again. \r\n"
                                    "\r\n"
                                    "Please also verify the MODBUS ID settings."),
                     platform::vbExclamation, kTitle);
}

// The controller reports an error of its own communication; the run ends with the port closed.
bool deviceReportsCommError() {
    if (!comm::ReadDeviceCommError())
        return false;
    platform::MsgBox(model::GetLangString(kStringDeviceCommError), platform::vbExclamation, kTitle);
    if (comm::OnSerialLink())
        comm::CloseCommPort();
    return true;
}

enum class DeviceCycle { Next, End, ExchangeFailed };

// A scan that the displays skip; every other scan, and every scan outside the paced loop, is shown.
int16_t scanShownOrNot(Displays displays) {
    struct ShownForThisScan {
        explicit ShownForThisScan(bool shown) { runState().ScanShown = shown; }
        ~ShownForThisScan() { runState().ScanShown = true; }
    } shown(displays == Displays::Refresh);
    return SimulationScan(ScanMode::FromInputWindow);
}

bool refreshDisplays() {
    return callDisplay(model::windowLinks().PaintRunStates) && RefreshRunDialogs();
}

// Tells whether a pass left the program at rest: it read no clock and every run-time value is as the
// pass found it.
class RestWatch {
  public:
    void BeforePass() {
        runState().ClockRead = false;
        before_ = runState();
    }
    bool AtRest() const { return runState() == before_; }

  private:
    RunState before_;
};

// One cycle of a run with the device: the wait for the next tick, status, inputs, analog values, scan,
// outputs, displays. A Stop during the wait ends the run before another request goes out.
DeviceCycle runDeviceCycle(RunPace& pace, bool pollStatus) {
    RunState& run = runState();
    if (!run.SimulationRunning)
        return DeviceCycle::End;
    pace.WaitForNextScan();
    if (!run.SimulationRunning)
        return DeviceCycle::End;
    if (pollStatus && deviceReportsCommError())
        return DeviceCycle::End;
    // The link has already told the user; CommFailed stays set until the run has ended, so that the end
    // sends no stop over the link that just failed.
    if (comm::linkState().CommFailed)
        return DeviceCycle::End;
    if (!runtime::ReadDeviceInputs())
        return DeviceCycle::ExchangeFailed;
    if (hasAnalogInputs(model::program().ControllerModel)) {
        // A value the controller's converter cannot give has been named by its own message; the link
        // works, so the cable text would only mislead.
        bool refused = false;
        if (!runtime::ReadDeviceAnalogInputs(&refused))
            return refused ? DeviceCycle::End : DeviceCycle::ExchangeFailed;
    }
    const int16_t scan = SimulationScan(ScanMode::InputsAsWritten);
    if (scan == 1)
        return DeviceCycle::End;
    if (scan != 2)
        return DeviceCycle::Next;
    if (!runtime::WriteForcedInputs())
        return DeviceCycle::ExchangeFailed;
    // Every cycle shows its scan: the cycle's requests already hold it far below the rate a screen shows.
    if (!refreshDisplays())
        return DeviceCycle::ExchangeFailed;
    return DeviceCycle::Next;
}

bool startDeviceSession() {
    return comm::CheckExtensionModules() && EnterRunView() && runtime::BeginDeviceSimulation();
}

void runDeviceLoop(bool pollStatus) {
    RunPace pace;
    for (;;) {
        const DeviceCycle cycle = runDeviceCycle(pace, pollStatus);
        if (cycle == DeviceCycle::Next)
            continue;
        const comm::LinkState& link = comm::linkState();
        if (cycle == DeviceCycle::ExchangeFailed && !link.CommFailed && !link.CommAbortFlag)
            showCommunicationFailure();
        return;
    }
}

// The end of a device run; a failure the link reported is forgotten only once the end is done.
void endDeviceRun() {
    EndSimulation();
    comm::linkState().CommFailed = false;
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

bool RunOnePass(Displays displays) {
    if (scanShownOrNot(displays) != 2)
        return false;
    return displays == Displays::Skip || refreshDisplays();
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
        RunPace pace;
        RestWatch rest;
        for (;;) {
            pace.WaitForNextScan();
            if (!run.SimulationRunning)
                break;
            rest.BeforePass();
            if (!RunOnePass(pace.DisplaysDue() ? Displays::Refresh : Displays::Skip)) {
                EndSimulation();
                return;
            }
            pace.SetAtRest(rest.AtRest());
        }
        model::callIfConnected(windows.ShowElementPopupMenu);
        EndSimulation();
        model::callIfConnected(windows.ReselectHighlightedCell);
    } catch (const model::RunTimeError& error) {
        EndSimulation();
        platform::MsgBox(error.description(), platform::vbCritical);
    }
}

void SimulateWithPLC() {
    RunState& run = runState();
    try {
        run.SimulationRunning = true;
        comm::linkState().CommAbortFlag = false;
        if (!startDeviceSession()) {
            EndSimulation();
            return;
        }
        const bool pollStatus = runtime::IsDeviceRevisionAbove2();
        if (pollStatus && deviceReportsCommError()) {
            endDeviceRun();
            return;
        }
        run.DeviceSessionActive = true;
        if (comm::OnSerialLink() && !comm::OpenCommPort()) {
            run.DeviceSessionActive = false;
            EndSimulation();
            return;
        }
        if (const auto& show = runtime::deviceSimulationLinks().ShowTextWindowForDevice)
            show();
        focusLadderWindow();
        run.SimulatingWithDevice = true;
        runDeviceLoop(pollStatus);
        endDeviceRun();
    } catch (const model::RunTimeError& error) {
        platform::MsgBox(error.description(), platform::vbCritical);
        endDeviceRun();
    }
}

namespace {

void closeRunWindows() {
    model::WindowLinks& windows = model::windowLinks();
    model::callIfConnected(windows.UnloadSimulatedIOWindow);
    model::callIfConnected(windows.UnloadDeviceScreen);
    model::callIfConnected(windows.UnloadAllBlockDialogs);
    model::callIfConnected(windows.UnloadRunParameters);
    model::callIfConnected(windows.ShowEditorPanels, true);
}

} // namespace

// The STOP command can spend all its attempts on a controller that has gone silent, seconds in all: the
// run's windows close before it and the pointer waits while it goes, so the end shows the moment it
// begins. The run stays marked as running until the command is done, so nothing is edited meanwhile.
void EndSimulation() {
    RunState& run = runState();
    run.SimulatingWithDevice = false;
    const bool stopController = run.DeviceSessionActive && !comm::linkState().CommFailed;
    if (run.DeviceSessionActive && comm::OnSerialLink())
        comm::CloseCommPort();
    if (stopController) {
        closeRunWindows();
        platform::showHourglass();
        // Painted now: the command first pauses without handling events.
        platform::DoEvents();
        comm::StopDevice();
        platform::showNormalPointer();
    }
    run.SimulationRunning = false;
    run.DeviceSessionActive = false;
    if (!stopController)
        closeRunWindows();
}

} // namespace runtime
