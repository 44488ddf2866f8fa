// Simulation > With Device against the emulated controller: each cycle reads the controller's inputs and
// analog values, scans the program and writes the outputs back; the end of the run closes the session and
// leaves the controller stopped, except after a link failure, when nothing more is sent over the link.
#include "comm/device_operation_links.h"
#include "comm/device_protocol.h"
#include "link_fixture.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/screen_pointer.h"
#include "run_windows/io_form.h"
#include "runtime/device_simulation.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "runtime/simulation_runs.h"
#include "support/ladder_drawing.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <string>

namespace linktest {
namespace {

using namespace drawing;

constexpr uint8_t kStopped = 3;
constexpr uint8_t kRunning = 1;

// One request as the run sends it: its function, and its area for the custom area functions.
std::string requestName(const Bytes& request) {
    switch (request[1]) {
    case 2:
        return "inputs";
    case 4:
        return "analog";
    case 15:
        return "outputs";
    case 17:
        return "slave id";
    case comm::AreaRead:
        return "read area " + std::to_string(request[3]);
    case comm::AreaWrite:
        return "write area " + std::to_string(request[3]);
    default:
        return "function " + std::to_string(request[1]);
    }
}

class SimulationWithDevice : public LinkTest {
  protected:
    void SetUp() override {
        LinkTest::SetUp();
        scanning::prepareFreshProgram();
        model::program().ControllerModel = 1;
        // I1 drives Q1, I2 drives Q3: outputs that follow the controller's own inputs.
        draw(0, rung({model::kCoilStateChange, Q(1)}, I(1)));
        draw(1, rung({model::kCoilStateChange, Q(3)}, I(2)));
        model::windowLinks().ShowSimulatedIOWindow = [] { run_windows::ShowSimulatedIOWindow(nullptr); };
        model::windowLinks().UnloadSimulatedIOWindow = [] { run_windows::UnloadSimulatedIOWindow(); };
        model::windowLinks().PaintRunStates = [this] { return onePassPainted(); };
    }
    void TearDown() override {
        run_windows::UnloadSimulatedIOWindow();
        model::windowLinks() = model::WindowLinks{};
        runtime::runState() = runtime::RunState{};
        LinkTest::TearDown();
    }

    ControllerEmulator& openController(EmulatorTransport transport, uint8_t revision) {
        ControllerEmulator& emulator = open(transport);
        emulator.controller.modelCode = 1;
        emulator.controller.information[2] = revision;
        emulator.controller.runMode = kRunning;
        return emulator;
    }

    // The run's display step: counts the passes, lets the test act on a pass, and stops the run as the
    // Stop command would once the planned passes are done.
    bool onePassPainted() {
        ++passes;
        (passes == 1 ? firstPassNs : lastPassNs) = clock.nsecsElapsed();
        if (onPass)
            onPass(passes);
        if (passes >= plannedPasses) {
            comm::linkState().CommAbortFlag = true;
            runtime::runState().SimulationRunning = false;
        }
        return true;
    }

    // The requests the emulator received after the run's start, by name.
    std::vector<std::string> requestNames(ControllerEmulator& emulator) const {
        std::vector<std::string> names;
        for (const Bytes& request : emulator.requests())
            names.push_back(requestName(request));
        return names;
    }

