/*
 * Drives undo and redo over real snapshot files, through the editor commands and through the
 * history object beneath them. An edit writes the whole program to the undo folder before it
 * changes anything; an undo loads the newest snapshot back while the state being left goes to the
 * redo folder, and a redo runs the other way. The program, the undo state, the history and the
 * hook tables are shared, so the fixture sets them up before each test and many table rows call
 * SetUp again. The folder pair has to exist before the first edit. Disk failures show as message
 * boxes, whose answers a test queues before the call that raises them.
 */
#include "editor/undo_commands.h"
#include "model/undo_redo.h"
#include "model/window_links.h"

#include "editor/editor_state.h"
#include "model/app_identity.h"
#include "model/model_ui.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "runtime/run_state.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using model::program;
using model::UndoRedoHistory;
using model::undoState;

// The names sort as text, so "_10_" comes before "_2_"; the tests that compare whole lists of
// names keep to slots below ten. A folder that does not exist gives an empty list too, so an empty
// result does not prove that the folder is there.
QStringList snapshotFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.undoredo")}, QDir::Files, QDir::Name);
}

// A file that cannot be opened gives the same empty array as an empty file. Comparing the result
// with "keep" therefore fails for a file that is gone as well as for one that was changed.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The bytes are on disk on return, because the QFile closes as it
// goes out of scope. A failed ASSERT leaves just this helper: the failure is recorded, but the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Every part of the program a snapshot carries, the title and path of the open program included.
bool sameProgram(const model::ProgramData& a, const model::ProgramData& b) {
    // Listing the arrays is done on copies, so that the two const programs being compared are left
    // alone.
    model::ElementComments ca = a.Comments, cb = b.Comments;
    const auto arraysA = model::commentArraysInFileOrder(ca);
    const auto arraysB = model::commentArraysInFileOrder(cb);
    // The index runs over the arrays of the first program and serves both lists. The four-iterator
    // std::equal makes arrays of different length unequal instead of reading past the shorter one.
    for (size_t i = 0; i < arraysA.size(); ++i)
        if (!std::equal(arraysA[i].begin(), arraysA[i].end(), arraysB[i].begin(), arraysB[i].end()))
            return false;
    // A field missing from this chain could be lost by a snapshot without a test noticing, so a
    // field added to the program data and its snapshots belongs here too.
    return a.LadderGrid == b.LadderGrid && a.TimerParams == b.TimerParams &&
           a.CounterParams == b.CounterParams && a.TimeSwitchParams == b.TimeSwitchParams &&
           a.AnalogParams == b.AnalogParams && a.CompareParams == b.CompareParams &&
           a.HourMeterParams == b.HourMeterParams && a.AnalogScalingParams == b.AnalogScalingParams &&
           a.TextMessageData == b.TextMessageData && a.TextMessageFlags == b.TextMessageFlags &&
           a.LineComments == b.LineComments && a.ProjectInfo == b.ProjectInfo &&
           a.ControllerModel == b.ControllerModel && a.ExpansionPresent == b.ExpansionPresent &&
           a.ProgramFileName == b.ProgramFileName && a.ProgramFilePath == b.ProgramFilePath;
}

// Keeps a test's change of the current folder to the test.
struct CurrentFolderGuard {
    // Taken when the guard is constructed, so the guard must be declared before the current folder
    // is changed.
    QString saved = QDir::currentPath();
    ~CurrentFolderGuard() { QDir::setCurrent(saved); }
};

// Gives a test an almost empty program, a fresh folder pair and a marker cell that says which edit
// the program stands at. Since edit(k) writes k over a start of 0, the expected marker after some
// undos can be worked out by subtraction.
class UndoRedo : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        // This comes first because the lines below lay their values over the state it resets.
        testsupport::ResetSharedState();
        program().LadderGrid.fill(model::kEmptyCell);
        // The fill above would leave the empty-cell code here; the marker has to start at 0, the
        // number of edits made so far.
        marker() = 0;
        // A comment with a line break inside and a timer comment give the snapshots text to carry,
        // so that sameProgram compares more than blank strings.
        program().LineComments[0] = QStringLiteral("first line\r\nsecond line");
        program().Comments.TimerComments[3] = QStringLiteral("pump delay");
        // A running simulation holds both commands disabled whatever snapshots exist, which would
        // stop the loops that undo for as long as the command is enabled.
        runtime::runState().SimulationRunning = false;
        // Start-up creates the Undo root before any document gets its folders.
        ASSERT_TRUE(model::CreateFolderPath(model::undoRootPath()));
        // Makes the folder pair for the document and records its two paths in the undo state,
        // where undoFolder and redoFolder read them.
        ASSERT_TRUE(model::rebuildUndoFolders());
    }
    // The hooks are lambdas that refer to local variables of the test body. Those are gone by now,
    // so a hook left in place would write to dead objects when a later test called it.
    void TearDown() override {
        model::windowLinks() = model::WindowLinks{};
        model::uiHooks() = model::ModelUiHooks{};
    }

    // Cell 0 tells the program states apart; it is near the start of a snapshot file, so a truncated file
    // still holds it.
    static int16_t& marker() { return program().LadderGrid[0]; }

    // The snapshot has to come before the change: with the marker at 0, edit(5) leaves a snapshot
    // holding 0 and a live program holding 5.
    static void edit(int16_t newMarker) {
        editor::RecordUndo();
        marker() = newMarker;
    }

    // Loads into a copy, so that looking at a snapshot does not disturb the live program. A
    // function that returns a value cannot use ASSERT; after a failed load the failure is recorded
    // and the marker returned means nothing.
    static int16_t markerOfSnapshot(const QString& folder, int slot) {
        model::ProgramData scratch = program();
        EXPECT_TRUE(model::loadProgramFile(scratch, model::snapshotFilePath(folder, slot)));
        return scratch.LadderGrid[0];
    }

    // Reads the path anew at each call, because rebuilding the folders or a test's own assignment
    // can change it.
    static QString undoFolder() { return undoState().UndoFolderPath; }
    static QString redoFolder() { return undoState().RedoFolderPath; }
};

