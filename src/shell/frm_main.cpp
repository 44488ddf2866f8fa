/*
 * Runs the program's main window: it builds the menus, toolbar, status bar and timers, then routes
 * commands to the editor, simulation, printing, transfer and device code. The building steps come
 * before the connecting ones, which look actions up by name or key. Other modules reach the frame
 * through shared tables of callbacks that the constructor fills and the destructor clears.
 * Form_Load then applies the language, the stored placement and the folders. Closing passes
 * through Form_QueryUnload, which may refuse, before Form_Unload stores the placement and ends the
 * event loop.
 */
#include "shell/frm_main.h"
#include "editor/undo_commands.h"

#include "blocks/analog_scaling_dialog.h"
#include "comm/comm_settings.h"
#include "comm/crc_tables.h"
#include "comm/device_detection.h"
#include "comm/device_gates.h"
#include "comm/device_identification.h"
#include "comm/device_operation_links.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "comm_setup/communication_error_dialog.h"
#include "comm_setup/ser_setting_form.h"
#include "device/clock_settings.h"
#include "device/device_settings.h"
#include "device/device_utilities.h"
#include "device/password_check.h"
#include "editor/after_edit.h"
#include "editor/clipboard_records.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"

#include "editor/find_form.h"
#include "editor/model_dialog.h"
#include "editor/program_mail.h"
#include "editor/program_open_save.h"
#include "editor_menus/all_comments_dialog.h"
#include "editor_menus/command_states.h"
#include "editor_menus/popup_menus.h"
#include "firmware/update_firmware_window.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/block_usage.h"
#include "model/form_translation.h"
#include "model/host_helpers.h"
#include "model/lang_string.h"
#include "model/line_blocks.h"
#include "model/model_ui.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_file.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/recovery_copies.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/view_mode.h"
#include "model/window_links.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/help_key.h"
#include "platform/host.h"
#include "platform/pictures.h"
#include "platform/popup_menu.h"
#include "platform/process.h"
#include "platform/screen_pointer.h"
#include "platform/settings_store.h"
#include "platform/window_placement.h"
#include "print/comments_print.h"
#include "print/detail_print.h"
#include "print/parameters_print.h"
#include "print/print_state.h"
#include "print/short_print.h"
#include "run_windows/io_form.h"
#include "run_windows/run_parameters.h"
#include "runtime/compile_gate.h"
#include "runtime/device_simulation.h"
#include "runtime/palette_check_marks.h"
#include "runtime/program_check.h"
#include "runtime/program_reset.h"
#include "runtime/run_state.h"
#include "runtime/simulation_runs.h"
#include "shell/about_form.h"
#include "shell/config_ini.h"
#include "shell/frm_whats_new.h"
#include "shell/language.h"
#include "shell/opening_form.h"
#include "simwindow/device_simulation_window.h"
#include "textmsg/text_message_window.h"
#include "textmsg/text_state.h"
#include "transfer/transfer_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace shell {

// The cast does not check the type, so whatever is registered as the main window must be a
// frmMain. The destructor takes the registration back, after which the result is null.
frmMain* mainFrame() {
    return static_cast<frmMain*>(model::MainWindow());
}

} // namespace shell

namespace {

// Dynamic property that holds a toolbar action's key. Lookups and click handlers go by this key
// and not by the visible text or tooltip, so those can change with the language.
constexpr const char* kKeyProperty = "Key";

// The language items and the string-table offsets they choose.
constexpr std::pair<const char*, int16_t> kLanguageItems[] = {{"mnuEnglish", model::kEnglishOffset},
                                                              {"mnuPortugese", model::kPortugueseOffset},
                                                              {"mnuPolish", model::kPolishOffset},
                                                              {"mnuSpanish", model::kSpanishOffset}};

// Gives a menu entry its numeric id as its first text, so 102 becomes "102". The wording the user
// reads is not set while the menus are built.
QString caption(int id) {
    return QString::number(id);
}

} // namespace

frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    model::program().ProgramFileName = QStringLiteral("Untitled.h53");
    comm::BuildCrcTables();
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    // The build steps must run before the connect steps: connectCommands finds menu items by
    // object name, and toolbarButton walks toolbarMain, which is null until buildToolbar has run.
    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildTimers();
    connectCommands();
    connectModelHooks();
    connectCommLinks();
    connectDeviceLinks();
    editor_menus::connectEditMenuLinks();
}

// The link asks for the settings dialog when no link is chosen; the dialog's gate before it writes the
// controller's parameters is the password check.
void frmMain::connectCommLinks() {
    // The link check opens the same modal dialog as the menu command and carries on when it is
    // closed. The callback holds this frame, so the destructor has to empty the entry.
    comm::linkCheckLinks().ShowCommSettings = [this] { mnuOptionCommPort_Click(); };
    comm::commSettingsLinks().CheckDevicePassword = [] { return comm::CheckDevicePassword(); };
}

// The device operations reach the settings file, the commands that must wait while a mode command runs,
// the password prompt and the communication error dialog.
void frmMain::connectDeviceLinks() {
    comm::DeviceOperationLinks& links = comm::deviceOperationLinks();
    links.WriteConfigFile = [] { shell::WriteConfigFile(); };
    links.UpdateUndoRedoCommands = [](bool enabled) { editor::UpdateUndoRedoCommands(enabled); };
    links.EnableMainCommands = [](bool enabled) { editor_menus::EnableMainCommands(enabled); };
    // The toolbar button and the menu item are two separate actions with their own enabled state,
    // so both have to be switched.
    links.DisableSimulationEnd = [this] {
        toolbarButton("SimulationEnd")->setEnabled(false);
        item("mnuSimulationEnd")->setEnabled(false);
    };
    links.AskDevicePassword = [] { return device::AskDevicePassword(); };
    comm_setup::connectCommunicationErrorDialog();
}

// The program model and its history reach the frame's caption and its Undo and Redo commands.
void frmMain::connectModelHooks() {
    model::WindowLinks& links = model::windowLinks();
    // Undo and Redo exist as menu items here and as toolbar buttons in the next callback. Neither
    // follows the other, so the caller has to use both callbacks to keep them alike.
    links.EnableUndoRedoItems = [this](bool undoEnabled, bool redoEnabled) {
        item("mnuEditUndo")->setEnabled(undoEnabled);
        item("mnuEditRedo")->setEnabled(redoEnabled);
    };
    links.EnableUndoRedoButtons = [this](bool undoEnabled, bool redoEnabled) {
        toolbarButton("Undo")->setEnabled(undoEnabled);
        toolbarButton("Redo")->setEnabled(redoEnabled);
    };
    links.SetCaption = [this](const QString& text) { setWindowTitle(text); };
    links.ShowEditorPanels = [this](bool visible) { showEditorPanels(visible); };
    links.ShowSimulatedIOWindow = [this] { run_windows::ShowSimulatedIOWindow(this); };
    links.UnloadSimulatedIOWindow = [] { run_windows::UnloadSimulatedIOWindow(); };
    run_windows::monitorFrameLinks().ShowParametersOpen = [this](bool open) { showParametersOpen(open); };
    links.LoadDeviceScreen = [this] { loadDeviceScreen(); };
    // On a controller model without a device screen loadDeviceScreen loads no window, so a null
    // pointer is an ordinary case here and nothing is shown.
    links.ShowDeviceScreen = [] {
        if (QWidget* screen = textmsg::loadedTextWindow())
            screen->show();
    };
    links.ShowTextMessages = [] { return textmsg::EvaluateSoftTextBlocks::ShowTextMessages(); };
    // The View item's check mark and DeviceScreenChecked describe the same thing. This callback,
    // loadDeviceScreen and mnuViewTextDisplay_Click each write both, and a new place that shows or
    // hides the screen must do so too.
    links.UnloadDeviceScreen = [this] {
        textmsg::UnloadTextMessageWindow();
        item("mnuViewTextDisplay")->setChecked(false);
        textmsg::textState().DeviceScreenChecked = false;
    };
    connectDeviceRunHooks();
}

