/*
 * Shows a page of ten ladder lines as a fixed set of picture controls and redraws them for
 * whichever part of the grid is scrolled into view. The constructor builds the controls, connects
 * their events and publishes the window's functions as links for other modules; Form_Load then
 * scales the form, loads a program and draws it. A selection, by mouse, key or link, ends in
 * SelectCell, which turns a picture index into a grid index in the shared editor state and paints
 * the highlight. Scrolling passes through VScroll1_Change, which moves the top line, redraws and
 * finds the selected cell again.
 */
#include "editor/ladder_window.h"
#include "editor/undo_commands.h"

#include "comm/comm_settings.h"
#include "editor/cell_drawing.h"
#include "editor/cell_picture.h"
#include "editor/cell_selection.h"
#include "editor/editor_state.h"
#include "editor/element_codes.h"
#include "editor/mouse_pointers.h"
#include "editor/program_open_save.h"
#include "editor/run_display.h"
#include "model/form_translation.h"
#include "model/main_frame.h"
#include "model/model_ui.h"
#include "model/open_file_state.h"
#include "model/program_model.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/input_codes.h"
#include "platform/pictures.h"
#include "runtime/program_reset.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace editor {

// Returns a reference to the stored pointer, so the constructor and destructor set it through the
// same call that others read it with. It is null before a window is constructed and after that
// window is destroyed, so a reader has to test it.
Form1*& LadderWindow() {
    static Form1* window = nullptr;
    return window;
}

} // namespace editor

namespace {

using editor::CellLabel;
using editor::CellPicture;
using editor::editorState;
using platform::setGeometryTwips;
using platform::TwipsRect;

// Design layout, twips.
constexpr double kFormWidth = 15045, kFormHeight = 9225;
// The cells are 15 twips larger than their spacing in both directions, so neighbours overlap by
// that strip: the first contact spans 0 to 1455 and its connection starts at 1440; a row is 735
// high but the next one starts 720 lower.
constexpr double kCellWidth = 1455, kCellHeight = 735;
constexpr double kRowPitch = 720, kFirstRowTop = 270;
constexpr double kContactLefts[3] = {0, 2880, 5760};
constexpr double kConnectionLefts[3] = {1440, 4320, 7200};
constexpr double kCoilLeft = 8640;
constexpr double kCommentLeft = 10080, kCommentWidth = 3015;
constexpr double kGlyphWidth = 165, kGlyphHeight = 255;
constexpr double kScrollBarThickness = 255;
// Left edge of the scrolled page while the horizontal bar stands at 0. The other positions are
// calculated from the rung-number bar in HScroll1_Change.
constexpr double kLeftmostPageOffset = 360;

// Sizes the window keeps within, and what the errors panel leaves of the frame's height.
constexpr double kMinSize = 480, kMaxHeight = 9920, kMaxWidth = 15360;
constexpr double kHScrollLiftWithoutPanel = 180;
// What the main frame's own bars (menu, toolbar, status bar) take of its height, where the ladder window
// stands outside the frame's window area.
constexpr double kFrameBelowPanel = 1300;

// Rows count from 0, so -1 can stand for no selected row. Passing it to SelectRung clears the
// present selection.
constexpr int16_t kNoRung = -1;
constexpr int16_t kHeadingCount = 8;

// The help context of a cell without an element is the frame's.
constexpr int kFrameHelpContext = 10;

// The string id serves both as the label's tag and as its first text, so a heading reads as a
// number until something replaces that text. The positions repeat those of the cell columns and
// have to change together with them.
struct Heading {
    int stringId;
    double left;
    double width;
};
constexpr Heading kHeadings[kHeadingCount] = {
    {4033, 0, kCellWidth},    {4036, 1440, kCellWidth},
    {4034, 2880, kCellWidth}, {4037, 4320, kCellWidth},
    {4035, 5760, kCellWidth}, {4038, 7200, kCellWidth},
    {4039, 8640, kCellWidth}, {4040, kCommentLeft, kCommentWidth},
};

// Moves a widget without changing its size. The geometry is read back in twips first because the
// setter takes all four values at once; sizeTwips does the reverse and keeps the position.
void placeTwips(QWidget& widget, double left, double top) {
    const TwipsRect r = platform::geometryTwips(widget);
    setGeometryTwips(widget, left, top, r.width, r.height);
}

void sizeTwips(QWidget& widget, double width, double height) {
    const TwipsRect r = platform::geometryTwips(widget);
    setGeometryTwips(widget, r.left, r.top, width, height);
}

// A child window of the frame is placed through its MDI sub-window.
QWidget* mdiFrameOf(QWidget* window) {
    // Null is passed through, so the result of a window link can be handed over without a test.
    if (!window)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    // A window outside an MDI area is its own frame, so callers can move and size either kind in
    // the same way.
    return window;
}

// The height of the frame's window area, between its toolbar and its status bar, that the ladder window
// and the errors panel share: the panel reaches down to the status bar whatever the window manager's
// title bar and the style's bars take.
double heightBelowTheBars(const QWidget& ladderFrame) {
    if (const QWidget* area = ladderFrame.parentWidget(); area && !ladderFrame.isWindow())
        return platform::pixelsToTwips(area->height());
    // This reads the main window without a null test. Form_Resize, the caller, asks
    // MainWindowReady first, and a new caller needs the same check.
    return platform::geometryTwips(model::MainWindow()->window()).height - kFrameBelowPanel;
}

// Null covers three cases alike: the link is not connected, it returns no window, or there is no
// panel to lay out. Callers test the pointer before use.
QWidget* errorsPanel() {
    const auto& link = model::windowLinks().ErrorsPanel;
    return mdiFrameOf(link ? link() : nullptr);
}

// A hidden palette counts as no palette, so it does not limit the width of the ladder window in
// Form_Resize or Form_Activate.
QWidget* visiblePalette() {
    const auto& link = model::windowLinks().Palette;
    QWidget* palette = mdiFrameOf(link ? link() : nullptr);
    return palette && palette->isVisible() ? palette : nullptr;
}

bool isVisibleWindow(QWidget* window) {
    return window && window->isVisible();
}

// Gives null without a main frame as well as for whatever the frame answers with null, so each use
// of the item is guarded by a test.
QAction* frameItem(const char* name) {
    model::MainFrameItems* frame = model::MainWindow();
    return frame ? frame->item(QString::fromLatin1(name)) : nullptr;
}

int helpContextOfCode(int16_t code) {
    // A normally-closed code is first reduced to its open form, so one case label serves both
    // forms of a contact and a closed contact opens the same help topic as the open one. An empty
    // cell reaches the default.
    const int16_t open = editor::isNormallyClosedCode(code) ? editor::normallyOpenForm(code) : code;
    switch (open) {
    case model::kAnalogA:
        return 110;
    case model::kCounterC:
        return 80;
    case model::kHourMeterH:
        return 21;
    case model::kInputI:
    case model::kInputJ:
    case model::kInputK:
    case model::kInputL:
        return 40;
    case model::kAuxRelayM:
        return 60;
    case model::kCompareP:
        return 100;
    case model::kOutputQ:
    case model::kOutputU:
    case model::kOutputV:
    case model::kOutputW:
        return 50;
    case model::kTimerT:
        return 70;
    case model::kTextMessageX:
        return 119;
    case model::kZKey:
        return 130;
    case model::kTimeSwitch:
        return 90;
    default:
        return kFrameHelpContext;
    }
}

// Qt does not support exceptions that leave an event handler, so the body's std::exception errors
// stop here. Nothing is rolled back: steps done before the throw stay done. An exception of
// another type still passes through.
template <typename Body> void swallowingErrors(Body body) {
    try {
        body();
    } catch (const std::exception&) {
        // The window's handlers leave the state as far as they got.
    }
}

QLabel* newHeading(QWidget* parent, int index) {
    auto* label = new QLabel(parent);
    label->setObjectName(platform::controlName(QStringLiteral("Command3"), index));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    QPalette grey = label->palette();
    // The Window colour is painted because autoFillBackground is on; without that flag a plain
    // child widget shows its parent's background.
    grey.setColor(QPalette::Window, editor::colourOfWord(0xE0E0E0));
    label->setPalette(grey);
    platform::setTag(*label, QString::number(kHeadings[index].stringId));
    label->setText(QString::number(kHeadings[index].stringId));
    setGeometryTwips(*label, kHeadings[index].left, 0, kHeadings[index].width, 285);
    return label;
}

// Makes a filled area that other controls are placed in. The opaque background matters for the
// rung-number bar, which lies over the page and has to cover the cells that scroll beneath it.
QWidget* newContainer(QWidget* parent, const char* name, uint32_t backColour) {
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    platform::setControlTypeName(*box, QStringLiteral("PictureBox"));
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, editor::colourOfWord(backColour));
    box->setPalette(p);
    return box;
}

