#pragma once
// A cleared program with timers placed on the ladder, and the timer dialog opened on one of them the way
// the opener shows it: modeless beside a run, or shown for a modal step.
#include "blocks/block_dialogs.h"
#include "blocks/number_box.h"
#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "platform/host.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"
#include "model/app_state.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace timertest {

using TimerBytes = std::array<uint8_t, model::kTimerFields>;

// Puts timer n's coil with a coil function (84 trigger, 82 reset) on a line.
inline void placeTimerCoil(int line, int n, int16_t function) {
    auto& g = model::program().LadderGrid;
    g[line * 12 + 9] = function;
    g[line * 12 + 10] = model::kTimerT;
    g[line * 12 + 11] = int16_t(model::kOperandBase + n);
}

inline void placeTimerContact(int line, int column, int n, bool closed = false) {
    auto& g = model::program().LadderGrid;
    g[line * 12 + column] = int16_t(model::kTimerT + (closed ? model::kClosedOffset : 0));
    g[line * 12 + column + 1] = int16_t(model::kOperandBase + n);
}

class TimerDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = testsupport::clearedProgram();
        model::ProgramModified() = false;
        editor::currentBlocks() = editor::CurrentBlocks{};
        runtime::runState() = runtime::RunState{};
        runtime::compiledProgram() = runtime::CompiledProgram{};
        model::appState().LanguageOffset = 0;
        platform::setDecimalSeparatorOverride(QChar('.'));
    }
    void TearDown() override {
        blocks::UnloadAllBlockDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setDecimalSeparatorOverride(std::nullopt);
    }

    // The dialog as the opener shows it modeless during a run (or outside one, for a test that drives it
    // as the user of a modal window would).
    blocks::timer_form& open(int timer) {
        editor::currentBlocks().CurrentTimer = int16_t(timer);
        blocks::ShowBlockDialog(model::BlockDialog::timer_form, false, nullptr);
        blocks::timer_form* dialog = blocks::OpenTimerDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    TimerBytes& bytes(int timer) { return model::program().TimerParams[std::size_t(timer)]; }

    static void chooseRow(blocks::timer_form& f, int row) {
        f.gd1->setCurrentCell(row, 1);
        emit f.gd1->cellClicked(row, 1);
    }
    static void chooseBlock(blocks::timer_form& f, int index) {
        f.Combo1->setCurrentIndex(index);
        emit f.Combo1->activated(index);
    }
    static void type(blocks::NumberBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }
    static void leave(blocks::NumberBox* box) { emit box->Validate(); }
};

} // namespace timertest