// A run with the device mirrors the controller's keys on the device screen, and a command to the
// controller switches the editing commands and the Stop command off while it goes.
void frmMain::connectDeviceRunHooks() {
    runtime::DeviceSimulationLinks& links = runtime::deviceSimulationLinks();
    // The window can be loaded and still hidden, which is how loadDeviceScreen leaves it, so a
    // pointer alone does not mean that the user sees it.
    links.TextWindowVisible = [] {
        const QWidget* screen = textmsg::loadedTextWindow();
        return screen && screen->isVisible();
    };
    // Press and release arrive as two callbacks that differ only in the flag, true for down and
    // false for up. Without a loaded screen there is nothing to mirror and the key is dropped.
    links.ZKeyButton_MouseDown = [](int key) {
        if (textmsg::run_text_form* screen = textmsg::loadedTextWindow())
            screen->MirrorDeviceKey(int16_t(key), true);
    };
    links.ZKeyButton_MouseUp = [](int key) {
        if (textmsg::run_text_form* screen = textmsg::loadedTextWindow())
            screen->MirrorDeviceKey(int16_t(key), false);
    };
    links.ShowTextWindowForDevice = [] {
        if (textmsg::run_text_form* screen = textmsg::loadedTextWindow())
            screen->showForDeviceRun();
    };
    // Unlike the callback of the same name in connectDeviceLinks, this one ends with the Stop item
    // and button disabled for either value. They are set after EnableMainCommands, so whatever
    // that call does to them is overridden.
    links.EnableMainCommands = [this](bool enabled) {
        editor_menus::EnableMainCommands(enabled);
        item("mnuSimulationEnd")->setEnabled(false);
        toolbarButton("SimulationEnd")->setEnabled(false);
    };
}

// The device screen of a run: loaded hidden and its View item checked on the models with a screen; the
// item and the separator under it are visible only on those.
void frmMain::loadDeviceScreen() {
    const bool hasScreen = model::hasDeviceScreen(model::program().ControllerModel);
    if (hasScreen) {
        // Showing the window is what loads it here, and hide() then takes it off the screen. It
        // has to be loaded this early because ShowDeviceScreen and the key mirroring act only on a
        // loaded window.
        textmsg::ShowTextMessageWindow(false, this);
        if (QWidget* screen = textmsg::loadedTextWindow())
            screen->hide();
        item("mnuViewTextDisplay")->setChecked(true);
        textmsg::textState().DeviceScreenChecked = true;
    }
    // Set for both outcomes, so that changing from a model with a screen to one without hides the
    // entries that the earlier model made visible.
    item("mnuViewTextDisplay")->setVisible(hasScreen);
    item("mnuViewBar3")->setVisible(hasScreen);
}

// The shared tables outlive the frame while many of their callbacks hold a pointer to it, so they
// are emptied here and later calls find no entry instead of a destroyed window. In the window
// links only the frame's own entries are cleared; those it merely calls, such as UnloadPalette,
// stay as they are. A callback added in the connect methods needs its counterpart here.
frmMain::~frmMain() {
    splash.reset();
    model::WindowLinks& links = model::windowLinks();
    links.EnableUndoRedoItems = nullptr;
    links.EnableUndoRedoButtons = nullptr;
    links.SetCaption = nullptr;
    links.ShowEditorPanels = nullptr;
    links.ShowSimulatedIOWindow = nullptr;
    links.UnloadSimulatedIOWindow = nullptr;
    run_windows::monitorFrameLinks().ShowParametersOpen = nullptr;
    links.LoadDeviceScreen = nullptr;
    links.ShowDeviceScreen = nullptr;
    links.ShowTextMessages = nullptr;
    links.UnloadDeviceScreen = nullptr;
    // Assigning a new object empties the whole table at once, so entries added to it later need no
    // line of their own here.
    runtime::deviceSimulationLinks() = runtime::DeviceSimulationLinks{};
    comm::linkCheckLinks().ShowCommSettings = nullptr;
    comm::commSettingsLinks() = comm::CommSettingsLinks{};
    comm::deviceOperationLinks() = comm::DeviceOperationLinks{};
    editor_menus::disconnectEditMenuLinks();
    // Only the registered frame withdraws itself; if another window has been registered since,
    // that entry stays.
    if (model::MainWindow() == this)
        model::MainWindow() = nullptr;
}

// The frame owns the action, whichever menu shows it. The object name is what item() searches for
// and must be unique, since the search stops at the first match. An empty shortcut leaves the
// action without a key.
QAction* frmMain::addItem(QMenu* parent, const QString& name, const QString& text, const QString& shortcut) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    parent->addAction(action);
    return action;
}

// A separator carries no text: the menu style would draw it at the line's left edge.
QAction* frmMain::addSeparator(QMenu* parent, const QString& name) {
    // Going through addItem gives the separator a name, so it can be hidden or shown like a
    // command, as loadDeviceScreen does with mnuViewBar3.
    QAction* bar = addItem(parent, name, QString());
    bar->setSeparator(true);
    return bar;
}

QMenu* frmMain::menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

// Searches the frame's actions by full control name, then its menus, and gives null when neither
// has it. Callers in this class use the result without a test, so renaming an item in buildMenus
// means changing each lookup of that name as well.
QAction* frmMain::item(const QString& name, int index) const {
    const QString full = platform::controlName(name, index);
    for (QAction* action : findChildren<QAction*>())
        if (action->objectName() == full)
            return action;
    if (QMenu* m = menu(full))
        return m->menuAction();
    return nullptr;
}

// Separators carry no key, so their property reads as empty text and a search for a named key
// passes over them. An unknown key gives null.
QAction* frmMain::toolbarButton(const QString& key) const {
    for (QAction* action : toolbarMain->actions())
        if (action->property(kKeyProperty).toString() == key)
            return action;
    return nullptr;
}

