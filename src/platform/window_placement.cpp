/*
 * Keeps windows, frame included, inside the usable screen area. The calculations work on outer
 * rectangles: frame margins are added to a window's geometry, the result is shrunk and shifted by
 * placedWhole(), and placeOuter() takes the margins off again before setting the geometry. An
 * application-wide event filter applies this to top-level windows as they are shown, and
 * CentreOnOwner() does so after centring.
 */
#include "platform/window_placement.h"

#include "platform/screen.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QRect availableArea() {
    if (const std::optional<ScreenInfo> test = screenOverride())
        return QRect(0, 0, test->width, test->height);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, screen().width, screen().height);
}

// Shrinking comes first so that the upper bound of each clamp is not below the lower one. In an
// area 1920 wide starting at 0, a window 300 wide at 1800 moves to 1620; one 2500 wide becomes
// 1920 wide at 0.
QRect placedWhole(const QRect& outer, const QRect& area) {
    const QSize size = outer.size().boundedTo(area.size());
    const int left = std::clamp(outer.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(outer.top(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(left, top), size);
}

// A hidden window counts as having no frame, so its outer and inner rectangles are the same.
// QRect's right() and bottom() lie one pixel inside the true edge, but the differences cancel that
// out.
QMargins frameMarginsOf(const QWidget& window) {
    if (!window.isVisible())
        return {};
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool frameDrawnByWindowManager(const QWidget& window) {
    return !frameMarginsOf(window).isNull() && QGuiApplication::platformName() != QLatin1String("offscreen");
}

namespace {

// Gives the window the outer rectangle `outer`, its frame around its inside.
void placeOuter(QWidget& window, const QRect& outer) {
    const QRect inner = outer.marginsRemoved(frameMarginsOf(window));
    if (inner == window.geometry())
        return;
    // A window of a fixed size keeps it where the area is large enough for it.
    if (window.minimumSize() == window.maximumSize() && inner.size() != window.size())
        window.setFixedSize(inner.size());
    window.setGeometry(inner);
}

QRect outerOf(const QWidget& window) {
    return window.geometry().marginsAdded(frameMarginsOf(window));
}

} // namespace

void KeepWholeOnScreen(QWidget& window) {
    placeOuter(window, placedWhole(outerOf(window), availableArea()));
}

void CentreOnOwner(QWidget& window) {
    // The parent may be a control inside a window, so its top-level window is taken. With no
    // owner, or a hidden one, the window is centred on the available area.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QRect over = owner && owner->isVisible() ? outerOf(*owner) : availableArea();
    QRect outer = outerOf(window);
    outer.moveCenter(over.center());
    // Centring over an owner near an edge can push the window off the screen, so it is shifted
    // back inside afterwards.
    placeOuter(window, placedWhole(outer, availableArea()));
}

namespace {

// Menus, tool tips and other pop-ups place themselves; what counts are the windows a user works in.
bool isPlacedWindow(const QWidget& widget) {
    if (!widget.isWindow())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::SplashScreen;
}

class WholeOnScreenFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Maximized and full-screen windows get their size from the window system and are left
            // alone.
            if (isPlacedWindow(*widget) && !widget->isMaximized() && !widget->isFullScreen())
                KeepWholeOnScreen(*widget);
        }
        // Returning false lets the event go on to the widget.
        return false;
    }
};

} // namespace

void keepShownWindowsWholeOnScreen() {
    // The static pointer keeps repeated calls from installing a second filter.
    static WholeOnScreenFilter* filter = nullptr;
    if (!filter) {
        filter = new WholeOnScreenFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace platform
