// The simulated-I/O window as a user drives it: the coupling of each analog slider with its input box,
// the rows and sliders the model and the modules allow, the lamps, Shift+F5 and the unload.
#include "run_windows/io_form.h"

#include "comm/link_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/run_state.h"
#include "support/text_fit.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The program, run state, window links and link state are globals that outlive a test, so SetUp
// replaces each with a fresh value and a case starts from defaults plus what it sets itself. Tests
// adjust the model or run state first and then call open(), because the window takes its rows,
// sliders and starting values from them as it loads.
class IOWindow : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = model::ProgramData{};
        model::program().ControllerModel = 1; // a DC model: the sliders are there
        runtime::runState() = runtime::RunState{};
        model::windowLinks() = model::WindowLinks{};
        comm::linkState() = comm::LinkState{};
    }
    // The window goes before the links are emptied, so its unload still runs with them in place.
    // Qt leaves objects given to deleteLater waiting for an event loop; no loop runs here, so the
    // pending deletions are delivered by hand. Emptying the links also drops lambdas that hold
    // references to a finished test's locals.
    void TearDown() override {
        run_windows::UnloadSimulatedIOWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model::windowLinks() = model::WindowLinks{};
    }

    // Call it once the test's state is set. The plain widget that owns the window is kept in the
    // fixture and so lives until after TearDown.
    I_O_form& open() {
        owner = std::make_unique<QWidget>();
        owner->resize(800, 600);
        run_windows::ShowSimulatedIOWindow(owner.get());
        return *run_windows::SimulatedIOWindow();
    }

    std::unique_ptr<QWidget> owner;
};

// One start state, one user action and the state expected after it. A case moves the slider or
// clicks the box, never both.
struct CouplingCase {
    const char* name;
    int sliderBefore;
    bool boxBefore;
    // Either the slider moves to `sliderTo`, or (sliderTo < 0) the box is clicked.
    int sliderTo;
    int sliderAfter;
    bool boxAfter;
};

class SliderAndBox : public IOWindow, public testing::WithParamInterface<CouplingCase> {};

TEST_P(SliderAndBox, FollowEachOtherWithAHysteresis) {
    const CouplingCase& c = GetParam();
    I_O_form& window = open();
    QScrollBar* v1 = window.HScroll1[0];
    // Index 6 is I7, the box coupled with slider V1 at index 0.
    QCheckBox* i7 = window.Check1[6];
    // The start state is set with the couplings off, as a device run leaves them.
    runtime::runState().SimulatingWithDevice = true;
    // With the couplings on, some start states could not be built: setting the slider to 900 would
    // check the box, while one case needs 900 with the box unchecked.
    v1->setValue(c.sliderBefore);
    i7->setChecked(c.boxBefore);
    runtime::runState().SimulatingWithDevice = false;
    ASSERT_EQ(v1->value(), c.sliderBefore) << "the case's start state must hold";
    // click() toggles, so boxBefore decides whether a case checks or unchecks the box.
    if (c.sliderTo >= 0)
        v1->setValue(c.sliderTo);
    else
        i7->click();
    EXPECT_EQ(v1->value(), c.sliderAfter);
    EXPECT_EQ(i7->isChecked(), c.boxAfter);
    // The run reads the analog value from here, so it must follow the slider even when the box
    // moved it.
    EXPECT_EQ(runtime::runState().SimAnalogValues[0], c.sliderAfter);
}

