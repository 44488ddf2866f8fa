// The run-time parameter monitor as a user meets it: a program using every block kind opened through
// View > Parameters, the six grids it lists, the live values of a run landing in the right rows even after
// the ladder changed under an open monitor, and a double-click opening the block's own dialog.
// QUORVEL_SCREENSHOT=<file> keeps a picture of the monitor during a run.
#include "run_windows/run_parameters.h"

#include "blocks/block_dialogs.h"
#include "blocks/counter_dialog.h"
#include "editor/current_blocks.h"
#include "model/app_state.h"
#include "model/block_fields.h"
#include "model/block_usage.h"
#include "platform/form_scaling.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "runtime/monitor_grids.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"
#include "support/test_env.h"
#include "support/text_fit.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>

#include <cstdlib>
#include <memory>

namespace {

using namespace drawing;
using runtime::MonitorGrid;
using scanning::inI;

// These helpers take the block number as the user writes it, from 1, while the parameter records
// count from 0: A(1) belongs to AnalogParams[0].
Contact A(int n) {
    return element(model::kAnalogA, n);
}
Contact P(int n) {
    return element(model::kCompareP, n);
}
Contact RTC(int n) {
    return element(model::kTimeSwitch, n);
}
Coil coil(int16_t function, Contact c) {
    return {function, c};
}

// Stores a number as the parameter records hold it: one decimal digit per byte, most significant
// first, padded with zeros. It fills from the last byte backwards, so 25 in four digits becomes 0,
// 0, 2, 5. The value must not be negative, and digits beyond count are dropped.
void digits(uint8_t* to, int count, int value) {
    for (int k = count - 1; k >= 0; --k, value /= 10)
        to[k] = uint8_t(value % 10);
}

// Every kind of block in one ladder: T3 timed by I1 (seconds, 2.5 s), C2 counted by I2 and C3 named only
// by the compare block P1 (C3 >= 1234), A1 comparing V1 with a negative reference, RTC1 on weekdays and
// RTC2 used but without days, H1 enabled by I3.
void drawEveryBlockKind() {
    // A DC model, because analog blocks stay off on an AC one and A1 has to come on during a run.
    model::program().ControllerModel = 1;
    draw(0, rung(coil(model::kCoilTrigger, T(3)), I(1)));
    draw(1, rung(coil(model::kCoilStateChange, Q(1)), T(3)));
    draw(2, rung(coil(model::kCoilCount, C(2)), I(2)));
    draw(3, rung(coil(model::kCoilStateChange, Q(2)), P(1)));
    draw(4, rung(coil(model::kCoilStateChange, Q(3)), A(1)));
    draw(5, rung(coil(model::kCoilStateChange, Q(4)), RTC(1)));
    draw(6, rung(coil(model::kCoilStateChange, M(1)), RTC(2)));
    draw(7, rung(coil(model::kCoilEnable, H(1)), I(3)));
    model::ProgramData& p = model::program();
    auto& t3 = p.TimerParams[2];
    t3[model::TimerField::Mode] = 0;
    // With the unit left at 0 the four digits count tenths of a second, so 25 is listed as 002.5
    // s.
    digits(&t3[model::TimerField::SetPoint1], 4, 25);
    t3[model::TimerField::Flags] = model::kBlockLockedBit;
    p.Comments.TimerComments[2] = QStringLiteral("Delay");
    auto& c2 = p.CounterParams[1];
    // The bits from 5 up hold the number of decimals. Two of them turn the preset 1234 into
    // 012.34.
    c2[model::CounterField::Flags] = uint8_t(model::CounterField::RetentiveBit | (2 << 5));
    digits(&c2[model::CounterField::Preset], 5, 1234);
    // Indexes 1 and 2 are C2 and C3. One display unit per pulse makes their displayed value equal
    // to the pulse count.
    for (int counter : {1, 2}) {
        digits(&p.CounterParams[counter][model::CounterField::Pulses], 5, 1);
        digits(&p.CounterParams[counter][model::CounterField::DisplayUnits], 5, 1);
    }
    auto& p1 = p.CompareParams[0];
    // The operator code sits in the bits from 4 up, and 2 is >=. The reference bit makes the block
    // compare with the number stored below instead of with a second counter.
    p1[model::CompareField::Flags] = uint8_t((2 << 4) | model::CompareField::ReferenceCountBit);
    digits(&p1[model::CompareField::Reference], 5, 1234);
    // The low half of the byte is the first counter's index, so 2 names C3. No rung draws C3,
    // which makes this byte the only thing that brings it into the counter grid.
    p1[model::CompareField::ComparedCounters] = 2;
    auto& a1 = p.AnalogParams[0];
    a1[model::AnalogField::Flags] = uint8_t(2 << 5);
    // The reference is split over two bytes: 1234 is 4 * 256 + 210. With the two decimals from the
    // flags and the sign byte below, it reads -12.34.
    a1[model::AnalogField::ReferenceHigh] = 1234 / 256;
    a1[model::AnalogField::ReferenceLow] = 1234 % 256;
    // The first operand is channel index 0, which is V1. The value 8 in the upper half selects the
    // reference instead of a second channel.
    a1[model::AnalogField::Inputs] = uint8_t((0 << 1) | (8 << 4));
    a1[model::AnalogField::ReferenceSign] = 45;
    auto& rtc1 = p.TimeSwitchParams[0];
    // On this controller model the day fields hold a single day number, 1 for Monday and 5 for
    // Friday. RTC2 gets no days, which keeps it out of the grid although it is drawn.
    rtc1[model::TimeSwitchField::OnDays] = 1;
    rtc1[model::TimeSwitchField::OffDays] = 5;
    rtc1[model::TimeSwitchField::OnHour] = 7;
    rtc1[model::TimeSwitchField::OnMinute] = 30;
    rtc1[model::TimeSwitchField::OffHour] = 17;
    digits(&p.HourMeterParams[0][model::HourMeterField::SetPoint], 5, 12345);
    // V1 from 0 to 1000 with no decimals: the display value is the raw reading.
    auto& v1 = p.AnalogScalingParams[0];
    v1[model::AnalogScalingField::DecimalPoint] = 0;
    // The digits follow the sign byte, hence the + 1.
    digits(&v1[model::AnalogScalingField::MaximumSign + 1], 5, 1000);
}

// A cell without an item reads as an empty text, so an expected "" accepts a missing item as well
// as a blank one.
QStringList rowTexts(const QTableWidget& table, int row) {
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts << (table.item(row, column) ? table.item(row, column)->text() : QString());
    return texts;
}

// Each row must have an item in column 0, since the label there is what ties the row to its block.
QStringList labels(const QTableWidget& table) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, 0)->text();
    return texts;
}

