#include "platform/form_scaling.h"

#include "platform/forms.h"
#include "platform/line_control.h"
#include "platform/screen.h"

#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <QWidget>

#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr double kDesignScreenHeight = 768;
constexpr double kDesignDpi = 96;
// A shrunk window draws its lines this much lower than the division alone would place them.
constexpr double kShrunkLineOffset = 35;

enum class ScaledProperties { None, Box, BoxButHeight, LineEnds };

ScaledProperties scaledPropertiesOf(const QObject& control) {
    static const QSet<QString> boxes = {
        "Frame",     "Label",       "CommandButton", "OptionButton", "PictureBox", "Image",
        "TextBox",   "RichTextBox", "HScrollBar",    "VScrollBar",   "Shape",      "ProgressBar",
        "CheckBox",  "MSFlexGrid",  "ListBox",       "TabStrip",     "SSTab",      "DTPicker",
        "StatusBar", "Toolbar",     "ListView",      "UpDown",       "Slider",     "KeyboardControl"};
    const QString type = platform::controlTypeName(control);
    if (boxes.contains(type))
        return ScaledProperties::Box;
    if (type == QLatin1String("ComboBox"))
        return ScaledProperties::BoxButHeight;
    if (type == QLatin1String("Line"))
        return ScaledProperties::LineEnds;
    return ScaledProperties::None;
}

// The window's controls are its named widgets, nested ones included. Unnamed widgets and the "qt_" ones
// are the inner parts of Qt's own widgets; a keyboard control lays out its own keys, and a window owned by
// the window adapts itself when it loads.
bool isControlOfTheWindow(const QWidget& widget) {
    const QString name = widget.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

void collectControls(QWidget& parent, std::vector<QWidget*>& controls) {
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (isControlOfTheWindow(*widget))
            controls.push_back(widget);
        if (platform::controlTypeName(*widget) != QLatin1String("KeyboardControl"))
            collectControls(*widget, controls);
    }
}

std::vector<QWidget*> controlsOf(QWidget& form) {
    std::vector<QWidget*> controls;
    collectControls(form, controls);
    return controls;
}

// One property divided on its own: a zero divisor fails that one property, which keeps its value.
double dividedOrKept(double value, double divisor) {
    return divisor == 0 ? value : value / divisor;
}

struct Divisors {
    double horizontal; // Left, Width, X1, X2
    double vertical;   // Top, Height, Y1, Y2
};

void placeTwips(QWidget& widget, const platform::TwipsRect& r) {
    platform::setGeometryTwips(widget, r.left, r.top, r.width, r.height);
}

void divideBox(QWidget& control, Divisors d, bool keepHeight) {
    platform::TwipsRect r = platform::geometryTwips(control);
    r.top = dividedOrKept(r.top, d.vertical);
    r.left = dividedOrKept(r.left, d.horizontal);
    r.width = dividedOrKept(r.width, d.horizontal);
    if (!keepHeight)
        r.height = dividedOrKept(r.height, d.vertical);
    placeTwips(control, r);
}

// A grid's column widths are twips that grow with the DPI as the grid's own box does, so the DPI division
// gives them back their designed share of the grid.
void divideGridColumns(QWidget& control, double divisor) {
    auto* grid = qobject_cast<QTableView*>(&control);
    if (!grid || divisor == 0 || platform::controlTypeName(control) != QLatin1String("MSFlexGrid"))
        return;
    for (int column = 0; column < grid->horizontalHeader()->count(); ++column)
        grid->setColumnWidth(
            column, platform::twipsToPixels(platform::pixelsToTwips(grid->columnWidth(column)) / divisor));
}

void divideLineEnds(QWidget& control, Divisors d, double addedToY) {
    auto* line = qobject_cast<platform::LineControl*>(&control);
    if (!line)
        return;
    line->setX1(dividedOrKept(line->X1(), d.horizontal));
    line->setX2(dividedOrKept(line->X2(), d.horizontal));
    line->setY1(dividedOrKept(line->Y1(), d.vertical) + addedToY);
    line->setY2(dividedOrKept(line->Y2(), d.vertical) + addedToY);
}

