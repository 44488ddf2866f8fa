// The rung-number bar, through which a whole ladder line is selected and its line commands are offered,
// and the program files dropped on the ladder window, which open as File > Open opens a file.
#include "editor/clipboard_records.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/program_open_save.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/open_file_state.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "platform/input_codes.h"
#include "platform/popup_menu.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QCursor>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include <exception>
#include <stdexcept>

namespace {

constexpr int16_t kNotAProgramFile = 4302;
constexpr int kLineDeleteItem = 6, kLineInsertItem = 7;
// String ids of the two line items' captions; the line form of Cut, Copy and Paste has the clipboard's ids.
constexpr int16_t kLineDeleteCaption = 660, kLineInsertCaption = 661;

bool footerModeOn() {
    model::MainFrameItems* frame = model::MainWindow();
    QAction* footer = frame ? frame->item(QStringLiteral("mnuEditPrintFooter")) : nullptr;
    return footer && footer->isChecked();
}

void setCaption(model::MainFrameItems& frame, const char* name, int16_t id) {
    if (QAction* item = frame.item(QString::fromLatin1(name)))
        item->setText(model::captionText(id));
}

// The Edit menu offers the line commands while a whole line is selected.
void offerLineCommands() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    for (QAction* item : frame->mnuEditProperties)
        if (item)
            item->setVisible(false);
    frame->mnuEditProperties[kLineDeleteItem]->setText(model::captionText(kLineDeleteCaption));
    frame->mnuEditProperties[kLineInsertItem]->setText(model::captionText(kLineInsertCaption));
    setCaption(*frame, "mnuEditCopy", editor::kCopyLineCaption);
    setCaption(*frame, "mnuEditCut", editor::kCutLineCaption);
    setCaption(*frame, "mnuEditPaste", editor::kPasteLineCaption);
    frame->mnuEditProperties[kLineDeleteItem]->setVisible(true);
    frame->mnuEditProperties[kLineInsertItem]->setVisible(true);
    model::callIfConnected(model::windowLinks().EnableClipboardCommands, true);
}

bool isProgramFileName(const QString& path) {
    return path.endsWith(QLatin1String(".s53")) || path.endsWith(QLatin1String(".g53")) ||
           path.endsWith(QLatin1String(".h53"));
}

QString firstDroppedFile(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    throw std::runtime_error("The dropped data holds no file.");
}

bool isFileDrag(const QEvent& event) {
    switch (event.type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return static_cast<const QDropEvent&>(event).mimeData()->hasUrls();
    default:
        return false;
    }
}

} // namespace

void Form1::Command2_GotFocus(int16_t Index) {
    if (footerModeOn())
        return;
    Command2_MouseUp(Index, platform::vbLeftButton);
}

void Form1::Command2_MouseUp(int16_t Index, int16_t Button) {
    try {
        if (runtime::runState().SimulationRunning || Index < 0 || Index >= kVisibleLines)
            return;
        if (Button != platform::vbRightButton && editor::editorState().SelCellKind != model::kNoCell)
            DeselectPresentCell();
        offerLineCommands();
        const bool down = Command2[Index]->isChecked();
        if (down)
            show_new_contact_selection(int16_t(Index * 3));
        if (Button == platform::vbRightButton) {
            if (!down)
                return;
            SelectRung(Index);
            if (model::MainFrameItems* frame = model::MainWindow())
                if (QMenu* menu = frame->menu(QStringLiteral("mnuEdit")))
                    platform::PopupMenu(*menu, QCursor::pos());
        } else {
            SelectRung(Index);
        }
    } catch (const std::exception&) {
        // A line that cannot be selected leaves the bar as it was; nothing is told.
    }
}

void Form1::connectRungNumberBar() {
    for (QPushButton* button : Command2) {
        button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // The keyboard reaches a button by Tab; the mouse gives the focus with the left button only, so that
        // a right click on a button that is not down selects nothing.
        button->setFocusPolicy(Qt::TabFocus);
    }
}

// The bar's buttons behave as option buttons: a left click or the focus puts one down and the others up,
// and a right click leaves them as they are.
bool Form1::rungButtonEvent(int16_t index, QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent&>(event).button() == Qt::LeftButton)
            Command2[index]->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        const bool right = mouse.button() == Qt::RightButton;
        if (!right)
            for (int r = 0; r < kVisibleLines; ++r)
                Command2[r]->setChecked(r == index);
        Command2_MouseUp(index, right ? platform::vbRightButton : platform::vbLeftButton);
        return true;
    }
    case QEvent::FocusIn:
        if (!footerModeOn())
            for (int r = 0; r < kVisibleLines; ++r)
                Command2[r]->setChecked(r == index);
        Command2_GotFocus(index);
        return false;
    default:
        return false;
    }
}

void Form1::OLEDragDrop(const QMimeData& Data) {
    try {
        const QString file = firstDroppedFile(Data);
        if (!isProgramFileName(file)) {
            platform::MsgBox(model::GetLangString(kNotAProgramFile), platform::vbExclamation,
                             QStringLiteral("Error"));
            return;
        }
        model::openFileState().FileToOpen = file;
        model::openFileState().OpenFileRequested = true;
        editor::OpenProgram();
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbCritical, model::AppTitle);
    }
}

void Form1::acceptDroppedFiles() {
    setAcceptDrops(true);
}

// A file dragged over any of the window's controls is the window's; a comment box keeps its own drops of
// plain text.
bool Form1::fileDropEvent(QEvent& event) {
    if (!isFileDrag(event))
        return false;
    auto& drop = static_cast<QDropEvent&>(event);
    drop.acceptProposedAction();
    if (event.type() == QEvent::Drop)
        OLEDragDrop(*drop.mimeData());
    return true;
}

// The window itself takes every drop: what is not a file list is told as such.
void Form1::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    OLEDragDrop(*event->mimeData());
}
