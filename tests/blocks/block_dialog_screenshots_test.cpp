// The dialogs as a user sees them. QUORVEL_SHOTS=<folder> keeps each picture there for a person to look
// at; the checks read the chart's pixels: blue where the model has its blocks, red at the markers.
#include "block_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/time_switch_chart.h"
#include "blocks/time_switch_dialog.h"
#include "platform/clock.h"
#include "platform/forms.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace {

// Without the environment variable nothing is written, so an ordinary run leaves no files behind.
void keep(QWidget& window, const char* name) {
    if (const char* folder = std::getenv("QUORVEL_SHOTS"))
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

// The colour under a point of the chart given in its design twips.
QColor chartColourAt(const blocks::TimeSwitchChart& chart, const QImage& picture, double x, double y) {
    // The chart's present size is divided by its design size, so the same twip coordinates fit any
    // font or screen scale. The picture must be a grab of this chart at that size.
    const double sx = chart.width() / blocks::TimeSwitchChart::kDesignWidth;
    const double sy = chart.height() / blocks::TimeSwitchChart::kDesignHeight;
    return picture.pixelColor(int(x * sx), int(y * sy));
}

class DialogScreenshots : public blocktest::BlockDialogTest {
  protected:
    // The clock is put back here, not at the end of a test, because a failed ASSERT leaves the
    // test body early.
    void TearDown() override {
        platform::useRealClock();
        BlockDialogTest::TearDown();
    }
};

TEST_F(DialogScreenshots, TheWeeklyChartPaintsItsModel) {
    runtime::runState().SimulationRunning = true;
    // This date is a Wednesday, and 06:00 is where the time arrow is looked for below.
    platform::setFakeClock(QDateTime(QDate(2026, 12, 23), QTime(6, 0, 0)));
    // The day range runs over the end of the week and the times, 22:00 to 06:00, over midnight.
    // Both wraps are needed for Monday morning to be on as the rest of Sunday night.
    model::program().TimeSwitchParams[0] = {0, 5, 1, 22, 0, 6, 0};
    model::program().Comments.TimeSwitchComments[0] = QStringLiteral("Night heating");
    editor::currentBlocks().CurrentTimeSwitch = 0;
    blocks::ShowBlockDialog(model::BlockDialog::frmTimeswitchBlock, false, nullptr);
    blocks::frmTimeswitchBlock& f = *blocks::OpenTimeSwitchDialog();
    ASSERT_TRUE(blocks::RefreshTimeSwitchDialog());
    keep(f, "time_switch_day_range.png");
    blocks::TimeSwitchChart& chart = *f.Picture1;
    const QImage picture = chart.grab().toImage();
    const auto colourAt = [&](double minutes, int row) {
        // The day takes 5772 twips starting at 1200, and the rows are 240 apart from 720, Monday
        // first. Friday 23:30 is minute 1410, so x is about 6852 and y is 720 + 960 + 66 = 1746,
        // inside the row.
        return chartColourAt(chart, picture, 1200 + minutes * 5772 / 1440, 720 + 240 * row + 66);
    };
    EXPECT_EQ(colourAt(23 * 60 + 30, 4), QColor(0, 0, 255)) << "Friday evening";
    EXPECT_EQ(colourAt(3 * 60 + 30, 0), QColor(0, 0, 255)) << "Monday morning, carried from Sunday";
    EXPECT_EQ(colourAt(12 * 60 + 30, 2), QColor(192, 255, 255)) << "Wednesday noon shows the bar";
    EXPECT_EQ(colourAt(23 * 60 + 30, 1), QColor(192, 255, 255)) << "Tuesday is not in the range";
    // The arrow's position is taken from the chart's own line, so this checks that it is painted
    // red where the model puts it, above the day rows.
    const double markerX = chart.Line2[0].x1;
    EXPECT_EQ(chartColourAt(chart, picture, markerX, 60), QColor(255, 0, 0)) << "the time arrow at 06:00";
}

TEST_F(DialogScreenshots, WeekdayMasksCounterAndCompare) {
    model::program().ControllerModel = 8;
    // The days are bit masks here: the 4 in the first one is bit 2, matching row 2, Wednesday.
    model::program().TimeSwitchParams[1] = {0, 1 + 4, 2 + 8, 22, 0, 6, 0};
    editor::currentBlocks().CurrentTimeSwitch = 1;
    blocks::ShowBlockDialog(model::BlockDialog::frmTimeswitchBlock, false, nullptr);
    blocks::frmTimeswitchBlock& clock = *blocks::OpenTimeSwitchDialog();
    keep(clock, "time_switch_masks.png");
    const QImage picture = clock.Picture1->grab().toImage();
    // 23 * 240 is 5520 twips past the start of the day, a few minutes before 23:00 and so well
    // after the 22:00 start.
    EXPECT_EQ(chartColourAt(*clock.Picture1, picture, 1200 + 23 * 240, 720 + 240 * 2 + 66), QColor(0, 0, 255))
        << "Wednesday from 22:00";
    EXPECT_FALSE(clock.Picture1->markersShown);
    EXPECT_EQ(platform::geometryTwips(clock).height, 8325 - 405) << "the weekday-mask form is taller";
    clock.Command1->click();

    model::program().CounterParams[3] = {0x22, 0, 1, 2, 3, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    model::program().Comments.CounterComments[3] = QStringLiteral("Bottles");
    editor::currentBlocks().CurrentCounter = 3;
    blocks::ShowBlockDialog(model::BlockDialog::counter_form, false, nullptr);
    blocks::counter_form& counter = *blocks::OpenCounterDialog();
    keep(counter, "counter.png");
    EXPECT_EQ(counter.windowTitle(), "Counters");
    counter.Command1->click();

    model::program().CompareParams[0] = {0x28, 0, 0, 1, 5, 0, 3};
    editor::currentBlocks().CurrentCompare = 0;
    blocks::ShowBlockDialog(model::BlockDialog::compare_form, false, nullptr);
    blocks::compare_form& compare = *blocks::OpenCompareDialog();
    keep(compare, "compare.png");
    EXPECT_EQ(compare.windowTitle(), "Compare counters");
    compare.Command1[1]->click();

    model::program().AnalogParams[2] = {0x40, 4, 210, 2 + 128, 2, 45};
    // The run is switched on only now, because the dialogs before this one are pictured in their
    // editing form.
    runtime::runState().SimulationRunning = true;
    runtime::runState().SimAnalogValues[1] = 523;
    editor::currentBlocks().CurrentAnalogBlock = 2;
    blocks::ShowBlockDialog(model::BlockDialog::analog_form, false, nullptr);
    blocks::analog_form& analog = *blocks::OpenAnalogDialog();
    ASSERT_TRUE(blocks::RefreshAnalogDialog());
    keep(analog, "analog_run.png");
    // V2's live value uses the scaling of its channel, without decimals, while the reference uses
    // the block's own two.
    EXPECT_EQ(analog.Label3[0]->text(), "00523");
    EXPECT_EQ(analog.Label3[1]->text(), "Vref = -012.34");
}

} // namespace
