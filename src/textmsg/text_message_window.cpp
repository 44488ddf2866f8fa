// The text-message editor: the window's load, its cells and overlays, the cursor rules, typing and the
// editing keys, insertion and deletion of embedded fields, Clear all, OK and Cancel, and the hosted
// on-screen keyboard. The field flag of a cell is its red back colour, as the cells show it.
#include "textmsg/text_message_window.h"

#include "editor/current_blocks.h"
#include "model/block_fields.h"
#include "model/lang_string.h"
#include "platform/caption_fit.h"
#include "platform/codec1252.h"
#include "platform/forms.h"
#include "runtime/run_state.h"
#include "textmsg/embedded_data_picker.h"
#include "textmsg/keyboard_binding.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace textmsg {

namespace {

const QColor kPlainColour(192, 255, 192);
// isFieldCell compares against exactly this colour, so painting a reserved cell any other colour
// releases it for typing.
const QColor kFieldColour(255, 0, 0);
const QColor kOverlayColour(255, 255, 255);
const QColor kSelectedOverlayColour(0, 255, 255);
const QColor kLcdColour(0, 128, 0);

constexpr int kHelpContextId = 119;
constexpr double kCellLeft = 60, kCellTop = 60, kCellPitch = 285, kCellSize = 300;
// An overlay spans its field's cells less the overlap of their borders.
constexpr double kOverlayCellWidth = kCellSize - 13;

const QString kMarkerText = QString(kMarker);
const QString kTitle = QStringLiteral("Quorvel Software");

// The one registration of the loaded window: the constructor enters itself here and the destructor
// takes itself out. The free functions at the end of the file find the window through it.
run_text_form*& loadedWindow() {
    static run_text_form* window = nullptr;
    return window;
}

QString lang(int id) {
    return model::GetLangString(int16_t(id));
}

// All three palette groups get the colour, so a cell looks the same when the window loses the
// focus or the LCD area is disabled. A child widget paints its Window colour only with the
// auto-fill switched on.
void setBackColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, QPalette::Window, colour);
    palette.setColor(QPalette::Inactive, QPalette::Window, colour);
    palette.setColor(QPalette::Disabled, QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Flips fixed bits of each channel: the plain (192, 255, 192) becomes (207, 127, 64).
QColor blinkColourOf(const QColor& colour) {
    return QColor(colour.red() ^ 15, colour.green() ^ 128, colour.blue() ^ 128);
}

// Blank counts as 0, which the tens cell of a block number below 10 relies on.
int valueOfText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The number comes from the message cells and may be 0 or too large, so it is checked before it
// indexes TimerParams. Modes 3 to 7 count as having two presets.
bool twoPresetMode(int timerNumber) {
    if (timerNumber < 1 || timerNumber > model::kTimers)
        return false;
    const int mode = model::program().TimerParams[timerNumber - 1][model::TimerField::Mode];
    return mode >= 3 && mode <= 7;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, double left, double top,
                        double width, double height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them. In this window Enter moves the cursor to the next line.
    button->setAutoDefault(false);
    platform::setGeometryTwips(*button, left, top, width, height);
    return button;
}

QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape, double left, double top,
                 double width, double height) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    platform::setGeometryTwips(*line, left, top, width, height);
    return line;
}

// The window is 6800 x 3400 twips with its title bar and borders, which the window system adds around
// the client area given here; the keyboard below the client area stays out of sight until the window grows.
constexpr double kWindowWidth = 6800, kWindowHeight = 3400;
// Taking these off leaves a client area of 6680 x 3060 twips. The keyboard starts at 3120, just
// below it.
constexpr double kDesignFrameWidth = 120, kDesignFrameHeight = 340;
// A separator line ends this far short of the window's right edge.
constexpr double kLineMargin = 60;
constexpr double kLineWidth = 6420;

// Adds the four differences to the present geometry, so a second call with the signs reversed
// undoes the first. chkVirtualKeyboard_Click is built on that.
void moveByTwips(QWidget& widget, double dx, double dy, double dw, double dh) {
    const platform::TwipsRect r = platform::geometryTwips(widget);
    platform::setGeometryTwips(widget, r.left + dx, r.top + dy, r.width + dw, r.height + dh);
}

} // namespace

run_text_form* loadedTextWindow() {
    return loadedWindow();
}

run_text_form::run_text_form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("run_text_form"));
    setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    // The controls have to exist before Form_Load, which clears the text of every cell and shows
    // or hides the frames of the chosen mode.
    createEditorControls();
    createRunControls();
    connectHandlers();
    loadedWindow() = this;
    Form_Load();
}