TEST_F(UndoRedo, SnapshotsTakeSlotOneFirstAndWrapAfterTwentyFive) {
    struct Row {
        int edits, slot, files;
    };
    // Edit n goes to slot n modulo 25: the 24th to 24, the 25th to 0 and the 26th to 1 again. That
    // last one replaces the first snapshot, so the number of files stays at 25.
    const std::vector<Row> rows = {{1, 1, 1}, {24, 24, 24}, {25, 0, 25}, {26, 1, 25}};
    int done = 0;
    for (const Row& row : rows) {
        // The count carries on from row to row without a new SetUp, so the rows must stay in
        // ascending order of edits.
        while (done < row.edits)
            edit(int16_t(++done));
        EXPECT_EQ(UndoRedoHistory().UndoAction, row.slot) << "after edit " << row.edits;
        EXPECT_EQ(snapshotFiles(undoFolder()).size(), row.files) << "after edit " << row.edits;
        EXPECT_TRUE(QFile::exists(undoFolder() + QStringLiteral("/_%1_.undoredo").arg(row.slot)));
    }
    // Snapshot k holds the program as it was before edit k, so slot 1 now holds the 26th snapshot.
    EXPECT_EQ(markerOfSnapshot(undoFolder(), 1), 25);
    // Slot 0 holds the 25th snapshot, taken at marker 24, and slot 24 the one before it, at 23.
    // Slot 2 has not been overwritten, so its marker 1 is now the oldest state that can be
    // reached.
    EXPECT_EQ(markerOfSnapshot(undoFolder(), 0), 24);
    EXPECT_EQ(markerOfSnapshot(undoFolder(), 24), 23);
    EXPECT_EQ(markerOfSnapshot(undoFolder(), 2), 1);
}

TEST_F(UndoRedo, AtMostTwentyFiveUndosThenUndoDisablesItself) {
    struct Row {
        int edits;
        int16_t markerAfterLastUndo; // the 26th edit costs the oldest state
    };
    // With 25 edits the snapshots reach back to marker 0. With 26 the snapshot of marker 0 has
    // been overwritten, so 25 undos end at 26 - 25 = 1.
    for (const Row row : {Row{25, 0}, Row{26, 1}}) {
        SetUp();
        for (int k = 1; k <= row.edits; ++k)
            edit(int16_t(k));
        int undos = 0;
        // The limit of 30 ends the loop if the command never disables itself; the count of 25 is
        // checked afterwards.
        while (undoState().mnuEditUndoEnabled && undos < 30) {
            editor::Undo();
            ++undos;
            ASSERT_EQ(marker(), row.edits - undos) << row.edits << " edits, undo " << undos;
        }
        EXPECT_EQ(undos, 25) << row.edits << " edits";
        EXPECT_EQ(marker(), row.markerAfterLastUndo);
        // An undo takes the snapshot it used out of the folder. The history judges by the files
        // present whether it can go on, so an empty folder is what disables the command.
        EXPECT_TRUE(snapshotFiles(undoFolder()).isEmpty());
        EXPECT_FALSE(UndoRedoHistory().CanUndoMore());
        EXPECT_TRUE(undoState().mnuEditRedoEnabled);
    }
}

TEST_F(UndoRedo, UndoThenRedoRestoresTheProgramAndTheCursorOfTheUndoneEdit) {
    std::vector<int16_t> selected;
    // Moves the cursor as well as recording the call, so the redo starts from the cell that the
    // undo selected.
    model::windowLinks().SelectCellByIndex = [&](int16_t cell) {
        selected.push_back(cell);
        editor::editorState().CurrentCellIndex = cell;
    };
    const model::ProgramData before = program();
    editor::editorState().CurrentCellIndex = 37;
    editor::RecordUndo();
    EXPECT_TRUE(model::ProgramModified());
    // A cell code, its operand in the next element and the comment of the same timer change
    // together, so one step has to bring back both the grid and the texts.
    program().LadderGrid[37] = model::kTimerT;
    program().LadderGrid[38] = model::kOperandBase + 2;
    program().Comments.TimerComments[2] = QStringLiteral("new timer");
    const model::ProgramData after = program();
    // The cursor moves away from 37 before the undo. Selecting 37 afterwards can then only come
    // from the cell recorded with the edit, not from a cursor that stayed put.
    editor::editorState().CurrentCellIndex = 121;

    editor::Undo();
    EXPECT_TRUE(sameProgram(program(), before));
    editor::Redo();
    EXPECT_TRUE(sameProgram(program(), after));
    // One selection comes from the undo and one from the redo; both go to the cell of the edit,
    // not to 121.
    EXPECT_EQ(selected, (std::vector<int16_t>{37, 37}));
    EXPECT_TRUE(undoState().mnuEditUndoEnabled);
    EXPECT_FALSE(undoState().mnuEditRedoEnabled);
}

