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
#include "platform/staged_write.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"
#include "shell/frm_select_language.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"
#include "support/program_fixtures.h"
#include "support/real_program.h"
#include "support/test_env.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Thrown by the end-of-process hook, so that a test sees the process end without ending itself.
struct ProcessEnded {};

QString configText() {
    QFile file(model::ConfigFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void writeConfig(const QByteArray& text) {
    QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
    QFile file(model::ConfigFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class StartupShutdown : public testing::Test {
  protected:
    void SetUp() override {
        model::openFileState().FileToOpen.clear();
        model::openFileHooks().EndProcess = [] { throw ProcessEnded{}; };
        editor::ResetUndoHistory();
        platform::setKeyboardCues(false);
    }
    void TearDown() override {
        delete shell::mainFrame();
        model::openFileHooks().EndProcess = nullptr;
        model::ReleaseProgramFiles(model::program().ProgramFilePath);
    }

    // Starts the program with the language already chosen and the splash closed as soon as it shows.
    bool startWith(const QString& commandLine) {
        writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
        testsupport::ScriptedModals modals;
        modals.then(closeSplash);
        return shell::Main(commandLine);
    }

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
            frameHiddenDuringLanguageChoice = shell::mainFrame() && !shell::mainFrame()->isVisible();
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
    EXPECT_TRUE(versionFolder.contains(QStringLiteral("versão"))) << versionFolder.toStdString();
    EXPECT_TRUE(QFileInfo(versionFolder + "/Undo").isDir());
    EXPECT_TRUE(QFileInfo(versionFolder + "/Attachment").isDir());
    EXPECT_TRUE(model::undoState().UndoFolderPath.endsWith("/Undo/Untitled-0"));
    EXPECT_TRUE(QFileInfo(model::undoState().UndoFolderPath).isDir());
    EXPECT_EQ(shell::mainFrame()->windowTitle(), "Quorvel Software      ( Untitled.h53 )  (  )");
    EXPECT_FALSE(shell::mainFrame()->item("mnuEditUndo")->isEnabled());
    EXPECT_TRUE(platform::keyboardCues());
}

// A Polish desktop's first start: the dialog opens on Polish, the user only confirms it, and Config.ini
// keeps the choice in its usual form.
TEST_F(StartupShutdown, AFirstStartOnAPolishDesktopOffersPolishAndStoresIt) {
    testsupport::ScopedLocaleVariables locale(nullptr, nullptr, "pl_PL.UTF-8");
    testsupport::ScriptedBoxes boxes;
    testsupport::ScriptedModals modals;
    QStringList offered;
    QString preselected;
    modals
        .then([&](QDialog& dialog) {
            auto& language = dynamic_cast<frmSelectLanguage&>(dialog);
            for (int i = 0; i < language.cmbLanguage->count(); ++i)
                offered << language.cmbLanguage->itemText(i);
            preselected = language.cmbLanguage->currentText();
            language.cmdOK->click();
            return language.result();
        })
        .then(closeSplash);

    ASSERT_TRUE(shell::Main(QString()));
    EXPECT_EQ(offered, (QStringList{"English / Inglês", "Portuguese( BR ) / Português (BR)",
                                    "Polish / Polski", "Spanish / Español"}));
    EXPECT_EQ(preselected, "Polish / Polski");
    EXPECT_TRUE(configText().contains("LanguageDlg:= 1\r\n"));
    EXPECT_TRUE(configText().contains("Language:= 1800\r\n"));
    EXPECT_EQ(shell::mainFrame()->item("mnuFile")->text(), "&Plik");
}

// A Config.ini value the program cannot hold is told at start-up with the file and the key; the start goes
// on with the values read before it.
TEST_F(StartupShutdown, AnUnreadableSettingIsToldWithItsFileAndKeyAndTheStartGoesOn) {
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
    p.ControllerModel = 1;
    const QString path = programPath("motor.h53");
    ASSERT_TRUE(model::saveProgramFile(p, path));

    ASSERT_TRUE(startWith(path));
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
    for (int cell = 2; cell < 9; ++cell)
        p.LadderGrid[cell] = model::kJoiningLink;
    p.LadderGrid[9] = model::kCoilStateChange;
    p.LadderGrid[model::kCoilCodeCell] = model::kTextMessageX;
    p.LadderGrid[model::kCoilOperandCell] = model::kOperandBase; // X1
    p.TextMessageData[0].fill(65);
    p.TextMessageData[1].fill(66); // X2: no coil triggers it
    const QString path = programPath("messages.h53");
    ASSERT_TRUE(model::saveProgramFile(p, path));

    ASSERT_TRUE(startWith(path));
    EXPECT_EQ(model::program().TextMessageData[0], p.TextMessageData[0]);
    EXPECT_EQ(model::program().TextMessageFlags[0], 1);
    shell::mainFrame()->show();
    shell::mainFrame()->close();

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
    ladder.VScroll1->setValue(3);
    ladder.VScroll1->setValue(0);
    ladder.Pict_contact_Click(0);
    ladder.Pict_contact_Click(1);
    editor::RefreshLadderPage(-1);
    EXPECT_EQ(boxes.prompts(), toldOnce) << "scrolls, selections and refreshes tell nothing new";

    boxes.clear();
    boxes.answer(platform::vbOK);
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(second);
    shell::mainFrame()->item("mnuFileOpen")->trigger();
    EXPECT_EQ(boxes.prompts(), toldOnce) << "File > Open of another such program tells it again";
    EXPECT_EQ(model::program().ProgramFilePath, second);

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
    model::MainWindow()->item("mnuFileNew")->trigger();
    EXPECT_TRUE(analogButtonEnabled()) << "File > New keeps model 1";

    dialogs.choose(ac);
    model::MainWindow()->item("mnuFileOpen")->trigger();
    EXPECT_FALSE(analogButtonEnabled()) << "open of a model 0 program";
    editor::RecordUndo();
    model::program().ControllerModel = 1;
    model::ApplyModelToUI();
    ASSERT_TRUE(analogButtonEnabled());
    editor::Undo();
    EXPECT_EQ(model::program().ControllerModel, 0);
    EXPECT_FALSE(analogButtonEnabled()) << "undo back to model 0";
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

TEST_F(StartupShutdown, TheLockGoesWithFileNewAndWithTheClose) {
    const QString first = programPath("first.h53");
    ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), first));
    ASSERT_TRUE(startWith(first));
    ASSERT_TRUE(QFileInfo::exists(first + ".temp"));
    shell::mainFrame()->item("mnuFileNew")->trigger();
    EXPECT_FALSE(QFileInfo::exists(first + ".temp")) << "New releases the program it replaces";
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
    platform::FileLock other = platform::FileLock::acquire(path + ".temp");
    ASSERT_TRUE(other.held());
    writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\n");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_THROW(shell::Main(path), ProcessEnded);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"File already Opened!"});
    EXPECT_FALSE(model::MainWindowReady());
}

TEST_F(StartupShutdown, DamagedPlacementValuesFallBackToTheDefaults) {
    platform::SaveSetting("Quorvel Software", "Settings", "MainLeft", "left edge");
    platform::SaveSetting("Quorvel Software", "Settings", "MainWidth", "");
    platform::SaveSetting("Quorvel Software", "Settings", "MainTop", "2000");
    // The placement is what the frame's load applies; the window arrangement maximises the frame later.
    model::appState().LanguageDialogDone = 1;
    model::MainWindow() = new frmMain;
    shell::mainFrame()->Form_Load();
    EXPECT_EQ(shell::mainFrame()->pos().x(), platform::twipsToPixels(1000));
    EXPECT_EQ(shell::mainFrame()->pos().y(), platform::twipsToPixels(2000));
    EXPECT_EQ(shell::mainFrame()->width(),
              std::max(platform::twipsToPixels(6500), shell::mainFrame()->menuBar()->sizeHint().width()))
        << "the default width, or the menu bar's where that is wider";
}

// Before the frame is maximised (while the splash shows), the frame's default place holds its whole menu
// bar: no title folds away behind the bar's extension.
TEST_F(StartupShutdown, TheFrameUnderTheSplashShowsItsWholeMenuBar) {
    testsupport::ScriptedModals modals;
    bool folded = true;
    modals.then([&](QDialog& dialog) {
        QMenuBar* bar = shell::mainFrame()->menuBar();
        QCoreApplication::processEvents();
        folded = bar->width() < bar->sizeHint().width();
        return closeSplash(dialog);
    });
    writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 1800\r\n");
    ASSERT_TRUE(shell::Main(QString()));
    EXPECT_FALSE(folded);
}

// Every answer to the closing questions, with what must be left behind.
struct CloseCase {
    const char* name;
    bool simulating;
    bool modified;
    bool hasPath;
    std::vector<int> answers; // message boxes in order
    bool cancelSaveDialog;    // the Save As dialog of an untitled program is cancelled
    bool unwritableTarget;    // the program's own path cannot be written
    bool closes;
    bool defWritten;
    bool saved;
};

class ClosingQuestions : public StartupShutdown, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingQuestions, TheAnswersDecideWhetherTheFrameClosesAndWhatIsWritten) {
    const CloseCase& c = GetParam();
    QString path;
    if (c.hasPath) {
        path = c.unwritableTarget ? programPath("missing-folder/p.h53") : programPath("p.h53");
        if (!c.unwritableTarget) {
            ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), path));
        }
    }
    ASSERT_TRUE(startWith(c.hasPath && !c.unwritableTarget ? path : QString()));
    if (c.unwritableTarget) {
        model::program().ProgramFilePath = path;
        model::program().ProgramFileName = "p.h53";
    }
    frmMain* frame = shell::mainFrame();
    frame->show();
    editor::RecordUndo();
    model::program().LadderGrid[5] = 133;
    model::ProgramModified() = c.modified;
    runtime::runState().SimulationRunning = c.simulating;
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
    frame->setGeometry(30, 40, 500, 400);
    frame->close();
    EXPECT_EQ(platform::GetSetting("Quorvel Software", "Settings", "MainLeft"), "450");
    EXPECT_EQ(platform::GetSetting("Quorvel Software", "Settings", "MainWidth"), "7500");
    EXPECT_FALSE(runtime::runState().SimulationRunning);
}

