// What the screen shows of a running simulator, read back from the window system's own copy of the window
// (not a fresh drawing of it): the LCD as the engine last drew it, within a display period and without
// drawing the controller again at every engine pass; every output change; a voltage bar that moves its
// value and is shown moved.
#include "simulated_programs.h"
#include "simulator_fixture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QScreen>

using namespace simwindowtest;

namespace {

class ScreenRefreshTest : public SimulatorTest {
  protected:
    QImage onScreen(bool processEventsFirst = true) {
        if (processEventsFirst)
            QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    }
    QColor shownAt(const QImage& screen, const QWidget& control, QPoint point) const {
        return screen.pixelColor(control.mapTo(window.data(), point));
    }
    int displayPeriod() const {
        const double hz = window->screen()->refreshRate();
        return hz >= 20 && hz <= 500 ? int(1000 / hz) : 16;
    }
    static void runFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QTest::qWait(2);
    }
};

// The timed message in RUN: while I1 is on, the glass shows T1's value, which changes ten times a second.
class RealEngineScreenTest : public ScreenRefreshTest {
  protected:
    void SetUp() override {
        ScreenRefreshTest::SetUp();
        simwindow::setEngineFolder(QStringLiteral(SIMBRIX_LIBRARY_DIR));
        simprograms::drawTimedMessageProgram();
    }
    void openRunningTheMessage(QSize size) {
        ASSERT_TRUE(open(0));
        window->resize(size);
        window->Timer1->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->tmrInfinit->isActive(); }, 2000));
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) { // the root menu's RUN
            QTest::keyPress(window->picPelko, k);
            runFor(60);
            QTest::keyRelease(window->picPelko, k);
            runFor(60);
        }
        clickInput(0, 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->modules[0].outputs[0]->pictureKey() == QLatin1String("Q_ON"); }, 2000))
            << "I1 switches Q1 on: the engine runs";
    }
    const QImage& lcd() const { return window->enginePlatform()->surface(); }

    // Waits until the engine has left its glass alone for a display period and a little more, so that
    // the screen must show the glass as it is now; at most two seconds.
    void waitForASettledGlass() {
        QImage last = lcd().copy();
        QElapsedTimer settled, overall;
        settled.start();
        overall.start();
        while (settled.elapsed() < displayPeriod() + 15 && overall.elapsed() < 2000) {
            QTest::qWait(1);
            if (lcd() != last) {
                last = lcd().copy();
                settled.restart();
            }
        }
    }
    // The dots of the glass that the screen shows otherwise than the engine drew them, read before any
    // other engine pass can draw.
    int staleDots() {
        const QImage screen = onScreen(false);
        const double sx = window->picPelko->width() / window->picPelko->designSize().width();
        const double sy = window->picPelko->height() / window->picPelko->designSize().height();
        int stale = 0;
        for (int y = 0; y < lcd().height(); ++y)
            for (int x = 0; x < lcd().width(); ++x) {
                const QRgb dot = lcd().pixel(x, y);
                if (qAlpha(dot) == 0)
                    continue;
                const QPoint centre((x + 0.5) * sx, (y + 0.5) * sy); // the middle of the dot's pixels
                if (shownAt(screen, *window->picPelko, centre).rgb() != dot)
                    ++stale;
            }
        return stale;
    }
};

// The window is larger than the diagram, so the controller's picture is stretched and a changed cell of
// the glass covers a rectangle of its own on the screen.
TEST_F(RealEngineScreenTest, TheScreenShowsTheGlassAsTheEngineLastDrewIt) {
    openRunningTheMessage(QSize(1500, 1000));
    std::vector<QImage> seen;
    for (int look = 0; look < 8; ++look) {
        waitForASettledGlass();
        if (seen.empty() || seen.back() != lcd())
            seen.push_back(lcd().copy());
        EXPECT_EQ(staleDots(), 0) << "look " << look;
        runFor(40);
    }
    EXPECT_GE(seen.size(), 4u) << "the timer's value changed between the looks";
}