void frmMain::buildMenus() {
    // The name goes on the menu and on its action, so menu() and item() both find the entry. The
    // event filter is what lets eventFilter see F1 while the menu is open; a menu added without it
    // would not answer the key in that way.
    auto topMenu = [this](const QString& name, int id) {
        QMenu* m = menuBar()->addMenu(caption(id));
        m->setObjectName(name);
        m->installEventFilter(this);
        m->menuAction()->setObjectName(name);
        return m;
    };
    auto subMenu = [this](QMenu* parent, const QString& name, int id) {
        QMenu* m = parent->addMenu(caption(id));
        m->setObjectName(name);
        m->installEventFilter(this);
        m->menuAction()->setObjectName(name);
        return m;
    };

    QMenu* file = topMenu("mnuFile", 101);
    addItem(file, "mnuFileNew", caption(102), "Ctrl+N");
    addItem(file, "mnuFileOpen", caption(103), "Ctrl+O");
    addSeparator(file, "mnuFileBar0");
    addItem(file, "mnuFileSave", caption(104), "Ctrl+S");
    addItem(file, "mnuFileSaveAs", caption(105));
    QAction* asBitmap = addItem(file, "mnuFileSaveAsBitmap", caption(106));
    asBitmap->setVisible(false);
    asBitmap->setEnabled(false);
    addSeparator(file, "mnuFileBar1");
    QAction* footer = addItem(file, "mnuEditPrintFooter", caption(107));
    footer->setCheckable(true);
    QMenu* print = subMenu(file, "mnuPrint", 4200);
    addItem(print, "mnuFilePrintShort", caption(4201));
    addItem(print, "mnuFilePrintDetail", caption(4202));
    addItem(print, "mnuPrintParameters", caption(4203));
    addItem(print, "mnuPrintComments", caption(4204));
    addSeparator(file, "mnuFileBar3");
    addItem(file, "mnuFileSend", caption(110));
    addSeparator(file, "mnuFileBar4");
    // Entries 1 to 3 get the ids 111 to 113. They start hidden together with the separator that
    // follows them, so the menu shows no empty group.
    for (int i = 1; i <= 3; ++i)
        addItem(file, platform::controlName("mnuFileMRU", i), caption(110 + i))->setVisible(false);
    addSeparator(file, "mnuFileBar5")->setVisible(false);
    addItem(file, "mnuFileUpdateFirware", caption(4199));
    addSeparator(file, "mnuFileBar6");
    addItem(file, "mnuFileExit", caption(114), "Ctrl+Q");

    QMenu* edit = topMenu("mnuEdit", 121);
    addItem(edit, "mnuEditCut", caption(122), "Ctrl+X");
    addItem(edit, "mnuEditCopy", caption(123), "Ctrl+C");
    addItem(edit, "mnuEditPaste", caption(124), "Ctrl+V");
    addSeparator(edit, "mnuEditBar0");
    addItem(edit, "mnuEditUndo", caption(125), "Ctrl+Z");
    addItem(edit, "mnuEditRedo", caption(126), "Ctrl+Y");
    addSeparator(edit, "mnuEditBar2");
    addItem(edit, "mnuEditFind", caption(127), "Ctrl+F");
    addSeparator(edit, "mnuEditBar3")->setVisible(false);
    // Pairs each member array with the base name of its entries. Position 0 belongs to item 11 of
    // mnuEditProperties, 1 to item 12 and 2 to item 13, which is why the loop indexes it with i -
    // 11.
    const std::array<std::pair<std::array<QAction*, 2>*, const char*>, 3> retentive = {{
        {&mnuEditLevRetNonRet, "mnuEditLevRetNonRet"},
        {&mnuEditSetRetNonRet, "mnuEditSetRetNonRet"},
        {&mnuEditResetRetNonRet, "mnuEditResetRetNonRet"},
    }};
    for (int i = 0; i < 19; ++i) {
        const QString name = platform::controlName("mnuEditProperties", i);
        // Items 11 to 13 are sub-menus with two entries each, the others plain commands. Entry 0
        // must stay the retentive form and entry 1 the non-retentive one, because the click
        // handlers choose the coil code by that index.
        if (i >= 11 && i <= 13) {
            QMenu* sub = subMenu(edit, name, 0);
            // subMenu has just written "0" as the text, since it was given the id 0; the text is
            // emptied like that of the plain items.
            sub->menuAction()->setText(QString());
            mnuEditProperties[i] = sub->menuAction();
            auto& [entries, entryName] = retentive[i - 11];
            (*entries)[0] = addItem(sub, platform::controlName(entryName, 0), caption(4114));
            (*entries)[1] = addItem(sub, platform::controlName(entryName, 1), caption(119));
        } else {
            mnuEditProperties[i] = addItem(edit, name, QString());
        }
        // Empty until a cell's popup fills them; an empty item would show as a blank line.
        mnuEditProperties[i]->setVisible(false);
    }

    QMenu* view = topMenu("mnuView", 141);
    addItem(view, "mnuViewProgramMode", caption(142))->setVisible(false);
    addItem(view, "mnuViewFullScreen", caption(143))->setVisible(false);
    addSeparator(view, "mnuViewBar0")->setVisible(false);
    QAction* errors = addItem(view, "mnuViewErrors", caption(144));
    errors->setCheckable(true);
    errors->setChecked(true);
    addItem(view, "mnuViewFuncSelector", caption(145))->setCheckable(true);
    addSeparator(view, "mnuViewBar1");
    QAction* zKeys = addItem(view, "mnuViewZKeys", caption(147));
    zKeys->setVisible(false);
    zKeys->setEnabled(false);
    QAction* screen = addItem(view, "mnuViewTextDisplay", caption(325));
    screen->setCheckable(true);
    screen->setEnabled(false);
    addSeparator(view, "mnuViewBar3");
    QMenu* editMode = subMenu(view, "mnuViewRefresh", 149);
    // The three modes are one choice: the group draws them as radio items and keeps one chosen.
    auto* editModes = new QActionGroup(this);
    editModes->setObjectName(QStringLiteral("mnuViewEditModeModes"));
    for (int i = 0; i < 3; ++i) {
        // The index ties together the ids 150 to 152, the member array and the flags in
        // mnuViewEditModeModeChecked. Changing the order here changes which mode a click selects.
        mnuViewEditModeMode[i] =
            addItem(editMode, platform::controlName("mnuViewEditModeMode", i), caption(150 + i));
        mnuViewEditModeMode[i]->setCheckable(true);
        editModes->addAction(mnuViewEditModeMode[i]);
    }
    addSeparator(view, "mnuViewBar4");
    addItem(view, "mnuViewProgram", caption(153))->setVisible(false);
    addItem(view, "mnuViewParameters", caption(154))->setCheckable(true);
    addItem(view, "mnuViewComments", caption(155));
    addSeparator(view, "mnuViewBar5");
    QAction* toolbarItem = addItem(view, "mnuViewToolbar", caption(156));
    toolbarItem->setCheckable(true);
    toolbarItem->setChecked(true);

    QMenu* config = topMenu("mnuConfig", 161);
    addItem(config, "mnuConfigModel", caption(162));
    addItem(config, "mnuConfigDeviceUtilities", caption(163));

    QMenu* simulation = topMenu("mnuSimulation", 181);
    addItem(simulation, "mnuSimulateWithPLC", caption(182), "Ctrl+F5");
    addItem(simulation, "mnuSimulateWithPC", caption(183), "F5");
    addItem(simulation, "mnuSimulationEnd", caption(184), "Shift+F5")->setEnabled(false);

    QMenu* transfer = topMenu("mnuTransfer", 201);
    addItem(transfer, "mnuTransferProg", caption(202));
    addItem(transfer, "mnuTransferDeviceClock", caption(203));

    QMenu* options = topMenu("mnuOptionS", 261);
    addItem(options, "mnuOptionCommPort", caption(265));
    addItem(options, "mnuOptionUSBDrv", caption(268));
    addSeparator(options, "mnuOptionSp1");
    addItem(options, "mnuOptionDevSim", caption(266));
    QMenu* language = subMenu(options, "mnuLanguage", 262);
    // The sub-menu starts hidden, yet its four items must exist: connectCommands, Form_Load and
    // mnuLanguage_Click look each one up by name and use it at once.
    language->menuAction()->setVisible(false);
    addItem(language, "mnuEnglish", caption(263))->setCheckable(true);
    QAction* portuguese = addItem(language, "mnuPortugese", caption(264));
    portuguese->setCheckable(true);
    portuguese->setVisible(false);
    QAction* polish = addItem(language, "mnuPolish", caption(267));
    polish->setCheckable(true);
    polish->setVisible(false);
    addItem(language, "mnuSpanish", caption(347))->setCheckable(true);

    QMenu* analog = topMenu("mnuAnalog", 343);
    addItem(analog, "mnuAnalogScalingConfig", caption(4321));

    // This entry sits directly on the menu bar without a drop-down, so a click triggers it instead
    // of opening a menu. The frame is made its parent, as for the other items.
    QAction* whatsNew = menuBar()->addAction(caption(344));
    whatsNew->setObjectName(QStringLiteral("mnuWhatNew"));
    whatsNew->setParent(this);

    QMenu* help = topMenu("mnuHelp", 241);
    addItem(help, "mnuHelpContents", caption(242));
    addSeparator(help, "mnuHelpBar1");
    addItem(help, "mnuHelpAbout", caption(243));
    addSeparator(help, "mnuHelpBar0");
    addItem(help, "mnuOptionUSBDrvVideo", caption(269));
}

void frmMain::buildToolbar() {
    toolbarMain = addToolBar(QStringLiteral("toolbarMain"));
    toolbarMain->setObjectName(QStringLiteral("toolbarMain"));
    toolbarMain->setMovable(false);
    toolbarMain->setIconSize(QSize(24, 24));
    int separators = 0;
    for (const editor_menus::ToolbarButton& b : editor_menus::toolbarButtons()) {
        // A key of "|" in the button table stands for a separator. Separators are numbered from 1
        // in their object names, so the first is toolbarMain.Separator1.
        if (QLatin1StringView(b.key) == QLatin1StringView("|")) {
            toolbarMain->addSeparator()->setObjectName(
                QStringLiteral("toolbarMain.Separator%1").arg(++separators));
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        auto* button = new QAction(this);
        button->setObjectName(QStringLiteral("toolbarMain.") + key);
        button->setProperty(kKeyProperty, key);
        button->setToolTip(QString::fromLatin1(b.toolTip));
        button->setIcon(platform::pictureIcon(QString::fromLatin1(b.picture)));
        toolbarMain->addAction(button);
    }
    // The tags repeat the ids that buildMenus gives the Print sub-menu and the Help menu, 4200 and
    // 241.
    platform::setTag(*toolbarButton("Print"), QStringLiteral("4200"));
    platform::setTag(*toolbarButton("Help"), QStringLiteral("241"));

    auto* printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("toolbarMain.PrintMenu"));
    struct DropDown {
        const char* key;
        const char* tag;
    };
    // The key doubles as the entry's first visible text and as what toolbarMain_ButtonMenuClick
    // compares letter by letter. A changed key must be changed there too, or the entry prints
    // nothing.
    for (const DropDown& d : {DropDown{"Program In Short", "4201"}, DropDown{"Program In Detail", "4202"},
                              DropDown{"Parameters", "4144"}, DropDown{"Comments", "4152"}}) {
        auto* entry = new QAction(QString::fromLatin1(d.key), printMenu);
        entry->setObjectName(QStringLiteral("toolbarMain.Print.") + QString::fromLatin1(d.key));
        entry->setProperty(kKeyProperty, QString::fromLatin1(d.key));
        platform::setTag(*entry, QString::fromLatin1(d.tag));
        printMenu->addAction(entry);
    }
    QAction* print = toolbarButton("Print");
    print->setMenu(printMenu);
    // The toolbar creates the button widget when the action is added, so it can be fetched only
    // now. The popup mode splits the button: its face triggers the Print action, while the arrow
    // beside it opens the menu.
    printButton = qobject_cast<QToolButton*>(toolbarMain->widgetForAction(print));
    if (printButton)
        printButton->setPopupMode(QToolButton::MenuButtonPopup);
}

