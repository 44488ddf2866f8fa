// Transfer > Program from the main frame: the menu item and the toolbar button open the transfer window
// modally, loaded and translated, and the window's progress belongs to it only while it is open.
#include "comm/comm_settings.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm/link_state.h"
#include "editor/undo_commands.h"
#include "model/app_state.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/window_links.h"
#include "shell/frm_main.h"
#include "shell/opening_form.h"
#include "support/test_env.h"
#include "transfer/transfer_form.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a loaded frame over freshly reset global state. The frame is rebuilt every time,
// so nothing a test opens or changes in it carries over.
class FrameTransfer : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = model::ProgramData{};
        // The fill must follow the reset above, which would overwrite it. The same holds for
        // LanguageDialogDone after the AppState reset.
        model::program().LadderGrid.fill(128);
        model::appState() = model::AppState{};
        model::appState().LanguageDialogDone = 1;
        comm::resetLink();
        comm::commSettings() = comm::CommSettings{};
        model::windowLinks() = model::WindowLinks{};
        model::undoState() = model::UndoState{};
        editor::ResetUndoHistory();
        frame = std::make_unique<frmMain>();
        // Registered before Form_Load, so code reached from there can already find the main
        // window.
        model::MainWindow() = frame.get();
        frame->Form_Load();
        frame->splash.reset();
    }
    void TearDown() override {
        // The frame goes first, so the window links and the comm link are reset only after its
        // destructor has run.
        frame.reset();
        model::windowLinks() = model::WindowLinks{};
        comm::resetLink();
    }
    std::unique_ptr<frmMain> frame;
};

TEST_F(FrameTransfer, MenuItemAndToolbarButtonOpenTheTransferWindow) {
    // Both routes run on one frame, so the second pass also shows that the window can be opened
    // again after closing.
    for (const bool fromToolbar : {false, true}) {
        SCOPED_TRACE(fromToolbar ? "toolbar button" : "menu item");
        testsupport::ScriptedModals modals;
        // Runs in place of the user while the dialog is open. The reference cast throws if some
        // other dialog was opened.
        modals.then([](QDialog& d) {
            auto& form = dynamic_cast<transfer_form&>(d);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Transfer"));
            EXPECT_EQ(form.pc_to_leg->text(), QStringLiteral("&PC > Device"));
            EXPECT_EQ(form.leg_to_pc->text(), QStringLiteral("&Device > PC"));
            EXPECT_TRUE(comm::transferProgress().TransferFormOpen);
            // isVisibleTo tells whether the button would show along with the form, so the answer
            // does not depend on the form being on screen.
            EXPECT_FALSE(form.cmd_stop->isVisibleTo(&form));
            // Closes through the form's own button, and the result that click leaves is passed on
            // as the outcome of the modal call.
            form.Command2->click();
            return form.result();
        });

        if (fromToolbar)
            frame->toolbarMain_ButtonClick(QStringLiteral("Transfer"));
        else
            frame->item(QStringLiteral("mnuTransferProg"))->trigger();

        EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("transfer_form")});
        // Paired with the check inside the callback: the flag has to be true while the window is
        // open and false once the command returns.
        EXPECT_FALSE(comm::transferProgress().TransferFormOpen);
    }
}

} // namespace
