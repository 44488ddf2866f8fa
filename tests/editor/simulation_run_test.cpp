// Simulation > With PC as a user runs it: the program opened from the command line, the run started from
// the menu, the inputs clicked in the simulated-I/O window while the run loop goes on, the lamps and the
// ladder page following, Simulation > Stop ending it with the editor restored, a run that leaves the
// processor idle between its scans, and every way of ending a run ending it at once.
// QUORVEL_SCREENSHOT=<file> keeps a picture of the running frame with the I/O window under it.
#include "ladder_window_fixture.h"

#include "blocks/block_dialogs.h"
#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "editor/run_display.h"
#include "model/program_file.h"
#include "platform/clock.h"
#include "platform/string_table.h"
#include "run_windows/io_form.h"
#include "support/processor_share.h"
#include "textmsg/text_message_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace laddertest;

// I1 --| |-- i2 --|/|-- (Q1), and Q1 holding itself through a link up into line 0.
model::ProgramData motorProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto at = [&p](int line, int column, int16_t value) { p.LadderGrid[line * 12 + column] = value; };
    at(0, 0, 73), at(0, 1, 210), at(0, 2, 129 + 4 + 8), at(0, 3, 99), at(0, 4, 211), at(0, 5, 133);
    at(0, 6, 133), at(0, 7, 133), at(0, 8, 133), at(0, 9, 148), at(0, 10, 81), at(0, 11, 210);
    at(1, 0, 81), at(1, 1, 210), at(1, 2, 129 + 2);
    p.Comments.InputCommentsI[0] = QStringLiteral("Start");
    p.Comments.InputCommentsI[1] = QStringLiteral("Stop");
    p.Comments.OutputCommentsQ[0] = QStringLiteral("Motor");
    return p;
}

// Runs the steps one after another from inside the run loop, a few passes apart.
void scheduleSteps(std::vector<std::function<void()>> steps) {
    auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<std::function<void()>>();
    *next = [remaining, next] {
        if (remaining->empty())
            return;
        auto step = remaining->front();
        remaining->erase(remaining->begin());
        step();
        QTimer::singleShot(40, *next);
    };
    QTimer::singleShot(40, *next);
}