    QElapsedTimer clock;
    qint64 firstPassNs = 0;
    qint64 lastPassNs = 0;
    int passes = 0;
    int plannedPasses = 5;
    std::function<void(int)> onPass;
};

TEST_F(SimulationWithDevice, EachCycleReadsTheControllerScansAndWritesItsOutputsThenTheEndStopsIt) {
    struct Case {
        EmulatorTransport transport;
        uint8_t revision;
        std::vector<std::string> cycle; // the requests of one cycle, in order
    } cases[] = {
        {EmulatorTransport::Pty, 0x02, {"inputs", "analog", "outputs"}},
        {EmulatorTransport::Tcp, 0x02, {"inputs", "analog", "outputs"}},
        {EmulatorTransport::Pty, 0x12, {"read area 13", "inputs", "analog", "outputs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(transportName(c.transport)) + " revision " + std::to_string(c.revision));
        ControllerEmulator& emulator = openController(c.transport, c.revision);
        emulator.controller.discreteInputs = {0x01, 0, 0, 0, 0}; // I1 on, I2 off
        emulator.controller.inputRegisters = {0, 250, 0, 0, 0, 0, 0, 1000};
        passes = 0;
        plannedPasses = 6;
        bool sawLiveStates = false;
        onPass = [&](int pass) {
            if (pass != 3)
                return;
            const I_O_form* window = run_windows::SimulatedIOWindow();
            sawLiveStates = window && window->Check1[0]->isChecked() && !window->Check1[1]->isChecked() &&
                            window->HScroll1[1]->value() == 250 && window->HScroll1[7]->value() == 1000 &&
                            runtime::runState().SimAnalogValues[1] == 250;
            // The controller's I2 comes on while the run goes.
            emulator.controller.discreteInputs[0] = 0x03;
        };
        emulator.clearLog();
        clock.start();
        runtime::SimulateWithPLC();

        EXPECT_EQ(passes, plannedPasses);
        EXPECT_TRUE(sawLiveStates) << "the I/O window shows the controller's inputs and analog values";
        EXPECT_EQ(emulator.controller.coils, 0x0005) << "Q1 from I1, Q3 from I2";
        EXPECT_EQ(emulator.controller.simulationStarts, 1);
        EXPECT_EQ(emulator.controller.runMode, kStopped);
        EXPECT_FALSE(runtime::runState().SimulationRunning);
        EXPECT_FALSE(runtime::runState().SimulatingWithDevice);
        EXPECT_FALSE(runtime::runState().DeviceSessionActive);
        EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);

        // The start: the controller's type for the module check, then its type again with its
        // configuration (its piece count, then its piece), the start command and the revision query.
        std::vector<std::string> expected = {"slave id",    "slave id",     "read area 4",
                                             "read area 4", "write area 8", "read area 1"};
        if (c.revision > 2)
            expected.push_back("read area 13");
        for (int pass = 0; pass < plannedPasses; ++pass)
            expected.insert(expected.end(), c.cycle.begin(), c.cycle.end());
        expected.push_back("write area 9");
        EXPECT_EQ(requestNames(emulator), expected);

        // The cycle rate, measured from the first pass to the last: the requests are all a cycle waits for.
        const double cycleMs = double(lastPassNs - firstPassNs) / 1e6 / (plannedPasses - 1);
        RecordProperty(std::string("cycles_per_second_") + transportName(c.transport) + "_rev" +
                           std::to_string(c.revision),
                       std::to_string(1000.0 / cycleMs));
        EXPECT_LT(cycleMs, double(c.cycle.size()) * (comm::kFrameGap + 120))
            << "a cycle takes its requests' time and no more";
        link.reset();
    }
}

const QString kCommunicationFailure =
    QStringLiteral("The communication with the device was unsuccessful because \r\n"
                   "1. The communication cable may be faulty or not connected OR \r\n"
                   "2. The device may not be powered ON.\r\n"
                   "Please verify the proper connection and try again. \r\n"
                   "\r\n"
                   "Please also verify the MODBUS ID settings.");

// A link that dies during the run: the link reports it once, the run ends, and nothing more goes out over
// the dead link (no stop command, which would only fail and report again).
TEST_F(SimulationWithDevice, ALinkThatFailsDuringTheRunIsReportedOnceAndNoStopIsSentOverIt) {
    struct Case {
        uint8_t revision;
        std::string failingRequest;
    } cases[] = {
        {0x02, "inputs"},
        {0x12, "read area 13"}, // the status poll, whose failure the run only sees through CommFailed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("revision " + std::to_string(c.revision));
        ControllerEmulator& emulator = openController(EmulatorTransport::Pty, c.revision);
        passes = 0;
        plannedPasses = 100;
        size_t requestsBeforeFailure = 0;
        onPass = [&](int pass) {
            if (pass != 2)
                return;
            emulator.setFaultAlways(Fault::Silence);
            requestsBeforeFailure = emulator.requests().size();
        };
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        runtime::SimulateWithPLC();

        EXPECT_EQ(passes, 2);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kCommunicationFailure})
            << "the link's own report only";
        const std::vector<std::string> names = requestNames(emulator);
        ASSERT_EQ(names.size(), requestsBeforeFailure + 3) << "the three attempts of the failed request";
        for (size_t i = requestsBeforeFailure; i < names.size(); ++i)
            EXPECT_EQ(names[i], c.failingRequest);
        EXPECT_EQ(emulator.controller.runMode, kRunning);
        EXPECT_FALSE(comm::linkState().CommFailed) << "the failure does not outlive the run";
        EXPECT_FALSE(runtime::runState().DeviceSessionActive);
        EXPECT_FALSE(runtime::runState().SimulationRunning);
        link.reset();
    }
}

// Stop while the controller has gone silent: the run's end shows at once (its windows close, the pointer
// waits), although the STOP command that follows still spends its three attempts before the link gives up.
TEST_F(SimulationWithDevice, StopOnASilentControllerShowsTheEndAtOnceAndTheStopKeepsItsAttempts) {
    ControllerEmulator& emulator = openController(EmulatorTransport::Pty, 0x02);
    passes = 0;
    plannedPasses = 100;
    QElapsedTimer sinceStop;
    qint64 endShownMs = -1;
    bool endShownBeforeGiveUp = false;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    onPass = [&](int pass) {
        if (pass != 2)
            return;
        emulator.setFaultAlways(Fault::Silence);
        // The user's Stop, while the next cycle's request waits for its reply.
        QTimer::singleShot(100, [&] {
            comm::linkState().CommAbortFlag = true;
            runtime::runState().SimulationRunning = false;
            runtime::runState().SimulatingWithDevice = false;
            sinceStop.start();
        });
    };
    bool panelsShown = false;
    model::windowLinks().ShowEditorPanels = [&](bool visible) { panelsShown = visible; };
    // What the screen shows when the STOP command begins, which it then shows for all its attempts.
    comm::deviceOperationLinks().EnableMainCommands = [&](bool enabled) {
        if (enabled || endShownMs >= 0 || !sinceStop.isValid())
            return;
        endShownMs = run_windows::SimulatedIOWindow() == nullptr && panelsShown && platform::hourglassShown()
                         ? sinceStop.elapsed()
                         : 1000000;
        endShownBeforeGiveUp = boxes.prompts().empty();
    };

    runtime::SimulateWithPLC();

    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_GE(endShownMs, 0) << "the STOP command was sent";
    EXPECT_LT(endShownMs, 300) << "the end is shown as the STOP command begins, not after its attempts";
    EXPECT_TRUE(endShownBeforeGiveUp);
    const std::vector<std::string> names = requestNames(emulator);
    EXPECT_EQ(std::count(names.begin(), names.end(), "write area 9"), 3)
        << "the STOP command's three attempts";
    EXPECT_GT(sinceStop.elapsed(), 3 * comm::linkTiming().ReplyTimeoutMs);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{comm::CommunicationFailureText()})
        << "the link's give-up";
    EXPECT_FALSE(platform::hourglassShown()) << "the pointer is back once the command has ended";
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_FALSE(runtime::runState().DeviceSessionActive);
    link.reset();
}

