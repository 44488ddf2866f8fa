/*
 * Paints the ladder window's cursors at run time instead of loading pictures. A request looks its
 * key up in a table of drawing functions, and the matching function adds its sign to a common
 * arrow. The finished cursor is kept by key, so later requests from any control reuse it. The key
 * stored on the control is what tells a repeated request from a new one.
 */
#include "editor/mouse_pointers.h"

#include <QCursor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace editor {
namespace {

constexpr int kSide = 32;
constexpr const char* kPointerProperty = "MousePointer";

// The arrow every pointer starts from, its tip at the hot spot (1, 1).
void drawArrow(QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}

// The one-pixel outline covers pixels 15 to 30, inside the 32-pixel picture, and leaves 16 to 29
// for the sign.
void drawSignBox(QPainter& p, const QColor& fill) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRect(15, 15, 15, 15);
}

using Sign = std::function<void(QPainter&)>;

// The plain arrow needs its entry too, though its function draws nothing, because a key without
// one is ignored by setMousePointer.
const QHash<QString, Sign>& signs() {
    static const QHash<QString, Sign> table = {
        {QStringLiteral("Arrow"), [](QPainter&) {}},
        {QStringLiteral("Vertical Line"),
         [](QPainter& p) {
             drawSignBox(p, Qt::white);
             p.fillRect(21, 17, 3, 12, Qt::blue);
         }},
        {QStringLiteral("Horizontal Line"),
         [](QPainter& p) {
             drawSignBox(p, Qt::white);
             p.fillRect(17, 21, 12, 3, Qt::blue);
         }},
        {QStringLiteral("Properties"),
         [](QPainter& p) {
             drawSignBox(p, Qt::yellow);
             p.fillRect(18, 19, 9, 2, Qt::black);
             p.fillRect(18, 23, 9, 2, Qt::black);
             p.fillRect(18, 27, 6, 2, Qt::black);
         }},
        {QStringLiteral("Arrow Coil"),
         [](QPainter& p) {
             drawSignBox(p, Qt::white);
             p.setPen(QPen(Qt::blue, 2));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(18, 18, 9, 9);
         }},
        {QStringLiteral("Arrow Contact"),
         [](QPainter& p) {
             drawSignBox(p, Qt::white);
             p.fillRect(19, 17, 2, 12, Qt::blue);
             p.fillRect(25, 17, 2, 12, Qt::blue);
         }},
        {QStringLiteral("Arrow Not Allowed"),
         [](QPainter& p) {
             p.setPen(QPen(Qt::red, 3));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(16, 16, 13, 13);
             p.drawLine(19, 26, 26, 19);
         }},
        {QStringLiteral("Arrow Busy"),
         [](QPainter& p) {
             p.setPen(QPen(Qt::black, 1));
             p.setBrush(Qt::white);
             p.drawEllipse(16, 16, 13, 13);
             p.drawLine(22, 22, 22, 18);
             p.drawLine(22, 22, 26, 22);
         }},
        {QStringLiteral("Arrow Wait"),
         [](QPainter& p) {
             p.setPen(QPen(Qt::black, 1));
             p.setBrush(Qt::white);
             // An hourglass: two triangles meeting at their tips.
             const QPolygon glass({QPoint(17, 16), QPoint(28, 16), QPoint(17, 30), QPoint(28, 30)});
             // The corner order makes the sides cross: top edge, diagonal from (28, 16) to (17,
             // 30), bottom edge, closing diagonal.
             p.drawPolygon(glass);
         }},
    };
    return table;
}

// The cache looks at the key alone, so a key must come with the same sign every time.
QCursor pointerOfKey(const QString& key, const Sign& sign) {
    static QHash<QString, QCursor> made;
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QPixmap picture(kSide, kSide);
    // A new pixmap has undefined content until it is filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    drawArrow(p);
    sign(p);
    p.end();
    // The hot spot must stay on the arrow's tip as drawArrow places it.
    const QCursor cursor(picture, 1, 1);
    made.insert(key, cursor);
    return cursor;
}

} // namespace

void setMousePointer(QWidget& control, const QString& key) {
    const auto sign = signs().constFind(key);
    if (sign == signs().constEnd())
        return;
    // This compares remembered keys, not the actual cursor, so a cursor set by other means goes
    // unnoticed here.
    if (mousePointerOf(control) == key)
        return;
    control.setCursor(pointerOfKey(key, *sign));
    control.setProperty(kPointerProperty, key);
}

QString mousePointerOf(const QWidget& control) {
    // A control without the property gives an empty string, which matches no key in the table, so
    // its first pointer is applied.
    return control.property(kPointerProperty).toString();
}

} // namespace editor