run_text_form::~run_text_form() {
    // Another window may have registered itself since this one was built; its entry must survive
    // this destructor.
    if (loadedWindow() == this)
        loadedWindow() = nullptr;
}

void run_text_form::createEditorControls() {
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFocusPolicy(Qt::StrongFocus);
    setBackColour(*Picture1, kLcdColour);
    platform::setGeometryTwips(*Picture1, 60, 60, 3630, 1095);
    for (int i = 0; i < kCells; ++i) {
        auto* cell = new QLabel(Picture1);
        cell->setObjectName(platform::controlName(QStringLiteral("Label1"), i));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrameShape(QFrame::Box);
        cell->setFont(platform::designFont(QStringLiteral("Arial"), 8.25));
        cell->setTextFormat(Qt::PlainText);
        // Cell 14 is column 2 of row 1 and lands at left 630, top 345. The pitch is 15 twips less
        // than the cell size, so neighbouring borders overlap.
        platform::setGeometryTwips(*cell, kCellLeft + kCellPitch * (i % kColumns),
                                   kCellTop + kCellPitch * (i / kColumns), kCellSize, kCellSize);
        // A QLabel has no click signal; its mouse presses reach Label1_Click through eventFilter.
        cell->installEventFilter(this);
        // A run disables the LCD area so that its cells take no clicks; their characters stay black.
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
        cell->setPalette(palette);
        Label1[i] = cell;
        setCellColour(i, kPlainColour);
    }
    // Two overlays belong to each line: 0 and 1 to the first, 2 and 3 to the second, 4 and 5 to
    // the third. Code elsewhere gets the line back as index / 2.
    for (int i = 0; i < 6; ++i) {
        auto* overlay = new QLabel(Picture1);
        overlay->setObjectName(platform::controlName(QStringLiteral("Label2"), i));
        overlay->setFrameShape(QFrame::Box);
        overlay->setTextFormat(Qt::PlainText);
        overlay->setFont(platform::designFont(QStringLiteral("Arial"), 8.25));
        setBackColour(*overlay, kOverlayColour);
        overlay->installEventFilter(this);
        overlay->hide();
        Label2[i] = overlay;
    }
    lblMessageNum = new QLabel(this);
    lblMessageNum->setObjectName(QStringLiteral("lblMessageNum"));
    lblMessageNum->setTextFormat(Qt::PlainText);
    platform::setGeometryTwips(*lblMessageNum, 60, 1200, 3630, 255);

    // Drives the blinking cursor. Handlers that move the cursor or change cells stop it first and
    // start it again when they are done, so no tick falls between their steps.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    frameCommandButtons = new QGroupBox(this);
    frameCommandButtons->setObjectName(QStringLiteral("frameCommandButtons"));
    platform::setGeometryTwips(*frameCommandButtons, 60, 1440, 4860, 720);
    Command4 = makeButton(frameCommandButtons, "Command4", lang(4094), 120, 240, 2220, 375);
    Command5 = makeButton(frameCommandButtons, "Command5", lang(4095), 2460, 240, 2220, 375);
    Command5->setEnabled(false);

    Command3 = makeButton(this, "Command3", lang(4084), 3840, 120, 1320, 375);
    Command2 = makeButton(this, "Command2", lang(4085), 5280, 120, 1320, 375);
    // The two lower buttons take the free space to their left and right for the longer captions.
    Command1 = makeButton(this, "Command1", lang(4093), 3750, 660, 1410, 375);
    chkVirtualKeyboard = makeButton(this, "chkVirtualKeyboard", lang(115), 5280, 660, 1360, 375);
    chkVirtualKeyboard->setCheckable(true);

    Line3 = makeLine(this, "Line3", QFrame::HLine, 60, 1335, kLineWidth, 30);
    Line4 = makeLine(this, "Line4", QFrame::HLine, 60, 2280, kLineWidth, 30);
    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setPixmap(QIcon(QStringLiteral(":/pictures/QUORVEL.svg")).pixmap(platform::twipsToPixels(600)));
    Picture2->setAlignment(Qt::AlignCenter);
    platform::setGeometryTwips(*Picture2, 5040, 1440, 1560, 720);

    // The result may be null, so the code that uses the control tests it first and the editor
    // works with the PC keyboard alone.
    KeyboardControl1 = CreateKeyboardControl(this);
    if (KeyboardControl1) {
        KeyboardControl1->setObjectName(QStringLiteral("KeyboardControl1"));
        platform::setGeometryTwips(*KeyboardControl1, 240, 3120, 7095, 2175);
    }
    // The filter on the buttons lets typing go on while one of them has the focus, as the keys are
    // then handled by eventFilter instead of the button.
    for (QPushButton* button : {Command4, Command5, Command1, Command3, Command2, chkVirtualKeyboard}) {
        platform::fitButtonCaption(*button);
        button->installEventFilter(this);
    }
    Picture1->installEventFilter(this);
    installEventFilter(this);
}

