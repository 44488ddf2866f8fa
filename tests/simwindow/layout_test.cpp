// The diagram by model: unit pictures, voltage controls, key shapes, absent modules and the bus trimmed
// behind the last present one; and the window scroll bars for a window smaller or larger than it.
#include "simulator_fixture.h"

#include "platform/form_scaling.h"
#include "platform/line_control.h"
#include "platform/screen.h"

using namespace simwindowtest;

namespace {

// Opens the simulator window for several models and sizes and compares what its widgets show with
// the designed pictures; the scroll bar arithmetic and the voltage text are checked as plain
// functions, without a window. A window test calls open() first and reads the window's members
// after it succeeds; the loops over models close the window before the next one opens. Positions
// are designed in twips, 15 to a pixel. Clicks and key presses are judged by the engine calls
// recorded since the last read, so calls() also empties the record for the next check.
TEST_F(SimulatorTest, EachModelShowsItsPicturesAndVoltageControls) {
    struct Case {
        int16_t model;
        const char* base;
        const char* module;
        bool bars;
    } cases[] = {
        {0, "Kestra_ACModelBase1", "Kestra_ACModelExt1", false},
        {12, "LED_ACModelBase", "Kestra_ACModelExt1", false},
        {10, "LCD_ACDCModelBase", "Pelko_ACDC_Ext1", false},
        {5, "LED_ACDC_ModelBase", "Pelko_ACDC_Ext1", false},
        {9, "Kestra_DCModelBase1", "Kestra_DCModelExt1", true},
        {3, "LED_DCModelBase", "Kestra_DCModelExt1", true},
        {6, "24VACDC_Analog_DCBase1", "24VACDC_Analog_DCExt1", true},
        {15, "24VACDC_Analog_LED_DCBase", "24VACDC_Analog_DCExt1", true},
    };
    for (const Case& c : cases) {
        // With all three modules present, units 1 to 3 have a picture to compare; unit 0 is the
        // controller, whose picture is picPelko.
        ASSERT_TRUE(open(c.model, {1, 1, 1}));
        EXPECT_EQ(window->picPelko->pictureKey(), QLatin1String(c.base)) << c.model;
        for (int m = 1; m < 4; ++m)
            EXPECT_EQ(window->modules[m].picture->pictureKey(), QLatin1String(c.module)) << c.model;
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(bar(m, 1)->isVisible(), c.bars) << c.model;
        // The supply switch follows the same flag as the voltage bars: "DC_ON" where the bars
        // show, "AC_ON" where they don't. Check1 below keeps "AC_ON" for all eight models.
        EXPECT_EQ(window->chkSupply->pictureKey(), QLatin1String(c.bars ? "DC_ON" : "AC_ON")) << c.model;
        EXPECT_EQ(window->Check1->pictureKey(), QStringLiteral("AC_ON"));
        EXPECT_EQ(shown("StartKey"), !simwindow::isLcdModel(c.model));
        EXPECT_EQ(shown("Z1Key"), simwindow::isLcdModel(c.model));
        window->close();
    }
}

TEST_F(SimulatorTest, AbsentModulesAndTheBusBehindTheLastPresentOneAreHidden) {
    struct Case {
        // The bus runs up to the last present module, two segments a module. {0, 1, 0} ends at
        // module 2, so 2 x 2 = 4 segments stay; absent module 1 loses its drop but not the bus
        // that passes it. Without modules even the controller's own drop goes.
        std::array<int16_t, 3> present;
        std::array<bool, 6> segments;
        std::array<bool, 4> drops;
    } cases[] = {
        {{0, 1, 0}, {true, true, true, true, false, false}, {true, false, true, false}},
        {{0, 0, 0}, {false, false, false, false, false, false}, {false, false, false, false}},
        {{1, 0, 1}, {true, true, true, true, true, true}, {true, true, false, true}},
        {{1, 0, 0}, {true, true, false, false, false, false}, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open(1, c.present));
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(window->lnC1[s]->isVisible(), c.segments[s]) << "segment " << s;
            EXPECT_EQ(window->lnC2[s]->isVisible(), c.segments[s]) << "segment " << s;
        }
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(window->lnC1Drop[u]->isVisible(), c.drops[u]) << "drop " << u;
        for (int m = 1; m < 4; ++m) {
            // The present array has no entry for the controller, so unit m is found at m - 1.
            const bool present = c.present[m - 1] == 1;
            EXPECT_EQ(window->modules[m].picture->isVisible(), present);
            EXPECT_EQ(input(m, 0)->isVisible(), present);
            EXPECT_EQ(window->modules[m].outputs[3]->isVisible(), present);
            EXPECT_EQ(bar(m, 0)->isVisible(), present) << "a DC model's bars go with their module";
            EXPECT_EQ(window->modules[m].voltageLabels[1]->isVisible(), present);
        }
        // The controller's bar depends on no module and stays in all four cases, even when no
        // module is present.
        EXPECT_TRUE(bar(0, 0)->isVisible());
        window->close();
    }
}

