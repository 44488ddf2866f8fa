/*
 * Builds and runs a modal-style form that lets the user edit the program's element comments family
 * by family. Text travels from the program's arrays into CommentCopies, from there into the grid
 * rows of the shown tab, and from the current row into the text box; the way back runs through the
 * same stations in reverse. Leaving a cell moves the box into the grid, StoreComment moves the
 * grid into the copies, and SaveCommentCopies moves the copies into the program. Those steps have
 * to run in that order, because each one reads what the one before it wrote. Tabs can be missing,
 * so a tab position is turned into a family through the key kept with the tab. Many calls change
 * widgets with their signals blocked, so that the handlers react to the user and not to the form's
 * own filling.
 */
#include "editor_menus/all_comments_dialog.h"

#include "editor_menus/palette_filling.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/text_helpers.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>

#include <span>

namespace {

// The window's size in twips, the unit of all the positions handed to setGeometryTwips below.
constexpr double kWidth = 7905, kHeight = 6330;
constexpr int kCommentLength = 50;
constexpr int16_t kElementHeaderId = 4027;
constexpr int16_t kCommentsHeaderId = 4040;

// The accessor takes the comments at the time of the call instead of holding an address, so the
// table can be constant and still reach the program's current data.
struct Family {
    // Identifies the family: it is stored as the tab's data and compared as text, so its spelling
    // must match kModuleTabs and the removeTab calls exactly.
    const char* key;
    // Id of the translated caption, which replaces the key as the visible tab text in Form_Load.
    int16_t captionId;
    // Put before the 1-based element number in the name column; the trailing blank separates the
    // two, as in "RTC 1".
    const char* prefix;
    std::span<QString> (*array)(model::ElementComments&);
};

// The tabs in their designed order; a tab finds its family by its key.
const std::array<Family, frmAllComments::kFamilies> kFamilyTable = {{
    {"Input I", 4058, "I ", [](model::ElementComments& c) { return std::span<QString>(c.InputCommentsI); }},
    {"Input J", 4059, "J ", [](model::ElementComments& c) { return std::span<QString>(c.InputCommentsJ); }},
    {"Input K", 4060, "K ", [](model::ElementComments& c) { return std::span<QString>(c.InputCommentsK); }},
    {"Input L", 4061, "L ", [](model::ElementComments& c) { return std::span<QString>(c.InputCommentsL); }},
    {"Output Q", 4062, "Q ", [](model::ElementComments& c) { return std::span<QString>(c.OutputCommentsQ); }},
    {"Output U", 4063, "U ", [](model::ElementComments& c) { return std::span<QString>(c.OutputCommentsU); }},
    {"Output V", 4064, "V ", [](model::ElementComments& c) { return std::span<QString>(c.OutputCommentsV); }},
    {"Output W", 4065, "W ", [](model::ElementComments& c) { return std::span<QString>(c.OutputCommentsW); }},
    {"Timers", 4066, "T ", [](model::ElementComments& c) { return std::span<QString>(c.TimerComments); }},
    {"Counters", 4067, "C ", [](model::ElementComments& c) { return std::span<QString>(c.CounterComments); }},
    {"Comapre Counters", 4068, "P ",
     [](model::ElementComments& c) { return std::span<QString>(c.CompareComments); }},
    {"Auxiliary Relays", 4069, "M ",
     [](model::ElementComments& c) { return std::span<QString>(c.AuxRelayComments); }},
    {"Analog Functions", 4070, "A ",
     [](model::ElementComments& c) { return std::span<QString>(c.AnalogComments); }},
    {"Time Switches", 4071, "RTC ",
     [](model::ElementComments& c) { return std::span<QString>(c.TimeSwitchComments); }},
    {"Z Keys", 4072, "Z ", [](model::ElementComments& c) { return std::span<QString>(c.ZKeyComments); }},
    {"Soft text", 4133, "X ", [](model::ElementComments& c) { return std::span<QString>(c.TextComments); }},
    {"Hour Meter", 4303, "H ",
     [](model::ElementComments& c) { return std::span<QString>(c.HourMeterComments); }},
}};

// The span is a view of the program's own strings, so assigning through it changes the program.
// The family must be from 0 to kFamilies - 1; a -1 from familyOfTab has to be caught before the
// call.
std::span<QString> programArrayOf(int family) {
    return kFamilyTable[std::size_t(family)].array(model::program().Comments);
}

// The AC models have no analog inputs, so no analog function blocks.
bool isAcModel(int16_t code) {
    switch (code) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 8:
    case 10:
    case 12:
    case 14:
        return true;
    default:
        return false;
    }
}