// The size is fixed here, so contacts, connections and coils share one cell size and differ in
// position alone. The index goes into the object name, which keeps the members of an array apart.
CellPicture* newCell(QWidget* parent, const QString& name, int index, double left, double top) {
    auto* cell = new CellPicture(parent);
    cell->setObjectName(platform::controlName(name, index));
    setGeometryTwips(*cell, left, top, kCellWidth, kCellHeight);
    return cell;
}

CellLabel* newCellLabel(QWidget* parent, const QString& name, int index) {
    auto* label = new CellLabel(parent);
    label->setObjectName(platform::controlName(name, index));
    return label;
}

// An element label is as wide as its text and a little room on either side, so that the wire stops
// short of the letters.
CellLabel* newElementLabel(QWidget* parent, const QString& name, int index, const QFont& font) {
    CellLabel* label = newCellLabel(parent, name, index);
    label->setFont(font);
    label->setMargin(2);
    // The label starts hidden, since a new cell has no element to name.
    label->hide();
    return label;
}

// Fractional point sizes give whole pixels at 96 dpi: 9.75 points are 9.75 * 96 / 72 = 13 pixels,
// and the 8.25 points of the comment font are 11. An integer point size could not express either.
QFont elementLabelFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

QFont commentLabelFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    return font;
}

} // namespace

// The order matters. Controls must exist before their events are connected, and the key filter is
// installed after the controls are built because it goes to the children present at that moment.
// The links come last, so no other module can call into a window that is still half built.
Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setGeometryTwips(*this, 0, 0, kFormWidth, kFormHeight);
    editor::LadderWindow() = this;
    buildPage();
    buildScrollBarsAndTimers();
    buildFooterPanel();
    connectCellEvents();
    connectCommentBoxes();
    connectRungNumberBar();
    acceptDroppedFiles();
    watchKeysOfControls();
    connectLinks();
}

// The links capture this window, so they are cleared before it goes; a call through one afterwards
// would use a destroyed object. The wheel hook is released first for the same reason.
Form1::~Form1() {
    Form_Unload();
    disconnectLinks();
    // The pointer is cleared only if it still names this window, so that of a window constructed
    // later is kept.
    if (editor::LadderWindow() == this)
        editor::LadderWindow() = nullptr;
}

void Form1::buildPage() {
    Picture4 = newContainer(this, "Picture4", 0xFFFFFF);
    setGeometryTwips(*Picture4, 0, 25, 13815, 7575);
    // The page stays hidden until Form_Load has drawn it, so the empty cells are not seen.
    Picture4->hide();
    // The headings, cells and comment boxes are children of this inner area. Horizontal scrolling
    // moves it as a whole, while Picture4 stays in place and clips what slides out.
    picHScroll = newContainer(Picture4, "picHScroll", 0xFFFFFF);
    setGeometryTwips(*picHScroll, 450, 0, 13245, 7485);
    buildHeadings();
    buildCells();
    buildCommentBoxes();
    buildRungNumberBar();
}

// The bar lies over the left edge of the scrolled area, so its buttons stay in view at any scroll.
void Form1::buildRungNumberBar() {
    picRungNum = newContainer(Picture4, "picRungNum", 0x8080FF);
    // The bar starts 30 twips left of the page and its buttons stand 30 twips inside it, so the
    // buttons begin exactly at the page's left edge.
    setGeometryTwips(*picRungNum, -30, 0, 495, 7485);
    // This button fills the corner above the rung buttons. Its height of 285 is that of the column
    // headings beside it.
    Command1 = new QPushButton(picRungNum);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFocusPolicy(Qt::NoFocus);
    setGeometryTwips(*Command1, 30, 0, 465, 285);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    for (int r = 0; r < kVisibleLines; ++r) {
        QPushButton* button = new QPushButton(picRungNum);
        button->setObjectName(platform::controlName(QStringLiteral("Command2"), r));
        platform::setControlTypeName(*button, QStringLiteral("OptionButton"));
        button->setCheckable(true);
        button->setFont(arial);
        // The rung buttons show the line numbers; selecting a line with them is the rung-number bar's own
        // handling, which takes their clicks when it connects them.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A button starts 15 twips lower than its row but ends level with it: the first runs from
        // 285 to 1005, and the first row of cells from 270 to 270 + 735 = 1005. The tenth ends at
        // 7485, the height of the bar.
        setGeometryTwips(*button, 30, 285 + kRowPitch * r, 465, kRowPitch);
        Command2[r] = button;
    }
    // The bar and the scrolled area are siblings that overlap, so the bar has to be on top for its
    // buttons to be seen.
    picRungNum->raise();
}

void Form1::buildHeadings() {
    for (int i = 0; i < kHeadingCount; ++i)
        Command3[i] = newHeading(picHScroll, i);
}

