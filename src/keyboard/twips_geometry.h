#pragma once
// The keys and the frame are placed in twips, 1440 to the inch of the screen's logical DPI (15 to the pixel
// at 96), the DPI the captions' fonts are drawn at: where a desktop raises its font DPI the keys grow with
// their captions. Each widget keeps its exact twips values in the "twipsGeometry" property, the one the
// host's layout code reads, so that scaling divides exact values instead of whole pixels and host and
// control agree on every key's place.
#include "keyboard/key_layout.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace keyboard {

inline double twipsPerPixel() {
    constexpr double kTwipsPerInch = 1440;
    constexpr double kDesignTwipsPerPixel = 15;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? kTwipsPerInch / dpi : kDesignTwipsPerPixel;
}

inline int twipsToPixels(double twips) {
    return int(std::lround(twips / twipsPerPixel()));
}

// The edges are rounded to whole pixels, as the host rounds its controls' edges: keys set edge to edge stay
// so at any DPI.
inline void placeTwips(QWidget& widget, const TwipsRect& r) {
    widget.setProperty("twipsGeometry", QVariant::fromValue(QList<double>{r.left, r.top, r.width, r.height}));
    const int x = twipsToPixels(r.left);
    const int y = twipsToPixels(r.top);
    widget.setGeometry(x, y, twipsToPixels(r.left + r.width) - x, twipsToPixels(r.top + r.height) - y);
}

inline TwipsRect twipsOf(const QWidget& widget) {
    const QList<double> stored = widget.property("twipsGeometry").value<QList<double>>();
    if (stored.size() == 4)
        return {stored[0], stored[1], stored[2], stored[3]};
    const QRect px = widget.geometry();
    const double perPixel = twipsPerPixel();
    return {px.x() * perPixel, px.y() * perPixel, px.width() * perPixel, px.height() * perPixel};
}

} // namespace keyboard
