/*
 * Prints the ladder window page by page as pictures of the window itself. The job picks a printer,
 * saves the window's state and turns it into a page layout, lets the user choose pages in a modal
 * dialog, then scrolls to each chosen page and captures it. The saved layout, the print surface
 * and the dialog pointer are static, shared by steps that are called separately, so only one
 * detail print can run at a time. Once the layout has been touched, a way out has to restore the
 * window and release the surface.
 */
#include "print/detail_print.h"

#include "editor/cell_drawing.h"
#include "editor/cell_picture.h"
#include "editor/editor_state.h"
#include "editor/grid_operations.h"
#include "editor/ladder_window.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "print/page_model.h"
#include "print/picture_print.h"
#include "print/print_pages_form.h"
#include "print/print_state.h"
#include "print/printer_setup.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include <memory>
#include <stdexcept>

namespace print {

namespace {

constexpr int16_t kNothingToPrint = 4208;
constexpr uint32_t kPrintLineColour = 0x400040, kPaperColour = 0xFFFFFF, kScreenGrey = 0xE0E0E0;
// In twips. With a title 255 high starting at 500, the grid begins at 755.
constexpr double kTitleTop = 500, kBelowPanel = 60;
constexpr int kPageBoxIndex = 5, kDateBoxIndex = 4;

struct SavedPrintLayout {
    bool paletteVisible = false;
    bool errorsPanelVisible = false;
    bool toolbarVisible = false;
    platform::TwipsRect grid;
    platform::TwipsRect footer;
    platform::TwipsRect window;
    int16_t topLine = 0;
    QPalette gridPalette;
};

SavedPrintLayout& savedLayout() {
    static SavedPrintLayout saved;
    return saved;
}

// The print surface of the running detail print, for PrintSelectedPages.
std::unique_ptr<PrintSurface>& detailSurface() {
    // Filled by SetupPrinter and emptied at the end of PrintDetail. PrintSelectedPages
    // dereferences it without a test, so it may run only in between.
    static std::unique_ptr<PrintSurface> surface;
    return surface;
}

// Points at the dialog on PrintDetail's stack and owns nothing; it has to go back to null before
// PrintDetail returns.
print_pages_form*& pagesForm() {
    static print_pages_form* form = nullptr;
    return form;
}

Form1& ladderWindow() {
    Form1* window = editor::LadderWindow();
    if (!window)
        throw std::runtime_error("The ladder window is not open.");
    return *window;
}

// Inside an MDI area the subwindow is what has a position and size of its own there, so moves and
// resizes go to it; otherwise they go to the window itself.
QWidget& frameOf(Form1& window) {
    return window.parentWidget() && window.parentWidget()->inherits("QMdiSubWindow") ? *window.parentWidget()
                                                                                     : window;
}

QToolBar* toolbar() {
    model::MainFrameItems* frame = model::MainWindow();
    return frame ? frame->window().findChild<QToolBar*>(QStringLiteral("toolbarMain")) : nullptr;
}

QWidget* palette() {
    const auto& link = model::windowLinks().Palette;
    return link ? link() : nullptr;
}

QWidget* errorsPanel() {
    const auto& link = model::windowLinks().ErrorsPanel;
    return link ? link() : nullptr;
}

bool isShown(QWidget* window) {
    return window && window->isVisible();
}

void showPalette(bool visible) {
    if (model::windowLinks().ShowPalette)
        model::windowLinks().ShowPalette(visible);
    else if (QWidget* p = palette())
        p->setVisible(visible);
}

void maximiseFrame() {
    if (model::MainFrameItems* frame = model::MainWindow())
        frame->window().showMaximized();
}

void checkFrameItem(const char* name, bool checked) {
    if (model::MainFrameItems* frame = model::MainWindow())
        if (QAction* item = frame->item(QString::fromLatin1(name)))
            item->setChecked(checked);
}

void setBackColour(QWidget& widget, QPalette::ColorRole role, uint32_t colour) {
    QPalette p = widget.palette();
    p.setColor(role, editor::colourOfWord(colour));
    widget.setPalette(p);
}

void setPageBackColours(Form1& window, uint32_t colour) {
    for (QPlainTextEdit* box : window.Text1)
        setBackColour(*box, QPalette::Base, colour);
    for (QLabel* heading : window.Command3)
        setBackColour(*heading, QPalette::Window, colour);
}

// The page shows the program's footer fields; the panel is filled without storing anything back.
void fillFooterPanel(Form1& window) {
    const auto& info = model::program().ProjectInfo;
    // Entry 4 is left out because it is the date, which has its own control. Box 5 gets the stored
    // entry here, but each printed page overwrites it with its page text.
    for (int i : {0, 1, 2, 3, 5})
        footerBox(window, i).setText(info[i]);
    footerDate(window).setDate(FooterDate(info[kDateBoxIndex]));
}

void showFooterPanel(Form1& window, bool show) {
    if (show)
        fillFooterPanel(window);
    window.VScroll1->setVisible(!show);
    footerPanel(window).setVisible(show);
    footerPanel(window).raise();
}

// The grid takes no input while the pages are printed, but its pages must not look disabled on paper.
void disableGridKeepingItsLook(Form1& window) {
    QWidget& grid = *window.Picture4;
    QPalette p = grid.palette();
    // Qt paints a disabled widget with the Disabled colours, so these roles get their Active
    // colours there. The caller saves the old palette first so that it can be put back.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::Button, QPalette::Base, QPalette::Window})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    grid.setPalette(p);
    grid.setEnabled(false);
}

// Saves what it is about to change, then changes it: the geometry is read before the toolbar goes
// and the footer panel appears, and the grid's palette before it is altered. The palette window
// and the errors panel are only noted here; PrintDetail hides them afterwards.
void enterPrintLayout() {
    Form1& window = ladderWindow();
    SavedPrintLayout& saved = savedLayout();
    maximiseFrame();
    window.Diselect_NumberBar();
    window.DeselectPresentCell();
    // The ladder colours are shared with the editor and must be set before the refresh, so that
    // the page is redrawn with them.
    editor::ladderColours().LadderLineColour = kPrintLineColour;
    editor::ladderColours().EmptyCellColour = kPaperColour;
    editor::RefreshLadderPage(0);
    saved.paletteVisible = isShown(palette());
    saved.errorsPanelVisible = isShown(errorsPanel());
    saved.toolbarVisible = toolbar() && toolbar()->isVisible();
    saved.grid = platform::geometryTwips(*window.Picture4);
    saved.footer = platform::geometryTwips(footerPanel(window));
    saved.window = platform::geometryTwips(frameOf(window));
    if (QToolBar* bar = toolbar())
        bar->hide();
    frameOf(window).move(0, 0);
    showFooterPanel(window, true);
    saved.topLine = editor::editorState().TopLine;
    setPageBackColours(window, kPaperColour);
    saved.gridPalette = window.Picture4->palette();
    disableGridKeepingItsLook(window);
}

void leavePrintLayout() {
    Form1& window = ladderWindow();
    const SavedPrintLayout& saved = savedLayout();
    maximiseFrame();
    window.Picture4->setPalette(saved.gridPalette);
    window.Picture4->setEnabled(true);
    editor::ladderColours() = editor::LadderColours{};
    titleLine(window).hide();
    showPalette(saved.paletteVisible);
    if (QWidget* panel = errorsPanel())
        panel->setVisible(saved.errorsPanelVisible);
    if (QToolBar* bar = toolbar())
        bar->setVisible(saved.toolbarVisible);
    const platform::TwipsRect& f = saved.footer;
    platform::setGeometryTwips(footerPanel(window), f.left, f.top, f.width, f.height);
    const platform::TwipsRect& w = saved.window;
    // Only the size comes from the saved rectangle; the position stays at 0,0, where entering the
    // layout put the window.
    platform::setGeometryTwips(frameOf(window), 0, 0, w.width, w.height);
    showFooterPanel(window, false);
    window.setFocus();
    if (saved.errorsPanelVisible)
        checkFrameItem("mnuViewErrors", true);
    if (saved.paletteVisible)
        checkFrameItem("mnuViewFuncSelector", true);
    setPageBackColours(window, kScreenGrey);
    const platform::TwipsRect& g = saved.grid;
    platform::setGeometryTwips(*window.Picture4, g.left, 0, g.width, g.height);
    editor::editorState().TopLine = saved.topLine;
    editor::RefreshLadderPage(0);
}

// The title above the grid, the grid under it and the footer panel under the grid; the window grows to
// hold all three.
void stackPrintPage(Form1& window) {
    QLabel& title = titleLine(window);
    model::MainFrameItems* frame = model::MainWindow();
    const QString status = frame && frame->sbPanels[0] ? frame->sbPanels[0]->text() : QString();
    title.setText(QStringLiteral("Model: ") + status + QStringLiteral("          Date: ") +
                  platform::localNow().date().toString(QStringLiteral("MM-dd-yyyy")) +
                  QStringLiteral("    "));
    const platform::TwipsRect grid = platform::geometryTwips(*window.Picture4);
    const double width = frame ? platform::pixelsToTwips(frame->window().width()) : grid.width;
    platform::setGeometryTwips(title, grid.left, kTitleTop, width, 255);
    const double gridTop = kTitleTop + 255;
    platform::setGeometryTwips(*window.Picture4, grid.left, gridTop, grid.width, grid.height);
    QWidget& panel = footerPanel(window);
    const platform::TwipsRect p = platform::geometryTwips(panel);
    platform::setGeometryTwips(panel, p.left, gridTop + grid.height, p.width, p.height);
    // The window is never made lower here. With a grid 6000 high and a panel 1500 high, the panel
    // starts at 6755 and the window needs 6755 + 1500 + 60 = 8315, which applies only if it is
    // lower than that.
    const platform::TwipsRect w = platform::geometryTwips(frameOf(window));
    platform::setGeometryTwips(frameOf(window), 0, 0, w.width,
                               std::max(w.height, gridTop + grid.height + p.height + kBelowPanel));
    footerFileLine(window).setText(model::AppTitle + QStringLiteral("  -  ") +
                                   model::program().ProgramFilePath);
}

void restoreScroll(Form1& window, int value) {
    window.VScroll1->setValue(value);
}

} // namespace

QWidget& footerPanel(Form1& window) {
    if (!window.Picture1)
        throw std::runtime_error("The ladder window has no footer panel Picture1.");
    return *window.Picture1;
}

QLineEdit& footerBox(Form1& window, int index) {
    const QString name = platform::controlName(QStringLiteral("Text2"), index);
    auto* box = footerPanel(window).findChild<QLineEdit*>(name);
    if (!box)
        throw std::runtime_error("The footer panel has no box " + name.toStdString() + ".");
    return *box;
}

QDateEdit& footerDate(Form1& window) {
    auto* date = footerPanel(window).findChild<QDateEdit*>(QStringLiteral("DTPPrintDate"));
    if (!date)
        throw std::runtime_error("The footer panel has no date DTPPrintDate.");
    return *date;
}

QLabel& footerFileLine(Form1& window) {
    auto* line = footerPanel(window).findChild<QLabel*>(QStringLiteral("Label1"));
    if (!line)
        throw std::runtime_error("The footer panel has no file line Label1.");
    return *line;
}

// Created hidden on the first call and found by name on later ones, so the window keeps a single
// title label, which it owns. The search covers direct children only, so a label of the same name
// deeper in the window is not taken for it.
QLabel& titleLine(Form1& window) {
    if (auto* title = window.findChild<QLabel*>(QStringLiteral("lblPLCModel"), Qt::FindDirectChildrenOnly))
        return *title;
    auto* title = new QLabel(&window);
    title->setObjectName(QStringLiteral("lblPLCModel"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFont(platform::designFont(QStringLiteral("Arial"), 9.75, true));
    title->hide();
    return *title;
}

// Any nonzero value enters the layout. An exception stops the steps where they are and undoes
// nothing, so after a failed entry the caller still has to leave the layout.
bool SetPrintLayout(int16_t bPrint) {
    try {
        bPrint ? enterPrintLayout() : leavePrintLayout();
        return true;
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbCritical, model::AppTitle);
        return false;
    }
}

// Needs the surface, the dialog and PrintPageCount set up by PrintDetail. The dialog has closed by
// now but still exists, and its check boxes say which pages to print.
void PrintSelectedPages() {
    PrintSurface& printer = *detailSurface();
    PrintState& state = printState();
    editor::editorState().PrintInProgress = true;
    try {
        Form1& window = ladderWindow();
        for (int i = 0; i < state.PrintPageCount; ++i) {
            if (!pagesForm()->Check1[i]->isChecked())
                continue;
            // The scroll bar counts ladder lines, so page index 2 scrolls to 20. The page text
            // counts all pages, not the chosen ones: printing only that page out of three still
            // reads "3 of 3".
            window.VScroll1->setValue(10 * i);
            footerBox(window, kPageBoxIndex)
                .setText(QString::number(i + 1) + QStringLiteral(" of ") +
                         QString::number(state.PrintPageCount));
            // The capture takes the window as it stands, so the scroll and the page text must come
            // first, with the wait between them and the picture.
            waitForPrintTimer(5);
            PrintFormImage(window, printer);
            printer.NewPage();
        }
    } catch (const std::exception&) {
        // The document ends with the pages so far, as after the last page.
    }
    printer.EndDoc();
    editor::editorState().PrintInProgress = false;
}

void PrintDetail() {
    Form1* found = editor::LadderWindow();
    if (!found)
        return;
    Form1& window = *found;
    const int savedScroll = window.VScroll1->value();
    const int16_t lastLine = editor::LastUsedRung();
    // Rounds up to whole pages of ten lines: 20 used lines give (20 + 9) / 10 = 2 pages, 21 give
    // 3.
    printState().PrintPageCount = int16_t((lastLine + 9) / 10);
    if (lastLine == 0) {
        platform::MsgBox(model::GetLangString(kNothingToPrint), platform::vbExclamation, model::AppTitle);
        return;
    }
    if (!SetupPrinter(detailSurface(), kLandscape))
        return;
    // Used on each way out from here on. The scroll bar is set after the layout has been left, and
    // the surface is released last.
    const auto endJob = [&] {
        SetPrintLayout(0);
        restoreScroll(window, savedScroll);
        detailSurface().reset();
    };
    // Entering may have failed half way, so the layout is left here too.
    if (!SetPrintLayout(-1)) {
        endJob();
        return;
    }
    try {
        // SetPrintLayout has just recorded whether these two were visible; hiding them any earlier
        // would record them as hidden and leave them so after the job.
        showPalette(false);
        if (QWidget* panel = errorsPanel())
            panel->hide();
        stackPrintPage(window);
        print_pages_form form(model::MainWindow() ? &model::MainWindow()->window() : nullptr);
        pagesForm() = &form;
        form.Form_Activate();
        const int result = platform::showModal(form);
        // Closing the dialog without accepting cancels the job, and so does a PrintCancelled
        // already set, even with an accepted result.
        if (result != QDialog::Accepted)
            printState().PrintCancelled = 1;
        if (printState().PrintCancelled != 0) {
            pagesForm() = nullptr;
            endJob();
            return;
        }
        waitForPrintTimer(500);
        titleLine(window).show();
        PrintSelectedPages();
        pagesForm() = nullptr;
        endJob();
    } catch (const std::exception& error) {
        // The window is restored before the message appears. Errors while capturing pages do not
        // get here, as PrintSelectedPages catches them itself.
        pagesForm() = nullptr;
        endJob();
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbCritical, model::AppTitle);
    }
}

} // namespace print
