/*
 * Runs the main window's menu items and toolbar buttons on a real frmMain and checks what they
 * leave in the program model, the run and link flags, the config file and the window itself. The
 * fixture builds and loads the frame, and a test then triggers an action or calls a click handler
 * directly. Calls that would leave the frame are caught by lambdas put into model::windowLinks()
 * or the platform starter and opener, and message boxes and modal dialogs are answered from
 * scripts queued before the trigger. Most of this state is process-wide, so the order of set-up
 * and tear-down matters as much as the checks.
 */
#include "comm/comm_settings.h"
#include "comm/link.h"
#include "comm/link_state.h"
#include "device/device_settings.h"
#include "editor/editor_state.h"
#include "editor/undo_commands.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/open_file_state.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/view_mode.h"
#include "model/window_links.h"
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/string_table.h"
#include "run_windows/run_parameters.h"
#include "runtime/program_reset.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"
#include "shell/language.h"
#include "shell/opening_form.h"
#include "support/test_env.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Gives each test a freshly loaded frame over a ladder grid filled with 128, the value the New
// command also leaves in a cleared cell. The model, the links and the settings are globals that
// outlive the frame, so a test that depends on one of them sets it first.
class FrameCommands : public testing::Test {
  protected:
    void SetUp() override {
        model::program().LadderGrid.fill(128);
        // Set before the frame is built and loaded, so that Form_Load already finds the language
        // choice made.
        model::appState().LanguageDialogDone = 1;
        editor::ResetUndoHistory();
        frame = std::make_unique<frmMain>();
        // The global pointer does not own the frame; the fixture's unique_ptr does. It is set
        // before Form_Load so that code reached from there can find the main window.
        model::MainWindow() = frame.get();
        frame->Form_Load();
        frame->splash.reset();
        model::rebuildUndoFolders();
    }
    void TearDown() override {
        frame.reset();
        shell::ApplyQtLanguage(model::kEnglishOffset); // Qt's texts are process-wide
        // The hooks installed by the tests capture locals of the test body by reference. Those
        // locals are gone once the body returns, so the hooks must not survive into the next test;
        // the same goes for the starter and the opener below.
        model::windowLinks() = model::WindowLinks{};
        platform::setProgramStarter(nullptr);
        platform::setUrlOpener(nullptr);
    }

