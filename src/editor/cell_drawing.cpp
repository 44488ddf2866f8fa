/*
 * Draws the visible part of the ladder: contacts, connections, coils, their labels, the line
 * numbers, the line comments and the element names. A page refresh goes through the window's
 * controls by index, maps each index to a grid cell from TopLine, and hands the picture to a
 * drawing function chosen by the code and the edit mode. Those functions paint through a
 * CellCanvas, which clears the picture first, so nothing of the earlier drawing shows through. Bad
 * indexes and codes are thrown as RunTimeError; the refresh steps trap them separately, so one
 * failing step does not stop the next.
 */
#include "editor/cell_drawing.h"

#include "editor/cell_picture.h"
#include "editor/coil_glyphs.h"
#include "editor/editor_state.h"
#include "editor/element_codes.h"
#include "editor/ladder_window.h"
#include "editor/line_comments.h"
#include "model/app_identity.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/view_mode.h"
#include "platform/codec1252.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "runtime/program_check.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <exception>
#include <optional>
#include <span>

namespace editor {

LadderColours& ladderColours() {
    static LadderColours colours;
    return colours;
}

// The inverse of the screen factor: a factor of 1.25 gives 0.8. A factor of zero or below has no
// usable inverse, so it counts as scale 1.
double DrawingScale() {
    const double factor = platform::scaleState().ScreenScaleFactor;
    return factor > 0 ? 1 / factor : 1;
}

// The first checked entry wins, and electrical symbols are also the answer when nothing is
// checked.
EditMode currentEditMode() {
    const auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
    if (checked[0])
        return EditMode::Letters;
    if (checked[1])
        return EditMode::PlcSymbols;
    return EditMode::ElectricalSymbols;
}

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRefreshContactColour = 0xFFFFFF;
constexpr uint32_t kRefreshCoilColour = 0xFFFFC0;
constexpr int16_t kTimeSwitchLetter = 216;       // Ø
constexpr int16_t kClosedTimeSwitchLetter = 248; // ø
constexpr int16_t kFirstClosedCode = model::kAnalogAClosed;
constexpr int16_t kClosedLetterShift = 6; // code + 6 turns letter + 26 into the lower-case letter
constexpr int kSolidPenWidth = 2;

// The character of a code of the 8-bit code page; no other code has one.
QChar characterOfCode(int code) {
    // Converting a larger code to unsigned char would wrap it to another character, 321 to 65 for
    // instance, so it is refused first.
    if (code < 0 || code > 255)
        throw model::RunTimeError(model::ErrorKind::InvalidCall);
    return platform::charFromCp1252(static_cast<unsigned char>(code));
}

// Blocks are counted from 0 in the tables but from 1 on screen: operand 210 reads 1 and 212 reads
// 3.
QString numberAfterLetter(int16_t operand) {
    return QString::number(int(operand) - (model::kOperandBase - 1));
}

QString coilLabelText(int16_t code, int16_t operand) {
    return characterOfCode(code) + numberAfterLetter(operand);
}

// The cell functions compute their index from TopLine, so a page reaching past the last ladder
// line is caught here.
int16_t gridCell(int index) {
    if (index < 0 || index >= model::kLadderCells)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return model::program().LadderGrid[index];
}

// A control that has not been created counts as a missing index, so the caller gets a RunTimeError
// instead of a null pointer.
template <typename Control, std::size_t N>
Control& controlAt(const std::array<Control*, N>& controls, int index) {
    if (index < 0 || index >= int(N) || !controls[index])
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return *controls[index];
}

int lineOfVisibleRow(int row) {
    return editor::editorState().TopLine + row;
}

int rounded(double value) {
    return int(std::nearbyint(value));
}

// The drawing surface of a cell picture, cleared to the back colour first.
class CellCanvas {
  public:
    // The canvas keeps a reference, so the picture must outlive it. Drawing goes to
    // picture.drawing(), and the clearing comes before the painter opens on it.
    CellCanvas(CellPicture& picture, uint32_t backColour) : picture_(picture) {
        picture.clearTo(backColour);
        painter_.begin(&picture.drawing());
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    // Painting ends before update() asks for a repaint, so the drawing is no longer held by an
    // open painter when it is shown.
    ~CellCanvas() {
        painter_.end();
        picture_.update();
    }
    CellCanvas(const CellCanvas&) = delete;
    CellCanvas& operator=(const CellCanvas&) = delete;

    double W() const { return picture_.ScaleWidth(); }
    double H() const { return picture_.ScaleHeight(); }
    int cx() const { return rounded(W() / 2); }
    int cy() const { return rounded(H() / 2); }

    void useSolidPen(uint32_t colour) {
        // Flat caps end a line exactly at its end point; a square cap would run one pixel further
        // and narrow the gaps around labels and contacts.
        QPen pen(colourOfWord(colour), kSolidPenWidth, Qt::SolidLine, Qt::FlatCap);
        painter_.setPen(pen);
    }
    void useDottedPen(uint32_t colour) { painter_.setPen(QPen(colourOfWord(colour), 1, Qt::DotLine)); }
    void line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }
    void filledCircle(int x, int y, double radius, uint32_t fill) {
        painter_.setBrush(colourOfWord(fill));
        painter_.drawEllipse(QPointF(x, y), radius, radius);
        painter_.setBrush(Qt::NoBrush);
    }