void run_text_form::connectHandlers() {
    connect(Timer1, &QTimer::timeout, this, &run_text_form::Timer1_Timer);
    connect(Command4, &QPushButton::clicked, this, &run_text_form::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &run_text_form::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &run_text_form::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &run_text_form::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &run_text_form::Command2_Click);
    connect(chkVirtualKeyboard, &QPushButton::clicked, this, &run_text_form::chkVirtualKeyboard_Click);
    if (KeyboardControl1) {
        // These names are matched at run time. Renaming a signal or slot still compiles, but the
        // on-screen keys would then do nothing.
        connect(KeyboardControl1, SIGNAL(Click()), this, SLOT(onKeyboardClick()));
        connect(KeyboardControl1, SIGNAL(Back()), this, SLOT(onKeyboardBack()));
    }
}

void run_text_form::Form_Load() {
    setWindowIcon(QIcon(QStringLiteral(":/pictures/QUORVEL.svg")));
    platform::setGeometryTwips(*this, 0, 0, kWindowWidth - kDesignFrameWidth,
                               kWindowHeight - kDesignFrameHeight);
    setProperty("HelpContextID", kHelpContextId);
    gstrEmbeddedChar.clear();
    ReturningFromPicker = false;
    MessageEdited = false;
    for (int i = 0; i < kCells; ++i)
        setCellText(i, QString());
    // The mode is taken from the run state while the window loads, and the handlers below branch
    // on this copy rather than asking the run state again.
    runMode_ = runtime::runState().SimulationRunning;
    if (runMode_)
        loadRunMode();
    else
        loadEditorMode();
    if (KeyboardControl1)
        KeyboardSetControlAccordingToResolution(*KeyboardControl1);
}

void run_text_form::loadEditorMode() {
    frameCommandButtons->show();
    frameKeys->hide();
    HideKeyWndButton->hide();
    // Centring uses the window's own rectangle, so it has to come after Form_Load has set the
    // size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void run_text_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first show loads the message. A later show of the same window skips this, because
    // loading again would replace cells the user has changed but not yet stored.
    if (!loaded_) {
        loaded_ = true;
        Form_Activate();
    }
}

void run_text_form::Form_Activate() {
    // While the picker is open the cells hold unsaved edits, which LoadMessage below would
    // overwrite.
    if (ReturningFromPicker) {
        ReturningFromPicker = false;
        return;
    }
    // Must come before LoadMessage, because overlayForLine picks an overlay by finding one that is
    // still hidden.
    hideOverlays();
    if (runMode_) {
        activateRunMode();
        return;
    }
    LoadMessage();
    lblMessageNum->clear();
    Picture1->setEnabled(true);
    Command1->show();
}

// ---- cells --------------------------------------------------------------------------------------------

bool run_text_form::isFieldCell(int index) const {
    return cellColour_[index] == kFieldColour;
}

// The cell and its label are written together. StoreMessage reads cells_ and not the labels, so
// text set on a label alone would be lost on OK.
void run_text_form::setCellText(int index, const QString& text) {
    cells_[index].text = text;
    Label1[index]->setText(text);
}

// Keeps the colour, the field flag and the visible label in step. Since red sets the flag,
// painting a cell plain also frees it.
void run_text_form::setCellColour(int index, const QColor& colour) {
    cellColour_[index] = colour;
    cells_[index].field = colour == kFieldColour;
    setBackColour(*Label1[index], colour);
}

// Works the other way round from the two setters: LoadMessageCells fills cells_ directly, and this
// brings label and colour into line with it.
void run_text_form::showCell(int index) {
    Label1[index]->setText(cells_[index].text);
    setCellColour(index, cells_[index].field ? kFieldColour : kPlainColour);
}

void run_text_form::hideOverlays() {
    for (QLabel* overlay : Label2)
        overlay->hide();
}

void run_text_form::whitenOverlays() {
    for (QLabel* overlay : Label2)
        setBackColour(*overlay, kOverlayColour);
}

int run_text_form::overlayForLine(int line) const {
    // isHidden asks about the overlay itself. isVisible would also be false for a shown overlay
    // whose window is not on the screen yet, and two fields could then get the same overlay.
    if (Label2[2 * line]->isHidden())
        return 2 * line;
    if (Label2[2 * line + 1]->isHidden())
        return 2 * line + 1;
    // A line holds two fields at most; damaged data may hold more, which share the line's second overlay.
    return std::min(2 * line + 2, 5);
}

