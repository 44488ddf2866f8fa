#pragma once
// Where a window opens on the desk: whole inside the screen's available area (the part that panels and
// docks leave), a dialog over the middle of the window that owns it. A window's place counts with its
// frame, the title bar the window manager draws around it, which Qt knows only once the window is shown;
// before that the frame counts as nothing.
#include <QMargins>
#include <QRect>

class QWidget;

namespace platform {

// The screen's available area: the test screen's whole area when a test set one.
QRect availableArea();

// The rule: a window's outer rectangle moved, and shrunk where it is larger, to lie inside `area`.
QRect placedWhole(const QRect& outer, const QRect& area);

// The frame the window manager draws around a shown window; none before it is shown.
QMargins frameMarginsOf(const QWidget& window);

// Whether a window manager draws the shown window's frame, and so places and maximises it itself. The
// offscreen platform reports a frame that nothing draws.
bool frameDrawnByWindowManager(const QWidget& window);

// Moves (and where needed shrinks) a window so that it lies whole inside the available area.
void KeepWholeOnScreen(QWidget& window);

// Centres a window over the window that owns it (over the screen when none does), whole on the screen.
void CentreOnOwner(QWidget& window);

// From now on every window the application shows is kept whole on the screen as it shows.
void keepShownWindowsWholeOnScreen();

} // namespace platform