  private:
    CellPicture& picture_;
    QPainter painter_;
};

void drawDottedGuides(CellCanvas& c, uint32_t colour, bool withVertical) {
    c.useDottedPen(colour);
    // Lines to the left or top edge start at -2, outside the picture, so the wire reaches the
    // border without a break.
    c.line(-2, c.cy(), rounded(c.W()), c.cy());
    if (withVertical)
        c.line(c.cx(), -2, c.cx(), rounded(c.H()));
}

// The two plates of a PLC contact, 10 pixels apart whatever the scale, with the wires to both edges.
void drawPlcPlates(CellCanvas& c, uint32_t lineColour, double s) {
    // The offset of the pair scales, not the distance between the plates: in a cell 60 wide they
    // stand at 25 and 35 for scale 1, and at 26 and 36 for scale 0.8.
    const double W = c.W(), H = c.H();
    const int xL = rounded(W / 2 - 5 * s);
    const int xR = rounded(W / 2 + 10 - 5 * s);
    const int yT = rounded(H / 2 - 10 * s);
    const int yB = rounded(H / 2 + 10 * s);
    c.useSolidPen(lineColour);
    c.line(-2, c.cy(), xL, c.cy());
    c.line(xL, yT, xL, yB);
    c.line(xR, yT, xR, yB);
    c.line(xR, c.cy(), rounded(W), c.cy());
}

// A switch: the wire in from the left to the blade's hinge, the blade to its tip, the wire out on the right.
void drawSwitch(CellCanvas& c, uint32_t lineColour, double s, double bladeTipY) {
    // The blade's tip lies at 9 * s, past the start of the right-hand wire at 7.5 * s, so
    // bladeTipY alone decides whether the switch looks open or closed.
    const double W = c.W();
    const int xL = rounded(W / 2 - 7.5 * s);
    c.useSolidPen(lineColour);
    c.line(-2, c.cy(), xL, c.cy());
    c.line(xL, c.cy(), rounded(W / 2 + 9 * s), rounded(bladeTipY));
    c.line(rounded(W / 2 + 7.5 * s), c.cy(), rounded(W), c.cy());
}

enum class ContactForm { Open, Closed, Neither };

ContactForm contactFormOf(int16_t code) {
    if (editor::IsNormallyOpenCode(code))
        return ContactForm::Open;
    if (editor::isNormallyClosedCode(code))
        return ContactForm::Closed;
    return ContactForm::Neither;
}

void drawContactSymbol(CellPicture& picture, uint32_t back, int16_t code, double s, EditMode mode) {
    const uint32_t line = ladderColours().LadderLineColour;
    const bool plc = mode == EditMode::PlcSymbols;
    switch (contactFormOf(code)) {
    case ContactForm::Open:
        plc ? editor::DrawNOContactPlc(picture, back, line, s)
            : editor::DrawNOContactElec(picture, back, line, s);
        break;
    case ContactForm::Closed:
        plc ? editor::DrawNCContactPlc(picture, back, line, s)
            : editor::DrawNCContactElec(picture, back, line, s);
        break;
    case ContactForm::Neither:
        break; // the picture keeps its previous drawing
    }
}

// The label, its text already set, in black on the cell.
void showLabel(QLabel& label) {
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(p);
    label.show();
    label.raise();
}

void showGlyph(CellPicture& glyph, int16_t coilFunction, uint32_t back) {
    glyph.show();
    glyph.clearTo(back);
    QPainter painter(&glyph.drawing());
    drawCoilGlyph(painter, glyph.rect(), coilGlyphKey(coilFunction));
    painter.end();
    glyph.update();
    glyph.raise();
}

// The 17 comment arrays with their families' codes; the number of entries is the family's bound.
struct CommentFamily {
    int16_t code; // normally open
    std::span<const QString> comments;
};

std::optional<CommentFamily> commentFamilyOf(int16_t code) {
    const model::ElementComments& c = model::program().Comments;
    if (!editor::isElementCode(code))
        return std::nullopt;
    // Open and closed contacts of a family show the same comment, so the code is reduced to its
    // open form first. Codes that are no element were turned away above.
    switch (editor::normallyOpenForm(code)) {
    case model::kAnalogA:
        return CommentFamily{code, c.AnalogComments};
    case model::kCounterC:
        return CommentFamily{code, c.CounterComments};
    case model::kHourMeterH:
        return CommentFamily{code, c.HourMeterComments};
    case model::kInputI:
        return CommentFamily{code, c.InputCommentsI};
    case model::kInputJ:
        return CommentFamily{code, c.InputCommentsJ};
    case model::kInputK:
        return CommentFamily{code, c.InputCommentsK};
    case model::kInputL:
        return CommentFamily{code, c.InputCommentsL};
    case model::kAuxRelayM:
        return CommentFamily{code, c.AuxRelayComments};
    case model::kCompareP:
        return CommentFamily{code, c.CompareComments};
    case model::kOutputQ:
        return CommentFamily{code, c.OutputCommentsQ};
    case model::kOutputU:
        return CommentFamily{code, c.OutputCommentsU};
    case model::kOutputV:
        return CommentFamily{code, c.OutputCommentsV};
    case model::kOutputW:
        return CommentFamily{code, c.OutputCommentsW};
    case model::kTimerT:
        return CommentFamily{code, c.TimerComments};
    case model::kTextMessageX:
        return CommentFamily{code, c.TextComments};
    case model::kZKey:
        return CommentFamily{code, c.ZKeyComments};
    case model::kTimeSwitch:
        return CommentFamily{code, c.TimeSwitchComments};
    default:
        return std::nullopt;
    }
}

// Coils show the comments of the families a coil can hold.
bool coilShowsComment(int16_t code) {
    // Closed codes are not listed, so a coil cell holding one leaves its label as it was.
    switch (code) {
    case model::kCounterC:
    case model::kHourMeterH:
    case model::kAuxRelayM:
    case model::kOutputQ:
    case model::kTimerT:
    case model::kOutputU:
    case model::kOutputV:
    case model::kOutputW:
    case model::kTextMessageX:
        return true;
    default:
        return false;
    }
}

// Only OutOfBounds stops ShowElementNames; a label left Unchanged keeps its earlier text.
enum class NameResult { Written, Unchanged, OutOfBounds };

// The comment of the element in a cell pair, into the label; an element number outside its family
// stops the refresh.
NameResult writeElementName(QLabel& label, int16_t code, int16_t operand, bool isCoil) {
    // A joining link blanks the name only for a contact; in a coil cell it falls through to the
    // family test and leaves the label unchanged.
    if (code == model::kEmptyCell || (!isCoil && code == model::kJoiningLink)) {
        label.setText(QString());
        return NameResult::Written;
    }
    if (isCoil && !coilShowsComment(code))
        return NameResult::Unchanged;
    const std::optional<CommentFamily> family = commentFamilyOf(code);
    if (!family)
        return NameResult::Unchanged;
    const int n = model::operandNumber(operand);
    if (n < 0 || n >= int(family->comments.size()))
        return NameResult::OutOfBounds;
    label.setText(family->comments[n]);
    return NameResult::Written;
}

// One step of the page refresh: a failure is shown, and the refresh goes on with its next step.
template <typename Step> void runTrapped(Step step) {
    try {
        step();
    } catch (const model::RunTimeError& error) {
        platform::MsgBox(error.description(), platform::vbCritical, model::AppTitle);
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromUtf8(error.what()), platform::vbCritical, model::AppTitle);
    }
}

} // namespace

