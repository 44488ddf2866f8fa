#include "editor_menus/command_states.h"

#include "editor/ladder_window.h"
#include "model/main_frame.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <initializer_list>

namespace editor_menus {

void SetToolbarToolTips() {
    model::MainFrameItems* frame = model::MainWindow();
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

namespace {

// A child window lives in its MDI sub-window when it has one; that frame is what the frame places.
QWidget* placedWindow(const std::function<QWidget*()>& link) {
    QWidget* window = link ? link() : nullptr;
    if (window && !qobject_cast<QMdiSubWindow*>(window))
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            return sub;
    return window;
}

} // namespace

void ArrangeMainWindows() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    // Without a window manager nothing maximises the frame, so it is also given the screen's area.
    if (frame->window().screen())
        frame->window().setGeometry(frame->window().screen()->availableGeometry());
    frame->window().showMaximized();
    const model::WindowLinks& links = model::windowLinks();
    QWidget* ladder = placedWindow(links.LadderWindow);
    if (!ladder)
        return;
    // The window system may maximise the frame after this returns: lay out for the maximised size.
    const QSize size = frame->window().screen() ? frame->window().screen()->availableGeometry().size()
                                                : frame->window().size();
    const double frameWidth = platform::pixelsToTwips(size.width());
    const double frameHeight = platform::pixelsToTwips(size.height());
    const double statusHeight = platform::pixelsToTwips(frame->sbStatusBar->height());
    const double ladderWidth = frameWidth - 730;
    const double ladderHeight = frameHeight - statusHeight - 3070;
    platform::setGeometryTwips(*ladder, 0, 0, ladderWidth, ladderHeight);
    if (QWidget* palette = placedWindow(links.Palette)) {
        const double clientWidth = platform::pixelsToTwips(frame->mdiArea->viewport()->width());
        const double paletteLeft =
            ladderWidth >= 15250 ? clientWidth - platform::pixelsToTwips(palette->width()) : ladderWidth;
        platform::setGeometryTwips(*palette, paletteLeft, 0, platform::pixelsToTwips(palette->width()),
                                   ladderHeight + 3070);
    }
    if (QWidget* errors = placedWindow(links.ErrorsPanel))
        errors->move(0, platform::twipsToPixels(ladderHeight));
}

namespace {

// The buttons copy the state of their menu items, and the tool tips follow the captions as they stand,
// since the popup and the line menu rewrite them.
void showClipboardStateOnButtons(model::MainFrameItems& frame) {
    static const std::pair<const char*, const char*> clipboard[] = {
        {"Copy", "mnuEditCopy"},
        {"Cut", "mnuEditCut"},
        {"Paste", "mnuEditPaste"},
    };
    for (const auto& [key, menuItem] : clipboard)
        frame.toolbarButton(QString::fromLatin1(key))
            ->setEnabled(frame.item(QString::fromLatin1(menuItem))->isEnabled());
    static const std::pair<const char*, const char*> tips[] = {
        {"Copy", "mnuEditCopy"},
        {"Cut", "mnuEditCut"},
        {"Paste", "mnuEditPaste"},
        {"Find", "mnuEditFind"},
    };
    for (const auto& [key, menuItem] : tips)
        frame.toolbarButton(QString::fromLatin1(key))
            ->setToolTip(frame.item(QString::fromLatin1(menuItem))->text());
}

void setClipboardItemsEnabled(model::MainFrameItems& frame, bool enabled) {
    for (const char* name : {"mnuEditCopy", "mnuEditCut", "mnuEditPaste"})
        frame.item(QString::fromLatin1(name))->setEnabled(enabled);
}

void setItemsEnabled(model::MainFrameItems& frame, std::initializer_list<const char*> names, bool enabled) {
    for (const char* name : names)
        frame.item(QString::fromLatin1(name))->setEnabled(enabled);
}

void setButtonsEnabled(model::MainFrameItems& frame, std::initializer_list<const char*> keys, bool enabled) {
    for (const char* key : keys)
        frame.toolbarButton(QString::fromLatin1(key))->setEnabled(enabled);
}

} // namespace

void EnableClipboardCommands(bool enabled) {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    setClipboardItemsEnabled(*frame, enabled && !runtime::runState().SimulationRunning);
    showClipboardStateOnButtons(*frame);
}

void DisableClipboardCommands() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    setClipboardItemsEnabled(*frame, false);
    showClipboardStateOnButtons(*frame);
    for (QAction* item : frame->mnuEditProperties)
        item->setVisible(false);
}

void EnableMainCommands(bool enabled) {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    const bool e = enabled;
    setItemsEnabled(*frame,
                    {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuPrint",
                     "mnuFilePrintShort", "mnuFilePrintDetail", "mnuFileSend", "mnuFileUpdateFirware",
                     "mnuPrintComments", "mnuPrintParameters"},
                    e);
    setButtonsEnabled(*frame, {"New", "Open", "Save", "Print"}, e);
    EnableClipboardCommands(e);
    setItemsEnabled(*frame,
                    {"mnuEditPrintFooter", "mnuViewFuncSelector", "mnuViewFullScreen", "mnuViewErrors"}, e);
    setItemsEnabled(*frame, {"mnuViewZKeys", "mnuViewTextDisplay"}, !e);
    setItemsEnabled(*frame,
                    {"mnuViewToolbar", "mnuConfigModel", "mnuConfigDeviceUtilities", "mnuSimulateWithPC",
                     "mnuSimulateWithPLC"},
                    e);
    setItemsEnabled(*frame, {"mnuSimulationEnd"}, !e);
    setButtonsEnabled(*frame, {"SimulationWithPC", "SimulationWithPLC"}, e);
    setButtonsEnabled(*frame, {"SimulationEnd"}, !e);
    setItemsEnabled(*frame, {"mnuTransferProg", "mnuTransferDeviceClock"}, e);
    setButtonsEnabled(*frame, {"Transfer", "ClockTransfer"}, e);
    setItemsEnabled(*frame, {"mnuOptionCommPort", "mnuOptionDevSim", "mnuOptionUSBDrv"}, e);
    // The print-footer mode keeps the line buttons as they are while it lasts.
    if (frame->item(QStringLiteral("mnuEditPrintFooter"))->isChecked())
        return;
    if (Form1* ladder = editor::LadderWindow())
        for (QPushButton* button : ladder->Command2)
            if (button)
                button->setEnabled(e);
}

} // namespace editor_menus