// The far end goes away during the run (a USB bridge pulled out, the far side of the line closed, the
// connection dropped): the run ends within a reply time-out with the link's message and the port closed,
// and sends nothing more. A watchdog stops the run as the user otherwise would, so a wait that never ends
// fails instead of hanging.
TEST_F(SimulationWithDevice, ALinkThatGoesAwayDuringTheRunEndsItWithTheLinksMessage) {
    for (const EmulatorTransport transport : {EmulatorTransport::Pty, EmulatorTransport::Tcp}) {
        SCOPED_TRACE(transportName(transport));
        ControllerEmulator& emulator = openController(transport, 0x02);
        passes = 0;
        plannedPasses = 100;
        QElapsedTimer sinceHangUp;
        onPass = [&](int pass) {
            if (pass != 2)
                return;
            emulator.injectFault(Fault::HangUp);
            sinceHangUp.start();
        };
        QTimer watchdog;
        watchdog.setInterval(5);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (sinceHangUp.isValid() && sinceHangUp.elapsed() > 8000) {
                comm::linkState().CommAbortFlag = true;
                runtime::runState().SimulationRunning = false;
            }
        });
        watchdog.start();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        runtime::SimulateWithPLC();

        ASSERT_TRUE(emulator.hungUp());
        EXPECT_LT(sinceHangUp.elapsed(), 2000) << "ended within a reply time-out, not by the watchdog";
        EXPECT_EQ(passes, 2);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{comm::CommunicationFailureText()});
        EXPECT_FALSE(comm::Comm1().portOpen());
        EXPECT_FALSE(runtime::runState().DeviceSessionActive);
        EXPECT_FALSE(runtime::runState().SimulationRunning);
        EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);
        link.reset();
    }
}