// A lock file that no instance holds never refuses the program, whichever user left it and whatever mode
// it has; one that an instance of another user holds does. The other user is played by setpriv, so this
// needs the superuser; the opener is the real program started as a third user.
TEST_F(StartupShutdown, AnotherUsersLockRefusesTheProgramOnlyWhileItIsHeld) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing two other users takes the superuser (setpriv)";
    struct Row {
        const char* name;
        bool held;
    };
    const std::vector<Row> rows = {{"a lock left by a killed instance, kept to its owner", false},
                                   {"a lock held by a running instance", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir shared(
            QStringLiteral("/tmp/quorvel-shared-XXXXXX")); // a folder that both users write, as a project
                                                           // folder on a shared drive
        ASSERT_TRUE(shared.isValid());
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        const QString program = shared.path() + QStringLiteral("/pump.h53");
        ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), program));
        QFile::setPermissions(program, QFileDevice::Permissions(0x6644));
        const QString lock = program + QStringLiteral(".temp");
        const QStringList asOwner = {QStringLiteral("--reuid=4242"), QStringLiteral("--regid=4242"),
                                     QStringLiteral("--clear-groups"), QStringLiteral("sh"),
                                     QStringLiteral("-c")};
        // An instance holds the lock file and the program file; a killed one left the lock file only.
        const QString script = row.held ? QStringLiteral("umask 077; exec flock -n '%1' flock -n '%2' -c "
                                                         "'echo held; read line'")
                                              .arg(program, lock)
                                        : QStringLiteral("umask 077; : > '%1'").arg(lock);
        QProcess owner;
        owner.start(QStringLiteral("setpriv"), asOwner + QStringList{script});
        if (row.held)
            ASSERT_TRUE(owner.waitForReadyRead(10000)) << "the other user's instance took no lock";
        else
            ASSERT_TRUE(owner.waitForFinished(10000));
        ASSERT_EQ(QFileInfo(lock).ownerId(), 4242u);
        ASSERT_EQ(QFileInfo(lock).permissions() & QFile::ReadOther, 0);

        QTemporaryDir home(QStringLiteral("/tmp/quorvel-home-XXXXXX"));
        ASSERT_TRUE(home.isValid());
        ASSERT_FALSE(testsupport::homeWithLanguageChosen(home.path()).isEmpty());
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                    {QStringLiteral("-R"), QStringLiteral("4343:4343"), home.path()}),
                  0);
        QProcess opener;
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        opener.setProcessEnvironment(env);
        opener.start(QStringLiteral("setpriv"),
                     {QStringLiteral("--reuid=4343"), QStringLiteral("--regid=4343"),
                      QStringLiteral("--clear-groups"), QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), program});
        ASSERT_TRUE(opener.waitForStarted(10000));
        // The program holds the file once its lock file is its own and nobody else can lock it.
        const auto openedByThirdUser = [&] {
            return QFileInfo(lock).ownerId() == 4343u &&
                   QProcess::execute(QStringLiteral("flock"),
                                     {QStringLiteral("-n"), lock, QStringLiteral("true")}) == 1;
        };
        // Looked at without an event loop: an earlier test's close asked the application's loops to end.
        QElapsedTimer clock;
        clock.start();
        bool opened = openedByThirdUser();
        while (!opened && clock.elapsed() < (row.held ? 8000 : 30000)) {
            QThread::msleep(100);
            opened = openedByThirdUser();
        }
        EXPECT_EQ(opened, !row.held);
        if (row.held) {
            EXPECT_EQ(QFileInfo(lock).ownerId(), 4242u) << "a held lock was replaced";
            EXPECT_EQ(owner.state(), QProcess::Running);
        } else {
            EXPECT_EQ(opener.state(), QProcess::Running) << "the left lock ended the start";
            EXPECT_NE(QFileInfo(lock).permissions() & QFile::ReadOther, 0)
                << "the new lock file cannot be tested by the other users";
        }
        opener.kill();
        opener.waitForFinished(5000);
        owner.closeWriteChannel();
        owner.waitForFinished(5000);
    }
}

