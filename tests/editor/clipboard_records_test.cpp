// Cut, copy and paste through the system clipboard: the record text of elements and lines, the paste of
// each record, the line cut, and the records that a paste must refuse without touching the program.
#include "editor/clipboard_records.h"
#include "ladder_window_fixture.h"
#include "model/block_fields.h"
#include "platform/clipboard.h"
#include "platform/string_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using laddertest::cellAt;
using laddertest::program;
using laddertest::setCell;

// I3 wired through to the coil of timer T3: contact, connection, two joining links, coil function, coil.
const std::vector<int16_t> kTimerLine{73, 212, 129, 133, 133, 133, 133, 133, 133, 84, 84, 212};
// Q2 closed on the first position, wired to the coil of output Q1.
const std::vector<int16_t> kOutputLine{107, 211, 129, 133, 133, 133, 133, 133, 133, 148, 81, 210};

// Writes straight into the program, not through the editor, so the tests refresh the page before
// they select anything. The vector needs a value for each column, as its length is not checked.
void putLine(int line, const std::vector<int16_t>& cells) {
    for (int column = 0; column < model::kCellsPerLine; ++column)
        setCell(line, column, cells[std::size_t(column)]);
}

// Reads the program and not the window, in column order, so the result compares directly with the
// vectors given to putLine.
std::vector<int16_t> lineCells(int line) {
    std::vector<int16_t> cells;
    for (int column = 0; column < model::kCellsPerLine; ++column)
        cells.push_back(cellAt(line, column));
    return cells;
}

// Builds the expected text of a line record. The twelve cells are the fields c1+0 to c1+11, and a
// comment adds c1+12 and raises the count to 13. The comment has to come last, since it may itself
// hold commas, line breaks or text that looks like a field.
QString lineRecord(const std::vector<int16_t>& cells, const QString& comment = {}) {
    QString text =
        QStringLiteral(" PelkoCutCopyPaste: Line: Number of Elements: %1").arg(comment.isEmpty() ? 12 : 13);
    for (std::size_t k = 0; k < cells.size(); ++k)
        text += QStringLiteral(", c1+%1: %2").arg(k).arg(cells[k]);
    if (!comment.isEmpty())
        text += QStringLiteral(", c1+12: ") + comment;
    return text;
}

class ClipboardTest : public laddertest::LadderWindowTest {
  public:
    // The clipboard and the skip flag outlive a single test, so both are reset here; a record or a
    // flag left by an earlier test would otherwise decide the result of the next one.
    void SetUp() override {
        LadderWindowTest::SetUp();
        QGuiApplication::clipboard()->clear();
        editor::SkipNextCutCopy() = false;
    }

    // The rung-number button of a visible line: the whole line is selected and the menu is in line form.
    void selectRung(int topLine, int16_t rung) {
        window->VScroll1->setValue(topLine);
        window->SelectRung(rung);
    }
    void selectContact(int topLine, int line, int position) {
        selectAt(topLine, model::kContactCell, int16_t((line - topLine) * 3 + position));
        window->SelectRung(-1);
    }
    void selectCoil(int topLine, int line) {
        selectAt(topLine, model::kCoilCell, int16_t(line - topLine));
        window->SelectRung(-1);
    }
};

// What Copy puts on the clipboard, for each size of record.
struct RecordCase {
    std::string name;
    // Takes the test itself as argument, so that a table entry can call the selection helpers
    // before anything is copied.
    std::function<void(ClipboardTest&)> arrange;
    bool line;
    QString expected;
};

