/*
 * Draws the simulator's panels and switches and computes the window's scroll bars. A PicturePanel
 * paints three layers, picture, overlay and round shapes, all stretched from one design size to
 * the current widget size; resizing recomputes the shape places, and pointer positions are passed
 * on in the same panel pixels. Pictures come from a cache shared by panels and check boxes. The
 * scroll bar functions touch no widget: they take sizes and return a geometry for the caller to
 * apply.
 */
#include "simwindow/device_simulation_parts.h"

#include "platform/forms.h"
#include "platform/input_codes.h"
#include "platform/pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>
#include <cstdlib>

namespace simwindow {

// Independent of isDcModel: code 1 is in both groups, code 0 only in this one, code 3 only in the
// other and code 5 in neither. A code not listed gives false.
bool isLcdModel(int16_t modelCode) {
    switch (modelCode) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

bool isDcModel(int16_t modelCode) {
    switch (modelCode) {
    case 1:
    case 3:
    case 6:
    case 7:
    case 9:
    case 11:
    case 13:
    case 15:
        return true;
    default:
        return false;
    }
}

// Tests the bounding rectangle, not the drawn ellipse, so a point in a corner outside the round
// outline still hits.
bool shapeHolds(const Shape& shape, float x, float y) {
    const float left = float(shape.rect.left()), top = float(shape.rect.top());
    const float right = left + float(shape.rect.width()), bottom = top + float(shape.rect.height());
    return x >= left && x <= right && y >= top && y <= bottom;
}

QPixmap cachedPicture(const QString& key, const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    // The size is in device pixels: a 100 x 50 widget at ratio 1.5 gets a picture of 150 x 75, and
    // its cache key ends in "/150x75".
    const QSize pixels = (QSizeF(widget.size()) * ratio).toSize();
    const QString cacheKey =
        QStringLiteral("simwindow/%1/%2x%3").arg(key).arg(pixels.width()).arg(pixels.height());
    QPixmap pixmap;
    // QPixmapCache may drop entries at its size limit, so a miss can happen again for a picture
    // drawn before.
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        pixmap = platform::picture(key, pixels);
        QPixmapCache::insert(cacheKey, pixmap);
    }
    // The ratio is not part of the cache key, so it is set on the returned pixmap each time; the
    // cached one keeps its own.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

PicturePanel::PicturePanel(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    platform::setControlTypeName(*this, QStringLiteral("PictureBox"));
}

void PicturePanel::setDesignSize(QSizeF size) {
    designSize_ = size;
    for (Shape& s : shapes_)
        placeShape(s);
    update();
}

// Rounds outward to whole pixels so no touched pixel is missed. With a design size of 200 x 100 on
// a 300 x 150 panel, the rectangle at (3, 3) of 5 x 5 scales to (4.5, 4.5) of 7.5 x 7.5 and gives
// (4, 4) of 8 x 8.
QRect PicturePanel::panelRectOf(const QRectF& designRect) const {
    if (designSize_.isEmpty())
        return designRect.toAlignedRect();
    const double sx = width() / designSize_.width(), sy = height() / designSize_.height();
    return QRectF(designRect.left() * sx, designRect.top() * sy, designRect.width() * sx,
                  designRect.height() * sy)
        .toAlignedRect();
}

// Starts from `design` each time, so repeated resizes add up no rounding error. The result stays
// fractional, unlike panelRectOf. Without a design size the shape is used unscaled.
void PicturePanel::placeShape(Shape& shape) const {
    if (designSize_.isEmpty()) {
        shape.rect = shape.design;
        return;
    }
    const double sx = width() / designSize_.width(), sy = height() / designSize_.height();
    shape.rect = QRectF(shape.design.left() * sx, shape.design.top() * sy, shape.design.width() * sx,
                        shape.design.height() * sy);
}

void PicturePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (Shape& s : shapes_)
        placeShape(s);
}

void PicturePanel::setPictureKey(const QString& key) {
    if (key == pictureKey_)
        return;
    pictureKey_ = key;
    update();
}

Shape& PicturePanel::addShape(const QString& name, const QRectF& design, const QColor& fill,
                              const QColor& border, bool visible) {
    shapes_.push_back({name, design, fill, border, visible, QRectF()});
    placeShape(shapes_.back());
    updateShape(shapes_.back());
    // The reference points into a vector: a later addShape may move the shapes and leave it
    // dangling. The same holds for the pointer from shape().
    return shapes_.back();
}

Shape* PicturePanel::shape(const QString& name) {
    for (Shape& s : shapes_)
        if (s.name == name)
            return &s;
    return nullptr;
}

void PicturePanel::updateShape(const Shape& shape) {
    // The extra pixel on each side covers the outline, which is drawn centred on the edge, and its
    // antialiasing.
    update(shape.rect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PicturePanel::setShapeVisible(const QString& name, bool visible) {
    Shape* s = shape(name);
    // An unknown name is ignored, and an unchanged state causes no repaint.
    if (s && s->visible != visible) {
        s->visible = visible;
        updateShape(*s);
    }
}

bool PicturePanel::isShapeVisible(const QString& name) const {
    for (const Shape& s : shapes_)
        if (s.name == name)
            return s.visible;
    return false;
}

void PicturePanel::overlayChanged(const QRect& changedPart) {
    if (!changedPart.isEmpty())
        update(panelRectOf(changedPart).adjusted(-1, -1, 1, 1));
}

// Only what the paint asks for is drawn: the picture comes from its cache, the overlay and the shapes
// are drawn where they meet the exposed part.
void PicturePanel::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (!pictureKey_.isEmpty())
        painter.drawPixmap(QPoint(0, 0), cachedPicture(pictureKey_, *this));
    // The whole overlay under the paint's clip: a part drawn on its own would round its edges
    // otherwise than the whole, and its dots would shift against their neighbours.
    if (overlay_ && !designSize_.isEmpty())
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), *overlay_,
                          QRectF(QPointF(0, 0), designSize_));
    // Switched on only now, so it applies to the ellipses and not to the picture or the overlay.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape& s : shapes_) {
        // Uses the same one-pixel margin as updateShape, so a shape whose outline alone meets the
        // exposed part is drawn too.
        if (!s.visible || !s.rect.toAlignedRect().adjusted(-1, -1, 1, 1).intersects(exposed))
            continue;
        painter.setPen(QPen(s.border, 1));
        painter.setBrush(s.fill);
        painter.drawEllipse(s.rect);
    }
}

