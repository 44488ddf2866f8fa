#include "platform/form_scaling.h"

#include "platform/forms.h"
#include "platform/line_control.h"
#include "platform/screen.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

namespace {

// In twips, far below a pixel, so a layout recomputed from rounded pixels fails: 1171.875 twips is
// 78.125 pixels at 96 DPI, and 78 pixels would read back as 1170.
constexpr double kTolerance = 1e-6;

// A fixed-size window with one control of each kind the scaling treats differently, one nested in a frame,
// one that no scaling touches and one whose inner parts lay themselves out.
struct ScalingFixture {
    // Declared first because the controls below name it, or one of its children, as their parent
    // while they are initialised. Qt's parent ownership deletes them with the form.
    QWidget form;
    QLabel* label = new QLabel(&form);
    QGroupBox* frame = new QGroupBox(&form);
    QPushButton* button = new QPushButton(frame);
    platform::LineControl* line = new platform::LineControl(&form);
    QComboBox* combo = new QComboBox(&form);
    QWidget* timer = new QWidget(&form);
    QWidget* keyboard = new QWidget(&form);
    QPushButton* key = new QPushButton(keyboard);
    QTimer* realTimer = new QTimer(&form);

    ScalingFixture() {
        const std::pair<QObject*, const char*> names[] = {
            {label, "Label1"},    {frame, "Frame1"}, {button, "Command1"},           {line, "Line1"},
            {combo, "Combo1"},    {timer, "Timer1"}, {keyboard, "KeyboardControl1"}, {key, "Key(0)"},
            {realTimer, "Timer2"}};
        for (const auto& [object, name] : names)
            object->setObjectName(QString::fromLatin1(name));
        // Both are plain widgets, so the type name is what tells the scaling to leave the first
        // alone and to resize the second without touching its key.
        platform::setControlTypeName(*timer, QStringLiteral("Timer"));
        platform::setControlTypeName(*keyboard, QStringLiteral("KeyboardControl"));
        platform::setGeometryTwips(form, 1500, 1200, 6000, 4800);
        // Pins the minimum and maximum size, as for a window the user cannot resize. Scaling has
        // to move these limits too, or the form would stay at its old pixel size.
        form.setFixedSize(form.size());
        platform::setGeometryTwips(*label, 960, 1280, 1920, 256);
        platform::setGeometryTwips(*frame, 240, 240, 4800, 2400);
        platform::setGeometryTwips(*button, 480, 360, 1500, 450);
        line->setEnds(300, 1280, 1500, 2560);
        platform::setGeometryTwips(*combo, 600, 1920, 1500, 315);
        platform::setGeometryTwips(*timer, 120, 120, 420, 420);
        platform::setGeometryTwips(*keyboard, 1200, 3000, 3000, 1500);
        platform::setGeometryTwips(*key, 150, 150, 450, 450);
        // A real timer is a child of the form but no widget and has no geometry, so the scaling
        // has to pass over it; the interval is checked afterwards.
        realTimer->setInterval(250);
    }
};

// Width stays at 1024 throughout, since the cases vary the height and the DPI alone. The override
// also changes how many pixels a twip gives, not just what is measured.
void useScreen(int height, double dpiX, double dpiY) {
    platform::setScreenOverride(platform::ScreenInfo{1024, height, dpiX, dpiY});
}

// All values are in twips. The fields cover each rule once: plain controls, a nested one, the
// line, the combo box, the window and the keyboard control.
struct Expected {
    double labelLeft, labelTop, labelHeight;
    double buttonWidth;
    double lineX2, lineY1, lineY2;
    double comboTop, comboHeight;
    double windowWidth, windowHeight;
    double keyboardWidth;
};

// The fixture's own numbers, expected wherever the scaling must do nothing.
constexpr Expected kDesign{960, 1280, 256, 1500, 1500, 1280, 2560, 1920, 315, 6000, 4800, 3000};

// Checks the twips and, for the window, the pixels too: the stored geometry could be right while
// the widget on screen was never resized.
void expectLayout(ScalingFixture& f, const Expected& e) {
    const auto label = platform::geometryTwips(*f.label);
    EXPECT_NEAR(label.left, e.labelLeft, kTolerance);
    EXPECT_NEAR(label.top, e.labelTop, kTolerance);
    EXPECT_NEAR(label.height, e.labelHeight, kTolerance);
    EXPECT_NEAR(platform::geometryTwips(*f.button).width, e.buttonWidth, kTolerance);
    EXPECT_NEAR(f.line->X2(), e.lineX2, kTolerance);
    EXPECT_NEAR(f.line->Y1(), e.lineY1, kTolerance);
    EXPECT_NEAR(f.line->Y2(), e.lineY2, kTolerance);
    const auto combo = platform::geometryTwips(*f.combo);
    EXPECT_NEAR(combo.top, e.comboTop, kTolerance);
    EXPECT_NEAR(combo.height, e.comboHeight, kTolerance);
    const auto window = platform::geometryTwips(f.form);
    EXPECT_NEAR(window.width, e.windowWidth, kTolerance);
    EXPECT_NEAR(window.height, e.windowHeight, kTolerance);
    EXPECT_EQ(f.form.size(),
              QSize(platform::twipsToPixels(e.windowWidth), platform::twipsToPixels(e.windowHeight)));
    EXPECT_NEAR(platform::geometryTwips(*f.keyboard).width, e.keyboardWidth, kTolerance);

    // Controls outside the table and the inner parts of a keyboard control keep their layout always.
    const auto timer = platform::geometryTwips(*f.timer);
    EXPECT_DOUBLE_EQ(timer.left, 120);
    EXPECT_DOUBLE_EQ(timer.width, 420);
    // The key keeps its 450 twips even when the keyboard around it shrinks, say from 3000 to
    // 2343.75.
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*f.key).width, 450);
    EXPECT_EQ(f.realTimer->interval(), 250);
}

