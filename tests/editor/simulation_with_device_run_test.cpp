// Simulation > With Device as a user runs it: the program opened from the command line, the controller on
// the emulated serial link, the run started from the menu with the run-mode question answered, the
// controller's inputs showing in the I/O window and the ladder page, its outputs set from the program,
// and Simulation > Stop ending the run with the controller stopped and the editor restored.
// QUORVEL_SCREENSHOT=<file> keeps a picture of the device screen of the run in its device form.
#include "ladder_window_fixture.h"

#include "comm/device_operation_fixture.h"
#include "comm/link_fixture.h"
#include "editor/find_form.h"
#include "editor/run_display.h"
#include "model/program_file.h"
#include "run_windows/io_form.h"
#include "support/ladder_drawing.h"
#include "textmsg/text_message_window.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace {

using namespace laddertest;

// I1 --| |-- (Q1) and I2 --| |-- (Q2), on model 0, which has a screen.
model::ProgramData followerProgram() {
    model::program() = testsupport::clearedProgram();
    drawing::draw(0, drawing::rung({model::kCoilStateChange, drawing::Q(1)}, drawing::I(1)));
    drawing::draw(1, drawing::rung({model::kCoilStateChange, drawing::Q(2)}, drawing::I(2)));
    return model::program();
}

TEST_F(LadderInFrameTest, WithDeviceRunsOnTheControllersInputsAndOutputsUntilStop) {
    const QString path = programPath("follower.h53");
    ASSERT_TRUE(model::saveProgramFile(followerProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().resize(1100, 720);
    frame().show();
    // The frame's links to the link layer stay as the start made them; only the reply wait is shortened.
    comm::linkTiming().ReplyTimeoutMs = 600;
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
    comm::commSettings().BaudRateText = QStringLiteral("9600");
    linktest::EmulatorLink link(testsupport::EmulatorTransport::Pty);
    ASSERT_TRUE(link.attached);
    comm::CloseCommPort(); // between operations the serial port is closed
    testsupport::EmulatedController& controller = link.emulator->controller;
    controller.modelCode = 0;
    controller.information[2] = 0x02;
    controller.discreteInputs = {0x01, 0, 0, 0, 0}; // I1 on

    struct Seen {
        bool inputChecked = false, deviceForm = false, stopEnabled = false;
        uint32_t q1Lamp = 0, q2Lamp = 0, i1Contact = 0;
        uint16_t coilsDuringRun = 0;
    } seen;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(15000);
    // The run is looked at every 100 ms until everything it should show is there (the cursor cell blinks,
    // and a loaded machine takes longer over the first exchanges), for ten seconds at the most.
    QTimer look;
    QElapsedTimer looking;
    looking.start();
    QObject::connect(&look, &QTimer::timeout, [&] {
        I_O_form* io = run_windows::SimulatedIOWindow();
        if (!io)
            return;
        seen.inputChecked = io->Check1[0]->isChecked() && !io->Check1[1]->isChecked();
        seen.q1Lamp = io->Shape1[0]->FillColor();
        seen.q2Lamp = io->Shape1[1]->FillColor();
        seen.i1Contact = ladder().Pict_contact[0]->BackColor();
        seen.coilsDuringRun = controller.coils;
        seen.stopEnabled = frame().item("mnuSimulationEnd")->isEnabled();
        textmsg::run_text_form* screen = textmsg::loadedTextWindow();
        if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"); keep && screen)
            screen->grab().save(QString::fromLocal8Bit(keep));
        const auto* toggle =
            screen ? screen->findChild<QPushButton*>(QStringLiteral("HideKeyWndButton")) : nullptr;
        seen.deviceForm =
            screen && screen->isVisible() && toggle && toggle->text() == u">>" && !toggle->isEnabled();
        const bool everythingShown = seen.inputChecked && seen.q1Lamp == run_windows::LampOnColour &&
                                     seen.i1Contact == editor::RunCursorOnColour &&
                                     seen.coilsDuringRun == 1 && seen.deviceForm;
        if (everythingShown || looking.elapsed() > 10000) {
            look.stop();
            frame().item("mnuSimulationEnd")->trigger();
        }
    });
    look.start(100);

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes); // the controller may leave run mode
    frame().item("mnuSimulateWithPLC")->trigger();
    EXPECT_TRUE(watchdog.isActive()) << "the run ended by the watchdog, not by Stop";

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbQuestion);
    EXPECT_TRUE(seen.inputChecked) << "the I/O window shows the controller's inputs";
    EXPECT_EQ(seen.q1Lamp, run_windows::LampOnColour);
    EXPECT_EQ(seen.q2Lamp, run_windows::LampOffColour);
    EXPECT_EQ(seen.i1Contact, editor::RunCursorOnColour) << "the cursor cell, lit";
    EXPECT_EQ(seen.coilsDuringRun, 0x0001) << "Q1 on at the controller";
    EXPECT_TRUE(seen.stopEnabled);
    EXPECT_TRUE(seen.deviceForm) << "the device screen without its own keys";

    EXPECT_EQ(controller.simulationStarts, 1);
    EXPECT_EQ(controller.runMode, 3) << "the run leaves the controller stopped";
    EXPECT_EQ(run_windows::SimulatedIOWindow(), nullptr);
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_FALSE(frame().item("mnuSimulationEnd")->isEnabled());
    EXPECT_TRUE(frame().item("mnuSimulateWithPLC")->isEnabled());
    EXPECT_TRUE(frame().item("mnuViewErrors")->isChecked());
}

