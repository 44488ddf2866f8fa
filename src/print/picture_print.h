#pragma once
// Pictures of windows on paper: a window's client area captured as it is drawn after its repaint, and a
// picture printed scaled to the printable area, 200 twips below its top, landscape when it is wider than
// tall.
#include "print/print_surface.h"

#include <QImage>

class QWidget;

namespace print {

// The client area of the window at its size in pixels.
QImage GrabFormImage(QWidget& form);
// Captures the window and prints it on the current page; an error is shown and the caller goes on.
void PrintFormImage(QWidget& form, PrintSurface& printer);
void PrintPictureScaled(PrintSurface& printer, const QImage& picture);

} // namespace print
