// The translation of a window's texts: every kind of control carries its string id where the walk expects
// it, in both languages of a small table.
#include "model/app_state.h"
#include "model/form_translation.h"
#include "platform/forms.h"
#include "platform/string_table.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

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

// Loads the table above into the global string table before each test, in place of what was there.
class FormTranslation : public testing::Test {
  protected:
    void SetUp() override {
        const QString path = dir_.filePath(QStringLiteral("strings.tsv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTable);
        file.close();
        platform::clearStringTable();
        // ASSERT, since with no entry loaded the ids would keep their design texts and the tests
        // would fail far from the cause.
        ASSERT_GT(platform::loadStringTable(path), 0);
    }

    // A directory of its own for each test, deleted with the fixture.
    QTemporaryDir dir_;
};

// A window designed with string ids, one control of each kind.
struct DesignedWindow {
    // Owns the controls below through Qt's parent links, so the pointers are valid only as long as
    // this object lives.
    QMainWindow window;
    QLabel* lblInputs;
    QLabel* lblBlank;
    QLabel* lblNoEntry;
    QPushButton* cmdApply;
    QMenu* mnuFile;
    QAction* mnuFileNew;
    QAction* mnuCompare;
    QAction* mnuSeparator;
    QToolBar* Toolbar1;
    QAction* btnOpen;
    QAction* btnNew;
    QAction* itemShort;
    QAction* itemNumbered;
    QCheckBox* chkLocked;
    QLineEdit* txtValue;
    QToolBar* toolbarMain;
    QAction* btnPrint;
    QAction* btnHelp;
    QAction* btnDelete;

    // Puts each id where its kind of control carries it: in the tag for the window, labels, push
    // button, check box and drop-down items, in the text for menu entries, and in the tool tip for
    // the buttons of Toolbar1. Most captions start as a plain word such as "Design", which makes a
    // text that wasn't replaced easy to tell from a translated one.
    DesignedWindow() {
        platform::setTag(window, QStringLiteral("101"));
        window.setWindowTitle(QStringLiteral("Design title"));
        auto* central = new QWidget(&window);
        window.setCentralWidget(central);

        lblInputs = new QLabel(QStringLiteral("Design"), central);
        platform::setTag(*lblInputs, QStringLiteral("102"));
        // Entry 110 is a single blank, which must replace "Design"; 708 below has no entry at all
        // and leaves the text alone.
        lblBlank = new QLabel(QStringLiteral("Design"), central);
        platform::setTag(*lblBlank, QStringLiteral("110"));
        lblNoEntry = new QLabel(QStringLiteral("Design"), central);
        platform::setTag(*lblNoEntry, QStringLiteral("708"));
        cmdApply = new QPushButton(QStringLiteral("Design"), central);
        platform::setTag(*cmdApply, QStringLiteral("103"));

        // Menu entries hold the id as their visible text, so translating them overwrites the id
        // itself.
        mnuFile = window.menuBar()->addMenu(QStringLiteral("104"));
        mnuFileNew = mnuFile->addAction(QStringLiteral("105"));
        mnuSeparator = mnuFile->addSeparator();
        // In Portuguese 4321 + 900 = 5221 has no entry, so the English text of 4321 is used.
        mnuCompare = mnuFile->addAction(QStringLiteral("4321"));

        Toolbar1 = window.addToolBar(QStringLiteral("Toolbar1"));
        btnOpen = Toolbar1->addAction(QStringLiteral("Open"));
        btnOpen->setToolTip(QStringLiteral("106"));
        // A child of the window but not part of its menu bar, so its items are read by their tags
        // and not by their texts.
        auto* dropDown = new QMenu(&window);
        itemShort = dropDown->addAction(QStringLiteral("Short"));
        platform::setTag(*itemShort, QStringLiteral("107"));
        itemNumbered = dropDown->addAction(QStringLiteral("105")); // its id would be in its tag, not its text
        btnOpen->setMenu(dropDown);
        btnNew = Toolbar1->addAction(QStringLiteral("N"));
        // There is no number at the start, so there is no id and the word stays as the tool tip.
        btnNew->setToolTip(QStringLiteral("New"));

        chkLocked = new QCheckBox(QStringLiteral("Design"), central);
        platform::setTag(*chkLocked, QStringLiteral("108"));
        chkLocked->setToolTip(QStringLiteral("109"));
        txtValue = new QLineEdit(central);
        txtValue->setToolTip(QStringLiteral("111"));

        // Buttons on this toolbar carry the id in the tag, and the entry found becomes the tool
        // tip with its ampersand taken out: 241 + 900 = 1141, "A&juda", reads "Ajuda".
        toolbarMain = window.addToolBar(QStringLiteral("Main"));
        toolbarMain->setObjectName(QStringLiteral("toolbarMain"));
        btnPrint = toolbarMain->addAction(QStringLiteral("P"));
        platform::setTag(*btnPrint, QStringLiteral("4200"));
        btnHelp = toolbarMain->addAction(QStringLiteral("H"));
        platform::setTag(*btnHelp, QStringLiteral("241"));
        btnDelete = toolbarMain->addAction(QStringLiteral("D"));
        btnDelete->setToolTip(QStringLiteral("Delete"));
    }
};

// One property of one control after the translation. It is read through a function so that titles,
// texts and tool tips of different classes fit in one table.
struct Expectation {
    const char* what;
    std::function<QString(DesignedWindow&)> read;
    const char* english;
    const char* portuguese;
};

// Rows with the same text in both languages cover what is left alone, the fallback to English and
// the blank entry.
const Expectation kTranslated[] = {
    {"window caption from its tag", [](DesignedWindow& w) { return w.window.windowTitle(); }, "Main window",
     "Janela principal"},
    {"label caption from its tag", [](DesignedWindow& w) { return w.lblInputs->text(); }, "Inputs",
     "Entradas"},
    {"blank entry gives blanks", [](DesignedWindow& w) { return w.lblBlank->text(); }, " ", " "},
    {"id without entry keeps the design text", [](DesignedWindow& w) { return w.lblNoEntry->text(); },
     "Design", "Design"},
    {"push button caption from its tag", [](DesignedWindow& w) { return w.cmdApply->text(); }, "Apply",
     "Aplicar"},
    {"menu title from its text", [](DesignedWindow& w) { return w.mnuFile->title(); }, "&File", "&Arquivo"},
    {"menu item from its text", [](DesignedWindow& w) { return w.mnuFileNew->text(); }, "&New", "&Novo"},
    {"menu item the language lacks reads English", [](DesignedWindow& w) { return w.mnuCompare->text(); },
     "Compare", "Compare"},
    {"separator left alone", [](DesignedWindow& w) { return w.mnuSeparator->text(); }, "", ""},
    {"toolbar button tool tip", [](DesignedWindow& w) { return w.btnOpen->toolTip(); }, "Open file",
     "Abrir arquivo"},
    {"toolbar button caption untouched", [](DesignedWindow& w) { return w.btnOpen->text(); }, "Open", "Open"},
    {"drop-down item from its tag", [](DesignedWindow& w) { return w.itemShort->text(); }, "Program In Short",
     "Programa resumido"},
    {"drop-down item is no menu item", [](DesignedWindow& w) { return w.itemNumbered->text(); }, "105",
     "105"},
    {"tool tip that is a word stays", [](DesignedWindow& w) { return w.btnNew->toolTip(); }, "New", "New"},
    {"other control caption from its tag", [](DesignedWindow& w) { return w.chkLocked->text(); }, "Locked",
     "Travado"},
    {"other control tool tip", [](DesignedWindow& w) { return w.chkLocked->toolTip(); }, "Keep the value",
     "Manter o valor"},
    {"text box tool tip", [](DesignedWindow& w) { return w.txtValue->toolTip(); }, "Type a value",
     "Digite um valor"},
    {"main toolbar tool tip from the tag, without its access key",
     [](DesignedWindow& w) { return w.btnPrint->toolTip(); }, "Print", "Imprimir"},
    {"main toolbar help button", [](DesignedWindow& w) { return w.btnHelp->toolTip(); }, "Help", "Ajuda"},
    {"main toolbar button without id", [](DesignedWindow& w) { return w.btnDelete->toolTip(); }, "Delete",
     "Delete"},
};

TEST_F(FormTranslation, TranslateFormReplacesEveryKindOfIdInBothLanguages) {
    for (const int16_t offset : {int16_t(0), int16_t(900)}) {
        model::appState().LanguageOffset = offset;
        // A new window for each language, because translating overwrites the ids held in texts and
        // tool tips: after the English pass the menu reads "&File" and no longer 104.
        DesignedWindow w;

        model::TranslateForm(w.window);

        for (const Expectation& e : kTranslated)
            EXPECT_EQ(e.read(w), QString::fromUtf8(offset == 0 ? e.english : e.portuguese))
                << e.what << " (offset " << offset << ")";
    }
}

// 104.6 rounds to 105, and "105 items" is read up to the first letter. 0, -105 and texts without a
// leading number give no id, and 99999 doesn't fit in 16 bits; those leave the text as it was.
TEST_F(FormTranslation, IdIsTheLeadingNumberRoundedToA16BitNumberAboveZero) {
    const struct {
        const char* design;
        const char* shown;
    } cases[] = {
        {"105", "&New"}, {"104.6", "&New"}, {"105 items", "&New"}, {"0", "0"}, {"-105", "-105"},
        {"abc", "abc"},  {"", ""},          {"99999", "99999"},    {"-", "-"},
    };
    for (const auto& c : cases) {
        QMainWindow window;
        // The window owns the menu and the menu owns the item, so both go with the window at the
        // end of each case.
        QAction* item =
            window.menuBar()->addMenu(QStringLiteral("m"))->addAction(QString::fromLatin1(c.design));

        model::TranslateForm(window);

        EXPECT_EQ(item->text(), QString::fromLatin1(c.shown)) << "design text '" << c.design << "'";
    }
}

} // namespace