TEST(ScrollBarLayout, ASmallerWindowScrollsTheWholeDiagram) {
    const simwindow::ScrollBarGeometry g = simwindow::layoutScrollBars(12000, 9000, 15255, 11055, 250, 0);
    // Each bar takes its 250 twips from inside the window: 9000 - 250 = 8750 for the top of the
    // horizontal one, 12000 - 250 = 11750 for the left edge of the vertical one.
    EXPECT_EQ(g.hTop, 8750);
    EXPECT_EQ(g.vLeft, 11750);
    EXPECT_EQ(g.vHeight, 8750);
    EXPECT_EQ(g.hWidth, 12000);
    // The range is the part of the diagram that the bars leave out of view: 15255 - 11750 = 3505
    // across and 11055 - 8750 = 2305 down.
    EXPECT_EQ(g.hMax, 3505);
    EXPECT_EQ(g.vMax, 2305);
    // Steps are a sixteenth and a quarter of the range, taken up to the next whole number: 3505 /
    // 16 = 219.06 gives 220, and 3505 / 4 = 876.25 gives 877.
    EXPECT_EQ(g.hSmall, 220);
    EXPECT_EQ(g.vSmall, 145);
    EXPECT_EQ(g.hLarge, 877);
    EXPECT_EQ(g.vLarge, 577);
}

TEST(ScrollBarLayout, ALargerWindowPutsTheBarsJustOutsideItsArea) {
    const simwindow::ScrollBarGeometry g = simwindow::layoutScrollBars(20000, 15000, 15255, 11055, 250, 77);
    // Nothing needs scrolling here, so the bars start exactly at the window's edges, where they
    // can't be seen, and no thickness is taken off the height of the vertical one.
    EXPECT_EQ(g.hTop, 15000);
    EXPECT_EQ(g.vLeft, 20000);
    EXPECT_LE(g.hMax, 0);
    EXPECT_LE(g.vMax, 0);
    EXPECT_EQ(g.vHeight, 15000);
}

TEST(ScrollBarLayout, TheFirstGeometryFollowsTheTaskbarsEdge) {
    const double W = 19200, H = 10800;
    // The taskbar rectangle is given as left, top, right, bottom. This one spans the full width
    // from 10200 to 10800, so it covers 600 twips at the bottom.
    const auto bottom =
        simwindow::fitScrollBarsToScreen(19200, 10000, {0, 10200, W, H}, W, H, 15255, 11055, 250);
    ASSERT_TRUE(bottom);
    // Taskbar, bar thickness and a margin of 5 come off the height, which leaves 9145; the width
    // loses the thickness and a margin of 10, but no taskbar.
    EXPECT_EQ(bottom->vHeight, 10000 - 600 - 250 - 5);
    EXPECT_EQ(bottom->hWidth, 19200 - 250 - 10);
    const auto left = simwindow::fitScrollBarsToScreen(19200, 10000, {0, 0, 900, H}, W, H, 15255, 11055, 250);
    ASSERT_TRUE(left);
    // A taskbar on the left costs width instead: its 900 twips come off, which leaves 18040.
    EXPECT_EQ(left->hWidth, 19200 - 250 - 900 - 10);
    EXPECT_EQ(left->vMax, int(11055 - left->hTop));
    EXPECT_FALSE(
        simwindow::fitScrollBarsToScreen(19200, 10000, {300, 300, 900, 900}, W, H, 15255, 11055, 250))
        << "a taskbar on no edge leaves the bars hidden";
}

