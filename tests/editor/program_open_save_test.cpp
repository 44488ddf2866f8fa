/*
 * Drives the editor's open, save, start-up and clear commands with message boxes and file dialogs
 * that answer from scripts, then checks the results in the shared program, open-file and undo
 * state and on disk. A test queues its answers first, runs the command, and only then reads what
 * was shown. The number stored as a marker tells which program is in memory and which one a file
 * holds, while lock checks from this process or a child tell who owns a file. Table-driven tests
 * mostly run SetUp and TearDown again for each row, because that state is global. The last part
 * saves programs with out-of-range contents, opens them and reads the error list.
 */
#include "editor/program_open_save.h"
#include "model/window_links.h"

#include "editor/editor_state.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/file_name_limits.h"
#include "platform/file_dialogs.h"
#include "platform/help.h"
#include "platform/string_table.h"
#include "runtime/error_list.h"
#include "runtime/program_check.h"
#include "support/open_save_fixture.h"
#include "support/planted_names.h"
#include "support/test_env.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using editor::kSaveCancelled;
using editor::kSaveDone;
using model::openFileHooks;
using model::openFileState;
using model::program;
using model::ProgramModified;
using model::undoState;
using platform::vbCancel;
using platform::vbNo;
using platform::vbOK;
using platform::vbYes;
using testsupport::ScriptedBoxes;
using testsupport::ScriptedFileDialogs;

// The tests pair this name with an empty ProgramFilePath: the two together mean that the program
// has no file yet.
const QString kUntitled = QStringLiteral("Untitled.h53");

// Adds exactly two characters, which is why the command-line length test passes 2 as the extra
// count to pathFor.
QString quoted(const QString& path) {
    return u'"' + path + u'"';
}

// Captions are compared for equality, so the runs of spaces matter. An untitled program passes an
// empty path, which leaves just two spaces between the second pair of brackets.
QString captionOf(const QString& name, const QString& path) {
    return QStringLiteral("Quorvel Software      ( ") + name + QStringLiteral(" )  ( ") + path +
           QStringLiteral(" )");
}

// An id without a string gives an empty text rather than an error, so a comparison with a box that
// shows real text still fails visibly.
QString stringText(int id) {
    return platform::lookupString(id).value_or(QString());
}

// Adds two things to the base fixture: a log of the window callbacks in the order they ran, and a
// short way to put a program in the opened state without going through a dialog.
class OpenSave : public opensave::OpenSaveTest {
  protected:
    // Table tests call this again on the same fixture object for each row. Without the clear, a
    // row would compare its expected steps with those of the rows before it.
    void SetUp() override {
        OpenSaveTest::SetUp();
        steps.clear();
    }

    // Every window step of the commands, in the order they ran.
    void recordWindowSteps() {
        model::WindowLinks& h = model::windowLinks();
        // Each hook keeps its own copy of this lambda, but the copies all write to the steps of
        // this fixture, so the hooks may run only while the fixture is alive.
        auto note = [this](std::string step) { steps.push_back(std::move(step)); };
        // A bool goes through std::to_string as 1 or 0, hence expected entries such as
        // "RefreshLadderPage 1" and "Picture4 0".
        h.RefreshLadderPage = [note](bool check) { note("RefreshLadderPage " + std::to_string(check)); };
        h.SetVScroll1 = [note](int value) { note("VScroll1 " + std::to_string(value)); };
        h.Diselect_NumberBar = [note] { note("Diselect_NumberBar"); };
        h.Pict_contact_Click = [note](int index) { note("Pict_contact_Click " + std::to_string(index)); };
        h.EnablePicture4 = [note](bool enabled) { note("Picture4 " + std::to_string(enabled)); };
        h.StartBlinkTimer = [note] { note("BlinkTimer"); };
        h.ReselectHighlightedCell = [note] {
            // The highlighted cell is read when the callback runs, not when it is installed. The
            // logged numbers therefore show whether the command had already reset the cell before
            // it asked for the reselection.
            const editor::EditorState& e = editor::editorState();
            note("ReselectHighlightedCell " + std::to_string(e.HighlightedCellKind) + " " +
                 std::to_string(e.HighlightedCellIndex));
        };
        h.Form2_Activate = [note] { note("Form2_Activate"); };
        h.RefreshErrorsPanel = [note] { note("CheckProgram"); }; // the check ends by refreshing the panel
        h.SetCaption = [note](const QString& caption) { note("Caption " + caption.toStdString()); };
        // This hook lives in a different structure from the others but writes to the same log, so
        // its place among the window steps can be checked too.
        model::uiHooks().applyModelToUI = [note] { note("ApplyModelToUI"); };
    }

    // The program open at the path, as a successful open leaves it: locked, with its name and path.
    static void adopt(const QString& path) {
        // A failed assertion in this helper leaves only the helper, not the calling test. Nothing
        // is read from the file either: a test that needs contents in memory sets the marker
        // itself afterwards.
        ASSERT_TRUE(model::LockProgramFile(path));
        // LockProgramFile leaves the new lock in slot 1, while slot 0 is where the open program's
        // lock belongs. Moving it keeps the lock held without a gap and leaves slot 1 free for the
        // next open or save.
        openFileState().LockFileNumbers[0] = std::move(openFileState().LockFileNumbers[1]);
        program().ProgramFilePath = path;
        program().ProgramFileName = model::fileTitleOf(path);
    }

    // Filled only after recordWindowSteps has run; tests that don't call it see an empty list.
    std::vector<std::string> steps;
};

// ----------------------------------------------------------------------------------------------------
// Length limits, in every place a name becomes the program's file.

enum class Limit { Title, Path, UndoFolderPath };

// One length and its expected outcome. The same rows serve the command line, the open dialog and
// the save dialog, so the limits are the same in those three places.
struct LengthRow {
    const char* name;
    Limit limit;
    qsizetype length;
    int refusedWith; // string id of the refusal, 0 when accepted
};

// The rows come in pairs, the longest accepted length and the next one up: 84 and 85 for a title,
// 251 and 252 for a path, 245 and 246 for an undo folder path. Each kind of refusal has its own
// message id, so a test also notices when the wrong limit fires.
const std::vector<LengthRow> kLengthRows = {
    {"title of 84", Limit::Title, 84, 0},
    {"title of 85", Limit::Title, 85, 113},
    {"path of 251", Limit::Path, 251, 0},
    {"path of 252", Limit::Path, 252, 128},
    {"undo folder path of 245", Limit::UndoFolderPath, 245, 0},
    {"undo folder path of 246", Limit::UndoFolderPath, 246, 129},
};

// Builds paths that hit one limit exactly while staying below the other two, so that a refusal can
// be put down to the limit named in the row.
class LengthLimits : public OpenSave {
  protected:
    // A path whose measured quantity is `row.length`; a path length counts `extraCounted` characters that
    // are not part of the path (the quotes of a command line).
    QString pathFor(const LengthRow& row, qsizetype extraCounted = 0) {
        switch (row.limit) {
        case Limit::Title:
            // The title length includes the extension, so 4 is taken off for ".h53": a row of 84
            // gives 80 letters and a row of 85 gives 81.
            return pathIn(QString(row.length - 4, u't') + QStringLiteral(".h53"));
        case Limit::Path: {
            const QString title = QStringLiteral("p.h53");
            // The 2 stands for the separators on either side of the padding folder. With a base
            // folder of 40 characters, a row of 251 and 2 extra counted, the padding is 251 - 2 -
            // 40 - 2 - 5 = 202; the path is then 249 long and reaches 251 with its quotes.
            const qsizetype padding = row.length - extraCounted - folder().size() - 2 - title.size();
            // The fatal ASSERT macros return without a value and so can't be used in a function
            // that returns a QString; the checks here record the failure and go on.
            EXPECT_GT(padding, 0);
            const QString padded = pathIn(QString(padding, u'd'));
            // The padding folder has to exist, or a dialog would turn the name down for its
            // missing folder before its length came into play.
            EXPECT_TRUE(QDir().mkpath(padded));
            return padded + u'/' + title;
        }
        case Limit::UndoFolderPath: {
            const QString title = QString(40, u'u') + QStringLiteral(".h53");
            // An undo folder path is the undo root, a separator, the title without its extension
            // and "-0". For a row of 245 the root must therefore be 245 - 1 - 40 - 2 = 202
            // characters long. The title itself has 44 characters, well under its own limit.
            setUndoRootLength(row.length - 1 - 40 - 2);
            return pathIn(title);
        }
        }
        // No Limit value gets this far; the line gives the function a result after the switch.
        return QString();
    }