TEST_F(UndoRedo, TheHistoryHandsBackCellAndLineFlagAsRecorded) {
    model::ClassUndoRedo& history = UndoRedoHistory();
    // Calls the history directly, without the editor commands, to check that the two numbers
    // travel to the redo side and back. They differ, so a swap of cell and line would show.
    ASSERT_TRUE(history.AddUndoAction(12, 7));
    int16_t cell = 0, line = 0;
    ASSERT_TRUE(history.PerformUndoAction(cell, line));
    EXPECT_EQ(cell, 12);
    EXPECT_EQ(line, 7);
    // Cleared so that the values checked below must come from the redo and cannot be left over
    // from the undo.
    cell = line = 0;
    ASSERT_TRUE(history.PerformRedoAction(cell, line));
    EXPECT_EQ(cell, 12);
    EXPECT_EQ(line, 7);
}

TEST_F(UndoRedo, AnEditAfterUndoEmptiesTheRedoSideAndRedoRestartsAtSlotZero) {
    for (int16_t k = 1; k <= 3; ++k)
        edit(k);
    editor::Undo();
    editor::Undo();
    // The first undo stores the state it leaves, marker 3, in redo slot 0 and the second stores
    // marker 2 in slot 1. The live program is then at marker 1.
    EXPECT_EQ(snapshotFiles(redoFolder()), (QStringList{"_0_.undoredo", "_1_.undoredo"}));
    EXPECT_TRUE(undoState().mnuEditRedoEnabled);

    edit(9);
    EXPECT_TRUE(snapshotFiles(redoFolder()).isEmpty());
    // The redo pointer names the slot last filled, so resting at 24 makes the next one (24 + 1)
    // modulo 25 = 0.
    EXPECT_EQ(UndoRedoHistory().RedoAction, 24);
    EXPECT_FALSE(undoState().mnuEditRedoEnabled);

    editor::Undo();
    EXPECT_EQ(snapshotFiles(redoFolder()), QStringList{"_0_.undoredo"});
    // The redo side receives the state being left, marker 9, and not the one the undo restores.
    EXPECT_EQ(markerOfSnapshot(redoFolder(), 0), 9);
}

TEST_F(UndoRedo, RedoKeepsTheRestOfTheRedoSide) {
    for (int16_t k = 1; k <= 3; ++k)
        edit(k);
    for (int i = 0; i < 3; ++i)
        editor::Undo();
    ASSERT_EQ(marker(), 0);
    // Redo number k restores marker k, uses up one redo file and puts one back on the undo side,
    // which gives 3 - k and k files. It adds an undo snapshot as an edit does, but it must not
    // empty the redo side as an edit would, or the second redo would find nothing.
    for (int16_t expected = 1; expected <= 3; ++expected) {
        editor::Redo();
        EXPECT_EQ(marker(), expected);
        EXPECT_EQ(snapshotFiles(redoFolder()).size(), 3 - expected);
        EXPECT_EQ(snapshotFiles(undoFolder()).size(), expected);
    }
    EXPECT_FALSE(undoState().mnuEditRedoEnabled);
}