void run_text_form::placeOverlay(int overlay, int cell, int width) {
    // Cells and overlays share Picture1 as parent, so the position can be copied unchanged;
    // overlayOverMarker and Command5_Click later find the field by that equality. Five cells give
    // 5 x 287 = 1435 twips, close to the 1440 the cells span.
    const platform::TwipsRect cellRect = platform::geometryTwips(*Label1[cell]);
    platform::setGeometryTwips(*Label2[overlay], cellRect.left, cellRect.top, width * kOverlayCellWidth,
                               cellRect.height);
    Label2[overlay]->show();
    Label2[overlay]->raise();
}

// No table links overlays to fields; the match is by position. Hidden overlays keep their last
// place and must be passed over. The result is -1 when a marker has no overlay, as with a lone
// marker.
int run_text_form::overlayOverMarker(int cell) const {
    const platform::TwipsRect cellRect = platform::geometryTwips(*Label1[cell]);
    for (int i = 0; i < 6; ++i) {
        const platform::TwipsRect r = platform::geometryTwips(*Label2[i]);
        if (!Label2[i]->isHidden() && r.left == cellRect.left && r.top == cellRect.top)
            return i;
    }
    return -1;
}

QString run_text_form::overlayCaption(int cell, bool afterInsertion) const {
    // A marker near the end of the message may have fewer than four cells after it; those beyond
    // the last cell read as empty and count 0.
    const auto at = [this, cell](int offset) {
        return cell + offset < kCells ? cells_[cell + offset].text : QString();
    };
    const QString kind = at(1);
    // The token "`1 73" has a blank in the tens cell, 7 in the ones and 3 as option, so the number
    // is 0 x 10 + 7 and is shown as 07.
    const int number = valueOfText(at(2)) * 10 + valueOfText(at(3));
    const int option = valueOfText(at(4));
    const QString nn = QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'));
    // After an insertion the value's name stands one place further right than after loading, and after
    // loading a set point stands one place further right than the other values.
    const auto joined = [&](const char* letter, bool setPoint, const QString& name) {
        const QString gap = afterInsertion ? QStringLiteral(" :-   ")
                            : setPoint     ? QStringLiteral(" :-  ")
                                           : QStringLiteral(" :- ");
        return QString::fromLatin1(letter) + nn + gap + name;
    };
    if (kind == u"2")
        return option == 0 ? joined("C  ", true, lang(4047)) : joined("C  ", false, lang(4116));
    if (kind == u"1") {
        // Options other than 1 and 2 look up the timer's present mode in the program, so the
        // caption of an unchanged field can differ after the timer has been edited.
        const int id = option == 1 ? 4118 : option == 2 ? 4117 : twoPresetMode(number) ? 4119 : 4117;
        return QStringLiteral("T  ") + nn +
               (afterInsertion ? QStringLiteral(" :-  ") : QStringLiteral(" :- ")) + lang(id);
    }
    if (kind == u"8") {
        if (option == 0)
            return joined("H  ", true, lang(4047));
        if (option == 1 || option == 2)
            return joined("H  ", false, lang(option == 1 ? 4319 : 4320));
        return QStringLiteral(" ");
    }
    if (kind == u"4")
        return QStringLiteral("V  ") + QStringLiteral("%1").arg(valueOfText(at(2)), 2, 10, QChar(u'0'));
    // Both the date token "7 0" and a blank selector cell count as 0 and get the date caption,
    // matching the way the field is stored.
    if (kind == u"7")
        return u' ' + lang(valueOfText(at(3)) == 0 ? 4050 : 4051);
    return QStringLiteral(" ");
}

// ---- load and store -----------------------------------------------------------------------------------

void run_text_form::LoadMessage() {
    const int message = editor::currentBlocks().CurrentTextMessage;
    setWindowTitle(lang(4133) + u' ' + QString::number(message + 1));
    Command1->setEnabled(false);
    // Works on the program's own bytes, not on a copy: zero bytes in plain cells turn into blanks
    // there, and Cancel does not bring them back.
    LoadMessageCells(model::program().TextMessageData[message], cells_);
    for (int i = 0; i < kCells; ++i) {
        showCell(i);
        // Comparing with a single blank is enough here, because LoadMessageCells leaves no cell
        // empty.
        if (cells_[i].text != u" ")
            Command1->setEnabled(true);
    }
    for (int i = 0; i < kCells; ++i) {
        // A marker that was loaded as a lone character has no field flag. It gets no overlay and
        // stays visible as plain text.
        if (cells_[i].text != kMarkerText || !cells_[i].field)
            continue;
        const int line = i / kColumns;
        OverlayInUse = int16_t(overlayForLine(line));
        QLabel* overlay = Label2[OverlayInUse];
        setBackColour(*overlay, kOverlayColour);
        placeOverlay(OverlayInUse, i, FieldWidthAt(cells_, line, i % kColumns));
        overlay->setText(overlayCaption(i, false));
    }
    PlaceCursorAtFirstFreeCell();
}