class RecordTexts : public ClipboardTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTexts, CopyPutsTheRecordOnTheClipboardAndChangesNothing) {
    putLine(0, kTimerLine);
    putLine(249, kTimerLine);
    putLine(2, kOutputLine);
    putLine(6, kOutputLine);
    // The comment holds text shaped like field c1+3 and a line break. Both must reach the record
    // unchanged.
    program().LineComments[6] = QStringLiteral("pump, c1+3: 7\r\nsecond line");
    refresh();
    GetParam().arrange(*this);
    // A copy has to leave the grid alone and must not mark the program as modified, in contrast to
    // a cut or a paste.
    const auto before = program().LadderGrid;
    editor::PerformCutCopy(false, GetParam().line);
    EXPECT_EQ(platform::clipboardRecord(), GetParam().expected);
    EXPECT_EQ(program().LadderGrid, before);
    EXPECT_FALSE(model::ProgramModified());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordTexts,
    testing::Values(
        RecordCase{"FirstContactOfTheProgramHasNoCellsBeforeIt",
                   [](ClipboardTest& t) { t.selectContact(0, 0, 0); }, false,
                   QStringLiteral(" PelkoCutCopyPaste: Element: Number of Elements: 8, c1+0: 0, c1+1: 0, "
                                  "c1+2: 0, c1+3: 0, c1+4: 73, c1+5: 212, c1+6: 129, c1+7: 133")},
        RecordCase{"CoilOfTheLastLineHasNoCellsAfterIt", [](ClipboardTest& t) { t.selectCoil(240, 249); },
                   false,
                   QStringLiteral(" PelkoCutCopyPaste: Element: Number of Elements: 8, c1+0: 2, c1+1: 133, "
                                  "c1+2: 133, c1+3: 84, c1+4: 84, c1+5: 212, c1+6: 0, c1+7: 0")},
        RecordCase{"LineWithoutCommentHasTwelveFields", [](ClipboardTest& t) { t.selectRung(0, 2); }, true,
                   lineRecord(kOutputLine)},
        RecordCase{"LineWithCommentOfAScrolledPageEndsWithIt", [](ClipboardTest& t) { t.selectRung(5, 1); },
                   true, lineRecord(kOutputLine, QStringLiteral("pump, c1+3: 7\r\nsecond line"))},
        RecordCase{"LineFormWithoutASelectedRungEmptiesTheClipboard",
                   [](ClipboardTest& t) { t.selectContact(0, 0, 0); }, true, QString()}),
    [](const auto& info) { return info.param.name; });

// Copy at a source, paste at a target: what the target then holds.
struct PasteCase {
    std::string name;
    std::function<void(ClipboardTest&)> source;
    std::function<void(ClipboardTest&)> target;
    bool line;
    // Counted from the start of the program, not from the top of the page; the target function has
    // to select this same line.
    int targetLine;
    std::vector<int16_t> expectedCells;
    QString expectedComment;
};

class Pastes : public ClipboardTest, public testing::WithParamInterface<PasteCase> {};

// The source is selected and copied before the target is selected, because both steps use the one
// current selection. The grid is saved between copy and paste, so the comparison after Undo covers
// the paste alone.
TEST_P(Pastes, ThePastedRecordLandsAtTheTargetAndCanBeUndone) {
    putLine(0, kTimerLine);
    putLine(6, kOutputLine);
    // Commas, a field-like text and a line break in the comment show that a paste takes everything
    // after c1+12 as the comment and does not split it again.
    program().LineComments[6] = QStringLiteral("a, b, c1+5: 9\r\nlast");
    program().LineComments[8] = QStringLiteral("kept");
    refresh();
    const PasteCase& c = GetParam();
    c.source(*this);
    editor::PerformCutCopy(false, c.line);
    const auto before = program().LadderGrid;
    c.target(*this);
    editor::PerformPaste(c.line);
    EXPECT_EQ(lineCells(c.targetLine), c.expectedCells);
    EXPECT_EQ(program().LineComments[std::size_t(c.targetLine)], c.expectedComment);
    EXPECT_TRUE(model::ProgramModified());
    editor::Undo();
    EXPECT_EQ(program().LadderGrid, before);
}

// Round brackets matter here: with braces this would be a vector of two values, 12 and the empty
// cell.
const std::vector<int16_t> kEmptyLine(12, model::kEmptyCell);