// The tabs of the expansion modules, module A first.
constexpr std::array<std::array<const char*, 2>, 3> kModuleTabs = {{
    {"Input J", "Output U"},
    {"Input K", "Output V"},
    {"Input L", "Output W"},
}};

// The comment column fills what the name column and the scroll bar leave of the grid. It is reckoned from
// the grid's own size, which is final from the load on, while the viewport is laid out only when shown.
int commentColumnWidth(const QTableWidget& grid) {
    // With a grid 500 pixels wide, a frame of 1, a scroll bar of 17 and a name column of 120, this
    // leaves 500 - 2 - 17 - 120 = 361.
    return grid.width() - 2 * grid.frameWidth() - grid.verticalScrollBar()->sizeHint().width() -
           grid.columnWidth(0);
}

// The cell has no owner until setItem hands it to the grid, which then deletes it.
QTableWidgetItem* nameCell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    // Only the comment column takes the current cell: the names are the grid's fixed column.
    cell->setFlags(Qt::NoItemFlags);
    cell->setTextAlignment(Qt::AlignCenter);
    // The button colours make the name column look like a header, and not like greyed-out cells.
    cell->setBackground(QApplication::palette().color(QPalette::Button));
    cell->setForeground(QApplication::palette().color(QPalette::ButtonText));
    return cell;
}

QTableWidgetItem* commentCell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    // The item is selectable but not editable: typing goes into txtComment, which lies over the
    // cell.
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

} // namespace

// The widgets must all exist before Form_Load, which translates, scales and fills them. The size
// is fixed last, because fixing it earlier would hold the window at its unscaled size.
frmAllComments::frmAllComments(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmAllComments"));
    setWindowTitle(QStringLiteral("Comments"));
    platform::setTag(*this, QString::number(kCommentsHeaderId));
    buildTabs();
    buildGrid();
    buildButtons();
    const platform::ScreenInfo screen = platform::screen();
    // Half of what the window leaves of the screen on each axis centres it; the pixels are
    // converted first so that both terms are in twips.
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - kHeight) / 2, kWidth, kHeight);
    Form_Load();
    setFixedSize(size());
}

void frmAllComments::buildTabs() {
    tabBody = new QFrame(this);
    tabBody->setObjectName(QStringLiteral("tabBody"));
    tabBody->setFrameShape(QFrame::StyledPanel);
    // The tab strip's page is a frame of the window, scaled with it like the strip above it.
    platform::setControlTypeName(*tabBody, QStringLiteral("Frame"));
    platform::setGeometryTwips(*tabBody, 90, 420, 7695, 5085);
    tabComments = new QTabBar(this);
    tabComments->setObjectName(QStringLiteral("tabComments"));
    tabComments->setUsesScrollButtons(true);
    tabComments->setExpanding(false);
    tabComments->setDrawBase(false);
    platform::setGeometryTwips(*tabComments, 90, 120, 7695, 300);
    for (const Family& family : kFamilyTable) {
        const int index = tabComments->addTab(QString::fromLatin1(family.key));
        // The key moves with its tab when other tabs are removed, while the index does not.
        tabComments->setTabData(index, QString::fromLatin1(family.key));
    }
    // Connected after the loop, because adding the first tab already emits currentChanged, and the
    // handler would then use the grid, which is not built yet.
    connect(tabComments, &QTabBar::currentChanged, this, [this] { tabComments_Click(); });
}