TEST(VoltageText, FourDigitsWithAPointAfterTheSecond) {
    EXPECT_EQ(simwindow::voltageText(0), QStringLiteral("00.00"));
    // The value counts hundredths and is padded to four digits before the point goes in: 523
    // becomes 0523, then "05.23".
    EXPECT_EQ(simwindow::voltageText(523), QStringLiteral("05.23"));
    EXPECT_EQ(simwindow::voltageText(1000), QStringLiteral("10.00"));
}

} // namespace

namespace {

TEST_F(SimulatorTest, TheWindowScrollBarsMoveTheDiagram) {
    ASSERT_TRUE(open(0, {1, 1, 1}));
    window->resize(600, 400);
    // Lets the events of the resize be handled before the bars' visibility and geometry are read.
    QCoreApplication::processEvents();
    QScrollBar* h = window->hsbDeviceSimulation;
    QScrollBar* v = window->vsbDeviceSimulation;
    ASSERT_TRUE(h->isVisible());
    ASSERT_TRUE(v->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so a bar that ends flush with the
    // window gives its height less 1.
    EXPECT_EQ(h->geometry().bottom(), window->height() - 1) << "along the bottom of the visible area";
    EXPECT_EQ(v->geometry().right(), window->width() - 1);
    EXPECT_GT(h->maximum(), 0);
    h->setValue(1500);
    v->setValue(750);
    // The bars count in twips and the diagram moves the opposite way: 1500 / 15 = 100 pixels left,
    // 750 / 15 = 50 pixels up.
    EXPECT_EQ(window->picDeviceSimulation->pos(), QPoint(-100, -50));
}

// On a 144-DPI screen a pixel holds 10 twips: the window, divided by 1.5, keeps its designed pixels, and
// what a user clicks keeps them with it: an input switch, a key of the keypad (Z1 at 168, 151, 17 pixels
// across on the designed picture), and the range of the window's scroll bars.
TEST_F(SimulatorTest, At144DpiTheWindowItsInputsAndItsKeysKeepTheirDesignedPixels) {
    // The override and the new measurement come before open(), so the window is laid out with 1440
    // / 144 = 10 twips to a pixel from the start.
    platform::setScreenOverride(platform::ScreenInfo{1024, 768, 144, 144});
    platform::MeasureScreenDpi();
    ASSERT_TRUE(open(0, {1, 0, 0}));
    EXPECT_EQ(window->picPelko->size(), QSize(243, 308)) << "3645 x 4620 twips at 15 a pixel";
    EXPECT_EQ(input(0, 0)->geometry(), QRect(53, 130, 19, 43)) << "795, 1950, 285 x 645 twips";
    EXPECT_EQ(input(1, 0)->geometry().topLeft(), QPoint(302, 130));

    forgetCalls();
    clickInput(0, 2);
    clickInput(1, 0);
    // The argument is the unit's input mask: the third switch, index 2, sets bit 2, which is 4,
    // and the first switch of module A sets bit 0, which is 1.
    EXPECT_EQ(calls(), (QStringList{"UpdateInputs_Base(4)", "UpdateInputs_ExtA(1)"}));

    // The centre of the key, (176.5, 159.5), rounds to (177, 160).
    const QPoint designed = QPointF(168 + 8.5, 151 + 8.5).toPoint();
    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, designed);
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, designed);
    EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(5)", "ResetNewKeyCode(5)"})) << "the Z1 key";
    // Two thirds of that is about (118, 107), well outside the key, which begins at 168 across and
    // 151 down. A hit there would mean that the picture had shrunk but the check of the size above
    // had missed it.
    const QPoint shrunk = (QPointF(designed) / 1.5).toPoint();
    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, shrunk);
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, shrunk);
    EXPECT_EQ(calls(), QStringList{}) << "where a window shrunk to two thirds would show the key";

    window->resize(600, 400);
    QCoreApplication::processEvents();
    // The diagram of 15255 x 11055 twips, divided, against a visible area of 6000 x 4000 twips less the bars.
    EXPECT_EQ(window->hsbDeviceSimulation->maximum(), 10170 - (6000 - 250));
    EXPECT_EQ(window->vsbDeviceSimulation->maximum(), 7370 - (4000 - 250));
}