INSTANTIATE_TEST_SUITE_P(
    Table, Pastes,
    testing::Values(
        PasteCase{"ContactOntoTheSecondContactOfAnEmptyLine",
                  [](ClipboardTest& t) { t.selectContact(0, 0, 0); },
                  [](ClipboardTest& t) { t.selectContact(0, 8, 1); },
                  false,
                  8,
                  {128, 128, 128, 73, 212, 128, 128, 128, 128, 128, 128, 128},
                  QStringLiteral("kept")},
        PasteCase{"CoilWithItsFunction",
                  [](ClipboardTest& t) { t.selectCoil(0, 0); },
                  [](ClipboardTest& t) { t.selectCoil(0, 8); },
                  false,
                  8,
                  {128, 128, 128, 128, 128, 128, 128, 128, 128, 84, 84, 212},
                  QStringLiteral("kept")},
        PasteCase{"LineWithoutCommentKeepsTheTargetsComment", [](ClipboardTest& t) { t.selectRung(0, 0); },
                  [](ClipboardTest& t) { t.selectRung(0, 8); }, true, 8, kTimerLine, QStringLiteral("kept")},
        PasteCase{"LineWithCommentBringsItWholeToAScrolledPage", [](ClipboardTest& t) { t.selectRung(0, 6); },
                  [](ClipboardTest& t) { t.selectRung(3, 5); }, true, 8, kOutputLine,
                  QStringLiteral("a, b, c1+5: 9\r\nlast")}),
    [](const auto& info) { return info.param.name; });

// Texts that are no usable record of the form pasted: the program stays as it was, only the undo step
// that every paste records is there.
struct RefusedCase {
    std::string name;
    QString record;
    bool line;
    // Has an effect only in the element form, as the test looks at the line flag first.
    bool onCoil = false;
};

class RefusedRecords : public ClipboardTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRecords, ChangeNothingInTheProgram) {
    putLine(4, kTimerLine);
    program().LineComments[4] = QStringLiteral("kept");
    refresh();
    const RefusedCase& c = GetParam();
    if (c.line)
        selectRung(0, 4);
    else if (c.onCoil)
        selectCoil(0, 4);
    else
        selectContact(0, 4, 1);
    platform::setClipboardRecord(c.record);
    // Saved after the selection and the clipboard are prepared, so any difference comes from the
    // paste.
    const model::ProgramData before = program();
    editor::PerformPaste(c.line);
    EXPECT_EQ(program().LadderGrid, before.LadderGrid);
    EXPECT_EQ(program().LineComments, before.LineComments);
}

// The count is fixed at 8 whatever the fields are, which lets a case announce eight fields and
// deliver seven.
QString elementRecord(const QString& fields) {
    return QStringLiteral(" PelkoCutCopyPaste: Element: Number of Elements: 8, ") + fields;
}

// A complete contact record: kind 0, code 80, operand 215 and zeros for the neighbours. The
// refused cases are made from it by changing one thing, and 80 and 215 each occur once, so a
// replace hits only the field meant.
const QString kGoodContact =
    QStringLiteral("c1+0: 0, c1+1: 0, c1+2: 0, c1+3: 0, c1+4: 80, c1+5: 215, c1+6: 0, "
                   "c1+7: 0");