// Draws the whole program before a test opens the monitor, because the grids are filled from the
// blocks in use. The frame stands in for the main window, and menuChecked records what its
// Parameters menu entry would show.
class Monitor : public testing::Test {
  protected:
    void SetUp() override {
        scanning::prepareFreshProgram();
        editor::currentBlocks() = editor::CurrentBlocks{};
        drawEveryBlockKind();
        frame = std::make_unique<QWidget>();
        run_windows::monitorFrameLinks().ShowParametersOpen = [this](bool open) { menuChecked = open; };
    }
    // The monitor is unloaded while the frame link still exists, since closing reports through it.
    // The link is then cleared because it captures this fixture and the links outlive it. The
    // running flag is reset for the tests that start a run and never end it.
    void TearDown() override {
        run_windows::UnloadRunParameters();
        blocks::UnloadAllBlockDialogs();
        run_windows::monitorFrameLinks().ShowParametersOpen = nullptr;
        model::windowLinks() = model::WindowLinks{};
        runtime::runState().SimulationRunning = false;
    }
    run_parameters& openMonitor() {
        run_windows::ToggleRunParameters(frame.get());
        // ASSERT cannot be used in a function that returns a value, so a failure here is only
        // recorded and the next line still dereferences the pointer.
        EXPECT_NE(run_windows::RunParametersWindow(), nullptr);
        return *run_windows::RunParametersWindow();
    }
    std::unique_ptr<QWidget> frame;
    bool menuChecked = false;
};

