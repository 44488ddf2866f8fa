/*
 * Follows the choice of language from the first-run dialog to translated menus and the settings
 * file, against a small string table loaded afresh for each fixture test. Some tests script the
 * dialog's answer, call shell::InitLanguage and check the shared model::appState(), menu captions
 * built as string ids, and the written lines. Others construct frmSelectLanguage directly, which
 * already picks a language from the locale variables and stores its offset. Scripts, locale and
 * screen override must therefore be in place before that call or construction. The last test does
 * without the fixture and looks for gaps in the translations.
 */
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
    // Puts kTable in a temporary file and loads it after emptying the process-wide table, so
    // captions depend on the entries above. A failed assertion here makes the framework skip the
    // test body.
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

    // An absent or unreadable file gives the same empty array as an empty one, so isEmpty() serves
    // the tests as "nothing has been written".
    static QByteArray configFile() {
        QFile file(model::ConfigFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// Steps of the first-run dialog, as the user takes them.
int choosePortuguese(QDialog& dialog) {
    // The cast to a reference throws if another dialog turns up, so a wrong window can't pass for
    // this one.
    auto& form = dynamic_cast<frmSelectLanguage&>(dialog);
    // Index 1 carries offset 900 as its item data; the order of the list is checked in
    // SelectLanguageDialogLoadsCentredWithTheFourLanguages.
    form.cmbLanguage->setCurrentIndex(1);
    form.cmdOK->click();
    return form.result();
}

int closeByTheCloseBox(QDialog& dialog) {
    dialog.close();
    return dialog.result();
}

// Splitting at the line feed alone leaves the carriage return on each line, hence the "\r" in the
// expected texts. A final line feed adds one empty item: "a\r\nb\r\n" gives three.
QList<QByteArray> linesOf(const QByteArray& file) {
    return file.split('\n');
}

TEST_F(LanguageTest, FirstRunChoiceOfPortugueseIsUsedAtOnceAndWritten) {
    QMainWindow frame;
    // Captions start out as string ids, which InitLanguage replaces by the text at id plus offset:
    // 105 + 900 = 1005, "&Novo".
    QAction* item = frame.menuBar()->addMenu(QStringLiteral("104"))->addAction(QStringLiteral("105"));
    testsupport::ScriptedModals modals;
    // Queued beforehand, because InitLanguage doesn't return until the dialog has been answered.
    modals.then(choosePortuguese);

    shell::InitLanguage(frame);

    EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("frmSelectLanguage")});
    EXPECT_EQ(model::appState().LanguageOffset, 900);
    EXPECT_EQ(model::appState().LanguageDialogDone, 1);
    EXPECT_EQ(item->text(), QStringLiteral("&Novo"));
    const QList<QByteArray> lines = linesOf(configFile());
    // Fatal on purpose: the fixed indexes below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 56);
    EXPECT_EQ(lines[8], "LanguageDlg:= 1\r");
    EXPECT_EQ(lines[15], "Language:= 900\r");
}

