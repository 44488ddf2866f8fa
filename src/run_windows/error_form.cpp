/*
 * Shows the rows of the shared error list in a table and fits three things to one another: the
 * panel, its grid and the ladder window above it. The constructor builds the grid, registers two
 * callbacks in the window links, loads the texts and then fills the rows, in that order because
 * each step uses what the one before it made. Show and resize events both end in Form_Resize,
 * which does nothing while the panel is hidden. Closing goes through closeEvent, where the unload
 * mode decides between hiding and a real unload. The callbacks hold a raw pointer to the panel
 * until the destructor clears them.
 */
#include "run_windows/error_form.h"

#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "runtime/error_list.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableWidget>

#include <array>
#include <cmath>

namespace {

constexpr int kColumns = 5;
constexpr int kDescriptionColumn = 4;
// In twips, and used for both the height and the width of the panel.
constexpr double kMinimumSize = 480;
// What the panel's outer size keeps around the grid: its borders and its title bar.
constexpr double kGridWidthMargin = 140;
// Larger than kMinimumSize, so a panel at its minimum height of 480 is too low for a grid and
// layOutGrid leaves the grid as it was.
constexpr double kGridHeightMargin = 550;
constexpr double kDescriptionSlack = 10;

// The designed widths of the columns, from the header texts padded with blanks; the description column
// fills the rest of the grid whenever the panel is laid out.
constexpr std::array<double, kColumns> kDesignedWidths = {0, 1155, 1215, 2055, 5085};
// Shared by the header items and the cells, so a column's text lines up with its heading.
constexpr std::array<Qt::Alignment, kColumns> kAlignments = {
    Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
    Qt::AlignLeft | Qt::AlignVCenter};
// Form_Load overwrites the headings of columns 1 to 4; these texts stand only until then.
constexpr std::array<const char*, kColumns> kDesignedHeaders = {"", "Error No.", "Line No", "Location",
                                                                "Description"};
constexpr int kLineNoHeader = 4054, kLocationHeader = 4120, kDescriptionHeader = 4121;

const QColor kCellColour(224, 224, 224);
const QColor kSelectionColour(128, 128, 255);

QString langString(int id) {
    return model::LanguageTextOrEmpty(id);
}

// Goes back from the pixels the grid stores, so the sum in layOutGrid reflects the widths after
// scaling and after any dragging by the user.
double columnWidthTwips(const QTableWidget& grid, int column) {
    return platform::pixelsToTwips(grid.columnWidth(column));
}

// The windows of the frame's client area are placed through their MDI frames when they have one.
QWidget* placedWindow(QWidget* window) {
    // A window that is itself an MDI frame is returned as it is, and null stays null.
    if (window && !qobject_cast<QMdiSubWindow*>(window))
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            return sub;
    return window;
}

// The link may be unset, and calling an empty std::function throws, so it is tested first. Callers
// get null both for an unset link and for a link that returns no window.
QWidget* linkedWindow(const std::function<QWidget*()>& link) {
    return placedWindow(link ? link() : nullptr);
}

// Does nothing when there is no main frame or it has no such menu item, so it can run while the
// frame is going away.
void uncheckViewErrors() {
    if (model::MainFrameItems* frame = model::MainWindow())
        if (QAction* item = frame->item(QStringLiteral("mnuViewErrors")))
            item->setChecked(false);
}

} // namespace

error_form::error_form(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("error_form"));
    setWindowTitle(QStringLiteral("Program Errors"));
    platform::setTag(*this, QStringLiteral("330"));
    platform::setGeometryTwips(*this, 60, 9210, 11025, 1170);
    buildGrid();

    model::WindowLinks& links = model::windowLinks();
    // Both lambdas capture this, so they must not outlive the panel.
    links.RefreshErrorsPanel = [this] { ShowErrorRows(); };
    links.ErrorsPanel = [this] { return static_cast<QWidget*>(this); };

    Form_Load();
    ShowErrorRows();
}

error_form::~error_form() {
    model::WindowLinks& links = model::windowLinks();
    // Clears the links without checking whose callbacks they hold, so the panel relies on being
    // the only one.
    links.RefreshErrorsPanel = nullptr;
    links.ErrorsPanel = nullptr;
}