TEST_F(Monitor, ListsEveryUsedBlockOnItsTabWithItsParameters) {
    run_parameters& monitor = openMonitor();
    EXPECT_TRUE(menuChecked);
    EXPECT_EQ(monitor.tabParameters->count(), 6);
    const QTableWidget& timers = *monitor.grid(MonitorGrid::Timers);
    EXPECT_EQ(labels(timers), QStringList{"T 3"});
    // Without a run the live cells stay empty: the inputs, the elapsed time and the contact state.
    // The lock bit gives the "Yes" before the comment.
    EXPECT_EQ(rowTexts(timers, 0),
              (QStringList{"T 3", "", "", "A", "002.5 s", "--", "", "", "Yes", "Delay"}));
    const QTableWidget& counters = *monitor.grid(MonitorGrid::Counters);
    EXPECT_EQ(labels(counters), (QStringList{"C 2", "C 3"})) << "C3 is listed through P1 alone";
    EXPECT_EQ(rowTexts(counters, 0), (QStringList{"C 2", "", "", "", "012.34", "", "", "No", "Yes", ""}));
    EXPECT_EQ(rowTexts(*monitor.grid(MonitorGrid::Analog), 0),
              (QStringList{"A 1", "V1", ">", "Vref", "", "", "", "No", ""}));
    const QTableWidget& switches = *monitor.grid(MonitorGrid::TimeSwitches);
    EXPECT_EQ(labels(switches), QStringList{"RTC 1"}) << "RTC2 has no days and is not listed";
    const QLocale locale = QLocale::system();
    // The short day names come from the system locale, so the expected texts are built the same
    // way and not written out. The off minute was never set and reads 00.
    EXPECT_EQ(rowTexts(switches, 0),
              (QStringList{"RTC 1", locale.dayName(1, QLocale::ShortFormat),
                           locale.dayName(5, QLocale::ShortFormat), "07 : 30", "17 : 00", "", "No", ""}));
    EXPECT_EQ(rowTexts(*monitor.grid(MonitorGrid::Compare), 0),
              (QStringList{"P 1", "C3", ">=", "Abs.Value", "", "", "", "NO", ""}));
    EXPECT_EQ(rowTexts(*monitor.grid(MonitorGrid::HourMeters), 0),
              (QStringList{"H 1", "", "", "", "123.45", "", "", "", "No", ""}));

    monitor.CloseButton_Click();
    EXPECT_EQ(run_windows::RunParametersWindow(), nullptr);
    EXPECT_FALSE(menuChecked);
}

TEST_F(Monitor, EscFromAGridClosesTheWindow) {
    run_parameters& monitor = openMonitor();
    QTableWidget* counters = monitor.grid(MonitorGrid::Counters);
    // A grid on a hidden tab cannot take the focus, so its tab is selected first. The key is sent
    // to the grid itself, which must not keep Esc for its own use.
    monitor.tabParameters->setCurrentIndex(int(MonitorGrid::Counters));
    counters->setFocus();
    QTest::keyClick(counters, Qt::Key_Escape);
    EXPECT_EQ(run_windows::RunParametersWindow(), nullptr);
    EXPECT_FALSE(menuChecked);
}

TEST_F(Monitor, AProgramWithoutBlocksShowsHeadersOnlyAndADoubleClickDoesNothing) {
    // Only the ladder is cleared, and the parameter records written by SetUp are still there. The
    // rows must therefore depend on the blocks being used, not on records being filled in.
    clearLadder();
    run_parameters& monitor = openMonitor();
    int opened = 0;
    model::windowLinks().ShowBlockDialog = [&opened](model::BlockDialog, bool) { ++opened; };
    for (int k = 0; k < runtime::kMonitorGrids; ++k) {
        EXPECT_EQ(monitor.grid(MonitorGrid(k))->rowCount(), 0) << "grid " << k;
        EXPECT_GT(monitor.grid(MonitorGrid(k))->columnCount(), 7) << "grid " << k;
        monitor.Grid_DblClick(MonitorGrid(k), 0);
    }
    EXPECT_EQ(opened, 0);
}

