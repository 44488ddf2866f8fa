// Simulation > With Device against the emulated controller: each cycle reads the controller's inputs and
// analog values, scans the program and writes the outputs back; the end of the run closes the session and
// leaves the controller stopped, except after a link failure, when nothing more is sent over the link.
#include "comm/device_protocol.h"
#include "comm/device_simulation.h"
#include "link_fixture.h"
#include "model/program_model.h"
#include "runtime/io_form.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "runtime/simulation_runs.h"
#include "support/ladder_drawing.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>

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
        draw(0, rung({model::kCoilLevelNonRetentive, Q(1)}, I(1)));
        draw(1, rung({model::kCoilLevelNonRetentive, Q(3)}, I(2)));
        model::windowLinks().ShowSimulatedIOWindow = [] { runtime::ShowSimulatedIOWindow(nullptr); };
        model::windowLinks().UnloadSimulatedIOWindow = [] { runtime::UnloadSimulatedIOWindow(); };
        model::windowLinks().PaintRunStates = [this] { return onePassPainted(); };
    }
    void TearDown() override {
        runtime::UnloadSimulatedIOWindow();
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
            const I_O_form* window = runtime::SimulatedIOWindow();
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
        EXPECT_EQ(runtime::SimulatedIOWindow(), nullptr);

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

} // namespace
} // namespace linktest