TEST_F(UndoRedo, AModelChangeWithoutSnapshotIsUndoneWithTheEditBeforeIt) {
    edit(5);
    // These two changes record nothing of their own. The snapshot of edit(5) holds the whole
    // program with model 0 and no expansions, so undoing that edit takes them back as well.
    program().ControllerModel = 2;
    program().ExpansionPresent = {1, 0, 1};
    // Starts at -1 because 0 is a real model: a hook that was not called must not look like one
    // that showed model 0.
    int16_t modelShown = -1;
    model::uiHooks().applyModelToUI = [&] { modelShown = program().ControllerModel; };

    editor::Undo();
    EXPECT_EQ(marker(), 0);
    EXPECT_EQ(program().ControllerModel, 0);
    EXPECT_EQ(program().ExpansionPresent, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(modelShown, 0) << "the windows must show the restored model";
}

TEST_F(UndoRedo, UndoAndRedoDriveTheWindowsInOrder) {
    struct Row {
        uint8_t pressedButton;
        std::vector<std::string> log;
    };
    // The highlighted cell and the pressed button are asked for before anything changes. Then both
    // commands are switched off in the menu and on the toolbar while the program is exchanged, and
    // the old cell is deselected before the page is redrawn.
    const std::vector<std::string> start = {"FindHighlightedCell", "GetPressedPaletteButton", "menu 0 0",
                                            "toolbar 0 0", "DeselectPresentCell"};
    // The one edit has been undone, so the commands come back as 0 1: nothing left to undo, one
    // step to redo. A pressed button of 0 means that there is none to press again, so that call is
    // absent from the second row.
    const std::vector<Row> rows = {
        {3,
         {"RefreshLadderPage 1", "SelectCellByIndex 37", "menu 0 1", "toolbar 0 1", "PressPaletteButton 3",
          "Diselect_NumberBar", "ReselectHighlightedCell"}},
        {0,
         {"RefreshLadderPage 1", "SelectCellByIndex 37", "menu 0 1", "toolbar 0 1", "Diselect_NumberBar",
          "ReselectHighlightedCell"}},
    };
    for (const Row& row : rows) {
        SetUp();
        editor::editorState().CurrentCellIndex = 37;
        edit(1);
        // The edit is made before the hooks below are set, so the log starts with the calls of the
        // undo.
        std::vector<std::string> log;
        // Each hook keeps its own copy of the name, since the parameter is gone when the hook is
        // called; the log is held by reference and has to outlive the calls.
        auto note = [&](std::string what) { return [&log, what] { log.push_back(what); }; };
        model::WindowLinks& hooks = model::windowLinks();
        hooks.FindHighlightedCell = note("FindHighlightedCell");
        hooks.GetPressedPaletteButton = [&] {
            log.push_back("GetPressedPaletteButton");
            return row.pressedButton;
        };
        hooks.DeselectPresentCell = note("DeselectPresentCell");
        hooks.RefreshLadderPage = [&](bool checks) {
            log.push_back("RefreshLadderPage " + std::to_string(checks));
        };
        hooks.SelectCellByIndex = [&](int16_t cell) {
            log.push_back("SelectCellByIndex " + std::to_string(cell));
        };
        hooks.PressPaletteButton = [&](uint8_t b) {
            log.push_back("PressPaletteButton " + std::to_string(b));
        };
        hooks.Diselect_NumberBar = note("Diselect_NumberBar");
        hooks.ReselectHighlightedCell = note("ReselectHighlightedCell");
        hooks.EnableUndoRedoItems = [&](bool u, bool r) {
            log.push_back("menu " + std::to_string(u) + " " + std::to_string(r));
        };
        hooks.EnableUndoRedoButtons = [&](bool u, bool r) {
            log.push_back("toolbar " + std::to_string(u) + " " + std::to_string(r));
        };
        // A cursor at 90 shows that the 37 in the expected log comes from the recorded edit.
        editor::editorState().CurrentCellIndex = 90;

        editor::Undo();
        std::vector<std::string> expected = start;
        expected.insert(expected.end(), row.log.begin(), row.log.end());
        EXPECT_EQ(log, expected) << "pressed button " << int(row.pressedButton);
    }
}

TEST_F(UndoRedo, CommandsFollowTheSnapshotFilesPresentButNeverDuringASimulation) {
    struct Row {
        const char* name;
        const char* undoFile;
        const char* redoFile;
        bool simulation, enabled;
        bool undo, redo;
    };
    // The file names alone decide: the files hold just an "x", which is no program, and slot 4 was
    // never reached by the ring pointer. A snapshot name with a further ending does not count.
    const std::vector<Row> rows = {
        {"no files", nullptr, nullptr, false, true, false, false},
        {"other files only", "notes.txt", "_1_.undoredo.tmp", false, true, false, false},
        {"undo snapshot", "_4_.undoredo", nullptr, false, true, true, false},
        {"redo snapshot", nullptr, "_0_.undoredo", false, true, false, true},
        {"both", "_4_.undoredo", "_0_.undoredo", false, true, true, true},
        {"both while simulating", "_4_.undoredo", "_0_.undoredo", true, true, false, false},
        {"both, disabled by the caller", "_4_.undoredo", "_0_.undoredo", false, false, false, false},
    };
    for (const Row& row : rows) {
        SetUp();
        if (row.undoFile)
            writeBytes(undoFolder() + u'/' + QLatin1String(row.undoFile), "x");
        if (row.redoFile)
            writeBytes(redoFolder() + u'/' + QLatin1String(row.redoFile), "x");
        runtime::runState().SimulationRunning = row.simulation;
        // Every call is kept, not just the last one, so that a second or contradictory update of
        // the menu or the toolbar would fail the comparison.
        std::vector<std::pair<bool, bool>> menu, toolbar;
        model::windowLinks().EnableUndoRedoItems = [&](bool u, bool r) { menu.emplace_back(u, r); };
        model::windowLinks().EnableUndoRedoButtons = [&](bool u, bool r) { toolbar.emplace_back(u, r); };

        editor::UpdateUndoRedoCommands(row.enabled);
        EXPECT_EQ(undoState().mnuEditUndoEnabled, row.undo) << row.name;
        EXPECT_EQ(undoState().mnuEditRedoEnabled, row.redo) << row.name;
        const std::vector<std::pair<bool, bool>> shown = {{row.undo, row.redo}};
        EXPECT_EQ(menu, shown) << row.name;
        EXPECT_EQ(toolbar, shown) << row.name;
    }
}

TEST_F(UndoRedo, AFolderThatCannotBeListedIsReportedAndCountsAsEmpty) {
    // A regular file stands where the folder should be, so listing it fails, which differs from a
    // folder that is merely empty.
    const QString notAFolder = undoFolder() + QStringLiteral("/plain");
    writeBytes(notAFolder, "x");
    undoState().UndoFolderPath = notAFolder;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(UndoRedoHistory().CanUndoMore());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(boxes.shown()[0].title, model::AppTitle);
    EXPECT_FALSE(boxes.shown()[0].prompt.isEmpty());
}

// A snapshot that cannot be read leaves the program, the snapshot, both pointers and the other side as they
// were, and the cursor where it is.
TEST_F(UndoRedo, AnUnreadableSnapshotChangesNothing) {
    struct Row {
        const char* name;
        bool redoSide;
    };
    for (const Row row : {Row{"undo", false}, Row{"redo", true}}) {
        SetUp();
        edit(1);
        edit(2);
        // The redo row needs a snapshot on the redo side, which one undo provides. Its live marker
        // is then 1 and the redo snapshot holds 2; in the undo row the live marker is 2 and the
        // snapshot holds 1.
        if (row.redoSide)
            editor::Undo();
        const QString folder = row.redoSide ? redoFolder() : undoFolder();
        const int slot = row.redoSide ? UndoRedoHistory().RedoAction : UndoRedoHistory().UndoAction;
        const QString path = model::snapshotFilePath(folder, slot);
        // The cut file still contains the marker cell. A loader that filled the live program
        // before it noticed the missing end would therefore change the marker and fail the
        // comparison.
        writeBytes(path, readBytes(path).left(3000));
        const QByteArray damaged = readBytes(path);
        const model::ProgramData live = program();
        const model::ClassUndoRedo historyBefore = UndoRedoHistory();
        const QStringList undoFiles = snapshotFiles(undoFolder());
        const QStringList redoFiles = snapshotFiles(redoFolder());
        std::vector<int16_t> selected;
        model::windowLinks().SelectCellByIndex = [&](int16_t cell) { selected.push_back(cell); };
        editor::editorState().CurrentCellIndex = 66;

        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        // Starting at -1, a value no recorded cell has here, shows that a failed step does not
        // write its output.
        int16_t cell = -1, line = -1;
        model::ClassUndoRedo& history = UndoRedoHistory();
        EXPECT_FALSE(row.redoSide ? history.PerformRedoAction(cell, line)
                                  : history.PerformUndoAction(cell, line));
        EXPECT_EQ(cell, -1) << row.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << row.name;
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        EXPECT_TRUE(boxes.shown()[0].prompt.endsWith(path)) << boxes.shown()[0].prompt.toStdString();

        EXPECT_TRUE(sameProgram(program(), live)) << row.name;
        EXPECT_EQ(readBytes(path), damaged) << row.name;
        EXPECT_EQ(history.UndoAction, historyBefore.UndoAction) << row.name;
        EXPECT_EQ(history.RedoAction, historyBefore.RedoAction) << row.name;
        EXPECT_EQ(snapshotFiles(undoFolder()), undoFiles) << row.name;
        EXPECT_EQ(snapshotFiles(redoFolder()), redoFiles) << row.name;

        boxes.answer(platform::vbOK);
        // The same failure once more through the editor command: the current cell 66 is selected
        // again, and since the damaged file stays in place the command remains enabled.
        row.redoSide ? editor::Redo() : editor::Undo();
        EXPECT_TRUE(sameProgram(program(), live)) << row.name;
        EXPECT_EQ(selected, std::vector<int16_t>{66}) << row.name;
        EXPECT_TRUE(row.redoSide ? undoState().mnuEditRedoEnabled : undoState().mnuEditUndoEnabled)
            << row.name;
    }
}

// A snapshot that became a FIFO would block the undo for ever; it is refused at once as unreadable.
TEST_F(UndoRedo, ASnapshotThatIsNoRegularFileIsRefusedAtOnce) {
    edit(1);
    edit(2);
    const QString newest = model::snapshotFilePath(undoFolder(), UndoRedoHistory().UndoAction);
    // mkfifo fails on a name that already exists, so the snapshot has to make room for it.
    ASSERT_TRUE(QFile::remove(newest));
    ASSERT_EQ(::mkfifo(QFile::encodeName(newest).constData(), 0600), 0);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    editor::Undo();

    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Unable to open file.") + newest});
    EXPECT_EQ(marker(), 2);
}

TEST_F(UndoRedo, ASnapshotThatCannotBeWrittenLeavesThePointerAndTheRedoSide) {
    edit(1);
    editor::Undo();
    ASSERT_EQ(snapshotFiles(redoFolder()).size(), 1);
    // With its folder gone the next snapshot cannot be written, while the redo folder beside it
    // still holds the file of the undone edit.
    ASSERT_TRUE(QDir(undoFolder()).removeRecursively());

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    edit(2);
    EXPECT_EQ(boxes.shown().size(), 1u) << "the writer reports its failure";
    // The edit moved the pointer to 1 and the undo brought it back to 0. The failed write must
    // leave it there, or it would name a slot that has no file.
    EXPECT_EQ(UndoRedoHistory().UndoAction, 0);
    // The redo side is emptied only after a new snapshot has been written, so here its file is
    // kept.
    EXPECT_EQ(snapshotFiles(redoFolder()).size(), 1);
    // The change was made even though it cannot be undone, so the program still counts as
    // modified.
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_FALSE(undoState().mnuEditUndoEnabled);
}

// Each edit after the first failed write goes on without a snapshot and without a box.
TEST_F(UndoRedo, AnUndoFolderThatCannotBeWrittenIsReportedOnceThenEditsGoOnWithoutUndo) {
    ASSERT_TRUE(QDir(undoFolder()).removeRecursively());
    testsupport::ScriptedBoxes boxes;
    // One answer serves all four edits, because just the first failed write is allowed to show a
    // box.
    boxes.answer(platform::vbOK);

    for (int16_t n = 1; n <= 4; ++n)
        edit(n);

    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(marker(), 4);
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_FALSE(undoState().mnuEditUndoEnabled);
    EXPECT_FALSE(undoState().mnuEditRedoEnabled);

    // Rebuilding the folders ends the state in which edits go on without snapshots.
    ASSERT_TRUE(model::rebuildUndoFolders()) << "the next document";
    edit(5);
    EXPECT_EQ(snapshotFiles(undoFolder()).size(), 1) << "a new document has its history again";
}

// Links planted where the history writes its snapshots: whatever they point to is left as it was, the user
// is told once, and the document is edited on without undo.
TEST_F(UndoRedo, APlantedLinkInTheRedoFolderTouchesNothingOutside) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    struct Row {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Row> rows = {
        {"the redo folder is a link to another folder",
         [&] {
             ASSERT_TRUE(QDir(redoFolder()).removeRecursively());
             ASSERT_TRUE(QFile::link(outside.path(), redoFolder()));
         }},
        {"every snapshot name of the redo folder is a link to an outside file",
         [&] {
             // The folder is genuine this time, but whichever slot the undo picks leads to an
             // existing outside file, which writing through the link would overwrite.
             for (int slot = 0; slot < model::kUndoSlots; ++slot)
                 ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("_%1_.undoredo").arg(slot)),
                                         model::snapshotFilePath(redoFolder(), slot)));
         }},
    };
    for (const Row& row : rows) {
        SetUp();
        // Written again for each row. The names are listed below and the contents compared at the
        // end, so an added, removed or altered file would show.
        for (int slot = 0; slot < model::kUndoSlots; ++slot)
            writeBytes(outside.filePath(QStringLiteral("_%1_.undoredo").arg(slot)), "keep");
        const QStringList outsideBefore = QDir(outside.path()).entryList(QDir::Files);
        edit(1);
        edit(2);
        // Done after the edits and before the first undo, since that undo is the first step to
        // write to the redo folder.
        row.plant();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        // The first undo cannot store the state it leaves, so marker 2 stays. The redo has nothing
        // to bring back, the edit sets 3 without a snapshot, and the last undo leaves that 3
        // standing.
        editor::Undo();
        editor::Redo();
        edit(3);
        editor::Undo();

        EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), outsideBefore) << row.name;
        for (int slot = 0; slot < model::kUndoSlots; ++slot)
            EXPECT_EQ(readBytes(outside.filePath(QStringLiteral("_%1_.undoredo").arg(slot))), "keep")
                << row.name << " slot " << slot;
        ASSERT_EQ(boxes.prompts(), std::vector<QString>{"Error while checking Undo and Redo folders."})
            << row.name;
        EXPECT_EQ(marker(), 3) << row.name << ": the last edit stands once the history is off";
        EXPECT_FALSE(undoState().mnuEditUndoEnabled) << row.name;
        EXPECT_FALSE(undoState().mnuEditRedoEnabled) << row.name;
        // In the first row this is the link, and removing a link leaves the folder it points to
        // alone. The next SetUp can then make a real folder under that name.
        QFile::remove(redoFolder());
    }
}

