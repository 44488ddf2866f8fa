// The controller's side of a simulation with the device against the emulator: inputs and keys into the
// element states and the windows, analog values onto the sliders, the computed outputs onto the coils,
// the start command and the revision test.
#include "comm/link_fixture.h"
#include "model/program_model.h"
#include "runtime/device_simulation.h"
#include "runtime/run_state.h"

#include <map>

namespace linktest {
namespace {

// Tests that loop over this open a new emulator for each transport and drop the link at the end of
// each pass.
constexpr EmulatorTransport kBothTransports[] = {EmulatorTransport::Pty, EmulatorTransport::Tcp};

// What the simulation's windows were told.
struct WindowLog {
    // Keyed by check box index, with an entry only for boxes that were set. An empty map therefore
    // proves that no call was made.
    std::map<int, bool> checks;
    std::map<int, int> sliders;
    std::vector<std::pair<int, bool>> keys; // key, pressed
    // This one is an answer, not a record: the TextWindowVisible link returns it, and a test sets
    // it before reading the inputs.
    bool textWindowVisible = false;
};

// Runs the simulation's calls against an emulated controller and records what reaches the windows.
// The run state and the program are global, so they are reset before and after each test.
class DeviceSimulation : public LinkTest {
  protected:
    void SetUp() override {
        LinkTest::SetUp();
        runtime::runState() = runtime::RunState{};
        model::program() = model::ProgramData{};
    }
    void TearDown() override {
        LinkTest::TearDown();
        runtime::runState() = runtime::RunState{};
        model::program() = model::ProgramData{};
    }
    // Opens the emulator, clears the log and points the window links at it. Tests call this first,
    // because opening again also discards the settings made in the log, such as the visible text
    // window.
    ControllerEmulator& openWithWindows(EmulatorTransport transport) {
        ControllerEmulator& emulator = open(transport);
        windows = WindowLog{};
        runtime::DeviceSimulationLinks& links = runtime::deviceSimulationLinks();
        links.SetInputCheck = [this](int index, bool checked) { windows.checks[index] = checked; };
        links.SetAnalogSlider = [this](int index, int value) { windows.sliders[index] = value; };
        links.TextWindowVisible = [this] { return windows.textWindowVisible; };
        links.ZKeyButton_MouseDown = [this](int key) { windows.keys.emplace_back(key, true); };
        links.ZKeyButton_MouseUp = [this](int key) { windows.keys.emplace_back(key, false); };
        return emulator;
    }
    static int16_t state(int slot) { return runtime::runState().ElementState[size_t(slot)]; }
    WindowLog windows;
};

TEST_F(DeviceSimulation, InputsSetTheirStatesTheirInvertedCopiesAndTheCheckBoxes) {
    struct Case {
        const char* name;
        // Bit 0 is input 1 of the family. For example, 0x81 in the second byte is J1 and J8: slots
        // 16 + 0 = 16 and 16 + 7 = 23.
        std::array<uint8_t, 4> families; // I, J, K, L
        std::vector<int> onSlots;        // every other input slot of 0..63 is 0 and its copy 1
    } cases[] = {
        {"nothing on", {0, 0, 0, 0}, {}},
        {"J1 and J8", {0, 0x81, 0, 0}, {16, 23}},
        {"I1, K4 and L8", {0x01, 0, 0x08, 0x80}, {0, 35, 55}},
    };
    for (const Case& c : cases) {
        ControllerEmulator& emulator = openWithWindows(EmulatorTransport::Pty);
        // 7 is neither on nor off, so a slot that the read leaves out shows up in the checks
        // below.
        runtime::runState().ElementState.fill(7);
        // Fills the first four bytes only; the fifth holds the keys.
        std::copy(c.families.begin(), c.families.end(), emulator.controller.discreteInputs.begin());
        ASSERT_TRUE(runtime::ReadDeviceInputs()) << c.name;
        for (int family = 0; family < 4; ++family) {
            for (int input = 0; input < 8; ++input) {
                // A family takes 16 slots, eight readings and then their eight inverted copies. K4
                // is 16 * 2 + 3 = 35, and its copy is slot 43.
                const int slot = 16 * family + input;
                const bool on = std::find(c.onSlots.begin(), c.onSlots.end(), slot) != c.onSlots.end();
                EXPECT_EQ(state(slot), on ? 1 : 0) << c.name << " slot " << slot;
                EXPECT_EQ(state(slot + 8), on ? 0 : 1) << c.name << " inverted slot " << slot + 8;
                // Check boxes have no inverted copies, so they are numbered in steps of 8: K4 is
                // box 19. at() throws if the box was never set, so a missing call fails too.
                EXPECT_EQ(windows.checks.at(8 * family + input), on)
                    << c.name << " Check1(" << 8 * family + input << ")";
            }
        }
        // Four families of 16 slots end at 63, so 64 is the first slot that must keep the filler.
        EXPECT_EQ(state(64), 7) << "nothing beyond the inputs is touched";
        EXPECT_TRUE(windows.keys.empty()) << "the text-message window is not visible";
        link.reset();
    }
}

TEST_F(DeviceSimulation, EveryKeyIsReportedOnEveryPassWhileTheTextWindowIsVisible) {
    ControllerEmulator& emulator = openWithWindows(EmulatorTransport::Tcp);
    emulator.controller.discreteInputs[4] = 0x01;
    windows.textWindowVisible = true;
    ASSERT_TRUE(runtime::ReadDeviceInputs());
    // Nothing changes between the two reads, so the second one shows that keys are reported by
    // state and not only when they change.
    ASSERT_TRUE(runtime::ReadDeviceInputs());
    std::vector<std::pair<int, bool>> pass;
    // Bit 0 is the only one set: key 0 goes down and keys 1 to 7 are reported as up, eight entries
    // a pass.
    for (int key = 0; key < 8; ++key)
        pass.emplace_back(key, key == 0);
    std::vector<std::pair<int, bool>> twoPasses = pass;
    twoPasses.insert(twoPasses.end(), pass.begin(), pass.end());
    EXPECT_EQ(windows.keys, twoPasses);
}

TEST_F(DeviceSimulation, AFailedInputReadChangesNothing) {
    ControllerEmulator& emulator = openWithWindows(EmulatorTransport::Pty);
    // The emulator will not answer at all, so a short timeout keeps the test from waiting long.
    comm::linkTiming().ReplyTimeoutMs = 150;
    emulator.controller.discreteInputs[0] = 0xFF;
    emulator.setFaultAlways(Fault::Silence);
    runtime::runState().ElementState.fill(7);
    testsupport::ScriptedBoxes boxes;
    // The answer is queued before the read, so that a message box raised by the failure does not
    // wait for a user.
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(runtime::ReadDeviceInputs());
    // The controller holds 0xFF for family I, so a partial update would show as 1 in slot 0 and 0
    // in slot 8.
    EXPECT_EQ(state(0), 7);
    EXPECT_EQ(state(8), 7);
    EXPECT_TRUE(windows.checks.empty());
}

TEST_F(DeviceSimulation, AnalogValuesGoToTheSlidersUpToTheirMaximum) {
    ControllerEmulator& emulator = openWithWindows(EmulatorTransport::Pty);
    // 1023 and 1001 both end at the slider's maximum of 1000, while 1000 and 999 pass unchanged.
    emulator.controller.inputRegisters = {1023, 0, 1000, 1001, 500, 1, 999, 7};
    ASSERT_TRUE(runtime::ReadDeviceAnalogInputs());
    EXPECT_EQ(
        windows.sliders,
        (std::map<int, int>{{0, 1000}, {1, 0}, {2, 1000}, {3, 1000}, {4, 500}, {5, 1}, {6, 999}, {7, 7}}));
}

TEST_F(DeviceSimulation, AnAnalogValueBeyondTheConverterIsRefused) {
    ControllerEmulator& emulator = openWithWindows(EmulatorTransport::Tcp);
    // 1024 is one above the highest accepted value. It stands second, so the valid 10 before it
    // shows that the whole reading is checked before a slider moves.
    emulator.controller.inputRegisters = {10, 1024, 0, 0, 0, 0, 0, 0};
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(runtime::ReadDeviceAnalogInputs());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(windows.sliders.empty()) << "no slider moves on a refused reading";
}

TEST_F(DeviceSimulation, OutputsOfTheUsedModulesGoToTheCoils) {
    struct Case {
        const char* name;
        std::array<int16_t, 3> modules; // A, B, C used
        std::vector<std::pair<int, int16_t>> states;
        // Q, U, V and W take four bits each, from bit 0 up. Q2, U1 and W4 are bits 1, 4 and 15,
        // which gives 0x8012; V1 would be bit 8, but module B is not used.
        uint16_t coils; // byte 1 in the high half
    } cases[] = {
        {"A and C used: Q2, U1, W4; V1 is not sent",
         {1, 0, 1},
         {{177, 1}, {184, 1}, {192, 1}, {203, 1}},
         0x8012},
        {"no module: only Q", {0, 0, 0}, {{176, 1}, {179, 1}, {184, 1}, {200, 1}}, 0x0009},
        {"every module", {1, 1, 1}, {{176, 1}, {187, 1}, {193, 1}, {200, 1}}, 0x1281},
        {"only a state of exactly 1 is on", {1, 1, 1}, {{176, -1}, {177, 2}, {178, 1}}, 0x0004},
    };
    for (EmulatorTransport transport : kBothTransports) {
        for (const Case& c : cases) {
            ControllerEmulator& emulator = openWithWindows(transport);
            // With every coil on beforehand, outputs that are off must really be written as 0 to
            // give the expected word.
            emulator.controller.coils = 0xFFFF;
            // A case lists only the slots it sets, so those of the case before have to be cleared.
            runtime::runState() = runtime::RunState{};
            model::program().ExpansionPresent = c.modules;
            for (const auto& [slot, value] : c.states)
                runtime::runState().ElementState[size_t(slot)] = value;
            ASSERT_TRUE(runtime::WriteForcedInputs()) << c.name;
            EXPECT_EQ(emulator.controller.coils, c.coils) << c.name << " over " << transportName(transport);
            link.reset();
        }
    }
}

TEST_F(DeviceSimulation, TheStartCommandReachesTheControllerAndFreesThePort) {
    for (EmulatorTransport transport : kBothTransports) {
        ControllerEmulator& emulator = openWithWindows(transport);
        EXPECT_TRUE(runtime::BeginDeviceSimulation()) << transportName(transport);
        // Exactly one start must arrive; a repeated command would fail here as well.
        EXPECT_EQ(emulator.controller.simulationStarts, 1) << transportName(transport);
        if (transport == EmulatorTransport::Pty) {
            EXPECT_FALSE(comm::Comm1().portOpen());
        }
        link.reset();
    }
}

TEST_F(DeviceSimulation, OnlyARevisionAboveTwoCounts) {
    // The whole byte is compared: 0x12 is 18 and counts as above 2, although its low digit is 2.
    const std::pair<uint8_t, bool> cases[] = {{0x01, false}, {0x02, false}, {0x03, true}, {0x12, true}};
    for (EmulatorTransport transport : kBothTransports) {
        for (const auto& [revision, above] : cases) {
            ControllerEmulator& emulator = openWithWindows(transport);
            emulator.controller.information[2] = revision;
            EXPECT_EQ(runtime::IsDeviceRevisionAbove2(), above)
                << int(revision) << " " << transportName(transport);
            link.reset();
        }
    }
}

} // namespace
} // namespace linktest