    // Moves the application-data folder so that the undo root has the given length.
    static void setUndoRootLength(qsizetype length) {
        // The part of the undo root below the application-data folder is fixed, so only the folder
        // above it can absorb the difference. If that part has 10 characters and the home prefix
        // 30, a wanted length of 202 needs a padding of 162.
        const qsizetype below = model::undoRootPath().size() - platform::appDataFolder().size();
        const QString prefix = testsupport::homeFolder() + u'/';
        const qsizetype padding = length - below - prefix.size();
        ASSERT_GT(padding, 0);
        // The padding becomes a single folder name, and common Linux file systems allow no more
        // than 255 bytes in one.
        ASSERT_LT(padding, 255);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(prefix + QString(padding, u'c')).constData(), 1);
        // Confirms that the application-data folder really follows the variable just set. If it
        // didn't, the length rows would test some other length without anyone noticing.
        ASSERT_EQ(model::undoRootPath().size(), length);
        // The roots now point into a folder that was never used, so both have to be made before a
        // command builds undo and redo folders below them.
        ASSERT_TRUE(platform::ensureFolder(model::undoRootPath()));
        ASSERT_TRUE(platform::ensureFolder(model::redoRootPath()));
    }

    static void expectRefusalBox(const ScriptedBoxes& boxes, int id) {
        // Fatal, because the checks after it index the first box and would read past an empty
        // list.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, stringText(id));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, model::AppTitle);
    }
};

// The limit for a path treats a command line as if its two quotes were always there. Both forms
// are expected to give the same outcome, so an unquoted path of 250 characters is refused with the
// row of 252, just like the quoted one.
TEST_F(LengthLimits, AtTheCommandLineThePathCountsItsQuotes) {
    for (const LengthRow& row : kLengthRows) {
        for (bool withQuotes : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (withQuotes ? ", quoted" : ", unquoted"));
            // The framework has already run SetUp once for the test; this further call gives each
            // combination a fresh state, with TearDown at the end of the loop body as its partner.
            SetUp();
            const QString path = pathFor(row, 2);
            ScriptedBoxes boxes;
            if (row.refusedWith)
                boxes.answer(vbOK);

            editor::OpenCommandLineFile(withQuotes ? quoted(path) : path);

            if (row.refusedWith) {
                expectRefusalBox(boxes, row.refusedWith);
                EXPECT_TRUE(openFileState().FileToOpen.isEmpty());
                EXPECT_EQ(program().ProgramFileName, kUntitled);
                // A refused name must leave no lock file behind, which shows that the length is
                // checked before the lock is taken.
                EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path)));
            } else {
                EXPECT_TRUE(boxes.shown().empty());
                EXPECT_EQ(openFileState().FileToOpen, path);
                // An accepted name is locked at once, although the file hasn't been read or even
                // written: pathFor only makes a name.
                EXPECT_TRUE(refusedInThisProcess(path));
            }
            // A name that is too long leads to an untitled program, and the process goes on. Only
            // a refused lock at start-up ends it.
            EXPECT_EQ(endProcessCalls, 0);
            TearDown();
        }
    }
}

// No quotes are involved in this dialog, so the path counts as it is and 251 characters are
// accepted.
TEST_F(LengthLimits, TheOpenDialogRefusesANameBeforeLockingIt) {
    for (const LengthRow& row : kLengthRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // The file really exists and is readable, so only the length of its name can cause a
        // refusal.
        const QString path = writeProgram(pathFor(row), 5);
        ScriptedBoxes boxes;
        if (row.refusedWith)
            boxes.answer(vbOK);
        ScriptedFileDialogs dialogs;
        dialogs.choose(path);

        editor::OpenProgram();

        if (row.refusedWith) {
            expectRefusalBox(boxes, row.refusedWith);
            EXPECT_TRUE(program().ProgramFilePath.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path)));
        } else {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(program().ProgramFilePath, path);
            EXPECT_EQ(loadedMarker(), 5);
        }
        TearDown();
    }
}

// A refused name doesn't end the save: the dialog is shown again until a usable name is chosen or
// the user cancels.
TEST_F(LengthLimits, TheSaveDialogComesBackAfterARefusedName) {
    for (const LengthRow& row : kLengthRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const QString path = pathFor(row);
        setMarker(6);
        ProgramModified() = true;
        ScriptedBoxes boxes;
        ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        if (row.refusedWith) {
            boxes.answer(vbOK);
            // Answers the second dialog. After the refusal the command asks again, and this cancel
            // is what brings it to an end with kSaveCancelled.
            dialogs.cancel();
        }

        const int16_t result = editor::SaveProgram(false);

        if (row.refusedWith) {
            expectRefusalBox(boxes, row.refusedWith);
            EXPECT_EQ(dialogs.shown().size(), 2u);
            EXPECT_EQ(result, kSaveCancelled);
            EXPECT_FALSE(QFileInfo::exists(path));
            // The modified mark must outlive the refusal, or the user could later leave the
            // program without being asked to save it.
            EXPECT_TRUE(ProgramModified());
        } else {
            EXPECT_EQ(result, kSaveDone);
            EXPECT_EQ(markerOfFile(path), 6);
        }
        TearDown();
    }
}

// ----------------------------------------------------------------------------------------------------
// Start-up.

TEST_F(OpenSave, TheCommandLineLosesOnlyAPairOfEnclosingQuotes) {
    enum class Form { Quoted, Unquoted, TrailingQuoteOnly, Empty };
    struct Row {
        const char* name;
        Form form;
    };
    for (const Row& row :
         {Row{"quoted", Form::Quoted}, Row{"unquoted", Form::Unquoted},
          Row{"a trailing quote only", Form::TrailingQuoteOnly}, Row{"empty", Form::Empty}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        const QString path = pathIn(QStringLiteral("q.h53"));
        QString commandLine, fileToOpen;
        switch (row.form) {
        case Form::Quoted:
            commandLine = quoted(path);
            fileToOpen = path;
            break;
        case Form::Unquoted:
            commandLine = fileToOpen = path;
            break;
        case Form::TrailingQuoteOnly:
            // A quote is a legal character in a Linux file name, so a single one at the end stays
            // part of the name that is locked and kept.
            commandLine = fileToOpen = path + u'"';
            break;
        case Form::Empty:
            // Both strings stay empty: no file is noted and, by the check below, no lock is held.
            break;
        }

        editor::OpenCommandLineFile(commandLine);

        EXPECT_EQ(openFileState().FileToOpen, fileToOpen);
        EXPECT_EQ(openFileState().LockFileNumbers[0].held(), !fileToOpen.isEmpty());
        EXPECT_EQ(endProcessCalls, 0);
        TearDown();
    }
}

TEST_F(OpenSave, ARefusedLockAtStartUpEndsTheProcess) {
    const QString path = writeProgram(pathIn(QStringLiteral("held.h53")), 1);
    // A lock taken through a separate FileLock counts as another holder even within the same
    // process, so this test needs no child process. The object must live until the command has
    // run.
    platform::FileLock otherInstance = platform::FileLock::acquire(model::lockFilePath(path));
    ASSERT_TRUE(otherInstance.held());
    ScriptedBoxes boxes;
    boxes.answer(vbOK);

    editor::OpenCommandLineFile(quoted(path));

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("File already Opened!"));
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
    // The fixture counts the calls that would end the process instead of ending it, so the test
    // can go on and check them.
    EXPECT_EQ(endProcessCalls, 1);
}

// Start-up opens a file in two stages. The first call checks the name, takes the lock and notes
// the path in FileToOpen; the second reads the file and makes it the program. They have to run in
// this order.
TEST_F(OpenSave, TheCommandLineProgramIsLoadedUnderItsOwnName) {
    const QString path = writeProgram(pathIn(QStringLiteral("start.h53")), 4);
    editor::OpenCommandLineFile(quoted(path));

    editor::LoadCommandLineProgram();

    EXPECT_EQ(loadedMarker(), 4);
    EXPECT_EQ(program().ProgramFilePath, path);
    EXPECT_EQ(program().ProgramFileName, QStringLiteral("start.h53"));
    // The folder name is the title without its extension, followed by "-0".
    EXPECT_EQ(undoState().UndoFolderPath, model::undoRootPath() + QStringLiteral("/start-0"));
    EXPECT_TRUE(QFileInfo(undoState().RedoFolderPath).isDir());
    EXPECT_TRUE(refusedInChildProcess(path));
}

TEST_F(OpenSave, AnUnreadableCommandLineProgramCanNeverBeOverwritten) {
    const QString path = pathIn(QStringLiteral("broken.h53"));
    writeBytes(path, "not a program\r\n");
    editor::OpenCommandLineFile(quoted(path));
    // The lock is already held before the contents are looked at, so the failed load below has to
    // give it up again.
    ASSERT_TRUE(refusedInThisProcess(path));
    {
        // The inner block limits the queued answer to the load; the save further down must get
        // along without any box.
        ScriptedBoxes readerBox;
        readerBox.answer(vbOK);
        editor::LoadCommandLineProgram();
        EXPECT_EQ(readerBox.shown().size(), 1u);
    }

    EXPECT_TRUE(program().ProgramFilePath.isEmpty());
    EXPECT_EQ(program().ProgramFileName, kUntitled);
    EXPECT_TRUE(openFileState().FileToOpen.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path)));
    EXPECT_EQ(undoState().UndoFolderPath, model::undoRootPath() + QStringLiteral("/Untitled-0"));

    // Had the failed load left the path in place, this save would write the untitled program over
    // the user's unreadable file. With the path empty it has to ask for a name, and the cancelled
    // dialog leaves the bytes as they were.
    setMarker(1);
    ProgramModified() = true;
    ScriptedFileDialogs dialogs;
    dialogs.cancel();
    EXPECT_EQ(editor::SaveProgram(false), kSaveCancelled) << "the save must ask for a name";
    EXPECT_EQ(bytesOf(path), "not a program\r\n");
}