void frmMain::buildStatusBar() {
    sbStatusBar = statusBar();
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    const char* names[] = {"sbStatusBar.Panel1", "sbStatusBar.Panel2", "sbStatusBar.Panel3"};
    for (int i = 0; i < 3; ++i) {
        sbPanels[i] = new QLabel(this);
        sbPanels[i]->setObjectName(QString::fromLatin1(names[i]));
        // Plain text keeps angle brackets in a message as they are; with the label's automatic
        // format such text could be taken for markup.
        sbPanels[i]->setTextFormat(Qt::PlainText);
        // Stretch 1 gives the spare width to the first panel; the date and time panels have 0 and
        // so take only the room they need.
        sbStatusBar->addPermanentWidget(sbPanels[i], i == 0 ? 1 : 0);
    }
    sbPanels[0]->setText(QStringLiteral("Status"));
    // Fills the date and time at once, because the timer's first tick comes only after a full
    // second.
    refreshClock();
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("sbStatusBar.Clock"));
    connect(clock, &QTimer::timeout, this, &frmMain::refreshClock);
    clock->start(1000);
}

void frmMain::refreshClock() {
    // Both panels are filled from a single reading, so around midnight the date and the time still
    // belong together.
    const QDateTime now = platform::localNow();
    const QLocale locale = QLocale::system();
    sbPanels[1]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    sbPanels[2]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void frmMain::buildTimers() {
    // Neither timer is started here, and both stop themselves in their handlers on the first tick.
    // Each start thus gives one single delay, with these intervals 1 second for printing and 5
    // seconds for a reply.
    tmrPrint = new QTimer(this);
    tmrPrint->setObjectName(QStringLiteral("tmrPrint"));
    tmrPrint->setInterval(1000);
    tmrTimeOut = new QTimer(this);
    tmrTimeOut->setObjectName(QStringLiteral("tmrTimeOut"));
    tmrTimeOut->setInterval(5000);
    connect(tmrPrint, &QTimer::timeout, this, &frmMain::tmrPrint_Timer);
    connect(tmrTimeOut, &QTimer::timeout, this, &frmMain::tmrTimeOut_Timer);
    // Hands the reply timer to the communication code. When it runs out, tmrTimeOut_Timer reports
    // this by setting CommTimeOutFlag, so the timer must stay connected to that handler.
    comm::useReplyTimer(tmrTimeOut);
}

void frmMain::tmrPrint_Timer() {
    print::printState().PrintTimerWait = false;
    tmrPrint->stop();
}

void frmMain::tmrTimeOut_Timer() {
    tmrTimeOut->stop();
    comm::linkState().CommTimeOutFlag = true;
}

void frmMain::connectCommands() {
    // Connects a menu item to a handler without arguments. The name must be one that buildMenus
    // has given: otherwise item() returns null, Qt makes no connection and the command stays dead.
    auto on = [this](const char* name, void (frmMain::*handler)()) {
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("mnuFileNew", &frmMain::mnuFileNew_Click);
    on("mnuFileOpen", &frmMain::mnuFileOpen_Click);
    on("mnuFileSave", &frmMain::mnuFileSave_Click);
    on("mnuFileSaveAs", &frmMain::mnuFileSaveAs_Click);
    on("mnuFileExit", &frmMain::mnuFileExit_Click);
    on("mnuEditUndo", &frmMain::mnuEditUndo_Click);
    on("mnuEditRedo", &frmMain::mnuEditRedo_Click);
    connectClipboardFindAndSend();
    // The dialog lives on the stack of this callback, so it exists for as long as it is shown
    // modally and a later opening starts with a new one.
    connect(item(QStringLiteral("mnuConfigModel")), &QAction::triggered, this, [this] {
        config_form dialog(this);
        platform::showModal(dialog);
    });
    connect(item(QStringLiteral("mnuAnalogScalingConfig")), &QAction::triggered, this, [this] {
        blocks::frmAnalogScaling dialog(this);
        dialog.Form_Load();
        platform::showModal(dialog);
    });
    connect(item(QStringLiteral("mnuTransferDeviceClock")), &QAction::triggered, this,
            [this] { device::ShowClockSettings(this); });
    connect(item(QStringLiteral("mnuConfigDeviceUtilities")), &QAction::triggered, this,
            [this] { device::ShowDeviceUtilities(this); });

    connect(item(QStringLiteral("mnuViewComments")), &QAction::triggered, this, [this] {
        frmAllComments dialog(this);
        platform::showModal(dialog);
    });
    on("mnuSimulateWithPC", &frmMain::mnuSimulateWithPC_Click);
    on("mnuSimulateWithPLC", &frmMain::mnuSimulateWithPLC_Click);
    on("mnuSimulationEnd", &frmMain::mnuSimulationEnd_Click);
    on("mnuFilePrintShort", &frmMain::mnuFilePrintShort_Click);
    on("mnuFilePrintDetail", &frmMain::mnuFilePrintDetail_Click);
    on("mnuPrintParameters", &frmMain::mnuPrintParameters_Click);
    on("mnuPrintComments", &frmMain::mnuPrintComments_Click);
    on("mnuTransferProg", &frmMain::mnuTransferProg_Click);
    on("mnuViewToolbar", &frmMain::mnuViewToolbar_Click);
    on("mnuHelpContents", &frmMain::mnuHelpContents_Click);
    on("mnuHelpAbout", &frmMain::mnuHelpAbout_Click);
    on("mnuWhatNew", &frmMain::mnuWhatNew_Click);
    on("mnuOptionUSBDrv", &frmMain::mnuOptionUSBDrv_Click);
    on("mnuFileUpdateFirware", &frmMain::mnuFileUpdateFirware_Click);
    on("mnuOptionCommPort", &frmMain::mnuOptionCommPort_Click);
    on("mnuOptionUSBDrvVideo", &frmMain::mnuOptionUSBDrvVideo_Click);
    on("mnuOptionDevSim", &frmMain::mnuOptionDevSim_Click);
    // These items keep their check marks by their own rules: undo the toggle of the click first.
    for (const auto& [name, handler] :
         {std::pair{"mnuViewFuncSelector", &frmMain::mnuViewFuncSelector_Click},
          std::pair{"mnuViewErrors", &frmMain::mnuViewErrors_Click},
          std::pair{"mnuViewTextDisplay", &frmMain::mnuViewTextDisplay_Click},
          std::pair{"mnuViewParameters", &frmMain::mnuViewParameters_Click},
          std::pair{"mnuEditPrintFooter", &frmMain::mnuEditPrintFooter_Click}}) {
        QAction* a = item(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a, handler = handler] {
            // Qt toggles a checkable item before triggered arrives, so this gives the handler the
            // state from before the click. Example for the palette: unchecked, the click checks
            // it, this line unchecks it, and mnuViewFuncSelector_Click then reads unchecked,
            // checks the item and shows the palette. setChecked does not emit triggered, so the
            // handler is not entered again.
            a->setChecked(!a->isChecked());
            (this->*handler)();
        });
    }
    // The actions of the sub-menus 11 to 13 are connected as well; mnuEditProperties_Click sorts
    // them out by the menu they carry.
    for (int i = 0; i < 19; ++i)
        connect(mnuEditProperties[i], &QAction::triggered, this, [this, i] { mnuEditProperties_Click(i); });
    for (int i = 0; i < 2; ++i) {
        connect(mnuEditLevRetNonRet[i], &QAction::triggered, this,
                [this, i] { mnuEditLevRetNonRet_Click(i); });
        connect(mnuEditSetRetNonRet[i], &QAction::triggered, this,
                [this, i] { mnuEditSetRetNonRet_Click(i); });
        connect(mnuEditResetRetNonRet[i], &QAction::triggered, this,
                [this, i] { mnuEditResetRetNonRet_Click(i); });
    }
    for (int i = 0; i < 3; ++i)
        connect(mnuViewEditModeMode[i], &QAction::triggered, this,
                [this, i] { mnuViewEditModeMode_Click(i); });
    for (const auto& [name, offset] : kLanguageItems)
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, offset = offset] { mnuLanguage_Click(offset); });
    for (QAction* button : toolbarMain->actions()) {
        const QString key = button->property(kKeyProperty).toString();
        // Separators have no key and get no handler. The key is copied into the callback, so the
        // click does not depend on the button's tooltip or its position in the bar.
        if (!key.isEmpty())
            connect(button, &QAction::triggered, this, [this, key] { toolbarMain_ButtonClick(key); });
    }
    // Entries of the drop-down are actions of their own and not part of the toolbar's list, so the
    // loop above does not reach them.
    for (QAction* entry : toolbarButton("Print")->menu()->actions()) {
        const QString key = entry->property(kKeyProperty).toString();
        connect(entry, &QAction::triggered, this, [this, key] { toolbarMain_ButtonMenuClick(key); });
    }
}

