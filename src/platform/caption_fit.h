#pragma once
// A caption that its control cannot show whole at the window's design size is set smaller, step by step,
// down to a floor that is still read with ease; the control keeps its place and size, so the window keeps
// its layout.
#include <QString>

class QWidget;

namespace platform {

// A caption as it is drawn where its access key is marked: a single "&" is not drawn, and "&&" draws one.
QString shownCaption(const QString& caption);

// The smallest point size a caption is set at.
constexpr double kReadableFloorPoints = 7;

// Lowers the control's font size in quarter points until `text` fits `width` pixels or the floor is
// reached; a caption that fits already keeps its size.
void fitCaptionToWidth(QWidget& control, const QString& text, int width,
                       double floorPoints = kReadableFloorPoints);

// The same for a push button's own caption and the face its style gives it.
void fitButtonCaption(QWidget& button, double floorPoints = kReadableFloorPoints);

// The same for a one-line label's caption within its margins, and for the text of an option or a check box
// beside its indicator; other controls are left as they are.
void fitControlCaption(QWidget& control, double floorPoints = kReadableFloorPoints);

// Every button, one-line label, option and check box of a window, once its captions and places are final.
void fitWindowCaptions(QWidget& window, double floorPoints = kReadableFloorPoints);

} // namespace platform