void run_text_form::StoreMessage() {
    const int message = editor::currentBlocks().CurrentTextMessage;
    const bool complete = StoreMessageCells(cells_, model::program().TextMessageData[message]);
    // OK on an untouched message rewrites its bytes but does not mark the program as modified.
    if (complete && MessageEdited)
        model::ProgramModified() = true;
}

// ---- cursor -------------------------------------------------------------------------------------------

bool run_text_form::CanPlaceCursor(int column, int row) {
    bool placeable = true;
    // Markers are looked for in columns 0 to 9, so the kind cell read below is still on the same
    // line.
    for (int j = 0; j <= 9; ++j) {
        const int cell = row * kColumns + j;
        if (cells_[cell].text != kMarkerText)
            continue;
        if (j == column) {
            // Besides answering, the call switches the delete button. A marker cell is accepted at
            // once, even inside an earlier field's span, so that a marker in damaged data can
            // still be selected and deleted.
            Command5Enabled = true;
            Command5->setEnabled(true);
            return true;
        }
        const QString kind = cells_[cell + 1].text;
        const QString selector = cell + 3 < kCells ? cells_[cell + 3].text : QString();
        // The span is the stored length, not the reserved width: a counter at column 2 bars
        // columns 3 to 6 though it reserves seven cells. The remaining reserved cells are turned
        // away by isFieldCell in stepCursorBy and Label1_Click.
        const int bytes = kind == u"4" ? 4 : (kind == u"7" && valueOfText(selector) == 0) ? 8 : 5;
        if (column > j && column <= j + bytes - 1)
            placeable = false;
    }
    Command5Enabled = false;
    Command5->setEnabled(false);
    return placeable;
}

void run_text_form::MoveCursor(int column, int row) {
    if (CanPlaceCursor(column, row)) {
        CursorColumn = int16_t(column);
        CursorRow = int16_t(row);
        // A cursor brought onto a marker selects that field for deletion.
        SelectedOverlay = Command5Enabled ? overlayOverMarker(row * kColumns + column) : -1;
    } else {
        // The refused test has already switched the delete button for the target. Asking again for
        // the old position makes the button fit the cursor that stays.
        CanPlaceCursor(CursorColumn, CursorRow);
    }
}

void run_text_form::PlaceCursorAtFirstFreeCell() {
    for (int i = 0; i < kCells; ++i) {
        if (!isFieldCell(i)) {
            MoveCursor(i % kColumns, i / kColumns);
            break;
        }
    }
    Timer1->start();
}

void run_text_form::Timer1_Timer() {
    if (runMode_)
        return;
    const int cursor = CursorRow * kColumns + CursorColumn;
    // A reserved cell must stay red, since the colour is its flag, so the cursor does not blink
    // there.
    if (isFieldCell(cursor))
        return;
    // Repainting the other free cells on every tick removes the blink colour from wherever the
    // cursor was before. Code that changes CursorColumn directly need not clean up behind it.
    for (int i = 0; i < kCells; ++i)
        if (i != cursor && !isFieldCell(i))
            setCellColour(i, kPlainColour);
    setCellColour(cursor, cellColour_[cursor] == kPlainColour ? blinkColourOf(kPlainColour) : kPlainColour);
}

// ---- typing and keys ----------------------------------------------------------------------------------

void run_text_form::markEdited() {
    Command1->setEnabled(true);
    MessageEdited = true;
}

void run_text_form::Form_KeyPress(int keyAscii) {
    // Backspace and Enter are handled in Form_KeyDown. The marker character is refused because a
    // typed one would be taken for the start of a field. Callers pass 255 for a character outside
    // the code page, which the upper limit drops; 128, the euro sign, still passes.
    if (runMode_ || keyAscii == 8 || keyAscii == 13 || keyAscii == kMarkerByte || keyAscii > 128 ||
        keyAscii < 0)
        return;
    typeCharacter(QString(platform::charFromCp1252(uint8_t(keyAscii))));
}