void Form1::buildCells() {
    const QFont labelFont = elementLabelFont();
    const QFont commentFont = commentLabelFont();
    for (int row = 0; row < kVisibleLines; ++row) {
        const double top = kFirstRowTop + kRowPitch * row;
        for (int k = 0; k < 3; ++k) {
            // Contacts and connections are numbered through the page, three to a row: row 5,
            // position 1 is index 16. Selection, drawing and key navigation undo this with index /
            // 3 and index % 3, so the numbering cannot change here alone.
            const int i = 3 * row + k;
            Pict_contact[i] = newCell(picHScroll, QStringLiteral("Pict_contact"), i, kContactLefts[k], top);
            // The labels are children of the cell's picture: they move with it and are clipped to
            // it. They also lie over it and receive the mouse there, which is why
            // connectCellEvents connects them separately.
            lblElement[i] = newElementLabel(Pict_contact[i], QStringLiteral("lblElement"), i, labelFont);
            Lab_contact[i] = newCellLabel(Pict_contact[i], QStringLiteral("Lab_contact"), i);
            Lab_contact[i]->setFont(commentFont);
            Lab_contact[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            // The comment strip fills the bottom of the cell: 480 + 255 = 735, the cell's height.
            setGeometryTwips(*Lab_contact[i], 0, 480, kCellWidth, 255);
            Pict_connect[i] =
                newCell(picHScroll, QStringLiteral("Pict_connect"), i, kConnectionLefts[k], top);
        }
        Pict_coil[row] = newCell(picHScroll, QStringLiteral("Pict_coil"), row, kCoilLeft, top);
        // A small picture in the coil's upper left corner, hidden at first. It takes no focus, so
        // the keyboard stays with the coil cell around it.
        Pict_coil1[row] = new CellPicture(Pict_coil[row]);
        Pict_coil1[row]->setObjectName(platform::controlName(QStringLiteral("Pict_coil1"), row));
        Pict_coil1[row]->setFocusPolicy(Qt::NoFocus);
        setGeometryTwips(*Pict_coil1[row], 0, 0, kGlyphWidth, kGlyphHeight);
        Pict_coil1[row]->hide();
        lblOPElement[row] = newElementLabel(Pict_coil[row], QStringLiteral("lblOPElement"), row, labelFont);
        Lab_coil[row] = newCellLabel(Pict_coil[row], QStringLiteral("Lab_coil"), row);
        Lab_coil[row]->setFont(commentFont);
        Lab_coil[row]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setGeometryTwips(*Lab_coil[row], 0, 480, kCellWidth, 255);
    }
}

// The boxes show the line comments of the page; what typing in them does is the line comments' own
// handling.
void Form1::buildCommentBoxes() {
    for (int row = 0; row < kVisibleLines; ++row) {
        auto* box = new QPlainTextEdit(picHScroll);
        box->setObjectName(platform::controlName(QStringLiteral("Text1"), row));
        box->setReadOnly(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Wrapping at the box's width goes with the missing horizontal bar: a long comment
        // continues on further lines, which the vertical bar reaches.
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QPalette grey = box->palette();
        // A text edit paints its text area with the Base colour. The Window role used for the
        // other controls would leave it white.
        grey.setColor(QPalette::Base, editor::colourOfWord(0xE0E0E0));
        box->setPalette(grey);
        setGeometryTwips(*box, kCommentLeft, kFirstRowTop + kRowPitch * row, kCommentWidth, kCellHeight);
        Text1[row] = box;
    }
}

void Form1::buildScrollBarsAndTimers() {
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // The value of this bar is the number of the first visible grid line, counted from 0. Its
    // maximum is the last line that may stand at the top of the page.
    VScroll1->setRange(0, kLastTopLine);
    VScroll1->setPageStep(4);
    VScroll1->setSingleStep(1);
    setGeometryTwips(*VScroll1, 14730, 0, kScrollBarThickness, 7575);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Form1::VScroll1_Change);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The range is left at its default here, because it depends on the window's width; Form_Resize
    // sets it.
    setGeometryTwips(*HScroll1, 0, 7770, 14985, kScrollBarThickness);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);

    // Measures 400 ms of rest after scrolling. VScroll1_Change starts it anew at each change, so
    // it runs out only once the bar has stood still that long.
    tmrScroller = new QTimer(this);
    tmrScroller->setObjectName(QStringLiteral("tmrScroller"));
    tmrScroller->setInterval(400);
    connect(tmrScroller, &QTimer::timeout, this, &Form1::tmrScroller_Timer);

    // Created but not started; the StartBlinkTimer link starts it, and its handler enables the
    // page again.
    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer->setInterval(750);
    connect(BlinkTimer, &QTimer::timeout, this, &Form1::BlinkTimer_Timer);
}