// ----------------------------------------------------------------------------------------------------
// File > Open.

TEST_F(OpenSave, AnOpenedFileBecomesTheProgram) {
    const QString path = writeProgram(pathIn(QStringLiteral("good.h53")), 5);
    // Gives the previous program a history of its own. The snapshot written into it must be gone
    // after the open, or an undo could bring back parts of a program that is no longer there.
    ASSERT_TRUE(model::rebuildUndoFolders());
    const QString previousUndoFolder = undoState().UndoFolderPath;
    writeBytes(model::snapshotFilePath(previousUndoFolder, 1), "snapshot of the previous program");
    openFileState().CommonDialog1.FileName = pathIn(QStringLiteral("left-over.h53"));
    // These values are left over from the previous program and differ from what the open should
    // leave: the setting "7" goes back to zero, the palette module 2 becomes 0 and the highlighted
    // cell 3, 7 becomes 1, 0.
    device::deviceSettings().DstSettings[3] = QStringLiteral("7");
    model::paletteState().PaletteModule = 2;
    editor::editorState().HighlightedCellKind = 3;
    editor::editorState().HighlightedCellIndex = 7;
    recordWindowSteps();
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);

    editor::OpenProgram();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    const platform::FileDialogRequest& request = dialogs.shown()[0];
    EXPECT_EQ(request.kind, platform::FileDialogKind::Open);
    // The name left in CommonDialog1 must not be offered: the open dialog starts with an empty
    // name, unlike the save dialog, which proposes the last one.
    EXPECT_EQ(request.fileName, QString());
    EXPECT_EQ(request.filter, QStringLiteral("h53 (*.h53)|*.h53|g53 (*.g53)|*.g53| s53 (*.s53)|*.s53"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("h53"));
    EXPECT_EQ(request.flags, 6150);

    EXPECT_EQ(loadedMarker(), 5);
    EXPECT_EQ(program().ProgramFilePath, path);
    EXPECT_EQ(program().ProgramFileName, QStringLiteral("good.h53"));
    EXPECT_FALSE(ProgramModified());
    EXPECT_EQ(openFileState().Caption, captionOf(QStringLiteral("good.h53"), path));
    EXPECT_TRUE(refusedInChildProcess(path));
    EXPECT_EQ(undoState().UndoFolderPath, model::undoRootPath() + QStringLiteral("/good-0"));
    EXPECT_EQ(undoState().RedoFolderPath, model::redoRootPath() + QStringLiteral("/good-0"));
    EXPECT_TRUE(QFileInfo(undoState().UndoFolderPath).isDir());
    EXPECT_FALSE(QFileInfo::exists(model::snapshotFilePath(previousUndoFolder, 1)));
    EXPECT_EQ(device::deviceSettings().DstSettings, device::DeviceSettings::allZero());
    EXPECT_EQ(model::paletteState().PaletteModule, 0);
    // Compared as a whole, so a step that is added, dropped or moved fails the test. The title is
    // set before the ladder is redrawn and the blink timer starts last. No "CheckProgram" step
    // appears, as the open itself doesn't refresh the errors panel in this setup.
    const std::vector<std::string> expected = {"Picture4 0",
                                               "ApplyModelToUI",
                                               "Caption " +
                                                   captionOf(QStringLiteral("good.h53"), path).toStdString(),
                                               "RefreshLadderPage 1",
                                               "Form2_Activate",
                                               "Diselect_NumberBar",
                                               "ReselectHighlightedCell 1 0",
                                               "Pict_contact_Click 0",
                                               "VScroll1 0",
                                               "BlinkTimer"};
    EXPECT_EQ(steps, expected);
}

// A read failure comes after the previous program has been given up, so the result is an empty
// untitled program and not the old one.
TEST_F(OpenSave, AnUnreadableFileLeavesAnUntitledProgramAndGivesUpItsLock) {
    const QString path = pathIn(QStringLiteral("bad.h53"));
    writeBytes(path, "not a program\r\n");
    ScriptedBoxes boxes;
    boxes.answer(vbOK);
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);

    editor::OpenProgram();

    ASSERT_EQ(boxes.shown().size(), 1u) << "the reader's own message";
    EXPECT_TRUE(program().ProgramFilePath.isEmpty());
    EXPECT_EQ(program().ProgramFileName, kUntitled);
    EXPECT_EQ(program().LadderGrid[0], model::kEmptyCell);
    EXPECT_EQ(openFileState().Caption, captionOf(kUntitled, QString()));
    EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path)));
    EXPECT_FALSE(openFileState().LockFileNumbers[0].held());

    // Puts a valid file at the same path. If the failed open had kept its lock, this second open
    // would be refused as already opened.
    writeProgram(path, 3);
    dialogs.choose(path);
    editor::OpenProgram();
    EXPECT_EQ(program().ProgramFilePath, path) << "the repaired file opens in the same run";
    EXPECT_EQ(loadedMarker(), 3);
}

// What is not a program file is refused at once with the reader's message, on every way a file is opened:
// a FIFO without a writer (which would block before the window shows), a link to an endless device, and a
// file larger than any program.
TEST_F(OpenSave, OnlyARegularFileOfAProgramsSizeIsReadOnEveryWayOfOpening) {
    enum class Way { CommandLine, OpenDialog, Dropped };
    struct Kind {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Kind kinds[] = {
        {"FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"link to /dev/zero",
         [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); }},
        {"file beyond any program",
         [](const QString& p) { writeBytes(p, QByteArray(5 * 1024 * 1024, ' ')); }},
    };
    for (const Kind& kind : kinds)
        for (Way way : {Way::CommandLine, Way::OpenDialog, Way::Dropped}) {
            SetUp();
            const std::string row = std::string(kind.name) + " way " + std::to_string(int(way));
            const QString path = pathIn(QStringLiteral("hostile.h53"));
            kind.make(path);
            ScriptedBoxes boxes;
            boxes.answer(vbOK);
            ScriptedFileDialogs dialogs;
            const auto started = std::chrono::steady_clock::now();
            if (way == Way::CommandLine) {
                editor::OpenCommandLineFile(path);
                editor::LoadCommandLineProgram();
            } else {
                // A dropped file must not reach the dialog, so nothing is queued for it.
                if (way == Way::OpenDialog)
                    dialogs.choose(path);
                // Set for the dialog way as well, where OpenFileRequested is false and the path
                // has to come from the dialog instead. Only the flag decides which of the two is
                // used.
                openFileState().FileToOpen = path;
                openFileState().OpenFileRequested = way == Way::Dropped;
                editor::OpenProgram();
            }
            // Catches a refusal that comes too late, for instance after reading a large part of an
            // endless device. An open that blocks for good would never get here and would show up
            // as a hanging test.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << row;
            // The message ends directly in the path, without a space between them. The whole list
            // is compared, so a second box would fail as well.
            EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Unable to open file.") + path})
                << row;
            EXPECT_TRUE(program().ProgramFilePath.isEmpty()) << row;
            EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path))) << row << ": the lock is given up";
            TearDown();
        }
}

TEST_F(OpenSave, OpeningTheOpenFileAgainIsRefusedByItsOwnLock) {
    const QString path = writeProgram(pathIn(QStringLiteral("twice.h53")), 5);
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    editor::OpenProgram();
    ASSERT_EQ(program().ProgramFilePath, path);
    // Written after the first open, since that open clears the history and would have removed it.
    writeBytes(model::snapshotFilePath(undoState().UndoFolderPath, 1), "snapshot");
    ScriptedBoxes boxes;
    boxes.answer(vbOK);

    dialogs.choose(path);
    // The new name is locked while the program still holds its own lock, so choosing the open file
    // collides with that lock. The refusal leaves the program in memory, its path and its lock as
    // they were.
    editor::OpenProgram();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("File already Opened!"));
    EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
    EXPECT_EQ(program().ProgramFilePath, path);
    EXPECT_EQ(loadedMarker(), 5);
    EXPECT_TRUE(refusedInThisProcess(path)) << "the program keeps its lock";
    EXPECT_FALSE(QFileInfo::exists(model::snapshotFilePath(undoState().UndoFolderPath, 1)))
        << "the history is reset after a refused open too";
}

