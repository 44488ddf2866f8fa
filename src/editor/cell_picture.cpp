/*
 * Turns Qt's mouse and key events on the ladder window's pictures and labels into signals, and
 * keeps each picture's drawing in an image that painting copies to the screen. The mouse templates
 * serve both control classes, so a left click on either gives MouseDown, MouseUp, Click, and a
 * double click goes on with DblClick, MouseUp. The only state carried between mouse events is
 * inDoubleClick_, set by the second press and cleared by the next release.
 */
#include "editor/cell_picture.h"

#include "platform/forms.h"
#include "platform/input_codes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace editor {
namespace {

// The buttons held during a move, added up as the button numbers of platform/input_codes.h.
int16_t buttonsHeld(Qt::MouseButtons buttons) {
    int16_t held = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (buttons & b)
            held |= platform::mouseButtonOf(b);
    return held;
}

struct MouseArgs {
    int16_t button;
    int16_t shift;
    float x;
    float y;
};

MouseArgs argsOf(const QMouseEvent& event, int16_t button) {
    const QPointF p = event.position();
    return {button, platform::shiftStateOf(event.modifiers()), float(p.x()), float(p.y())};
}

// A press, release and click in the order the ladder window's handlers expect; the second press of a double
// click is a DblClick and its release clicks nothing.
template <typename Control> void pressOn(Control& c, QMouseEvent& event) {
    const MouseArgs a = argsOf(event, platform::mouseButtonOf(event.button()));
    event.accept();
    emit c.MouseDown(a.button, a.shift, a.x, a.y);
}

template <typename Control> void moveOn(Control& c, QMouseEvent& event) {
    // Qt reports no single button for a move, so the set of held ones is passed.
    const MouseArgs a = argsOf(event, buttonsHeld(event.buttons()));
    event.accept();
    emit c.MouseMove(a.button, a.shift, a.x, a.y);
}

template <typename Control> void releaseOn(Control& c, QMouseEvent& event, bool& inDoubleClick) {
    const MouseArgs a = argsOf(event, platform::mouseButtonOf(event.button()));
    // Qt sends the release to the control that was pressed even when the pointer has left it; such
    // a release gives MouseUp without Click.
    const bool clicks = event.button() == Qt::LeftButton && !inDoubleClick && c.rect().contains(event.pos());
    inDoubleClick = false;
    event.accept();
    emit c.MouseUp(a.button, a.shift, a.x, a.y);
    if (clicks)
        emit c.Click();
}

template <typename Control> void doubleClickOn(Control& c, QMouseEvent& event, bool& inDoubleClick) {
    event.accept();
    // A quick second press of another button counts as an ordinary press.
    if (event.button() != Qt::LeftButton) {
        pressOn(c, event);
        return;
    }
    // Set before the signal, so that a release arriving while a DblClick handler still runs is
    // recognised.
    inDoubleClick = true;
    emit c.DblClick();
}

} // namespace

// Red is in the low byte and the top byte is ignored: 0xFF0000 gives red 0, green 0, blue 255.
QColor colourOfWord(uint32_t word) {
    return QColor(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
}

CellPicture::CellPicture(QWidget* parent) : QWidget(parent) {
    platform::setControlTypeName(*this, QStringLiteral("PictureBox"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt then erases nothing before a paint, so paintEvent must cover the whole picture itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CellPicture::clearTo(uint32_t backColour) {
    backColor_ = backColour;
    // A new QImage has undefined pixels; the fill below must follow.
    if (drawing_.size() != size())
        drawing_ = QImage(size(), QImage::Format_RGB32);
    drawing_.fill(colourOfWord(backColour));
    update();
}

void CellPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colourOfWord(backColor_));
    painter.drawImage(0, 0, drawing_);
}

// A resized picture keeps what fits of its drawing; the rest shows the back colour.
void CellPicture::resizeEvent(QResizeEvent*) {
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(colourOfWord(backColor_));
    QPainter painter(&resized);
    // The old drawing is copied unscaled to the top left: widened from 40 to 60 pixels, columns 40
    // to 59 show the back colour.
    painter.drawImage(0, 0, drawing_);
    painter.end();
    drawing_ = resized;
}

void CellPicture::mousePressEvent(QMouseEvent* event) {
    pressOn(*this, *event);
}
void CellPicture::mouseMoveEvent(QMouseEvent* event) {
    moveOn(*this, *event);
}
void CellPicture::mouseReleaseEvent(QMouseEvent* event) {
    releaseOn(*this, *event, inDoubleClick_);
}
void CellPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    doubleClickOn(*this, *event, inDoubleClick_);
}

void CellPicture::keyPressEvent(QKeyEvent* event) {
    event->accept();
    emit KeyDown(platform::keyCodeOf(*event), platform::shiftStateOf(event->modifiers()));
}

void CellPicture::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    emit KeyUp(platform::keyCodeOf(*event), platform::shiftStateOf(event->modifiers()));
}

CellLabel::CellLabel(QWidget* parent) : QLabel(parent) {
    // Plain text keeps Qt from reading a label's characters as markup.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
}

void CellLabel::mousePressEvent(QMouseEvent* event) {
    pressOn(*this, *event);
}
void CellLabel::mouseMoveEvent(QMouseEvent* event) {
    moveOn(*this, *event);
}
void CellLabel::mouseReleaseEvent(QMouseEvent* event) {
    releaseOn(*this, *event, inDoubleClick_);
}
void CellLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    doubleClickOn(*this, *event, inDoubleClick_);
}

} // namespace editor