// The signals carry no index, so each lambda holds its own copy of the loop variable, which is
// gone by the time a signal arrives. With the window as the context object, Qt drops the
// connections when the window is destroyed.
void Form1::connectCellEvents() {
    for (int16_t i = 0; i < kPageCells; ++i) {
        connect(Pict_contact[i], &CellPicture::MouseDown, this,
                [this, i](int16_t b, int16_t s, float x, float y) { Pict_contact_MouseDown(i, b, s, x, y); });
        connect(Pict_contact[i], &CellPicture::MouseMove, this,
                [this, i](int16_t b, int16_t s, float x, float y) { Pict_contact_MouseMove(i, b, s, x, y); });
        connect(Pict_contact[i], &CellPicture::Click, this, [this, i] { Pict_contact_Click(i); });
        connect(Pict_contact[i], &CellPicture::KeyDown, this,
                [this, i](int16_t key, int16_t s) { Pict_contact_KeyDown(i, key, s); });
        connect(Pict_contact[i], &CellPicture::KeyUp, this,
                [this, i](int16_t key, int16_t s) { Pict_contact_KeyUp(i, key, s); });
        connect(Lab_contact[i], &CellLabel::MouseDown, this,
                [this, i](int16_t b, int16_t s, float x, float y) { Lab_contact_MouseDown(i, b, s, x, y); });
        connect(Lab_contact[i], &CellLabel::MouseMove, this,
                [this, i](int16_t b, int16_t s, float x, float y) { Lab_contact_MouseMove(i, b, s, x, y); });
        connect(Lab_contact[i], &CellLabel::Click, this, [this, i] { Lab_contact_Click(i); });
        connect(Lab_contact[i], &CellLabel::DblClick, this, [this, i] { Lab_contact_DblClick(i); });
        connect(lblElement[i], &CellLabel::MouseDown, this,
                [this, i](int16_t b, int16_t s, float x, float y) { lblElement_MouseDown(i, b, s, x, y); });
        connect(Pict_connect[i], &CellPicture::MouseMove, this,
                [this, i](int16_t b, int16_t s, float x, float y) { Pict_connect_MouseMove(i, b, s, x, y); });
        connect(Pict_connect[i], &CellPicture::MouseUp, this,
                [this, i](int16_t b, int16_t s, float x, float y) { Pict_connect_MouseUp(i, b, s, x, y); });
        connect(Pict_connect[i], &CellPicture::KeyDown, this,
                [this, i](int16_t key, int16_t s) { Pict_connect_KeyDown(i, key, s); });
    }
    for (int16_t r = 0; r < kVisibleLines; ++r) {
        connect(Pict_coil[r], &CellPicture::MouseDown, this,
                [this, r](int16_t b, int16_t s, float x, float y) { Pict_coil_MouseDown(r, b, s, x, y); });
        connect(Pict_coil[r], &CellPicture::MouseMove, this,
                [this, r](int16_t b, int16_t s, float x, float y) { Pict_coil_MouseMove(r, b, s, x, y); });
        connect(Pict_coil[r], &CellPicture::Click, this, [this, r] { Pict_coil_Click(r); });
        connect(Pict_coil[r], &CellPicture::KeyDown, this,
                [this, r](int16_t key, int16_t s) { Pict_coil_KeyDown(r, key, s); });
        connect(Pict_coil[r], &CellPicture::KeyUp, this,
                [this, r](int16_t key, int16_t s) { Pict_coil_KeyUp(r, key, s); });
        connect(Pict_coil1[r], &CellPicture::MouseDown, this,
                [this, r](int16_t b, int16_t s, float x, float y) { Pict_coil1_MouseDown(r, b, s, x, y); });
        connect(Lab_coil[r], &CellLabel::MouseDown, this,
                [this, r](int16_t b, int16_t s, float x, float y) { Lab_coil_MouseDown(r, b, s, x, y); });
        connect(Lab_coil[r], &CellLabel::MouseMove, this,
                [this, r](int16_t b, int16_t s, float x, float y) { Lab_coil_MouseMove(r, b, s, x, y); });
        connect(Lab_coil[r], &CellLabel::Click, this, [this, r] { Lab_coil_Click(r); });
        connect(Lab_coil[r], &CellLabel::DblClick, this, [this, r] { Lab_coil_DblClick(r); });
        connect(lblOPElement[r], &CellLabel::MouseDown, this,
                [this, r](int16_t b, int16_t s, float x, float y) { lblOPElement_MouseDown(r, b, s, x, y); });
    }
}

// The window sees every key of its controls before the control does (key preview).
void Form1::watchKeysOfControls() {
    // The search is recursive and includes inner widgets such as a text edit's viewport. A control
    // created after this call is not watched unless it gets the filter itself.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

// Sees the events of the child controls before they do. Returning true keeps an event from its
// control; the comment boxes, rung buttons and file drops are asked first and may claim it that
// way. Anything else is looked at and then passed on.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    for (int16_t i = 0; i < kVisibleLines; ++i) {
        if (watched == Text1[i] && commentBoxEvent(i, *event))
            return true;
        if (watched == Command2[i] && rungButtonEvent(i, *event))
            return true;
    }
    if (watched != this && fileDropEvent(*event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Qt offers a key that a control ignores to its parent, whose filter would report it here
        // again. Testing for the focus lets one key press reach Form_KeyDown once, however deep
        // the control is nested.
        if (control && control->hasFocus()) {
            const auto& key = static_cast<QKeyEvent&>(*event);
            Form_KeyDown(platform::keyCodeOf(key), platform::shiftStateOf(key.modifiers()));
        }
        // The event is not consumed, so the focused control receives the same key after the window
        // has acted on it.
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Form_KeyDown reads this flag to leave the arrow and page keys to the text while a
        // comment box has the focus.
        for (QPlainTextEdit* box : Text1)
            if (watched == box)
                editorState().CommentBoxHasFocus = event->type() == QEvent::FocusIn ? 1 : 0;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// The window is laid out when it shows, as the platform resizes a window it shows; a child window that
// shows becomes the frame's active child.
void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Resize();
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && activeSubWindow_ != sub) {
        // The sub-window is remembered before the activation runs, so the area's own signal for
        // the same sub-window is then recognised as already handled and does not activate the
        // window a second time.
        activeSubWindow_ = sub;
        Form_Activate();
    }
}

// Position and size have to be set on the MDI sub-window where there is one, since moving the
// inner widget would only shift it within its frame. The result exists in either case, because
// mdiFrameOf falls back to this window.
QWidget& Form1::frameWindow() {
    QWidget* frame = mdiFrameOf(this);
    return *frame;
}

// Publishes the window's operations for modules that do not know its class. Links that capture
// this window are valid only during its lifetime, so an entry added here needs its counterpart in
// disconnectLinks.
void Form1::connectLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.RefreshLadderPage = [](bool withCheck) { editor::RefreshLadderPage(withCheck ? -1 : 0); };
    links.SetVScroll1 = [this](int value) { VScroll1->setValue(value); };
    links.VScroll1Value = [this] { return VScroll1->value(); };
    links.menu_prog_errs_Click = [this] { menu_prog_errs_Click(); };
    links.Diselect_NumberBar = [this] { Diselect_NumberBar(); };
    links.DeselectPresentCell = [this] { DeselectPresentCell(); };
    links.SelectCell = [this](int16_t kind, int16_t index) { SelectCell(kind, index); };
    links.show_new_contact_selection = [this](int16_t index) { show_new_contact_selection(index); };
    links.show_new_connect_selection = [this](int16_t index) { show_new_connect_selection(index); };
    links.show_new_coil_selection = [this](int16_t index) { show_new_coil_selection(index); };
    links.Pict_contact_Click = [this](int index) { Pict_contact_Click(int16_t(index)); };
    links.Pict_coil_Click = [this](int index) { Pict_coil_Click(int16_t(index)); };
    links.mnuEditProperties_Click = [this](int index) { mnuEditProperties_Click(int16_t(index)); };
    links.EnablePicture4 = [this](bool enabled) { Picture4->setEnabled(enabled); };
    links.StartBlinkTimer = [this] { BlinkTimer->start(); };
    links.LadderWindow = [this] { return &frameWindow(); };
    // A cell that does not exist is reported as 0, which is also the value of black, so a caller
    // cannot tell the two apart.
    links.CellPictureBackColour = [this](int16_t array, int16_t index) -> uint32_t {
        editor::CellPicture* picture = cellPicture(model::cellKindOfPictureArray(array), index);
        return picture ? picture->BackColor() : 0u;
    };
    // The answer tells the caller whether the focus was moved. A missing or hidden picture gives
    // false and leaves the focus where it was.
    links.FocusCellPicture = [this](int16_t array, int16_t index) {
        editor::CellPicture* picture = cellPicture(model::cellKindOfPictureArray(array), index);
        if (!picture || !picture->isVisible())
            return false;
        picture->setFocus();
        return true;
    };
    // These three links only draw a cell in the given background. They leave the selection in the
    // editor state as it is, unlike SelectCell.
    links.ShowContactCell = [](int16_t index, uint32_t back) {
        editor::drawTrapped([&] { editor::ShowContactCell(index, back, editor::DrawingScale()); });
    };
    links.ShowConnectionCell = [](int16_t index, uint32_t back) {
        editor::drawTrapped([&] { editor::ShowConnectionCell(index, back, editor::DrawingScale()); });
    };
    links.ShowCoilCell = [](int16_t index, uint32_t back) {
        editor::drawTrapped([&] { editor::ShowCoilCell(index, back, editor::DrawingScale()); });
    };
    // The comment labels under the page's cells are the ones the page refresh fills.
    links.RefreshCommentLabels = [] { editor::ShowElementNames(); };
    links.FindHighlightedCell = [] { editor::FindHighlightedCell(); };
    links.ReselectHighlightedCell = [] { editor::ReselectHighlightedCell(); };
    links.SelectCellByIndex = [](int16_t cell) { editor::SelectCellByIndex(cell); };
    links.PaintRunStates = [] { return editor::PaintRunStates(); };
    links.SelectRung = [this](int16_t line) { SelectRung(line); };
    links.RepaintSelectedCell = [] { editor::RepaintSelectedCell(); };
    model::uiHooks().resetLadderScroll = [this] { VScroll1->setValue(0); };
    model::uiHooks().forgetDrawingFaults = [] { editor::forgetDrawingFaults(); };
}