TEST_F(OpenSave, TheSaveQuestionBeforeAnOpen) {
    // What stands at the program's own path: a normal file, nothing because it has no path, or a
    // folder that makes a write fail.
    enum class Program { Saved, Untitled, Unwritable };
    struct Row {
        const char* name;
        Program program;
        std::vector<int> answers; // the question, then any box of the save
        bool saveDialogCancelled; // an untitled program's Save As dialog
        bool opens;               // the other file became the program
        int16_t markerOfOwnFile;  // what the program's own file holds afterwards
    };
    // Before the command, the own file holds 1, memory holds 2 and the other file holds 3. "No"
    // therefore leaves 1 on disk, "Yes" writes 2 there, and both end with 3 in memory. In the
    // three rows that stop, memory still holds 2.
    const std::vector<Row> rows = {
        {"No opens without saving", Program::Saved, {vbNo}, false, true, 1},
        {"Yes saves, then opens", Program::Saved, {vbYes}, false, true, 2},
        {"Cancel keeps the program", Program::Saved, {vbCancel}, false, false, 1},
        {"Yes with a cancelled Save As keeps the program", Program::Untitled, {vbYes}, true, false, 0},
        {"Yes with a failed save keeps the program", Program::Unwritable, {vbYes, vbOK}, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const QString other = writeProgram(pathIn(QStringLiteral("other.h53")), 3);
        const QString own = pathIn(QStringLiteral("own.h53"));
        if (row.program == Program::Saved) {
            writeProgram(own, 1);
        } else if (row.program == Program::Unwritable) {
            // A folder at the path can't be replaced by a file, so the save fails after the user
            // has said yes, and that failure must also stop the open.
            ASSERT_TRUE(QDir().mkpath(own)) << "a folder where the file should be";
        }
        if (row.program != Program::Untitled)
            adopt(own);
        setMarker(2);
        ProgramModified() = true;
        recordWindowSteps();
        ScriptedBoxes boxes;
        for (int answer : row.answers)
            boxes.answer(answer);
        ScriptedFileDialogs dialogs;
        // No row both cancels the save dialog and opens the other file, so at most one answer is
        // queued and it always belongs to the next dialog shown.
        if (row.saveDialogCancelled)
            dialogs.cancel();
        if (row.opens)
            dialogs.choose(other);

        editor::OpenProgram();

        EXPECT_EQ(boxes.shown()[0].prompt, stringText(4211));
        EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNoCancel + platform::vbExclamation);
        if (row.opens) {
            EXPECT_EQ(program().ProgramFilePath, other);
            EXPECT_EQ(loadedMarker(), 3);
            EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(own))) << "the old program was released";
            EXPECT_EQ(steps.back(), "BlinkTimer");
        } else {
            EXPECT_EQ(loadedMarker(), 2);
            EXPECT_TRUE(ProgramModified());
            // Picture4 is disabled on entry and must be enabled again on each path that gives up
            // the open, or the user would be left with a dead grid. No other window step may have
            // run.
            EXPECT_EQ(steps, (std::vector<std::string>{"Picture4 0", "Picture4 1"}))
                << "the grid is usable at once";
        }
        // The other two kinds have no readable file at that path, so their marker column is only a
        // filler.
        if (row.program == Program::Saved) {
            EXPECT_EQ(markerOfFile(own), row.markerOfOwnFile);
        }
        TearDown();
    }
}

// OpenFileRequested makes the command take its path from FileToOpen. It has to be cleared whether
// the open succeeds or not, or the next File > Open would skip its dialog and reuse the old path.
TEST_F(OpenSave, ADroppedFileOpensWithoutTheDialog) {
    const QString path = writeProgram(pathIn(QStringLiteral("dropped.h53")), 8);
    openFileState().FileToOpen = path;
    openFileState().OpenFileRequested = true;

    editor::OpenProgram();

    EXPECT_FALSE(openFileState().OpenFileRequested);
    EXPECT_EQ(program().ProgramFilePath, path);
    EXPECT_EQ(loadedMarker(), 8);

    // 81 letters and the extension make 85 characters, one more than a title may have, so a
    // dropped name goes through the same length check as a chosen one.
    const QString longTitle = writeProgram(pathIn(QString(81, u'x') + QStringLiteral(".h53")), 9);
    openFileState().FileToOpen = longTitle;
    openFileState().OpenFileRequested = true;
    ScriptedBoxes boxes;
    boxes.answer(vbOK);
    editor::OpenProgram();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{stringText(113)});
    EXPECT_FALSE(openFileState().OpenFileRequested);
    // The refusal comes before the current program is given up, so the first dropped file stays
    // open.
    EXPECT_EQ(program().ProgramFilePath, path);
}

// ----------------------------------------------------------------------------------------------------
// File > Save and Save As.

TEST_F(OpenSave, SaveAsWritesTheProgramAndTakesTheHistoryAlong) {
    ASSERT_TRUE(model::rebuildUndoFolders());
    // Kept because the save changes UndoFolderPath, and the old folder has to be checked for
    // removal afterwards.
    const QString untitledUndo = undoState().UndoFolderPath;
    writeBytes(model::snapshotFilePath(untitledUndo, 1), "undo step");
    writeBytes(model::snapshotFilePath(undoState().RedoFolderPath, 0), "redo step");
    setMarker(4);
    ProgramModified() = true;
    // The dialog proposes the last name used but with the current extension, so last.s53 is
    // offered as last.h53.
    openFileState().CommonDialog1.FileName = pathIn(QStringLiteral("last.s53"));
    const QString path = pathIn(QStringLiteral("new.h53"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);

    EXPECT_EQ(editor::SaveProgram(false), kSaveDone);

    ASSERT_EQ(dialogs.shown().size(), 1u);
    const platform::FileDialogRequest& request = dialogs.shown()[0];
    EXPECT_EQ(request.kind, platform::FileDialogKind::Save);
    EXPECT_EQ(request.fileName, pathIn(QStringLiteral("last.h53")));
    EXPECT_EQ(request.filter, QStringLiteral("h53|*.h53"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("h53"));
    EXPECT_EQ(request.flags, 2054);

    EXPECT_EQ(markerOfFile(path), 4);
    EXPECT_EQ(program().ProgramFilePath, path);
    EXPECT_EQ(program().ProgramFileName, QStringLiteral("new.h53"));
    EXPECT_EQ(openFileState().Caption, captionOf(QStringLiteral("new.h53"), path));
    EXPECT_FALSE(ProgramModified());
    EXPECT_TRUE(refusedInChildProcess(path));

    // The folders take the new program's name and the snapshots go with them, so undo and redo
    // still work after the first save. The folder of the untitled program must not stay behind.
    EXPECT_EQ(undoState().UndoFolderPath, model::undoRootPath() + QStringLiteral("/new-0"));
    EXPECT_EQ(undoState().RedoFolderPath, model::redoRootPath() + QStringLiteral("/new-0"));
    EXPECT_EQ(bytesOf(model::snapshotFilePath(undoState().UndoFolderPath, 1)), "undo step");
    EXPECT_EQ(bytesOf(model::snapshotFilePath(undoState().RedoFolderPath, 0)), "redo step");
    EXPECT_FALSE(QFileInfo::exists(untitledUndo));
}

// Save As into a folder that is not there: the dialog refuses the name before anything is locked or
// written, and the program is saved under the next name chosen.
TEST_F(OpenSave, SaveAsIntoAMissingFolderIsRefusedByTheDialog) {
    const QString missing = pathIn(QStringLiteral("gone/p.h53"));
    const QString good = pathIn(QStringLiteral("p.h53"));
    ScriptedFileDialogs dialogs;
    // The second name is used only after the first has been turned down. Both answers belong to a
    // single SaveProgram call, which then ends as done.
    dialogs.choose(missing).choose(good);
    ScriptedBoxes boxes;
    boxes.answer(vbOK);
    setMarker(6);
    ProgramModified() = true;

    EXPECT_EQ(editor::SaveProgram(true), kSaveDone);

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("Path does not exist.")))
        << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(markerOfFile(good), 6);
    // The save must not make the missing folder on its own.
    EXPECT_FALSE(QFileInfo::exists(pathIn(QStringLiteral("gone"))));
    EXPECT_EQ(program().ProgramFilePath, good);
}