    // Gives an empty string when the file cannot be opened, so a contains() check fails instead of
    // reading nothing unnoticed. The file is opened without QIODevice::Text, which keeps the
    // "\r\n" line ends that the callers match.
    static QString configText() {
        QFile file(model::ConfigFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    std::unique_ptr<frmMain> frame;
};

// Puts edits into the model, triggers New and answers the save question in three ways. Only "No"
// clears: cell 7 goes from 133 back to 128 and the modified flag drops. After Cancel, or Yes
// followed by a cancelled Save As, the cell is still 133 and the flag still set, so nothing
// unsaved is lost.
TEST_F(FrameCommands, NewAfterAFailedOrCancelledSaveKeepsTheEdits) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool cancelDialog;
        bool cleared;
    };
    const Case cases[] = {
        {"Cancel", {platform::vbCancel}, false, false},
        {"Yes, Save As cancelled", {platform::vbYes}, true, false},
        {"No", {platform::vbNo}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on each pass, because the cases share one frame and one model and a clearing
        // case would otherwise leave nothing for a later one to lose.
        model::program().LadderGrid[7] = 133;
        model::program().ControllerModel = 3;
        model::program().ExpansionPresent = {1, 0, 1};
        device::deviceSettings().DstSettings[4] = "1";
        model::ProgramModified() = true;
        // Lives for one pass only, so shown()[0] below is the first box of this case and not of an
        // earlier one.
        testsupport::ScriptedBoxes boxes;
        for (int a : c.answers)
            boxes.answer(a);
        testsupport::ScriptedFileDialogs dialogs;
        if (c.cancelDialog)
            dialogs.cancel();
        frame->item("mnuFileNew")->trigger();
        EXPECT_EQ(boxes.shown()[0].prompt, "Do you want to save the changes you made?");
        EXPECT_EQ(model::program().LadderGrid[7], c.cleared ? 128 : 133);
        EXPECT_EQ(model::ProgramModified(), !c.cleared);
        EXPECT_EQ(model::program().ControllerModel, 3) << "New keeps the model";
        if (c.cleared) {
            EXPECT_EQ(model::program().ExpansionPresent, (std::array<int16_t, 3>{}));
            EXPECT_EQ(device::deviceSettings().DstSettings[4], "0");
            EXPECT_EQ(frame->windowTitle(), "Quorvel Software      ( Untitled.h53 )  (  )");
            EXPECT_TRUE(QFileInfo(model::undoState().UndoFolderPath).isDir());
            EXPECT_TRUE(frame->item("mnuViewFuncSelector")->isChecked()) << "New shows the palette again";
        }
    }
}

// The cursor stands on cell 3 * 12 + 10 = 46, yet the code is written to cell 45, the first of the
// three cells prepared here. So the command has to find the start of the element from a cell
// inside it. For example, entry 1 of mnuEditSetRetNonRet turns the 148 in cell 45 into 83, and one
// Undo brings back 148.
TEST_F(FrameCommands, RetentiveSubMenusWriteTheCoilFunctionAsAnUndoableEdit) {
    struct Case {
        const char* menu;
        int entry;
        int16_t code;
    };
    const Case cases[] = {
        {"mnuEditLevRetNonRet", 0, 150}, {"mnuEditLevRetNonRet", 1, 149},   {"mnuEditSetRetNonRet", 0, 151},
        {"mnuEditSetRetNonRet", 1, 83},  {"mnuEditResetRetNonRet", 0, 152}, {"mnuEditResetRetNonRet", 1, 82},
    };
    int checks = 0;
    model::windowLinks().RefreshErrorsPanel = [&] { ++checks; }; // once by the check, once by the command
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.entry));
        // Clears the history left by the previous case, so that CanUndoMore() below can only be
        // true because of this command.
        editor::ResetUndoHistory();
        model::rebuildUndoFolders();
        model::ProgramModified() = false;
        auto& grid = model::program().LadderGrid;
        grid[3 * 12 + 9] = 148;
        grid[3 * 12 + 10] = 77;
        grid[3 * 12 + 11] = 210 + 5;
        editor::editorState().CurrentCellIndex = 3 * 12 + 10;
        // Checked beforehand so that the command has a mark to clear; otherwise the last check of
        // this group would pass without proving anything.
        frame->mnuEditProperties[10]->setChecked(true);
        frame->item(c.menu, c.entry)->trigger();
        EXPECT_EQ(grid[3 * 12 + 9], c.code);
        EXPECT_TRUE(model::ProgramModified());
        EXPECT_TRUE(model::UndoRedoHistory().CanUndoMore());
        EXPECT_TRUE(frame->item(c.menu, c.entry)->isChecked());
        // 1 - entry is the other item of the pair: 1 for entry 0, and 0 for entry 1.
        EXPECT_FALSE(frame->item(c.menu, 1 - c.entry)->isChecked());
        EXPECT_FALSE(frame->mnuEditProperties[10]->isChecked());

        editor::Undo();
        EXPECT_EQ(grid[3 * 12 + 9], 148) << "the change is undone";
    }
    // Six cases at two refreshes each make 12, which leaves no refresh through this hook for the
    // six Undo calls.
    EXPECT_EQ(checks, 12);
}

// Calls the handler for indexes 0 to 18 and records what reaches the ladder window. Indexes 11, 12
// and 13 are the ones held back, so 16 of the 19 arrive, in the order they were clicked.
TEST_F(FrameCommands, ElementItemsPassToTheLadderWindowExceptTheSubMenuParents) {
    std::vector<int> passed;
    model::windowLinks().mnuEditProperties_Click = [&](int index) { passed.push_back(index); };
    for (int i = 0; i < 19; ++i)
        frame->mnuEditProperties_Click(i);
    EXPECT_EQ(passed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18}));
}