// A toolbar button runs exactly what its menu item runs; buttons whose command has no handler yet do
// nothing, like the keys the table does not name.
void frmMain::toolbarMain_ButtonClick(const QString& key) {
    const QByteArray latin = key.toLatin1();
    const editor_menus::ToolbarButton* button = editor_menus::toolbarButtonOfKey(latin.constData());
    if (!button)
        return;
    switch (button->click) {
    case editor_menus::ButtonClick::Undo:
        editor::Undo();
        break;
    case editor_menus::ButtonClick::Redo:
        editor::Redo();
        break;
    case editor_menus::ButtonClick::TriggersItem:
        // Triggering the menu item instead of calling its handler keeps the item's own rules: an
        // explicitly disabled item ignores the call, and a checkable one toggles first, as with a
        // click in the menu.
        item(QString::fromLatin1(button->menuItem))->trigger();
        break;
    case editor_menus::ButtonClick::Nothing:
        break;
    }
}

// The Print button's drop-down: the keys are the same in every language.
void frmMain::toolbarMain_ButtonMenuClick(const QString& key) {
    // The keys must equal those that buildToolbar gives the drop-down entries. A key that matches
    // none of the four runs through the loop and prints nothing.
    static const std::pair<const char*, void (*)()> printouts[] = {
        {"Program In Short", print::PrintShort},
        {"Program In Detail", print::PrintDetail},
        {"Parameters", print::PrintParameters},
        {"Comments", print::PrintAllComments},
    };
    for (const auto& [k, printout] : printouts)
        if (key == QLatin1String(k)) {
            printout();
            return;
        }
}

void frmMain::mnuFilePrintShort_Click() {
    print::PrintShort();
}
void frmMain::mnuEditPrintFooter_Click() {
    // Without a ladder window the click changes nothing, the check mark included, since
    // connectCommands has already taken back the click's toggle.
    if (Form1* ladder = editor::LadderWindow())
        ladder->ShowFooter();
}

void frmMain::mnuFilePrintDetail_Click() {
    print::PrintDetail();
}
void frmMain::mnuPrintParameters_Click() {
    print::PrintParameters();
}
void frmMain::mnuPrintComments_Click() {
    print::PrintAllComments();
}

// F1 opens the help page of what it is pressed on: the item under the pointer of an open menu (or that
// menu), else the frame.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* m = qobject_cast<QMenu*>(watched)) {
            const QAction* active = m->activeAction();
            // The id is sought in three steps: the active item, the open menu, then the frame. An
            // unset property reads as 0 and passes the search on. With the ids of
            // SetHelpContextIds, mnuConfigModel gives 290 itself, mnuConfigDeviceUtilities has
            // none and gets 290 from mnuConfig, and an item of the View menu ends at the frame's
            // 10.
            int context = active ? active->property("HelpContextID").toInt() : 0;
            if (context == 0)
                context = m->menuAction()->property("HelpContextID").toInt();
            showHelp(context == 0 ? property("HelpContextID").toInt() : context);
            // Reports the key as handled, so neither the menu nor a later receiver acts on the
            // same F1 press.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::showHelp(int contextId) {
    if (!platform::openHelp(contextId))
        platform::MsgBox(platform::lastHelpError(), platform::vbCritical, model::AppTitle);
}

// Turning the cues on first saves the setting found, and turning them off restores it. The calls
// must come in pairs, as from Form_Load and Form_QueryUnload: a second call with true would save
// the forced value over the user's own.
void frmMain::SetKeyboardCues(bool on) {
    if (on) {
        blnMenuUStatus = platform::keyboardCues();
        platform::setKeyboardCues(true);
    } else {
        platform::setKeyboardCues(blnMenuUStatus);
    }
}

void frmMain::SetHelpContextIds() {
    setProperty("HelpContextID", 10);
    const std::pair<const char*, int> ids[] = {
        {"mnuSimulateWithPC", 250},  {"mnuSimulateWithPLC", 260}, {"mnuTransferProg", 280},
        {"mnuTransfer", 280},        {"mnuConfigModel", 290},     {"mnuConfig", 290},
        {"mnuFilePrintDetail", 310}, {"mnuFilePrintShort", 310},
    };
    // Each name must exist by now, because the result of item() is used directly. For the two
    // menus the id lands on the menu's action, where eventFilter looks when the item under the
    // pointer has none.
    for (const auto& [name, id] : ids)
        item(QString::fromLatin1(name))->setProperty("HelpContextID", id);
}

namespace {

// A stored placement value is the text of a single-precision number in the user's locale; one that does
// not read as a number is taken as absent, so a damaged store never keeps the program from starting.
double placementValue(const char* name, double fallback) {
    // The fallback is passed as text too, so a missing entry goes through the same conversion as a
    // stored one.
    const QString text = platform::GetSetting(model::SettingsApplication, QStringLiteral("Settings"),
                                              QString::fromLatin1(name), QString::number(fallback));
    bool ok = false;
    const float value = QLocale::system().toFloat(text, &ok);
    if (ok)
        return value;
    // Second try with the C locale, for text written with a decimal point: "1000.5" fails under a
    // locale that writes a decimal comma and is read here as 1000.5. Only when both tries fail
    // does the fallback count.
    const float cValue = QLocale::c().toFloat(text, &ok);
    return ok ? cValue : fallback;
}

// Written as the locale writes a single-precision number, without digit grouping.
void savePlacementValue(const char* name, double twips) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    platform::SaveSetting(model::SettingsApplication, QStringLiteral("Settings"), QString::fromLatin1(name),
                          locale.toString(float(twips), 'g', 7));
}

} // namespace

// Stored values and fallbacks are in twips and become pixels only when the rectangle is built. The
// menu bar's size hint depends on its captions, so Form_Load calls this after it has applied the
// language.
void frmMain::applyStoredPlacement() {
    const double left = placementValue("MainLeft", 1000);
    const double top = placementValue("MainTop", 1000);
    const double width = placementValue("MainWidth", 6500);
    const double height = placementValue("MainHeight", 6500);
    // The stored place is the frame's inside, as the window system reports it, and goes back the same way;
    // the frame is never narrower than its menu bar, whose titles would otherwise fold away behind "»".
    const int leastWidth = menuBar()->sizeHint().width();
    setGeometry(platform::placedWhole(QRect(platform::twipsToPixels(left), platform::twipsToPixels(top),
                                            std::max(platform::twipsToPixels(width), leastWidth),
                                            platform::twipsToPixels(height)),
                                      platform::availableArea()));
}

void frmMain::storePlacement() {
    // A maximised frame stores the geometry it has now. Otherwise the normal geometry is taken
    // when Qt knows a valid one, and the current geometry when it does not. Form_Unload does not
    // call this for a minimised frame.
    const QRect g = isMaximized() ? geometry() : normalGeometry().isValid() ? normalGeometry() : geometry();
    savePlacementValue("MainLeft", platform::pixelsToTwips(g.x()));
    savePlacementValue("MainTop", platform::pixelsToTwips(g.y()));
    savePlacementValue("MainWidth", platform::pixelsToTwips(g.width()));
    savePlacementValue("MainHeight", platform::pixelsToTwips(g.height()));
}