// The cases sit on both sides of each limit. Moving the slider checks the box at 819 and unchecks
// it at 408, while 409 leaves a checked box alone. Unchecking the box leaves a slider at 409 but
// sends one at 410 to 0.
const CouplingCase kCouplingCases[] = {
    {"SliderAt1000ChecksTheBox", 0, false, 1000, 1000, true},
    {"SliderBackTo409LeavesItChecked", 1000, true, 409, 409, true},
    {"SliderAt408UnchecksIt", 1000, true, 408, 408, false},
    {"SliderAt819ChecksIt", 500, false, 819, 819, true},
    {"CheckingWithTheSliderAt500RaisesItTo1000", 500, false, -1, 1000, true},
    {"CheckingWithTheSliderAt900LeavesIt", 900, false, -1, 900, true},
    {"UncheckingWithTheSliderAt409LeavesIt", 409, true, -1, 409, false},
    {"UncheckingWithTheSliderAt410LowersItTo0", 410, true, -1, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Couplings, SliderAndBox, testing::ValuesIn(kCouplingCases),
                         [](const testing::TestParamInfo<CouplingCase>& info) {
                             return std::string(info.param.name);
                         });

// The slider counts hundredths of a volt and the whole part is padded to two digits: 5 becomes
// 00.05 and 1000 becomes 10.00. V1 is read last to show that moving V4 left the other label alone.
TEST_F(IOWindow, TheValueLabelShowsVoltsWithTwoDecimals) {
    I_O_form& window = open();
    window.HScroll1[3]->setValue(1000);
    EXPECT_EQ(window.Label1[3]->text(), "V4 = 10.00");
    window.HScroll1[3]->setValue(5);
    EXPECT_EQ(window.Label1[3]->text(), "V4 = 00.05");
    EXPECT_EQ(window.Label1[0]->text(), "V1 = 00.00");
}

TEST_F(IOWindow, RowsFollowTheModulesAndSlidersTheModel) {
    model::program().ControllerModel = 0; // AC
    // Module k owns row k + 1, below the base row 0. With the middle module absent, row 2 is
    // hidden and the third module keeps row 3 instead of moving up.
    model::program().ExpansionPresent = {1, 0, 1};
    I_O_form& window = open();
    EXPECT_TRUE(window.Picture1[0]->isVisible());
    EXPECT_TRUE(window.Picture1[1]->isVisible());
    EXPECT_FALSE(window.Picture1[2]->isVisible());
    EXPECT_TRUE(window.Picture1[3]->isVisible());
    EXPECT_FALSE(window.HScroll1[0]->isVisible());
    EXPECT_TRUE(window.Check1[6]->isVisible());
    window.Check1[6]->click();
    EXPECT_EQ(window.HScroll1[0]->value(), 1000) << "the hidden slider still follows the box";
    // The input mask has one bit per box, so I7 alone gives 1 << 6.
    EXPECT_EQ(window.checkedInputs(), 1u << 6);
}

// Both flags are set before the window loads, so the rows come up disabled. A moved slider still
// stores its reading, but at 1000, well over the limit of 819, it no longer checks I7.
TEST_F(IOWindow, DuringADeviceRunTheBoxesOnlyShowAndTheRowsAreDisabled) {
    runtime::runState().SimulatingWithDevice = true;
    runtime::runState().DeviceSessionActive = true;
    I_O_form& window = open();
    EXPECT_FALSE(window.Picture1[0]->isEnabled());
    window.HScroll1[0]->setValue(1000);
    EXPECT_FALSE(window.Check1[6]->isChecked());
    EXPECT_EQ(runtime::runState().SimAnalogValues[0], 1000);
}

TEST_F(IOWindow, LampsShowTheOutputSlotsThroughTheScanLink) {
    I_O_form& window = open();
    // The output slots are not one unbroken block: Q2 in slot 177 is lamp 1 and W4 in slot 203 is
    // lamp 15. The loop checks each lamp, so a wrong mapping shows as a dark lamp or as a stray
    // lit one.
    runtime::runState().ElementState[177] = 1; // Q2
    runtime::runState().ElementState[203] = 1; // W4
    ASSERT_TRUE(model::windowLinks().ShowOutputLamps);
    model::windowLinks().ShowOutputLamps();
    for (int lamp = 0; lamp < I_O_form::kLamps; ++lamp) {
        const bool on = lamp == 1 || lamp == 15;
        EXPECT_EQ(window.Shape1[lamp]->FillColor(),
                  on ? run_windows::LampOnColour : run_windows::LampOffColour)
            << lamp;
    }
}

TEST_F(IOWindow, ShiftF5StopsTheRunFromAnyControlOfTheWindow) {
    I_O_form& window = open();
    runtime::runState().SimulationRunning = true;
    // The key goes to a check box, not to the window, so the shortcut has to work while a child
    // control has the focus. Plain F5 is tried first, while there is still a run it could wrongly
    // stop.
    QTest::keyClick(window.Check1[3], Qt::Key_F5);
    EXPECT_TRUE(runtime::runState().SimulationRunning) << "F5 alone does nothing here";
    QTest::keyClick(window.Check1[3], Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);
}

TEST_F(IOWindow, UnloadReturnsTheSlidersToZeroAndRepaintsThePageInEditorColours) {
    I_O_form& window = open();
    window.HScroll1[2]->setValue(1000);
    std::vector<std::pair<int, uint32_t>> contacts, coils;
    // The recorders are installed after open() and before the unload, so they hold just the cells
    // the unload repaints: 30 contacts and 10 coils, ending at indexes 29 and 9.
    model::windowLinks().ShowContactCell = [&](int16_t i, uint32_t c) { contacts.emplace_back(i, c); };
    model::windowLinks().ShowCoilCell = [&](int16_t i, uint32_t c) { coils.emplace_back(i, c); };
    run_windows::UnloadSimulatedIOWindow();
    EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);
    EXPECT_EQ(runtime::runState().SimAnalogValues[2], 0);
    // The link must be empty after the unload, or a later scan could call into a window that is
    // gone.
    EXPECT_FALSE(model::windowLinks().SimulatedInputBoxes);
    ASSERT_EQ(contacts.size(), 30u);
    ASSERT_EQ(coils.size(), 10u);
    EXPECT_EQ(contacts[29], (std::pair<int, uint32_t>{29, 0xFFFFFF}));
    EXPECT_EQ(coils[9], (std::pair<int, uint32_t>{9, 0xFFFFC0}));
}

TEST_F(IOWindow, TheNextLoadStartsWithTheSlidersAtTheirLastValuesAndEveryBoxUnchecked) {
    // An unload sets the stored readings to zero, so the test writes one itself before the window
    // loads.
    runtime::runState().SimAnalogValues[5] = 300;
    I_O_form& window = open();
    EXPECT_EQ(window.HScroll1[5]->value(), 300);
    EXPECT_EQ(window.checkedInputs(), 0u);
}

// Every text of the window whole, with every module present and the voltages at their longest: no voltage
// label cut or under the next slider. QUORVEL_SCREENSHOT_DIR=<folder> keeps the picture (io_window.png).
TEST_F(IOWindow, EveryTextIsWholeWithEveryModulePresent) {
    model::program().ExpansionPresent = {1, 1, 1};
    I_O_form& window = open();
    // At its maximum of 1000 a slider shows 10.00, the widest value a voltage label has to hold.
    for (QScrollBar* slider : window.HScroll1)
        slider->setValue(slider->maximum());
    // Pending layout and paint events have to run before the window is grabbed and its texts are
    // measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Label1[0]->text(), "V1 = 10.00");
    if (const char* folder = std::getenv("QUORVEL_SCREENSHOT_DIR"))
        window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/io_window.png"));
    const std::vector<testsupport::TextFault> faults = testsupport::textFaults(window);
    EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, window.objectName()).toStdString();
}

} // namespace
