/*
 * Runs the start-up as one fixed sequence: settings and start values first, then the frame and the
 * command-line program, then the splash, and last the editor windows inside the frame. The start
 * values go into one shared StartupState. An exception derived from std::exception at any step
 * ends the sequence; it is reported in a message box, the frame is closed if there is one, and the
 * caller learns that no event loop is wanted.
 */
#include "shell/main_module.h"

#include "blocks/block_dialogs.h"
#include "comm/device_protocol.h"
#include "editor/cell_picture.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/program_open_save.h"
#include "editor_menus/command_states.h"
#include "editor_menus/palette_form.h"
#include "model/app_identity.h"
#include "model/run_time_error.h"
#include "model/view_mode.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/host.h"
#include "run_windows/error_form.h"
#include "runtime/run_state.h"
#include "shell/config_ini.h"
#include "shell/frm_main.h"
#include "shell/opening_form.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <exception>

namespace shell {

// The state is built on the first call and every later call returns the same object, so a change
// made through the reference is seen by all callers.
StartupState& startupState() {
    static StartupState state;
    return state;
}

} // namespace shell

namespace {

void recordStartValues() {
    shell::StartupState& s = shell::startupState();
    // The local time can jump when the system clock is set; the monotonic count beside it cannot,
    // so it suits measuring elapsed time.
    s.AppStartTime = platform::localNow();
    s.AppStartMonotonic = platform::monotonicMilliseconds();
    s.DecimalSeparator = platform::decimalSeparator();
    s.HelpFolder = platform::installFolder() + QStringLiteral("/help");
}

void fillDeviceCompatTable() {
    auto& table = shell::startupState().DeviceCompatTable;
    // The bound equals the size of DeviceCompatTable, codes 0 to 15; change the two together.
    for (int code = 0; code < 16; ++code)
        table[size_t(code)] = comm::kDeviceCompatTable[size_t(code)];
}

// The splash was loaded, and its four seconds started, by the frame's load.
void showSplash(frmMain& frame) {
    if (frame.splash)
        platform::showModal(*frame.splash);
    frame.splash.reset();
}

// The ladder window loads the command-line program, or an empty one when none was named, and shows it
// with its first contact selected.
void loadLadderWindow(frmMain& frame) {
    auto* ladder = new Form1;
    // addSubWindow wraps the widget in a subwindow that belongs to the MDI area, so nothing here
    // deletes the three windows.
    QMdiSubWindow* window = frame.mdiArea->addSubWindow(ladder, Qt::FramelessWindowHint);
    ladder->Form_Load();
    auto* errors = new error_form;
    QMdiSubWindow* errorsWindow = frame.mdiArea->addSubWindow(errors, Qt::Tool | Qt::WindowTitleHint);
    errorsWindow->show();
    auto* palette = new Form2;
    frame.mdiArea->addSubWindow(palette, Qt::FramelessWindowHint)->show();
    palette->Form_Load();
    editor_menus::ArrangeMainWindows();
    window->show();
    editor_menus::ArrangeMainWindows();
    ladder->Pict_contact[0]->setFocus();
    // The kind is set before the call because SelectCell is given kind and index from the editor
    // state; the index is used as it stands there.
    editor::editorState().SelCellKind = model::kContactCell;
    ladder->SelectCell(editor::editorState().SelCellKind, editor::editorState().SelCellIndex);
    palette->OpenToolBar();
}

} // namespace

namespace shell {

bool Main(const QString& commandLine) {
    try {
        runtime::ClearRunState();
        shell::ReadConfigFile();
        recordStartValues();
        // Later steps reach the frame through shell::mainFrame(), so it has to be created before
        // the links are connected and the program is opened.
        model::MainWindow() = new frmMain;
        blocks::ConnectBlockDialogLinks(shell::mainFrame());
        editor::OpenCommandLineFile(commandLine);
        model::MainWindowReady() = true;
        shell::mainFrame()->Form_Load();
        shell::mainFrame()->show();
        model::LoadViewMode();
        shell::mainFrame()->showViewMode();
        showSplash(*shell::mainFrame());
        fillDeviceCompatTable();
        loadLadderWindow(*shell::mainFrame());
        return true;
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromUtf8(error.what()), platform::vbCritical, model::AppTitle);
        // The failure may have come before the frame was created, so its pointer is tested.
        if (frmMain* frame = shell::mainFrame())
            frame->close();
        return false;
    }
}

} // namespace shell