TEST_F(UndoRedo, EachDocumentAndInstanceGetsItsOwnFolderPair) {
    const QString undoRoot = model::undoRootPath();
    const QString redoRoot = model::redoRootPath();
    EXPECT_EQ(undoState().UndoRootFolder, undoRoot);
    EXPECT_EQ(undoState().ProgramFileBaseName, "Untitled");
    EXPECT_EQ(undoFolder(), undoRoot + "/Untitled-0");
    EXPECT_EQ(redoFolder(), redoRoot + "/Untitled-0");
    EXPECT_TRUE(QFileInfo(undoFolder()).isDir());
    EXPECT_TRUE(QFileInfo(redoFolder()).isDir());
    EXPECT_TRUE(undoRoot.startsWith(model::VersionFolderPath()));

    // A second instance, with state of its own, opens a program of the same title from another folder,
    // and a third one a program of another title.
    undoState() = model::UndoState{};
    program().ProgramFileName = "Untitled.h53";
    program().ProgramFilePath = testsupport::homeFolder() + "/elsewhere/Untitled.h53";
    // The new state counts from 0 again, but the folders of the first instance are still on disk.
    // Number 0 is taken, so both folders of the pair become number 1.
    ASSERT_TRUE(model::rebuildUndoFolders());
    EXPECT_EQ(undoFolder(), undoRoot + "/Untitled-1");
    EXPECT_EQ(redoFolder(), redoRoot + "/Untitled-1");

    undoState() = model::UndoState{};
    // Numbers are counted per title, and the title is the file name without its extension, so Pump
    // starts at 0 although Untitled has used two.
    program().ProgramFileName = "Pump.g53";
    ASSERT_TRUE(model::rebuildUndoFolders());
    EXPECT_EQ(undoFolder(), undoRoot + "/Pump-0");
    EXPECT_EQ(undoState().ProgramFileBaseName, "Pump");
}

