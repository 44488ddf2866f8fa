// Every block dialog read as a user reads it, in each language: opened
// on its block for editing and again beside a run with its live status shown, every caption, option text,
// group title and value whole, nothing over another and nothing beyond the window.
// QUORVEL_SHOTS=<folder> keeps a picture of each.
#include "block_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/analog_scaling_dialog.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/hour_meter_dialog.h"
#include "blocks/time_switch_dialog.h"
#include "blocks/timer_dialog.h"
#include "model/block_fields.h"
#include "platform/form_scaling.h"
#include "platform/screen.h"
#include "support/text_fit.h"

#include <QDir>

#include <vector>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

struct Look {
    const char* language;
    int16_t offset;
    int dpi;
};

void PrintTo(const Look& look, std::ostream* os) {
    *os << look.language << " at " << look.dpi << " DPI";
}

class BlockDialogTexts : public blocktest::BlockDialogTest, public testing::WithParamInterface<Look> {
  protected:
    void SetUp() override {
        BlockDialogTest::SetUp();
        const Look& look = GetParam();
        model::appState().LanguageOffset = look.offset;
        platform::setScreenOverride(platform::ScreenInfo{1280, 1024, double(look.dpi), double(look.dpi)});
        platform::MeasureScreenDpi();
        platform::MeasureScreenScaleFactor();
        useEveryBlock();
    }

    // One block of each kind on the ladder, each with its longest texts: a timer with two presets in
    // minutes and hours, a counter with decimals, an hour meter at its largest preset.
    void useEveryBlock() {
        model::ProgramData& p = model::program();
        placeContact(0, 0, model::kTimerT, 0);
        placeContact(1, 0, model::kCounterC, 0);
        placeContact(2, 0, model::kAnalogA, 0);
        placeContact(3, 0, model::kTimeSwitch, 0);
        placeContact(4, 0, model::kCompareP, 0);
        placeContact(5, 0, model::kHourMeterH, 0);
        auto& t1 = p.TimerParams[0];
        t1[model::TimerField::Mode] = 5;
        t1[model::TimerField::Units] = uint8_t(1 | (2 << 4));
        p.HourMeterParams[0][model::HourMeterField::SetPoint] = 9;
        for (int k = 1; k < 5; ++k)
            p.HourMeterParams[0][std::size_t(model::HourMeterField::SetPoint + k)] = 9;
        p.TimeSwitchParams[0] = {0, 1, 7, 8, 30, 23, 59};
        runtime::compiledProgram().TimerTriggerSource.fill(runtime::kNotConnected);
        runtime::compiledProgram().TimerResetSource.fill(runtime::kNotConnected);
    }

    void measure(QWidget& window, const std::string& what) {
        SCOPED_TRACE(what);
        QCoreApplication::processEvents();
        if (const char* folder = std::getenv("QUORVEL_SHOTS"))
            window.grab().save(
                QDir(QString::fromLocal8Bit(folder))
                    .filePath(QStringLiteral("%1_%2_%3.png")
                                  .arg(QString::fromStdString(what), QLatin1String(GetParam().language))
                                  .arg(GetParam().dpi)));
        const std::vector<testsupport::TextFault> faults = testsupport::textFaults(window);
        EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, window.objectName()).toStdString();
    }

    // The kind's dialog opened on block 1, for editing or beside a run after one refresh.
    void measureDialog(model::BlockDialog kind, const char* name, bool inRun) {
        runtime::runState().SimulationRunning = inRun;
        blocks::ShowBlockDialog(kind, false, nullptr);
        QWidget* window = openDialog(kind);
        ASSERT_NE(window, nullptr) << name;
        if (inRun) {
            ASSERT_TRUE(blocks::RefreshBlockDialogs());
        }
        measure(*window, std::string(name) + (inRun ? "_run" : ""));
        blocks::UnloadAllBlockDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runtime::runState().SimulationRunning = false;
    }
};

TEST_P(BlockDialogTexts, EveryDialogShowsItsTextsWholeForEditingAndBesideARun) {
    for (const auto& [kind, name] : blocktest::kEveryBlockDialog)
        for (bool inRun : {false, true})
            measureDialog(kind, name, inRun);
}

// The weekday-mask layout of the time-switch dialog, which the two-level controllers show.
TEST_P(BlockDialogTexts, TheTimeSwitchWithWeekdayMasksShowsItsTextsWhole) {
    model::program().ControllerModel = 9;
    for (bool inRun : {false, true})
        measureDialog(model::BlockDialog::frmTimeswitchBlock, "time_switch_masks", inRun);
}

TEST_P(BlockDialogTexts, TheAnalogScalingDialogShowsItsTextsWholeOnEveryTab) {
    model::program().ExpansionPresent = {-1, -1, -1};
    blocks::frmAnalogScaling dialog;
    dialog.Form_Load();
    dialog.show();
    for (int tab = 0; tab < dialog.tabModule->count(); ++tab) {
        dialog.tabModule->setCurrentIndex(tab);
        dialog.tabModule_Click();
        measure(dialog, "analog_scaling_" + std::to_string(tab));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, BlockDialogTexts,
                         testing::Values(Look{"en", model::kEnglishOffset, 96},
                                         Look{"pt", model::kPortugueseOffset, 96},
                                         Look{"pl", model::kPolishOffset, 96},
                                         Look{"es", model::kSpanishOffset, 96}),
                         [](const testing::TestParamInfo<Look>& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.dpi);
                         });

} // namespace