// InvalidCall is what characterOfCode throws for a code without a character. SubscriptOutOfRange
// is not in the list, so a bad index does not count as an undrawable value.
bool isUndrawableValue(const model::RunTimeError& error) {
    return error.kind() == model::ErrorKind::InvalidCall || error.kind() == model::ErrorKind::ElementNotFound;
}

void reportDrawingFault(const model::RunTimeError& error) {
    bool& shown = editor::editorState().DrawingFaultShown;
    if (shown)
        return;
    // Set before the message opens: if cells are redrawn while the box is up, the same fault then
    // returns early instead of opening another.
    shown = true;
    platform::MsgBox(error.description(), platform::vbCritical, model::AppTitle);
}

// After this the next fault is reported again, once.
void forgetDrawingFaults() {
    editor::editorState().DrawingFaultShown = false;
}

// Closed contacts show the lower-case letter: for T, 84 + 26 = 110 is the closed code and 110 + 6
// = 116 is t. The two time switch codes are handled before the shift, because their letters are
// fixed constants and not derived from the code.
QString elementLabelText(int16_t code, int16_t operand) {
    int letter = code;
    if (code == model::kTimeSwitch)
        letter = kTimeSwitchLetter;
    else if (code == model::kTimeSwitchClosed)
        letter = kClosedTimeSwitchLetter;
    else if (code >= kFirstClosedCode)
        letter = code + kClosedLetterShift;
    return characterOfCode(letter) + numberAfterLetter(operand);
}