void frmAllComments::buildGrid() {
    grdComment = new QTableWidget(0, 2, this);
    grdComment->setObjectName(QStringLiteral("grdComment"));
    grdComment->verticalHeader()->hide();
    grdComment->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdComment->horizontalHeader()->setHighlightSections(false);
    grdComment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdComment->setSelectionMode(QAbstractItemView::SingleSelection);
    grdComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width that commentColumnWidth subtracts for the scroll bar is taken up
    // whatever the number of rows.
    grdComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::setGeometryTwips(*grdComment, 240, 480, 7485, 4845);
    // Leaving comes before entering: the box still holds the previous cell's text, and entering
    // overwrites it with the new cell's.
    connect(grdComment, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int previousColumn) {
                grdComment_LeaveCell(previousRow, previousColumn);
                grdComment_EnterCell();
            });
    // A click on the cell that is already current changes no current cell, so this is what brings
    // the box back after scrolling has hidden it.
    connect(grdComment, &QTableWidget::cellClicked, this, [this] { grdComment_EnterCell(); });
    connect(grdComment->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { grdComment_Scroll(); });

    // The box lives in the grid's viewport, so that it sits over the cell whatever the header's height.
    txtComment = new QLineEdit(grdComment->viewport());
    txtComment->setObjectName(QStringLiteral("txtComment"));
    // The limit applies to text set by code as well as to typed and pasted text.
    txtComment->setMaxLength(kCommentLength);
    txtComment->hide();
    txtComment->installEventFilter(this);
    connect(txtComment, &QLineEdit::textChanged, this, [this] { txtComment_Change(); });
}

void frmAllComments::buildButtons() {
    auto button = [this](const char* name, int16_t id, double left) {
        auto* b = new QPushButton(QString::number(id), this);
        b->setObjectName(QString::fromLatin1(name));
        platform::setTag(*b, QString::number(id));
        // An auto-default button becomes the dialog's default when it gets the focus; switching
        // this off keeps Enter with OK.
        b->setAutoDefault(false);
        platform::setGeometryTwips(*b, left, 5640, 1215, 495);
        return b;
    };
    OKButton = button("OKButton", 4084, 3900);
    OKButton->setText(QStringLiteral("&OK"));
    OKButton->setDefault(true);
    ApplyButton = button("ApplyButton", 4124, 5235);
    ApplyButton->setText(QStringLiteral("Apply"));
    ApplyButton->setEnabled(false);
    CancelButton = button("CancelButton", 4085, 6570);
    CancelButton->setText(QStringLiteral("Ca&ncel"));
    connect(OKButton, &QPushButton::clicked, this, &frmAllComments::OKButton_Click);
    connect(ApplyButton, &QPushButton::clicked, this, &frmAllComments::ApplyButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmAllComments::CancelButton_Click);
}

// The order matters: captions are set while every tab is present, tabs are removed next, and the
// columns are measured after the scaling and before the first ShowComment.
void frmAllComments::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    {
        // Naming the tabs is no change of tab.
        const QSignalBlocker quiet(tabComments);
        // Here tab i is still family i. After removeMissingTabs the positions shift and this
        // direct indexing would give wrong captions.
        for (int i = 0; i < tabComments->count(); ++i)
            tabComments->setTabText(i, model::GetLangString(kFamilyTable[std::size_t(i)].captionId));
    }
    grdComment->setHorizontalHeaderLabels(
        {model::GetLangString(kElementHeaderId), model::GetLangString(kCommentsHeaderId)});
    grdComment->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    grdComment->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int family = 0; family < kFamilies; ++family)
        CommentCopies[std::size_t(family)].assign(programArrayOf(family).size(), QString());
    removeMissingTabs();
    LoadCommentCopies();
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    setColumnWidths();
    {
        const QSignalBlocker quiet(tabComments);
        tabComments->setCurrentIndex(0);
    }
    // The blocked signal did not run tabComments_Click, so the tab is recorded and shown by hand.
    // The strip counts from 0 and these fields from 1, so the first tab is 1 and an empty strip
    // gives 0.
    SelectedTabIndex = int16_t(tabComments->currentIndex() + 1);
    ShowComment(SelectedTabIndex);
    ShownTabIndex = SelectedTabIndex;
}

