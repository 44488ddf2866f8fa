// The end of a desktop session with an unsaved edit, as a user meets it: the real program on a private X
// server gets an edit typed on the keyboard and then SIGTERM. It asks to save, and the answer is kept; when
// the display goes away before the answer, the next start offers the edit back.
#include "model/program_file.h"
#include "model/program_model.h"
#include "support/program_fixtures.h"
#include "support/real_program.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

using testsupport::StartedProgram;
using testsupport::waitUntil;
using testsupport::WatchedDisplay;

constexpr uint32_t kInsertKey = 0xff63;
constexpr uint32_t kReturnKey = 0xff0d;
const QString kBoxTitle = QStringLiteral("Quorvel Software");

class SessionEnd : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        const QString config = testsupport::homeWithLanguageChosen(home.path());
        ASSERT_FALSE(config.isEmpty());
        recovery = config + QStringLiteral("/Recovery");
        program = home.path() + QStringLiteral("/pump.h53");
        model::ProgramData data = testsupport::clearedProgram();
        data.LadderGrid[0] = model::kInputI;
        data.LadderGrid[1] = model::kOperandBase;
        ASSERT_TRUE(model::saveProgramFile(data, program));
    }

    QStringList filesUnder(const QString& root, const QString& pattern) const {
        QStringList found;
        QDirIterator it(root, {pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    // The undo folder of the program and the snapshots in it: the ladder window has loaded the program
    // once the folder is there, and an edit writes a snapshot.
    QStringList undoFolders() const {
        return filesUnder(home.path() + QStringLiteral("/.config/Brellix/Quorvel Software"), "pump-*");
    }
    qsizetype snapshots() const {
        const QStringList folders = undoFolders();
        return folders.isEmpty() ? 0 : QDir(folders.front()).entryList(QDir::Files).size();
    }
    bool startedAndEdited(WatchedDisplay& display, StartedProgram& started) {
        EXPECT_TRUE(started.process.waitForStarted(10000));
        EXPECT_TRUE(waitUntil([&] { return !undoFolders().isEmpty(); }, 60000)) << "the ladder never loaded";
        // A key typed while the splash still covers the frame is the splash's; once the frame has the
        // keyboard, the one key reaches the ladder's first cell. It is typed once: a second one, typed
        // while a slow start has not written the first one's snapshot yet, would insert a second line.
        EXPECT_TRUE(waitUntil(
            [&] {
                const QList<xcb_window_t>& shown = display.shownWindows();
                return !shown.isEmpty() && display.keyboardWindow() == shown.front();
            },
            20000))
            << "the frame never got the keyboard";
        display.type(kInsertKey, true);
        const bool edited = waitUntil([&] { return snapshots() > 0; }, 20000);
        EXPECT_TRUE(edited) << "Shift+Insert inserted no line";
        return edited && started.process.state() == QProcess::Running;
    }
    // Whether `count` windows with the program's title were shown after the first `before` windows.
    static bool boxShown(WatchedDisplay& display, qsizetype before, qsizetype count = 1) {
        return waitUntil(
            [&] {
                const QStringList& titles = display.shownTitles();
                return titles.size() > before && titles.mid(before).count(kBoxTitle) >= count;
            },
            20000);
    }
    // Return typed once the box just shown has the keyboard, so that it answers that box.
    static void answerBox(WatchedDisplay& display) {
        const qsizetype box = display.shownTitles().lastIndexOf(kBoxTitle);
        ASSERT_GE(box, 0);
        const xcb_window_t window = display.shownWindows()[box];
        ASSERT_TRUE(waitUntil([&] { return display.keyboardWindow() == window; }, 20000))
            << "the box never got the keyboard";
        display.type(kReturnKey);
    }
    // The first cell of each of the first three lines: the saved contact on the first, and after the
    // edit one empty line above it.
    static std::vector<int16_t> lineStarts(const QString& path) {
        model::ProgramData data;
        EXPECT_TRUE(model::loadProgramFile(data, path));
        return {data.LadderGrid[0], data.LadderGrid[model::kCellsPerLine],
                data.LadderGrid[2 * model::kCellsPerLine]};
    }
    const std::vector<int16_t> unchanged{model::kInputI, model::kEmptyCell, model::kEmptyCell};
    const std::vector<int16_t> edited{model::kEmptyCell, model::kInputI, model::kEmptyCell};
    QStringList records() const { return QDir(recovery).entryList({QStringLiteral("*.rec")}, QDir::Files); }

    QTemporaryDir home;
    QString recovery;
    QString program;
};

TEST_F(SessionEnd, ATermSignalAsksToSaveAndTheAnswerYesSavesTheEditAndCleansUp) {
    WatchedDisplay display;
    ASSERT_TRUE(display.usable()) << "Xvfb is one of the packages tools/install-deps installs";
    StartedProgram started(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {program}, home.path(), display.name);
    ASSERT_TRUE(startedAndEdited(display, started));
    const qsizetype windowsBefore = display.shownTitles().size();

    ::kill(pid_t(started.process.processId()), SIGTERM);

    ASSERT_TRUE(boxShown(display, windowsBefore)) << "no save question";
    EXPECT_EQ(started.process.state(), QProcess::Running) << "the program ended without asking";
    EXPECT_EQ(records().size(), 1) << "no copy kept while the question is up";
    answerBox(display); // Yes
    ASSERT_TRUE(started.process.waitForFinished(30000));
    EXPECT_EQ(started.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(started.process.exitCode(), 0);
    EXPECT_EQ(lineStarts(program), edited) << "not the one inserted line saved";
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral(".temp"))) << "the lock stayed";
    EXPECT_TRUE(undoFolders().isEmpty()) << "the undo folders stayed";
    EXPECT_TRUE(records().isEmpty()) << "a copy stayed after the save";
}

TEST_F(SessionEnd, WhenTheDisplayGoesBeforeTheAnswerTheNextStartOffersTheEditUnderItsFile) {
    {
        WatchedDisplay display;
        ASSERT_TRUE(display.usable());
        StartedProgram started(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {program}, home.path(),
                               display.name);
        ASSERT_TRUE(startedAndEdited(display, started));
        const qsizetype windowsBefore = display.shownTitles().size();
        ::kill(pid_t(started.process.processId()), SIGTERM);
        ASSERT_TRUE(boxShown(display, windowsBefore));
        display.close(); // the session's display goes
        ASSERT_TRUE(started.process.waitForFinished(30000));
    }
    EXPECT_EQ(lineStarts(program), unchanged) << "the file changed without a save";
    ASSERT_EQ(records().size(), 1) << "the edit was lost";

    WatchedDisplay display;
    ASSERT_TRUE(display.usable());
    StartedProgram started(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {}, home.path(), display.name);
    ASSERT_TRUE(started.process.waitForStarted(10000));
    // The frame and the splash carry the program's title too; the offer comes once the start-up is done.
    ASSERT_TRUE(boxShown(display, 0, 3)) << "the next start offered nothing";
    answerBox(display); // Yes: open it
    ASSERT_TRUE(waitUntil([&] { return records().isEmpty(); }, 20000))
        << "the copy was not taken; windows: " << display.shownTitles().join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral(".temp"))) << "opened without its file's lock";

    // Opened as the changed program under its own file: the end of this session asks again, and Yes
    // saves the edit into the file.
    const qsizetype windowsBefore = display.shownTitles().size();
    ::kill(pid_t(started.process.processId()), SIGTERM);
    ASSERT_TRUE(boxShown(display, windowsBefore)) << "the recovered edit did not count as a change";
    answerBox(display);
    ASSERT_TRUE(started.process.waitForFinished(30000));
    EXPECT_EQ(lineStarts(program), edited);
    EXPECT_TRUE(records().isEmpty());
}

} // namespace