// A window larger than the diagram, as a maximised one on any usual screen is: the diagram fills it in one
// direction, keeps its proportions and sits in the middle of the other; the bars stay out of sight.
TEST_F(SimulatorTest, TheDiagramFillsALargerWindowCentredWithItsProportions) {
    // At 15 twips a pixel the diagram is 1017 x 737. The first four sizes are bound by their
    // height, for example 1920 x 1050 with a scale of 1050 / 737, about 1.42; 1017 x 1400 is bound
    // by its width.
    const QSize windows[] = {{1024, 738}, {1920, 1050}, {1300, 760}, {2000, 900}, {1017, 1400}};
    const double designedAspect = 15255.0 / 11055.0;
    ASSERT_TRUE(open(0, {1, 0, 0}));
    for (const QSize& area : windows) {
        window->resize(area);
        QCoreApplication::processEvents();
        const QRect diagram = window->picDeviceSimulation->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(diagram)) << area.width() << "x" << area.height();
        EXPECT_TRUE(diagram.width() >= area.width() - 1 || diagram.height() >= area.height() - 1)
            << "fills the window's width or height: " << area.width() << "x" << area.height();
        // Left and right margins may differ by one pixel, as an odd remainder can't be halved.
        EXPECT_LE(std::abs(diagram.left() - (area.width() - 1 - diagram.right())), 1) << "centred across";
        EXPECT_LE(std::abs(diagram.top() - (area.height() - 1 - diagram.bottom())), 1) << "centred down";
        EXPECT_NEAR(double(diagram.width()) / diagram.height(), designedAspect, 0.005);
        const QSize unit = window->picPelko->size();
        EXPECT_NEAR(double(unit.width()) / unit.height(), 243.0 / 308.0, 0.01) << "the controller too";
        // The controller scales with the diagram: a diagram 1449 pixels wide asks for 243 x 1449 /
        // 1017, about 346.
        EXPECT_NEAR(unit.width(), 243.0 * diagram.width() / 1017.0, 1.5);
        EXPECT_GE(window->hsbDeviceSimulation->geometry().top(), area.height()) << "no scroll bar shows";
        EXPECT_GE(window->vsbDeviceSimulation->geometry().left(), area.width());
        // The key's centre is taken from the scaled picture, so the click has to be mapped back to
        // the designed shape to reach key code 5.
        const QPoint z1 = centreOf("Z1Key");
        forgetCalls();
        QTest::mousePress(window->picPelko, Qt::LeftButton, {}, z1);
        QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, z1);
        EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(5)", "ResetNewKeyCode(5)"}))
            << "Z1 is where it is drawn";
    }
}

// The height in pixels of the keypad's "DEL" label as the window draws it: the rows of the label's
// place that hold a dark dot.
int delLabelHeight(simwindow::PicturePanel& panel) {
    const QImage drawn = panel.grab().toImage();
    // The label's place is given in designed pixels and mapped to the panel's present size; the
    // intersection keeps the pixel reads inside the grabbed image.
    const QRect place = panel.panelRectOf(QRectF(160, 82, 30, 17)) & drawn.rect();
    int top = -1, bottom = -1;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (drawn.pixelColor(x, y).lightness() < 80) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One dark dot is enough for a row, so the rest of it is skipped.
                break;
            }
    // Counts from the first dark row to the last, both included, with light rows in between: rows
    // 90 to 96 give 7. No dark row gives 0.
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(SimulatorTest, TheKeyLabelsAreReadableInAMaximisedWindow) {
    // The least label height grows with the window: 7 rows at about the designed size, 9 where the
    // diagram is drawn about 1.42 times as large.
    const std::pair<QSize, int> cases[] = {{{1024, 738}, 7}, {{1920, 1050}, 9}};
    for (int16_t model : {0, 1, 4, 6}) {
        ASSERT_TRUE(open(model));
        for (const auto& [area, pixels] : cases) {
            window->resize(area);
            QCoreApplication::processEvents();
            EXPECT_GE(delLabelHeight(*window->picPelko), pixels)
                << "model " << model << " in " << area.width() << "x" << area.height();
        }
        window->close();
    }
}

} // namespace