void frmMain::Form_Load() {
    comm::LinkState& link = comm::linkState();
    link.ScanCounter = 0;
    // These flags carry the result of an earlier exchange with the controller. prepareDeviceRun
    // branches on RetryRequested and CommCancelled, so a value left over would steer the first
    // run.
    link.RetryRequested = link.CommCancelled = link.FastProbe = link.ProbeMode = false;
    for (const auto& [name, offset] : kLanguageItems)
        item(QString::fromLatin1(name))->setChecked(model::appState().LanguageOffset == offset);
    // Saves the cue setting found at start and forces the cues on; Form_QueryUnload gives the old
    // setting back once the close goes ahead.
    SetKeyboardCues(true);
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    item("mnuWhatNew")->setVisible(false);
    shell::InitLanguage(*this);
    SetHelpContextIds();
    platform::InstallHelpKey(*qApp);
    device::deviceSettings().DstSettings.fill(QStringLiteral("0"));
    setWindowTitle(model::AppTitle);
    applyStoredPlacement();
    // Room kept for the status bar in twips: its preferred height plus 100, rounded to a whole
    // number. The size hint serves because the real height is not settled until the window has
    // been laid out.
    model::appState().StatusBarReserve =
        int32_t(std::nearbyint(platform::pixelsToTwips(sbStatusBar->sizeHint().height()) + 100));
    editor_menus::SetToolbarToolTips();
    // The opening form has to exist before the folder lines below, since the text of its version
    // label is the last part of the folder's name.
    splash = std::make_unique<opening_form>(this);
    const QString versionFolder = platform::appDataFolder() + u'/' + model::VendorFolderName +
                                  QStringLiteral("/Quorvel Software/") + splash->lblVersion->text();
    model::CreateFolderPath(versionFolder + QStringLiteral("/Undo"));
    model::CreateFolderPath(versionFolder + QStringLiteral("/Attachment"));
}

void frmMain::setCaptionForProgram() {
    setWindowTitle(model::mainCaption());
}

// Returns true to call the close off and false to let it go on. The steps run in a fixed order:
// device simulator, running simulation, save question, default program file. Each refusal returns
// before the later steps, and the keyboard cues are given back only on the two paths that let the
// frame close.
bool frmMain::Form_QueryUnload() {
    // An open device simulator closes first, so that edits made on its keypad reach the save question.
    if (auto* simulator = findChild<simwindow::frmDevSimulation*>())
        simulator->close();
    if (runtime::runState().SimulationRunning) {
        const int answer = platform::MsgBox(model::LanguageTextOrEmpty(4210),
                                            platform::vbYesNo + platform::vbQuestion, model::AppTitle);
        // Answering No leaves before anything has been stopped or asked about saving, so the run
        // goes on as it was.
        if (answer == platform::vbNo)
            return true;
        // Only sets the flags that tell the run to stop and does not wait for the run's handler to
        // return.
        mnuSimulationEnd_Click();
    }
    switch (editor::AskToSaveChanges()) {
    case editor::SaveChanges::Cancelled:
        return true; // the edits and the frame stay
    // Returns before SaveProgramFile below, so edits the user chose not to keep do not reach the
    // default program file either.
    case editor::SaveChanges::Declined:
        SetKeyboardCues(false);
        return false;
    case editor::SaveChanges::NotAsked:
    case editor::SaveChanges::Saved:
        break;
    }
    // Reached when there was nothing to ask or the program has been saved; the program is then
    // also written to the default file.
    model::SaveProgramFile(model::DefaultProgramFilePath());
    SetKeyboardCues(false);
    return false;
}

void frmMain::Form_Unload() {
    // Set first, so that a further close event is accepted at once in closeEvent without repeating
    // the questions or this clean-up.
    unloaded_ = true;
    model::callIfConnected(model::windowLinks().UnloadPalette);
    editor::ResetUndoHistory();
    // A minimised frame has no useful place of its own to remember, so the values stored earlier
    // stay.
    if (!isMinimized())
        storePlacement();
    model::ReleaseProgramFiles(model::program().ProgramFilePath);
    // Only asks the event loop to end; the call returns and closeEvent still accepts its event.
    QCoreApplication::exit(0);
}

// A window manager maximises the frame in its own time, after its windows were tiled for the screen's
// area: they are tiled again for the size it gives.
void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isMaximized() && platform::frameDrawnByWindowManager(*this))
        editor_menus::TileMaximisedFrame();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    closing_ = true;
    const bool cancelled = Form_QueryUnload();
    // Reset before the answer is looked at, so closing_ covers just the time of the questions and
    // does not stay set after a cancelled close.
    closing_ = false;
    if (cancelled) {
        event->ignore();
        return;
    }
    // The questions were answered: a copy kept for a later start in case they never were is not needed.
    model::dropRecoveryCopy();
    Form_Unload();
    event->accept();
}

// Cut, Copy and Paste move a whole line while their captions are the line captions of a selected rung.
void frmMain::connectClipboardFindAndSend() {
    // Reads the caption at the moment of the click, because the same item changes its meaning with
    // the selection. The callbacks below copy this helper: it is a local of this method, and a
    // reference to it would dangle once the method returns.
    const auto lineForm = [this](const char* name) {
        return editor::isLineClipboardCaption(item(QString::fromLatin1(name))->text());
    };
    connect(item(QStringLiteral("mnuEditCut")), &QAction::triggered, this,
            [lineForm] { editor::PerformCutCopy(true, lineForm("mnuEditCut")); });
    connect(item(QStringLiteral("mnuEditCopy")), &QAction::triggered, this,
            [lineForm] { editor::PerformCutCopy(false, lineForm("mnuEditCopy")); });
    connect(item(QStringLiteral("mnuEditPaste")), &QAction::triggered, this,
            [lineForm] { editor::PerformPaste(lineForm("mnuEditPaste")); });
    connect(item(QStringLiteral("mnuEditFind")), &QAction::triggered, this,
            [this] { editor::ShowFindWindow(this); });
    connect(item(QStringLiteral("mnuFileSend")), &QAction::triggered, this, &editor::mnuFileSend_Click);
}

void frmMain::mnuFileNew_Click() {
    model::ProgramData& p = model::program();
    // The question comes before anything is changed, so Cancel leaves the program, its files and
    // the windows as they were.
    if (editor::AskToSaveChanges() == editor::SaveChanges::Cancelled)
        return; // the edits stay
    model::WindowLinks& windows = model::windowLinks();
    model::callIfConnected(windows.ResetPalette);
    // This may refer to ProgramFilePath itself, so the release has to happen before that path is
    // cleared further down. A program without a path falls back on FileToOpen, and when both are
    // empty nothing is released.
    const QString& filesToRelease =
        p.ProgramFilePath.isEmpty() ? model::openFileState().FileToOpen : p.ProgramFilePath;
    if (!filesToRelease.isEmpty())
        model::ReleaseProgramFiles(filesToRelease);
    model::ProgramModified() = false;
    p.ExpansionPresent.fill(0);
    model::paletteState().PaletteModule = 0;
    runtime::ClearProgram();
    // The new program keeps the controller model; the windows show it again after the palette's reset.
    model::ApplyModelToUI();
    model::callIfConnected(windows.RefreshLadderPage, true);
    model::callIfConnected(windows.SetVScroll1, 0);
    runtime::CheckProgram();
    // The palette was reset while the old program stood: it now shows the new one's modules and marks.
    model::callIfConnected(windows.Form2_Activate);
    runtime::RefreshPaletteCheckMarks();
    // Name and path are both reset before the caption is rebuilt, so the title is not made while
    // the old program's values stand.
    p.ProgramFileName = QStringLiteral("Untitled.h53");
    p.ProgramFilePath.clear();
    setCaptionForProgram();
    // The history belongs to the program that has just been cleared. It is dropped and its folders
    // are rebuilt, so Undo cannot bring steps of the old program into the new one.
    editor::ResetUndoHistory();
    model::rebuildUndoFolders();
    item("mnuViewErrors")->setChecked(false);
    mnuViewErrors_Click();
    model::callIfConnected(windows.Diselect_NumberBar);
    // Cleared first because mnuViewFuncSelector_Click inverts the mark it finds: from unchecked it
    // checks the item and shows the palette. The palette thus ends up visible whatever its state
    // was before.
    item("mnuViewFuncSelector")->setChecked(false);
    mnuViewFuncSelector_Click();
    // The highlight goes back to the first contact picture before the two callbacks below run, so
    // no index from the old program is left for them.
    editor::editorState().HighlightedCellKind = model::kContactPictureArray;
    editor::editorState().HighlightedCellIndex = 0;
    model::callIfConnected(windows.ReselectHighlightedCell);
    model::callIfConnected(windows.Pict_contact_Click, 0);
    device::deviceSettings().DstSettings.fill(QStringLiteral("0"));
}