// The cases differ in where reading has to stop: a foreign prefix, the wrong form or kind, a
// missing field or count, a count larger than the fields present, and values that are no cell.
// 70000 would turn into 4464 if it were merely cut to 16 bits, so the range has to be checked
// before narrowing. In the two comment cases the twelve cells are good, yet the grid must stay as
// it is: the comment is judged before any cell is written.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRecords,
    testing::Values(
        RefusedCase{"TextOfAnotherProgram", QStringLiteral("Dear customer, c1+4: 80"), false},
        RefusedCase{"ElementRecordForTheLineForm", elementRecord(kGoodContact), true},
        RefusedCase{"LineRecordForTheElementForm", lineRecord(kOutputLine), false},
        RefusedCase{"ContactRecordOnACoil", elementRecord(kGoodContact), false, true},
        RefusedCase{"MissingField",
                    elementRecord(QStringLiteral("c1+0: 0, c1+1: 0, c1+2: 0, c1+3: 0, c1+4: 80, "
                                                 "c1+6: 0, c1+7: 0")),
                    false},
        RefusedCase{"MissingCount", QStringLiteral(" PelkoCutCopyPaste: Element: c1+4: 80, c1+5: 215"),
                    false},
        RefusedCase{"CountBeyondTheRecord",
                    QStringLiteral(" PelkoCutCopyPaste: Element: Number of Elements: 3000, ") + kGoodContact,
                    false},
        RefusedCase{"LineCountBeyondTheComment",
                    QString(lineRecord(kOutputLine, QStringLiteral("x")))
                        .replace(QStringLiteral("Elements: 13"), QStringLiteral("Elements: 40")),
                    true},
        RefusedCase{"ValueAboveTheCellRange", elementRecord(QString(kGoodContact).replace("215", "70000")),
                    false},
        RefusedCase{"NegativeValue", elementRecord(QString(kGoodContact).replace("80", "-80")), false},
        RefusedCase{"ValueNotANumber", elementRecord(QString(kGoodContact).replace("215", "T3")), false},
        RefusedCase{"LineValueOutOfRange",
                    QString(lineRecord(kOutputLine))
                        .replace(QStringLiteral("c1+10: 81"), QStringLiteral("c1+10: 1e9")),
                    true},
        RefusedCase{"CommentLongerThanACommentBoxHolds", lineRecord(kOutputLine, QString(601, u'x')), true},
        RefusedCase{"CommentOfBlanksOnly", lineRecord(kOutputLine, QStringLiteral("   ")), true}),
    [](const auto& info) { return info.param.name; });

TEST_F(ClipboardTest, PlainTextOfAnotherProgramIsNoRecord) {
    putLine(4, kTimerLine);
    refresh();
    selectContact(0, 4, 0);
    // The same text as a record, but put there as ordinary text. Only what was stored through
    // setClipboardRecord counts as a record, so the wording alone is not enough.
    QGuiApplication::clipboard()->setText(elementRecord(kGoodContact));
    const auto before = program().LadderGrid;
    editor::PerformPaste(false);
    EXPECT_EQ(program().LadderGrid, before);
    EXPECT_TRUE(model::ProgramModified()) << "the paste still records its undo step";
}

TEST_F(ClipboardTest, CutLineRemovesItAndItsRecordRestoresItElsewhere) {
    putLine(3, kTimerLine);
    program().LineComments[3] = QStringLiteral("timer line");
    putLine(4, kOutputLine);
    program().LineComments[4] = QStringLiteral("output line");
    // Timers count from 1 and the array from 0, so T3 is entry 2.
    program().TimerParams[2][model::TimerField::Mode] = 7; // T3's parameters stay for a later paste
    refresh();
    selectRung(0, 3);
    // The first argument chooses cut over copy, the second the line form over the element form.
    editor::PerformCutCopy(true, true);
    EXPECT_EQ(platform::clipboardRecord(), lineRecord(kTimerLine, QStringLiteral("timer line")));
    EXPECT_EQ(lineCells(3), kOutputLine) << "the following line moved up";
    EXPECT_EQ(program().LineComments[3], QStringLiteral("output line"));
    // The lines below move up by one with their comments, so the last line of the program has
    // nothing to take over and becomes empty.
    EXPECT_EQ(lineCells(249), kEmptyLine);
    EXPECT_EQ(program().TimerParams[2][model::TimerField::Mode], 7);

    selectRung(0, 7);
    editor::PerformPaste(true);
    EXPECT_EQ(lineCells(7), kTimerLine);
    EXPECT_EQ(program().LineComments[7], QStringLiteral("timer line"));
}

// Function, code and operand of a coil go together, columns 9 to 11, while the connections before
// them stay. The timer's parameters are not part of the cut, so they are still there when Undo
// brings the coil back.
TEST_F(ClipboardTest, CutCoilEmptiesItsThreeCellsAndKeepsTheTimer) {
    putLine(2, kTimerLine);
    program().TimerParams[2][model::TimerField::Mode] = 7;
    refresh();
    selectCoil(0, 2);
    editor::PerformCutCopy(true, false);
    EXPECT_EQ(lineCells(2),
              (std::vector<int16_t>{73, 212, 129, 133, 133, 133, 133, 133, 133, 128, 128, 128}));
    EXPECT_EQ(program().TimerParams[2][model::TimerField::Mode], 7);
    editor::Undo();
    EXPECT_EQ(lineCells(2), kTimerLine);
}

