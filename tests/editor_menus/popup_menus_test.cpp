// The cell items of the Edit menu as each kind of cell shapes them: layout, captions in the four languages,
// check marks, and what a running simulation leaves enabled.
#include "editor_menus/popup_menus.h"

#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "model/app_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/string_table.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"
#include "support/small_string_table.h"

#include <QAction>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The language offsets and the caption column each one reads: 5 stands for any offset the program does
// not know, which reads English.
struct Language {
    // Added to a string id to reach the entry of that language: id 12 is read at 12, 912, 1812 and
    // 2712.
    int16_t offset;
    // Also the index into the captions of a CoilItemRow, so the four texts there must keep this
    // order.
    int column; // 0 English, 1 Portuguese, 2 Polish, 3 Spanish
};
constexpr Language kLanguages[] = {{0, 0}, {900, 1}, {1800, 2}, {2700, 3}, {5, 0}};

// Each test puts a code into the program grid, points the editor state at that cell, builds the
// menu with ShowElementPopupMenu and reads the result from the actions of the frame. The program,
// the editor state, the run state and the language are global, so a value one test leaves behind
// can reach the next.
class PopupMenus : public testing::Test {
  protected:
    void SetUp() override {
        // The grid outlives the fixture, so cells written by an earlier test are wiped here.
        model::program().LadderGrid.fill(model::kEmptyCell);
        model::appState().LanguageOffset = 0;
        frame = std::make_unique<frmMain>();
        // The global only refers to the window; the fixture keeps ownership.
        model::MainWindow() = frame.get();
    }
    void TearDown() override {
        frame.reset();
        // Replacing the whole run state keeps a simulation started by one test from disabling
        // items in the next.
        runtime::runState() = runtime::RunState{};
        model::appState().LanguageOffset = 0;
    }

    // The index counts cells over the whole grid, not within a line. Code, current cell and side
    // must all be in place before the call, because the menu is built from them at that moment.
    void showContact(int16_t cellIndex, int16_t code) {
        model::program().LadderGrid[std::size_t(cellIndex)] = code;
        editor::editorState().CurrentCellIndex = cellIndex;
        editor::editorState().CellIsCoil = 0;
        editor_menus::ShowElementPopupMenu();
    }
    // A coil takes two values: its code in kCoilCodeCell and its function in the cell just before.
    // The code picks the layout of the menu, the function picks the check mark, so both are
    // written before the menu is built.
    void showCoil(int line, int16_t code, int16_t function) {
        const int16_t cell = int16_t(line * model::kCellsPerLine + model::kCoilCodeCell);
        model::program().LadderGrid[std::size_t(cell)] = code;
        model::program().LadderGrid[std::size_t(cell - 1)] = function;
        editor::editorState().CurrentCellIndex = cell;
        editor::editorState().CellIsCoil = 1;
        editor_menus::ShowElementPopupMenu();
    }

    // The index is the one in the object name: cellItem(3) is "mnuEditProperties(3)".
    QAction* cellItem(int index) const { return frame->mnuEditProperties[std::size_t(index)]; }
    // Separators count as items, and the result is in ascending order, so an expected list must
    // include the separators and be sorted. The bound of 19 covers items 0 to 18.
    std::vector<int> visibleItems() const {
        std::vector<int> shown;
        for (int i = 0; i < 19; ++i)
            if (cellItem(i)->isVisible())
                shown.push_back(i);
        return shown;
    }
    // The names of the check marks that show: on a visible cell item, or on an entry of a visible sub-menu.
    std::vector<std::string> checkedNames() const {
        std::vector<std::string> names;
        for (QAction* item : frame->mnuEditProperties)
            if (item->isChecked() && item->isVisible())
                names.push_back(item->objectName().toStdString());
        const std::array<const std::array<QAction*, 2>*, 3> subMenus = {
            &frame->mnuEditLevRetNonRet, &frame->mnuEditSetRetNonRet, &frame->mnuEditResetRetNonRet};
        // The array lists the sub-menus in the order of their parent items 11, 12 and 13, so k = 1
        // is the Set sub-menu under item 12. An entry counts only while its parent shows; another
        // order in the array would test the wrong parent.
        for (std::size_t k = 0; k < subMenus.size(); ++k)
            for (QAction* entry : *subMenus[k])
                if (entry->isChecked() && cellItem(int(11 + k))->isVisible())
                    names.push_back(entry->objectName().toStdString());
        return names;
    }
    // The text comes back with its '&' mnemonic, so expected captions carry it as well.
    QString caption(const char* name) const { return frame->item(QString::fromLatin1(name))->text(); }

