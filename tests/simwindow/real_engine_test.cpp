// The simulator on the real engine library, opened from Options > Device Simulator of the main frame:
// an input switched on the picture drives its output, a timer runs on the engine's own tick, and a
// setting changed on the simulated keypad comes back into the program, so that exit asks to save it.
#include "simulated_programs.h"
#include "simulator_fixture.h"

#include "comm/comm_settings.h"
#include "comm/link_state.h"
#include "editor/undo_commands.h"
#include "model/app_state.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/window_links.h"
#include "runtime/error_list.h"
#include "shell/frm_main.h"
#include "shell/opening_form.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenuBar>

using namespace simwindowtest;

namespace {

using simprograms::drawRung;

// I1 drives Q1; I2 starts T1, an on-delay of 1.0 s, whose contact drives Q2. The coils follow their rungs.
void drawInputAndTimerProgram() {
    // Clears the grid first, so that the three rungs are the whole program.
    model::program().LadderGrid.fill(model::kEmptyCell);
    drawRung(0, model::kInputI, 1, model::kCoilStateChange, model::kOutputQ, 1);
    // The timer's coil is a trigger, unlike the two output coils, which use the state-change kind.
    drawRung(1, model::kInputI, 2, model::kCoilTrigger, model::kTimerT, 1);
    drawRung(2, model::kTimerT, 1, model::kCoilStateChange, model::kOutputQ, 2);
    // T1 has its parameters at index 0: timers are numbered from 1 but stored from 0.
    model::program().TimerParams[0] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
}

// Runs the window inside a real main frame with the real engine library. SetUp replaces the shared
// state and builds the frame, openFromTheMenu() finds the window among the frame's children, and
// the helpers then work it by keys and clicks while the event loop turns. TearDown takes things
// apart in the opposite order, window before frame.
class RealEngineTest : public SimulatorTest {
  protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        model::program().LadderGrid.fill(model::kEmptyCell);
        model::appState() = model::AppState{};
        // Has to follow the reset above, which would otherwise wipe it.
        model::appState().LanguageDialogDone = 1;
        comm::commSettings() = comm::CommSettings{};
        comm::linkState() = comm::LinkState{};
        model::windowLinks() = model::WindowLinks{};
        editor::ResetUndoHistory();
        frame = std::make_unique<frmMain>();
        // The main window is registered before Form_Load() runs, so code reached from there can
        // find it.
        model::MainWindow() = frame.get();
        frame->Form_Load();
        frame->splash.reset();
        model::rebuildUndoFolders();
        // Points to the real library before a test opens the window, since the engine is looked up
        // in this folder at opening.
        simwindow::setEngineFolder(QStringLiteral(SIMBRIX_LIBRARY_DIR));
    }
    void TearDown() override {
        if (window)
            window->close();
        // Carries out pending deletions while the frame still exists; the simulator window is its
        // child, and destroying the frame would take the children with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        model::MainWindow() = nullptr;
        model::windowLinks() = model::WindowLinks{};
        SimulatorTest::TearDown();
    }

    // Options > Device Simulator, as the user chooses it.
    void openFromTheMenu() {
        frame->item(QStringLiteral("mnuOptionDevSim"))->trigger();
        // Triggering the action runs its handler at once, so the window can be looked up straight
        // away; a refused opening leaves nothing to find.
        window = frame->findChild<simwindow::frmDevSimulation*>();
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isEngineRunning());
    }
    // Waits until the condition holds, at most `ms`; the engine runs meanwhile.
    static bool waitFor(const std::function<bool()>& condition, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            // qWait() keeps handling events, on which the window's timers depend; a plain sleep
            // would stop them and the condition might never come true.
            QTest::qWait(10);
        }
        return true;
    }
    void pressKey(Qt::Key k) {
        QTest::keyPress(window->picPelko, k);
        // Events are handled for 60 ms while the key is down and again after its release, so that
        // press and release don't fall together between two passes.
        QTest::qWait(60);
        QTest::keyRelease(window->picPelko, k);
        QTest::qWait(60);
    }
    QString output(int module, int index) const {
        return window->modules[module].outputs[index]->pictureKey();
    }

    std::unique_ptr<frmMain> frame;
};