// Runs the scans through the run loop's display step, as the menu's run does after every pass.
TEST_F(Monitor, ARunRefreshesTheSelectedGridWithLiveValues) {
    run_parameters& monitor = openMonitor();
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    const QTableWidget& timers = *monitor.grid(MonitorGrid::Timers);
    // A step gives the milliseconds since the last scan and the inputs that are on. This first one
    // takes no time, so T3 is triggered and still shows 000.0 s.
    runner.scan({0, inI(1)});
    ASSERT_TRUE(runtime::RefreshRunDialogs());
    EXPECT_EQ(rowTexts(timers, 0).mid(1, 7), (QStringList{"Y", "", "A", "002.5 s", "--", "000.0 s", "No"}))
        << "the reset input is not connected and stays empty";
    // Two steps of 1500 ms make 3.0 s, past the preset of 2.5 s. The elapsed time stops at the
    // preset and the contact comes on.
    runner.scan({1500, inI(1)});
    runner.scan({1500, inI(1)});
    ASSERT_TRUE(model::windowLinks().ShowRunParameters());
    EXPECT_EQ(timers.item(0, 6)->text(), "002.5 s");
    EXPECT_EQ(timers.item(0, 7)->text(), "Yes");

    monitor.tabParameters->setCurrentIndex(int(MonitorGrid::Analog));
    // The step's function sets the reading for the scan: 734 on V1 is above -12.34, so A1 comes
    // on.
    runner.scan({0, 0, [] { runtime::runState().SimAnalogValues[0] = 734; }});
    ASSERT_TRUE(runtime::RefreshRunDialogs());
    EXPECT_EQ(rowTexts(*monitor.grid(MonitorGrid::Analog), 0).mid(4, 3),
              (QStringList{"00734", "-012.34", "Yes"}));
    // That scan had I1 off, so a refreshed timers grid would show "N" here. The old "Y" proves
    // that only the selected tab is written.
    EXPECT_EQ(timers.item(0, 1)->text(), "Y") << "the hidden timers grid keeps its last refresh";

    monitor.tabParameters->setCurrentIndex(int(MonitorGrid::HourMeters));
    runner.scan({0, inI(3)});
    ASSERT_TRUE(runtime::RefreshRunDialogs());
    EXPECT_EQ(rowTexts(*monitor.grid(MonitorGrid::HourMeters), 0).mid(1, 3), (QStringList{"Y", "", ""}));

    if (const char* file = std::getenv("QUORVEL_SCREENSHOT")) {
        monitor.tabParameters->setCurrentIndex(int(MonitorGrid::Timers));
        ASSERT_TRUE(model::windowLinks().ShowRunParameters());
        ASSERT_TRUE(monitor.grab().save(QString::fromLocal8Bit(file)));
    }
    // Ending the run closes the window, so monitor and timers must not be used after this call.
    runtime::EndSimulation();
    EXPECT_EQ(run_windows::RunParametersWindow(), nullptr) << "the end of a run closes the monitor";
}

// The monitor was filled while only T3 was drawn; T1 is added before the run. Its live values must land
// in its own row, never in T3's.
TEST_F(Monitor, ARunAfterALadderEditRefillsSoValuesLandInTheirOwnRows) {
    run_parameters& monitor = openMonitor();
    ASSERT_EQ(labels(*monitor.grid(MonitorGrid::Timers)), QStringList{"T 3"});
    // T1 sorts before T3 and takes row 0, the row T3 had when the monitor was filled. Values
    // written by the old row numbers would land in the wrong block's row. I4 stays off, so T1
    // shows "N" and 000.0 s beside T3's "Y" and 001.0 s.
    draw(8, rung(coil(model::kCoilTrigger, T(1)), I(4)));
    digits(&model::program().TimerParams[0][model::TimerField::SetPoint1], 4, 100);
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    runner.scan({0, inI(1)});
    runner.scan({1000, inI(1)});
    ASSERT_TRUE(runtime::RefreshRunDialogs());
    const QTableWidget& timers = *monitor.grid(MonitorGrid::Timers);
    ASSERT_EQ(labels(timers), (QStringList{"T 1", "T 3"}));
    EXPECT_EQ(rowTexts(timers, 0).mid(1, 6), (QStringList{"N", "", "A", "010.0 s", "--", "000.0 s"}));
    EXPECT_EQ(rowTexts(timers, 1).mid(1, 6), (QStringList{"Y", "", "A", "002.5 s", "--", "001.0 s"}));

    // The same while the run goes on: a grid whose rows no longer name the used blocks is refilled.
    model::program().TimerParams[0][0] &= uint8_t(~model::kBlockUsedBit);
    // With its used bit cleared, T1 leaves the grid and T3 moves back to row 0. T3's time is not
    // disturbed by the refill: 1.0 s plus 500 ms gives 1.5 s.
    runner.scan({500, inI(1)});
    ASSERT_TRUE(runtime::RefreshRunDialogs());
    ASSERT_EQ(labels(timers), QStringList{"T 3"});
    EXPECT_EQ(timers.item(0, 6)->text(), "001.5 s");
}