void run_text_form::typeCharacter(const QString& character) {
    Timer1->stop();
    const int cursor = CursorRow * kColumns + CursorColumn;
    if (isFieldCell(cursor)) {
        // On a reserved cell the character is dropped and the cursor goes one column left instead,
        // stopping at column 0.
        if (CursorColumn > 0)
            --CursorColumn;
        Timer1->start();
        return;
    }
    setCellText(cursor, character == u" " ? QString() : character);
    setCellColour(cursor, kPlainColour);
    const int next = cursor + 1;
    // The cursor runs on from column 11 to the next line, cell 11 to cell 12. In front of a field
    // or on cell 35 it stays, and the next character overwrites this one.
    if (next < kCells && !isFieldCell(next)) {
        CursorColumn = int16_t(next % kColumns);
        CursorRow = int16_t(next / kColumns);
    }
    Timer1->start();
    markEdited();
}

void run_text_form::stepCursorBy(int offset) {
    // Stepping right from cell 11 gives 12, the start of the next line. Up from the first line
    // gives a negative target and is refused, as is a reserved cell, so a field is not jumped
    // over.
    const int target = CursorRow * kColumns + CursorColumn + offset;
    if (target < 0 || target >= kCells || isFieldCell(target))
        return;
    MoveCursor(target % kColumns, target / kColumns);
}

void run_text_form::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (runMode_) {
        if (key == Qt::Key_F5 && (modifiers & Qt::ShiftModifier))
            endRunFromKeyboard();
        return;
    }
    Timer1->stop();
    const int cursor = CursorRow * kColumns + CursorColumn;
    if (isFieldCell(cursor))
        return;
    // Removes the blink colour before the cursor can leave the cell.
    setCellColour(cursor, kPlainColour);
    switch (key) {
    case Qt::Key_Backspace:
        // With the cursor on a marker, clearing that one cell would leave the rest of the field
        // behind. A field is removed as a whole through Command5.
        if (!Command5Enabled) {
            setCellText(cursor, QString());
            if (cursor > 0)
                MoveCursor((cursor - 1) % kColumns, (cursor - 1) / kColumns);
            markEdited();
        }
        break;
    case Qt::Key_Delete:
        if (!Command5Enabled) {
            setCellText(cursor, QString());
            markEdited();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Goes to the start of the next line, or to cell 35 when the cursor is on the last line
        // already.
        if (CursorRow < kRows - 1)
            MoveCursor(0, CursorRow + 1);
        else
            MoveCursor(kColumns - 1, kRows - 1);
        break;
    case Qt::Key_Left:
        stepCursorBy(-1);
        break;
    case Qt::Key_Right:
        stepCursorBy(1);
        break;
    case Qt::Key_Up:
        stepCursorBy(-kColumns);
        break;
    case Qt::Key_Down:
        stepCursorBy(kColumns);
        break;
    default:
        break;
    }
    Timer1->start();
}