void frmMain::mnuFileOpen_Click() {
    editor::OpenProgram();
}
void frmMain::mnuFileSave_Click() {
    editor::SaveProgram(false);
}
void frmMain::mnuFileSaveAs_Click() {
    editor::SaveProgram(true);
}
void frmMain::mnuFileExit_Click() {
    // Goes through closeEvent, so Exit asks the same questions as the window's own close button
    // and can be cancelled in the same way.
    close();
}
void frmMain::mnuEditUndo_Click() {
    editor::Undo();
}
void frmMain::mnuEditRedo_Click() {
    editor::Redo();
}

// The run goes on inside this handler until it ends; the editing commands are off meanwhile.
void frmMain::mnuSimulateWithPC_Click() {
    editor::UnloadFindWindow();
    editor::UpdateUndoRedoCommands(false);
    editor_menus::EnableMainCommands(false);
    runtime::SimulateWithPC();
    editor::UpdateUndoRedoCommands(true);
    editor_menus::EnableMainCommands(true);
}

namespace {

// Result of one pass of prepareDeviceRun. Go starts the run, Again repeats all the steps, End
// leaves the command at once, and EndRestoringCommands skips the run but still switches the
// editing commands back on.
enum class DeviceRunStart { Go, Again, End, EndRestoringCommands };

// Identification and firmware check of the controller before a run with the device; on a serial link the
// port is open only around the identification, and a port that cannot be opened leaves the decision to
// the detection.
bool controllerIdentifiedForRun() {
    comm::LinkState& link = comm::linkState();
    const bool serial = !comm::commSettings().EthernetMode;
    if (serial && !comm::OpenCommPort())
        return true;
    // The result is kept until the port has been closed, so a failed identification does not leave
    // the serial port open.
    const bool identified = comm::IdentifyDevice();
    if (serial)
        comm::CloseCommPort();
    if (!identified)
        return false;
    // Only a firmware text beginning with "06" is accepted: "0612" passes, while "0512" brings the
    // message and ends the command. An empty text is not judged here and passes on to the
    // detection.
    if (!link.DeviceFirmwareText.isEmpty() && !link.DeviceFirmwareText.startsWith(u"06")) {
        comm::showNotSupportedMessage();
        return false;
    }
    return true;
}

// One pass of the steps before a run with the device: the run-mode question, the link check, the
// identification and the detection, whose dialog may ask for the whole sequence again.
DeviceRunStart prepareDeviceRun() {
    // The order counts: the link is checked only once the run-mode question has been passed, and a
    // refusal at either point ends the command before the pointer changes.
    if (!comm::ConfirmLeaveRunMode() || !comm::CheckCommPort())
        return DeviceRunStart::End;
    comm::LinkState& link = comm::linkState();
    platform::showHourglass();
    // Cleared for each pass, so that a failure found below comes from this attempt and not from an
    // earlier one.
    link.CommFailed = false;
    // The result is held in a variable so that the normal pointer comes back before either way
    // out.
    const bool identified = controllerIdentifiedForRun();
    platform::showNormalPointer();
    if (!identified)
        return DeviceRunStart::End;
    platform::showHourglass();
    const bool found = comm::DetectDevice();
    // Both are reset whatever the detection found, before any of the returns below.
    link.ProbeMode = false;
    link.ModbusIdFound = false;
    platform::showNormalPointer();
    // The flags are tested in the order retry, cancel, failure, and the first one set decides.
    // Each is cleared as it is used: a retry request left standing would make the caller's loop
    // repeat the sequence once more than asked.
    if (link.RetryRequested) {
        link.RetryRequested = false;
        return DeviceRunStart::Again;
    }
    if (link.CommCancelled) {
        link.CommCancelled = false;
        return DeviceRunStart::End;
    }
    if (link.CommFailed) {
        link.CommFailed = false;
        return DeviceRunStart::EndRestoringCommands;
    }
    // No controller answered and nothing was reported: a run against nobody would only fail every cycle.
    return found ? DeviceRunStart::Go : DeviceRunStart::End;
}

} // namespace

// The controller must be reachable, identified and running a firmware this program speaks with before
// the run starts; the run then goes on inside this handler like the PC run.
void frmMain::mnuSimulateWithPLC_Click() {
    editor::UnloadFindWindow();
    DeviceRunStart start = DeviceRunStart::Again;
    // Starting from Again makes the first pass run; after that only a retry request from the
    // detection keeps the loop going.
    while (start == DeviceRunStart::Again)
        start = prepareDeviceRun();
    // This handler has switched nothing off up to here, so it can leave without restoring
    // anything.
    if (start == DeviceRunStart::End)
        return;
    if (start == DeviceRunStart::Go) {
        editor::UpdateUndoRedoCommands(false);
        editor_menus::EnableMainCommands(false);
        runtime::SimulateWithPLC();
    }
    // Also reached with EndRestoringCommands, where no run took place but the commands are still
    // to be switched on again.
    editor::UpdateUndoRedoCommands(true);
    editor_menus::EnableMainCommands(true);
}

// A run hides the errors panel and the palette and shows them again at its end, with their View items
// checked.
void frmMain::showEditorPanels(bool visible) {
    // The handlers invert the mark they find, so each item is first given the opposite of what is
    // wanted. To show the panels the items are set unchecked, and mnuViewFuncSelector_Click, for
    // one, turns that into checked and visible.
    item("mnuViewErrors")->setChecked(!visible);
    mnuViewErrors_Click();
    item("mnuViewFuncSelector")->setChecked(!visible);
    mnuViewFuncSelector_Click();
}

void frmMain::mnuTransferProg_Click() {
    transfer::ShowTransferForm(this);
}

void frmMain::mnuSimulationEnd_Click() {
    // Only flags change here. The run is still active in the handler that started it, so it is
    // told to stop and not ended from this place; the abort flag addresses an exchange with the
    // controller that may be under way.
    comm::linkState().CommAbortFlag = true;
    runtime::runState().SimulationRunning = false;
    runtime::runState().SimulatingWithDevice = false;
}

void frmMain::mnuEditProperties_Click(int index) {
    // The range is tested before the array is read. Items 11 to 13 carry a sub-menu and end here,
    // while an index outside the array skips the lookup and is passed on to the connected handler.
    const bool opensSubMenu =
        index >= 0 && index < int(mnuEditProperties.size()) && mnuEditProperties[std::size_t(index)]->menu();
    if (opensSubMenu)
        return; // an item with a sub-menu only opens it
    model::callIfConnected(model::windowLinks().mnuEditProperties_Click, index);
}

// The coil function cell is the one before the coil element cell under the cursor. Like every other
// change of a coil's function, this one is an edit: it records an undo step and marks the program changed.
void frmMain::writeRetentiveCoilFunction(int16_t code, QAction* clicked) {
    // Item 10 and the six entries of the three sub-menus act as one choice although no action
    // group joins them, so all the marks are cleared before the clicked entry gets its own.
    platform::setMenuMark(*mnuEditProperties[10], false);
    for (const auto* entries : {&mnuEditLevRetNonRet, &mnuEditSetRetNonRet, &mnuEditResetRetNonRet})
        for (QAction* entry : *entries)
            platform::setMenuMark(*entry, false);
    platform::setMenuMark(*clicked, true);
    // With the cursor on cell 25 the code goes to cell 24. At cell 0 the result is -1, which the
    // test below turns away before the grid is touched.
    const int cell = editor::editorState().CurrentCellIndex - 1;
    if (cell < 0 || cell >= model::kLadderCells)
        return;
    // The undo step is recorded before the write so that it holds the old function code; after the
    // write it would hold the new one and Undo would change nothing.
    editor::RecordUndo();
    model::program().LadderGrid[cell] = code;
    editor::RefreshAfterEdit();
}

void frmMain::mnuEditLevRetNonRet_Click(int index) {
    writeRetentiveCoilFunction(index == 0 ? model::kCoilLevelRetentive : model::kCoilLevelNonRetentive,
                               mnuEditLevRetNonRet[index]);
}

