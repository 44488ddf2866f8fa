#include "platform/line_control.h"

#include "platform/forms.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

LineControl::LineControl(QWidget* parent) : QWidget(parent) {
    setControlTypeName(*this, QStringLiteral("Line"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent)
        parent->installEventFilter(this);
    coverEnds();
}

void LineControl::setX1(double twips) {
    x1_ = twips;
    coverEnds();
}
void LineControl::setY1(double twips) {
    y1_ = twips;
    coverEnds();
}
void LineControl::setX2(double twips) {
    x2_ = twips;
    coverEnds();
}
void LineControl::setY2(double twips) {
    y2_ = twips;
    coverEnds();
}

void LineControl::setEnds(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    coverEnds();
}

void LineControl::setBorderColor(const QColor& color) {
    color_ = color;
    update();
}

void LineControl::setBorderWidth(int pixels) {
    width_ = std::max(1, pixels);
    coverEnds();
}

QPoint LineControl::startPixel() const {
    return {twipsToPixels(x1_), twipsToPixels(y1_)};
}
QPoint LineControl::endPixel() const {
    return {twipsToPixels(x2_), twipsToPixels(y2_)};
}

// The widget spans the ends plus the pen's width on every side, so that a thick or a horizontal line is
// never clipped by its own box; a line that runs to its container's edge or past it ends at the edge.
void LineControl::coverEnds() {
    const QPoint a = startPixel(), b = endPixel();
    const QRect ends(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    QRect box = ends.adjusted(-width_, -width_, width_, width_);
    if (const QWidget* container = parentWidget())
        box &= container->rect();
    setGeometry(box);
    update();
}

// The container's size decides where the box ends.
bool LineControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        coverEnds();
    return QWidget::eventFilter(watched, event);
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(color_, width_, Qt::SolidLine, Qt::FlatCap));
    const QPoint origin = geometry().topLeft();
    painter.drawLine(startPixel() - origin, endPixel() - origin);
}

} // namespace platform
