/*
 * Centres a window by converting the screen's pixel size to twips, the unit of the designed sizes,
 * and halving the space left over.
 */
#include "shell/window_placement.h"

#include "platform/forms.h"
#include "platform/screen.h"

namespace shell {

void PlaceCentredOnScreen(QWidget& window, double widthTwips, double heightTwips) {
    const platform::ScreenInfo screen = platform::screen();
    // Negative for a window wider than the screen, which then overhangs equally on both sides.
    const double left = (platform::pixelsToTwips(screen.width) - widthTwips) / 2;
    const double top = (platform::pixelsToTwips(screen.height) - heightTwips) / 2;
    platform::setGeometryTwips(window, left, top, widthTwips, heightTwips);
}

} // namespace shell
