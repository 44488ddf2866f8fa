#pragma once
// Windows are laid out for a screen 768 pixels high at 96 DPI. When a window loads it adapts once: on a
// lower screen it shrinks by the screen scale factor. At another DPI a pixel holds 1440 / DPI twips; where
// the fonts are drawn at that DPI too, the window grows with them and nothing more is done, and where
// they are not (fonts at 96 DPI on a screen said to be denser), it divides by the DPI ratio so that it
// keeps its designed pixel size around them. Under Qt's own scaling the DPI stays 96 and Qt magnifies the
// pixels, fonts included. The walk goes by the controls' type names (controlTypeName); a
// control of any other type keeps its layout, and a property that cannot be changed keeps its value while
// the walk goes on.
#include <cstdint>

class QWidget;

namespace platform {

struct ScaleState {
    // 768 / the primary screen's height in pixels; 0 until a window has measured the screen.
    double ScreenScaleFactor = 0;
    // The screen's logical pixels per inch that the fonts do not follow, against 96 (96 where they follow
    // them all); 0 until a window has measured the screen.
    int32_t ScreenDpiX = 0;
    int32_t ScreenDpiY = 0;
    // ScreenDpiX / 96 and ScreenDpiY / 96, as the last DPI scaling computed them.
    float DpiRatioX = 0;
    float DpiRatioY = 0;
};

ScaleState& scaleState();

// The measurements the windows that compute the scale values take in their Load.
void MeasureScreenScaleFactor();
void MeasureScreenDpi();

void ScaleFormForResolution(QWidget& form);
void ScaleFormForDpi(QWidget& form);
// Gives a picture box whose picture sets its own size its designed size back, after the window was
// scaled; its position stays adapted to the DPI.
void RestorePictureBoxScale(QWidget& pictureBox);

} // namespace platform