// Save As onto a name another user planted: a regular file or a link to one is saved as before; a link to
// a FIFO, a device or nothing, and a FIFO, are refused with one box naming the file, before any lock, and
// the program stays modified with nothing of the other user's replaced or made.
TEST_F(OpenSave, SaveAsOntoAPlantedNameSavesOnlyARegularFileOrALinkToOne) {
    for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The targets of the planted links live in a folder apart from the program's, so the test
        // can tell a change to the name from a change to what it points at.
        QTemporaryDir others;
        const QString path = pathIn(QStringLiteral("p.h53"));
        testsupport::PlantedName planted(path, others.path(), c.kind, 0644);
        // A kind that can't be made on this system is passed over instead of failing the test.
        if (!planted.planted())
            continue;
        const bool saved =
            c.kind == testsupport::Planted::RegularFile || c.kind == testsupport::Planted::LinkToFile;
        ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        ScriptedBoxes boxes;
        if (!saved)
            boxes.answer(vbOK);
        setMarker(7);
        ProgramModified() = true;

        // The refusal is reported as a failed write and not as a refused lock, although it comes
        // before any lock is taken. Callers that tell the two results apart depend on this.
        EXPECT_EQ(editor::SaveProgram(true), saved ? kSaveDone : editor::kSaveWriteFailed);

        if (saved) {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(markerOfFile(path), 7);
            EXPECT_FALSE(ProgramModified());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.shown()[0].prompt.contains(path)) << boxes.shown()[0].prompt.toStdString();
            EXPECT_TRUE(ProgramModified());
            EXPECT_TRUE(program().ProgramFilePath.isEmpty());
            planted.expectNameAsPlanted();
            planted.expectOthersUntouched(c.name);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".temp")))
                << "no lock beside the refused name";
        }
        // This loop runs no TearDown between its kinds, so the lock of a program that was saved is
        // released by hand before the next kind uses the same name.
        model::ReleaseProgramFiles(program().ProgramFilePath);
    }
}

// A save asks for a name when the program has none, when Save As was chosen, or when the file is a
// .g50. The .s53 and .g53 formats are different: a later test shows them converted without a
// dialog.
TEST_F(OpenSave, WhichSavesAskForAName) {
    struct Row {
        const char* name;
        const char* title; // nullptr: untitled
        bool saveAs;
        bool asks;
    };
    const std::vector<Row> rows = {
        {"an untitled program", nullptr, false, true},
        {"a .g50 program", "x.g50", false, true},
        {"Save As", "a.h53", true, true},
        {"Save of a named program", "a.h53", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        QString own;
        if (row.title) {
            own = writeProgram(pathIn(QString::fromLatin1(row.title)), 1);
            adopt(own);
        }
        setMarker(2);
        ProgramModified() = true;
        ScriptedFileDialogs dialogs;
        if (row.asks)
            dialogs.cancel();

        const int16_t result = editor::SaveProgram(row.saveAs);

        EXPECT_EQ(dialogs.shown().size(), row.asks ? 1u : 0u);
        EXPECT_EQ(result, row.asks ? kSaveCancelled : kSaveDone);
        // A cancelled dialog leaves the program modified and a finished save clears the mark, so
        // the expected value is simply whether the row asks.
        EXPECT_EQ(ProgramModified(), row.asks);
        // For the untitled row own is still empty, which matches the empty path the program must
        // keep.
        EXPECT_EQ(program().ProgramFilePath, own);
        if (row.title) {
            // The file started with 1 and memory holds 2, so 1 proves that nothing was written and
            // 2 that the save went through.
            EXPECT_EQ(markerOfFile(own), row.asks ? 1 : 2);
            EXPECT_TRUE(refusedInThisProcess(own));
        }
        TearDown();
    }
}

TEST_F(OpenSave, SavingToItsOwnPathRelocksTheFile) {
    const QString path = writeProgram(pathIn(QStringLiteral("own.h53")), 1);
    adopt(path);
    setMarker(2);
    ProgramModified() = true;

    EXPECT_EQ(editor::SaveProgram(false), kSaveDone);

    EXPECT_EQ(markerOfFile(path), 2);
    EXPECT_FALSE(ProgramModified());
    // Slot 1 is used only while a file is being taken over. After a finished save the lock must be
    // in slot 0 with slot 1 empty, or a later release could miss one of them.
    EXPECT_TRUE(openFileState().LockFileNumbers[0].held());
    EXPECT_FALSE(openFileState().LockFileNumbers[1].held());
    EXPECT_TRUE(refusedInThisProcess(path));
    EXPECT_TRUE(refusedInChildProcess(path));
}

// The lock file keeps its identity through a save of the program's own file, under its own name or another
// name of it: had the lock been let go and taken again, its file would have been deleted and made anew, and
// another instance could have taken the file in between.
TEST_F(OpenSave, ASaveOfItsOwnFileKeepsTheLockHeldThroughout) {
    const QString path = writeProgram(pathIn(QStringLiteral("kept.h53")), 1);
    const QString link = pathIn(QStringLiteral("kept-link.h53"));
    // QFile::link makes a symbolic link on this platform, so both names lead to one file and, once
    // resolved, to one lock file.
    ASSERT_TRUE(QFile::link(path, link));
    adopt(path);
    const QString lockFile = path + QStringLiteral(".temp");
    QFile lockBefore(lockFile);
    ASSERT_TRUE(lockBefore.open(QIODevice::ReadOnly)); // keeps its inode from being reused
    struct stat before {};
    ASSERT_EQ(::fstat(lockBefore.handle(), &before), 0);
    // Inode and device together identify a file. A lock file that was deleted and made again would
    // have the same name but a different inode, since the old one is kept alive by the open handle
    // above.
    auto lockFileIsTheSame = [&] {
        struct stat now {};
        return ::stat(QFile::encodeName(lockFile).constData(), &now) == 0 && now.st_ino == before.st_ino &&
               now.st_dev == before.st_dev;
    };

    setMarker(2);
    ProgramModified() = true;
    EXPECT_EQ(editor::SaveProgram(false), kSaveDone);
    EXPECT_EQ(markerOfFile(path), 2);
    EXPECT_TRUE(lockFileIsTheSame()) << "File > Save";

    // The first save cleared the modified mark and it isn't set again, so this also shows that
    // Save As writes an unmodified program.
    setMarker(3);
    ScriptedFileDialogs dialogs;
    dialogs.choose(link);
    EXPECT_EQ(editor::SaveProgram(true), kSaveDone) << "Save As under another name of the same file";
    // Read through the original name: the save went through the link to its target and didn't put
    // a separate file in the link's place. The program nevertheless takes the link's name as its
    // path.
    EXPECT_EQ(markerOfFile(path), 3);
    EXPECT_TRUE(lockFileIsTheSame()) << "Save As";
    EXPECT_EQ(program().ProgramFilePath, link);
    EXPECT_TRUE(refusedInChildProcess(path));
}

// File > Open of a file that is open under another name is refused by its lock.
TEST_F(OpenSave, OpeningTheOpenFileUnderAnotherNameIsRefused) {
    const QString path = writeProgram(pathIn(QStringLiteral("named.h53")), 4);
    const QString link = pathIn(QStringLiteral("other-name.h53"));
    ASSERT_TRUE(QFile::link(path, link));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    editor::OpenProgram();
    ASSERT_EQ(program().ProgramFilePath, path);
    ScriptedBoxes boxes;
    boxes.answer(vbOK);

    dialogs.choose(link);
    editor::OpenProgram();

    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("File already Opened!")});
    EXPECT_EQ(program().ProgramFilePath, path);
}

// Two hard links are two names of one file with nothing to resolve between them. The second opener gets
// the refusal of an open file: File > Open in this instance, and the command line of another instance
// while the first holds the file (the flock tool holding the file stands in for it).
TEST_F(OpenSave, OpeningTheOpenFileUnderASecondHardLinkIsRefused) {
    const QString path = writeProgram(pathIn(QStringLiteral("first.h53")), 4);
    const QString second = pathIn(QStringLiteral("second.h53"));
    // The leading colons pick the system call that makes a hard link, as opposed to the symbolic
    // links of QFile::link.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    editor::OpenProgram();
    ASSERT_EQ(program().ProgramFilePath, path);
    {
        ScriptedBoxes boxes;
        boxes.answer(vbOK);
        dialogs.choose(second);
        editor::OpenProgram();
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("File already Opened!")});
        EXPECT_EQ(program().ProgramFilePath, path);
        // The second name has a lock file of its own, which nobody holds. The refusal must
        // therefore come from a lock on the file itself, and the lock file made on the way has to
        // be cleaned up.
        EXPECT_FALSE(QFileInfo::exists(second + QStringLiteral(".temp")))
            << "the lock file made for the refused name is removed";
    }
    // With -n the flock tool doesn't wait and exits with 1 when the file is held.
    // QProcess::execute gives a negative value if the tool can't be started, so a missing tool
    // isn't mistaken for a refusal.
    const int otherInstance =
        QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), second, QStringLiteral("true")});
    EXPECT_EQ(otherInstance, 1) << "another process taking the file under its second name";

    // Puts this process in the position of a second instance: its lock is released and its
    // open-file state and path are emptied, so that the only holder left is the child started
    // below.
    model::ReleaseProgramFiles(path);
    openFileState() = model::OpenFileState{};
    program().ProgramFilePath.clear();
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-n"), path, QStringLiteral("-c"), QStringLiteral("echo held; read line")});
    // The shell prints its word only once flock has the file. Waiting for that output makes sure
    // the lock is really held before the command below tries to take it.
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << "flock did not take the file";
    ScriptedBoxes boxes;
    boxes.answer(vbOK);
    editor::OpenCommandLineFile(second);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("File already Opened!")});
    EXPECT_EQ(endProcessCalls, 1);
    // Closing the child's input ends its "read", so the shell exits and flock lets go of the file.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
}