// Unlike a coil, a contact loses two cells. The connection in column 2 keeps its 129, so the
// line's wiring after the contact remains.
TEST_F(ClipboardTest, CutContactEmptiesCodeAndOperandOnly) {
    putLine(2, kTimerLine);
    refresh();
    selectContact(0, 2, 0);
    editor::PerformCutCopy(true, false);
    EXPECT_EQ(lineCells(2), (std::vector<int16_t>{128, 128, 129, 133, 133, 133, 133, 133, 133, 84, 84, 212}));
}

TEST_F(ClipboardTest, CommandsThatDoNothing) {
    putLine(2, kTimerLine);
    refresh();
    // A marker text: as long as it can be read back, no command has written to the clipboard.
    platform::setClipboardRecord(QStringLiteral("untouched"));

    selectAt(0, model::kConnectionCell, 6); // a connection is never moved
    editor::PerformCutCopy(true, false);
    EXPECT_EQ(platform::clipboardRecord(), QStringLiteral("untouched"));

    selectContact(0, 2, 0);
    // While the simulation runs, both commands must return early. For the paste this shows only at
    // the end of the test: even a paste of an unusable record marks the program as modified, so
    // the flag would be set if the paste had got as far as its undo step.
    runtime::runState().SimulationRunning = true;
    editor::PerformCutCopy(true, false);
    editor::PerformPaste(false);
    runtime::runState().SimulationRunning = false;
    EXPECT_EQ(platform::clipboardRecord(), QStringLiteral("untouched"));

    // A comment box has just put its own selection there: the menu's shortcut leaves it.
    editor::SkipNextCutCopy() = true;
    // The flag works once. This call uses it up and leaves the clipboard alone; the same call
    // below then copies contact 73 as usual.
    editor::PerformCutCopy(false, false);
    EXPECT_EQ(platform::clipboardRecord(), QStringLiteral("untouched"));
    EXPECT_FALSE(editor::SkipNextCutCopy());
    editor::PerformCutCopy(false, false);
    EXPECT_TRUE(platform::clipboardRecord().contains(QStringLiteral("c1+4: 73")));

    EXPECT_EQ(lineCells(2), kTimerLine);
    EXPECT_FALSE(model::ProgramModified());
}

// The form is chosen by comparing captions, so each has to match in full, ampersand included:
// "&Copy Line" is a line caption, "Copy Line" is not.
TEST(ClipboardCaptions, TheLineCaptionsOfEveryLanguageSelectTheLineForm) {
    for (const char* caption : {"Cu&t Line", "&Copy Line", "&Paste Line", "Recortar Linha", "Copiar Linha",
                                "Colar Linha", "Cor&tar línea", "&Copiar línea", "&Pegar Línea"})
        EXPECT_TRUE(editor::isLineClipboardCaption(QString::fromUtf8(caption))) << caption;
    // The plain captions belong to the element form and must not be taken for line captions.
    for (const char* caption : {"Cu&t", "&Copy", "&Paste", "Copy Line"})
        EXPECT_FALSE(editor::isLineClipboardCaption(QString::fromUtf8(caption))) << caption;
}

} // namespace