TEST_F(Monitor, ADoubleClickOpensTheDialogOfTheRowsBlock) {
    run_parameters& monitor = openMonitor();
    std::vector<std::pair<model::BlockDialog, bool>> shown;
    // The recorder takes the place of the real dialogs, which would be modal here and block the
    // test.
    model::windowLinks().ShowBlockDialog = [&shown](model::BlockDialog dialog, bool modal) {
        shown.emplace_back(dialog, modal);
    };
    // The row is not the block number. Row 1 of the counters is C3, so the current counter becomes
    // index 2, and row 0, opened further down, is C2 with index 1.
    monitor.Grid_DblClick(MonitorGrid::Counters, 1);
    monitor.Grid_DblClick(MonitorGrid::TimeSwitches, 0);
    monitor.Grid_DblClick(MonitorGrid::HourMeters, 0);
    ASSERT_EQ(shown.size(), 2u) << "the hour-meter grid opens nothing";
    EXPECT_EQ(shown[0], std::pair(model::BlockDialog::counter_form, true)) << "modal outside a run";
    EXPECT_EQ(shown[1], std::pair(model::BlockDialog::frmTimeswitchBlock, true));
    EXPECT_EQ(editor::currentBlocks().CurrentCounter, 2);
    EXPECT_EQ(editor::currentBlocks().CurrentTimeSwitch, 0);

    // During a run the real dialog opens beside the run, on the row's block.
    blocks::ConnectBlockDialogLinks(frame.get());
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    monitor.Grid_DblClick(MonitorGrid::Counters, 0);
    ASSERT_NE(blocks::OpenCounterDialog(), nullptr);
    EXPECT_EQ(editor::currentBlocks().CurrentCounter, 1);
    // The monitor has to stay open beside the dialog, since the run goes on.
    EXPECT_EQ(run_windows::RunParametersWindow(), &monitor);
}

// Every block at its longest texts: a two-digit block number, presets and times at their widest, the
// weekday lists of a controller with day masks and every day set.
void widenEveryText() {
    model::ProgramData& p = model::program();
    p.ControllerModel = 9;
    // Rungs 8 to 10 are free in the base program, so its blocks stay listed next to the wide ones.
    draw(8, rung(coil(model::kCoilTrigger, T(16)), I(4)));
    draw(9, rung(coil(model::kCoilEnable, H(4)), I(5)));
    draw(10, rung(coil(model::kCoilStateChange, M(2)), RTC(16)));
    auto& t16 = p.TimerParams[15];
    t16[model::TimerField::Mode] = 5;
    // Each set point has its own unit, the first in the low half of the byte: 9959 is minutes and
    // seconds, 2359 is hours and minutes.
    t16[model::TimerField::Units] = uint8_t(1 | (2 << 4));
    digits(&t16[model::TimerField::SetPoint1], 4, 9959);
    digits(&t16[model::TimerField::SetPoint2], 4, 2359);
    digits(&p.HourMeterParams[3][model::HourMeterField::SetPoint], 5, 99999);
    auto& rtc16 = p.TimeSwitchParams[15];
    // On this model the field is a mask with one bit per day, so 0x7F sets all seven and gives the
    // longest day list.
    rtc16[model::TimeSwitchField::OnDays] = 0x7F;
    rtc16[model::TimeSwitchField::OffDays] = 0x7F;
    rtc16[model::TimeSwitchField::OnHour] = 8;
    rtc16[model::TimeSwitchField::OnMinute] = 30;
    rtc16[model::TimeSwitchField::OffHour] = 23;
    rtc16[model::TimeSwitchField::OffMinute] = 59;
    auto& c2 = p.CounterParams[1];
    c2[model::CounterField::Flags] = uint8_t(model::CounterField::RetentiveBit | (4 << 5));
    digits(&c2[model::CounterField::Preset], 5, 99999);
}