// A DC controller whose converter reports a value it cannot give: the run ends with the message naming
// the module, and nothing about the cable, since the controller answered.
TEST_F(LadderInFrameTest, WithDeviceEndsOnAnAnalogValueBeyondTheConverterWithItsMessageAlone) {
    model::ProgramData program = followerProgram();
    program.ControllerModel = 1;
    const QString path = programPath("follower-dc.h53");
    ASSERT_TRUE(model::saveProgramFile(program, path));
    ASSERT_TRUE(startWith(path));
    comm::linkTiming().ReplyTimeoutMs = 600;
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
    linktest::EmulatorLink link(testsupport::EmulatorTransport::Pty);
    ASSERT_TRUE(link.attached);
    comm::CloseCommPort();
    testsupport::EmulatedController& controller = link.emulator->controller;
    controller.modelCode = 1;
    controller.information[2] = 0x02;
    controller.inputRegisters = {10, 1024, 0, 0, 0, 0, 0, 0};
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(15000);

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);
    frame().item("mnuSimulateWithPLC")->trigger();

    EXPECT_TRUE(watchdog.isActive()) << "the run went on past the refused reading";
    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{boxes.prompts().front(),
                                    QStringLiteral("Incorrect ADC values received from Base.")}));
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_EQ(controller.runMode, 3) << "the run leaves the controller stopped";
    EXPECT_TRUE(frame().item("mnuSimulateWithPLC")->isEnabled());
}

// A controller that does not answer: the communication error dialog's Try Again runs the whole start
// again from the run-mode question, Cancel ends it without a run, and the Find window is gone either way.
TEST_F(LadderInFrameTest, WithDeviceAsksAgainAfterTryAgainAndStartsNoRunAfterCancel) {
    const QString path = programPath("follower.h53");
    ASSERT_TRUE(model::saveProgramFile(followerProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().show();
    editor::ShowFindWindow(&frame());
    ASSERT_NE(editor::FindWindow(), nullptr);
    comm::linkTiming().ReplyTimeoutMs = 200;
    comm::linkTiming().FastProbeTimeoutMs = 40;
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
    comm::commSettings().BaudRateText = QStringLiteral("9600");
    linktest::EmulatorLink link(testsupport::EmulatorTransport::Pty);
    ASSERT_TRUE(link.attached);
    comm::CloseCommPort();
    testsupport::EmulatedController& controller = link.emulator->controller;
    controller.modelCode = 0;
    controller.information[2] = 0x02;
    // The controller identifies itself, but no ping of the detection gets an answer.
    link.emulator->setAreaReadHandler(6, [](const testsupport::Bytes&) { return std::nullopt; });

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbYes);
    testsupport::ScriptedModals modals;
    modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btTryAgain))
        .then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btCancel));
    frame().item("mnuSimulateWithPLC")->trigger();

    EXPECT_EQ(editor::FindWindow(), nullptr);
    ASSERT_EQ(boxes.prompts().size(), 2u) << "the run-mode question, once per try";
    EXPECT_EQ(modals.shown().size(), 2u) << "one dialog per try";
    EXPECT_EQ(controller.simulationStarts, 0);
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_FALSE(comm::linkState().RetryRequested);
    EXPECT_FALSE(comm::linkState().CommCancelled);
    EXPECT_TRUE(frame().item("mnuSimulateWithPLC")->isEnabled());
    EXPECT_FALSE(frame().item("mnuSimulationEnd")->isEnabled());
}

} // namespace
