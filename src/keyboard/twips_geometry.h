#pragma once
// The keys and the frame are placed in twips, 15 to the pixel. Each widget keeps its exact twips values in
// the "twipsGeometry" property, the one the host's layout code reads, so that scaling divides exact values
// instead of whole pixels and host and control agree on every key's place.
#include "keyboard/key_layout.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace keyboard {

inline constexpr int kTwipsPerPixel = 15;

inline int twipsToPixels(double twips) {
    return int(std::lround(twips / kTwipsPerPixel));
}

inline void placeTwips(QWidget& widget, const TwipsRect& r) {
    widget.setProperty("twipsGeometry", QVariant::fromValue(QList<double>{r.left, r.top, r.width, r.height}));
    widget.setGeometry(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width),
                       twipsToPixels(r.height));
}

inline TwipsRect twipsOf(const QWidget& widget) {
    const QList<double> stored = widget.property("twipsGeometry").value<QList<double>>();
    if (stored.size() == 4)
        return {stored[0], stored[1], stored[2], stored[3]};
    const QRect px = widget.geometry();
    return {double(px.x() * kTwipsPerPixel), double(px.y() * kTwipsPerPixel),
            double(px.width() * kTwipsPerPixel), double(px.height() * kTwipsPerPixel)};
}

} // namespace keyboard