TEST_F(RealEngineScreenTest, TheControllerIsDrawnNoMoreOftenThanTheScreenShowsIt) {
    openRunningTheMessage(QSize(1100, 800));
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    window->picPelko->installEventFilter(&counter);
    QElapsedTimer t;
    t.start();
    runFor(1000);
    const double periods = double(t.elapsed()) / displayPeriod();
    window->picPelko->removeEventFilter(&counter);
    EXPECT_GE(counter.paints, 5) << "the timer's value is drawn as it changes";
    EXPECT_LE(counter.paints, periods + 2) << "over " << t.elapsed() << " ms";
}

TEST_F(ScreenRefreshTest, EveryOutputChangeReachesTheScreen) {
    ASSERT_TRUE(open(0, {1, 0, 0}));
    window->resize(1400, 1000);
    window->tmrInfinit->start();
    const QImage lit =
        simwindow::cachedPicture(QStringLiteral("Q_ON"), *window->modules[0].outputs[0]).toImage();
    const QImage dark =
        simwindow::cachedPicture(QStringLiteral("Q_OFF"), *window->modules[0].outputs[0]).toImage();
    // The one pixel of the outputs' pictures where the two differ most.
    QPoint telling;
    int most = -1;
    for (int y = 0; y < lit.height(); ++y)
        for (int x = 0; x < lit.width(); ++x) {
            const QColor a = lit.pixelColor(x, y), b = dark.pixelColor(x, y);
            const int d =
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            if (d > most) {
                most = d;
                telling = {x, y};
            }
        }
    ASSERT_GT(most, 100) << "Q_ON and Q_OFF look different";

    const std::pair<uint8_t, uint8_t> steps[] = {{0x05, 0x01}, {0x0A, 0x08}, {0x00, 0x00}, {0x0F, 0x02}};
    for (const auto& [base, moduleA] : steps) {
        recorder.setOutputs(0, base);
        recorder.setOutputs(1, moduleA);
        runFor(displayPeriod() + 20);
        const QImage screen = onScreen();
        for (int m = 0; m < 2; ++m)
            for (int i = 0; i < 4; ++i) {
                const bool on = ((m == 0 ? base : moduleA) >> i) & 1;
                const QWidget& output = *window->modules[m].outputs[i];
                EXPECT_EQ(shownAt(screen, output, telling), (on ? lit : dark).pixelColor(telling))
                    << "module " << m << " output " << i + 1 << " after " << int(base) << "/" << int(moduleA);
            }
    }
}

// The bar's up arrow, clicked with the mouse, raises the voltage by 0.01 V; dragging its handle down to
// the bottom lowers it to 0 V again. Value, label, engine and screen follow each step.
TEST_F(ScreenRefreshTest, AVoltageBarMovedWithTheMouseMovesItsValueAndIsShownMoved) {
    ASSERT_TRUE(open(1));
    window->resize(1400, 1000);
    QCoreApplication::processEvents();
    QScrollBar* v1 = bar(0, 0);
    QLabel* label = window->modules[0].voltageLabels[0];
    forgetCalls();
    const QImage before = onScreen();
    QTest::mouseClick(v1, Qt::LeftButton, {}, QPoint(v1->width() / 2, 2));
    EXPECT_EQ(v1->value(), 999);
    EXPECT_EQ(label->text(), QStringLiteral("00.01"));
    EXPECT_EQ(calls(), QStringList{"UpdateVoltage_Base(1,0)"});
    const QImage after = onScreen();
    const QRect labelOnScreen(label->mapTo(window.data(), QPoint(0, 0)), label->size());
    EXPECT_EQ(after.copy(labelOnScreen), label->grab().toImage().convertToFormat(after.format()))
        << "the label shows its new text on the screen";
    const QRect barOnScreen(v1->mapTo(window.data(), QPoint(0, 0)), v1->size());
    EXPECT_EQ(after.copy(barOnScreen), v1->grab().toImage().convertToFormat(after.format()));

    for (int step = 0; step < 5; ++step)
        QTest::mouseClick(v1, Qt::LeftButton, {}, QPoint(v1->width() / 2, 2));
    EXPECT_EQ(label->text(), QStringLiteral("00.06"));
    EXPECT_NE(onScreen().copy(labelOnScreen), before.copy(labelOnScreen));
}

} // namespace