// Turns a kind and a page index into a picture, or null if the kind has no pictures or the index
// lies outside that array. The bound comes from the array itself, as there are three contacts and
// three connections to each coil.
editor::CellPicture* Form1::cellPicture(int16_t kind, int16_t index) const {
    const auto pictureOf = [index](const auto& pictures) -> editor::CellPicture* {
        return index >= 0 && index < int16_t(pictures.size()) ? pictures[index] : nullptr;
    };
    switch (kind) {
    case model::kContactCell:
        return pictureOf(Pict_contact);
    case model::kConnectionCell:
        return pictureOf(Pict_connect);
    case model::kCoilCell:
        return pictureOf(Pict_coil);
    default:
        return nullptr;
    }
}

void Form1::disconnectLinks() {
    model::WindowLinks& links = model::windowLinks();
    // The entries in this loop share one function type and can be cleared through one pointer; the
    // others differ in signature and are cleared one by one.
    for (auto* entry : {&links.menu_prog_errs_Click, &links.Diselect_NumberBar, &links.DeselectPresentCell,
                        &links.StartBlinkTimer, &links.RefreshCommentLabels, &links.FindHighlightedCell,
                        &links.ReselectHighlightedCell})
        *entry = nullptr;
    links.RefreshLadderPage = nullptr;
    links.SetVScroll1 = nullptr;
    links.VScroll1Value = nullptr;
    links.SelectCell = nullptr;
    links.show_new_contact_selection = nullptr;
    links.show_new_connect_selection = nullptr;
    links.show_new_coil_selection = nullptr;
    links.Pict_contact_Click = nullptr;
    links.Pict_coil_Click = nullptr;
    links.mnuEditProperties_Click = nullptr;
    links.EnablePicture4 = nullptr;
    links.LadderWindow = nullptr;
    links.PaintRunStates = nullptr;
    links.SelectRung = nullptr;
    links.RepaintSelectedCell = nullptr;
    links.CellPictureBackColour = nullptr;
    links.FocusCellPicture = nullptr;
    links.ShowContactCell = nullptr;
    links.ShowConnectionCell = nullptr;
    links.ShowCoilCell = nullptr;
    links.SelectCellByIndex = nullptr;
    model::uiHooks().resetLadderScroll = nullptr;
    model::uiHooks().forgetDrawingFaults = nullptr;
}

// Prepares the window once it has its place in the frame. Scaling comes before the layout and the
// drawing, since both read the scaled sizes back from the controls; the program is loaded before
// the first refresh, and the page is shown only after it has been drawn.
void Form1::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    editor::ladderColours() = editor::LadderColours{};
    platform::MeasureScreenScaleFactor();
    platform::ScaleFormForResolution(*this);
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(*this);
    model::TranslateForm(*this);
    IgnoreNextCellClick = false;
    FirstActivation = true;
    applyScreenFonts();

    // The scaled size belongs to the form, so the sub-window is made to match it. A window without
    // one already has that size.
    QWidget& frame = frameWindow();
    if (&frame != this)
        frame.resize(size());
    frame.move(0, 0);
    editor::setMousePointer(*picHScroll, QStringLiteral("Arrow"));
    if (model::MainFrameItems* main = model::MainWindow())
        for (QAction* item : main->mnuEditProperties)
            item->setVisible(false);
    // The selections are reset without repainting, as there is no highlight yet to remove.
    SelectedRung = kNoRung;
    placeTwips(*Picture4, 0, 0);
    const TwipsRect page = platform::geometryTwips(*Picture4);
    sizeTwips(*VScroll1, platform::geometryTwips(*VScroll1).width, page.height);

    // The command-line program is read, tidied and converted by its load, which also gives it up when it
    // cannot be read; without one the window starts with an empty program.
    if (model::openFileState().FileToOpen.isEmpty())
        editor::InitialiseProgram();
    else
        editor::LoadCommandLineProgram();
    VScroll1->setMaximum(kLastTopLine);
    VScroll1->setValue(0);
    // The first visible line is the bar's value; a bar that was already at 0 raised no change to say so.
    editorState().TopLine = int16_t(VScroll1->value());
    // Without a selected cell the arrow keys do nothing until a cell is chosen.
    editorState().SelCellKind = model::kNoCell;
    editor::RefreshLadderPage(-1);
    // The check of the first drawing marks the messages in use; only then may the others be emptied.
    runtime::ClearUnusedTextMessages();

    // Form_Unload releases this hook, and the destructor calls that, so the hook does not outlive
    // the window.
    platform::HookMouseWheel(*this);
    comm::ApplySerialSettings();
    Picture4->show();
    followMdiActivation();
    showPanelsOfLoad();
}

// On a screen lower than the design screen the element labels shrink to 8 points.
void Form1::applyScreenFonts() {
    if (!(platform::scaleState().ScreenScaleFactor > 1))
        return;
    // Only the element names shrink; the comment labels and comment boxes keep their font.
    for (CellLabel* label : lblElement) {
        QFont font = label->font();
        font.setPointSizeF(8);
        label->setFont(font);
    }
    for (CellLabel* label : lblOPElement) {
        QFont font = label->font();
        font.setPointSizeF(8);
        label->setFont(font);
    }
}