// Grey cells with black text on a white ground, the header in the system's button and menu colours.
void error_form::buildGrid() {
    gd1 = new QTableWidget(1, kColumns, this);
    gd1->setObjectName(QStringLiteral("gd1"));
    gd1->setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->verticalHeader()->hide();
    gd1->horizontalHeader()->setHighlightSections(false);
    // Lets a section shrink to nothing, as column 0 does when the form loads.
    gd1->horizontalHeader()->setMinimumSectionSize(0);

    QPalette grid = gd1->palette();
    grid.setColor(QPalette::Base, Qt::white);
    grid.setColor(QPalette::Text, Qt::black);
    grid.setColor(QPalette::Highlight, kSelectionColour);
    grid.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
    gd1->setPalette(grid);
    QPalette header = gd1->horizontalHeader()->palette();
    header.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
    header.setColor(QPalette::ButtonText, QApplication::palette("QMenu").color(QPalette::WindowText));
    gd1->horizontalHeader()->setPalette(header);

    // The header items must exist before Form_Load, which dereferences them. The grid takes
    // ownership of each item.
    for (int column = 0; column < kColumns; ++column) {
        auto* item = new QTableWidgetItem(QString::fromLatin1(kDesignedHeaders[std::size_t(column)]));
        item->setTextAlignment(kAlignments[std::size_t(column)]);
        gd1->setHorizontalHeaderItem(column, item);
        gd1->setColumnWidth(column, platform::twipsToPixels(kDesignedWidths[std::size_t(column)]));
    }
    platform::setGeometryTwips(*gd1, 0, -30, 10755, 1395);
}

// The translation runs before the headings are set, so the texts set here are the ones that stay.
// The scaling comes last and so works on the final column widths and texts.
void error_form::Form_Load() {
    setProperty("HelpContextID", 460);
    model::TranslateForm(*this);
    gd1->setColumnWidth(0, 0);
    gd1->horizontalHeaderItem(1)->setText(QStringLiteral(" "));
    gd1->horizontalHeaderItem(2)->setText(langString(kLineNoHeader));
    gd1->horizontalHeaderItem(3)->setText(langString(kLocationHeader));
    gd1->horizontalHeaderItem(4)->setText(langString(kDescriptionHeader));
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
}

// Reuses the item of a cell that was filled before and changes only its text. Rows newly added by
// setRowCount have no items, so those get one with the colours, the alignment and flags that leave
// out editing. The grid owns the items and deletes them when their row is removed.
void error_form::setCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = gd1->item(row, column)) {
        item->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(kAlignments[std::size_t(column)]);
    item->setBackground(kCellColour);
    item->setForeground(Qt::black);
    gd1->setItem(row, column, item);
}

// The grid is filled with its painting suspended, so a long list costs one repaint.
void error_form::ShowErrorRows() {
    // A reference to the live list, not a copy: the list must not change while the loop runs. An
    // empty list leaves the grid with no rows.
    const std::vector<runtime::ErrorRow>& rows = runtime::errorList().rows;
    gd1->setUpdatesEnabled(false);
    gd1->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const runtime::ErrorRow& row = rows[std::size_t(r)];
        setCell(r, 0, QString());
        setCell(r, 1, row.kind);
        setCell(r, 2, row.line);
        setCell(r, 3, row.location);
        setCell(r, 4, row.description);
    }
    gd1->setUpdatesEnabled(true);
}

// Resize events that arrive before the panel is visible are dropped by Form_Resize, so the first
// layout has to come from here.
void error_form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Resize();
}

void error_form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Changing its own size runs the handler again; each pass leaves the same sizes, so the nested pass and
// the outer one agree.
void error_form::Form_Resize() {
    if (!isVisible())
        return;
    // The minimum size comes first because the grid is measured from the panel. The palette limit
    // follows the docking because it may narrow both windows again. The last step gives the ladder
    // window the width the panel ended up with.
    try {
        keepMinimumSize();
        layOutGrid();
        dockLadderWindow();
        keepLeftOfPalette();
        setLadderWindowWidth(platform::geometryTwips(*placedWindow(this)).width);
    } catch (const model::RunTimeError&) {
        // Reached when layOutGrid finds no room for the description column: docking and the
        // palette limit are skipped and only the ladder window's width is matched. The flag is
        // dropped because an exception inside dockLadderWindow would skip its own reset.
        ResizeInProgress = false;
        setLadderWindowWidth(platform::geometryTwips(*placedWindow(this)).width);
    }
}

void error_form::keepMinimumSize() {
    platform::TwipsRect panel = platform::geometryTwips(*placedWindow(this));
    if (panel.height < kMinimumSize) {
        panel.height = kMinimumSize;
        platform::setGeometryTwips(*placedWindow(this), panel.left, panel.top, panel.width, panel.height);
    }
    // Read again so that the width correction keeps the height just set instead of restoring the
    // old one.
    panel = platform::geometryTwips(*placedWindow(this));
    if (panel.width < kMinimumSize)
        platform::setGeometryTwips(*placedWindow(this), panel.left, panel.top, kMinimumSize, panel.height);
}

