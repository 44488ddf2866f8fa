/*
 * Drives the program's start and end inside the test process: a test calls shell::Main, or loads
 * the frame itself, and then checks the frame, the program model, the lock file and the files
 * written. Dialogs, file dialogs and message boxes are answered from scripts that are queued
 * before the call that opens them. The frame, the open program, the undo history and the settings
 * are global, so the fixture resets part of that state before a test, and deletes the frame and
 * releases the program's files after it. An end of the process shows up as an exception.
 */
#include "comm/comm_settings.h"
#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/program_open_save.h"
#include "editor/undo_commands.h"
#include "editor_menus/palette_form.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/model_ui.h"
#include "model/open_file_state.h"
#include "model/program_file.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "platform/file_lock.h"
#include "platform/forms.h"
#include "platform/host.h"
#include "platform/settings_store.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"
#include "shell/frm_select_language.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Thrown by the end-of-process hook, so that a test sees the process end without ending itself.
struct ProcessEnded {};

// A file that cannot be opened gives an empty text, so the caller's contains() checks fail instead
// of crashing. The file is read without the Text flag, which keeps the \r\n those checks look for.
QString configText() {
    QFile file(model::ConfigFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// QFile does not make folders, so the path is made first. A failed ASSERT leaves this function
// alone and the calling test runs on with the failure recorded. The file is closed, and so
// flushed, when the function returns.
void writeConfig(const QByteArray& text) {
    QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
    QFile file(model::ConfigFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A test owns the frame until TearDown: closing hides it but does not delete it, so a test may
// still ask the frame for its state after close().
class StartupShutdown : public testing::Test {
  protected:
    void SetUp() override {
        model::openFileState().FileToOpen.clear();
        // The hook must not return, since the code that calls it counts on the process being gone.
        // The exception unwinds through shell::Main up to the test instead.
        model::openFileHooks().EndProcess = [] { throw ProcessEnded{}; };
        editor::ResetUndoHistory();
        // Off before the start, so that finding the cues on afterwards proves that the start
        // switched them on.
        platform::setKeyboardCues(false);
    }
    // Deleting a null frame does nothing, so tests whose start ended early need no check. The path
    // is read at this point, so the release applies to whichever program the test left open, not
    // to the one it started with.
    void TearDown() override {
        delete shell::mainFrame();
        model::openFileHooks().EndProcess = nullptr;
        model::ReleaseProgramFiles(model::program().ProgramFilePath);
    }

    // Starts the program with the language already chosen and the splash closed as soon as it shows.
    bool startWith(const QString& commandLine) {
        // LanguageDlg 1 marks the language as already chosen, so the splash is the one dialog to
        // script. Message boxes are not scripted here: a test that expects one sets up its
        // ScriptedBoxes before calling.
        writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
        testsupport::ScriptedModals modals;
        modals.then(closeSplash);
        return shell::Main(commandLine);
    }

    // Calls the timer's handler directly instead of waiting for the timer. The cast is to a
    // reference, so a different dialog in the splash's place throws std::bad_cast rather than
    // being closed unnoticed.
    static int closeSplash(QDialog& dialog) {
        auto& splash = dynamic_cast<opening_form&>(dialog);
        splash.SplashTimer_Timer();
        return splash.result();
    }

    QString programPath(const QString& name) { return testsupport::homeFolder() + u'/' + name; }
};

TEST_F(StartupShutdown, FirstStartAsksTheLanguageBeforeAnythingIsTranslatedThenShowsTheSplashOverTheFrame) {
    testsupport::ScriptedBoxes boxes; // neither Config.ini nor its folder exists yet
    testsupport::ScriptedModals modals;
    bool frameHiddenDuringLanguageChoice = false;
    bool frameShownUnderSplash = false;
    QString fileMenuUnderSplash;
    modals
        .then([&](QDialog& dialog) {
            auto& language = dynamic_cast<frmSelectLanguage&>(dialog);
            // True just while the dialog is up, so it is noted here and checked after Main has
            // returned. The frame has to exist already but not be visible.
            frameHiddenDuringLanguageChoice = shell::mainFrame() && !shell::mainFrame()->isVisible();
            // The second entry of the list: its index 1 is not what gets stored, as Config.ini
            // must end up with Language 900.
            language.cmbLanguage->setCurrentIndex(1);
            language.cmdOK->click();
            return language.result();
        })
        .then([&](QDialog& dialog) {
            frameShownUnderSplash = shell::mainFrame()->isVisible() && model::MainWindowReady();
            fileMenuUnderSplash = shell::mainFrame()->item("mnuFile")->text();
            return closeSplash(dialog);
        });

    ASSERT_TRUE(shell::Main(QString()));
    EXPECT_TRUE(boxes.prompts().empty()) << "a first start has nothing to complain of";
    EXPECT_EQ(modals.shown(), (std::vector<QString>{"frmSelectLanguage", "opening_form"}));
    EXPECT_TRUE(frameHiddenDuringLanguageChoice);
    EXPECT_TRUE(frameShownUnderSplash);
    EXPECT_EQ(fileMenuUnderSplash, "&Arquivo") << "the language chosen at the first run holds at once";
    EXPECT_TRUE(configText().contains("LanguageDlg:= 1\r\n"));
    EXPECT_TRUE(configText().contains("Language:= 900\r\n"));

    const QString versionFolder = model::VersionFolderPath();
    // The folder's name carries a word of the chosen language, and the Undo and Attachment folders
    // are looked up under that name, so the choice must be in force before they are made.
    EXPECT_TRUE(versionFolder.contains(QStringLiteral("versão"))) << versionFolder.toStdString();
    EXPECT_TRUE(QFileInfo(versionFolder + "/Undo").isDir());
    EXPECT_TRUE(QFileInfo(versionFolder + "/Attachment").isDir());
    EXPECT_TRUE(model::undoState().UndoFolderPath.endsWith("/Undo/Untitled-0"));
    EXPECT_TRUE(QFileInfo(model::undoState().UndoFolderPath).isDir());
    // The first brackets hold the file name and the second the full path, which stays empty for a
    // program that has no file yet.
    EXPECT_EQ(shell::mainFrame()->windowTitle(), "Quorvel Software      ( Untitled.h53 )  (  )");
    EXPECT_FALSE(shell::mainFrame()->item("mnuEditUndo")->isEnabled());
    EXPECT_TRUE(platform::keyboardCues());
}

// A Config.ini value the program cannot hold is told at start-up with the file and the key; the start goes
// on with the values read before it.
TEST_F(StartupShutdown, AnUnreadableSettingIsToldWithItsFileAndKeyAndTheStartGoesOn) {
    // The order of the keys matters: ModbusID stands before the bad value and must be kept. 70000
    // is more than 16 bits can hold (65535 unsigned, 32767 signed), which is told as an overflow,
    // while 12 fits.
    writeConfig(
        "[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\nModbusID:= 12\r\nValue:= 70000\r\n");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    testsupport::ScriptedModals modals;
    modals.then(closeSplash);

    ASSERT_TRUE(shell::Main(QString()));

    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{"Overflow\r\n" + model::ConfigFilePath() + " (key Value)"});
    EXPECT_EQ(comm::commSettings().ModbusId, 12) << "read before the unreadable value";
    EXPECT_NE(shell::mainFrame(), nullptr);
}

TEST_F(StartupShutdown, TheCommandLineProgramIsLockedAndLoaded) {
    model::ProgramData p;
    p.LadderGrid.fill(128);
    p.LadderGrid[0] = 73;
    p.LadderGrid[1] = 210;
    // A new program starts as model 0, so finding model 1 in memory after the start shows that the
    // file was read.
    p.ControllerModel = 1;
    const QString path = programPath("motor.h53");
    ASSERT_TRUE(model::saveProgramFile(p, path));

    ASSERT_TRUE(startWith(path));
    // The lock is a file beside the program, named by adding .temp to the whole path: motor.h53
    // gives motor.h53.temp.
    EXPECT_TRUE(QFileInfo::exists(path + ".temp"));
    EXPECT_EQ(model::program().ProgramFilePath, path);
    EXPECT_EQ(model::program().LadderGrid[0], 73);
    EXPECT_EQ(model::program().ControllerModel, 1);
    EXPECT_TRUE(model::undoState().UndoFolderPath.endsWith("/Undo/motor-0"));
}

// The messages' used flags come from the program check of the first page drawing; emptying the unused
// ones before it would empty them all.
TEST_F(StartupShutdown, TheCommandLineProgramKeepsItsUsedTextMessagesUpToTheExitFile) {
    model::ProgramData p = testsupport::clearedProgram();
    p.LadderGrid[0] = model::kInputI;
    p.LadderGrid[1] = model::kOperandBase;
    // Cells 2 to 8 carry the line from the contact in cells 0 and 1 to the coil in cell 9, so
    // message X1 has a complete rung that triggers it.
    for (int cell = 2; cell < 9; ++cell)
        p.LadderGrid[cell] = model::kJoiningLink;
    p.LadderGrid[9] = model::kCoilStateChange;
    p.LadderGrid[model::kCoilCodeCell] = model::kTextMessageX;
    p.LadderGrid[model::kCoilOperandCell] = model::kOperandBase; // X1
    // Messages are indexed from zero: X1 is entry 0 and X2 is entry 1. Both get text, so that what
    // happens to them differs by use alone.
    p.TextMessageData[0].fill(65);
    p.TextMessageData[1].fill(66); // X2: no coil triggers it
    const QString path = programPath("messages.h53");
    ASSERT_TRUE(model::saveProgramFile(p, path));

    ASSERT_TRUE(startWith(path));
    EXPECT_EQ(model::program().TextMessageData[0], p.TextMessageData[0]);
    // The flag is already set when Main returns. The close below relies on it to tell the used
    // message from the unused one.
    EXPECT_EQ(model::program().TextMessageFlags[0], 1);
    shell::mainFrame()->show();
    shell::mainFrame()->close();

    // The close writes the open program to the default program file, so that file is read back
    // here rather than messages.h53, which still holds both texts.
    model::ProgramData onExit;
    ASSERT_TRUE(model::loadProgramFile(onExit, model::DefaultProgramFilePath()));
    EXPECT_EQ(onExit.TextMessageData[0], p.TextMessageData[0]) << "a used message survives";
    EXPECT_EQ(onExit.TextMessageData[1], (std::array<uint8_t, model::kTextMessageCells>{}))
        << "an unused one is emptied";
}

// A contact cell of -32768 has no character to draw. Neither open ends the program, and the value is told
// once per program however often the page is drawn again, so the user can go on and mend it.
TEST_F(StartupShutdown, AValueThatCannotBeDrawnIsToldOncePerProgramAndNothingEnds) {
    model::ProgramData p = testsupport::clearedProgram();
    p.LadderGrid[0] = -32768;
    p.LadderGrid[1] = model::kOperandBase;
    const QString first = programPath("crash.h53");
    const QString second = programPath("crash-too.h53");
    ASSERT_TRUE(model::saveProgramFile(p, first));
    ASSERT_TRUE(model::saveProgramFile(p, second));
    const std::vector<QString> toldOnce{"Invalid procedure call or argument"};
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    ASSERT_TRUE(startWith(first)) << "the command-line open";
    EXPECT_EQ(boxes.prompts(), toldOnce);
    ASSERT_NE(editor::LadderWindow(), nullptr);
    Form1& ladder = *editor::LadderWindow();
    EXPECT_EQ(model::program().LadderGrid[0], -32768);
    // Scrolls away and back, so the line with the bad cell is drawn anew. The clicks and the
    // refresh below are further ways to a redraw.
    ladder.VScroll1->setValue(3);
    ladder.VScroll1->setValue(0);
    ladder.Pict_contact_Click(0);
    ladder.Pict_contact_Click(1);
    editor::RefreshLadderPage(-1);
    EXPECT_EQ(boxes.prompts(), toldOnce) << "scrolls, selections and refreshes tell nothing new";

    // Forgets the first program's message, so the next comparison counts the second program's box
    // alone. A new answer is queued for it.
    boxes.clear();
    boxes.answer(platform::vbOK);
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(second);
    shell::mainFrame()->item("mnuFileOpen")->trigger();
    EXPECT_EQ(boxes.prompts(), toldOnce) << "File > Open of another such program tells it again";
    EXPECT_EQ(model::program().ProgramFilePath, second);

    // Recorded while the cell still holds -32768. The cell is then mended and drawn, so the undo
    // really brings the bad value back instead of leaving it in place.
    editor::RecordUndo();
    model::program().LadderGrid[0] = model::kInputI;
    editor::RefreshLadderPage(-1);
    editor::Undo();
    EXPECT_EQ(model::program().LadderGrid[0], -32768) << "the undo brings the value back";
    EXPECT_EQ(boxes.prompts(), toldOnce) << "and tells nothing new";
    EXPECT_TRUE(shell::mainFrame()->isVisible()) << "the program keeps running";
}

// Model 0 (AC, no analog inputs) and model 1 (DC with analog inputs): the palette's analog button follows
// the program's model on every way the model is set.
TEST_F(StartupShutdown, ThePalettesAnalogButtonFollowsTheModelOnEveryPath) {
    // Looks the palette and the button up again at each call. ASSERT cannot be used in a lambda
    // that returns a bool, so a missing palette or button is recorded as a failure and answered
    // with false.
    const auto analogButtonEnabled = [] {
        Form2* palette = editor_menus::PaletteWindow();
        EXPECT_NE(palette, nullptr);
        QAction* button = palette ? palette->buttonByKey(QStringLiteral("Analog Functions")) : nullptr;
        EXPECT_NE(button, nullptr);
        return button && button->isEnabled();
    };
    const auto programOfModel = [this](const char* name, int16_t model) {
        model::ProgramData p = testsupport::clearedProgram();
        p.ControllerModel = model;
        const QString path = programPath(name);
        EXPECT_TRUE(model::saveProgramFile(p, path));
        return path;
    };
    const QString dc = programOfModel("dc.h53", 1);
    const QString ac = programOfModel("ac.h53", 0);

    ASSERT_TRUE(startWith(QString()));
    EXPECT_FALSE(analogButtonEnabled()) << "start-up with a new program of model 0";
    model::MainWindow()->item("mnuFileNew")->trigger();
    EXPECT_FALSE(analogButtonEnabled()) << "File > New keeps model 0";

    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(dc);
    model::MainWindow()->item("mnuFileOpen")->trigger();
    EXPECT_TRUE(analogButtonEnabled()) << "open of a model 1 program";
    // The earlier New at model 0 could not tell keeping the model from resetting it to 0. Here the
    // two would differ.
    model::MainWindow()->item("mnuFileNew")->trigger();
    EXPECT_TRUE(analogButtonEnabled()) << "File > New keeps model 1";

    dialogs.choose(ac);
    model::MainWindow()->item("mnuFileOpen")->trigger();
    EXPECT_FALSE(analogButtonEnabled()) << "open of a model 0 program";
    editor::RecordUndo();
    // Setting the field does not go through the editor, so ApplyModelToUI is called to carry it to
    // the palette. The ASSERT then makes sure that the undo has an enabled button to switch off.
    model::program().ControllerModel = 1;
    model::ApplyModelToUI();
    ASSERT_TRUE(analogButtonEnabled());
    editor::Undo();
    EXPECT_EQ(model::program().ControllerModel, 0);
    EXPECT_FALSE(analogButtonEnabled()) << "undo back to model 0";
    // The changed mark is global and SetUp does not reset it, so it is taken back here.
    model::ProgramModified() = false;
}

// Started with a model 1 program, the palette shows its analog button from the first.
TEST_F(StartupShutdown, ThePaletteShowsTheModelOfTheCommandLineProgram) {
    model::ProgramData p = testsupport::clearedProgram();
    p.ControllerModel = 1;
    const QString path = programPath("start-dc.h53");
    ASSERT_TRUE(model::saveProgramFile(p, path));
    ASSERT_TRUE(startWith(path));
    ASSERT_NE(editor_menus::PaletteWindow(), nullptr);
    EXPECT_TRUE(editor_menus::PaletteWindow()->buttonByKey(QStringLiteral("Analog Functions"))->isEnabled());
}

// Follows the lock through two ways of giving up a program, File > New and closing the frame, with
// an open in between that has to take a lock on the second file.
TEST_F(StartupShutdown, TheLockGoesWithFileNewAndWithTheClose) {
    const QString first = programPath("first.h53");
    ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), first));
    ASSERT_TRUE(startWith(first));
    ASSERT_TRUE(QFileInfo::exists(first + ".temp"));
    shell::mainFrame()->item("mnuFileNew")->trigger();
    EXPECT_FALSE(QFileInfo::exists(first + ".temp")) << "New releases the program it replaces";
    // Shows that the lock itself is free, not just that its file is gone. The lock taken here is a
    // temporary that ends with the statement, and the next line removes a file it may leave
    // behind.
    EXPECT_TRUE(platform::FileLock::acquire(first + ".temp").held());
    QFile::remove(first + ".temp");

    const QString second = programPath("second.h53");
    ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), second));
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(second);
    shell::mainFrame()->item("mnuFileOpen")->trigger();
    ASSERT_TRUE(QFileInfo::exists(second + ".temp"));
    EXPECT_EQ(shell::mainFrame()->windowTitle(), "Quorvel Software      ( second.h53 )  ( " + second + " )");
    shell::mainFrame()->show();
    shell::mainFrame()->close();
    EXPECT_FALSE(QFileInfo::exists(second + ".temp")) << "closing releases the open program";
}