TEST_F(FrameCommands, FunctionToolboxHidesAndShowsThePalette) {
    std::vector<bool> shown;
    model::windowLinks().ShowPalette = [&](bool visible) { shown.push_back(visible); };
    QAction* toolbox = frame->item("mnuViewFuncSelector");
    // setChecked() emits toggled but not triggered, so this fixes the starting state without
    // running the command. The first entry in shown therefore comes from the first trigger().
    toolbox->setChecked(true);
    toolbox->trigger();
    EXPECT_FALSE(toolbox->isChecked());
    toolbox->trigger();
    EXPECT_TRUE(toolbox->isChecked());
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// The menu item opens the monitor and the toolbar button closes it, so the two must share one
// state: both check marks and the button's tooltip follow the window whichever of them was used.
// The window pointer is null as soon as the closing click returns.
TEST_F(FrameCommands, ViewParametersOpensAndClosesTheMonitorFromTheItemAndTheButton) {
    int checks = 0;
    model::windowLinks().RefreshErrorsPanel = [&checks] { ++checks; };
    QAction* viewItem = frame->item("mnuViewParameters");
    QAction* button = frame->toolbarButton("Parameters");
    viewItem->trigger();
    ASSERT_NE(run_windows::RunParametersWindow(), nullptr);
    EXPECT_TRUE(run_windows::RunParametersWindow()->isVisible());
    EXPECT_TRUE(viewItem->isChecked());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->toolTip(), "Hide Parameters");
    frame->toolbarMain_ButtonClick(QStringLiteral("Parameters"));
    EXPECT_EQ(run_windows::RunParametersWindow(), nullptr);
    EXPECT_FALSE(viewItem->isChecked());
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->toolTip(), "Show Parameters");
    EXPECT_EQ(checks, 1) << "closing the monitor checks the program again";
}

TEST_F(FrameCommands, HidingTheToolbarGrowsThePanelsOnceAndShowingItShrinksThemBack) {
    // isVisible() is true only when the parents are shown too, so without this the toolbar would
    // count as hidden from the start.
    frame->show();
    std::vector<int> grown;
    model::windowLinks().GrowPanels = [&](int twips) { grown.push_back(twips); };
    // GrowPanels takes twips, at 15 to the pixel: a toolbar 40 pixels high gives 600. The height
    // is read before the toolbar is hidden, and the two calls, h and -h, add up to zero, so the
    // panels end at their old size.
    const int h = int(frame->toolbarMain->height() * 15);
    QAction* toolbarItem = frame->item("mnuViewToolbar");
    toolbarItem->trigger();
    EXPECT_FALSE(frame->toolbarMain->isVisible());
    toolbarItem->trigger();
    EXPECT_TRUE(frame->toolbarMain->isVisible());
    EXPECT_EQ(grown, (std::vector<int>{h, -h}));
}

TEST_F(FrameCommands, EditModeIsCheckedAloneAndStored) {
    // Starts as true so that the false expected below can only come from the hook having been
    // called with false.
    bool refreshedWithCheck = true;
    model::windowLinks().RefreshLadderPage = [&](bool withCheck) { refreshedWithCheck = withCheck; };
    frame->mnuViewEditModeMode[2]->trigger();
    EXPECT_FALSE(frame->mnuViewEditModeMode[0]->isChecked());
    EXPECT_TRUE(frame->mnuViewEditModeMode[2]->isChecked());
    EXPECT_FALSE(refreshedWithCheck) << "a redraw without the program check";
    EXPECT_EQ(platform::GetSetting("Quorvel Software", "Startup", "ViewMode"), "2");
}

// Both windows are designed to open in the middle of the screen, clear of the frame's menu bar.
TEST_F(FrameCommands, TheAnalogScalingAndParameterWindowsOpenCentredOnTheScreen) {
    frame->show();
    const platform::ScreenInfo screen = platform::screen();
    const QPoint screenCentre(screen.width / 2, screen.height / 2);
    QRect scaling;
    testsupport::ScriptedModals modals;
    // The trigger returns only after the modal dialog has closed, so the geometry is read inside
    // the script while the dialog is still open.
    modals.then([&scaling](QDialog& dialog) {
        scaling = dialog.geometry();
        return int(QDialog::Rejected);
    });
    frame->item("mnuAnalogScalingConfig")->trigger();
    ASSERT_EQ(modals.shown(), std::vector<QString>{"frmAnalogScaling"});
    // The distance of 2 allows for rounding on both axes. QRect::center() of a rectangle 100 wide
    // at x = 0 is 49, while 100 / 2 is 50; one pixel off in x and one in y give a Manhattan length
    // of 2.
    EXPECT_LE((scaling.center() - screenCentre).manhattanLength(), 2) << scaling.x() << "," << scaling.y();

    frame->item("mnuViewParameters")->trigger();
    QWidget* parameters = run_windows::RunParametersWindow();
    ASSERT_NE(parameters, nullptr);
    ASSERT_TRUE(parameters->isVisible());
    EXPECT_LE((parameters->geometry().center() - screenCentre).manhattanLength(), 2)
        << parameters->x() << "," << parameters->y();
    frame->item("mnuViewParameters")->trigger();
}

