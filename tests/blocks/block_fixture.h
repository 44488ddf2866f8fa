#pragma once
// A cleared program and a block dialog of any kind opened on one block the way the opener shows it
// beside a run (modeless), so that a test can drive its controls as a user would, in or out of a run.
#include "blocks/analog_dialog.h"
#include "blocks/block_dialogs.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/hour_meter_dialog.h"
#include "blocks/number_box.h"
#include "blocks/time_switch_dialog.h"
#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "model/app_state.h"
#include "model/program_model.h"
#include "platform/host.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <utility>

#include <gtest/gtest.h>

namespace blocktest {

// Every kind of block dialog, with the short name by which a test reports it.
inline constexpr std::pair<model::BlockDialog, const char*> kEveryBlockDialog[] = {
    {model::BlockDialog::timer_form, "timer"},     {model::BlockDialog::counter_form, "counter"},
    {model::BlockDialog::analog_form, "analog"},   {model::BlockDialog::frmTimeswitchBlock, "time_switch"},
    {model::BlockDialog::compare_form, "compare"}, {model::BlockDialog::HourMeterFrm, "hour_meter"}};

class BlockDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = testsupport::clearedProgram();
        model::ProgramModified() = false;
        editor::currentBlocks() = editor::CurrentBlocks{};
        runtime::runState() = runtime::RunState{};
        runtime::compiledProgram() = runtime::CompiledProgram{};
        runtime::ResetSourceTables();
        model::appState().LanguageOffset = 0;
        platform::setDecimalSeparatorOverride(QChar('.'));
    }
    void TearDown() override {
        blocks::UnloadAllBlockDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setDecimalSeparatorOverride(std::nullopt);
    }

    // Puts element `code` with operand 210 + n in a contact position, or a coil with its function.
    static void placeContact(int line, int column, int16_t code, int n) {
        auto& g = model::program().LadderGrid;
        g[std::size_t(line * 12 + column)] = code;
        g[std::size_t(line * 12 + column + 1)] = int16_t(model::kOperandBase + n);
    }
    static void placeCoil(int line, int16_t function, int16_t code, int n) {
        auto& g = model::program().LadderGrid;
        g[std::size_t(line * 12 + 9)] = function;
        g[std::size_t(line * 12 + 10)] = code;
        g[std::size_t(line * 12 + 11)] = int16_t(model::kOperandBase + n);
    }

    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }
    static void leave(blocks::NumberBox* box) { emit box->Validate(); }
    // The widget that holds the focus after the user presses Alt and `key` in the shown dialog.
    static QWidget* focusAfterAccessKey(QWidget& dialog, Qt::Key key) {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return nullptr;
        QTest::keyClick(&dialog, key, Qt::AltModifier);
        return QApplication::focusWidget();
    }
    // The kind's open dialog, if any.
    static blocks::BlockDialogFrame* openDialog(model::BlockDialog kind) {
        const std::pair<model::BlockDialog, blocks::BlockDialogFrame*> open[] = {
            {model::BlockDialog::timer_form, blocks::OpenTimerDialog()},
            {model::BlockDialog::counter_form, blocks::OpenCounterDialog()},
            {model::BlockDialog::analog_form, blocks::OpenAnalogDialog()},
            {model::BlockDialog::frmTimeswitchBlock, blocks::OpenTimeSwitchDialog()},
            {model::BlockDialog::compare_form, blocks::OpenCompareDialog()},
            {model::BlockDialog::HourMeterFrm, blocks::OpenHourMeterDialog()}};
        for (const auto& [k, dialog] : open)
            if (k == kind)
                return dialog;
        return nullptr;
    }
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
};

} // namespace blocktest
