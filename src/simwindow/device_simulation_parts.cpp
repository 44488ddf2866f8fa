#include "simwindow/device_simulation_parts.h"

#include "platform/forms.h"
#include "platform/input_codes.h"
#include "platform/pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace simwindow {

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

bool shapeHolds(const Shape& shape, float x, float y) {
    const float left = float(shape.rect.left()), top = float(shape.rect.top());
    const float right = left + float(shape.rect.width()), bottom = top + float(shape.rect.height());
    return x >= left && x <= right && y >= top && y <= bottom;
}

PicturePanel::PicturePanel(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    platform::setControlTypeName(*this, QStringLiteral("PictureBox"));
}

void PicturePanel::fitShapesToSize(QSizeF designSize) {
    if (designSize.isEmpty())
        return;
    const double sx = width() / designSize.width(), sy = height() / designSize.height();
    for (Shape& s : shapes_)
        s.rect = QRectF(s.rect.left() * sx, s.rect.top() * sy, s.rect.width() * sx, s.rect.height() * sy);
    overlayScaleX_ = sx;
    overlayScaleY_ = sy;
    update();
}

void PicturePanel::setPictureKey(const QString& key) {
    if (key == pictureKey_)
        return;
    pictureKey_ = key;
    update();
}

Shape& PicturePanel::addShape(const Shape& shape) {
    shapes_.push_back(shape);
    update();
    return shapes_.back();
}

Shape* PicturePanel::shape(const QString& name) {
    for (Shape& s : shapes_)
        if (s.name == name)
            return &s;
    return nullptr;
}

void PicturePanel::setShapeVisible(const QString& name, bool visible) {
    Shape* s = shape(name);
    if (s && s->visible != visible) {
        s->visible = visible;
        update(s->rect.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

bool PicturePanel::isShapeVisible(const QString& name) const {
    for (const Shape& s : shapes_)
        if (s.name == name)
            return s.visible;
    return false;
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!pictureKey_.isEmpty())
        painter.drawPixmap(rect(), platform::picture(pictureKey_, size()));
    if (overlay_) {
        painter.save();
        painter.scale(overlayScaleX_, overlayScaleY_);
        painter.drawImage(QPoint(0, 0), *overlay_);
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape& s : shapes_) {
        if (!s.visible)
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
        painter.drawPixmap(rect(), platform::picture(pictureKey_, size()));
}

namespace {

int smallChange(int maximum) {
    return std::abs(maximum / 16) + 1;
}

int largeChange(int maximum) {
    return std::abs(maximum / 4) + 1;
}

void setMaxima(ScrollBarGeometry& g, double PW, double PH) {
    g.hMax = int(std::lround(PW - g.vLeft));
    g.vMax = int(std::lround(PH - g.hTop));
    g.hSmall = smallChange(g.hMax);
    g.hLarge = largeChange(g.hMax);
    g.vSmall = smallChange(g.vMax);
    g.vLarge = largeChange(g.vMax);
}

} // namespace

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
    const bool bottom = taskbar.left == 0 && taskbar.right == W && taskbar.bottom == H;
    const bool top = taskbar.left == 0 && taskbar.top == 0 && taskbar.right == W;
    const bool left = taskbar.left == 0 && taskbar.top == 0 && taskbar.bottom == H;
    const bool right = taskbar.right == W && taskbar.top == 0 && taskbar.bottom == H;
    ScrollBarGeometry g;
    if (bottom || top) {
        g.vHeight = frameHeight - taskbarHeight - barThickness - 5;
        g.hWidth = frameWidth - barThickness - 10;
    } else if (left || right) {
        g.vHeight = frameHeight - barThickness - 5;
        g.hWidth = frameWidth - barThickness - taskbarWidth - 10;
    } else {
        return std::nullopt;
    }
    g.hTop = g.vHeight;
    g.vLeft = g.hWidth;
    setMaxima(g, PW, PH);
    return g;
}

QString voltageText(int hundredths) {
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace simwindow