// Closed by its close box, the dialog leaves the language it preselected for this run and comes back at the
// next start.
TEST_F(LanguageTest, ClosingTheFirstRunDialogLeavesTheDesktopsLanguageAndAsksAgainNextTime) {
    struct Case {
        const char* lang;
        const char* fileItem;
        const char* languageLine;
    };
    // Both runs start with LanguageDialogDone at 0, since closing the dialog doesn't set it; that
    // is why the second run gets the dialog again.
    const Case cases[] = {{"C.UTF-8", "&File", "Language:= 0\r"},
                          {"pt_BR.UTF-8", "&Arquivo", "Language:= 900\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        testsupport::ScopedLocaleVariables locale(nullptr, nullptr, c.lang);
        // An offset that neither case expects, so the results below show that the dialog's
        // preselection replaced the stored one.
        model::appState().LanguageOffset = 1800; // as the settings file may have it
        QMainWindow frame;
        QMenu* file = frame.menuBar()->addMenu(QStringLiteral("104"));
        testsupport::ScriptedModals modals;
        modals.then(closeByTheCloseBox);

        shell::InitLanguage(frame);

        EXPECT_EQ(model::appState().LanguageDialogDone, 0);
        EXPECT_EQ(file->title(), QString::fromLatin1(c.fileItem));
        // The file is written even though nothing was confirmed: it keeps the preselected language
        // beside a LanguageDlg of 0, which is what brings the dialog back.
        const QList<QByteArray> lines = linesOf(configFile());
        ASSERT_EQ(lines.size(), 56);
        EXPECT_EQ(lines[8], "LanguageDlg:= 0\r");
        EXPECT_EQ(lines[15], c.languageLine);
    }
}

TEST_F(LanguageTest, AnsweredDialogIsNotShownAndTheStoredLanguageTranslates) {
    // The flag alone decides that the dialog is skipped; the offset must be set as well, because
    // no dialog will now supply one.
    model::appState().LanguageDialogDone = 1;
    model::appState().LanguageOffset = 900;
    QMainWindow frame;
    QAction* item = frame.menuBar()->addMenu(QStringLiteral("104"))->addAction(QStringLiteral("105"));

    shell::InitLanguage(frame); // a modal window here would fail the test

    EXPECT_EQ(item->text(), QStringLiteral("&Novo"));
    EXPECT_TRUE(configFile().isEmpty()) << "nothing to write when no dialog was shown";
}

TEST_F(LanguageTest, SelectLanguageDialogLoadsCentredWithTheFourLanguages) {
    testsupport::ScopedLocaleVariables locale(nullptr, nullptr, nullptr);
    // Set before construction, as the dialog centres itself while loading: 1024 / 2 = 512 and 768
    // / 2 = 384. The checks allow one pixel because the odd size 247 by 103 can't be centred
    // exactly on an even screen.
    platform::setScreenOverride(platform::ScreenInfo{1024, 768});
    // Spanish is stored here so that the 0 expected below can only come from the constructor.
    model::appState().LanguageOffset = 2700;
    frmSelectLanguage dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Language / Idioma"));
    EXPECT_EQ(model::appState().LanguageOffset, 0) << "no desktop language: English";
    const std::pair<QString, int> items[] = {{QStringLiteral("English / Inglês"), 0},
                                             {QStringLiteral("Portuguese( BR ) / Português (BR)"), 900},
                                             {QStringLiteral("Polish / Polski"), 1800},
                                             {QStringLiteral("Spanish / Español"), 2700}};
    // Stops the test on a wrong count, so the loop never indexes beyond items.
    ASSERT_EQ(dialog.cmbLanguage->count(), int(std::size(items)));
    for (int i = 0; i < dialog.cmbLanguage->count(); ++i) {
        EXPECT_EQ(dialog.cmbLanguage->itemText(i), items[i].first);
        EXPECT_EQ(dialog.cmbLanguage->itemData(i).toInt(), items[i].second);
    }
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

// The dialog opens on the language of the desktop's messages locale, which the C library takes from the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
TEST_F(LanguageTest, TheDialogPreselectsTheDesktopsLanguage) {
    struct Case {
        const char* name;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int offset;
    };
    // A null pointer leaves the variable unset and "" sets it to nothing; both pass the choice on
    // to the next variable. "C" does count as set, so in that case LANG's Polish isn't consulted
    // and the offset is 0. Only the language code matters: es_MX and es_ES@euro both give 2700,
    // and an unsupported code such as de falls back to 0.
    const Case cases[] = {
        {"Polish", nullptr, nullptr, "pl_PL.UTF-8", 1800},
        {"Spanish with a modifier", nullptr, nullptr, "es_ES@euro", 2700},
        {"Spanish of another country", nullptr, nullptr, "es_MX.UTF-8", 2700},
        {"Portuguese of Brazil", nullptr, nullptr, "pt_BR.UTF-8", 900},
        {"Portuguese of Portugal", nullptr, nullptr, "pt_PT", 900},
        {"a language only by its code", nullptr, nullptr, "pl", 1800},
        {"English", nullptr, nullptr, "en_GB.UTF-8", 0},
        {"a language the program lacks", nullptr, nullptr, "de_DE.UTF-8", 0},
        {"the C locale", nullptr, nullptr, "C.UTF-8", 0},
        {"POSIX", nullptr, nullptr, "POSIX", 0},
        {"nothing set", nullptr, nullptr, nullptr, 0},
        {"LC_MESSAGES over LANG", nullptr, "es_ES.UTF-8", "pl_PL.UTF-8", 2700},
        {"LC_ALL over both", "pt_BR.UTF-8", "es_ES.UTF-8", "pl_PL.UTF-8", 900},
        {"LC_ALL of the C locale over LANG", "C", nullptr, "pl_PL.UTF-8", 0},
        {"empty values count as unset", "", "", "es_ES.UTF-8", 2700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, whose constructor reads the variables, and inside the loop
        // so that one case's values end with it.
        testsupport::ScopedLocaleVariables locale(c.lcAll, c.lcMessages, c.lang);
        frmSelectLanguage dialog;
        EXPECT_EQ(dialog.cmbLanguage->currentData().toInt(), c.offset);
        // The offset is stored by construction alone, with OK never clicked. That is how a dialog
        // closed without an answer still determines the language of the run.
        EXPECT_EQ(model::appState().LanguageOffset, c.offset);
    }
}

TEST_F(LanguageTest, EscapeDoesNotCloseTheSelectLanguageDialog) {
    QMainWindow frame;
    testsupport::ScriptedModals modals;
    modals.then([](QDialog& dialog) {
        dialog.show();
        // QDialog by default rejects itself on Esc, so staying open takes handling by the form.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Esc must not close the dialog";
        EXPECT_TRUE(configFile().isEmpty()) << "nor unload it";
        // Ends the dialog with a real choice so that InitLanguage can return; the done flag
        // checked below comes from this answer.
        return choosePortuguese(dialog);
    });

    shell::InitLanguage(frame);

    EXPECT_EQ(model::appState().LanguageDialogDone, 1);
}

// Every id the program has a text for is in each language's table: a translation with a gap would show
// the English text there, and this says which ids to translate.
TEST(StringTables, EveryLanguageHoldsEveryIdOfTheEnglishTable) {
    std::vector<int> englishIds;
    // Picks out the English ids, which lie in two blocks. With an offset of 900 these are 1 to 899
    // and 4000 to 4899; the ids between and after them belong to translations. So 241 is kept,
    // while 1141, its Portuguese text, is skipped, and 5100, the Portuguese of 4200, is beyond the
    // loop.
    for (int id = 1; id < 5000; ++id)
        if ((id < model::kPortugueseOffset || id >= 4000) && id < 4000 + model::kPortugueseOffset &&
            platform::lookupString(id))
            englishIds.push_back(id);
    // Guards against passing on a nearly empty table: with only the few entries of kTable loaded,
    // the comparison below would say little.
    ASSERT_GT(englishIds.size(), 600u);
    const std::pair<const char*, int16_t> languages[] = {{"Portuguese (BR)", model::kPortugueseOffset},
                                                         {"Polish", model::kPolishOffset},
                                                         {"Spanish", model::kSpanishOffset}};
    for (const auto& [name, offset] : languages) {
        // Gaps are gathered first, so one failure lists all the ids a language lacks rather than
        // one failure for each id.
        QStringList lacking;
        for (int id : englishIds)
            if (!platform::lookupString(id + offset))
                lacking << QString::number(id);
        EXPECT_TRUE(lacking.isEmpty()) << name << " lacks " << lacking.join(u' ').toStdString();
    }
}

} // namespace