using editor::CellCanvas;
using editor::CellPicture;

void RefreshLadderPage(int16_t withChecks) {
    // Pending events run first and may change what is open, so the window is looked up only
    // afterwards.
    platform::DoEvents();
    if (editor::LadderWindow()) {
        editor::runTrapped([] { RefreshLineLabels(); });
        // The three kinds of cell share one step, so a throw among the contacts skips the
        // connections and coils.
        editor::runTrapped([] {
            editor::drawTrapped([] {
                const double s = editor::DrawingScale();
                RefreshContactCells(s);
                RefreshConnectionCells(s);
                RefreshCoilCells(s);
            });
        });
        editor::runTrapped([] { editor::ShowElementNames(); });
    }
    // Only -1 asks for the check; 0 and 1 do not. It runs even when there is no ladder window.
    if (withChecks == -1)
        editor::runTrapped([] { runtime::CheckProgram(); });
}

// The comment boxes' change handlers store nothing while the refresh fills them.
void RefreshLineLabels() {
    // The destructor lowers the flag even when RefreshLineLabel throws; a flag left raised would
    // keep the boxes from storing what the user types.
    struct Filling {
        Filling() { editor::editorState().FillingTextBoxes = true; }
        ~Filling() { editor::editorState().FillingTextBoxes = false; }
    } filling;
    for (int16_t line = 0; line < Form1::kVisibleLines; ++line)
        RefreshLineLabel(line);
}

void RefreshLineLabel(int16_t line) {
    Form1* window = editor::LadderWindow();
    if (!window)
        return;
    const int ladderLine = editor::lineOfVisibleRow(line);
    if (ladderLine < 0 || ladderLine >= model::kLadderLines)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    editor::controlAt(window->Command2, line)
        .setText(QStringLiteral("%1").arg(ladderLine + 1, 2, 10, QChar(u'0')));
    QPlainTextEdit& box = editor::controlAt(window->Text1, line);
    const QString& comment = model::program().LineComments[ladderLine];
    // Setting a box to the text it holds would still raise its change event.
    const QString shown = editor::BoxTextOfComment(comment);
    if (box.toPlainText() != shown)
        box.setPlainText(shown);
}

void RefreshContactCells(double scale) {
    for (int16_t v = 0; v < Form1::kPageCells; ++v)
        editor::ShowContactCell(v, editor::kRefreshContactColour, scale);
}

void RefreshConnectionCells(double scale) {
    for (int16_t v = 0; v < Form1::kPageCells; ++v)
        editor::ShowConnectionCell(v, editor::ladderColours().EmptyCellColour, scale);
}

void RefreshCoilCells(double scale) {
    for (int16_t r = 0; r < Form1::kVisibleLines; ++r)
        editor::ShowCoilCell(r, editor::kRefreshCoilColour, scale);
}

void DrawEmptyCell(CellPicture& picture, uint32_t backColour, uint32_t lineColour, bool withVertical) {
    CellCanvas c(picture, backColour);
    editor::drawDottedGuides(c, lineColour, withVertical);
}

// Each bit is one arm from the centre: 1 left, 2 up, 4 right, 8 down. A value of 5 is a straight
// wire, 13 the same wire with a branch down, and 0 leaves just the guides. The solid arms are
// drawn after the dotted guides so they cover them.
void DrawConnectCell(CellPicture& picture, uint32_t backColour, uint32_t lineColour, int16_t bits) {
    CellCanvas c(picture, backColour);
    editor::drawDottedGuides(c, editor::kBlack, true);
    c.useSolidPen(lineColour);
    if (bits & 1)
        c.line(-2, c.cy(), c.cx(), c.cy());
    if (bits & 2)
        c.line(c.cx(), c.cy(), c.cx(), -2);
    if (bits & 4)
        c.line(c.cx(), c.cy(), editor::rounded(c.W()), c.cy());
    if (bits & 8)
        c.line(c.cx(), c.cy(), c.cx(), editor::rounded(c.H()));
}