TEST_F(UndoRedo, ANumberTakenAfterTheSearchIsSkipped) {
    // The search only looks for folders; a name another instance took in the meantime makes the creation
    // fail, and that alone must move the document on to the next number.
    undoState() = model::UndoState{};
    // Removes the Untitled-0 folder made by SetUp, so that a plain file can take that name.
    ASSERT_TRUE(QDir(model::undoRootPath()).removeRecursively());
    ASSERT_TRUE(model::CreateFolderPath(model::undoRootPath()));
    writeBytes(model::undoRootPath() + "/Untitled-0", "taken");
    ASSERT_TRUE(model::rebuildUndoFolders());
    EXPECT_EQ(undoFolder(), model::undoRootPath() + "/Untitled-1");
    EXPECT_TRUE(QFileInfo(undoFolder()).isDir());
    // Creating a folder sets the counter back to 0, so it does not tell the number of the folder
    // in use, which is 1 here.
    EXPECT_EQ(undoState().UndoFolderCounter, 0);
}

TEST_F(UndoRedo, ResetUndoHistoryDeletesTheFoldersAndRestartsTheRing) {
    edit(1);
    edit(2);
    editor::Undo();
    editor::ResetUndoHistory();
    EXPECT_FALSE(QFileInfo::exists(undoFolder()));
    EXPECT_FALSE(QFileInfo::exists(redoFolder()));
    EXPECT_EQ(UndoRedoHistory().UndoAction, 0);
    EXPECT_EQ(UndoRedoHistory().RedoAction, 0);
    EXPECT_FALSE(undoState().mnuEditUndoEnabled);
    EXPECT_FALSE(undoState().mnuEditRedoEnabled);

    program().ProgramFileName = "Renamed.h53";
    ASSERT_TRUE(model::rebuildUndoFolders());
    EXPECT_EQ(undoFolder(), model::undoRootPath() + "/Renamed-0");
    edit(3);
    // Had the ring not been restarted, the pointer would stand at 1 after two edits and one undo,
    // and this snapshot would go to slot 2.
    EXPECT_EQ(snapshotFiles(undoFolder()), QStringList{"_1_.undoredo"});
}