// A request that went through but whose answer the run cannot use ends the run with the run's own
// message; the link is alive, so the controller is still stopped.
// The controller answered, so its own message is all the user hears: nothing about the cable.
TEST_F(SimulationWithDevice, AnAnswerTheRunCannotUseEndsItWithItsMessageAloneAndStopsTheController) {
    ControllerEmulator& emulator = openController(EmulatorTransport::Pty, 0x02);
    plannedPasses = 100;
    onPass = [&](int pass) {
        if (pass == 2)
            emulator.controller.inputRegisters[0] = 2000;
    };
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    runtime::SimulateWithPLC();

    EXPECT_EQ(passes, 2);
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("Incorrect ADC values received from Base.")});
    EXPECT_EQ(emulator.controller.runMode, kStopped);
    EXPECT_EQ(requestNames(emulator).back(), "write area 9");
}

TEST_F(SimulationWithDevice, TheControllerReportingACommunicationErrorEndsTheRun) {
    struct Case {
        const char* name;
        int errorFromPass; // 0: already at the start
        uint8_t runModeAfter;
    } cases[] = {
        {"at the start, before the session", 0, kRunning},
        {"during the run", 2, kStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerEmulator& emulator = openController(EmulatorTransport::Pty, 0x12);
        emulator.controller.commStatus = c.errorFromPass == 0 ? 1 : 0;
        passes = 0;
        plannedPasses = 100;
        onPass = [&](int pass) {
            if (pass == c.errorFromPass)
                emulator.controller.commStatus = 1;
        };
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        runtime::SimulateWithPLC();

        EXPECT_EQ(passes, c.errorFromPass);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Communication error on device."));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(emulator.controller.runMode, c.runModeAfter);
        EXPECT_FALSE(runtime::runState().SimulationRunning);
        link.reset();
    }
}

// A module the program uses but the controller has not enabled refuses the run before anything starts.
TEST_F(SimulationWithDevice, AModuleTheControllerHasNotEnabledRefusesTheRunBeforeItsStart) {
    ControllerEmulator& emulator = openController(EmulatorTransport::Tcp, 0x02);
    model::program().ExpansionPresent = {1, 1, 0};
    emulator.controller.configuration[4] = 0x01; // module A only
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    runtime::SimulateWithPLC();

    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("Extension module B is not selected in device.")});
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(emulator.controller.simulationStarts, 0);
    EXPECT_EQ(emulator.controller.runMode, kRunning);
    EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);
    EXPECT_FALSE(runtime::runState().SimulationRunning);
}

} // namespace
} // namespace linktest