TEST_F(FrameCommands, TheEditModesAreOneChoiceOfThree) {
    QActionGroup* group = frame->mnuViewEditModeMode[0]->actionGroup();
    ASSERT_NE(group, nullptr) << "drawn as radio items only when grouped";
    EXPECT_TRUE(group->isExclusive());
    for (QAction* mode : frame->mnuViewEditModeMode)
        EXPECT_EQ(mode->actionGroup(), group) << mode->objectName().toStdString();
    // The repeated 1 chooses the mode that is already set, which must stay checked and not toggle
    // off. The 0 then checks that the mark moves back.
    for (const int chosen : {1, 1, 0}) {
        SCOPED_TRACE(chosen);
        frame->mnuViewEditModeMode[std::size_t(chosen)]->trigger();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frame->mnuViewEditModeMode[std::size_t(i)]->isChecked(), i == chosen) << i;
    }
}

TEST_F(FrameCommands, ALanguageItemStoresTheOffsetAndAsksForARestartInTheNewLanguage) {
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    frame->item("mnuSpanish")->trigger();
    EXPECT_EQ(model::appState().LanguageOffset, 2700);
    EXPECT_TRUE(frame->item("mnuSpanish")->isChecked());
    EXPECT_FALSE(frame->item("mnuEnglish")->isChecked());
    EXPECT_TRUE(configText().contains("Language:= 2700\r\n"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // String ids are shifted by the language offset, so the restart message is looked up at 4213 +
    // 2700 = 6913. The box already speaks the new language while the menus keep the old one.
    EXPECT_EQ(boxes.shown()[0].prompt, platform::lookupString(4213 + 2700).value());
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbInformation);
    EXPECT_EQ(frame->item("mnuFile")->text(), "&File") << "nothing is translated again before a restart";
}

// Shows a real Yes/No box the way the program asks its questions, reads its buttons and answers No.
std::vector<QString> yesNoButtonsOfARealBox() {
    std::vector<QString> texts;
    // A scripted handler would answer in place of the real box, so it is taken out here and put
    // back after the box closes. This lets a caller hold a ScriptedBoxes of its own around the
    // call.
    const platform::MsgBoxHandler scripted = platform::setMsgBoxHandler(nullptr);
    // MsgBox blocks until it is answered, so the code that reads and clicks the buttons has to be
    // queued first. The zero timer fires inside the box's own event loop, when the box is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Qt marks the shortcut letter with an ampersand, so "&Yes" is compared as "Yes".
        for (const QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No})
            texts.push_back(box->button(button)->text().remove(u'&'));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(platform::MsgBox("Save the changes?", platform::vbYesNo, "Quorvel Software"), platform::vbNo);
    platform::setMsgBoxHandler(scripted);
    return texts;
}