TEST_F(StartupShutdown, ALockHeldElsewhereEndsTheStartWithItsMessage) {
    const QString path = programPath("held.h53");
    ASSERT_TRUE(model::saveProgramFile(model::ProgramData{}, path));
    // Stands in for a second running program. It has to live until the end of the test, because
    // its destruction would end the hold that Main must run into.
    platform::FileLock other = platform::FileLock::acquire(path + ".temp");
    ASSERT_TRUE(other.held());
    // startWith is not used because it scripts a splash, and this start ends before the frame is
    // ready.
    writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\n");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_THROW(shell::Main(path), ProcessEnded);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"File already Opened!"});
    EXPECT_FALSE(model::MainWindowReady());
}

// Each value falls back by itself: the unreadable left and the empty width take the defaults 1000
// and 6500, while the readable top of 2000 is kept. The stored numbers are twips, hence the
// conversion to pixels.
TEST_F(StartupShutdown, DamagedPlacementValuesFallBackToTheDefaults) {
    platform::SaveSetting("Quorvel Software", "Settings", "MainLeft", "left edge");
    platform::SaveSetting("Quorvel Software", "Settings", "MainWidth", "");
    platform::SaveSetting("Quorvel Software", "Settings", "MainTop", "2000");
    // The placement is what the frame's load applies; the window arrangement maximises the frame later.
    model::appState().LanguageDialogDone = 1;
    // Storing the frame in the global pointer is what lets mainFrame() find it and TearDown delete
    // it.
    model::MainWindow() = new frmMain;
    shell::mainFrame()->Form_Load();
    EXPECT_EQ(shell::mainFrame()->pos().x(), platform::twipsToPixels(1000));
    EXPECT_EQ(shell::mainFrame()->pos().y(), platform::twipsToPixels(2000));
    EXPECT_EQ(shell::mainFrame()->width(), platform::twipsToPixels(6500));
}

