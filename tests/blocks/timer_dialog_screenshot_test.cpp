// The timer dialog as a user sees it on a two-set-point timer, with the mode's description and diagram.
// QUORVEL_SCREENSHOT=<file> keeps the picture for a person to look at.
#include "timer_fixture.h"

#include <cstdlib>

namespace {

using namespace timertest;

TEST_F(TimerDialogTest, ScreenshotShowsTheDescriptionAndDiagramOfTheMode) {
    placeTimerCoil(0, 2, model::kCoilTrigger);
    bytes(2) = {1, 0x10, 5, 0, 1, 5, 0, 0, 0, 4, 5};
    model::program().Comments.TimerComments[2] = QStringLiteral("Pump cycle");
    blocks::timer_form& f = open(2);
    const QImage shot = f.grab().toImage();
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(keep));

    EXPECT_EQ(f.windowTitle(), "Timers");
    EXPECT_TRUE(f.txtDescription->toPlainText().startsWith("Equal/Unequal ON/OFF 2 Timer\n\n - "));
    ASSERT_FALSE(f.imgTimingDiag->pixmap().isNull());
    EXPECT_EQ(f.imgTimingDiag->pixmap().size(), QSize(297, 150));
    // The picture shows traces: it is not a blank rectangle.
    const QImage diagram = f.imgTimingDiag->pixmap().toImage();
    int dark = 0;
    for (int y = 0; y < diagram.height(); ++y)
        for (int x = 0; x < diagram.width(); ++x)
            dark += qGray(diagram.pixel(x, y)) < 128;
    EXPECT_GT(dark, 300);
}

} // namespace

namespace {

using namespace timertest;

// Beside a run: the Current Status frame in place of nothing, Update and Close.
// QUORVEL_SCREENSHOT_RUN=<file> keeps the picture.
TEST_F(TimerDialogTest, ScreenshotBesideARunShowsTheCurrentStatus) {
    runtime::runState().SimulationRunning = true;
    placeTimerCoil(0, 0, model::kCoilTrigger);
    bytes(0) = {1, 0x01, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    runtime::compiledProgram().TimerTriggerSource.fill(runtime::kNotConnected);
    runtime::compiledProgram().TimerResetSource.fill(runtime::kNotConnected);
    runtime::compiledProgram().TimerTriggerSource[0] = 0;
    runtime::runState().Or3Result[0] = 1;
    runtime::runState().TimerElapsed[0] = 12.5f;
    runtime::runState().TimerPreset1[0] = 30;
    blocks::timer_form& f = open(0);
    ASSERT_TRUE(blocks::RefreshTimerDialog());
    const QImage shot = f.grab().toImage();
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT_RUN"))
        shot.save(QString::fromLocal8Bit(keep));
    EXPECT_TRUE(f.timer_running->isVisible());
    EXPECT_EQ(f.Label6[0]->text(), "Trigger: Active");
    EXPECT_EQ(f.Text1[2]->text(), "00");
    EXPECT_EQ(f.Text1[3]->text(), "12");
}

} // namespace
