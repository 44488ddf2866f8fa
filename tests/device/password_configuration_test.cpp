// Password Configuration read as a user reads it, in each language: its buttons below hold their
// translated captions whole, with Close clear of them at the window's right end.
#include "device/password_configuration.h"
#include "model/app_state.h"
#include "support/text_fit.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(PasswordConfigurationTexts, EveryCaptionIsWholeInEveryLanguage) {
    for (int16_t offset : model::kInterfaceLanguageOffsets) {
        SCOPED_TRACE(offset);
        model::appState().LanguageOffset = offset;
        device::frmSetRstPasswordConf window;
        window.show();
        QCoreApplication::processEvents();
        const auto faults = testsupport::textFaults(window);
        EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, window.objectName()).toStdString();
        EXPECT_LT(window.cmdComPortSett->geometry().right(), window.Command3->geometry().left());
        EXPECT_LE(window.Command3->geometry().right(), window.width());
    }
}

} // namespace