struct ResolutionCase {
    const char* name;
    std::optional<int> screenHeight; // none: the factor was never measured
    Expected expected;
};

// googletest finds this by argument lookup and prints the row's name in a failure, in place of the
// raw bytes of the struct.
void PrintTo(const ResolutionCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleFormForResolutionTest : public testing::TestWithParam<ResolutionCase> {
  protected:
};

TEST_P(ScaleFormForResolutionTest, DividesByTheScreenScaleFactorOnlyOnLowScreens) {
    const ResolutionCase& c = GetParam();
    // Without a height nothing is measured, and scaling with an unset factor must leave the window
    // as designed rather than divide by it.
    if (c.screenHeight) {
        useScreen(*c.screenHeight, 96, 96);
        platform::MeasureScreenScaleFactor();
    }
    ScalingFixture f;
    platform::ScaleFormForResolution(f.form);
    expectLayout(f, c.expected);
}

// 768 / 600 = 1.28; lines on a shrunk window also move down by 35 twips.
INSTANTIATE_TEST_SUITE_P(Screens, ScaleFormForResolutionTest,
                         testing::Values(ResolutionCase{"Unset", std::nullopt, kDesign},
                                         ResolutionCase{"Height768IsTheDesign", 768, kDesign},
                                         ResolutionCase{"Height1080DoesNotGrow", 1080, kDesign},
                                         ResolutionCase{"Height600Shrinks",
                                                        600,
                                                        {750, 1000, 200, 1171.875, 1171.875, 1035, 2035, 1500,
                                                         315, 4687.5, 3750, 2343.75}}),
                         [](const testing::TestParamInfo<ResolutionCase>& info) {
                             // googletest accepts letters, digits and underscores in these names,
                             // which is why the rows are named without spaces.
                             return std::string(info.param.name);
                         });

// The factor is stored below 1 as well: 768 / 1080 is about 0.711. Dividing by that would enlarge
// the window, so it is the scaling and not the measuring that leaves high screens alone.
TEST(ScaleFormForResolution, MeasuresTheFactorAs768OverTheScreenHeight) {
    useScreen(600, 96, 96);
    platform::MeasureScreenScaleFactor();
    EXPECT_DOUBLE_EQ(platform::scaleState().ScreenScaleFactor, 1.28);
    useScreen(1080, 96, 96);
    platform::MeasureScreenScaleFactor();
    EXPECT_NEAR(platform::scaleState().ScreenScaleFactor, 0.711, 0.001);
}

// The ratios are the measured DPI over 96, so 120 gives 1.25 and 144 gives 1.5; 0 stands for never
// measured.
struct DpiCase {
    const char* name;
    std::optional<std::pair<double, double>> dpi; // none: the DPI was never measured
    float ratioX, ratioY;
    Expected expected;
};

void PrintTo(const DpiCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleFormForDpiTest : public testing::TestWithParam<DpiCase> {
  protected:
};

// One axis at 96 switches off both: with 96 across and 120 down the vertical ratio is 1.25, yet
// the heights stay as designed. With both axes raised, a combo box loses height too, 315 / 1.25 =
// 252, whereas the division for a low screen leaves it at 315.
TEST_P(ScaleFormForDpiTest, DividesByTheDpiRatiosUnlessEitherAxisIsAt96) {
    const DpiCase& c = GetParam();
    if (c.dpi) {
        useScreen(768, c.dpi->first, c.dpi->second);
        platform::MeasureScreenDpi();
    }
    ScalingFixture f;
    platform::ScaleFormForDpi(f.form);
    EXPECT_FLOAT_EQ(platform::scaleState().DpiRatioX, c.ratioX);
    EXPECT_FLOAT_EQ(platform::scaleState().DpiRatioY, c.ratioY);
    expectLayout(f, c.expected);
}

// Left, width and X by the horizontal ratio, top, height and Y by the vertical one; no line offset.
INSTANTIATE_TEST_SUITE_P(
    Dpis, ScaleFormForDpiTest,
    testing::Values(DpiCase{"Unset", std::nullopt, 0, 0, kDesign},
                    DpiCase{"Both96", std::pair{96.0, 96.0}, 1, 1, kDesign},
                    DpiCase{"Only96Across", std::pair{96.0, 120.0}, 1, 1.25, kDesign},
                    DpiCase{"Only96Down", std::pair{120.0, 96.0}, 1.25, 1, kDesign},
                    DpiCase{"Both120",
                            std::pair{120.0, 120.0},
                            1.25,
                            1.25,
                            {768, 1024, 204.8, 1200, 1200, 1024, 2048, 1536, 252, 4800, 3840, 2400}},
                    DpiCase{"AxesApart",
                            std::pair{144.0, 120.0},
                            1.5,
                            1.25,
                            {640, 1024, 204.8, 1000, 1000, 1024, 2048, 1536, 252, 4000, 3840, 2000}}),
    [](const testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

struct RestoreCase {
    const char* name;
    int screenHeight;
    double dpi;
    double left, top; // width and height always come back to 2400 x 1800
};

void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.name;
}

class RestorePictureBoxScaleTest : public testing::TestWithParam<RestoreCase> {
  protected:
};

TEST_P(RestorePictureBoxScaleTest, GivesThePictureBoxItsDesignedSizeBack) {
    const RestoreCase& c = GetParam();
    useScreen(c.screenHeight, c.dpi, c.dpi);
    QWidget form;
    QLabel picture(&form);
    picture.setObjectName(QStringLiteral("Picture2"));
    // Both controls are labels of the same size and place; the type name makes this one a picture
    // box, and the other serves as the control that must not change.
    platform::setControlTypeName(picture, QStringLiteral("PictureBox"));
    platform::setGeometryTwips(picture, 300, 600, 2400, 1800);
    QLabel label(&form);
    label.setObjectName(QStringLiteral("Label1"));
    platform::setGeometryTwips(label, 300, 600, 2400, 1800);

    // Each measurement comes before the scaling that divides by it, and both before the restore,
    // which has to undo what these factors did.
    platform::MeasureScreenScaleFactor();
    platform::ScaleFormForResolution(form);
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(form);
    // Taken after both scalings and before the restore, so the label is compared with its scaled
    // layout and not with its designed one.
    const auto labelScaled = platform::geometryTwips(label);
    platform::RestorePictureBoxScale(picture);
    platform::RestorePictureBoxScale(label);

    const auto r = platform::geometryTwips(picture);
    EXPECT_NEAR(r.width, 2400, kTolerance);
    EXPECT_NEAR(r.height, 1800, kTolerance);
    EXPECT_NEAR(r.left, c.left, kTolerance);
    EXPECT_NEAR(r.top, c.top, kTolerance);
    const auto labelAfter = platform::geometryTwips(label);
    EXPECT_DOUBLE_EQ(labelAfter.width, labelScaled.width) << "only a picture box is restored";
    EXPECT_DOUBLE_EQ(labelAfter.top, labelScaled.top);
}

INSTANTIATE_TEST_SUITE_P(Screens, RestorePictureBoxScaleTest,
                         testing::Values(RestoreCase{"LowScreenAt120Dpi", 600, 120, 240, 480},
                                         RestoreCase{"LowScreenAt96Dpi", 600, 96, 300, 600},
                                         RestoreCase{"DesignScreenAt120Dpi", 768, 120, 240, 480}),
                         [](const testing::TestParamInfo<RestoreCase>& info) {
                             return std::string(info.param.name);
                         });

// A pixel holds 1440 / DPI twips, so the division by the DPI ratio gives a window back the pixels it was
// designed with: its texts, whose point sizes Qt resolves at the same DPI, keep the room they were given.
struct DesignPixelsCase {
    const char* name;
    double dpi;
    double twipsPerPixel;
};

void PrintTo(const DesignPixelsCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowAtAnyDpi : public testing::TestWithParam<DesignPixelsCase> {};

// At 144 DPI a pixel is 10 twips: the window's 6000 twips would take 600 pixels, the scaling makes
// them 4000, and 4000 / 10 is again the 400 pixels of the design. At 96 DPI nothing is divided and
// 6000 / 15 gives the same.
TEST_P(WindowAtAnyDpi, KeepsItsDesignedPixelsAndItsGridColumnsAndComboHeightsTheirShare) {
    const DesignPixelsCase& c = GetParam();
    useScreen(1024, c.dpi, c.dpi);
    EXPECT_DOUBLE_EQ(platform::twipsPerPixel(), c.twipsPerPixel);

    ScalingFixture f;
    auto* grid = new QTableWidget(0, 2, &f.form);
    grid->setObjectName(QStringLiteral("gd1"));
    // Lifts the header's lower limit, which could otherwise hold a narrow column wider than the
    // width it is given.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    platform::setGeometryTwips(*grid, 300, 3000, 3000, 1200);
    // Column widths are held in pixels, so the scaling has to divide them apart from the grid's
    // own geometry: 900 twips are 90 pixels at 144 DPI and must come down to 60.
    grid->setColumnWidth(0, platform::twipsToPixels(900));
    grid->setColumnWidth(1, platform::twipsToPixels(2100));
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(f.form);

    // The designed pixels: 6000 x 4800 twips, a button 1500 x 450, a grid 3000 wide, all at 15 a pixel.
    EXPECT_EQ(f.form.size(), QSize(400, 320));
    EXPECT_EQ(f.button->size(), QSize(100, 30));
    // The rounded pixels of the design: 1280 / 15 is 85.33 and gives 85, and 256 / 15 is 17.07 and
    // gives 17.
    EXPECT_EQ(f.label->geometry(), QRect(64, 85, 128, 17));
    EXPECT_EQ(grid->width(), 200);
    EXPECT_EQ(grid->columnWidth(0), 60);
    EXPECT_EQ(grid->columnWidth(1), 140);
    // The height is 315 / 15 = 21. Left undivided at 144 DPI it would be 31.5 pixels, half as tall
    // again as the design.
    EXPECT_EQ(f.combo->geometry(), QRect(40, 128, 100, 21))
        << "a combo box as tall as its font, not 1.5 times";
}

INSTANTIATE_TEST_SUITE_P(Dpis, WindowAtAnyDpi,
                         testing::Values(DesignPixelsCase{"At96", 96, 15}, DesignPixelsCase{"At120", 120, 12},
                                         DesignPixelsCase{"At144", 144, 10}),
                         [](const testing::TestParamInfo<DesignPixelsCase>& info) {
                             return std::string(info.param.name);
                         });

// Where the fonts are drawn at the screen's own DPI, as on a desktop that raises its font DPI without
// scaling the screen, nothing is divided: the twips convert at that DPI and the window grows with its
// texts. ctest runs this once more on a screen whose fonts are at 144 DPI, where it grows 1.5 times.
TEST(WindowWithFontsAtTheScreensDpi, GrowsWithItsFonts) {
    // No screen is set here, so this follows the platform the program runs on: 1 with fonts at 96
    // DPI, and 1.5 at 144, where the window should measure 600 x 480.
    const double grown = platform::fontDpi() / 96;
    auto grownBy = [grown](int pixels) { return int(std::lround(pixels * grown)); };
    ScalingFixture f;
    const QFont caption(QStringLiteral("Liberation Sans"), 12);
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(f.form);

    // The measured DPI stays at 96 even where the fonts are at 144, so the ratio is 1 and the
    // scaling divides nothing. Otherwise the window would shrink back while its texts stayed
    // large.
    EXPECT_EQ(platform::scaleState().ScreenDpiY, 96) << "the fonts follow every dot of the screen's DPI";
    EXPECT_EQ(f.form.size(), QSize(grownBy(400), grownBy(320)));
    EXPECT_EQ(f.button->size(), QSize(grownBy(100), grownBy(30)));
    EXPECT_EQ(f.combo->width(), grownBy(100));
    // Twelve points are 16 pixels at 96 DPI against a button of 30; at 144 DPI it is 24 against
    // 45, the same share. The margin allows for pixel sizes that are rounded to whole numbers.
    EXPECT_NEAR(double(QFontInfo(caption).pixelSize()) / f.button->height(), 16.0 / 30, 0.02)
        << "a 12-point caption keeps its share of the button";
}

} // namespace
