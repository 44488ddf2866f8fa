#pragma once
// The windows were drawn for faces this system does not have: "MS Sans Serif" and Tahoma, whose captions
// are sized to Arial's metrics. Left to fontconfig they fall to DejaVu Sans, which runs 11-13 % wider and
// cuts them, so they resolve to the metric-compatible Liberation Sans instead; DejaVu stays the fallback for
// a character Liberation lacks. Verdana keeps DejaVu Sans, which was drawn to its metrics.
#include <QStringList>

namespace platform {

// The families the windows name and the installed face each resolves to.
struct DesignFace {
    const char* family;
    const char* face;
};
QList<DesignFace> designFaces();

// Maps every design family to its face and makes the forms' own default font, MS Sans Serif 8.25 pt, the
// application font. Called once at start-up, after the application object exists.
void useDesignFonts();

} // namespace platform