// Removing the current tab would emit currentChanged, hence the blocker. A key that is not in the
// strip changes nothing.
void frmAllComments::removeTab(const char* key) {
    const QSignalBlocker quiet(tabComments);
    for (int i = 0; i < tabComments->count(); ++i)
        if (tabComments->tabData(i).toString() == QLatin1String(key)) {
            tabComments->removeTab(i);
            return;
        }
}

// Only the tabs go. The removed families keep their place in CommentCopies and are loaded and
// saved with the others, so their comments survive in the program.
void frmAllComments::removeMissingTabs() {
    const model::ProgramData& data = model::program();
    for (std::size_t module = 0; module < kModuleTabs.size(); ++module)
        if (data.ExpansionPresent[module] == 0)
            for (const char* key : kModuleTabs[module])
                removeTab(key);
    if (isAcModel(data.ControllerModel))
        removeTab("Analog Functions");
}

void frmAllComments::setColumnWidths() {
    const QFontMetrics metrics(grdComment->font());
    // Measured as the heading plus 23 blanks in the grid's font. The comment column is worked out
    // from this width, so it has to be set before a cell is entered.
    grdComment->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("Element") + QString(23, u' ')));
    // A starting width only: grdComment_EnterCell replaces it with what the grid has left.
    grdComment->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("Comments") + QString(102, u' ')));
}

QString frmAllComments::tabKeyAt(int16_t TabIndex) const {
    // An index of 0 stands for no tab, as when the strip has no current one.
    if (TabIndex < 1 || TabIndex > tabComments->count())
        return {};
    return tabComments->tabData(TabIndex - 1).toString();
}

// Tab position and family number differ once tabs are gone. With only the first expansion module
// present, the strip starts Input I, Input J, Output Q, Output U, Timers, so tab 5 is family 8.
int frmAllComments::familyOfTab(int16_t TabIndex) const {
    const QString key = tabKeyAt(TabIndex);
    for (int family = 0; family < kFamilies; ++family)
        if (key == QLatin1String(kFamilyTable[std::size_t(family)].key))
            return family;
    // An empty key, from an index outside the strip, matches no family and ends here too.
    return -1;
}

void frmAllComments::LoadCommentCopies() {
    for (int family = 0; family < kFamilies; ++family) {
        const std::span<QString> source = programArrayOf(family);
        CommentCopies[std::size_t(family)].assign(source.begin(), source.end());
    }
}

void frmAllComments::SaveCommentCopies() {
    for (int family = 0; family < kFamilies; ++family) {
        const std::span<QString> target = programArrayOf(family);
        const std::vector<QString>& copy = CommentCopies[std::size_t(family)];
        // The shorter length bounds the loop, so neither side is overrun. Cleaning here also
        // covers comments that were loaded and never opened in the box.
        for (std::size_t i = 0; i < target.size() && i < copy.size(); ++i)
            target[i] = model::WithoutControlCharacters(copy[i]);
    }
}

// The button's state doubles as the mark of unsaved edits: OKButton_Click reads it to decide
// whether to write anything.
void frmAllComments::SetApplyEnabled(bool enabled) {
    ApplyButton->setEnabled(enabled);
}