struct MonitorLook {
    const char* language;
    int16_t offset;
    int dpi;
};

// GoogleTest finds this overload by the argument's type and prints a failing case with it, instead
// of dumping the bytes of the struct.
void PrintTo(const MonitorLook& look, std::ostream* os) {
    *os << look.language << " at " << look.dpi << " DPI";
}

class MonitorLooks : public Monitor, public testing::WithParamInterface<MonitorLook> {};

// Each tab of the monitor during a run, in every language, with every label, header and value whole.
// QUORVEL_SCREENSHOT_DIR= <folder> keeps a picture of each tab.
TEST_P(MonitorLooks, EveryTabShowsItsTextsWholeDuringARun) {
    const MonitorLook& look = GetParam();
    // The wide texts, the language and the screen all have to be set before the monitor opens,
    // because it is filled, labelled and sized from them at that point.
    widenEveryText();
    model::appState().LanguageOffset = look.offset;
    platform::setScreenOverride(platform::ScreenInfo{1280, 1024, double(look.dpi), double(look.dpi)});
    platform::MeasureScreenDpi();
    // Catches message boxes, which would otherwise wait for a user. A header without a text in the
    // language shows up as a recorded prompt.
    testsupport::ScriptedBoxes boxes;
    run_parameters& monitor = openMonitor();
    EXPECT_TRUE(boxes.prompts().empty()) << "every header has its text in the language";
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    // These inputs power T3, H1, T16 and H4, so the live columns have values to measure as well.
    runner.scan({0, inI(1) | inI(3) | inI(4) | inI(5)});
    for (int tab = 0; tab < runtime::kMonitorGrids; ++tab) {
        SCOPED_TRACE(monitor.tabParameters->tabText(tab).toStdString());
        monitor.tabParameters->setCurrentIndex(tab);
        // A refresh writes the selected tab only, so each tab is selected first and then filled
        // before its texts are checked.
        ASSERT_TRUE(model::windowLinks().ShowRunParameters());
        QCoreApplication::processEvents();
        if (const char* folder = std::getenv("QUORVEL_SCREENSHOT_DIR"))
            monitor.grab().save(QStringLiteral("%1/monitor_%2_%3_%4.png")
                                    .arg(QString::fromLocal8Bit(folder), QLatin1String(look.language))
                                    .arg(look.dpi)
                                    .arg(tab));
        const auto faults = testsupport::textFaults(monitor);
        EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, monitor.objectName()).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MonitorLooks,
                         testing::Values(MonitorLook{"en", model::kEnglishOffset, 96},
                                         MonitorLook{"pt", model::kPortugueseOffset, 96},
                                         MonitorLook{"pl", model::kPolishOffset, 96},
                                         MonitorLook{"es", model::kSpanishOffset, 96}),
                         [](const testing::TestParamInfo<MonitorLook>& info) {
                             // Gives names such as en_96. GoogleTest allows only letters, digits
                             // and underscores here, and each name must be unique.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.dpi);
                         });

