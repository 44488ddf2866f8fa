#include "comm/comm_settings.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/form_translation.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "shell/config_ini.h"
#include "shell/frm_select_language.h"
#include "shell/language.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A few entries in English (offset 0) and Portuguese (offset 900). 4321 has no Portuguese entry, 110 is a
// blank placeholder, 708 exists in no language.
const char* const kTable = "101\tMain window\n1001\tJanela principal\n"
                           "102\tInputs\n1002\tEntradas\n"
                           "103\tApply\n1003\tAplicar\n"
                           "104\t&File\n1004\t&Arquivo\n"
                           "105\t&New\n1005\t&Novo\n"
                           "4321\tCompare\n"
                           "106\tOpen file\n1006\tAbrir arquivo\n"
                           "107\tProgram In Short\n1007\tPrograma resumido\n"
                           "108\tLocked\n1008\tTravado\n"
                           "109\tKeep the value\n1009\tManter o valor\n"
                           "110\t \n1010\t \n"
                           "111\tType a value\n1011\tDigite um valor\n"
                           "4200\t&Print\n5100\t&Imprimir\n"
                           "241\t&Help\n1141\tA&juda\n";

class LanguageTest : public testing::Test {
  protected:
    void SetUp() override {
        const QString path = dir_.filePath(QStringLiteral("strings.tsv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTable);
        file.close();
        platform::clearStringTable();
        ASSERT_GT(platform::loadStringTable(path), 0);
    }
    void TearDown() override { shell::ApplyQtLanguage(model::kEnglishOffset); } // Qt's texts are process-wide

    static QByteArray configFile() {
        QFile file(model::ConfigFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// Steps of the first-run dialog, as the user takes them.
int choosePortuguese(QDialog& dialog) {
    auto& form = dynamic_cast<frmSelectLanguage&>(dialog);
    form.cmbLanguage->setCurrentIndex(1);
    form.cmdOK->click();
    return form.result();
}

int closeByTheCloseBox(QDialog& dialog) {
    dialog.close();
    return dialog.result();
}

QList<QByteArray> linesOf(const QByteArray& file) {
    return file.split('\n');
}

TEST_F(LanguageTest, FirstRunChoiceOfPortugueseIsUsedAtOnceAndWritten) {
    QMainWindow frame;
    QAction* item = frame.menuBar()->addMenu(QStringLiteral("104"))->addAction(QStringLiteral("105"));
    testsupport::ScriptedModals modals;
    modals.then(choosePortuguese);

    shell::InitLanguage(frame);

    EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("frmSelectLanguage")});
    EXPECT_EQ(model::appState().LanguageOffset, 900);
    EXPECT_EQ(model::appState().LanguageDialogDone, 1);
    EXPECT_EQ(item->text(), QStringLiteral("&Novo"));
    const QList<QByteArray> lines = linesOf(configFile());
    ASSERT_EQ(lines.size(), 56);
    EXPECT_EQ(lines[8], "LanguageDlg:= 1\r");
    EXPECT_EQ(lines[15], "Language:= 900\r");
}

TEST_F(LanguageTest, ClosingTheFirstRunDialogLeavesEnglishAndAsksAgainNextTime) {
    model::appState().LanguageOffset = 1800; // as the settings file may have it
    QMainWindow frame;
    QAction* item = frame.menuBar()->addMenu(QStringLiteral("104"))->addAction(QStringLiteral("105"));
    testsupport::ScriptedModals modals;
    modals.then(closeByTheCloseBox);

    shell::InitLanguage(frame);

    EXPECT_EQ(model::appState().LanguageOffset, 0);
    EXPECT_EQ(model::appState().LanguageDialogDone, 0);
    EXPECT_EQ(item->text(), QStringLiteral("&New"));
    const QList<QByteArray> lines = linesOf(configFile());
    ASSERT_EQ(lines.size(), 56);
    EXPECT_EQ(lines[8], "LanguageDlg:= 0\r");
    EXPECT_EQ(lines[15], "Language:= 0\r");
}

TEST_F(LanguageTest, AnsweredDialogIsNotShownAndTheStoredLanguageTranslates) {
    model::appState().LanguageDialogDone = 1;
    model::appState().LanguageOffset = 900;
    QMainWindow frame;
    QAction* item = frame.menuBar()->addMenu(QStringLiteral("104"))->addAction(QStringLiteral("105"));

    shell::InitLanguage(frame); // a modal window here would fail the test

    EXPECT_EQ(item->text(), QStringLiteral("&Novo"));
    EXPECT_TRUE(configFile().isEmpty()) << "nothing to write when no dialog was shown";
}

TEST_F(LanguageTest, SelectLanguageDialogLoadsCentredWithBothLanguages) {
    platform::setScreenOverride(platform::ScreenInfo{1024, 768});
    model::appState().LanguageOffset = 2700;
    frmSelectLanguage dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Language / Idioma"));
    EXPECT_EQ(model::appState().LanguageOffset, 0);
    ASSERT_EQ(dialog.cmbLanguage->count(), 2);
    EXPECT_EQ(dialog.cmbLanguage->itemText(0), QStringLiteral("English / Inglês"));
    EXPECT_EQ(dialog.cmbLanguage->itemData(0).toInt(), 0);
    EXPECT_EQ(dialog.cmbLanguage->itemText(1), QStringLiteral("Portuguese( BR ) / Português (BR)"));
    EXPECT_EQ(dialog.cmbLanguage->itemData(1).toInt(), 900);
    EXPECT_EQ(dialog.cmbLanguage->currentIndex(), 0);
    EXPECT_FALSE(dialog.cmbLanguage->isEditable());
    EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("OK / Aprovação"));
    EXPECT_TRUE(dialog.cmdOK->isDefault());
    EXPECT_EQ(dialog.size(), QSize(247, 103));
    EXPECT_NEAR(dialog.geometry().center().x(), 512, 1);
    EXPECT_NEAR(dialog.geometry().center().y(), 384, 1);
    for (const char* name : {"cmbLanguage", "cmdOK", "Line2", "Line3"})
        EXPECT_NE(platform::findControl(dialog, QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(LanguageTest, EscapeDoesNotCloseTheSelectLanguageDialog) {
    QMainWindow frame;
    testsupport::ScriptedModals modals;
    modals.then([](QDialog& dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Esc must not close the dialog";
        EXPECT_TRUE(configFile().isEmpty()) << "nor unload it";
        return choosePortuguese(dialog);
    });

    shell::InitLanguage(frame);

    EXPECT_EQ(model::appState().LanguageDialogDone, 1);
}

} // namespace