void PicturePanel::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown)
        onKeyDown(platform::keyCodeOf(*event));
}

// A held key repeats as new presses; the window system's repeated releases in between are not the key
// coming up.
void PicturePanel::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat())
        return;
    if (onKeyUp)
        onKeyUp(platform::keyCodeOf(*event));
}

void PicturePanel::mousePressEvent(QMouseEvent* event) {
    // The button is not checked, so each mouse button reports a press. The position is in panel
    // pixels and can go straight to shapeHolds.
    if (onMouseDown)
        onMouseDown(float(event->position().x()), float(event->position().y()));
}

void PicturePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp)
        onMouseUp(float(event->position().x()), float(event->position().y()));
}

PictureCheckBox::PictureCheckBox(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(name);
    platform::setControlTypeName(*this, QStringLiteral("CheckBox"));
    setCheckable(true);
    // Clicking a switch thus leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void PictureCheckBox::setPictureKey(const QString& key) {
    if (key == pictureKey_)
        return;
    pictureKey_ = key;
    update();
}

void PictureCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!pictureKey_.isEmpty())
        painter.drawPixmap(QPoint(0, 0), cachedPicture(pictureKey_, *this));
}

namespace {

// Adding 1 keeps the step above zero even for a maximum of 0, and the absolute value keeps it
// positive for a negative one. A maximum of 800 gives a small step of 51 and, in largeChange, a
// large one of 201.
int smallChange(int maximum) {
    return std::abs(maximum / 16) + 1;
}

int largeChange(int maximum) {
    return std::abs(maximum / 4) + 1;
}

// Needs vLeft and hTop to be set already, since they bound the visible part; each maximum is the
// length of diagram beyond it. A diagram smaller than the view gives a negative maximum.
void setMaxima(ScrollBarGeometry& g, double PW, double PH) {
    g.hMax = int(std::lround(PW - g.vLeft));
    g.vMax = int(std::lround(PH - g.hTop));
    g.hSmall = smallChange(g.hMax);
    g.hLarge = largeChange(g.hMax);
    g.vSmall = smallChange(g.vMax);
    g.vLarge = largeChange(g.vMax);
}

} // namespace