// A save writes a new file under the program's name: the lock of the file goes with the name, so the old
// file, now only the other link's, opens elsewhere, and a new link to the saved file is refused.
TEST_F(OpenSave, AfterASaveTheLockHoldsTheSavedFileUnderEveryName) {
    const QString path = writeProgram(pathIn(QStringLiteral("saved.h53")), 1);
    const QString oldLink = pathIn(QStringLiteral("old-link.h53"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(oldLink).constData()), 0);
    adopt(path);
    setMarker(2);
    ProgramModified() = true;
    ASSERT_EQ(editor::SaveProgram(false), kSaveDone);
    // The save put a new file under the name instead of writing into the old one. The old link
    // therefore still shows marker 1, while the program's name leads to a file with marker 2.
    ASSERT_EQ(markerOfFile(oldLink), 1) << "the link still names the file as it was";

    const QString newLink = pathIn(QStringLiteral("new-link.h53"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(newLink).constData()), 0);
    // Gives 1 when another process can't take the file and 0 when it can, in which case flock runs
    // "true" and the lock ends with it.
    const auto childLocks = [](const QString& name) {
        return QProcess::execute(QStringLiteral("flock"),
                                 {QStringLiteral("-n"), name, QStringLiteral("true")});
    };
    EXPECT_EQ(childLocks(newLink), 1) << "the saved file under a new name";
    EXPECT_EQ(childLocks(oldLink), 0) << "the old file is nobody's now";
}

// The new name comes from the old one by swapping the extension, so a.s53 is saved as a.h53 after
// one notice and without a file dialog. The lock moves along: the old file is released and the new
// one is held.
TEST_F(OpenSave, AnOldFormatProgramIsSavedBesideItselfInTheCurrentFormat) {
    for (const char* format : {"s53", "g53"}) {
        SCOPED_TRACE(format);
        SetUp();
        const QString old = writeProgram(pathIn(QStringLiteral("a.") + QString::fromLatin1(format)), 1);
        const QByteArray oldBytes = bytesOf(old);
        const QString current = pathIn(QStringLiteral("a.h53"));
        adopt(old);
        setMarker(2);
        ProgramModified() = true;
        ScriptedBoxes boxes;
        boxes.answer(vbOK);

        EXPECT_EQ(editor::SaveProgram(false), kSaveDone);

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt,
                  QStringLiteral("This file is in old format(.") + QString::fromLatin1(format) +
                      QStringLiteral("). The file will now be saved in new file "
                                     "format(.h53)\r\nOriginal file will not be changed "));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbInformation);
        EXPECT_EQ(markerOfFile(current), 2);
        // Byte for byte, not just by marker, because the notice promises that the original file
        // isn't changed.
        EXPECT_EQ(bytesOf(old), oldBytes);
        EXPECT_EQ(program().ProgramFilePath, current);
        EXPECT_EQ(program().ProgramFileName, QStringLiteral("a.h53"));
        EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(old)));
        EXPECT_TRUE(refusedInThisProcess(current));
        TearDown();
    }
}

TEST_F(OpenSave, AnExistingCurrentFormatFileIsReplacedOnlyWhenTheUserAgrees) {
    for (int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        SetUp();
        const QString old = writeProgram(pathIn(QStringLiteral("a.s53")), 1);
        const QString twin = writeProgram(pathIn(QStringLiteral("a.h53")), 7);
        adopt(old);
        setMarker(2);
        ProgramModified() = true;
        ScriptedBoxes boxes;
        // The order matters: the first answer goes to the notice about the old format, the second
        // to the question about replacing the file.
        boxes.answer(vbOK).answer(answer);

        const int16_t result = editor::SaveProgram(false);

        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].prompt,
                  QStringLiteral("The file a.h53 already exists. Do you want to replace it?"));
        EXPECT_EQ(boxes.shown()[1].style, platform::vbYesNo + platform::vbExclamation);
        const bool replaced = answer == vbYes;
        // A "No" counts as cancelled and not as failed. The program then stays with its old path,
        // the twin keeps marker 7 and the changes are still unsaved.
        EXPECT_EQ(result, replaced ? kSaveDone : kSaveCancelled);
        EXPECT_EQ(markerOfFile(twin), replaced ? 2 : 7);
        EXPECT_EQ(program().ProgramFilePath, replaced ? twin : old);
        EXPECT_EQ(ProgramModified(), !replaced);
        TearDown();
    }
}

TEST_F(OpenSave, ACancelledSaveChangesNothing) {
    const QString path = writeProgram(pathIn(QStringLiteral("keep.h53")), 1);
    adopt(path);
    ASSERT_TRUE(model::rebuildUndoFolders());
    // A copy, since undoState gives access to the live state and the save could change that.
    const model::UndoState undoBefore = undoState();
    setMarker(2);
    ProgramModified() = true;
    ScriptedFileDialogs dialogs;
    dialogs.cancel();

    EXPECT_EQ(editor::SaveProgram(true), kSaveCancelled);

    EXPECT_EQ(program().ProgramFilePath, path);
    EXPECT_EQ(program().ProgramFileName, QStringLiteral("keep.h53"));
    EXPECT_TRUE(ProgramModified());
    EXPECT_EQ(markerOfFile(path), 1);
    EXPECT_TRUE(refusedInThisProcess(path));
    EXPECT_EQ(undoState().UndoFolderPath, undoBefore.UndoFolderPath);
    // adopt doesn't set a caption, so it is still empty here; any text would mean that the
    // cancelled save had already updated the window title.
    EXPECT_TRUE(openFileState().Caption.isEmpty());
}

// A save that did not write the file is never reported as done, and the program stays modified.
TEST_F(OpenSave, AFailedSaveIsNeverReportedAsDone) {
    // The three targets stop the save at different points: a lock someone else holds, a lock file
    // that can't be made, and a write that fails after locking. The first two share a result code
    // and differ in their message.
    enum class Target { LockedByOther, FolderWithoutRights, FolderInTheWay };
    struct Row {
        const char* name;
        Target target;
        const char* prompt; // how the save's own box begins; nullptr when the writer shows its message
        int16_t result;
    };
    const std::vector<Row> rows = {
        {"a file locked by another instance", Target::LockedByOther, "Can not replace. File already opened!",
         editor::kSaveLockRefused},
        {"a folder that cannot hold the lock file", Target::FolderWithoutRights,
         "No lock file can be made for x.h53", editor::kSaveLockRefused},
        {"a write that fails", Target::FolderInTheWay, nullptr, editor::kSaveWriteFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const QString own = writeProgram(pathIn(QStringLiteral("own.h53")), 1);
        adopt(own);
        setMarker(2);
        ProgramModified() = true;
        QString target;
        // Declared outside the switch so that the lock is still held while the save runs; inside
        // the case it would be released at the break.
        platform::FileLock otherInstance;
        switch (row.target) {
        case Target::LockedByOther:
            target = pathIn(QStringLiteral("locked.h53"));
            otherInstance = platform::FileLock::acquire(model::lockFilePath(target));
            ASSERT_TRUE(otherInstance.held());
            break;
        case Target::FolderWithoutRights: {
            const QString readOnly = pathIn(QStringLiteral("read-only"));
            ASSERT_TRUE(QDir().mkpath(readOnly));
            // The folder can still be listed and entered but nothing can be created in it, so the
            // lock file is the first thing that fails.
            QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
            // The superuser writes any folder but the kernel's own.
            const bool stillWritable = ::access(QFile::encodeName(readOnly).constData(), W_OK) == 0;
            target = (stillWritable ? QStringLiteral("/proc") : readOnly) + QStringLiteral("/x.h53");
            break;
        }
        case Target::FolderInTheWay:
            target = pathIn(QStringLiteral("folder.h53"));
            // A lock file can be made next to this folder, but the program can't be written over
            // it, so the save gets past the lock and fails at the write.
            ASSERT_TRUE(QDir().mkpath(target));
            break;
        }
        ScriptedFileDialogs dialogs;
        dialogs.choose(target);
        ScriptedBoxes boxes;
        boxes.answer(vbOK);

        const int16_t result = editor::SaveProgram(true);

        EXPECT_EQ(result, row.result);
        EXPECT_NE(result, kSaveDone);
        EXPECT_NE(result, kSaveCancelled);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Only the boxes of the save itself are compared by text. For the failed write the test
        // just requires that exactly one box appeared.
        if (row.prompt) {
            EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QString::fromLatin1(row.prompt)))
                << boxes.shown()[0].prompt.toStdString();
            EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
        }
        EXPECT_TRUE(ProgramModified());
        EXPECT_EQ(program().ProgramFilePath, own);
        EXPECT_EQ(program().ProgramFileName, QStringLiteral("own.h53"));
        EXPECT_TRUE(refusedInThisProcess(own)) << "the program keeps its own lock";
        EXPECT_EQ(markerOfFile(own), 1);
        // A failed save must not leave its lock file behind. The locked row is left out because
        // that lock file belongs to the other holder and has to stay.
        if (row.target != Target::LockedByOther) {
            EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(target)));
        }
        // Gives back the write permission so that the test folder can be emptied and removed. It
        // has no effect in the rows that made no such folder.
        QFile::setPermissions(pathIn(QStringLiteral("read-only")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TearDown();
    }
}