void Form1::showPanelsOfLoad() {
    if (QWidget* panel = errorsPanel()) {
        panel->show();
        panel->setVisible(true);
    }
    model::callIfConnected(model::windowLinks().ShowPalette, true);
}

// Activation follows the frame's choice of its active child window.
void Form1::followMdiActivation() {
    // A window outside an MDI area has no activation to follow and leaves here.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        // The area reports null when none of its windows is active, for instance when the user
        // turns to another application. That is ignored, so returning to the same child window
        // counts as no change.
        if (!active || active == activeSubWindow_)
            return;
        // This has to be read before the next line overwrites it. Form_Deactivate then runs only
        // when the ladder window loses its place, not when two other windows change places.
        const bool wasActive = activeSubWindow_ == sub;
        activeSubWindow_ = active;
        if (active == sub)
            Form_Activate();
        else if (wasActive)
            Form_Deactivate();
    });
}

// Lays the window out in steps, with r following each change made to the frame. Resizing the frame
// raises another resize event and so calls this method again from within; that call finds the size
// already corrected, which ends the recursion.
void Form1::Form_Resize() {
    // A hidden window is not laid out. showEvent calls this method again when it appears.
    if (!isVisible())
        return;
    try {
        QWidget& frame = frameWindow();
        TwipsRect r = platform::geometryTwips(frame);
        if (r.left != 0 || r.top != 0) {
            r.left = r.top = 0;
            setGeometryTwips(frame, 0, 0, r.width, r.height);
        }
        // Limits the frame to the permitted sizes: a width of 16000 becomes 15360 and a height of
        // 300 becomes 480. The assignments in the call below keep r equal to what the frame was
        // given.
        const double height = std::clamp(r.height, kMinSize, kMaxHeight);
        const double width = std::clamp(r.width, kMinSize, kMaxWidth);
        if (height != r.height || width != r.width)
            setGeometryTwips(frame, 0, 0, r.width = width, r.height = height);
        QWidget* panel = errorsPanel();
        if (QWidget* palette = visiblePalette()) {
            const double paletteLeft = platform::geometryTwips(*palette).left;
            // The window ends where the palette begins. With the palette at 12000, a frame 13000
            // wide is cut to 12000, and a visible errors panel gets the same width.
            if (r.width > paletteLeft) {
                setGeometryTwips(frame, 0, 0, r.width = paletteLeft, r.height);
                if (isVisibleWindow(panel))
                    sizeTwips(*panel, paletteLeft, platform::geometryTwips(*panel).height);
            }
        }
        const double pageWidth = platform::geometryTwips(*Picture4).width;
        const double hBarHeight = platform::geometryTwips(*HScroll1).height;
        if (r.width >= pageWidth) {
            // The value is set back before the bar is hidden, so that its change handler returns
            // the page to the left edge. Otherwise a page scrolled aside would stay there with no
            // bar to bring it back.
            HScroll1->setValue(HScroll1->minimum());
            HScroll1->hide();
        } else {
            const double lift = isVisibleWindow(panel) ? 0 : kHScrollLiftWithoutPanel;
            setGeometryTwips(*HScroll1, 0, r.height - hBarHeight - lift, r.width, hBarHeight);
            const double cellWidth = platform::geometryTwips(*Pict_contact[0]).width;
            // One step of the bar is one cell. With a page of 13815, a window of 12000 and cells
            // of 1455, 1815 / 1455 rounds to 1, and the added step makes the maximum 2, so the
            // rounding cannot leave the right edge out of reach.
            HScroll1->setRange(0, int(std::nearbyint((pageWidth - r.width) / cellWidth)) + 1);
            HScroll1->show();
        }
        const TwipsRect bar = platform::geometryTwips(*VScroll1);
        // The vertical bar ends where the horizontal one begins, so this must come after the
        // horizontal bar has been placed and shown or hidden.
        const double barHeight = HScroll1->isVisible() ? platform::geometryTwips(*HScroll1).top : r.height;
        setGeometryTwips(*VScroll1, r.width - bar.width, bar.top, bar.width, barHeight);
        // Sizing the panel can lead back into this method. The flag makes such an inner call skip
        // the panel, so the two do not keep resizing each other.
        if (!ResizeInProgress) {
            ResizeInProgress = true;
            // The panel gets what the ladder window leaves: with 8500 twips below the bars and a
            // ladder window of 6000, it starts at 6000 and is 2500 high.
            if (model::MainWindowReady() && isVisibleWindow(panel))
                setGeometryTwips(*panel, platform::geometryTwips(*panel).left, r.height, r.width,
                                 heightBelowTheBars(frame) - r.height);
            ResizeInProgress = false;
        }
        placeTwips(frame, 0, 0);
    } catch (const std::exception&) {
        // An error while the panel was being sized would leave the flag set, and the panel would
        // not be laid out again.
        ResizeInProgress = false;
    }
}

void Form1::Form_Activate() {
    QWidget& frame = frameWindow();
    if (QWidget* palette = visiblePalette()) {
        const double paletteLeft = platform::geometryTwips(*palette).left;
        const TwipsRect bar = platform::geometryTwips(*VScroll1);
        // A scroll bar beyond the palette's left edge would be covered by it. Narrowing the frame
        // raises a resize event, and Form_Resize then puts the bar inside the new width.
        if (bar.left > paletteLeft) {
            placeTwips(*VScroll1, paletteLeft, bar.top);
            sizeTwips(frame, paletteLeft, platform::geometryTwips(frame).height);
            if (platform::geometryTwips(*Picture4).width > paletteLeft)
                HScroll1->show();
        }
    }
    model::showMainCaption();
    editor::UpdateUndoRedoCommands(true);
    // The first activation comes from opening the window and leaves the flag clear. A later one
    // sets it if a cell is selected, so that the click which brought the window forward can be
    // told from a click meant for a cell.
    if (FirstActivation) {
        FirstActivation = false;
        IgnoreNextCellClick = false;
    } else {
        IgnoreNextCellClick = editorState().SelCellKind != model::kNoCell;
    }
}

// Withdraws the clipboard and undo commands while another child window is active, and drops a
// pending IgnoreNextCellClick so that it does not carry over to the next visit.
void Form1::Form_Deactivate() {
    model::callIfConnected(model::windowLinks().EnableClipboardCommands, false);
    editor::UpdateUndoRedoCommands(false);
    IgnoreNextCellClick = false;
}

void Form1::Form_Unload() {
    platform::UnhookMouseWheel();
}

// Setting the bar's value is the whole scroll: its change signal runs VScroll1_Change, which moves
// the top line, redraws and restores the selection before this call returns. At the end of the
// ladder nothing happens.
void Form1::scrollDown() {
    if (VScroll1->value() != VScroll1->maximum())
        VScroll1->setValue(VScroll1->value() + 1);
}

void Form1::scrollUp() {
    if (VScroll1->value() != VScroll1->minimum())
        VScroll1->setValue(VScroll1->value() - 1);
}