void frmMain::mnuEditSetRetNonRet_Click(int index) {
    writeRetentiveCoilFunction(index == 0 ? model::kCoilSetRetentive : model::kCoilSetNonRetentive,
                               mnuEditSetRetNonRet[index]);
}

void frmMain::mnuEditResetRetNonRet_Click(int index) {
    writeRetentiveCoilFunction(index == 0 ? model::kCoilResetRetentive : model::kCoilResetNonRetentive,
                               mnuEditResetRetNonRet[index]);
}

// The ladder window shows or hides the errors panel and keeps this item's check mark.
void frmMain::mnuViewErrors_Click() {
    model::callIfConnected(model::windowLinks().menu_prog_errs_Click);
}

void frmMain::mnuViewFuncSelector_Click() {
    QAction* toolbox = item("mnuViewFuncSelector");
    const bool show = !toolbox->isChecked();
    toolbox->setChecked(show);
    model::callIfConnected(model::windowLinks().ShowPalette, show);
}

// The monitor opens beside a run or without one; the item and the toolbar button show whether it is open.
void frmMain::mnuViewParameters_Click() {
    run_windows::ToggleRunParameters(this);
}

void frmMain::showParametersOpen(bool open) {
    // The click's own toggle was taken back in connectCommands, so this mark follows what the
    // monitor reports and not the click.
    item("mnuViewParameters")->setChecked(open);
    if (QAction* button = toolbarButton("Parameters")) {
        // buildToolbar makes plain buttons, so this one is made checkable before its state is set;
        // Qt does not treat an action as checked while it is not checkable.
        button->setCheckable(true);
        button->setChecked(open);
        button->setToolTip(open ? QStringLiteral("Hide Parameters") : QStringLiteral("Show Parameters"));
    }
}

// The device screen hides and shows beside a run; outside a run the item does nothing.
void frmMain::mnuViewTextDisplay_Click() {
    QAction* screen = item("mnuViewTextDisplay");
    // The mark still shows the state from before the click. Hiding leaves the window loaded, so
    // the key mirroring of a run keeps reaching it.
    if (screen->isChecked()) {
        if (QWidget* window = textmsg::loadedTextWindow())
            window->hide();
        screen->setChecked(false);
    } else if (runtime::runState().SimulationRunning) {
        textmsg::ShowTextMessageWindow(false, this);
        screen->setChecked(true);
    }
    // Written on every path, so the shared state equals the mark even when neither branch changed
    // anything.
    textmsg::textState().DeviceScreenChecked = screen->isChecked();
}

// Brings the three menu items in line with the shared view-mode flags. mnuViewEditModeMode_Click
// goes the other way: it writes the flags from the click and then saves them.
void frmMain::showViewMode() {
    const auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
    for (int i = 0; i < 3; ++i)
        mnuViewEditModeMode[i]->setChecked(checked[i]);
}

void frmMain::mnuViewEditModeMode_Click(int index) {
    auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
    for (int i = 0; i < 3; ++i) {
        checked[i] = i == index;
        mnuViewEditModeMode[i]->setChecked(i == index);
    }
    // The flags are complete before the ladder page is redrawn, so the redraw does not meet two
    // modes set at once.
    model::callIfConnected(model::windowLinks().RefreshLadderPage, false);
    model::SaveViewMode();
}

void frmMain::mnuViewToolbar_Click() {
    // The height is read before the toolbar's visibility changes, while the layout from before the
    // click still holds.
    const int h = int(std::nearbyint(platform::pixelsToTwips(toolbarMain->height())));
    QAction* toolbarItem = item("mnuViewToolbar");
    // The item is checkable, so the click has already toggled its check mark.
    const bool shown = toolbarItem->isChecked();
    toolbarMain->setVisible(shown);
    // Hiding hands the toolbar's height to the panels and notes it in ToolbarHiddenFlag; showing
    // takes the height back only when the flag says that it was given. Showing a toolbar that was
    // not hidden here thus leaves the panels' size alone.
    if (!shown) {
        model::callIfConnected(model::windowLinks().GrowPanels, h);
        ToolbarHiddenFlag = 1;
    } else if (ToolbarHiddenFlag == 1) {
        model::callIfConnected(model::windowLinks().GrowPanels, -h);
        ToolbarHiddenFlag = 0;
    }
}

void frmMain::mnuHelpContents_Click() {
    showHelp(0);
}

void frmMain::mnuHelpAbout_Click() {
    about_form about(this);
    platform::showModal(about);
}

void frmMain::mnuWhatNew_Click() {
    frmWhatsNew whatsNew(this);
    platform::showModal(whatsNew);
}

// Writing a firmware is asked for once more before its window opens.
void frmMain::mnuFileUpdateFirware_Click() {
    const QString question = model::LanguageTextOrEmpty(4286);
    // Anything other than Yes counts as a refusal, so closing the box does not open the window
    // either.
    if (platform::MsgBox(question, platform::vbYesNo, model::AppTitle) != platform::vbYes)
        return;
    firmware::frmUpdateFirmware window(this);
    platform::showModal(window);
}

// Each opening loads the dialog afresh, so the serial ports are listed again.
void frmMain::mnuOptionCommPort_Click() {
    ser_setting_form dialog(this);
    platform::showModal(dialog);
}

void frmMain::mnuOptionUSBDrv_Click() {
    const QString name = model::GetOSName();
    static const QStringList oldSystems = {QStringLiteral("Windows 95"), QStringLiteral("Windows 98"),
                                           QStringLiteral("Windows 98 SE"),
                                           QStringLiteral("Windows Millennium Edition")};
    // On these systems a help page is opened in place of the driver program. Its result is not
    // looked at, and the first-run setting below is written as well.
    if (oldSystems.contains(name)) {
        platform::openHelp(200);
    } else if (!platform::startProgram(platform::installFolder() + QStringLiteral("/zenithor"), {})) {
        // When the driver program cannot be started, the first-run setting is left as it was and
        // the file is not rewritten.
        return;
    }
    comm::commSettings().UsbDriverFirstRun = 1;
    shell::WriteConfigFile();
}

// A program with line blocks must pass the compile gate first; an empty program opens the simulator as it
// is. While the simulator is open the frame is disabled, so it cannot be opened twice.
void frmMain::mnuOptionDevSim_Click() {
    // Refreshes ModelBlockCount, which the next test reads; without this call the test would go by
    // an older count.
    model::FindNumBlocksUsed();
    // A true result counts here as a reason not to open the simulator. The gate is not even called
    // when the program has no blocks.
    if (model::openFileState().ModelBlockCount != 0 && runtime::CheckNoProgramErrors())
        return;
    simwindow::frmDevSimulation::setMainFrameEnabler(
        [this](bool enabled) { EnableFrameForDeviceSimulator(enabled); });
    // Created on the heap because it stays open after this handler returns. As a child of the
    // frame it can be found by Form_QueryUnload, which closes it before the save question.
    auto* simulator = new simwindow::frmDevSimulation(this);
    if (simulator->Form_Load())
        simulator->showMaximized();
}

void frmMain::EnableFrameForDeviceSimulator(bool enabled) {
    menuBar()->setEnabled(enabled);
    toolbarMain->setEnabled(enabled);
    model::callIfConnected(model::windowLinks().EnablePicture4, enabled);
    // Two separate tests: the entry may not be connected, and a connected one may still return no
    // window.
    if (model::windowLinks().Palette)
        if (QWidget* palette = model::windowLinks().Palette())
            palette->setEnabled(enabled);
}

void frmMain::mnuOptionUSBDrvVideo_Click() {
    // A true result is answered with a beep, so it is treated as the page not having opened.
    if (editor::OpenHTMLProgram(platform::installFolder() + QStringLiteral("/QUORVEL.htm")))
        QApplication::beep();
}

void frmMain::mnuLanguage_Click(int16_t offset) {
    // Stored before the later steps because WriteConfigFile takes the language from the
    // application state and not from an argument.
    model::appState().LanguageOffset = offset;
    // The language items belong to no action group, so Qt does not clear the others; each mark is
    // set from its own offset. This also keeps a click on the current language from leaving it
    // unchecked.
    for (const auto& [name, itemOffset] : kLanguageItems)
        item(QString::fromLatin1(name))->setChecked(itemOffset == offset);
    shell::ApplyQtLanguage(offset);
    // Rewrites the whole settings file and, when the link is not Ethernet, applies the serial
    // settings again.
    shell::WriteConfigFile();
    platform::MsgBox(model::GetLangString(4213), platform::vbInformation, model::AppTitle);
}
