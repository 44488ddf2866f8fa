// A first connection as a new user makes it: the program started with no Config.ini, the language chosen,
// and the controller on the serial port that QUORVEL_COM1 names, with nothing else set. The settings
// dialog opens without a box and takes the default Modbus ID, and PC > Device writes the program into the
// controller at the settings a fresh Config.ini leaves.
#include "comm/image_conversion.h"
#include "comm/program_image.h"
#include "comm_setup/ser_setting_form.h"
#include "editor/undo_commands.h"
#include "model/app_identity.h"
#include "model/open_file_state.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "shell/frm_main.h"
#include "shell/frm_select_language.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"
#include "support/controller_emulator.h"
#include "support/ladder_drawing.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"
#include "transfer/transfer_form.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::Bytes;

QStringList configLines() {
    QFile file(model::ConfigFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))
                                          : QStringList{};
}

class FirstConnection : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(QFile::exists(model::ConfigFilePath()));
        emulator = std::make_unique<testsupport::ControllerEmulator>(testsupport::EmulatorTransport::Pty);
        qputenv("QUORVEL_COM1", emulator->ptyPath().toLocal8Bit());
        model::openFileState().FileToOpen.clear();
        editor::ResetUndoHistory();
        testsupport::ScriptedBoxes boxes; // a first start has nothing to complain of
        testsupport::ScriptedModals modals;
        modals
            .then([](QDialog& dialog) {
                auto& language = dynamic_cast<frmSelectLanguage&>(dialog);
                language.cmdOK->click();
                return language.result();
            })
            .then([](QDialog& dialog) {
                auto& splash = dynamic_cast<opening_form&>(dialog);
                splash.SplashTimer_Timer();
                return splash.result();
            });
        ASSERT_TRUE(shell::Main(QString()));
        ASSERT_EQ(modals.shown(), (std::vector<QString>{"frmSelectLanguage", "opening_form"}));
    }
    void TearDown() override {
        delete shell::mainFrame();
        emulator.reset();
        qunsetenv("QUORVEL_COM1");
    }

    frmMain& frame() { return *shell::mainFrame(); }

    std::unique_ptr<testsupport::ControllerEmulator> emulator;
};

// OK with what the dialog shows on a fresh install: the default Modbus ID 254 and the first port.
int acceptWhatIsShown(QDialog& dialog) {
    auto& settings = dynamic_cast<ser_setting_form&>(dialog);
    settings.show();
    EXPECT_EQ(settings.txtModbusID->text(), QStringLiteral("254"));
    EXPECT_EQ(settings.cmbCommPort->currentData().toInt(), 1);
    EXPECT_TRUE(settings.txtIPAddress->text().isEmpty());
    settings.Command1->click();
    return settings.result();
}

TEST_F(FirstConnection, TheSettingsDialogOpensWithoutABoxAndTakesItsOwnDefaults) {
    testsupport::ScriptedBoxes boxes; // any box fails the test
    testsupport::ScriptedModals modals;
    modals.then(acceptWhatIsShown);
    frame().item(QStringLiteral("mnuOptionCommPort"))->trigger();
    ASSERT_EQ(modals.shown(), std::vector<QString>{"ser_setting_form"});
    const QStringList lines = configLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("ModbusID:= 254")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Port:= 1")));

    // The transfer window's Comm Port Settings button opens the same dialog, again without a box.
    modals
        .then([](QDialog& dialog) {
            auto& transfer = dynamic_cast<transfer_form&>(dialog);
            transfer.Command3->click();
            transfer.Command2->click();
            return transfer.result();
        })
        .then(acceptWhatIsShown);
    frame().item(QStringLiteral("mnuTransferProg"))->trigger();
    EXPECT_EQ(modals.shown(),
              (std::vector<QString>{"ser_setting_form", "transfer_form", "ser_setting_form"}));
}

TEST_F(FirstConnection, PcToDeviceWritesTheProgramAtTheSettingsOfAFreshConfigFile) {
    model::program().ControllerModel = 1;
    drawing::draw(0, drawing::rung({model::kCoilStateChange, drawing::Q(1)}));
    emulator->controller.modelCode = 1;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbYes); // leave run mode, then run again
    testsupport::ScriptedModals modals;
    modals.then([](QDialog& dialog) {
        auto& transfer = dynamic_cast<transfer_form&>(dialog);
        transfer.pc_to_leg->click();
        transfer.Command2->click();
        return transfer.result();
    });

    frame().item(QStringLiteral("mnuTransferProg"))->trigger();

    EXPECT_EQ(boxes.shown().size(), 2u) << "only the two run-mode questions";
    comm::DeviceImage image{};
    comm::buildProgramImage(model::program(), image, true);
    EXPECT_EQ(emulator->controller.ladder, Bytes(image.begin(), image.begin() + 3000));
    EXPECT_EQ(emulator->controller.blockData, Bytes(image.begin() + 3000, image.end()));
    EXPECT_EQ(emulator->controller.runMode, 1);
}

} // namespace