    // A test may destroy the frame early: the reset in TearDown then finds an empty pointer and
    // does nothing.
    std::unique_ptr<frmMain> frame;
};

std::vector<std::string> names(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// ---- Contact side ----

constexpr int16_t kFirstColumn = 2 * model::kCellsPerLine;
// Three cells further on the same line. An empty cell here offers Joining Link, while one in the
// first column has it disabled.
constexpr int16_t kSecondColumn = 2 * model::kCellsPerLine + 3;

TEST_F(PopupMenus, ContactItemsFollowTheCellAndTheRun) {
    // enabled: items 0..9, e enabled, d disabled; checked: items 0..3, x checked.
    struct Case {
        const char* name;
        int16_t cell;
        // The normally closed form has a code of its own, and the distance is not constant: 73
        // becomes 99 and 84 becomes 110, both 26 higher, but 146 becomes 156, only 10 higher.
        int16_t code;
        bool running;
        const char* enabled;
        const char* checked;
    };
    // Each letter is read by its position. In "ddeedeeeed" the letter d stands at 0, 1, 4 and 9:
    // no contact form to choose, no link to add and no Properties. Separators have a letter too, e
    // at rest and d during a run.
    const Case cases[] = {
        {"empty cell, second column", kSecondColumn, 128, false, "ddeeeeeeed", "----"},
        {"empty cell, first column: no link from the rail", kFirstColumn, 128, false, "ddeedeeeed", "----"},
        {"joining link", kSecondColumn, 133, false, "ddeedeeeed", "----"},
        {"input contact, normally open", kSecondColumn, 73, false, "eeeeeeeeed", "x---"},
        {"input contact, normally closed", kSecondColumn, 99, false, "eeeeeeeeed", "-x--"},
        {"timer contact", kSecondColumn, 84, false, "eeeeeeeeee", "x---"},
        {"timer contact, normally closed", kSecondColumn, 110, false, "eeeeeeeeee", "-x--"},
        {"time switch", kSecondColumn, 146, false, "eeeeeeeeee", "x---"},
        {"time switch, normally closed", kSecondColumn, 156, false, "eeeeeeeeee", "-x--"},
        {"text message: a dialog, no form", kSecondColumn, 88, false, "eeeeeeeeee", "----"},
        {"text message, other form", kSecondColumn, 114, false, "eeeeeeeeee", "----"},
        {"Z key has no dialog", kSecondColumn, 90, false, "eeeeeeeeed", "x---"},
        {"timer during a run keeps Properties", kSecondColumn, 84, true, "ddddddddde", "x---"},
        {"input during a run", kSecondColumn, 73, true, "dddddddddd", "x---"},
        {"empty cell during a run", kSecondColumn, 128, true, "dddddddddd", "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run flag is set before the menu is built, since the enabled states are worked out
        // during the build.
        runtime::runState().SimulationRunning = c.running;
        showContact(c.cell, c.code);
        // A contact menu keeps all ten items on view in every case and disables what does not
        // apply, so the visible list never varies here.
        EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(cellItem(i)->isEnabled(), c.enabled[i] != 'd') << "item " << i;
        // A contact marks only item 0 or 1, but coil menus use the same actions and can mark items
        // 2 and 3, so all four are compared.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cellItem(i)->isChecked(), c.checked[i] == 'x') << "item " << i;
        for (int separator : {2, 5, 8})
            EXPECT_TRUE(cellItem(separator)->isSeparator()) << "item " << separator;
    }
}

TEST_F(PopupMenus, ContactCaptionsInEveryLanguage) {
    struct Case {
        int16_t offset;
        std::array<const char*, 10> element; // items 0..9 of an element contact
        // The wording of item 3 depends on the cell: in English "De&lete Contact" for an element,
        // "De&lete" for an empty cell and "De&lete Connection" for a link. Portuguese uses one
        // text for the last two.
        const char* deleteEmpty;
        const char* deleteLink;
    };
    const Case cases[] = {
        {0,
         {"Normall&y Open ", "Normally Clo&se", "-", "De&lete Contact", "&Joining Link", "-", "Line &Delete",
          "Line &Insert", "-", "Pr&operties"},
         "De&lete",
         "De&lete Connection"},
        {900,
         {"Normalmente &Aberto ", "Normalmente &Fechado", "-", "excluir contato", "&Unir Link", "-",
          "&Excluir Linha", "&Inserir Linha", "-", "Pr&opriedades"},
         "E&xcluir",
         "E&xcluir"},
        {1800,
         {"Normall&y Open ", "Normally Clo&se", "-", "De&lete Contact", "&Joining Link", "-", "Line &Delete",
          "Line &Insert", "-", "Pr&operties"},
         "De&lete",
         "De&lete Connection"},
        {2700,
         {"Normalmente &Abierto", "Normalmente &Cerrado", "-", "E&liminar Contacto", "&Unir Enlace", "-",
          "&Eliminar línea", "&Insertar línea", "-", "Pr&opiedades"},
         "&Borrar",
         "Eliminar Cone&xión"},
        {5,
         {"Normall&y Open ", "Normally Clo&se", "-", "De&lete Contact", "&Joining Link", "-", "Line &Delete",
          "Line &Insert", "-", "Pr&operties"},
         "De&lete",
         "De&lete Connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Captions are written while the menu is built, so a new language takes effect only with
        // the next showContact.
        model::appState().LanguageOffset = c.offset;
        showContact(kSecondColumn, 84);
        for (int i = 0; i < 10; ++i) {
            const QString caption = QString::fromUtf8(c.element[std::size_t(i)]);
            // A "-" in the table stands for a separator, and the action itself then has an empty
            // text.
            const bool separator = caption == QLatin1String("-");
            EXPECT_EQ(cellItem(i)->isSeparator(), separator) << "item " << i;
            EXPECT_EQ(cellItem(i)->text(), separator ? QString() : caption) << "item " << i;
        }
        showContact(kSecondColumn, 128);
        EXPECT_EQ(cellItem(3)->text(), QString::fromUtf8(c.deleteEmpty));
        showContact(kSecondColumn, 133);
        EXPECT_EQ(cellItem(3)->text(), QString::fromUtf8(c.deleteLink));
    }
}

TEST_F(PopupMenus, ContactMenuDropsWhatACoilMenuLeft) {
    showCoil(4, 77, 150); // auxiliary relay: items 10..18 and a sub-menu mark
    // The relay's menu lives on items 10 to 18, which a contact menu has no use for and must hide.
    showContact(kSecondColumn, 84);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Item 3 is Reset on an output but Delete on a contact. The action is the same, so the mark
    // set here has to be removed when the contact menu is built.
    showCoil(4, 81, 82); // output on Reset: item 3 checked
    EXPECT_TRUE(cellItem(3)->isChecked());
    showContact(kSecondColumn, 84);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(checkedNames(), names({"mnuEditProperties(0)"}));
}

TEST_F(PopupMenus, ClipboardCaptionsFollowTheLanguage) {
    struct Case {
        int16_t offset;
        const char* cut;
        const char* copy;
        const char* paste;
    };
    const Case cases[] = {
        {0, "Cu&t", "&Copy", "&Paste"},      {900, "Recor&tar", "&Copiar", "Co&lar"},
        {1800, "Wytnij", "Kopiuj", "Wstaw"}, {2700, "Cortar", "Copiar", "Pegar"},
        {5, "Cu&t", "&Copy", "&Paste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        model::appState().LanguageOffset = c.offset;
        showContact(kSecondColumn, 73);
        EXPECT_EQ(caption("mnuEditCut"), QString::fromUtf8(c.cut));
        EXPECT_EQ(caption("mnuEditCopy"), QString::fromUtf8(c.copy));
        EXPECT_EQ(caption("mnuEditPaste"), QString::fromUtf8(c.paste));
        // The tooltip is the menu caption without its mnemonic: "Cu&t" gives "Cut". The button
        // itself is looked up by the same English key in every language.
        EXPECT_EQ(frame->toolbarButton("Cut")->toolTip(), QString::fromUtf8(c.cut).remove(u'&'));
        EXPECT_TRUE(frame->item("mnuEditBar3")->isVisible());
    }
}

TEST_F(PopupMenus, ClipboardCommandsAreOffDuringARun) {
    // The idle pass comes first, so the running pass has to switch off commands that are still
    // enabled.
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        runtime::runState().SimulationRunning = running;
        showContact(kSecondColumn, 73);
        for (const char* key : {"Cut", "Copy", "Paste"}) {
            EXPECT_EQ(frame->item(QStringLiteral("mnuEdit") + QLatin1String(key))->isEnabled(), !running)
                << key;
            EXPECT_EQ(frame->toolbarButton(QLatin1String(key))->isEnabled(), !running) << key;
        }
    }
}

TEST_F(PopupMenus, ACellSideOtherThanContactOrCoilBuildsNothingMore) {
    // The relay menu is built first to put items 10 to 18 on view, which makes it visible whether
    // the next call touches them.
    showCoil(4, 77, 148);
    editor::editorState().CellIsCoil = 2;
    editor_menus::ShowElementPopupMenu();
    // Items 0..9 are reset empty and shown; the relay's items 10..18 stay as they were.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(cellItem(i)->text().isEmpty()) << "item " << i;
    // Ten reset items plus the nine left from the relay.
    EXPECT_EQ(visibleItems().size(), 19u);
}

// ---- Coil side ----

enum class Run { notRunning, always, never, separator };

// One expected item of a coil menu. The last field says when it is enabled: notRunning only
// without a simulation, always and never in both states, while separator means that the enabled
// state is not compared.
struct CoilItemRow {
    int index;
    std::array<const char*, 4> captions; // English, Portuguese, Polish, Spanish
    Run enabled;
};

// The menu expected for one coil code. The items must be complete, separators included, and in
// ascending index order, because their indices are compared with visibleItems as a whole list.
struct CoilFamily {
    int16_t code;
    std::vector<CoilItemRow> items;
};

const std::vector<CoilFamily>& coilFamilies() {
    // Similar rows are not shared between families, because their texts differ in details: the
    // Spanish Delete Coil is "Eliminar &Bobina" for 81 but "E&liminar bobina" for 77, and the
    // English trigger is "Tri&gger Input" for 84 but "&Trigger Input" for 88. The position differs
    // as well: Delete Coil is item 5, 15, 3 or 4 depending on the code.
    static const std::vector<CoilFamily> families = {
        {81,
         {
             {0,
              {"State C&hange: Contactor", "Estado Mudança: Contator", "State C&hange: Contactor",
               "Cambio de estado : Contactor"},
              Run::notRunning},
             {1,
              {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote",
               "Le&vel Change: Remote Control", "Cambiar ni&vel : Control remoto"},
              Run::notRunning},
             {2,
              {"Bistable: &Set", "Biestável: Configurar", "Bistable: &Set", "Biestable : &Set"},
              Run::notRunning},
             {3,
              {"Bistable: R&eset", "Biestável: reset", "Bistable: R&eset", "Biestable : R&eset"},
              Run::notRunning},
             {4, {"-", "-", "-", "-"}, Run::separator},
             {5, {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"}, Run::notRunning},
             {6, {"-", "-", "-", "-"}, Run::separator},
             {7, {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"}, Run::notRunning},
             {8, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
         }},
        {77,
         {
             {10,
              {"State C&hange: Contactor", "Estado Mudança: Contator", "State C&hange: Contactor",
               "&Cambio de estado : Contactor"},
              Run::notRunning},
             {11,
              {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote",
               "Le&vel Change: Remote Control", "Cambiar ni&vel : Control remoto"},
              Run::notRunning},
             {12,
              {"Bistable: &Set", "Biestável: Configurar", "Bistable: &Set", "Biestable : &Set"},
              Run::notRunning},
             {13,
              {"Bistable: R&eset", "Biestável: Repor", "Bistable: R&eset", "Biestable : R&eset"},
              Run::notRunning},
             {14, {"-", "-", "-", "-"}, Run::separator},
             {15, {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "E&liminar bobina"}, Run::notRunning},
             {16, {"-", "-", "-", "-"}, Run::separator},
             {17, {"Line &Delete", "&Excluir Linha", "Line &Delete", "Eli&minar línea"}, Run::notRunning},
             {18, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
         }},
        {84,
         {
             {0, {"Tri&gger Input", "Entrada de Disparo", "&Trigger Input", "Entrada T"}, Run::notRunning},
             {1, {"R&eset Input", "Entrada de Reset", "R&eset Input", "R&eset entrada"}, Run::notRunning},
             {2, {"-", "-", "-", "-"}, Run::separator},
             {3, {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"}, Run::notRunning},
             {4, {"-", "-", "-", "-"}, Run::separator},
             {5, {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"}, Run::notRunning},
             {6, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
             {7, {"-", "-", "-", "-"}, Run::separator},
             {8, {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"}, Run::always},
         }},
        {88,
         {
             {0, {"&Trigger Input", "Entrada de Disparo", "&Trigger Input", "Entrada T"}, Run::never},
             {1, {"R&eset Input", "Entrada de Reset", "R&eset Input", "Re&set entrada"}, Run::never},
             {2, {"-", "-", "-", "-"}, Run::separator},
             {3, {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"}, Run::notRunning},
             {4, {"-", "-", "-", "-"}, Run::separator},
             {5, {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"}, Run::notRunning},
             {6, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
             {7, {"-", "-", "-", "-"}, Run::separator},
             {8, {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"}, Run::notRunning},
         }},
        {67,
         {
             {0,
              {"Co&unting Input", "Entrada do Co&ntador", "Co&unting Input", "Entrada co&ntador"},
              Run::notRunning},
             {1, {"R&eset Input", "Entrada de Reset", "R&eset Input", "Re&set entrada"}, Run::notRunning},
             {2,
              {"Di&rection Input", "Direção Entrada de", "Di&rection Input", "Entrada d&irección"},
              Run::notRunning},
             {3, {"-", "-", "-", "-"}, Run::separator},
             {4, {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"}, Run::notRunning},
             {5, {"-", "-", "-", "-"}, Run::separator},
             {6, {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"}, Run::notRunning},
             {7, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
             {8, {"-", "-", "-", "-"}, Run::separator},
             {9, {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"}, Run::always},
         }},
        {72,
         {
             {0,
              {"E&nable Input", "E&nable Input", "E&nable Input", "E&ntrada de habilitación"},
              Run::notRunning},
             {1, {"R&eset Input", "Entrada de Re&set", "R&eset Input", "Reset entrada"}, Run::notRunning},
             {2,
              {"Reset &All Input", "Reset &All Input", "Reset &All Input", "Restablecer todo de entr&ada"},
              Run::notRunning},
             {3, {"-", "-", "-", "-"}, Run::separator},
             {4, {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "E&liminar bobina"}, Run::notRunning},
             {5, {"-", "-", "-", "-"}, Run::separator},
             {6, {"Line &Delete", "&Excluir Linha", "Line &Delete", "Eli&minar línea"}, Run::notRunning},
             {7, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
             {8, {"-", "-", "-", "-"}, Run::separator},
             {9, {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"}, Run::always},
         }},
        {128,
         {
             {0, {"Line &Delete", "&Excluir Linha", "Line &Delete", "Eli&minar línea"}, Run::notRunning},
             {1, {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"}, Run::notRunning},
         }},
    };
    return families;
}

TEST_F(PopupMenus, CoilLayoutCaptionsAndStatesOfEveryFamily) {
    // Seven families, five languages and two run states give 70 menus, all built on the same
    // frame, so whatever one menu leaves behind is also put to the test by the next.
    for (const CoilFamily& family : coilFamilies())
        for (const Language& language : kLanguages)
            for (bool running : {false, true}) {
                SCOPED_TRACE(testing::Message() << "code " << family.code << ", language " << language.offset
                                                << (running ? ", running" : ""));
                model::appState().LanguageOffset = language.offset;
                runtime::runState().SimulationRunning = running;
                // Function 148 serves for every family because this test does not look at check
                // marks.
                showCoil(7, family.code, 148);
                std::vector<int> expected;
                for (const CoilItemRow& row : family.items)
                    expected.push_back(row.index);
                EXPECT_EQ(visibleItems(), expected);
                for (const CoilItemRow& row : family.items) {
                    QAction* item = cellItem(row.index);
                    // The unknown offset 5 has column 0 and so is compared with the English text.
                    const QString text = QString::fromUtf8(row.captions[std::size_t(language.column)]);
                    const bool separator = text == QLatin1String("-");
                    EXPECT_EQ(item->isSeparator(), separator) << "item " << row.index;
                    EXPECT_EQ(item->text(), separator ? QString() : text)
                        << "item " << row.index << ": a separator shows no text";
                    if (row.enabled != Run::separator) {
                        // Properties shows the difference: for the timer, 84, it is always
                        // enabled, while for the text message, 88, a run disables it.
                        const bool enabled =
                            row.enabled == Run::always || (row.enabled == Run::notRunning && !running);
                        EXPECT_EQ(item->isEnabled(), enabled) << "item " << row.index;
                    }
                }
            }
}

TEST_F(PopupMenus, CoilCheckMarksFollowTheCoilFunction) {
    struct Case {
        int16_t code;
        int16_t function;
        std::vector<std::string> checked;
    };
    // The same function can mark different items, depending on the code: 82 marks item 3 for an
    // output, item 1 for a timer, counter or hour meter, an entry of the Reset sub-menu for the
    // relay, and nothing for a text message. A relay's sub-menu entry carries the mark alone; its
    // parent item has none.
    const Case cases[] = {
        {81, 148, names({"mnuEditProperties(0)"})},
        {85, 149, names({"mnuEditProperties(1)"})},
        {86, 150, names({"mnuEditProperties(1)"})},
        {87, 83, names({"mnuEditProperties(2)"})},
        {81, 151, names({"mnuEditProperties(2)"})},
        {81, 82, names({"mnuEditProperties(3)"})},
        {81, 152, names({"mnuEditProperties(3)"})},
        {77, 148, names({"mnuEditProperties(10)"})},
        {77, 150, names({"mnuEditLevRetNonRet(0)"})},
        {77, 149, names({"mnuEditLevRetNonRet(1)"})},
        {77, 151, names({"mnuEditSetRetNonRet(0)"})},
        {77, 83, names({"mnuEditSetRetNonRet(1)"})},
        {77, 152, names({"mnuEditResetRetNonRet(0)"})},
        {77, 82, names({"mnuEditResetRetNonRet(1)"})},
        {67, 67, names({"mnuEditProperties(0)"})},
        {67, 82, names({"mnuEditProperties(1)"})},
        {67, 68, names({"mnuEditProperties(2)"})},
        {84, 84, names({"mnuEditProperties(0)"})},
        {84, 82, names({"mnuEditProperties(1)"})},
        {72, 69, names({"mnuEditProperties(0)"})},
        {72, 82, names({"mnuEditProperties(1)"})},
        {72, 65, names({"mnuEditProperties(2)"})},
        {88, 84, {}},
        {88, 82, {}},
        {128, 148, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", function " << c.function);
        // Start each case with a mark on every item a mark can go to, so that a mark left standing shows.
        for (int index : {0, 1, 2, 3, 10})
            cellItem(index)->setChecked(true);
        // These entries count only in the 77 cases, since checkedNames skips a sub-menu whose
        // parent is hidden. There all but the expected one must be cleared: with function 148 all
        // six go and only item 10 stays marked.
        for (const auto* entries :
             {&frame->mnuEditLevRetNonRet, &frame->mnuEditSetRetNonRet, &frame->mnuEditResetRetNonRet})
            for (QAction* entry : *entries)
                entry->setChecked(true);
        showCoil(3, c.code, c.function);
        EXPECT_EQ(checkedNames(), c.checked);
    }
}

TEST_F(PopupMenus, AuxRelayMarksMoveBetweenSubMenus) {
    showCoil(3, 77, 150);
    // Both sub-menus stay on view for the relay, so the mark in the level change sub-menu is not
    // hidden by the new menu and has to be removed.
    showCoil(3, 77, 83);
    EXPECT_EQ(checkedNames(), names({"mnuEditSetRetNonRet(1)"}));
    showCoil(3, 77, 148);
    EXPECT_EQ(checkedNames(), names({"mnuEditProperties(10)"}));
}

TEST_F(PopupMenus, OutputAfterAuxRelayHidesTheRelayItems) {
    showCoil(3, 77, 148);
    // The output has its own items 0 to 8, so without hiding the relay's items the user would see
    // two sets of similar entries.
    showCoil(3, 81, 148);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(checkedNames(), names({"mnuEditProperties(0)"}));
}

TEST_F(PopupMenus, AnUnknownCoilCodeOffersNothing) {
    // Code 90 is known on the contact side, where it gets a full menu, but has no coil layout. The
    // outcome is a menu without items, not the one of the cell shown before.
    showCoil(3, 90, 148);
    EXPECT_TRUE(visibleItems().empty());
}

TEST_F(PopupMenus, TheFrameConnectsTheEditMenuLinks) {
    const model::WindowLinks& links = model::windowLinks();
    // These are fatal checks because the links are called further down, which makes no sense when
    // they are empty.
    ASSERT_TRUE(links.ShowElementPopupMenu);
    ASSERT_TRUE(links.EnableClipboardCommands);
    ASSERT_TRUE(links.DisableClipboardCommands);
    // The cell is set by hand and not through showContact, so that the menu is built by the call
    // through the link alone.
    model::program().LadderGrid[std::size_t(kSecondColumn)] = 73;
    editor::editorState().CurrentCellIndex = kSecondColumn;
    links.ShowElementPopupMenu();
    EXPECT_EQ(cellItem(0)->text(), QStringLiteral("Normall&y Open "));
    // Switching off the clipboard commands also takes the cell items off the menu.
    links.DisableClipboardCommands();
    EXPECT_TRUE(visibleItems().empty());
    // The links must go with the frame; one that stayed could be called after the window is gone.
    frame.reset();
    EXPECT_FALSE(model::windowLinks().ShowElementPopupMenu);
}

// ---- Captions from the string table ----

// A cell of each layout and wording, and the four languages the program knows.
struct MenuCell {
    const char* name;
    // Chooses between showCoil and showContact. The code alone is not enough: 84 and 128 appear in
    // the list on both sides, with different menus.
    bool coil;
    int16_t code;
};
constexpr MenuCell kMenuCells[] = {
    {"element contact", false, 84}, {"empty contact cell", false, 128},
    {"joining link", false, 133},   {"output", true, 81},
    {"auxiliary relay", true, 77},  {"timer", true, 84},
    {"text message", true, 88},     {"counter", true, 67},
    {"hour meter", true, 72},       {"empty coil cell", true, 128},
};
// The order matches the language columns. The unknown offset 5 is left out, because it has no
// range of entries of its own.
constexpr std::array<int16_t, 4> kKnownOffsets = {0, 900, 1800, 2700};

// Compares the captions with the string table in two steps: it finds the id behind each caption,
// then swaps the table and looks for the new texts.
class PopupCaptions : public PopupMenus {
  protected:
    // The menu of the cell in the language of `offset`: each visible item's text by item name, separators
    // left out, and Cut, Copy and Paste.
    std::map<std::string, QString> menuOf(const MenuCell& cell, int16_t offset) {
        model::appState().LanguageOffset = offset;
        if (cell.coil)
            showCoil(7, cell.code, 148);
        else
            showContact(kSecondColumn, cell.code);
        std::map<std::string, QString> texts;
        // Texts are keyed by object name and not by position, so the same item can be matched
        // across languages. Entries of the sub-menus are not collected.
        for (QAction* item : frame->mnuEditProperties)
            if (item->isVisible() && !item->isSeparator())
                texts[item->objectName().toStdString()] = item->text();
        for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
            texts[name] = caption(name);
        return texts;
    }
};

// The id whose entries read `texts` in the four languages, or 0 when no id of a language's range does.
int idReading(const std::array<QString, 4>& texts) {
    // Ids stop at 899 because the languages lie 900 apart: id 900 would already be in the
    // Portuguese range. The search returns the lowest match, so if two ids had the same four texts
    // and the menu used the higher one, the check with the replaced table would fail.
    for (int id = 1; id < 900; ++id) {
        bool all = true;
        for (std::size_t k = 0; k < kKnownOffsets.size() && all; ++k)
            all = platform::lookupString(id + kKnownOffsets[k]) == texts[k];
        if (all)
            return id;
    }
    return 0;
}

TEST_F(PopupCaptions, EveryCaptionIsOneStringTableEntryInEveryLanguage) {
    // Each item's four texts are the four languages of one id...
    std::set<int> ids;
    // The item name alone would not do as a key: item 3 reads differently for an element, an empty
    // cell and a link, so the cell's name is part of the key.
    std::map<std::pair<std::string, std::string>, int> idOfItem;
    for (const MenuCell& cell : kMenuCells) {
        SCOPED_TRACE(cell.name);
        std::array<std::map<std::string, QString>, 4> menus;
        for (std::size_t k = 0; k < kKnownOffsets.size(); ++k)
            menus[k] = menuOf(cell, kKnownOffsets[k]);
        for (const auto& [item, english] : menus[0]) {
            // An item that is missing from the menu of one language gives an empty text here, so a
            // difference in layout also shows up as a caption that fits no id.
            const std::array<QString, 4> texts = {english, menus[1][item], menus[2][item], menus[3][item]};
            const int id = idReading(texts);
            EXPECT_NE(id, 0) << item << " reads \"" << english.toStdString() << "\" without a table entry";
            idOfItem[{cell.name, item}] = id;
            ids.insert(id);
        }
    }
    // ...so a table with other texts under those ids shows them, in every language.
    QByteArray table;
    // Each id yields four lines of number, tab and text: id 12 gives "Text 12", "Text 912", "Text
    // 1812" and "Text 2712". Several items can share an id, and the set keeps it from being
    // written twice.
    for (int id : ids)
        for (int16_t offset : kKnownOffsets)
            table += QByteArray::number(id + offset) + "\tText " + QByteArray::number(id + offset) + "\n";
    testsupport::useStringTable(table);
    // The menus are built again so that their captions are read from the new table. A caption
    // written into the menu code as a fixed text could pass the first half by reading the same as
    // the table, but it fails here.
    for (const MenuCell& cell : kMenuCells)
        for (int16_t offset : kKnownOffsets) {
            SCOPED_TRACE(testing::Message() << cell.name << ", language " << offset);
            for (const auto& [item, text] : menuOf(cell, offset))
                EXPECT_EQ(text.toStdString(), "Text " + std::to_string(idOfItem[{cell.name, item}] + offset))
                    << item;
        }
}

} // namespace

namespace {

// The ladder window carries out the items by their index, so each family's captions must sit on the items
// that do what they say.
class PopupMenuCommands : public PopupMenus {
  protected:
    void SetUp() override {
        PopupMenus::SetUp();
        ladder = std::make_unique<Form1>();
        // The ladder window is registered after the frame exists, because triggering a cell item
        // is carried out by the ladder window.
        editor::LadderWindow() = ladder.get();
    }
    void TearDown() override {
        // The teardown runs in the reverse order of the setup: the global is cleared before the
        // window it refers to is destroyed, and the frame goes last.
        editor::LadderWindow() = nullptr;
        ladder.reset();
        PopupMenus::TearDown();
    }
    // Finds the item by its caption because the index differs by family: "Line &Insert" is item 8
    // for 81, 18 for 77, 7 for 67 and 6 for 84. Hidden items are passed over, as they may still
    // hold a caption from an earlier menu. The result is null when nothing matches.
    QAction* visibleItemReading(const char* text) const {
        for (QAction* item : frame->mnuEditProperties)
            if (item->isVisible() && item->text() == QLatin1String(text))
                return item;
        return nullptr;
    }
    // Reads only the coil's code, not the function stored in the cell before it.
    int16_t coilAt(int line) const {
        return model::program().LadderGrid[std::size_t(line * model::kCellsPerLine + model::kCoilCodeCell)];
    }
    std::unique_ptr<Form1> ladder;
};

TEST_F(PopupMenuCommands, EachFamilysLineAndDeleteItemsDoWhatTheyRead) {
    // The empty coil cell, 128, is left out because its menu has no Delete Coil.
    for (int16_t code : {81, 77, 67, 72, 84, 88}) {
        SCOPED_TRACE(code);
        model::program().LadderGrid.fill(model::kEmptyCell);
        showCoil(3, code, 148);
        // The English caption can be used here because SetUp puts the language offset at 0.
        QAction* insert = visibleItemReading("Line &Insert");
        ASSERT_NE(insert, nullptr);
        insert->trigger();
        EXPECT_EQ(coilAt(4), code) << "the line moved down";
        EXPECT_EQ(coilAt(3), model::kEmptyCell);
        showCoil(5, code, 148);
        QAction* remove = visibleItemReading("De&lete Coil");
        ASSERT_NE(remove, nullptr);
        remove->trigger();
        EXPECT_EQ(coilAt(5), model::kEmptyCell);
    }
}

} // namespace
