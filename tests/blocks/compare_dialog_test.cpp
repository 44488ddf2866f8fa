// The compare dialog and its bytes: the lists and reference box stored into CompareParams, the
// same-counter rule, the save prompt, and the two live values beside a run.
#include "block_fixture.h"

#include "blocks/compare_dialog.h"
#include "blocks/compare_store.h"
#include "model/block_fields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <functional>

namespace {

using blocks::compare_form;
using blocks::CompareEntry;
using Bytes = std::array<uint8_t, 7>;

// Byte 0 is 128, which is operator code 8 in the high four bits with the used, locked and
// reference bits all off. Code 8 matches no choice in the operator list, so the dialog falls back
// to its first entry.
const Bytes kCleared = {128, 0, 0, 0, 0, 0, 0};

TEST(CompareStore, AnEntryBecomesItsSevenBytes) {
    struct Row {
        const char* name;
        CompareEntry entry;
        bool running;
        Bytes before, after;
    };
    // Byte 0 holds the operator index times 16, plus 8 for a reference, 2 for locked and 1 for
    // used; bytes 1 to 5 hold the reference digits. Byte 6 packs F1 in its low nibble and F2 in
    // its high one. F1 counts from 0, but F2 keeps index 0 for the reference, so C3 against C10
    // comes in as 2 and 10 and is stored as 9 * 16 + 2 = 146.
    const Row rows[] = {
        {"C3 <= C10", {false, 3, 2, 10, "0"}, false, kCleared, {0x30, 0, 0, 0, 0, 0, 146}},
        {"reference 123, locked", {true, 0, 4, 0, "123"}, false, kCleared, {0x0A, 0, 0, 1, 2, 3, 4}},
        {"reference 99999 with <>", {false, 5, 0, 0, "99999"}, false, kCleared, {0x58, 9, 9, 9, 9, 9, 0}},
        {"an empty reference is 0", {false, 4, 1, 0, ""}, false, kCleared, {0x48, 0, 0, 0, 0, 0, 1}},
        {"outside a run the used bit is cleared",
         {false, 1, 0, 2, "0"},
         false,
         {0x0F, 1, 2, 3, 4, 5, 0},
         {0x10, 0, 0, 0, 0, 0, 16}},
        {"beside a run the used and locked bits stay",
         {false, 2, 0, 0, "7"},
         true,
         {0x03, 0, 0, 0, 0, 0, 0x50},
         {0x2B, 0, 0, 0, 0, 7, 0}},
        {"beside a run a counter F2 clears the reference",
         {false, 0, 15, 16, "5"},
         true,
         {0x09, 1, 2, 3, 4, 5, 0},
         {0x01, 0, 0, 0, 0, 0, 0xFF}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store works on the bytes already there, because beside a run it has bits to keep:
        // 0x03 with operator 2 and a reference becomes 0x20 + 8 + 3 = 0x2B, although the entry
        // itself says unlocked.
        Bytes fields = row.before;
        blocks::StoreCompareEntry(row.entry, row.running, fields);
        EXPECT_EQ(fields, row.after);
    }
}

TEST(CompareStore, BytesAreShownAsListChoices) {
    struct Row {
        Bytes fields;
        CompareEntry shown;
    };
    // A set reference bit wins over the F2 nibble: 0x74 still shows F2 as choice 0, and its 7 is
    // ignored. Operator code 15 in 0xF2 shows as choice 0, like code 8, while the locked bit
    // beside it is still read.
    const Row rows[] = {
        {kCleared, {false, 0, 0, 1, "0"}},
        {{0x30, 0, 0, 0, 0, 0, 146}, {false, 3, 2, 10, "0"}},
        {{0x0A, 0, 0, 1, 2, 3, 0x74}, {true, 0, 4, 0, "123"}},
        {{0xF2, 0, 0, 0, 0, 0, 0}, {true, 0, 0, 1, "0"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(blocks::ShownCompareEntry(row.fields), row.shown);
    // The two list indexes are one apart for the same counter: F1 index 2 and F2 index 3 both mean
    // C3. Equal indexes are therefore different counters, and F2 index 0 is the reference, which
    // can't clash.
    EXPECT_TRUE(blocks::ComparesCounterWithItself({false, 0, 2, 3, ""}));
    EXPECT_FALSE(blocks::ComparesCounterWithItself({false, 0, 2, 2, ""}));
    EXPECT_FALSE(blocks::ComparesCounterWithItself({false, 0, 0, 0, ""}));
}

class CompareDialog : public blocktest::BlockDialogTest {
  protected:
    compare_form& open(int block) {
        // The dialog takes its block from CurrentCompare, so the number has to be set before the
        // dialog is shown.
        editor::currentBlocks().CurrentCompare = int16_t(block);
        blocks::ShowBlockDialog(model::BlockDialog::compare_form, false, nullptr);
        compare_form* dialog = blocks::OpenCompareDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static Bytes& bytes(int block) { return model::program().CompareParams[std::size_t(block)]; }
};

TEST_F(CompareDialog, OkStoresTheChoicesAndRunsTheProgramCheck) {
    bytes(1) = kCleared;
    // This contact makes the block a used one. The store outside a run clears the used bit, and
    // the program check that OK runs sets it again from the ladder, turning 0x48 into the 0x49
    // expected below.
    placeContact(0, 0, model::kCompareP, 1);
    compare_form& f = open(1);
    EXPECT_TRUE(f.Check1->isChecked());
    EXPECT_EQ(f.Combo3->currentText(), ">") << "operator code 8 shows as the first";
    EXPECT_FALSE(f.Frame4->isVisibleTo(&f));
    choose(f.Combo2, 0);
    EXPECT_TRUE(f.Frame4->isVisibleTo(&f)) << "Abs.Value shows the reference";
    type(f.Text2, "123");
    choose(f.Combo3, 4);
    f.Command1[0]->click();
    EXPECT_EQ(bytes(1), (Bytes{0x49, 0, 0, 1, 2, 3, 0})) << "the program check marks the used block again";
    EXPECT_FALSE(editor::currentBlocks().CompareFormOpen);

    compare_form& again = open(1);
    EXPECT_EQ(again.Text2->text(), "123");
    EXPECT_EQ(again.Combo2->currentIndex(), 0);
    EXPECT_EQ(again.Combo3->currentText(), "=");
}

TEST_F(CompareDialog, OkRefusesACounterComparedWithItself) {
    bytes(0) = kCleared;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    compare_form& f = open(0);
    // A cleared block has 0 in byte 6, which reads as C1 against C1, so a new operator alone
    // leaves a comparison that OK refuses. Moving F2 to C5 resolves it and stores 4 in the high
    // nibble.
    choose(f.Combo3, 1);
    f.Command1[0]->click();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"The compare function is not allowed for same counter"});
    EXPECT_EQ(bytes(0), kCleared);
    EXPECT_TRUE(editor::currentBlocks().CompareFormOpen);
    choose(f.Combo2, 5);
    f.Command1[0]->click();
    EXPECT_EQ(bytes(0), (Bytes{0x10, 0, 0, 0, 0, 0, 0x40}));
}

TEST_F(CompareDialog, TheBlockListAsksAndYesStoresEvenTheSameCounter) {
    struct Row {
        int answer;
        Bytes left;
    };
    // Byte 6 stays 0 in both rows, so the block left still compares C1 with C1. The Yes row shows
    // that the save prompt stores this without the refusal that OK gives; just the operator
    // changes, to 2 * 16 = 0x20.
    const Row rows[] = {{platform::vbYes, {0x20, 0, 0, 0, 0, 0, 0}}, {platform::vbNo, kCleared}};
    for (const Row& row : rows) {
        bytes(2) = kCleared;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(row.answer);
        compare_form& f = open(2);
        choose(f.Combo3, 2);
        choose(f.Combo4, 3);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Save Compare Function3 ?"});
        EXPECT_EQ(bytes(2), row.left);
        // The dialog moves on to the chosen block after either answer.
        EXPECT_EQ(editor::currentBlocks().CurrentCompare, 3);
        f.Command1[1]->click();
    }
}

TEST_F(CompareDialog, AnEmptyReferenceLeftShowsZero) {
    compare_form& f = open(0);
    choose(f.Combo2, 0);
    type(f.Text2, "");
    leave(f.Text2);
    EXPECT_EQ(f.Text2->text(), "0");
}

TEST_F(CompareDialog, TheInputCaptionsShowTheirAccessKeysAndLeadToTheirLists) {
    for (const int16_t offset : {model::kEnglishOffset, model::kPolishOffset}) {
        SCOPED_TRACE(offset);
        // The language is set before the dialog is opened, and the dialog is closed at the end of
        // each pass, so that both languages are tried on a newly opened form with the same three
        // keys.
        model::appState().LanguageOffset = offset;
        compare_form& f = open(0);
        const std::array<std::pair<Qt::Key, QComboBox*>, 3> keys = {
            {{Qt::Key_1, f.Combo1}, {Qt::Key_P, f.Combo3}, {Qt::Key_2, f.Combo2}}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(f.Label2[i]->buddy(), keys[i].second) << i;
            EXPECT_EQ(focusAfterAccessKey(f, keys[i].first), keys[i].second) << i;
        }
        f.Command1[1]->click();
    }
}

class CompareBesideARun : public CompareDialog {
  protected:
    void SetUp() override {
        CompareDialog::SetUp();
        // Setting the flag is enough for the dialog to behave as it does beside a run; no
        // simulation loop is started, so the tests change the run state themselves.
        runtime::runState().SimulationRunning = true;
    }
};

TEST_F(CompareBesideARun, TheSameCounterTurnsUpdateOffAndAnotherOn) {
    bytes(0) = {0x01, 0, 0, 0, 0, 0, 0x10};
    compare_form& f = open(0);
    EXPECT_EQ(f.Command1[0]->text(), "&Update");
    EXPECT_FALSE(f.Command1[0]->isEnabled());
    EXPECT_FALSE(f.Combo4->isEnabled());
    // Index 1 is C1, the same as F1, so the choice doesn't count as an edit and DataChanged stays
    // 0. Index 3 is C3, which is stored as 2 in the high nibble with the used bit kept.
    choose(f.Combo2, 1);
    EXPECT_FALSE(f.Command1[0]->isEnabled());
    EXPECT_EQ(f.DataChanged, 0);
    choose(f.Combo2, 3);
    EXPECT_TRUE(f.Command1[0]->isEnabled());
    f.Command1[0]->click();
    EXPECT_EQ(bytes(0), (Bytes{0x01, 0, 0, 0, 0, 0, 0x20}));
    EXPECT_TRUE(editor::currentBlocks().CompareFormOpen) << "Update keeps the dialog open";
}

TEST_F(CompareBesideARun, TheLiveValuesOfAUsedBlock) {
    // The compare dialog formats a counter's value by that counter's own decimal position: 0x20 is
    // position 1, so 12.3 shows as 0012.3, while C5 at position 0 shows 250 as 00250.
    model::program().CounterParams[0][0] = 0x20;
    runtime::runState().CounterValue[0] = 12.3f;
    runtime::runState().CounterValue[4] = 250;
    bytes(0) = {0x09, 0, 0, 1, 2, 3, 0};
    bytes(1) = {0x01, 0, 0, 0, 0, 0, 0x40};
    bytes(2) = {0x00, 0, 0, 0, 0, 0, 0x40};
    compare_form& f = open(0);
    ASSERT_TRUE(blocks::RefreshCompareDialog());
    EXPECT_EQ(f.Label3[0]->text(), "C1 :- 0012.3");
    EXPECT_EQ(f.Label3[1]->text(), "AbsVsl :-  00123");
    f.Command1[1]->click();
    compare_form& second = open(1);
    ASSERT_TRUE(blocks::RefreshCompareDialog());
    EXPECT_EQ(second.Label3[1]->text(), "C5 :- 00250");
    second.Command1[1]->click();
    compare_form& unused = open(2);
    // The marker text would be overwritten by a refresh that touched the label. Block 2 has its
    // used bit clear, so the refresh succeeds and still writes nothing here.
    unused.Label3[0]->setText("before");
    ASSERT_TRUE(blocks::RefreshCompareDialog());
    EXPECT_EQ(unused.Label3[0]->text(), "before") << "an unused block leaves its labels";
}

} // namespace
