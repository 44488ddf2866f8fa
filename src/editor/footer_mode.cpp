// Print-footer mode of the ladder window: the project information that every printed page carries in
// its footer is edited in a panel under the grid while the grid and most commands rest. The panel's
// controls keep the names the printouts look them up by.
#include "editor/cell_drawing.h"
#include "editor/cell_picture.h"
#include "editor/cell_selection.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/forms.h"

#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <exception>

namespace {

// Positions in ProjectInfo that need their own treatment: the date has a date picker instead of a
// text box, and the page number is read-only.
constexpr int kDateEntry = 4, kPageEntry = 5;
constexpr int kFooterTextLength = 44;
// Window size in twips while the footer is edited.
constexpr double kFooterWindowWidth = 15315, kFooterWindowHeight = 12190;

struct FooterField {
    // The index in the Label4 array, which is not always the entry's own: entry 2 has label 3 and
    // entry 3 has label 2.
    int label;
    int16_t stringId;
    double labelLeft, labelTop, boxLeft, boxTop, boxWidth;
};

// By ProjectInfo entry: the label that names it and the place of its editing control.
constexpr FooterField kFooterFields[6] = {
    {0, 4055, 120, 120, 1350, 120, 3045},   {1, 4057, 120, 540, 1350, 540, 3045},
    {3, 4056, 4560, 120, 6480, 120, 1635},  {2, 4122, 4560, 540, 6480, 540, 1635},
    {4, 4050, 8610, 120, 10320, 120, 1575}, {5, 4123, 8610, 540, 10320, 480, 1635},
};

// May be null; the item helpers below then do nothing.
model::MainFrameItems* frame() {
    return model::MainWindow();
}

QAction* frameItem(const char* name) {
    model::MainFrameItems* f = frame();
    return f ? f->item(QString::fromLatin1(name)) : nullptr;
}

void setItemEnabled(const char* name, bool enabled) {
    if (QAction* item = frameItem(name))
        item->setEnabled(enabled);
}

void setItemVisible(const char* name, bool visible) {
    if (QAction* item = frameItem(name))
        item->setVisible(visible);
}

void setItemChecked(const char* name, bool checked) {
    if (QAction* item = frameItem(name))
        item->setChecked(checked);
}

// The menu item's check mark is what records the mode, so it must be set on entry and cleared on
// the way out. Without a main frame the mode counts as off.
bool footerModeOn() {
    QAction* item = frameItem("mnuEditPrintFooter");
    return item && item->isChecked();
}

// A window inside an MDI area has to be shown and hidden through its subwindow, or the empty frame
// would stay on the screen. A null window gives null.
QWidget* shownFrameOf(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

QWidget* paletteWindow() {
    const auto& link = model::windowLinks().Palette;
    return shownFrameOf(link ? link() : nullptr);
}

QWidget* errorsPanel() {
    const auto& link = model::windowLinks().ErrorsPanel;
    return shownFrameOf(link ? link() : nullptr);
}

QToolBar* toolbar() {
    model::MainFrameItems* f = frame();
    return f ? f->window().findChild<QToolBar*>(QStringLiteral("toolbarMain")) : nullptr;
}

// Prefers the connected command and falls back to setting the palette window's visibility
// directly.
void showPalette(bool visible) {
    if (model::windowLinks().ShowPalette)
        model::windowLinks().ShowPalette(visible);
    else if (QWidget* p = paletteWindow())
        p->setVisible(visible);
}

// A footer text is one line on the page and in the file.
QString singleLine(const QString& text) {
    QString line = text;
    // The pair goes first, so that a Windows line end becomes one space; replacing its two
    // characters separately would give two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

QLabel* newFooterLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Keeps a text that contains markup, such as a file path with an ampersand or angle brackets,
    // from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(platform::designFont(QStringLiteral("Arial"), 8.25, true));
    return label;
}

} // namespace

// Builds the panel once and leaves it hidden and unfilled. ShowControls later moves the texts
// between it and the program.
void Form1::buildFooterPanel() {
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    platform::setControlTypeName(*Picture1, QStringLiteral("PictureBox"));
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    platform::setGeometryTwips(*Picture1, 0, 7920, 12885, 1215);
    for (int entry = 0; entry < 6; ++entry) {
        const FooterField& f = kFooterFields[entry];
        QLabel* label = newFooterLabel(Picture1, platform::controlName(QStringLiteral("Label4"), f.label),
                                       model::GetLangString(f.stringId));
        // The label ends 60 twips before its box: for entry 0 that is 1350 - 120 - 60 = 1170 twips
        // wide.
        platform::setGeometryTwips(*label, f.labelLeft, f.labelTop, f.boxLeft - f.labelLeft - 60, 255);
        Label4[f.label] = label;
        // Entry 4 gets no line edit, so loops over Text2 have to leave that index out.
        if (entry == kDateEntry)
            continue;
        auto* box = new QLineEdit(Picture1);
        box->setObjectName(platform::controlName(QStringLiteral("Text2"), entry));
        box->setMaxLength(kFooterTextLength);
        box->setFont(platform::designFont(QStringLiteral("Arial"), 8.25));
        // The page number is the printout's to fill: shown, never typed into.
        if (entry == kPageEntry) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
        }
        platform::setGeometryTwips(*box, f.boxLeft, f.boxTop, f.boxWidth, 315);
        Text2[entry] = box;
    }
    const FooterField& d = kFooterFields[kDateEntry];
    DTPPrintDate = new QDateEdit(Picture1);
    DTPPrintDate->setObjectName(QStringLiteral("DTPPrintDate"));
    // The picker shows the month first, while the stored text has the day first, so the displayed
    // text must not be saved as it is.
    DTPPrintDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    DTPPrintDate->setCalendarPopup(true);
    // Stays in place when the program has no usable date of its own.
    DTPPrintDate->setDate(QDate::currentDate());
    DTPPrintDate->setFont(platform::designFont(QStringLiteral("Arial"), 8.25));
    platform::setGeometryTwips(*DTPPrintDate, d.boxLeft, d.boxTop, d.boxWidth, 255);
    Label1 = newFooterLabel(Picture1, QStringLiteral("Label1"), QString());
    Label1->setFont(platform::designFont(QStringLiteral("Arial"), 8.25));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::setGeometryTwips(*Label1, 3540, 900, 9255, 255);
    Picture1->hide();

