#include "editor_menus/command_states.h"

#include "platform/forms.h"
#include "shell/frm_main.h"
#include "shell/window_links.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>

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
    frmMain* frame = shell::MainWindow();
    if (!frame)
        return;
    // Without a window manager nothing maximises the frame, so it is also given the screen's area.
    if (frame->screen())
        frame->setGeometry(frame->screen()->availableGeometry());
    frame->showMaximized();
    const shell::WindowLinks& links = shell::windowLinks();
    QWidget* ladder = placedWindow(links.LadderWindow);
    if (!ladder)
        return;
    // The window system may maximise the frame after this returns: lay out for the maximised size.
    const QSize size = frame->screen() ? frame->screen()->availableGeometry().size() : frame->size();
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

} // namespace GlobalFunctions