void keepScreenshot(QWidget& frame, QWidget& io) {
    const char* keep = std::getenv("QUORVEL_SCREENSHOT");
    if (!keep)
        return;
    const QImage top = frame.grab().toImage();
    const QImage bottom = io.grab().toImage();
    QImage shot(std::max(top.width(), bottom.width()), top.height() + bottom.height(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height(), bottom);
    painter.end();
    shot.save(QString::fromLocal8Bit(keep));
}

TEST_F(LadderInFrameTest, WithPcRunsUntilStopWithTheIoWindowDrivingTheLadder) {
    const QString path = programPath("motor.h53");
    ASSERT_TRUE(model::saveProgramFile(motorProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().resize(1100, 720);
    frame().show();
    Form1& w = ladder();

    struct Seen {
        bool ioShown = false, panelsHidden = false, stopEnabled = false, deviceScreenShown = false;
        uint32_t q1LampStarted = 0, q1LampHeld = 0, q1LampStopped = 0;
        uint32_t startContact = 0, stopContact = 0, motorCoil = 0, stopContactPressed = 0;
    } seen;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(10000);

    scheduleSteps({
        [&] {
            I_O_form* io = run_windows::SimulatedIOWindow();
            seen.ioShown = io && io->isVisible();
            seen.panelsHidden = !frame().item("mnuViewErrors")->isChecked() &&
                                !frame().item("mnuViewFuncSelector")->isChecked();
            seen.stopEnabled = frame().item("mnuSimulationEnd")->isEnabled();
            seen.deviceScreenShown =
                textmsg::loadedTextWindow() && textmsg::loadedTextWindow()->isVisible() &&
                textmsg::loadedTextWindow()->runMode() && frame().item("mnuViewTextDisplay")->isChecked();
            if (io)
                io->Check1[0]->click(); // Start pressed
        },
        [&] {
            I_O_form* io = run_windows::SimulatedIOWindow();
            seen.q1LampStarted = io->Shape1[0]->FillColor();
            seen.startContact = w.Pict_contact[0]->BackColor();
            seen.stopContact = w.Pict_contact[1]->BackColor();
            seen.motorCoil = w.Pict_coil[0]->BackColor();
            keepScreenshot(frame(), *io);
            io->Check1[0]->click(); // Start released: the motor holds itself
        },
        [&] {
            I_O_form* io = run_windows::SimulatedIOWindow();
            seen.q1LampHeld = io->Shape1[0]->FillColor();
            io->Check1[1]->click(); // Stop pressed
        },
        [&] {
            seen.q1LampStopped = run_windows::SimulatedIOWindow()->Shape1[0]->FillColor();
            seen.stopContactPressed = w.Pict_contact[1]->BackColor();
            frame().item("mnuSimulationEnd")->trigger();
        },
    });
    frame().item("mnuSimulateWithPC")->trigger();
    EXPECT_TRUE(watchdog.isActive()) << "the run ended by the watchdog, not by Stop";

    EXPECT_TRUE(seen.ioShown);
    EXPECT_TRUE(seen.panelsHidden);
    EXPECT_TRUE(seen.stopEnabled);
    EXPECT_TRUE(seen.deviceScreenShown) << "model 0 has a screen: the device screen runs beside";
    EXPECT_EQ(seen.q1LampStarted, run_windows::LampOnColour);
    EXPECT_EQ(seen.startContact, editor::RunCursorOnColour) << "the cursor cell, lit";
    EXPECT_EQ(seen.stopContact, editor::RunOnColour) << "a closed contact of an input that is off conducts";
    EXPECT_EQ(seen.motorCoil, editor::RunOnColour);
    EXPECT_EQ(seen.q1LampHeld, run_windows::LampOnColour);
    EXPECT_EQ(seen.q1LampStopped, run_windows::LampOffColour);
    EXPECT_EQ(seen.stopContactPressed, editor::RunContactOffColour);

    EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);
    EXPECT_EQ(textmsg::loadedTextWindow(), nullptr);
    EXPECT_FALSE(frame().item("mnuViewTextDisplay")->isChecked());
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_TRUE(frame().item("mnuViewErrors")->isChecked());
    EXPECT_TRUE(frame().item("mnuViewFuncSelector")->isChecked());
    EXPECT_FALSE(frame().item("mnuSimulationEnd")->isEnabled());
    EXPECT_TRUE(frame().item("mnuSimulateWithPC")->isEnabled());
    EXPECT_EQ(w.Pict_contact[1]->BackColor(), 0xFFFFFFu) << "the page is back in the editor's colours";
    EXPECT_EQ(w.Pict_coil[0]->BackColor(), 0xFFFFC0u);
    EXPECT_EQ(runtime::runState().SimAnalogValues, (std::array<int16_t, 8>{}));
}

// I1 -- T1 trigger, T1 -- (Q1); T1 an on-delay of 1.0 s.
model::ProgramData timerProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto line = [&p](int l, int16_t code, int16_t operand, int16_t function, int16_t element) {
        const int16_t cells[12] = {code, operand, 133, 133, 133, 133, 133, 133, 133, function, element, 210};
        std::copy(std::begin(cells), std::end(cells), p.LadderGrid.begin() + l * 12);
    };
    line(0, 73, 210, 84, 84);
    line(1, 84, 210, 148, 81);
    p.TimerParams[0] = {model::kBlockUsedBit, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    return p;
}

TEST_F(LadderInFrameTest, AnOpenTimerDialogFollowsTheRunAndGoesWithItsEnd) {
    const QString path = programPath("timer.h53");
    ASSERT_TRUE(model::saveProgramFile(timerProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    platform::setFakeClock(QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    QString outputBefore, outputAfter;
    bool dialogDuringRun = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(10000);
    scheduleSteps({
        [&] {
            editor::currentBlocks().CurrentTimer = 0;
            model::windowLinks().ShowBlockDialog(model::BlockDialog::timer_form, false);
            run_windows::SimulatedIOWindow()->Check1[0]->click();
        },
        [&] {
            blocks::timer_form* dialog = blocks::OpenTimerDialog();
            dialogDuringRun = dialog != nullptr;
            if (dialog)
                outputBefore = dialog->Label6[2]->text();
            platform::advanceFakeClock(1500);
        },
        [&] {
            if (blocks::timer_form* dialog = blocks::OpenTimerDialog())
                outputAfter = dialog->Label6[2]->text();
            frame().item("mnuSimulationEnd")->trigger();
        },
    });
    frame().item("mnuSimulateWithPC")->trigger();
    platform::useRealClock();
    EXPECT_TRUE(watchdog.isActive());
    ASSERT_TRUE(dialogDuringRun);
    EXPECT_EQ(outputBefore, platform::lookupString(4169).value_or(QString()));
    EXPECT_EQ(outputAfter, platform::lookupString(4168).value_or(QString()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(blocks::OpenTimerDialog(), nullptr) << "the end of the run unloads the dialog";
}

// S1 -- (Q1); S1 on Mondays from 13:00 to 14:00.
model::ProgramData timeSwitchProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    const int16_t cells[12] = {146, 210, 133, 133, 133, 133, 133, 133, 133, 148, 81, 210};
    std::copy(std::begin(cells), std::end(cells), p.LadderGrid.begin());
    p.TimeSwitchParams[0] = {model::kBlockUsedBit, 1, 1, 13, 0, 14, 0};
    return p;
}

// The zone and the clock change while the run goes on: the output lamp follows the new local time at
// once, not at the next minute.
TEST_F(LadderInFrameTest, ATimeSwitchFollowsAZoneChangeAndAClockSetDuringTheRun) {
    setenv("TZ", "UTC0", 1); // the test environment puts it back before the next test
    const QString path = programPath("switch.h53");
    ASSERT_TRUE(model::saveProgramFile(timeSwitchProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    platform::setFakeClock(QDateTime(QDate(2027, 1, 4), QTime(12, 0, 10), Qt::UTC)); // a Monday
    std::vector<uint32_t> lamps;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(10000);
    auto lamp = [&] { lamps.push_back(run_windows::SimulatedIOWindow()->Shape1[0]->FillColor()); };
    scheduleSteps({
        [&] {
            lamp();
            setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1); // 13:00:10
        },
        [&] {
            lamp();
            platform::setFakeClockAhead(-60 * 1000); // 12:59:10
        },
        [&] {
            lamp();
            platform::setFakeClockAhead(int64_t(182) * 24 * 3600 *
                                        1000); // Monday 5 July, 13:59:10 summer time
        },
        [&] {
            lamp();
            frame().item("mnuSimulationEnd")->trigger();
        },
    });
    frame().item("mnuSimulateWithPC")->trigger();
    platform::useRealClock();
    EXPECT_TRUE(watchdog.isActive());
    EXPECT_EQ(lamps, (std::vector<uint32_t>{run_windows::LampOffColour, run_windows::LampOnColour,
                                            run_windows::LampOffColour, run_windows::LampOnColour}));
}

TEST_F(LadderInFrameTest, FromTheToolbarOnAModelWithoutScreenNoDeviceScreenRunsAndItsItemIsHidden) {
    model::ProgramData program = motorProgram();
    program.ControllerModel = 2;
    const QString path = programPath("led.h53");
    ASSERT_TRUE(model::saveProgramFile(program, path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    bool screenLoaded = true, itemVisible = true;
    scheduleSteps({[&] {
        screenLoaded = textmsg::loadedTextWindow() != nullptr;
        itemVisible = frame().item("mnuViewTextDisplay")->isVisible();
        frame().toolbarButton("SimulationEnd")->trigger();
    }});
    frame().toolbarButton("SimulationWithPC")->trigger();
    EXPECT_FALSE(runtime::runState().SimulationRunning) << "the toolbar's Stop ended the run";
    EXPECT_FALSE(screenLoaded);
    EXPECT_FALSE(itemVisible);
}

// Qt reports every hidden action as disabled; the item's own setting shows once it is shown.
bool enabledSetting(QAction& item) {
    if (item.isVisible())
        return item.isEnabled();
    item.setVisible(true);
    const bool enabled = item.isEnabled();
    item.setVisible(false);
    return enabled;
}

TEST_F(LadderInFrameTest, ZKeysAndTheDeviceScreenAreOnForTheRunOnly) {
    const QString path = programPath("motor.h53");
    ASSERT_TRUE(model::saveProgramFile(motorProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    QAction& zKeys = *frame().item("mnuViewZKeys");
    QAction& deviceScreen = *frame().item("mnuViewTextDisplay");
    EXPECT_FALSE(enabledSetting(zKeys)) << "while editing";
    EXPECT_FALSE(deviceScreen.isEnabled());
    bool zKeysHidden = false, zKeysOn = false, deviceScreenOn = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(10000);
    scheduleSteps({[&] {
        zKeysHidden = !zKeys.isVisible();
        zKeysOn = enabledSetting(zKeys);
        deviceScreenOn = deviceScreen.isEnabled();
        frame().item("mnuSimulationEnd")->trigger();
    }});
    frame().item("mnuSimulateWithPC")->trigger();
    EXPECT_TRUE(watchdog.isActive()) << "the run ended by the watchdog, not by Stop";
    EXPECT_TRUE(zKeysHidden);
    EXPECT_TRUE(zKeysOn);
    EXPECT_TRUE(deviceScreenOn);
    EXPECT_FALSE(enabledSetting(zKeys)) << "after Stop";
    EXPECT_FALSE(deviceScreen.isEnabled());
}

TEST_F(LadderInFrameTest, WithPcOnAProgramThatDoesNotCompileRefusesAndLeavesTheEditor) {
    ASSERT_TRUE(startWith(QString()));
    frame().show();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    frame().item("mnuSimulateWithPC")->trigger();
    ASSERT_EQ(boxes.prompts().size(), 2u);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("There is no program to run.")));
    EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_TRUE(frame().item("mnuViewErrors")->isChecked());
    EXPECT_TRUE(frame().item("mnuSimulateWithPC")->isEnabled());
}

// I1 --| |-- (Q1).
model::ProgramData followerProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    const int16_t cells[12] = {73, 210, 133, 133, 133, 133, 133, 133, 133, 148, 81, 210};
    std::copy(std::begin(cells), std::end(cells), p.LadderGrid.begin());
    return p;
}

// A loop that scans again the moment a scan ends keeps a whole core busy (a share of about 1.0); one that
// waits for the controller's tick uses a small part of it even in a sanitizer build. The bound is generous
// so that a loaded machine does not fail it, and still far below a spin.
TEST_F(LadderInFrameTest, APcRunLeavesTheProcessorIdleBetweenScans) {
    const QString path = programPath("follower.h53");
    ASSERT_TRUE(model::saveProgramFile(followerProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    const testsupport::PcRunFigures figures = testsupport::measurePcRun(frame(), 300, 1000, 100);
    EXPECT_TRUE(figures.running) << "the run was going throughout the measurement";
    EXPECT_GE(figures.clicks, 8);
    EXPECT_GE(figures.pageChanges, figures.clicks / 2) << "the page followed the clicks while it waited";
    EXPECT_LT(figures.share, 0.5) << "the run kept " << 100 * figures.share << " % of a core busy";
    EXPECT_FALSE(runtime::runState().SimulationRunning);
}

struct EndingCase {
    const char* name;
    std::function<void(frmMain&)> end;
    std::vector<int> answers; // to the questions the way of ending asks
};

class RunEnding : public LadderInFrameTest, public testing::WithParamInterface<EndingCase> {};

// Each way a user ends a run: the run returns well within the time of one of its own display refreshes
// piled up a few times over, not after some later wait.
TEST_P(RunEnding, EndsTheRunAtOnce) {
    const QString path = programPath("follower.h53");
    ASSERT_TRUE(model::saveProgramFile(followerProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    testsupport::ScriptedBoxes boxes;
    for (int answer : GetParam().answers)
        boxes.answer(answer);
    QElapsedTimer sinceEnd;
    bool endedDuringRun = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(10000);
    // The run is ended once it is going as a user sees it, with its Stop item enabled: on a loaded machine
    // the start can take longer than a fixed delay.
    QTimer whenGoing;
    QObject::connect(&whenGoing, &QTimer::timeout, [&] {
        if (!runtime::runState().SimulationRunning || !frame().item("mnuSimulationEnd")->isEnabled())
            return;
        whenGoing.stop();
        endedDuringRun = true;
        sinceEnd.start();
        GetParam().end(frame());
    });
    whenGoing.start(40);
    frame().item("mnuSimulateWithPC")->trigger();
    const qint64 elapsed = sinceEnd.elapsed();
    EXPECT_TRUE(watchdog.isActive()) << "the run ended by the watchdog";
    ASSERT_TRUE(endedDuringRun);
    EXPECT_LT(elapsed, 250) << "the run went on for " << elapsed << " ms after it was ended";
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr) << "the end unloaded the run's windows";
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, RunEnding,
    testing::Values(
        EndingCase{"SimulationStop", [](frmMain& f) { f.item("mnuSimulationEnd")->trigger(); }, {}},
        EndingCase{"ShiftF5InTheIoWindow",
                   [](frmMain&) {
                       QTest::keyClick(run_windows::SimulatedIOWindow()->Check1[0], Qt::Key_F5,
                                       Qt::ShiftModifier);
                   },
                   {}},
        EndingCase{"ShiftF5OnTheLadderPage",
                   [](frmMain& f) {
                       // A user's key on the page goes to the window they are working in: the run's I/O
                       // window takes the focus as it opens, and its activation may still be on its way.
                       QElapsedTimer activating;
                       activating.start();
                       do {
                           f.activateWindow();
                           QTest::qWait(30);
                       } while (QApplication::activeWindow() != &f && activating.elapsed() < 2000);
                       ASSERT_EQ(QApplication::activeWindow(), &f);
                       QTest::keyClick(editor::LadderWindow()->Pict_contact[0], Qt::Key_F5,
                                       Qt::ShiftModifier);
                   },
                   {}},
        EndingCase{"ClosingTheMainWindow", [](frmMain& f) { f.close(); }, {platform::vbYes}}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

} // namespace