// Whatever is not a contact is treated as a connection, so this is for those two kinds only; coils
// have their own navigation.
void Form1::selectOfKind(int16_t kind, int16_t index) {
    if (kind == model::kContactCell)
        show_new_contact_selection(index);
    else
        show_new_connect_selection(index);
}

// Contacts and connections run through the page as one sequence each: left of a line's first cell is the
// third cell of the line above, right of its third the first of the line below.
void Form1::navigateContactsOrConnections(int16_t KeyCode) {
    const editor::EditorState& s = editorState();
    // Kind and index are copied because scrolling reselects the cell and changes both in the
    // shared state while the key is still being handled.
    const int16_t kind = s.SelCellKind;
    const int16_t i = s.SelCellIndex;
    switch (KeyCode) {
    case platform::vbKeyDown:
        // Indexes 27 to 29 form the bottom row, so 26 is the last with a row below it. From index
        // 28 the page scrolls and the same grid cell stays selected, now at index 25; the next
        // press moves down to 28.
        i <= 26 ? selectOfKind(kind, int16_t(i + 3)) : scrollDown();
        break;
    case platform::vbKeyUp:
        i >= 3 ? selectOfKind(kind, int16_t(i - 3)) : scrollUp();
        break;
    case platform::vbKeyLeft:
        if (i != 0) {
            selectOfKind(kind, int16_t(i - 1));
        } else if (VScroll1->value() != VScroll1->minimum()) {
            // The scroll comes first, so that index 2 is the third cell of the line that has just
            // appeared at the top. At the first line of the ladder the selection stays where it
            // is.
            scrollUp();
            selectOfKind(kind, 2);
        }
        break;
    case platform::vbKeyRight:
        if (i != 29) {
            selectOfKind(kind, int16_t(i + 1));
        } else if (VScroll1->value() != VScroll1->maximum()) {
            scrollDown();
            // After the scroll the new line is the bottom row, and its first cell is index 27.
            selectOfKind(kind, 27);
        }
        break;
    default:
        break;
    }
}

// A row has one coil, so the index is the row itself, 0 to 9, and the left and right keys do
// nothing.
void Form1::navigateCoils(int16_t KeyCode) {
    const int16_t i = editorState().SelCellIndex;
    if (KeyCode == platform::vbKeyDown)
        i != 9 ? show_new_coil_selection(int16_t(i + 1)) : scrollDown();
    else if (KeyCode == platform::vbKeyUp)
        i != 0 ? show_new_coil_selection(int16_t(i - 1)) : scrollUp();
}

void Form1::Form_KeyDown(int16_t KeyCode, int16_t Shift) {
    QAction* footer = frameItem("mnuEditPrintFooter");
    // While the print footer is being edited or a comment box has the focus, these keys belong to
    // the text and must not move the ladder selection.
    if ((footer && footer->isChecked()) || editorState().CommentBoxHasFocus != 0)
        return;
    swallowingErrors([&] {
        const bool ctrl = Shift & platform::vbCtrlMask;
        switch (KeyCode) {
        case platform::vbKeyUp:
        case platform::vbKeyDown:
        case platform::vbKeyLeft:
        case platform::vbKeyRight:
            if (editorState().SelCellKind == model::kContactCell ||
                editorState().SelCellKind == model::kConnectionCell)
                navigateContactsOrConnections(KeyCode);
            else if (editorState().SelCellKind == model::kCoilCell)
                navigateCoils(KeyCode);
            break;
        case platform::vbKeyPageUp:
            VScroll1->setValue(std::max(VScroll1->value() - 10, 0));
            break;
        case platform::vbKeyPageDown:
            VScroll1->setValue(std::min(VScroll1->value() + 10, int(kLastTopLine)));
            break;
        case platform::vbKeyHome:
            // Home and End act only together with Ctrl; on their own they are left to the focused
            // control.
            if (ctrl)
                VScroll1->setValue(0);
            break;
        case platform::vbKeyEnd:
            if (ctrl)
                VScroll1->setValue(kLastTopLine);
            break;
        default:
            break;
        }
    });
}

void Form1::VScroll1_Change() {
    editor::EditorState& s = editorState();
    // A rung is selected by its row on the page, so the mark is removed before the rows show other
    // lines.
    SelectRung(kNoRung);
    s.TopLine = int16_t(VScroll1->value());
    editor::RefreshLadderPage(0);
    // The flag stays set while the bar keeps moving, since each change restarts the timer, and is
    // cleared 400 ms after the last one.
    IgnoreNextCellClick = true;
    tmrScroller->stop();
    tmrScroller->start();
    const int line = s.CurrentCellIndex / model::kCellsPerLine;
    if (s.CurrentCellIndex < 0 || line < s.TopLine || line > s.TopLine + kVisibleLines - 1) {
        // The cell has left the page. Its picture loses the highlight, but the grid index is kept,
        // so scrolling back selects the same cell again.
        DeselectPresentCell();
        return;
    }
    const editor::VisibleCell cell =
        editor::visibleCellOf(s.CurrentCellIndex % model::kCellsPerLine, line - s.TopLine);
    // The old picture index now shows another line, so its highlight is removed before the cell is
    // selected at its new place. While a print is in progress, no highlight is painted.
    DeselectPresentCell();
    if (!s.PrintInProgress)
        SelectCell(cell.kind, cell.index);
}

void Form1::HScroll1_Change() {
    const TwipsRect bar = platform::geometryTwips(*picRungNum);
    const double cellWidth = platform::geometryTwips(*Pict_contact[0]).width;
    const int value = HScroll1->value();
    // Each step hides one more cell behind the rung-number bar. In design sizes the bar ends at
    // 465, so value 1 puts the page at 465 - 1455 = -990 and value 2 at -2445. The second column,
    // at 1440 within the page, then starts at 450 for value 1.
    const double left = value == 0 ? kLeftmostPageOffset : bar.left + bar.width - cellWidth * value;
    placeTwips(*picHScroll, left, platform::geometryTwips(*picHScroll).top);
    const editor::EditorState& s = editorState();
    // Gives the keyboard back to the selected cell after the bar was used. The index is checked
    // against the array because the state is shared and may hold none.
    const auto focus = [&](const auto& pictures) {
        if (s.SelCellIndex >= 0 && s.SelCellIndex < int16_t(pictures.size()))
            pictures[s.SelCellIndex]->setFocus();
    };
    if (s.SelCellKind == model::kContactCell)
        focus(Pict_contact);
    else if (s.SelCellKind == model::kConnectionCell)
        focus(Pict_connect);
    else if (s.SelCellKind == model::kCoilCell)
        focus(Pict_coil);
}

// A QTimer repeats by default, so it is stopped here to fire once per scroll.
void Form1::tmrScroller_Timer() {
    IgnoreNextCellClick = false;
    tmrScroller->stop();
}