    // A child of the window and not of the panel, placed to the right of the panel, so it has to
    // be shown, raised and hidden separately.
    Command4 = new QPushButton(model::GetLangString(4084), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    platform::setGeometryTwips(*Command4, 13050, 8040, 1215, 375);
    Command4->hide();
    // The same slot enters and leaves the mode; this button is visible only inside it, so here it
    // leaves.
    connect(Command4, &QPushButton::clicked, this, &Form1::ShowFooter);
}

Form1::FooterTexts Form1::footerPanelTexts() const {
    FooterTexts texts;
    for (int i : {0, 1, 2, 3, kPageEntry})
        texts[i] = singleLine(Text2[i]->text());
    const QDate date = DTPPrintDate->date();
    // Stored as day/month/year without leading zeros: 5 March 2024 becomes "5/3/2024".
    // ShowControls takes the parts in the same order, so the two must change together.
    texts[kDateEntry] = QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
    return texts;
}

// 0 fills the panel from the program and shows it; any other value stores the panel in the program
// and hides it. Storing happens only once for each filling.
void Form1::ShowControls(int16_t bShow) {
    auto& info = model::program().ProjectInfo;
    const bool show = bShow == 0;
    if (show) {
        for (int i : {0, 1, 2, 3, kPageEntry})
            Text2[i]->setText(info[i]);
        // "5/3/2024" gives the parts 5, 3 and 2024, handed to QDate as year, month, day. A text
        // without three parts, or one that is no real date, leaves the picker as it was.
        const QStringList parts = info[kDateEntry].split(u'/');
        if (!info[kDateEntry].isEmpty() && parts.size() == 3) {
            const QDate stored(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
            if (stored.isValid())
                DTPPrintDate->setDate(stored);
        }
        footerPanelFilled_ = true;
    } else if (footerPanelFilled_) {
        // A panel that was never filled from the program holds nothing of it to store.
        const FooterTexts texts = footerPanelTexts();
        std::copy(texts.begin(), texts.end(), info.begin());
        // Cleared so that a second call to hide the panel does not write old panel texts over the
        // program's.
        footerPanelFilled_ = false;
    }
    VScroll1->setVisible(!show);
    Picture1->setVisible(show);
    Command4->setVisible(show);
    if (show) {
        // Brings the panel and its button above the window's other child controls, which share the
        // space.
        Picture1->raise();
        Command4->raise();
    }
    Label4[kPageEntry]->setEnabled(!show);
    for (QPlainTextEdit* box : Text1) {
        QPalette grey = box->palette();
        grey.setColor(QPalette::Base, editor::colourOfWord(0xE0E0E0));
        box->setPalette(grey);
    }
    if (show)
        editor::RepaintSelectedCell();
}

void Form1::ShowFooter() {
    // Read before either direction runs, because both of them change the check mark.
    const bool entering = !footerModeOn();
    try {
        entering ? enterFooterMode() : leaveFooterMode();
    } catch (const std::exception& error) {
        // A failure on entry or exit is reported and then ends in normal editing, so the user is
        // not left with commands disabled.
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbCritical, model::AppTitle);
        restoreEditingAfterFooter();
    }
}

// The steps depend on their order: the mode is marked and the commands are disabled first, then
// the visibility of the side windows is saved before they are hidden, and the panel is filled
// before its texts are recorded for the later comparison.
void Form1::enterFooterMode() {
    editor::FindHighlightedCell();
    Diselect_NumberBar();
    editor::RefreshLadderPage(-1);
    setItemChecked("mnuEditPrintFooter", true);
    model::callIfConnected(model::windowLinks().EnableMainCommands, false);
    for (const char* name :
         {"mnuSimulationEnd", "mnuViewZKeys", "mnuViewTextDisplay", "mnuViewComments", "mnuViewParameters"})
        setItemEnabled(name, false);
    if (model::MainFrameItems* f = frame())
        for (QAction* item : f->mnuEditProperties)
            if (item) {
                item->setText(QString());
                item->setVisible(false);
            }
    setItemEnabled("mnuEditFind", false);
    for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditBar2", "mnuEditBar3"})
        setItemVisible(name, false);
    Picture4->setEnabled(false);
    // Enabled again after the general disabling, so that the menu item stays a way out of the
    // mode.
    setItemEnabled("mnuEditPrintFooter", true);
    // Must be read before the three windows are hidden below; afterwards each would be recorded as
    // hidden and stay so when the mode ends.
    footerSavedVisibility_.PaletteVisible = paletteWindow() && paletteWindow()->isVisible();
    footerSavedVisibility_.ErrorsPanelVisible = errorsPanel() && errorsPanel()->isVisible();
    footerSavedVisibility_.ToolbarVisible = toolbar() && toolbar()->isVisible();
    showPalette(false);
    if (QWidget* panel = errorsPanel())
        panel->hide();
    if (QToolBar* bar = toolbar())
        bar->hide();
    Label1->setText(model::AppTitle + QStringLiteral(" -  ") + model::program().ProgramFilePath);
    ShowControls(0);
    // Taken from the panel and not from the program, because the panel may rewrite a text. A
    // stored "05/03/2024" reads back as "5/3/2024", and comparing with the program would count
    // that as an edit.
    footerTextsShown_ = footerPanelTexts();
    QWidget& window = frameWindow();
    // Makes room for the panel under the grid. At 15 twips to the pixel the width of 15315 twips
    // is 1021 pixels.
    window.move(0, 0);
    window.resize(platform::twipsToPixels(kFooterWindowWidth), platform::twipsToPixels(kFooterWindowHeight));
}

// Undoes what only a completed entry changed, then hands over to the restoring code that the error
// path shares.
void Form1::leaveFooterMode() {
    setItemEnabled("mnuEditFind", true);
    for (const char* name : {"mnuEditBar2", "mnuEditUndo", "mnuEditRedo", "mnuEditBar3"})
        setItemVisible(name, true);
    Picture4->setEnabled(true);
    // Ticks the view item again only if the palette was visible on entry; one that was hidden
    // keeps its item as it is.
    if (footerSavedVisibility_.PaletteVisible)
        setItemChecked("mnuViewFuncSelector", true);
    if (footerSavedVisibility_.ErrorsPanelVisible)
        setItemChecked("mnuViewErrors", true);
    restoreEditingAfterFooter();
}

// Also the way back after an error in either direction: commands, panel, palette, errors panel and
// toolbar as they were before the mode.
void Form1::restoreEditingAfterFooter() {
    model::callIfConnected(model::windowLinks().EnableMainCommands, true);
    setItemEnabled("mnuViewComments", true);
    setItemEnabled("mnuViewParameters", true);
    // From here footerModeOn answers false, so the next ShowFooter enters the mode again.
    setItemChecked("mnuEditPrintFooter", false);
    // Footer fields are part of the program: a text changed in the panel is a change to save.
    if (footerPanelFilled_ && footerPanelTexts() != footerTextsShown_)
        model::ProgramModified() = true;
    // Has to follow the comparison above: it stores the texts and clears footerPanelFilled_, after
    // which no change could be noticed. If an error came before the panel was filled, it stores
    // nothing.
    ShowControls(-1);
    showPalette(footerSavedVisibility_.PaletteVisible);
    if (QWidget* panel = errorsPanel())
        panel->setVisible(footerSavedVisibility_.ErrorsPanelVisible);
    if (QToolBar* bar = toolbar())
        bar->setVisible(footerSavedVisibility_.ToolbarVisible);
    // The focus may have been in a panel field that is now hidden, so the window takes it back
    // before the cell is selected again.
    setFocus();
    editor::ReselectHighlightedCell();
}
