// The simulator as a user sees it, on the real engine: an LCD model with its root menu on the glass and
// the voltage controls of a DC model, and an LED-only model with three modules and an output lit.
// QUORVEL_SCREENSHOT_DIR=<folder> keeps the pictures (simulator_lcd.png, simulator_led.png).
#include "simulator_fixture.h"

#include "platform/line_control.h"

#include <QElapsedTimer>
#include <QImage>

#include <cstdlib>

using namespace simwindowtest;

namespace {

void keep(const QImage& shot, const char* name) {
    if (const char* folder = std::getenv("QUORVEL_SCREENSHOT_DIR"))
        shot.save(QString::fromLocal8Bit(folder) + u'/' + QLatin1String(name));
}

class ScreenshotTest : public SimulatorTest {
  protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        simwindow::setEngineFolder(QStringLiteral(SIMBRIX_LIBRARY_DIR));
        model::program().LadderGrid.fill(model::kEmptyCell);
    }
    void runFor(int ms) {
        window->Timer1->start();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QTest::qWait(10);
    }
    QColor at(const QImage& shot, const QWidget& control, QPointF point) const {
        return shot.pixelColor(control.mapTo(window.data(), point.toPoint()));
    }
};

TEST_F(ScreenshotTest, AnLcdModelWithTheRootMenuOnItsGlass) {
    ASSERT_TRUE(open(1, {0, 1, 0}));
    runFor(400);
    setVoltage(0, 0, 523);
    clickInput(0, 2);
    // On a loaded machine the engine may not have drawn its menu after the first 400 ms: give it up to
    // five seconds more before judging the glass.
    QImage shot;
    int dark = 0, light = 0;
    QElapsedTimer waited;
    waited.start();
    do {
        QTest::qWait(20);
        shot = window->grab().toImage();
        dark = light = 0;
        for (int y = 128; y < 192; ++y)
            for (int x = 15; x < 144; ++x)
                (at(shot, *window->picPelko, {double(x), double(y)}).lightness() < 100 ? dark : light)++;
    } while (dark <= 100 && waited.elapsed() < 5000);
    keep(shot, "simulator_lcd.png");

    EXPECT_GT(dark, 100) << "the menu's letters";
    EXPECT_GT(light, dark) << "on the light glass";
    EXPECT_EQ(at(shot, *window->picPelko, window->picPelko->shape(QStringLiteral("Z1Key"))->rect.center()),
              QColor(192, 255, 192));
    EXPECT_EQ(window->modules[0].voltageLabels[0]->text(), QStringLiteral("05.23"));
    EXPECT_TRUE(window->modules[2].picture->isVisible());
    EXPECT_FALSE(window->modules[1].picture->isVisible());
}

TEST_F(ScreenshotTest, AnLedOnlyModelWithThreeModules) {
    ASSERT_TRUE(open(3, {1, 1, 1}));
    runFor(400);
    clickInput(1, 0);
    window->tmrBlinkingRunStopLEDTimer->stop();
    window->picPelko->setShapeVisible(QStringLiteral("Run_LED"), true);
    const QImage shot = window->grab().toImage();
    keep(shot, "simulator_led.png");

    const QColor power =
        at(shot, *window->picPelko, window->picPelko->shape(QStringLiteral("Power_LED"))->rect.center());
    EXPECT_GT(power.green(), 150) << "the Power LED shines";
    EXPECT_LT(power.red(), 80);
    const QWidget& moduleA = *window->modules[1].picture;
    EXPECT_GT(at(shot, moduleA,
                 window->modules[1].picture->shape(QStringLiteral("InputLED_EXTA(0)"))->rect.center())
                  .red(),
              200)
        << "the module's input LED of the switched input";
    for (int m = 1; m < 4; ++m)
        EXPECT_TRUE(window->modules[m].picture->isVisible());
    EXPECT_TRUE(window->lnC1[5]->isVisible()) << "the bus runs to module C";
}

} // namespace