// Without any lock file the program is refused as before, but the box says why and where.
TEST_F(StartupShutdown, AFolderThatCannotHoldALockFileIsNamedInsteadOfAnOpenedFile) {
    const QString folder = programPath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The superuser writes any folder but the kernel's own.
    const bool stillWritable = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    const QString lockFolder = stillWritable ? QStringLiteral("/proc") : folder;
    const QString path = lockFolder + QStringLiteral("/pump.h53");
    writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\n");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    EXPECT_THROW(shell::Main(path), ProcessEnded);

    ASSERT_EQ(boxes.prompts().size(), 1u);
    const QString prompt = boxes.prompts()[0];
    EXPECT_TRUE(prompt.startsWith("No lock file can be made for pump.h53 in the folder " + lockFolder + " ("))
        << prompt.toStdString();
    EXPECT_FALSE(model::MainWindowReady());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A save killed after any of its steps, then the next start: either the file is the old one or the new one,
// and a complete new copy that lies beside it under a name of its own is offered and opens as the changed
// program under its file. Nothing else of the save is left.
TEST_F(StartupShutdown, ASaveKilledAtAnyStepLeavesNoCopyThatTheNextStartDoesNotOffer) {
    struct Row {
        const char* name;
        platform::StagedStep killedAfter;
        int16_t fileMarker;
        bool offered;
    };
    const std::vector<Row> rows = {
        {"before the copy exists", platform::StagedStep::CopyAnnounced, 1, false},
        {"while the copy is written", platform::StagedStep::CopyCreated, 1, false},
        {"between the copy and the rename", platform::StagedStep::CopyComplete, 1, true},
        {"after the rename", platform::StagedStep::Replaced, 2, false},
    };
    const auto contactOf = [](const model::ProgramData& data) { return data.LadderGrid[1]; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.path() + QStringLiteral("/pump.h53");
        model::ProgramData old = testsupport::clearedProgram();
        old.LadderGrid[0] = model::kInputI;
        old.LadderGrid[1] = int16_t(model::kOperandBase + 1);
        ASSERT_TRUE(model::saveProgramFile(old, path));

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The first run: File > Save of the edited program, killed after the step.
            model::ProgramData& p = model::program();
            p = old;
            p.LadderGrid[1] = int16_t(model::kOperandBase + 2);
            p.ProgramFilePath = path;
            p.ProgramFileName = QStringLiteral("pump.h53");
            platform::stagedStepSeam() = [&row](platform::StagedStep step) {
                if (step == row.killedAfter)
                    ::raise(SIGKILL);
            };
            editor::SaveProgram(false);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran past the step";

        model::ProgramData onDisk;
        ASSERT_TRUE(model::loadProgramFile(onDisk, path));
        EXPECT_EQ(contactOf(onDisk), model::kOperandBase + row.fileMarker);

        testsupport::ScriptedBoxes boxes;
        if (row.offered)
            boxes.answer(platform::vbYes);
        ASSERT_TRUE(startWith(QString()));
        if (row.offered) {
            ASSERT_EQ(boxes.prompts().size(), 1u);
            EXPECT_TRUE(boxes.prompts()[0].startsWith("The last save of " + path + " did not finish."))
                << boxes.prompts()[0].toStdString();
            EXPECT_EQ(model::program().ProgramFilePath, path);
            EXPECT_TRUE(model::ProgramModified());
            EXPECT_EQ(contactOf(model::program()), model::kOperandBase + 2)
                << "the new content was not opened";
            EXPECT_EQ(shell::mainFrame()->windowTitle(),
                      "Quorvel Software      ( pump.h53 )  ( " + path + " )");
        } else {
            EXPECT_TRUE(boxes.prompts().empty());
        }
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^pump\\.h53\\.[A-Za-z0-9]{6}$"))),
                  QStringList())
            << "a copy of the save is left that nothing names";
        TearDown();
        SetUp();
    }
}

} // namespace
