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