TEST_F(UndoRedo, CreateFolderPathCreatesMissingParentsAndResetsTheCounter) {
    const QString base = testsupport::homeFolder() + "/made";
    writeBytes(testsupport::homeFolder() + "/plain", "x");
    struct Row {
        const char* name;
        QString path;
        bool result;
        int16_t counterAfter;
        int boxes;
    };
    // The counter is set to 5 before each row and goes to 0 only when a folder was really created.
    // The second row relies on the folders made by the first, so their order matters.
    const std::vector<Row> rows = {
        {"missing parents", base + "/a/b/c", true, 0, 0},
        {"all present, final slash", base + "/a/b/c/", true, 5, 0},
        {"under a regular file", testsupport::homeFolder() + "/plain/sub", false, 5, 1},
    };
    for (const Row& row : rows) {
        undoState().UndoFolderCounter = 5;
        testsupport::ScriptedBoxes boxes;
        for (int i = 0; i < row.boxes; ++i)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(model::CreateFolderPath(row.path), row.result) << row.name;
        EXPECT_EQ(undoState().UndoFolderCounter, row.counterAfter) << row.name;
        EXPECT_EQ(QFileInfo(row.path).isDir(), row.result) << row.name;
        for (const auto& box : boxes.shown()) {
            // The box names the folder that could not be made and the system's reason.
            EXPECT_EQ(box.prompt, "Error while Creating Undo and Redo folders.\n" +
                                      testsupport::homeFolder() +
                                      "/plain/: " + QString::fromLocal8Bit(std::strerror(EEXIST)));
            EXPECT_EQ(box.icon(), platform::vbExclamation);
            EXPECT_EQ(box.title, model::AppTitle);
        }
    }
}

TEST_F(UndoRedo, FindFreeUndoFolderSkipsTakenNumbersFromTheCounter) {
    const QString root = model::undoRootPath();
    ASSERT_TRUE(QDir(root).removeRecursively());
    struct Row {
        const char* name;
        std::vector<const char*> folders; // nullptr: no Undo root at all
        const char* title;
        int16_t counterBefore, counterAfter;
        bool warning;
    };
    // The search goes upwards from the counter to the first number without a folder of that title:
    // from 0 or 1 with X-0 and X-1 taken it ends at 2, while from 5 it stays at 5. The two rows
    // with a warning leave the counter as it was.
    const std::vector<Row> rows = {
        {"root missing", {nullptr}, "X.h53", 2, 2, true},
        {"title too short", {}, "X", 2, 2, true},
        {"root without folders", {}, "X.h53", 3, 3, false},
        {"two taken", {"X-0", "X-1"}, "X.h53", 0, 2, false},
        {"search from the counter", {"X-0", "X-1"}, "X.h53", 1, 2, false},
        {"counter past the taken ones", {"X-0", "X-1"}, "X.h53", 5, 5, false},
        {"other titles do not count", {"Y-0", "X-1"}, "X.h53", 0, 0, false},
    };
    for (const Row& row : rows) {
        QDir(root).removeRecursively();
        // An empty list stands for a root with nothing in it, so it has to be tested before the
        // first element is read.
        const bool rootPresent = row.folders.empty() || row.folders[0];
        if (rootPresent) {
            ASSERT_TRUE(QDir().mkpath(root));
            for (const char* folder : row.folders) {
                ASSERT_TRUE(QDir(root).mkdir(folder));
            }
        }
        undoState().UndoFolderCounter = row.counterBefore;
        testsupport::ScriptedBoxes boxes;
        if (row.warning)
            boxes.answer(platform::vbOK);
        model::FindFreeUndoFolder(row.title);
        EXPECT_EQ(undoState().UndoFolderCounter, row.counterAfter) << row.name;
        // The root path is recorded in the warning rows too, even when the root does not exist.
        EXPECT_EQ(undoState().UndoRootFolder, root) << row.name;
        if (row.warning) {
            ASSERT_EQ(boxes.shown().size(), 1u) << row.name;
            EXPECT_EQ(boxes.shown()[0].prompt, "Error while checking Undo and Redo folders.");
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        }
    }
}

