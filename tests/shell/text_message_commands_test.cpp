// The frame's ways into the text-message window: the properties command on an X coil opens the editor on
// that message, and View > Device Screen hides and shows the device screen during a run.
#include "blocks/block_dialogs.h"
#include "editor/current_blocks.h"
#include "editor/editor_state.h"
#include "editor/element_properties.h"
#include "model/app_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"
#include "shell/opening_form.h"
#include "support/test_env.h"
#include "textmsg/text_message_window.h"
#include "textmsg/text_state.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the frame's own commands against a real frmMain and checks what they do to the
// text-message window and the shared state. That state lives in global accessors, so the fixture
// resets it before building the frame, and each test then sets the cells or flags its command
// reads. One test edits a message through a scripted modal dialog, the other toggles the run-time
// display through its menu action.
class TextMessageCommands : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = model::ProgramData{};
        model::program().LadderGrid.fill(128);
        model::ProgramModified() = false;
        model::appState() = model::AppState{};
        model::appState().LanguageDialogDone = 1;
        runtime::runState() = runtime::RunState{};
        textmsg::textState() = textmsg::TextState{};
        editor::currentBlocks() = editor::CurrentBlocks{};
        model::windowLinks() = model::WindowLinks{};
        frame = std::make_unique<frmMain>();
        // A plain pointer: the fixture's unique_ptr keeps ownership of the frame.
        model::MainWindow() = frame.get();
        blocks::ConnectBlockDialogLinks(frame.get());
        frame->Form_Load();
        frame->splash.reset();
    }
    void TearDown() override {
        // The text window can outlive a test, since the toggle test ends with it hidden but still
        // loaded, so it is unloaded while the frame still exists.
        textmsg::UnloadTextMessageWindow();
        frame.reset();
        model::windowLinks() = model::WindowLinks{};
    }

    std::unique_ptr<frmMain> frame;
};

TEST_F(TextMessageCommands, PropertiesOnAnXCoilEditsThatMessage) {
    auto& grid = model::program().LadderGrid;
    grid[12 * 4 + 0] = model::kInputI;
    grid[12 * 4 + 1] = 210;
    grid[12 * 4 + 9] = model::kCoilEnable;
    grid[12 * 4 + 10] = model::kTextMessageX;
    grid[12 * 4 + 11] = 212; // X3
    // Twelve cells make a line, so this is index 58: the middle cell of the coil on the fifth
    // line.
    editor::editorState().CurrentCellIndex = 12 * 4 + 10;
    editor::editorState().CellIsCoil = 1;

    QString title;
    testsupport::ScriptedModals modals;
    // Queued before the command runs, because the dialog is handled inside ShowElementProperties.
    // The reference cast throws if another kind of dialog opens.
    modals.then([&title](QDialog& dialog) {
        auto& editor = dynamic_cast<textmsg::run_text_form&>(dialog);
        editor.show();
        title = editor.windowTitle();
        editor.Form_KeyPress('O');
        editor.Form_KeyPress('N');
        editor.Command3->click();
        return dialog.result();
    });
    editor::ShowElementProperties();
    EXPECT_EQ(modals.shown().size(), 1u);
    EXPECT_EQ(title, QStringLiteral("Soft Text Message 3"));
    // Numbers start at 210, so 212 gives index 2 here, while the title counts from one and shows
    // 3.
    EXPECT_EQ(model::program().TextMessageData[2][0], 'O');
    EXPECT_EQ(model::program().TextMessageData[2][1], 'N');
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(textmsg::loadedTextWindow(), nullptr) << "the editor is unloaded when it closes";
}

TEST_F(TextMessageCommands, DeviceScreenHidesAndShowsTheWindowOnlyDuringARun) {
    QAction* item = frame->item(QStringLiteral("mnuViewTextDisplay"));
    // Qt ignores trigger() on a disabled action, which would let the checks below pass without the
    // handler running.
    item->setEnabled(true);
    item->trigger();
    EXPECT_FALSE(item->isChecked()) << "outside a run the item does nothing";
    EXPECT_EQ(textmsg::loadedTextWindow(), nullptr);

    // Only the flag is set; no simulation is started.
    runtime::runState().SimulationRunning = true;
    item->trigger();
    ASSERT_NE(textmsg::loadedTextWindow(), nullptr);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(textmsg::textState().DeviceScreenChecked);
    EXPECT_TRUE(textmsg::loadedTextWindow()->isVisible());
    EXPECT_TRUE(textmsg::loadedTextWindow()->runMode());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(textmsg::textState().DeviceScreenChecked);
    ASSERT_NE(textmsg::loadedTextWindow(), nullptr) << "hidden, not unloaded";
    EXPECT_FALSE(textmsg::loadedTextWindow()->isVisible());
}

} // namespace
