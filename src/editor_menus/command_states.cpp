#include "editor_menus/command_states.h"

#include "shell/frm_main.h"

#include <QAction>

namespace GlobalFunctions {

void SetToolbarToolTips() {
    frmMain* frame = shell::MainWindow();
    if (!frame)
        return;
    static const std::pair<const char*, const char*> buttons[] = {
        {"New", "mnuFileNew"},
        {"Open", "mnuFileOpen"},
        {"Save", "mnuFileSave"},
        {"Copy", "mnuEditCopy"},
        {"Cut", "mnuEditCut"},
        {"Paste", "mnuEditPaste"},
        {"Undo", "mnuEditUndo"},
        {"Redo", "mnuEditRedo"},
        {"Find", "mnuEditFind"},
        {"SimulationWithPC", "mnuSimulateWithPC"},
        {"SimulationWithPLC", "mnuSimulateWithPLC"},
        {"SimulationEnd", "mnuSimulationEnd"},
        {"Parameters", "mnuViewParameters"},
        {"Transfer", "mnuTransferProg"},
        {"ClockTransfer", "mnuTransferDeviceClock"},
    };
    for (const auto& [key, menuItem] : buttons)
        frame->toolbarButton(QString::fromLatin1(key))
            ->setToolTip(frame->item(QString::fromLatin1(menuItem))->text());
}

} // namespace GlobalFunctions