// Every answer to the closing questions, with what must be left behind.
struct CloseCase {
    const char* name;
    bool simulating;
    bool modified;
    bool hasPath;
    // The simulation question comes before the save question, so one No is enough for a simulated
    // program with changes: the close stops there and the second question is not asked.
    std::vector<int> answers; // message boxes in order
    bool cancelSaveDialog;    // the Save As dialog of an untitled program is cancelled
    bool unwritableTarget;    // the program's own path cannot be written
    bool closes;
    // Whether the default program file exists after the close attempt. It is apart from `saved`,
    // which is about the program's own file: an unmodified program closes with the first written
    // and the second false.
    bool defWritten;
    bool saved;
};

class ClosingQuestions : public StartupShutdown, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingQuestions, TheAnswersDecideWhetherTheFrameClosesAndWhatIsWritten) {
    const CloseCase& c = GetParam();
    QString path;
    if (c.hasPath) {
        // The folder is never made, so a save to this path fails.
        path = c.unwritableTarget ? programPath("missing-folder/p.h53") : programPath("p.h53");
        if (!c.unwritableTarget) {
            ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), path));
        }
    }
    ASSERT_TRUE(startWith(c.hasPath && !c.unwritableTarget ? path : QString()));
    if (c.unwritableTarget) {
        // A file in a missing folder cannot be opened at the start, so the program starts untitled
        // and is given the path afterwards.
        model::program().ProgramFilePath = path;
        model::program().ProgramFileName = "p.h53";
    }
    frmMain* frame = shell::mainFrame();
    frame->show();
    editor::RecordUndo();
    model::program().LadderGrid[5] = 133;
    // Set after the edit, so the case decides whether the change counts: Unmodified changes cell 5
    // too, but must close without a question.
    model::ProgramModified() = c.modified;
    runtime::runState().SimulationRunning = c.simulating;
    // Taken before the close, since a save can move the history to another folder. Both the old
    // and the current folder are checked afterwards.
    const QString undoFolder = model::undoState().UndoFolderPath;
    ASSERT_TRUE(QFileInfo(undoFolder).isDir());

    testsupport::ScriptedBoxes boxes;
    for (int a : c.answers)
        boxes.answer(a);
    testsupport::ScriptedFileDialogs dialogs;
    if (c.cancelSaveDialog)
        dialogs.cancel();
    frame->close();

    EXPECT_EQ(!frame->isVisible(), c.closes);
    EXPECT_EQ(QFileInfo::exists(model::DefaultProgramFilePath()), c.defWritten);
    // A save, even a refused one, renames the history after the new title; closing removes it.
    EXPECT_EQ(QFileInfo(model::undoState().UndoFolderPath).exists(), !c.closes);
    if (c.closes) {
        EXPECT_FALSE(QFileInfo(undoFolder).exists());
    }
    if (c.saved) {
        model::ProgramData onDisk;
        ASSERT_TRUE(model::loadProgramFile(onDisk, path));
        EXPECT_EQ(onDisk.LadderGrid[5], 133);
    }
    if (!c.closes) {
        EXPECT_EQ(model::ProgramModified(), c.modified) << "edits that were not saved stay marked";
    }
    EXPECT_EQ(platform::keyboardCues(), !c.closes) << "a cancelled close leaves the cues on";
}