TEST(MonitorCellTexts, TimesPresetsAndDaysAsTheGridsWriteThem) {
    struct Elapsed {
        uint8_t unit;
        float seconds;
        const char* text;
    };
    // Elapsed times are cut, not rounded: 59.9 s is still 00:59, and 3599.9 s is still 59 minutes.
    // 754 s is 12 * 60 + 34, and 7260 s is two hours and one minute.
    for (const Elapsed& e :
         {Elapsed{0, 12.5f, "012.5 s"}, Elapsed{1, 59.9f, "00:59 m:s"}, Elapsed{1, 754.0f, "12:34 m:s"},
          Elapsed{2, 3599.9f, "00:59 h:m"}, Elapsed{2, 7260.0f, "02:01 h:m"}})
        EXPECT_EQ(runtime::ElapsedTimeText(e.unit, e.seconds), e.text) << e.seconds;
    // The last four arguments are the preset's digits. Unit 0 reads them as tenths of a second,
    // the other two as two pairs around a colon.
    EXPECT_EQ(runtime::TimerPresetText(0, 0, 1, 2, 5), "012.5 s");
    EXPECT_EQ(runtime::TimerPresetText(1, 0, 1, 3, 0), "01:30 m:s");
    EXPECT_EQ(runtime::TimerPresetText(2, 1, 2, 0, 5), "12:05 h:m");

    const uint8_t preset[5] = {0, 1, 2, 3, 4};
    EXPECT_EQ(runtime::CounterPresetText(preset, 0), "01234");
    EXPECT_EQ(runtime::CounterPresetText(preset, 2), "012.34");
    const uint8_t meter[5] = {1, 2, 3, 4, 5};
    // The unit moves the decimal point through the same five digits: hundredths, tenths, then
    // whole hours.
    EXPECT_EQ(runtime::HourMeterPresetText(meter, 0), "123.45");
    EXPECT_EQ(runtime::HourMeterPresetText(meter, 1), "1234.5");
    EXPECT_EQ(runtime::HourMeterPresetText(meter, 2), "12345");

    struct Meter {
        uint8_t unit;
        double seconds;
        const char* text;
    };
    // One step is 36 s in unit 0 and 360 s in unit 1. Counts above 99999 steps stay at the highest
    // value, so 36 s * 200000, which is 2000 hours, reads 999.99. The time is cut: 7199 s is one
    // second short of two hours and reads 00001. Unit 3 is no known unit and gives an empty text.
    for (const Meter& m :
         {Meter{0, 3600.0, "001.00"}, Meter{0, 36.0 * 99999, "999.99"}, Meter{0, 36.0 * 200000, "999.99"},
          Meter{1, 3600.0, "0001.0"}, Meter{1, 360.0 * 150000, "9999.9"}, Meter{2, 7199.0, "00001"},
          Meter{3, 7200.0, ""}})
        EXPECT_EQ(runtime::HourMeterTimeText(m.unit, m.seconds), m.text) << int(m.unit) << " " << m.seconds;

    // Model 9 reads the byte as a mask with Monday in bit 0, so bits 0, 2 and 4 are Monday,
    // Wednesday and Friday. Model 1 reads it as one day number. Zero means no day in both.
    EXPECT_EQ(runtime::DayText(0b10101, 9), "Mon, Wed, Fri");
    EXPECT_EQ(runtime::DayText(0, 9), "--");
    EXPECT_EQ(runtime::DayText(0, 1), "--");
    EXPECT_EQ(runtime::DayText(7, 1), QLocale::system().dayName(7, QLocale::ShortFormat));

    // The width is always five digits, with the point added between them: no decimals gives 00012,
    // one decimal gives 0012.5.
    EXPECT_EQ(runtime::FixedPointText(0, 12), "00012");
    EXPECT_EQ(runtime::FixedPointText(1, 12.5), "0012.5");
}

// Labels count from 1 and blocks from 0, so index 11 is RTC 12 in both directions. A label is
// refused with -1 when its number is past the last block of that kind (T 16 is accepted, T 17 is
// not), when its prefix belongs to another grid, or when it is empty.
TEST(MonitorCellTexts, RowLabelsReadBackOnlyAsTheirGridsBlocks) {
    EXPECT_EQ(runtime::RowLabel(MonitorGrid::TimeSwitches, 11), "RTC 12");
    EXPECT_EQ(runtime::BlockOfRowLabel(MonitorGrid::TimeSwitches, "RTC 12"), 11);
    EXPECT_EQ(runtime::BlockOfRowLabel(MonitorGrid::Timers, "T 16"), 15);
    EXPECT_EQ(runtime::BlockOfRowLabel(MonitorGrid::Timers, "T 17"), -1);
    EXPECT_EQ(runtime::BlockOfRowLabel(MonitorGrid::HourMeters, "H 5"), -1);
    EXPECT_EQ(runtime::BlockOfRowLabel(MonitorGrid::Counters, "T 1"), -1);
    EXPECT_EQ(runtime::BlockOfRowLabel(MonitorGrid::Compare, ""), -1);
}

} // namespace
