#pragma once
// The main frame started from the command line with a program of block elements, so that a test opens the
// block dialogs from the ladder as a user does; every dialog is unloaded after the test.
#include "editor/ladder_window_fixture.h"

#include "blocks/block_dialogs.h"
#include "editor/current_blocks.h"
#include "model/program_file.h"
#include "platform/host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace blocktest {

class BlockDialogsInFrame : public laddertest::LadderInFrameTest {
  protected:
    // Saves `program` as `fileName` and starts the frame with it; a derived SetUp calls it and returns
    // when it fails.
    void startWithProgram(const model::ProgramData& program, const char* fileName) {
        LadderInFrameTest::SetUp();
        editor::currentBlocks() = editor::CurrentBlocks{};
        platform::setDecimalSeparatorOverride(QChar('.'));
        path = programPath(fileName);
        ASSERT_TRUE(model::saveProgramFile(program, path));
        ASSERT_TRUE(startWith(path));
        frame().show();
    }
    void TearDown() override {
        blocks::UnloadAllBlockDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setDecimalSeparatorOverride(std::nullopt);
        LadderInFrameTest::TearDown();
    }

    QString path;
};

// Replaces the box's text as a user's typing over a selection does.
inline void type(QLineEdit* box, const char* text) {
    box->selectAll();
    box->insert(QString::fromLatin1(text));
}

} // namespace blocktest