TEST_F(FrameCommands, QtsOwnButtonsFollowTheChosenLanguageAndComeBackToEnglish) {
    const std::vector<QString> english{QStringLiteral("Yes"), QStringLiteral("No")};
    ASSERT_EQ(yesNoButtonsOfARealBox(), english);
    // English comes after Polish to show that a translation can be taken out again, and Portuguese
    // follows Spanish directly to show one translation replacing another. Spanish shares "No" with
    // English, so only "Sí" tells them apart there.
    const struct {
        const char* item;
        std::vector<QString> buttons;
    } cases[] = {
        {"mnuPolish", {QStringLiteral("Tak"), QStringLiteral("Nie")}},
        {"mnuEnglish", english},
        {"mnuSpanish", {QStringLiteral("Sí"), QStringLiteral("No")}},
        {"mnuPortugese", {QStringLiteral("Sim"), QStringLiteral("Não")}},
        {"mnuEnglish", english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        frame->item(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(yesNoButtonsOfARealBox(), c.buttons);
    }
}

TEST_F(FrameCommands, AStoredLanguagePutsQtsOwnButtonsIntoItAtStartUp) {
    // SetUp has already loaded a frame, so it is destroyed and the start repeated with the offset
    // stored before Form_Load. MainWindow() must be pointed at the new frame, since it still holds
    // the address of the old one.
    frame.reset();
    model::appState().LanguageDialogDone = 1;
    model::appState().LanguageOffset = model::kPolishOffset;
    frame = std::make_unique<frmMain>();
    model::MainWindow() = frame.get();
    frame->Form_Load();
    frame->splash.reset();
    EXPECT_EQ(yesNoButtonsOfARealBox(), (std::vector<QString>{QStringLiteral("Tak"), QStringLiteral("Nie")}));
}

TEST_F(FrameCommands, InstallUsbDriversStartsTheRaiserAndRemembersIt) {
    std::vector<QString> started;
    std::vector<QStringList> arguments;
    bool startWorks = false;
    // startWorks is captured by reference, so changing it between the two triggers turns a failing
    // start into a working one without a new starter. Both attempts are recorded, which is why the
    // checks below look at index 1.
    platform::setProgramStarter([&](const QString& path, const QStringList& args) {
        started.push_back(path);
        arguments.push_back(args);
        return startWorks;
    });
    frame->item("mnuOptionUSBDrv")->trigger();
    EXPECT_EQ(comm::commSettings().UsbDriverFirstRun, 0) << "a raiser that cannot start changes nothing";
    startWorks = true;
    frame->item("mnuOptionUSBDrv")->trigger();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], platform::installFolder() + "/zenithor");
    EXPECT_TRUE(QFileInfo(started[1]).isAbsolute());
    EXPECT_TRUE(arguments[1].isEmpty()) << "the raiser is started without arguments";
    EXPECT_EQ(comm::commSettings().UsbDriverFirstRun, 1);
    EXPECT_TRUE(configText().contains("Value:= 1\r\n"));
}

// While mnuSimulationEnd is disabled, the toolbar button has no effect and both run flags stay
// set. Once the item is enabled, the same click clears them and raises the abort flag for the
// link.
TEST_F(FrameCommands, StopAndTheTimersSetTheSharedFlags) {
    runtime::runState().SimulationRunning = true;
    runtime::runState().SimulatingWithDevice = true;
    frame->toolbarMain_ButtonClick("SimulationEnd");
    EXPECT_TRUE(runtime::runState().SimulationRunning) << "Stop does nothing until a run enables it";
    frame->item("mnuSimulationEnd")->setEnabled(true);
    frame->toolbarMain_ButtonClick("SimulationEnd");
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_FALSE(runtime::runState().SimulatingWithDevice);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);

    frame->tmrTimeOut->start(5);
    // qWait() keeps the event loop running, which the timer needs in order to fire. The 5 ms timer
    // has ample time to expire, and it must be inactive afterwards because it fires only once.
    QTest::qWait(50);
    EXPECT_TRUE(comm::linkState().CommTimeOutFlag);
    EXPECT_FALSE(frame->tmrTimeOut->isActive());
}

// The link works on the frame's own timer object, not on a second one, as the address comparison
// shows. Arming for 20 ms and waiting 80 raises the flag; 5000 ms is then long enough that the
// cleared flag cannot be raised again before it is read.
TEST_F(FrameCommands, TheLinkArmsTheFramesReplyTimer) {
    EXPECT_EQ(&comm::tmrTimeOut(), frame->tmrTimeOut);
    comm::StartResponseTimer(20);
    EXPECT_TRUE(frame->tmrTimeOut->isActive());
    EXPECT_EQ(frame->tmrTimeOut->interval(), 20);
    QTest::qWait(80);
    EXPECT_TRUE(comm::linkState().CommTimeOutFlag);
    comm::StartResponseTimer(5000);
    EXPECT_FALSE(comm::linkState().CommTimeOutFlag) << "arming the timer clears the flag";
    comm::StopResponseTimer();
    EXPECT_FALSE(frame->tmrTimeOut->isActive());
}

TEST_F(FrameCommands, TheVideoPageOpensFromTheInstallFolder) {
    QString opened;
    platform::setUrlOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    frame->item("mnuOptionUSBDrvVideo")->trigger();
    EXPECT_EQ(opened, platform::installFolder() + "/QUORVEL.htm");
}

