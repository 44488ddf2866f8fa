// File > Update Firmware: the question first, and the update window only after a Yes.
#include "comm/comm_settings.h"
#include "comm/link_state.h"
#include "firmware/update_firmware_window.h"
#include "model/app_state.h"
#include "model/window_links.h"
#include "shell/frm_main.h"
#include "shell/opening_form.h"
#include "support/test_env.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FrameFirmwareCommand, UpdateFirmwareAsksFirstAndOpensTheWindowOnlyAfterYes) {
    // These states are global to the process, so each is replaced before the frame is built;
    // otherwise values left by an earlier test would reach Form_Load.
    model::appState() = model::AppState{};
    model::appState().LanguageDialogDone = 1;
    comm::commSettings() = comm::CommSettings{};
    comm::linkState() = comm::LinkState{};
    auto frame = std::make_unique<frmMain>();
    model::MainWindow() = frame.get();
    frame->Form_Load();
    frame->splash.reset();

    // No runs first and scripts no modal, so its expected window count is 0. Both answers use the
    // same frame, so the Yes pass also shows that a refusal leaves the command usable.
    for (int answer : {platform::vbNo, platform::vbYes}) {
        SCOPED_TRACE(answer == platform::vbYes ? "Yes" : "No");
        testsupport::ScriptedBoxes boxes;
        boxes.answer(answer);
        testsupport::ScriptedModals modals;
        bool startDisabled = false;
        if (answer == platform::vbYes)
            modals.then([&](QDialog& dialog) {
                auto* window = qobject_cast<firmware::frmUpdateFirmware*>(&dialog);
                EXPECT_NE(window, nullptr);
                // The button is read while the dialog is open and the result kept in a local for
                // the check after the trigger. The null test is needed because EXPECT_NE does not
                // stop the callback.
                startDisabled = window && !window->WriteHexFileButton->isEnabled();
                return int(QDialog::Rejected);
            });
        frame->item(QStringLiteral("mnuFileUpdateFirware"))->trigger();
        // ASSERT, because the next lines index the first box.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt,
                  QStringLiteral("Do you want to update the firmware of your Quorvel?"));
        EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        EXPECT_EQ(modals.shown().size(), answer == platform::vbYes ? 1u : 0u);
        if (answer == platform::vbYes) {
            EXPECT_TRUE(startDisabled) << "Start waits for a file picked through Browse";
        }
    }
    // The frame is destroyed before the pointer is cleared, so no later test finds a dangling main
    // window.
    frame.reset();
    model::MainWindow() = nullptr;
}

} // namespace