namespace {

using laddertest::LadderInFrameTest;

// The frame's items pass the line form while their captions are the line captions of a selected rung.
TEST_F(LadderInFrameTest, EditCopyAndPasteMoveALineOrAnElementByTheirCaptions) {
    ASSERT_TRUE(startWith(QString()));
    putLine(1, kTimerLine);
    // The cells were written behind the window's back, so the page has to be drawn again before a
    // cell or rung is selected.
    editor::RefreshLadderPage(0);
    const auto item = [this](const char* name) {
        return frame().findChild<QAction*>(QString::fromLatin1(name));
    };
    ladder().SelectCell(model::kContactCell, 3); // line 1, first contact
    item("mnuEditCopy")->trigger();
    EXPECT_TRUE(platform::clipboardRecord().startsWith(QStringLiteral(" PelkoCutCopyPaste: Element: ")));

    ladder().SelectRung(1);
    // The test sets the caption itself here, which shows that the text of the item alone switches
    // the command to the line form.
    item("mnuEditCopy")->setText(QStringLiteral("&Copy Line"));
    item("mnuEditCopy")->trigger();
    EXPECT_EQ(platform::clipboardRecord(), lineRecord(kTimerLine));
    ladder().SelectRung(5);
    item("mnuEditPaste")->setText(QStringLiteral("&Paste Line"));
    item("mnuEditPaste")->trigger();
    EXPECT_EQ(lineCells(5), kTimerLine);
    ladder().SelectRung(1);
    item("mnuEditCut")->setText(QStringLiteral("Cu&t Line"));
    item("mnuEditCut")->trigger();
    EXPECT_EQ(lineCells(4), kTimerLine) << "line 5 moved up into line 4";
    EXPECT_EQ(lineCells(1), kEmptyLine);
}

// The line captions are the string table's: with other texts under their ids, a selected line shows those
// texts, and Cut, Copy and Paste still move the whole line, in every language.
TEST_F(LadderInFrameTest, TheLineCommandsFollowTheTableTextsOfTheLineCaptions) {
    ASSERT_TRUE(startWith(QString()));
    constexpr std::array<int16_t, 4> kLanguages = {model::kEnglishOffset, model::kPortugueseOffset,
                                                   model::kPolishOffset, model::kSpanishOffset};
    // One row per id and language: the id with the language offset, a tab, and a text that repeats
    // the same number. Since no two texts are alike, a caption taken from the wrong id or language
    // is noticed.
    QByteArray table;
    for (int16_t offset : kLanguages)
        for (int id = 660; id <= 664; ++id)
            table +=
                QByteArray::number(id + offset) + "\tLine text " + QByteArray::number(id + offset) + "\n";
    const QString path = testsupport::homeFolder() + QStringLiteral("/line_captions.tsv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table);
    file.close();
    // Five ids in four languages make 20 rows. The file is closed beforehand so that all rows are
    // on disk when it is read.
    ASSERT_EQ(platform::loadStringTable(path), 20); // over the built-in table
    const auto item = [this](const char* name) {
        return frame().findChild<QAction*>(QString::fromLatin1(name));
    };
    // A real click on the rung button, so the program has to set the line captions on its own; no
    // caption is set by the test.
    const auto clickRung = [this](int rung) { QTest::mouseClick(ladder().Command2[rung], Qt::LeftButton); };
    for (int16_t offset : kLanguages) {
        SCOPED_TRACE(offset);
        model::appState().LanguageOffset = offset;
        program() = testsupport::clearedProgram();
        putLine(1, kTimerLine);
        editor::RefreshLadderPage(0);

        clickRung(1);
        // The order follows the ids: entry k must show text 660 + k plus the language offset, so
        // Cut is 662, Copy 663 and Paste 664.
        const std::array<QAction*, 5> lineItems = {frame().mnuEditProperties[6], frame().mnuEditProperties[7],
                                                   item("mnuEditCut"), item("mnuEditCopy"),
                                                   item("mnuEditPaste")};
        for (std::size_t k = 0; k < lineItems.size(); ++k)
            EXPECT_EQ(lineItems[k]->text().toStdString(), "Line text " + std::to_string(660 + k + offset));
        // The captions now share no wording with the usual ones, so a line record here means that
        // the command looked the caption up in the table.
        item("mnuEditCopy")->trigger();
        EXPECT_EQ(platform::clipboardRecord(), lineRecord(kTimerLine));
        clickRung(5);
        item("mnuEditPaste")->trigger();
        EXPECT_EQ(lineCells(5), kTimerLine);
        clickRung(1);
        item("mnuEditCut")->trigger();
        EXPECT_EQ(lineCells(1), kEmptyLine);
        EXPECT_EQ(lineCells(4), kTimerLine) << "line 5 moved up into line 4";
    }
    // The language offset is global state and would otherwise stay Spanish for the tests that
    // follow.
    model::appState().LanguageOffset = model::kEnglishOffset;
}

} // namespace