// Setting the row count to 0 discards the grid's items, so edits of the tab shown before must have
// gone through StoreComment. An index without a family leaves the grid empty and the box hidden.
void frmAllComments::ShowComment(int16_t TabIndex) {
    hideCommentBox();
    // Filling the grid moves its current cell; that is not the user leaving a cell.
    const QSignalBlocker quiet(grdComment);
    grdComment->setRowCount(0);
    const int family = familyOfTab(TabIndex);
    if (family >= 0) {
        const std::vector<QString>& copy = CommentCopies[std::size_t(family)];
        const QString prefix = QString::fromLatin1(kFamilyTable[std::size_t(family)].prefix);
        grdComment->setRowCount(int(copy.size()));
        for (int r = 0; r < int(copy.size()); ++r) {
            // Rows count from 0 and elements from 1, so row 0 of the first family reads "I 1".
            grdComment->setItem(r, 0, nameCell(prefix + QString::number(r + 1)));
            grdComment->setItem(r, 1, commentCell(copy[std::size_t(r)]));
        }
        grdComment->setCurrentCell(0, 1);
        grdComment->scrollToTop();
    }
    // The current cell was set with signals blocked, so the box is placed by this direct call.
    grdComment_EnterCell();
}

// Rejects the -1 that Qt gives for the row and column when there is no current or previous cell.
bool frmAllComments::isCommentCell(int row, int column) const {
    return column == 1 && row >= 0 && row < grdComment->rowCount();
}

void frmAllComments::grdComment_EnterCell() {
    grdComment->setColumnWidth(1, commentColumnWidth(*grdComment));
    hideCommentBox();
    const int row = grdComment->currentRow();
    const int column = grdComment->currentColumn();
    if (!isCommentCell(row, column))
        return;
    QTableWidgetItem* cell = grdComment->item(row, column);
    if (!cell)
        return;
    // Scrolling comes first for two reasons: it can fire grdComment_Scroll, which hides the box,
    // and the cell's rectangle is right only once the grid has stopped moving.
    grdComment->scrollToItem(cell);
    txtComment->setGeometry(grdComment->visualItemRect(cell));
    {
        // Putting the cell's text into the box is no edit.
        const QSignalBlocker quiet(txtComment);
        txtComment->setText(cell->text());
    }
    txtComment->show();
    txtComment->raise();
    txtComment->setFocus();
    // The whole text is selected, so typing replaces the comment at once.
    txtComment->setSelection(0, int(txtComment->text().size()));
}

// Takes whatever the box holds, visible or not, so the row and column must be those of the cell it
// was last filled from.
void frmAllComments::grdComment_LeaveCell(int row, int column) {
    if (!isCommentCell(row, column))
        return;
    if (QTableWidgetItem* cell = grdComment->item(row, column))
        cell->setText(model::WithoutControlCharacters(txtComment->text()));
}

// The box is hidden and not moved along. Its text stays in it, so an unfinished edit still reaches
// the cell when the cell is left or the tab is stored.
void frmAllComments::grdComment_Scroll() {
    hideCommentBox();
}

// Hiding the box that has the focus would pass the focus on along the tab chain, and the grid takes
// that as a Tab key and moves its current cell one row down, so the next keys would edit the element
// below the one the user chose. The grid takes the focus first, as it does for its own keys.
void frmAllComments::hideCommentBox() {
    if (txtComment->hasFocus())
        grdComment->setFocus(Qt::OtherFocusReason);
    txtComment->hide();
}

// Runs for every change of the text, including a paste from the mouse menu that no key press
// announces.
void frmAllComments::txtComment_Change() {
    const QString kept = model::WithoutControlCharacters(txtComment->text());
    if (kept != txtComment->text()) {
        // A pasted line break or tab would break the comment's line in the program file.
        const int cursor = std::min(txtComment->cursorPosition(), int(kept.size()));
        // Without the blocker, setText would call this method again from within itself.
        const QSignalBlocker quiet(txtComment);
        txtComment->setText(kept);
        txtComment->setCursorPosition(cursor);
    }
    const QTableWidgetItem* cell = grdComment->currentItem();
    // The cell keeps its old text until it is left, so this compares the edit with what was there
    // before. Typing back to the old text does not disable Apply again.
    if (cell && isCommentCell(grdComment->currentRow(), grdComment->currentColumn()) && kept != cell->text())
        SetApplyEnabled(true);
}