// Each bar takes room that can make the other necessary, so the width is tested twice. With SW
// 1000, SH 800, PW 900, PH 1000 and a thickness of 250, the width fits at first and hTop is 800;
// the height does not, so vLeft becomes 750; now 900 exceeds 750 and hTop drops to 550. The maxima
// are then 150 and 450.
ScrollBarGeometry layoutScrollBars(double SW, double SH, double PW, double PH, double barThickness,
                                   double vHeight) {
    ScrollBarGeometry g;
    g.hLeft = 0;
    g.vTop = 0;
    g.hTop = PW > SW ? SH - barThickness : SH;
    if (PH > g.hTop) {
        g.vLeft = SW - barThickness;
        if (PW > g.vLeft)
            g.hTop = SH - barThickness;
    } else {
        // No vertical bar is needed: its left edge is put at the client area's right edge, just
        // out of view.
        g.vLeft = SW;
    }
    g.hWidth = SW;
    g.vHeight = g.hTop > 0 ? g.hTop : vHeight;
    setMaxima(g, PW, PH);
    return g;
}

std::optional<ScrollBarGeometry> fitScrollBarsToScreen(double frameWidth, double frameHeight,
                                                       const TaskbarRect& taskbar, double W, double H,
                                                       double PW, double PH, double barThickness) {
    const double taskbarHeight = taskbar.bottom - taskbar.top;
    const double taskbarWidth = taskbar.right - taskbar.left;
    // Edges are compared for exact equality, so the taskbar and W x H must be in the same unit and
    // start at the same origin.
    const bool bottom = taskbar.left == 0 && taskbar.right == W && taskbar.bottom == H;
    const bool top = taskbar.left == 0 && taskbar.top == 0 && taskbar.right == W;
    const bool left = taskbar.left == 0 && taskbar.top == 0 && taskbar.bottom == H;
    const bool right = taskbar.right == W && taskbar.top == 0 && taskbar.bottom == H;
    ScrollBarGeometry g;
    if (bottom || top) {
        // A horizontal taskbar costs height only, a vertical one width only. For a frame of 1000 x
        // 800, a bottom taskbar 40 high and bars 20 thick, vHeight is 800 - 40 - 20 - 5 = 735 and
        // hWidth is 1000 - 20 - 10 = 970.
        g.vHeight = frameHeight - taskbarHeight - barThickness - 5;
        g.hWidth = frameWidth - barThickness - 10;
    } else if (left || right) {
        g.vHeight = frameHeight - barThickness - 5;
        g.hWidth = frameWidth - barThickness - taskbarWidth - 10;
    } else {
        return std::nullopt;
    }
    // Each bar starts where the other ends, so they meet at the corner; setMaxima needs both
    // values.
    g.hTop = g.vHeight;
    g.vLeft = g.hWidth;
    setMaxima(g, PW, PH);
    return g;
}

// Two digits is a minimum width: 7 gives "00.07" and 10000 gives "100.00".
QString voltageText(int hundredths) {
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace simwindow