using platform::vbCancel;
using platform::vbNo;
using platform::vbOK;
using platform::vbYes;

// The values follow the field order of CloseCase. YesSaveFails reads: a modified program with a
// path that cannot be written, Yes to the save question and OK to the box after it; the frame
// stays open and nothing is written. The names become part of the test names, so they may hold
// letters, digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, ClosingQuestions,
    testing::Values(
        CloseCase{"Unmodified", false, false, false, {}, false, false, true, true, false},
        CloseCase{"No", false, true, true, {vbNo}, false, false, true, false, false},
        CloseCase{"Cancel", false, true, true, {vbCancel}, false, false, false, false, false},
        CloseCase{"YesSaves", false, true, true, {vbYes}, false, false, true, true, true},
        CloseCase{"YesDialogCancelled", false, true, false, {vbYes}, true, false, false, false, false},
        CloseCase{"YesSaveFails", false, true, true, {vbYes, vbOK}, false, true, false, false, false},
        CloseCase{"SimulationKeepsRunning", true, true, false, {vbNo}, false, false, false, false, false},
        CloseCase{"SimulationStopped", true, false, false, {vbYes}, false, false, true, true, false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(StartupShutdown, ClosingStoresThePlacementUnlessMinimised) {
    ASSERT_TRUE(startWith(QString()));
    frmMain* frame = shell::mainFrame();
    frame->show();
    // The placement is stored in twips, 15 to a pixel: the left of 30 becomes 450 and the width of
    // 500 becomes 7500.
    frame->setGeometry(30, 40, 500, 400);
    frame->close();
    EXPECT_EQ(platform::GetSetting("Quorvel Software", "Settings", "MainLeft"), "450");
    EXPECT_EQ(platform::GetSetting("Quorvel Software", "Settings", "MainWidth"), "7500");
    EXPECT_FALSE(runtime::runState().SimulationRunning);
}

} // namespace