// `forDpi`: the twips being divided grew with the DPI. Then a grid's columns and a combo box's height,
// which a shrunk screen leaves alone, are divided too: the combo's height follows its font, whose pixels
// stay the same at any DPI.
void divideControls(QWidget& form, Divisors d, double addedToLineY, bool forDpi) {
    for (QWidget* control : controlsOf(form)) {
        switch (scaledPropertiesOf(*control)) {
        case ScaledProperties::Box:
            divideBox(*control, d, false);
            if (forDpi)
                divideGridColumns(*control, d.horizontal);
            break;
        case ScaledProperties::BoxButHeight:
            divideBox(*control, d, !forDpi);
            break;
        case ScaledProperties::LineEnds:
            divideLineEnds(*control, d, addedToLineY);
            break;
        case ScaledProperties::None:
            break;
        }
    }
}

// A fixed border keeps the user from resizing a window, not its own code.
void placeWindowTwips(QWidget& form, const platform::TwipsRect& r) {
    if (form.minimumSize() == form.maximumSize())
        form.setFixedSize(platform::twipsToPixels(r.width), platform::twipsToPixels(r.height));
    placeTwips(form, r);
}

void divideWindowItself(QWidget& form, Divisors d) {
    platform::TwipsRect r = platform::geometryTwips(form);
    r.top = dividedOrKept(r.top, d.vertical);
    r.left = dividedOrKept(r.left, d.horizontal);
    r.width = dividedOrKept(r.width, d.horizontal);
    r.height = dividedOrKept(r.height, d.vertical);
    placeWindowTwips(form, r);
}

bool eitherAxisAtDesignDpi(const ScaleState& s) {
    return s.ScreenDpiX == kDesignDpi || s.ScreenDpiY == kDesignDpi;
}

bool isPictureBox(const QWidget& control) {
    return platform::controlTypeName(control) == QLatin1String("PictureBox");
}

} // namespace

ScaleState& scaleState() {
    static ScaleState state;
    return state;
}

void MeasureScreenScaleFactor() {
    const int height = platform::screen().height;
    if (height > 0)
        scaleState().ScreenScaleFactor = kDesignScreenHeight / height;
}

// The DPI the layout is divided by is the part of the screen's DPI that the fonts do not follow, given
// against 96. Where the fonts are drawn at the screen's DPI (a desktop that raises its font DPI without
// scaling the screen) it is 96: the twips then convert at that DPI and every window grows with its texts,
// where dividing would keep the windows at their 96-DPI size around fonts grown past them.
void MeasureScreenDpi() {
    const platform::ScreenInfo screen = platform::screen();
    const double fonts = platform::fontDpi();
    const double followed = fonts > 0 ? kDesignDpi / fonts : 1;
    scaleState().ScreenDpiX = int32_t(std::lround(screen.dpiX * followed));
    scaleState().ScreenDpiY = int32_t(std::lround(screen.dpiY * followed));
}

void ScaleFormForResolution(QWidget& form) {
    const double factor = scaleState().ScreenScaleFactor;
    if (!(factor >= 1))
        return;
    const double lineOffset = factor > 1 ? kShrunkLineOffset : 0;
    divideControls(form, {factor, factor}, lineOffset, false);
    divideWindowItself(form, {factor, factor});
}

void ScaleFormForDpi(QWidget& form) {
    ScaleState& s = scaleState();
    s.DpiRatioX = float(s.ScreenDpiX / kDesignDpi);
    s.DpiRatioY = float(s.ScreenDpiY / kDesignDpi);
    if (eitherAxisAtDesignDpi(s))
        return;
    const Divisors d{s.DpiRatioX, s.DpiRatioY};
    divideControls(form, d, 0, true);
    divideWindowItself(form, d);
}

void RestorePictureBoxScale(QWidget& pictureBox) {
    const ScaleState& s = scaleState();
    if (!isPictureBox(pictureBox))
        return;
    platform::TwipsRect r = platform::geometryTwips(pictureBox);
    if (s.ScreenScaleFactor > 1) {
        r.top *= s.ScreenScaleFactor;
        r.left *= s.ScreenScaleFactor;
        r.width *= s.ScreenScaleFactor;
        r.height *= s.ScreenScaleFactor;
        placeTwips(pictureBox, r);
    }
    if (eitherAxisAtDesignDpi(s))
        return;
    r.width *= s.DpiRatioX;
    r.height *= s.DpiRatioY;
    placeTwips(pictureBox, r);
}

} // namespace platform