// The gap is in pixels and centred: in a cell 60 wide a gap of 20 leaves wire up to 20 and again
// from 40.
void DrawGapCell(CellPicture& picture, uint32_t backColour, uint32_t lineColour, double gap) {
    CellCanvas c(picture, backColour);
    const double W = c.W();
    c.useSolidPen(lineColour);
    c.line(-2, c.cy(), editor::rounded(W / 2 - gap / 2), c.cy());
    c.line(editor::rounded(gap / 2 + W / 2), c.cy(), editor::rounded(W), c.cy());
}

void DrawWireCell(CellPicture& picture, uint32_t backColour, uint32_t lineColour) {
    CellCanvas c(picture, backColour);
    c.useSolidPen(lineColour);
    c.line(-2, c.cy(), editor::rounded(c.W()), c.cy());
}

// The circle is filled with the cell's own colour, which hides the wire behind it.
void DrawCoilSymbol(CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale) {
    // The radius is 8 pixels times the scale, so 6.4 at scale 0.8. The wire has to be drawn first,
    // as it would otherwise cross the filled circle.
    CellCanvas c(picture, backColour);
    c.useSolidPen(lineColour);
    c.line(-2, c.cy(), editor::rounded(c.W()), c.cy());
    c.filledCircle(c.cx(), c.cy(), 20 / 2.5 * scale, backColour);
}

void DrawNOContactPlc(CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale) {
    CellCanvas c(picture, backColour);
    editor::drawPlcPlates(c, lineColour, scale);
}

void DrawNCContactPlc(CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale) {
    CellCanvas c(picture, backColour);
    editor::drawPlcPlates(c, lineColour, scale);
    const double W = c.W(), H = c.H();
    // The stroke uses the pen that drawPlcPlates left set. It runs from the foot of the left plate
    // up to W / 2 + 5 * scale, which is the right plate's place at scale 1.
    c.line(editor::rounded(W / 2 - 5 * scale), editor::rounded(H / 2 + 10 * scale),
           editor::rounded(W / 2 + 5 * scale), editor::rounded(H / 2 - 10 * scale));
}

void DrawNOContactElec(CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale) {
    CellCanvas c(picture, backColour);
    // y grows downwards, so the tip of the open blade hangs 10 * scale below the wire.
    editor::drawSwitch(c, lineColour, scale, c.H() / 2 + 10 * scale);
}

// The closed blade ends two pen widths above the wire, across the start of the wire on its right.
void DrawNCContactElec(CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale) {
    CellCanvas c(picture, backColour);
    editor::drawSwitch(c, lineColour, scale, c.H() / 2 - 2 * editor::kSolidPenWidth);
}

using editor::CellPicture;
using editor::controlAt;
using editor::gridCell;

void ShowContactCell(int16_t index, uint32_t backColour, double scale) {
    Form1* window = editor::LadderWindow();
    if (!window)
        return;
    CellPicture& picture = controlAt(window->Pict_contact, index);
    QLabel& label = controlAt(window->lblElement, index);
    const int cell = editor::lineOfVisibleRow(index / 3) * model::kCellsPerLine + (index % 3) * 3;
    const int16_t code = gridCell(cell);
    const int16_t operand = gridCell(cell + 1);
    const uint32_t lineColour = editor::ladderColours().LadderLineColour;
    if (code == model::kEmptyCell) {
        label.hide();
        editor::DrawEmptyCell(picture, backColour, editor::kBlack, false);
        return;
    }
    if (code == model::kJoiningLink) {
        label.hide();
        editor::DrawWireCell(picture, backColour, lineColour);
        return;
    }
    // The label is sized before anything is drawn, because in letter mode its width is the gap in
    // the wire.
    label.setText(editor::elementLabelText(code, operand));
    label.adjustSize();
    const editor::EditMode mode = editor::currentEditMode();
    if (mode == editor::EditMode::Letters) {
        const double W = picture.ScaleWidth(), H = picture.ScaleHeight();
        label.move(editor::rounded((W - label.width()) / 2), editor::rounded((H - label.height()) / 2));
        editor::DrawGapCell(picture, backColour, lineColour, label.width());
    } else {
        editor::drawContactSymbol(picture, backColour, code, scale, mode);
        label.move(2, 2);
    }
    editor::showLabel(label);
}