// The description column takes what the other columns leave of the grid's width; a panel too narrow for
// the other columns leaves it no width, which the grid refuses.
void error_form::layOutGrid() {
    const platform::TwipsRect panel = platform::geometryTwips(*placedWindow(this));
    if (panel.width <= kGridWidthMargin || panel.height <= kGridHeightMargin)
        return;
    platform::setGeometryTwips(*gd1, 0, 0, panel.width - kGridWidthMargin, panel.height - kGridHeightMargin);
    double others = 0;
    for (int column = 0; column < kDescriptionColumn; ++column)
        others += columnWidthTwips(*gd1, column);
    // With the designed widths unscaled, the other columns take 4425. A panel 6000 wide gives a
    // grid of 5860 and a description of 5860 - 4425 - 10 = 1425; a panel 4500 wide gives 4360 and
    // -75, which throws. A result of exactly 0 is accepted.
    const double description =
        std::nearbyint(platform::geometryTwips(*gd1).width - others - kDescriptionSlack);
    if (description < 0)
        throw model::RunTimeError(model::ErrorKind::InvalidCall);
    gd1->setColumnWidth(kDescriptionColumn, platform::twipsToPixels(description));
}

// The ladder window fills the frame above the panel, as wide as the panel.
void error_form::dockLadderWindow() {
    // Moving the ladder window can lead back into this handler; the nested call returns here
    // instead of moving it again.
    if (ResizeInProgress)
        return;
    ResizeInProgress = true;
    QWidget* ladder = linkedWindow(model::windowLinks().LadderWindow);
    if (model::MainWindowReady() && ladder && ladder->isVisible()) {
        const platform::TwipsRect panel = platform::geometryTwips(*placedWindow(this));
        const platform::TwipsRect place = platform::geometryTwips(*ladder);
        // The ladder window keeps its left edge, starts at 0 and is as high as the panel's top, so
        // its bottom meets the panel: a panel at 9210 gives a height of 9210.
        platform::setGeometryTwips(*ladder, place.left, 0, panel.width, panel.top);
    }
    ResizeInProgress = false;
}

// Neither the panel nor the ladder window reaches under the palette.
void error_form::keepLeftOfPalette() {
    QWidget* palette = linkedWindow(model::windowLinks().Palette);
    if (!palette || !palette->isVisible())
        return;
    // With the palette at 9000 and a panel 11025 wide, both the panel and the ladder window become
    // 9000 wide. A hidden palette sets no limit.
    const double paletteLeft = platform::geometryTwips(*palette).left;
    const platform::TwipsRect panel = platform::geometryTwips(*placedWindow(this));
    if (panel.width <= paletteLeft)
        return;
    platform::setGeometryTwips(*placedWindow(this), panel.left, panel.top, paletteLeft, panel.height);
    setLadderWindowWidth(paletteLeft);
}

// Changes the width alone, and unlike dockLadderWindow does so for a hidden ladder window too.
void error_form::setLadderWindowWidth(double twips) {
    QWidget* ladder = linkedWindow(model::windowLinks().LadderWindow);
    if (!ladder)
        return;
    const platform::TwipsRect place = platform::geometryTwips(*ladder);
    platform::setGeometryTwips(*ladder, place.left, place.top, twips, place.height);
}

// A close by the user or by code is cancelled; in any other mode, such as the main frame closing,
// the unload goes ahead and the ladder window is left alone.
bool error_form::Form_QueryUnload(int16_t UnloadMode) {
    if (UnloadMode != vbFormControlMenu && UnloadMode != vbFormCode)
        return false;
    hide();
    uncheckViewErrors();
    QWidget* ladder = linkedWindow(model::windowLinks().LadderWindow);
    // The ladder window takes over the strip the panel occupied: a height of 9210 above a panel of
    // 1170 becomes 10380.
    if (model::MainWindowReady() && ladder) {
        const platform::TwipsRect place = platform::geometryTwips(*ladder);
        platform::setGeometryTwips(*ladder, place.left, place.top, place.width,
                                   place.height + platform::geometryTwips(*placedWindow(this)).height);
    }
    return true;
}

void error_form::Form_Unload() {
    uncheckViewErrors();
}

void error_form::UnloadWithFrame() {
    // Must be set before close(), which runs closeEvent at once and reads it there.
    pendingUnloadMode_ = vbFormMDIForm;
    close();
}

// The window system's close command is the user's; any other close comes from the program.
void error_form::closeEvent(QCloseEvent* event) {
    const int16_t mode = event->spontaneous() ? vbFormControlMenu : pendingUnloadMode_;
    // The mode holds for one close only; without this reset, a later close by code would unload
    // the panel instead of hiding it.
    pendingUnloadMode_ = vbFormCode;
    if (Form_QueryUnload(mode)) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}
