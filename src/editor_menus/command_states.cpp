#include "editor_menus/command_states.h"

#include "editor/ladder_window.h"
#include "model/main_frame.h"
#include "model/window_links.h"
#include "platform/caption_fit.h"
#include "platform/forms.h"
#include "platform/window_placement.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <initializer_list>

namespace editor_menus {

namespace {

constexpr ToolbarButton kButtons[] = {
    {"New", "New", "New", "mnuFileNew", ButtonClick::TriggersItem, true},
    {"Open", "Open", "Open", "mnuFileOpen", ButtonClick::TriggersItem, true},
    {"Save", "Save", "Save", "mnuFileSave", ButtonClick::TriggersItem, true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"Print", "Print", "Print", nullptr, ButtonClick::Nothing, false},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"Cut", "Cut", "Cut", "mnuEditCut", ButtonClick::TriggersItem, true},
    {"Copy", "Copy", "Copy", "mnuEditCopy", ButtonClick::TriggersItem, true},
    {"Paste", "Paste", "Paste", "mnuEditPaste", ButtonClick::TriggersItem, true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"Delete", "Delete", "Delete", nullptr, ButtonClick::Nothing, false},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    // Undo and Redo run the history directly, whatever state their menu items are in.
    {"Undo", "Undo", "Undo", "mnuEditUndo", ButtonClick::Undo, true},
    {"Redo", "Redo", "Redo", "mnuEditRedo", ButtonClick::Redo, true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"Find", "Find", "Find", "mnuEditFind", ButtonClick::TriggersItem, true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"SimulationWithPC", "SimulationWithPC", "Simulation on PC", "mnuSimulateWithPC",
     ButtonClick::TriggersItem, true},
    {"SimulationWithPLC", "SimulationWithPLC", "Simulation with device", "mnuSimulateWithPLC",
     ButtonClick::TriggersItem, true},
    {"SimulationEnd", "End", "Stop Simulation", "mnuSimulationEnd", ButtonClick::TriggersItem, true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"Parameters", "Parameters", "Show Parameters", "mnuViewParameters", ButtonClick::TriggersItem, true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    {"Transfer", "Transfer", "Program transfer", "mnuTransferProg", ButtonClick::TriggersItem, true},
    {"ClockTransfer", "ClockTransfer", "ClockTransfer", "mnuTransferDeviceClock", ButtonClick::TriggersItem,
     true},
    {"|", "", "", nullptr, ButtonClick::Nothing, false},
    // Help keeps its own tip: the item's caption names the menu, not the page.
    {"Help", "Help", "Help", "mnuHelpContents", ButtonClick::TriggersItem, false},
};

QAction* itemOfButton(const model::MainFrameItems& frame, const char* key) {
    return frame.item(QString::fromLatin1(toolbarButtonOfKey(key)->menuItem));
}

} // namespace

std::span<const ToolbarButton> toolbarButtons() {
    return kButtons;
}

const ToolbarButton* toolbarButtonOfKey(const char* key) {
    for (const ToolbarButton& button : kButtons)
        if (QLatin1StringView(button.key) == QLatin1StringView(key))
            return &button;
    return nullptr;
}

void SetToolbarToolTips() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    for (const ToolbarButton& button : kButtons)
        if (button.tipFollowsItem)
            frame->toolbarButton(QString::fromLatin1(button.key))
                ->setToolTip(
                    platform::shownCaption(frame->item(QString::fromLatin1(button.menuItem))->text()));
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

// Lays the client area out for a frame whose outer size, title bar and borders included, is `size`.
void tileClientArea(model::MainFrameItems& frame, QSize size) {
    const model::WindowLinks& links = model::windowLinks();
    QWidget* ladder = placedWindow(links.LadderWindow);
    if (!ladder)
        return;
    const double frameWidth = platform::pixelsToTwips(size.width());
    const double frameHeight = platform::pixelsToTwips(size.height());
    const double statusHeight = platform::pixelsToTwips(frame.sbStatusBar->height());
    // What the frame keeps beside and below the ladder (its bars, the errors panel) is laid out in the
    // designed pixels, which hold fewer twips than a pixel of a screen above 96 DPI does.
    const double designPixel = platform::twipsPerPixel() / platform::kDesignTwipsPerPixel;
    const double besideLadder = 730 * designPixel;
    const double belowLadder = 3070 * designPixel;
    const double ladderWidth = frameWidth - besideLadder;
    const double ladderHeight = frameHeight - statusHeight - belowLadder;
    platform::setGeometryTwips(*ladder, 0, 0, ladderWidth, ladderHeight);
    if (QWidget* palette = placedWindow(links.Palette)) {
        const double clientWidth = platform::pixelsToTwips(frame.mdiArea->viewport()->width());
        const double paletteLeft = ladderWidth >= 15250 * designPixel
                                       ? clientWidth - platform::pixelsToTwips(palette->width())
                                       : ladderWidth;
        platform::setGeometryTwips(*palette, paletteLeft, 0, platform::pixelsToTwips(palette->width()),
                                   ladderHeight + belowLadder);
    }
    if (QWidget* errors = placedWindow(links.ErrorsPanel))
        errors->move(0, platform::twipsToPixels(ladderHeight));
}

} // namespace

void ArrangeMainWindows() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    // Without a window manager nothing maximises the frame, so it is given the screen's area; a frame that
    // a window manager decorates is left to it, which maximises it as it draws its title bar.
    const QRect area = platform::availableArea();
    if (!platform::frameDrawnByWindowManager(frame->window()))
        frame->window().setGeometry(area);
    frame->window().showMaximized();
    // The window system may maximise the frame after this returns: lay out for the maximised size.
    tileClientArea(*frame, area.size());
}

void TileMaximisedFrame() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    tileClientArea(*frame, frame->window().frameGeometry().size());
    // The palette keeps to the frame's right edge, as it opens, and the ladder window ends where it begins.
    QWidget* palette = placedWindow(model::windowLinks().Palette);
    QWidget* ladder = placedWindow(model::windowLinks().LadderWindow);
    if (!palette || !ladder)
        return;
    const int paletteLeft = frame->mdiArea->viewport()->width() - palette->width();
    palette->move(paletteLeft, 0);
    ladder->resize(std::min(ladder->width(), paletteLeft), ladder->height());
}

namespace {

// The buttons copy the state of their menu items, and the tool tips follow the captions as they stand,
// since the popup and the line menu rewrite them; a tip has no access key to mark.
void showClipboardStateOnButtons(model::MainFrameItems& frame) {
    for (const char* key : {"Copy", "Cut", "Paste"})
        frame.toolbarButton(QString::fromLatin1(key))->setEnabled(itemOfButton(frame, key)->isEnabled());
    for (const char* key : {"Copy", "Cut", "Paste", "Find"})
        frame.toolbarButton(QString::fromLatin1(key))
            ->setToolTip(platform::shownCaption(itemOfButton(frame, key)->text()));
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