TEST_F(UndoRedo, DeleteUndoFoldersRemovesOnlySnapshotFiles) {
    writeBytes(model::snapshotFilePath(undoFolder(), 1), "x");
    // A file that is no snapshot must survive, and with it the undo folder. The redo folder held
    // nothing but a snapshot, so it goes.
    writeBytes(undoFolder() + "/notes.txt", "keep");
    writeBytes(model::snapshotFilePath(redoFolder(), 0), "x");
    model::DeleteUndoFolders();
    EXPECT_FALSE(QFileInfo::exists(model::snapshotFilePath(undoFolder(), 1)));
    EXPECT_TRUE(QFileInfo::exists(undoFolder() + "/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(redoFolder()));
}

TEST_F(UndoRedo, DeleteUndoFoldersRefusesFoldersThatAreNotTheHistorys) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // The name fits the snapshot pattern, so the name alone would not protect the file; the check
    // on the folder or on the link has to.
    const QString outsideSnapshot = outside.filePath("_1_.undoredo");
    struct Row {
        const char* name;
        std::function<void()> arrange; // points the two paths somewhere they must not delete
    };
    const std::vector<Row> rows = {
        {"empty paths, snapshot in the current folder",
         [&] {
             // QDir takes an empty path as the current folder, so without a check the deletion
             // would find the outside snapshot there.
             QDir::setCurrent(outside.path());
             undoState().UndoFolderPath.clear();
             undoState().RedoFolderPath.clear();
         }},
        {"relative paths",
         [&] {
             QDir::setCurrent(outside.path());
             undoState().UndoFolderPath = ".";
             undoState().RedoFolderPath = "./";
         }},
        {"absolute folder outside the roots",
         [&] {
             undoState().UndoFolderPath = outside.path();
             undoState().RedoFolderPath = outside.path() + "/";
         }},
        {"path climbing out of the root",
         [&] {
             const QDir root(model::undoRootPath());
             // The text begins with the undo root, but its ".." parts lead out of it, so comparing
             // the beginnings of the paths is not enough.
             undoState().UndoFolderPath = root.path() + u'/' + root.relativeFilePath(outside.path());
             undoState().RedoFolderPath = root.path() + u'/' + root.relativeFilePath(outside.path());
         }},
        {"history folder that is a link",
         [&] {
             // The name lies directly under the root and looks like a history folder; only the
             // fact that it is a link tells it apart.
             const QString link = model::undoRootPath() + "/Linked-0";
             ASSERT_TRUE(QFile::link(outside.path(), link));
             undoState().UndoFolderPath = link;
         }},
        {"snapshot that is a link",
         [&] {
             ASSERT_TRUE(QFile::link(outsideSnapshot, model::snapshotFilePath(undoFolder(), 2)));
             ASSERT_TRUE(QFile::link(outsideSnapshot, model::snapshotFilePath(redoFolder(), 2)));
         }},
    };
    for (const Row& row : rows) {
        SetUp();
        CurrentFolderGuard guard;
        // Both files are written afresh, so a row does not depend on what the one before left
        // behind.
        writeBytes(outsideSnapshot, "keep");
        writeBytes(outside.filePath("notes.txt"), "keep");
        // Kept because most rows redirect the path. The edit further down needs a real folder to
        // write its snapshot to, while the redo path stays as the row arranged it.
        const QString ownUndoFolder = undoFolder();
        row.arrange();
        model::DeleteUndoFolders();
        // An edit empties the redo side through the same guarded deletion.
        undoState().UndoFolderPath = ownUndoFolder;
        // The snapshot succeeds even though the redo path points elsewhere: emptying that side is
        // refused without failing the edit.
        EXPECT_TRUE(UndoRedoHistory().AddUndoAction(0, 0)) << row.name;
        EXPECT_EQ(readBytes(outsideSnapshot), "keep") << row.name;
        EXPECT_TRUE(QFileInfo::exists(outside.filePath("notes.txt"))) << row.name;
        EXPECT_TRUE(QFileInfo(outside.path()).isDir()) << row.name;
    }
}

} // namespace