bool frmAllComments::txtComment_KeyPress(int16_t KeyAscii) {
    if (KeyAscii == 13 || KeyAscii == 9) {
        const int rows = grdComment->rowCount();
        if (rows > 0) {
            // The last row wraps to the first: with 16 rows, row 14 goes on to 15 and row 15 back
            // to 0.
            const int next = grdComment->currentRow() + 1 >= rows ? 0 : grdComment->currentRow() + 1;
            // The change of current cell runs the leave and enter handlers, which store the box
            // and move it.
            grdComment->setCurrentCell(next, 1);
        }
        return false;
    }
    // Tested before Apply is enabled, so a dropped character does not count as an edit.
    if (KeyAscii == u',' || KeyAscii == u'&')
        return false;
    SetApplyEnabled(true);
    return true;
}

// The box takes Tab for itself, moving to the next element, while Enter stays the OK button's key.
bool frmAllComments::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtComment && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            txtComment_KeyPress(9);
            // Consuming the event keeps Qt from also moving the focus to the next widget.
            return true;
        }
        // Must come before the call below, where the character 13 would move to the next row
        // instead of reaching the default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return QDialog::eventFilter(watched, event);
        const QString text = key->text();
        // Arrow and function keys carry no text and pass through unexamined.
        if (text.size() == 1 && !txtComment_KeyPress(int16_t(text.at(0).unicode())))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The index must name the tab whose rows are in the grid, or they land in another family's copy.
// The program itself is not touched.
void frmAllComments::StoreComment(int16_t TabIndex) {
    // The cell being edited has not been left yet, so its text is fetched from the box first.
    grdComment_LeaveCell(grdComment->currentRow(), grdComment->currentColumn());
    const int family = familyOfTab(TabIndex);
    if (family < 0)
        return;
    std::vector<QString>& copy = CommentCopies[std::size_t(family)];
    for (int r = 0; r < grdComment->rowCount() && std::size_t(r) < copy.size(); ++r)
        if (const QTableWidgetItem* cell = grdComment->item(r, 1))
            copy[std::size_t(r)] = cell->text();
}

void frmAllComments::tabComments_Click() {
    SelectedTabIndex = int16_t(tabComments->currentIndex() + 1);
    if (SelectedTabIndex == ShownTabIndex)
        return;
    // The strip has already switched, but the grid still holds the old tab's rows; ShownTabIndex
    // names that tab until the new one has been filled in.
    StoreComment(ShownTabIndex);
    ShowComment(SelectedTabIndex);
    ShownTabIndex = SelectedTabIndex;
}

void frmAllComments::ApplyButton_Click() {
    StoreComment(SelectedTabIndex);
    SaveCommentCopies();
    // The labels under the cells of the ladder page show the new comments.
    model::callIfConnected(model::windowLinks().RefreshCommentLabels);
    // The dialog stays open, so the next edit enables the button again, and OK without one just
    // closes.
    SetApplyEnabled(false);
    editor_menus::RefreshCommentLabels();
    model::ProgramModified() = true;
}

void frmAllComments::OKButton_Click() {
    // With nothing edited since the load or the last Apply, the program is neither rewritten nor
    // marked modified.
    if (ApplyButton->isEnabled()) {
        StoreComment(SelectedTabIndex);
        SaveCommentCopies();
        editor_menus::SelectElementFamily(model::paletteState().PaletteFamily);
        editor_menus::RefreshCommentLabels();
        model::ProgramModified() = true;
    }
    accept();
}

// Nothing needs undoing, since edits reach the program only through SaveCommentCopies. What Apply
// has already written stays.
void frmAllComments::CancelButton_Click() {
    reject();
}