TEST_F(FrameCommands, ToolbarButtonsRunTheirMenuCommands) {
    model::program().LadderGrid[0] = 73;
    model::program().LadderGrid[1] = 210;
    // The undo step is recorded before the edit, so it holds 73. Undo then goes from 99 to 73, and
    // Redo returns to 99.
    editor::RecordUndo();
    model::program().LadderGrid[0] = 99;
    frame->toolbarMain_ButtonClick("Undo");
    EXPECT_EQ(model::program().LadderGrid[0], 73);
    frame->toolbarMain_ButtonClick("Redo");
    EXPECT_EQ(model::program().LadderGrid[0], 99);
    frame->toolbarMain_ButtonClick("Delete");
    frame->toolbarMain_ButtonClick("Print");
    EXPECT_EQ(model::program().LadderGrid[0], 99);
    // With the flag cleared, New has no changes to ask about, and no box is scripted in this test.
    // Cell 0 going from 99 to 128 shows that the command ran.
    model::ProgramModified() = false;
    frame->toolbarMain_ButtonClick("New");
    EXPECT_EQ(model::program().LadderGrid[0], 128);
}

} // namespace

namespace {

TEST_F(FrameCommands, F1OpensTheHelpPageOfTheFrameOrOfTheHoveredMenuItem) {
    std::vector<QString> opened;
    platform::setUrlOpener([&](const QString& path) {
        opened.push_back(path);
        return true;
    });
    QDir().mkpath(platform::installFolder() + "/help");
    // Empty files are enough because the opener is replaced and only the paths are compared. They
    // have to exist, since a missing page is reported in a box instead of being opened.
    for (const char* page : {"10", "250", "index"}) {
        QFile f(platform::installFolder() + "/help/" + page + ".html");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTest::keyClick(frame.get(), Qt::Key_F1);
    QMenu* simulation = frame->menu("mnuSimulation");
    // Makes the item the hovered one without a mouse, so F1 sent to the menu opens page 250, the
    // item's page, while F1 sent to the frame opens page 10.
    simulation->setActiveAction(frame->item("mnuSimulateWithPC"));
    QTest::keyClick(simulation, Qt::Key_F1);
    frame->item("mnuHelpContents")->trigger();
    EXPECT_EQ(opened, (std::vector<QString>{platform::helpPagePath(10), platform::helpPagePath(250),
                                            platform::helpPagePath(0)}));
    // The install folder is shared by the tests, and an index page left behind would keep
    // AMissingHelpPageIsReported from finding it missing.
    for (const char* page : {"10", "250", "index"})
        QFile::remove(platform::installFolder() + "/help/" + page + ".html");
}

// A desktop without a browser: xdg-open fails and says so only on its error output. Help > Contents and
// F1 then show the page in the program's own window, with no box.
TEST_F(FrameCommands, WithNoBrowserHelpShowsInAWindowOfTheProgramsOwn) {
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    QFile tool(tools.filePath("xdg-open"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    // Closed before it is run, because Linux refuses to execute a file that is still open for
    // writing. The owner also needs the read right, since the shell reads the script.
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // PATH is replaced, not extended, so no real xdg-open can be found. The script still runs
    // because it names /bin/sh in full and uses only shell built-ins.
    qputenv("PATH", tools.path().toLocal8Bit());
    QDir().mkpath(platform::installFolder() + "/help");
    for (const auto& [page, title] : {std::pair{"index", "Contents"}, std::pair{"10", "Main window"}}) {
        QFile f(platform::installFolder() + "/help/" + page + ".html");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<html><head><title>") + title + "</title></head><body><p>The page " + page +
                ".</p></body></html>");
    }
    testsupport::ScriptedBoxes boxes;
    // Joins the title and the text of the visible help window, as in "Contents: The page index.",
    // so one comparison covers both the page chosen and its title. It is empty when no such window
    // is open.
    const auto shownPage = []() -> QString {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpWindow" && w->isVisible())
                return w->windowTitle() + ": " + w->findChild<QTextBrowser*>()->toPlainText();
        return {};
    };

    frame->item("mnuHelpContents")->trigger();
    EXPECT_EQ(shownPage(), "Contents: The page index.");
    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_EQ(shownPage(), "Main window: The page 10.");

    EXPECT_TRUE(boxes.shown().empty());
    qputenv("PATH", path);
    for (const char* page : {"10", "index"})
        QFile::remove(platform::installFolder() + "/help/" + page + ".html");
}

TEST_F(FrameCommands, AMissingHelpPageIsReported) {
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    frame->mnuHelpContents_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("help/index.html"));
}

} // namespace