TEST_F(RealEngineTest, AnInputDrivesItsOutputAndATimerRunsThroughTheWindow) {
    drawInputAndTimerProgram();
    openFromTheMenu();
    EXPECT_FALSE(frame->menuBar()->isEnabled()) << "the frame is off while the simulator is open";
    // The keypad is used after the refreshes have handed over to the run timer, because the passes
    // begin with it.
    ASSERT_TRUE(waitFor([&] { return window->tmrInfinit->isActive(); }, 1000))
        << "the start-up refreshes end";
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) // the root menu's RUN
        pressKey(k);

    clickInput(0, 0);
    EXPECT_TRUE(waitFor([&] { return output(0, 0) == QLatin1String("Q_ON"); }, 1000)) << "I1 switches Q1 on";
    // The input switch latches: the first click closes it and the second opens it, so Q1 has to
    // follow in both directions.
    clickInput(0, 0);
    EXPECT_TRUE(waitFor([&] { return output(0, 0) == QLatin1String("Q_OFF"); }, 1000)) << "and off again";

    QElapsedTimer held;
    clickInput(0, 1);
    held.start();
    ASSERT_TRUE(waitFor([&] { return output(0, 1) == QLatin1String("Q_ON"); }, 3000)) << "T1 runs out";
    // The clock starts after the click, so it can read a little less than the timer's full second;
    // 800 ms leaves room for that, and the 3000 ms above allow for a slow machine.
    EXPECT_GE(held.elapsed(), 800) << "not before its 1.0 s";
    // Shifting by 24 leaves the alpha byte; 0xFF means that the dot is opaque and has been
    // painted.
    EXPECT_EQ(window->enginePlatform()->surface().pixel(15, 128) >> 24, 0xFFu)
        << "the engine paints the glass";

    window->close();
    EXPECT_TRUE(frame->menuBar()->isEnabled());
}

TEST_F(RealEngineTest, ExitWithTheSimulatorOpenClosesItFirstAndAsksToSaveTheKeypadEdit) {
    drawInputAndTimerProgram();
    openFromTheMenu();
    ASSERT_TRUE(waitFor([&] { return window->tmrInfinit->isActive(); }, 1000));
    // UTILITIES, expansion modules: ALT, up, ALT switches module A on; OK saves it into the image file.
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        pressKey(k);
    QTest::qWait(100);
    for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Up, Qt::Key_Insert, Qt::Key_Return})
        pressKey(k);
    // The image file is read back at closing, so the program must still count as unchanged here.
    EXPECT_FALSE(model::ProgramModified()) << "the edit lives in the engine until the window closes";

    testsupport::ScriptedBoxes boxes; // exit with the simulator still open closes it first
    boxes.answer(platform::vbCancel);
    // True means that the exit is stopped. The read-back has to come before the save question, or
    // the program would seem unchanged and no question would appear.
    EXPECT_TRUE(frame->Form_QueryUnload()) << "cancelling the save question keeps the program open";
    // The closed window may be hidden and still awaiting deletion, or already destroyed; both
    // count as closed.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(model::program().ExpansionPresent, (std::array<int16_t, 3>{1, 0, 0}));
    EXPECT_TRUE(model::ProgramModified());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, model::GetLangString(4211));
}

TEST_F(RealEngineTest, AKeypadEditComesBackWhenTheSimulatorClosesAndExitAsksToSaveIt) {
    drawInputAndTimerProgram();
    openFromTheMenu();
    ASSERT_TRUE(waitFor([&] { return window->tmrInfinit->isActive(); }, 1000));
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        pressKey(k);
    QTest::qWait(100);
    for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Up, Qt::Key_Insert, Qt::Key_Return})
        pressKey(k);
    // Here the window is closed by itself before the exit, so the edit is in the program before
    // Form_QueryUnload() looks for changes.
    window->close();
    EXPECT_EQ(model::program().ExpansionPresent, (std::array<int16_t, 3>{1, 0, 0}));
    EXPECT_TRUE(model::ProgramModified());

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbCancel);
    EXPECT_TRUE(frame->Form_QueryUnload()) << "cancelling the save question keeps the program open";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, model::GetLangString(4211));
}

TEST_F(RealEngineTest, TheCompileGateGuardsAProgramWithLinesAndAnEmptyProgramOpensAsItIs) {
    drawRung(0, model::kInputI, 1, model::kCoilStateChange, model::kOutputQ, 1);
    // A listed error together with a rung makes the compile gate refuse: one box, no simulator
    // window, and a frame that stays enabled.
    runtime::errorList().rows.push_back({QStringLiteral("Error"), QStringLiteral("001"),
                                         QStringLiteral("Coil"), QStringLiteral("a finding")});
    {
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        frame->item(QStringLiteral("mnuOptionDevSim"))->trigger();
        EXPECT_EQ(boxes.shown().size(), 1u) << "the gate's own message";
    }
    EXPECT_EQ(frame->findChild<simwindow::frmDevSimulation*>(), nullptr);
    EXPECT_TRUE(frame->menuBar()->isEnabled());

    // Both the finding and the rung are removed, so the second opening meets an empty program and
    // goes through without a message.
    runtime::errorList() = runtime::ErrorList{};
    model::program().LadderGrid.fill(model::kEmptyCell);
    openFromTheMenu(); // an empty program does not compile, and is not asked to
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
}

} // namespace