// An untitled program is reported as done although nothing was written, so the result alone
// doesn't say that a file exists; the modified mark still tells the two cases apart.
TEST_F(OpenSave, TheSaveBeforeSendNeedsNoDialog) {
    struct Row {
        const char* name;
        bool named;
        bool written;
    };
    for (const Row& row : {Row{"an untitled program saves nothing", false, false},
                           Row{"a named program is saved", true, true}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        const QString path = writeProgram(pathIn(QStringLiteral("send.h53")), 1);
        if (row.named)
            adopt(path);
        setMarker(2);
        ProgramModified() = true;

        EXPECT_EQ(editor::Save_File_BeforeSend(), kSaveDone);

        EXPECT_EQ(markerOfFile(path), row.written ? 2 : 1);
        EXPECT_EQ(ProgramModified(), !row.written);
        EXPECT_EQ(refusedInThisProcess(path), row.named);
        TearDown();
    }
}

// ----------------------------------------------------------------------------------------------------
// The empty program.

TEST_F(OpenSave, InitialiseProgramEmptiesTheProgramAndReleasesItsFile) {
    for (bool fromDevice : {false, true}) {
        SCOPED_TRACE(fromDevice ? "from a controller" : "new");
        SetUp();
        const QString path = writeProgram(pathIn(QStringLiteral("old.h53")), 1);
        adopt(path);
        openFileState().FileToOpen = path;
        openFileState().ProgramFromDevice = fromDevice;
        program().ControllerModel = 3;
        program().ExpansionPresent = {1, 1, 1};
        setMarker(2);
        // The name is already the untitled one while the path is still set, so the release of the
        // old file can't depend on the name.
        program().ProgramFileName = kUntitled;
        ProgramModified() = true;
        model::paletteState().PaletteModule = 2;
        recordWindowSteps();

        editor::InitialiseProgram();

        EXPECT_FALSE(ProgramModified());
        // A program that comes from a controller keeps the model already set, 3 here; a new one
        // goes back to 0. The expansion flags are cleared in both cases.
        EXPECT_EQ(program().ControllerModel, fromDevice ? 3 : 0);
        // The flag counts for one call only. If it stayed set, the next new program would keep the
        // old controller model.
        EXPECT_FALSE(openFileState().ProgramFromDevice);
        EXPECT_EQ(program().ExpansionPresent, (std::array<int16_t, 3>{0, 0, 0}));
        EXPECT_EQ(program().LadderGrid[0], model::kEmptyCell);
        EXPECT_EQ(model::paletteState().PaletteModule, 0);
        EXPECT_TRUE(program().ProgramFilePath.isEmpty());
        EXPECT_TRUE(openFileState().FileToOpen.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path)));
        EXPECT_EQ(undoState().UndoFolderPath, model::undoRootPath() + QStringLiteral("/Untitled-0"));
        EXPECT_TRUE(QFileInfo(undoState().RedoFolderPath).isDir());
        std::vector<std::string> expected = {"RefreshLadderPage 1", "VScroll1 0", "CheckProgram",
                                             "Caption " + captionOf(kUntitled, QString()).toStdString(),
                                             "Diselect_NumberBar"};
        // A new program starts by bringing the controls in line with the emptied model. That step
        // is left out when the program comes from a controller; the other steps and their order
        // are the same.
        if (!fromDevice)
            expected.insert(expected.begin(), "ApplyModelToUI");
        EXPECT_EQ(steps, expected);
        TearDown();
    }
}

// After the first start-up stage the path is only in FileToOpen and ProgramFilePath is still
// empty. Clearing the program has to release that file as well, or it would stay locked for the
// rest of the run.
TEST_F(OpenSave, InitialiseProgramReleasesTheCommandLineFileOfAnUntitledProgram) {
    const QString path = writeProgram(pathIn(QStringLiteral("cmd.h53")), 1);
    editor::OpenCommandLineFile(path);
    ASSERT_TRUE(refusedInThisProcess(path));

    editor::InitialiseProgram();

    EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(path)));
    EXPECT_FALSE(openFileState().LockFileNumbers[0].held());
}

// ----------------------------------------------------------------------------------------------------

// File > Open and Save As never open in the process's working folder: they open in the open program's
// folder, else in the folder of the last file chosen, else in the documents folder, else at home.
TEST_F(OpenSave, TheFileDialogsOpenInTheProgramsFolderElseTheLastUsedElseDocumentsElseHome) {
    const QString home = QDir::homePath();
    const QString documents = home + QStringLiteral("/Documents");
    // The order must match the array that turns a value into a path near the end of the test, as
    // the value is used as its index.
    enum Folder { Plant, Other, Documents, Home };
    struct Case {
        const char* name;
        bool programOpen;   // plant/pump.h53 is open; else an untitled program
        bool chosenEarlier; // other/fan.h53 was chosen in an earlier dialog
        bool documentsExist;
        Folder opensIn;
    } cases[] = {
        {"the open program's folder", true, true, true, Plant},
        {"untitled: the last folder used", false, true, true, Other},
        {"untitled, nothing used yet: documents", false, false, true, Documents},
        {"untitled, no documents folder: home", false, false, false, Home},
    };
    const QString cwd = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString plant = pathIn(QStringLiteral("plant"));
        const QString other = pathIn(QStringLiteral("other"));
        ASSERT_TRUE(QDir().mkpath(plant));
        ASSERT_TRUE(QDir().mkpath(other));
        writeProgram(plant + QStringLiteral("/pump.h53"), 1);
        writeProgram(other + QStringLiteral("/fan.h53"), 2);
        // The working folder is set to the plant folder, which the untitled rows don't expect. A
        // dialog that fell back to the working folder would therefore give a visibly wrong answer
        // in those rows.
        ASSERT_TRUE(QDir::setCurrent(plant)) << "the working folder is never where a dialog opens by itself";
        // The last folder used is remembered for the whole process, so it has to be forgotten
        // before each row or an earlier row would supply it.
        platform::fileDialogState() = platform::FileDialogState{};
        if (c.documentsExist)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        if (c.chosenEarlier) {
            ScriptedFileDialogs earlier;
            earlier.choose(other + QStringLiteral("/fan.h53"));
            editor::OpenProgram();
            // Leaves an untitled program whose earlier dialog is still remembered: clearing the
            // program must not clear the last folder used.
            editor::InitialiseProgram();
        }
        if (c.programOpen) {
            ScriptedFileDialogs opening;
            opening.choose(plant + QStringLiteral("/pump.h53"));
            editor::OpenProgram();
            ASSERT_EQ(program().ProgramFilePath, plant + QStringLiteral("/pump.h53"));
        }
        ScriptedFileDialogs dialogs;
        // One cancel for the open and one for the Save As. As a cancelled open changes nothing,
        // both dialogs start from the same state and should name the same folder.
        dialogs.cancel().cancel();

        editor::OpenProgram();
        editor::SaveProgram(true);

        const QString expected = std::array{plant, other, documents, home}[size_t(c.opensIn)];
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[0].folder, expected) << "File > Open";
        EXPECT_EQ(dialogs.shown()[1].folder, expected) << "File > Save As";
        // The working folder goes back to where it was before TearDown, so that the process isn't
        // left standing in a folder of the row.
        QDir::setCurrent(cwd);
        TearDown();
    }
}

TEST_F(OpenSave, OpenHTMLProgramReportsWhetherTheDesktopOpenedTheFile) {
    for (bool opened : {true, false}) {
        QString handed;
        const platform::UrlOpener previous = platform::setUrlOpener([&](const QString& path) {
            handed = path;
            return opened;
        });
        EXPECT_EQ(editor::OpenHTMLProgram(QStringLiteral("/app/QUORVEL.htm")), opened);
        EXPECT_EQ(handed, QStringLiteral("/app/QUORVEL.htm"));
        // The scripted opener refers to local variables of this iteration by reference, so it must
        // be replaced before they go out of scope.
        platform::setUrlOpener(previous);
    }
}

} // namespace