void ShowConnectionCell(int16_t index, uint32_t backColour, double) {
    Form1* window = editor::LadderWindow();
    if (!window)
        return;
    CellPicture& picture = controlAt(window->Pict_connect, index);
    // The connection bits follow the code and operand, at offsets 2, 5 and 8 of the line.
    const int cell = editor::lineOfVisibleRow(index / 3) * model::kCellsPerLine + (index % 3) * 3 + 2;
    editor::DrawConnectCell(picture, backColour, editor::ladderColours().LadderLineColour, gridCell(cell));
}

void ShowCoilCell(int16_t line, uint32_t backColour, double scale) {
    Form1* window = editor::LadderWindow();
    if (!window)
        return;
    CellPicture& picture = controlAt(window->Pict_coil, line);
    CellPicture& glyph = controlAt(window->Pict_coil1, line);
    QLabel& label = controlAt(window->lblOPElement, line);
    QLabel& comment = controlAt(window->Lab_coil, line);
    const int base = editor::lineOfVisibleRow(line) * model::kCellsPerLine;
    const int16_t function = gridCell(base + model::kCoilFunctionCell);
    const int16_t code = gridCell(base + model::kCoilCodeCell);
    const int16_t operand = gridCell(base + model::kCoilOperandCell);
    // The function cell, not the code cell, tells whether there is a coil. An empty one also hides
    // the glyph and clears the comment, which may be left from the line shown here before
    // scrolling.
    if (function == model::kEmptyCell) {
        editor::DrawEmptyCell(picture, backColour, editor::kBlack, false);
        comment.setText(QString());
        label.hide();
        glyph.hide();
        return;
    }
    label.setText(editor::coilLabelText(code, operand));
    label.adjustSize();
    const uint32_t lineColour = editor::ladderColours().LadderLineColour;
    if (editor::currentEditMode() == editor::EditMode::Letters) {
        const double W = picture.ScaleWidth(), H = picture.ScaleHeight();
        // The gap holds the glyph and the label side by side, so the wire stops short of both.
        editor::DrawGapCell(picture, backColour, lineColour, label.width() + glyph.width());
        // Glyph and label are centred as one block: with W 80, a glyph of 12 and a label of 28,
        // the glyph starts at 20 and the label at 32.
        const int glyphLeft = editor::rounded((W - (label.width() + glyph.width())) / 2);
        const int glyphTop = editor::rounded((H - glyph.height()) / 2);
        glyph.move(glyphLeft, glyphTop);
        editor::showGlyph(glyph, function, backColour);
        label.move(glyphLeft + glyph.width(), glyphTop - 1);
    } else {
        editor::DrawCoilSymbol(picture, backColour, lineColour, scale);
        glyph.move(3, 3);
        editor::showGlyph(glyph, function, backColour);
        label.move(15, 2);
    }
    editor::showLabel(label);
}

void ShowElementNames() {
    Form1* window = editor::LadderWindow();
    if (!window)
        return;
    try {
        // The three contacts of a row are at offsets 0, 3 and 6 and use labels 3 * row + k, the
        // same numbering as the contact pictures.
        for (int row = 0; row < Form1::kVisibleLines; ++row)
            for (int k = 0; k < 3; ++k) {
                const int cell = editor::lineOfVisibleRow(row) * model::kCellsPerLine + 3 * k;
                QLabel& label = controlAt(window->Lab_contact, 3 * row + k);
                if (editor::writeElementName(label, gridCell(cell), gridCell(cell + 1), false) ==
                    editor::NameResult::OutOfBounds)
                    return;
            }
        // Coil names are reached only when no contact was out of bounds; labels after a bad entry
        // keep their previous text.
        for (int row = 0; row < Form1::kVisibleLines; ++row) {
            const int base = editor::lineOfVisibleRow(row) * model::kCellsPerLine;
            QLabel& label = controlAt(window->Lab_coil, row);
            if (editor::writeElementName(label, gridCell(base + model::kCoilCodeCell),
                                         gridCell(base + model::kCoilOperandCell),
                                         true) == editor::NameResult::OutOfBounds)
                return;
        }
    } catch (const model::RunTimeError&) {
        // Like an element number outside its family, a cell outside the grid ends the refresh quietly.
    }
}

} // namespace editor
