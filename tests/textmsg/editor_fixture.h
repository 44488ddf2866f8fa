#pragma once
// The text-message editor opened on one message as the properties command opens it, with the keyboard
// control bound from the build's library folder, and helpers that type, press and read cells.
#include "editor/current_blocks.h"
#include "model/program_model.h"
#include "runtime/run_state.h"
#include "textmsg/embedded_data_picker.h"
#include "textmsg/keyboard_binding.h"
#include "textmsg/text_message_window.h"
#include "textmsg/text_state.h"

#include "support/test_env.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace textmsgtest {

inline void resetTextMessageState() {
    model::program() = model::ProgramData{};
    model::ProgramModified() = false;
    editor::currentBlocks() = editor::CurrentBlocks{};
    runtime::runState() = runtime::RunState{};
    textmsg::textState() = textmsg::TextState{};
    textmsg::setKeyboardLibraryFolder(QStringLiteral(QUORVEL_LIBRARY_DIR));
}

class EditorTest : public testing::Test {
  protected:
    void SetUp() override { resetTextMessageState(); }
    void TearDown() override {
        window.reset();
        textmsg::setKeyboardLibraryFolder(std::nullopt);
    }

    void open(int message) {
        editor::currentBlocks().CurrentTextMessage = int16_t(message);
        window = std::make_unique<textmsg::run_text_form>();
        window->show();
    }
    // Puts element `number` (1-based) of a family as the first contact of a ladder line, so that the
    // picker offers its block.
    static void useInLadder(int line, int16_t familyCode, int number) {
        auto& grid = model::program().LadderGrid;
        grid[line * model::kCellsPerLine] = familyCode;
        grid[line * model::kCellsPerLine + 1] = int16_t(model::kOperandBase + number - 1);
    }
    void write(int message, int cell, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            model::program().TextMessageData[message][cell++] = b;
    }
    void type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(window.get(), c.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), k, modifiers);
    }
    int cursor() const { return window->cursorRow() * 12 + window->cursorColumn(); }
    // A row of the cells, "" shown as '_'.
    QString row(int r) const {
        QString text;
        for (int c = 0; c < 12; ++c) {
            const QString& t = window->cells()[r * 12 + c].text;
            text += t.isEmpty() ? QStringLiteral("_") : t;
        }
        return text;
    }
    QString shownRow(int r) const {
        QString text;
        for (int c = 0; c < 12; ++c)
            text += window->Label1[r * 12 + c]->text();
        return text;
    }
    const std::array<uint8_t, 36>& bytes(int message) const {
        return model::program().TextMessageData[message];
    }
    QAbstractButton* keyboardKey(const char* name) const {
        return window->KeyboardControl1->findChild<QAbstractButton*>(QLatin1String(name));
    }

    std::unique_ptr<textmsg::run_text_form> window;
};

} // namespace textmsgtest