namespace {

// Saves the program, opens it through File > Open and runs what the ladder window's refresh after a load
// runs (no ladder window is open here); the listed rows whose description holds the marker, as kind, line,
// location and description.
std::vector<std::vector<QString>> listedAfterOpening(const model::ProgramData& data, const QString& path,
                                                     const QString& marker) {
    std::vector<std::vector<QString>> rows;
    if (!model::saveProgramFile(data, path)) {
        // Recorded by hand because the function returns a value and can't use a fatal assertion;
        // the empty list returned with it makes the caller's comparison fail too, where rows are
        // expected.
        ADD_FAILURE() << "the fixture could not be saved";
        return rows;
    }
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    editor::OpenProgram();
    // Runs after the open, since it checks the program now in memory. What ends up in the list has
    // therefore been through a save and a load and doesn't come from the data passed in.
    runtime::CheckProgram();
    EXPECT_EQ(program().ProgramFilePath, path);
    // Only rows that hold the marker text are kept, so other errors these incomplete ladders may
    // cause don't disturb the comparison.
    for (const runtime::ErrorRow& row : runtime::errorList().rows)
        if (row.description.contains(marker))
            rows.push_back({row.kind, row.line, row.location, row.description});
    return rows;
}

// A file that names elements past their families' counts opens, and the check lists each number for what
// it is, so the compile gate refuses every run and transfer before a raw error could reach a box.
TEST_F(OpenSave, ElementNumbersPastTheirFamilyAreListedAfterFileOpen) {
    const QString path = pathIn(QStringLiteral("numbers.h53"));
    model::ProgramData data;
    data.LadderGrid.fill(model::kEmptyCell);
    // An element is a pair of cells: its code, then the operand base plus its number less one. An
    // offset of 249 therefore means I250, 4 means Q5 and 64 means M65, one past the last of its
    // family.
    data.LadderGrid[0] = model::kInputI;
    data.LadderGrid[1] = int16_t(model::kOperandBase + 249);
    data.LadderGrid[9] = model::kCoilStateChange;
    data.LadderGrid[10] = model::kOutputQ;
    data.LadderGrid[11] = int16_t(model::kOperandBase + 4);
    data.LadderGrid[12 + 3] = model::kAuxRelayMClosed;
    data.LadderGrid[12 + 4] = int16_t(model::kOperandBase + 64);
    data.LadderGrid[12 + 6] = model::kZKey;
    // Z4, the last valid number of its family, serves as the counter-example: the check must not
    // list it.
    data.LadderGrid[12 + 7] = int16_t(model::kOperandBase + 3);
    const std::vector<std::vector<QString>> rows =
        listedAfterOpening(data, path, QStringLiteral(" is outside "));
    const std::vector<std::vector<QString>> expected = {
        {"Error", "001", "Contact-1", "I250 is outside I1 to I8."},
        {"Error", "001", "Coil", "Q5 is outside Q1 to Q4."},
        {"Error", "002", "Contact-2", "M65 is outside M1 to M64."},
    };
    EXPECT_EQ(rows, expected) << "Z4 is a Z key of the four";
}

// Block settings that no dialog gives and the controller does not take, brought by a file: each is listed
// with the block, the field and the value, so no run or transfer carries them on.
TEST_F(OpenSave, BlockSettingsOutsideTheirRangesAreListedAfterFileOpen) {
    // Each case changes one setting of an otherwise plain program, so one row or none is the whole
    // expected result.
    struct Case {
        const char* name;
        std::function<void(model::ProgramData&)> spoil;
        QString row; // empty: nothing listed
    };
    using namespace model;
    // Numbers count from 1 as the messages do, while the parameter arrays count from 0: time
    // switch 16 is entry 15 and A12 is entry 11. A case that spoils a further block needs its pair
    // here. The compare block at entry 2 is absent because that case is about a free block.
    const std::vector<std::pair<int16_t, int>> kUsedBlocks = {
        {kTimeSwitch, 1}, {kTimeSwitch, 3}, {kTimeSwitch, 5}, {kTimeSwitch, 16}, {kAnalogA, 1},
        {kAnalogA, 4},    {kAnalogA, 12},   {kCompareP, 16},  {kCounterC, 2},    {kHourMeterH, 4}};
    // Some settings share a byte with others. 5 << 5 puts a decimal point of 5 above the lower
    // five bits, 0x0D carries a unit of 3 in bits 2 and 3, and the upper half of the Inputs byte
    // is the second operand's code, 9 in 0x92 and the still valid 8 in 0x82.
    const std::vector<Case> cases = {
        {"a switch-on hour of 25",
         [](ProgramData& d) { d.TimeSwitchParams[0][TimeSwitchField::OnHour] = 25; },
         QStringLiteral("The switch-on hour of time switch 1 is 25, outside 0 to 23.")},
        {"a switch-off minute of 75",
         [](ProgramData& d) { d.TimeSwitchParams[15][TimeSwitchField::OffMinute] = 75; },
         QStringLiteral("The switch-off minute of time switch 16 is 75, outside 0 to 59.")},
        {"an off-day of 128", [](ProgramData& d) { d.TimeSwitchParams[4][TimeSwitchField::OffDays] = 128; },
         QStringLiteral("The switch-off day of time switch 5 is 128, outside 0 to 127.")},
        {"23:59 on every weekday",
         [](ProgramData& d) {
             // Each field stands at the top of its range, 127, 23 and 59, so the case shows that
             // the upper limits themselves are accepted.
             auto& f = d.TimeSwitchParams[2];
             f[TimeSwitchField::OnDays] = f[TimeSwitchField::OffDays] = 127;
             f[TimeSwitchField::OnHour] = f[TimeSwitchField::OffHour] = 23;
             f[TimeSwitchField::OnMinute] = f[TimeSwitchField::OffMinute] = 59;
         },
         QString()},
        {"an analog operator of 6",
         [](ProgramData& d) {
             // Marks the block as used; the analog blocks get this mark from their own cases,
             // while the time switches get it for the whole array in the loop below.
             d.AnalogParams[11][AnalogField::Flags] = kBlockUsedBit;
             d.AnalogParams[11][AnalogField::Operator] = 6;
         },
         QStringLiteral("The operator of analog block A12 is 6, outside 0 to 5.")},
        {"an analog second operand code of 9",
         [](ProgramData& d) {
             d.AnalogParams[0][AnalogField::Flags] = kBlockUsedBit;
             d.AnalogParams[0][AnalogField::Inputs] = 0x92;
         },
         QStringLiteral("The second operand's code of analog block A1 is 9, outside 0 to 8.")},
        {"an analog block against VREF",
         [](ProgramData& d) {
             d.AnalogParams[0][AnalogField::Flags] = kBlockUsedBit;
             d.AnalogParams[0][AnalogField::Inputs] = 0x82;
         },
         QString()},
        {"an analog decimal point of 5",
         [](ProgramData& d) { d.AnalogParams[3][AnalogField::Flags] = 5 << 5 | kBlockUsedBit; },
         QStringLiteral("The decimal point of analog block A4 is 5, outside 0 to 4.")},
        {"a compare operator of 15, which runs as never holding",
         [](ProgramData& d) { d.CompareParams[15][CompareField::Flags] = 0xF1; }, QString()},
        {"a counter decimal point of 7",
         [](ProgramData& d) { d.CounterParams[1][CounterField::Flags] = 7 << 5 | kBlockUsedBit; },
         QStringLiteral("The decimal point of counter C2 is 7, outside 0 to 4.")},
        {"an hour meter unit of 3",
         [](ProgramData& d) { d.HourMeterParams[3][HourMeterField::Flags] = 0x0D; },
         QStringLiteral("The unit of hour meter H4 is 3, outside 0 to 2.")},
        {"a free compare block with any operator",
         [](ProgramData& d) { d.CompareParams[2][CompareField::Flags] = 0xF0; }, QString()},
        {"a scaling decimal point of 9",
         [](ProgramData& d) { d.AnalogScalingParams[7][AnalogScalingField::DecimalPoint] = 9; },
         QStringLiteral("The decimal point of analog input V8 is 9, outside 0 to 4.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path =
            pathIn(QString::fromLatin1(row.name).replace(u' ', u'_') + QStringLiteral(".h53"));
        model::ProgramData data;
        data.LadderGrid.fill(model::kEmptyCell);
        // A block the file marks as free is cleared as it loads, so each spoiled one is in the ladder and
        // marked.
        int line = 0;
        for (const auto& [code, number] : kUsedBlocks) {
            // Each block gets a line of its own, with its code in the first cell and its number in
            // the second. The line counter goes up only in the second statement, so both cells
            // land on the same line.
            data.LadderGrid[std::size_t(line * model::kCellsPerLine)] = code;
            data.LadderGrid[std::size_t(line++ * model::kCellsPerLine + 1)] =
                int16_t(kOperandBase + number - 1);
        }
        for (auto& clock : data.TimeSwitchParams)
            clock[TimeSwitchField::Flags] = kBlockUsedBit;
        // Runs after the blocks have been marked as used, so that a case has the last word on the
        // bytes it sets.
        row.spoil(data);
        const std::vector<std::vector<QString>> rows =
            listedAfterOpening(data, path, QStringLiteral(", outside "));
        // A setting belongs to a block and not to a place in the ladder, so the line and location
        // columns hold dashes. An empty text in the case means that no row may be listed at all.
        const std::vector<std::vector<QString>> expected =
            row.row.isEmpty() ? std::vector<std::vector<QString>>{}
                              : std::vector<std::vector<QString>>{{"Error", "--", "--", row.row}};
        EXPECT_EQ(rows, expected);
    }
}

} // namespace
