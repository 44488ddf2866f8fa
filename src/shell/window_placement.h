#pragma once
// Where a window designed "centred on the screen" opens: its designed size in twips, centred on the
// primary screen. Windows are placed when they load, before they scale themselves for the screen.
class QWidget;

namespace shell {

void PlaceCentredOnScreen(QWidget& window, double widthTwips, double heightTwips);

} // namespace shell