// Ends a time during which the page was disabled through the EnablePicture4 link. A tick that
// finds the page enabled leaves the timer running, so a page disabled after that is enabled by the
// next tick.
void Form1::BlinkTimer_Timer() {
    if (Picture4->isEnabled())
        return;
    Picture4->setEnabled(true);
    BlinkTimer->stop();
}

void Form1::menu_prog_errs_Click() {
    QAction* item = frameItem("mnuViewErrors");
    QWidget* panel = errorsPanel();
    if (!item)
        return;
    swallowingErrors([&] {
        // The menu item's check mark, not the panel's visibility, decides which way to switch.
        if (item->isChecked()) {
            item->setChecked(false);
            if (panel)
                panel->hide();
            if (model::MainWindowReady() && panel) {
                QWidget& frame = frameWindow();
                const TwipsRect r = platform::geometryTwips(frame);
                // The ladder window takes over the height of the hidden panel: 6000 and 2500 make
                // 8500. The resize event that follows lets Form_Resize apply the limits and move
                // the scroll bars.
                sizeTwips(frame, r.width, r.height + platform::geometryTwips(*panel).height);
            }
        } else {
            item->setChecked(true);
            if (panel)
                panel->show();
        }
    });
}

void Form1::SelectCell(int16_t kind, int16_t index) {
    editor::EditorState& s = editorState();
    const double scale = editor::DrawingScale();
    if (kind == model::kContactCell || kind == model::kConnectionCell) {
        s.CurrentLineStart = int16_t((s.TopLine + index / 3) * model::kCellsPerLine);
        const int16_t k = int16_t(index % 3);
        if (kind == model::kContactCell) {
            s.CurrentCellIndex = int16_t(s.CurrentLineStart + 3 * k);
            s.CellIsCoil = 0;
            editor::drawTrapped([&] { editor::ShowContactCell(index, editor::HighlightColour, scale); });
        } else {
            s.CurrentCellIndex = int16_t(s.CurrentLineStart + 3 * k + 2);
            editor::drawTrapped([&] { editor::ShowConnectionCell(index, editor::HighlightColour, scale); });
        }
    } else if (kind == model::kCoilCell) {
        s.CurrentLineStart = int16_t((s.TopLine + index) * model::kCellsPerLine);
        s.CurrentCellIndex = int16_t(s.CurrentLineStart + model::kCoilCodeCell);
        s.CellIsCoil = 1;
        editor::drawTrapped([&] { editor::ShowCoilCell(index, editor::HighlightColour, scale); });
    }
    // This reads the grid index set above, so it has to follow the branches.
    SetCellHelpContext();
    s.SelCellIndex = index;
    s.SelCellKind = kind;
}

// Stores the help topic of the element under the cursor as a property of the window. An index
// outside the grid leaves the previous topic in place.
void Form1::SetCellHelpContext() {
    const int16_t cell = editorState().CurrentCellIndex;
    if (cell < 0 || cell >= model::kLadderCells)
        return;
    setProperty("HelpContextID", helpContextOfCode(model::program().LadderGrid[cell]));
}

// Repaints the selected picture in the normal background of its kind and leaves the editor state
// alone. The scroll handlers rely on that: they still find the selected kind and index afterwards.
// With no cell selected, nothing is painted.
void Form1::DeselectPresentCell() {
    const editor::EditorState& s = editorState();
    const double scale = editor::DrawingScale();
    editor::drawTrapped([&] {
        switch (s.SelCellKind) {
        case model::kContactCell:
            editor::ShowContactCell(s.SelCellIndex, editor::ContactBackColour, scale);
            break;
        case model::kConnectionCell:
            editor::ShowConnectionCell(s.SelCellIndex, editor::ConnectionBackColour, scale);
            break;
        case model::kCoilCell:
            editor::ShowCoilCell(s.SelCellIndex, editor::CoilBackColour, scale);
            break;
        default:
            break;
        }
    });
}

// The old cell is repainted first, because SelectCell overwrites the kind and index by which it is
// found.
void Form1::show_new_contact_selection(int16_t index) {
    if (editorState().SelCellKind != model::kNoCell)
        DeselectPresentCell();
    SelectCell(model::kContactCell, index);
}

void Form1::show_new_connect_selection(int16_t index) {
    DeselectPresentCell();
    SelectCell(model::kConnectionCell, index);
}

void Form1::show_new_coil_selection(int16_t index) {
    if (editorState().SelCellKind != model::kNoCell)
        DeselectPresentCell();
    SelectCell(model::kCoilCell, index);
}

// Takes a row of the page, not a line of the grid, and marks it apart from the cell selection.
// Clearing does nothing when no row is marked; negative numbers other than kNoRung are ignored.
void Form1::SelectRung(int16_t line) {
    if (line == kNoRung) {
        if (SelectedRung != kNoRung) {
            // The row is repainted before its number is forgotten.
            PaintRung(SelectedRung, 0);
            SelectedRung = kNoRung;
            for (QPushButton* button : Command2)
                button->setChecked(false);
        }
        return;
    }
    if (line < 0)
        return;
    // Choosing the marked row again skips the repaint to normal, so it stays highlighted.
    if (SelectedRung != line && SelectedRung != kNoRung)
        PaintRung(SelectedRung, 0);
    SelectedRung = line;
    PaintRung(line, 1);
}

// State 0 paints the normal backgrounds, 1 and 2 both paint the highlight, and another value
// paints nothing. Row 4 covers contacts and connections 12 to 14 and coil 4.
void Form1::PaintRung(int16_t line, int16_t state) {
    if (state != 0 && state != 1 && state != 2)
        return;
    const bool highlighted = state != 0;
    const double scale = editor::DrawingScale();
    editor::drawTrapped([&] {
        for (int k = 0; k < 3; ++k) {
            const int16_t i = int16_t(3 * line + k);
            editor::ShowContactCell(i, highlighted ? editor::HighlightColour : editor::ContactBackColour,
                                    scale);
            editor::ShowConnectionCell(
                i, highlighted ? editor::HighlightColour : editor::ConnectionBackColour, scale);
        }
        editor::ShowCoilCell(line, highlighted ? editor::HighlightColour : editor::CoilBackColour, scale);
    });
}

// Releases the buttons alone. The selected row and its highlight stay until SelectRung(kNoRung)
// clears them.
void Form1::Diselect_NumberBar() {
    for (QPushButton* button : Command2)
        button->setChecked(false);
}

void Form1::MouseWheel(int32_t&, int32_t& Rotation, int32_t&, int32_t&) {
    // One wheel event scrolls one line whatever its size, so a rotation of 120 or 240 moves up by
    // one. Zero counts as downward.
    swallowingErrors([&] { Rotation <= 0 ? scrollDown() : scrollUp(); });
}