bool run_text_form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kCells; ++i)
            if (watched == Label1[i] && !runMode_) {
                Label1_Click(i);
                return true;
            }
        for (int i = 0; i < 6; ++i)
            if (watched == Label2[i] && !runMode_) {
                Label2_Click(i);
                return true;
            }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // Esc cancels the editor; the device screen has no cancel button, so there it does nothing.
        if ((key == Qt::Key_Escape && !runMode_) || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        // A key on OK or Clear all goes on to the LCD area, where typing continues.
        if ((watched == Command1 && Picture1->isEnabled()) || watched == Command3)
            Picture1->setFocus();
        // Cursor movement and clearing come first, then the character. A printable key falls
        // through the switch in Form_KeyDown and is typed by Form_KeyPress below.
        Form_KeyDown(key, keyEvent->modifiers());
        const QString text = keyEvent->text();
        // Delete carries the text character 127, which Form_KeyPress would accept as typed, so
        // both clearing keys are held back here.
        if (!text.isEmpty() && key != Qt::Key_Backspace && key != Qt::Key_Delete) {
            const int code = platform::byteFromChar(text.front());
            Form_KeyPress(code < 0 ? 255 : code);
        }
        // The key ends here. Space on a focused button types a blank instead of pressing it, and
        // the key does not travel on to the window, whose own filter would handle it a second
        // time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- mouse --------------------------------------------------------------------------------------------

void run_text_form::Label1_Click(int index) {
    if (isFieldCell(index))
        return;
    Timer1->stop();
    MoveCursor(index % kColumns, index / kColumns);
    Timer1->start();
    whitenOverlays();
}

void run_text_form::Label2_Click(int index) {
    Timer1->stop();
    whitenOverlays();
    setBackColour(*Label2[index], kSelectedOverlayColour);
    SelectedOverlay = index;
    Command5Enabled = true;
    Command5->setEnabled(true);
    const int cursor = CursorRow * kColumns + CursorColumn;
    // The blinking cell is put back before CursorRow changes. A reserved one is left alone, or it
    // would lose its flag.
    if (!isFieldCell(cursor))
        setCellColour(cursor, kPlainColour);
    CursorRow = int16_t(index / 2);
}

// ---- commands -----------------------------------------------------------------------------------------

void run_text_form::Command4_Click() {
    Timer1->stop();
    ReturningFromPicker = true;
    {
        dlgSoftMsgEmbeddedData picker(gstrEmbeddedChar, this);
        platform::showModal(picker);
    }
    ReturningFromPicker = false;
    if (!gstrEmbeddedChar.isEmpty()) {
        const int16_t room =
            CheckFieldRoom(cells_, gstrEmbeddedChar, CursorColumn, CursorRow, FieldStartColumn);
        // 0 and 1 are refusals and not widths; the known fields reserve at least five cells. The
        // token is cleared on this way out too, so a later cancelled pick cannot insert it.
        if (room == 0 || room == 1) {
            platform::MsgBox(lang(room == 0 ? 4294 : 4323), platform::vbExclamation + platform::vbOKOnly,
                             kTitle);
            Timer1->start();
            gstrEmbeddedChar.clear();
            return;
        }
        CursorColumn = FieldStartColumn;
        const int line = CursorRow;
        const int start = line * kColumns + CursorColumn;
        // The free overlay is chosen before placeOverlay shows it; afterwards it would no longer
        // count as free.
        OverlayInUse = int16_t(overlayForLine(line));
        placeOverlay(OverlayInUse, start, room);
        markEdited();
        // The token can be shorter than the room. A counter has five characters for seven cells,
        // so the last two are empty but still painted as reserved.
        for (int k = 0; k < room; ++k) {
            setCellText(start + k, k < gstrEmbeddedChar.size() ? gstrEmbeddedChar.mid(k, 1) : QString());
            setCellColour(start + k, kFieldColour);
        }
        whitenOverlays();
        setBackColour(*Label2[OverlayInUse], kSelectedOverlayColour);
        SelectedOverlay = OverlayInUse;
        // The caption is read from the cells, so it has to wait until the loop has written the
        // token.
        Label2[OverlayInUse]->setText(overlayCaption(start, true));
        moveCursorAfterInsertion(start, room);
    } else {
        // Nothing was picked. Moving to the same place sets the delete button and the selected
        // overlay afresh for the cursor.
        MoveCursor(CursorColumn, CursorRow);
    }
    Timer1->start();
    gstrEmbeddedChar.clear();
    Picture1->setFocus();
}

void run_text_form::moveCursorAfterInsertion(int start, int width) {
    const int line = start / kColumns;
    const int column = start % kColumns;
    // A five-cell field at column 2 sends the cursor to column 7. An eight-cell field at column 4
    // ends the line, so the cursor goes to the next line, or to column 3 on the last one. With
    // eight as the widest field, column is at least 4 there and column - 1 stays on the line.
    const int p = column + width;
    if (p <= kColumns - 1)
        MoveCursor(p, line);
    else if (line == kRows - 1)
        MoveCursor(column - 1, line);
    else
        MoveCursor(0, line + 1);
}

void run_text_form::Command5_Click() {
    Timer1->stop();
    if (SelectedOverlay >= 0 && !Label2[SelectedOverlay]->isHidden()) {
        const int line = SelectedOverlay / 2;
        const double overlayLeft = platform::geometryTwips(*Label2[SelectedOverlay]).left;
        // The overlay gives only its line and position, so the marker is found by comparing left
        // edges. Other fields on the line are passed over.
        for (int k = 0; k < kColumns; ++k) {
            const int cell = line * kColumns + k;
            if (cells_[cell].text == kMarkerText &&
                platform::geometryTwips(*Label1[cell]).left == overlayLeft) {
                deleteFieldAt(k, line);
                break;
            }
        }
    } else if (cells_[CursorRow * kColumns + CursorColumn].text == kMarkerText) {
        deleteFieldAt(CursorColumn, CursorRow);
    }
    Command5Enabled = false;
    Command5->setEnabled(false);
    SelectedOverlay = -1;
    Picture1->setFocus();
    MessageEdited = true;
    Timer1->start();
}

// A marker without a known field (from damaged data) has no extent of its own; deleting it clears the
// marker's cell, so that it can be removed at all.
void run_text_form::deleteFieldAt(int column, int row) {
    CursorRow = int16_t(row);
    const int marker = row * kColumns + column;
    const int overlay = overlayOverMarker(marker);
    // Hiding the overlay also releases it for the next field inserted on this line.
    if (overlay >= 0)
        Label2[overlay]->hide();
    // The extent has to be known before the loop clears the marker and kind it is worked out from.
    // A timer at column 3 of a sound line gives 5 and frees columns 3 to 7.
    const int extent = std::max<int>(1, DeletedFieldExtent(cells_, column, row));
    for (int k = 0; k < extent && marker + k < kCells; ++k) {
        setCellText(marker + k, QString());
        setCellColour(marker + k, kPlainColour);
    }
    CursorColumn = int16_t(column);
}

void run_text_form::clearMessageDisplay() {
    for (int i = 0; i < kCells; ++i) {
        setCellText(i, QStringLiteral(" "));
        setCellColour(i, kPlainColour);
    }
    lblMessageNum->clear();
}

void run_text_form::Command1_Click() {
    Timer1->stop();
    hideOverlays();
    clearMessageDisplay();
    // Comes after the clearing, because MoveCursor reads the cells and an old marker could bar the
    // move or enable the delete button. The program keeps its message until OK stores the cells.
    MoveCursor(0, 0);
    Timer1->start();
    Picture1->setFocus();
    Command5Enabled = false;
    Command5->setEnabled(false);
    Command1->setEnabled(false);
    MessageEdited = true;
}

void run_text_form::Command3_Click() {
    StoreMessage();
    accept();
}

void run_text_form::Command2_Click() {
    reject();
}

void run_text_form::chkVirtualKeyboard_Click() {
    const double sign = chkVirtualKeyboard->isChecked() ? 1 : -1;
    // The window grows to about 7530 x 5310 twips, enough for the keyboard, whose edges lie at
    // 7335 and 5295. Releasing the button applies the same amounts with a negative sign.
    moveByTwips(*this, 0, 0, sign * 850, sign * 2250);
    const double lineWidth = kLineWidth + (chkVirtualKeyboard->isChecked() ? 2000 : 0);
    for (QFrame* line : {Line3, Line4}) {
        // Measured after the window has changed size. With the keyboard shown, room is about 7410,
        // which cuts the wanted 8420; without it, 6420 fits.
        const double room =
            platform::geometryTwips(*this).width - kLineMargin - platform::geometryTwips(*line).left;
        platform::setWidthTwips(*line, std::min(lineWidth, room));
    }
    for (QPushButton* button : {Command3, Command2, Command4, Command5})
        moveByTwips(*button, sign * 400, 0, 0, 0);
    moveByTwips(*chkVirtualKeyboard, sign * 350, 0, 0, 0);
    moveByTwips(*frameCommandButtons, 0, 0, sign * 600, 0);
    // The picture beside the frame moves with its right edge instead of lying over it.
    moveByTwips(*Picture2, sign * 600, 0, 0, 0);
}

void run_text_form::KeyboardControl1_Click() {
    if (!KeyboardControl1)
        return;
    // A key whose character the control could not look up types nothing.
    const QString character = KeyboardShowAlpha(*KeyboardControl1);
    if (character.isEmpty())
        return;
    const int code = platform::byteFromChar(character.front());
    // Takes the same way in as the PC keyboard, so the same characters are refused.
    Form_KeyPress(code < 0 ? 255 : code);
    // The PC keyboard types on after the on-screen one, instead of pressing the key button last clicked.
    Picture1->setFocus();
}

void run_text_form::KeyboardControl1_Back() {
    const int cursor = CursorRow * kColumns + CursorColumn;
    if (runMode_ || isFieldCell(cursor))
        return;
    setCellText(cursor, QString());
    markEdited();
    // Steps back after clearing: from column 0 to column 11 of the line above, otherwise one to
    // the left. On the first cell it stays.
    if (CursorColumn == 0 && CursorRow > 0) {
        CursorColumn = kColumns - 1;
        --CursorRow;
    } else if (CursorColumn > 0) {
        --CursorColumn;
    }
}

// ---- showing ------------------------------------------------------------------------------------------

void ShowTextMessageWindow(bool modal, QWidget* owner) {
    // A modal window lives on the stack and is gone when the dialog closes. The modeless one is
    // created once, shown again while it is loaded, and lasts until UnloadTextMessageWindow
    // deletes it.
    if (modal) {
        run_text_form window(owner);
        platform::showModal(window);
        return;
    }
    run_text_form* window = loadedWindow();
    if (!window) {
        window = new run_text_form(owner);
        window->setModal(false);
    }
    window->show();
}

void UnloadTextMessageWindow() {
    // The destructor clears the registration, so a second call deletes null, which does nothing.
    delete loadedWindow();
}

bool EvaluateSoftTextBlocks::ShowTextMessages() {
    run_text_form* window = loadedWindow();
    // Without a loaded window in run mode, or while the scan is not shown, there is nothing to
    // draw and the answer is true. The result of the window's own ShowTextMessages is passed on
    // otherwise.
    return !window || !window->runMode() || !runtime::runState().ScanShown || window->ShowTextMessages();
}

} // namespace textmsg
