/*
 * Saves programs, compares the raw lines with the fixed layout of 829 lines and reads the files
 * back, then goes through the ways in which a read or a save can fail. Most tests work in a
 * temporary folder of their own through the ProgramFile fixture. Only a file read from the exact
 * default path restores the program name and path, so tests that compare whole programs must allow
 * for that. Where a message box is expected, its answer is queued before the call. The last test
 * works on the global program, which its fixture resets afterwards.
 */
#include "model/program_file.h"

#include "model/app_identity.h"
#include "model/model_ui.h"
#include "platform/codec1252.h"
#include "platform/folders.h"
#include "support/test_env.h"

#include "program_file_fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using fixtures::fullProgram;
using model::ProgramData;

// Each test gets a new fixture and with it a new empty folder, so the tests can reuse file names
// without seeing each other's files there.
class ProgramFile : public testing::Test {
  protected:
    QString pathOf(const QString& name) const { return dir_.filePath(name); }

    // A second call with the same name replaces the file. Tests that leave the name out can read
    // the file back from pathOf("p.h53").
    QByteArray saved(const ProgramData& data, const QString& name = QStringLiteral("p.h53")) {
        const QString path = pathOf(name);
        EXPECT_TRUE(model::saveProgramFile(data, path));
        return fixtures::readBytes(path);
    }

    // Creates the folder before handing out the path, because a save into a missing folder fails.
    QString defaultProgramFile() const {
        EXPECT_TRUE(platform::ensureFolder(model::ApplicationFolder()));
        return model::DefaultProgramFilePath();
    }

    QTemporaryDir dir_;
};

// Each number has a sign place in front, blank or minus, and one blank behind. So {0, -5} gives "
// 0 -5 ", and two numbers that are not negative are separated by two blanks.
QByteArray printed(std::initializer_list<int> values) {
    QByteArray line;
    for (int v : values)
        line += (v < 0 ? "-" : " ") + QByteArray::number(std::abs(v)) + " ";
    return line;
}

// The count is made up of 4 header lines, 250 ladder lines, 104 records, 212 element comments, 250
// line comments and 9 project lines.
TEST_F(ProgramFile, ClearedProgramIs829LinesInPrintFormAndReadsBackToTheSameBytes) {
    const QByteArray bytes = saved(fixtures::clearedProgram());
    const auto lines = fixtures::linesOf(bytes);

    ASSERT_EQ(lines.size(), 829u);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // As many CR as LF as lines: even the empty last line has its own line end.
    EXPECT_EQ(bytes.count('\n'), 829);
    EXPECT_EQ(bytes.count('\r'), 829);
    EXPECT_EQ(lines[0], "VERSION-1.5.7 : 19.6.31");
    EXPECT_EQ(lines[1], " 0  0  0  0 ");
    EXPECT_EQ(lines[2], "Untitled.h53");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], QByteArray(" 128 ").repeated(12));
    EXPECT_EQ(lines[253], QByteArray(" 128 ").repeated(12));
    // Fields 10 and 15 of a cleared counter are 1, so a cleared program is not simply all zeros.
    EXPECT_EQ(lines[286], printed({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})); // counter C1
    EXPECT_EQ(lines[828], "");

    ProgramData loaded;
    ASSERT_TRUE(model::loadProgramFile(loaded, pathOf("p.h53")));
    fixtures::expectSameProgram(loaded, fixtures::clearedProgram());
    // Saving what was read must give the same bytes, which also covers differences that the
    // comparison of the two programs might not look at.
    EXPECT_EQ(saved(loaded, QStringLiteral("again.h53")), bytes);
}

TEST_F(ProgramFile, EverySectionStartsOnItsLine) {
    const ProgramData p = fullProgram();
    const auto lines = fixtures::linesOf(saved(p));
    ASSERT_EQ(lines.size(), 829u);

    // Joins the numbers of one record in the form that printed() gives them, whatever the element
    // type of the record is.
    auto numbers = [](const auto& record) {
        QByteArray line;
        for (int v : record)
            line += printed({v});
        return line;
    };
    auto text = [](const QString& s) { return platform::toCp1252(s); };
    struct Row {
        int line; // 1-based, as the layout counts
        QByteArray expected;
    };
    const Row rows[] = {
        {2, " 3  1  0  7 "},
        {5, "-32768  32767  0 -5 " + numbers(std::span(p.LadderGrid).subspan(4, 8))},
        {254, numbers(std::span(p.LadderGrid).subspan(2988, 12))},
        {255, numbers(p.TimeSwitchParams[0])},
        {270, numbers(p.TimeSwitchParams[15])},
        {271, " 255 " + numbers(std::span(p.TimerParams[0]).subspan(1))},
        {287, numbers(p.CounterParams[0])},
        {303, numbers(p.AnalogParams[0])},
        {315, numbers(p.CompareParams[0])},
        {331, numbers(p.HourMeterParams[0])},
        {335, numbers(p.TextMessageData[0])},
        {350, numbers(p.TextMessageData[15])},
        {351, numbers(p.AnalogScalingParams[0])},
        {358, numbers(p.AnalogScalingParams[7])},
        {359, text(p.Comments.InputCommentsI[0])},
        {391, text(p.Comments.OutputCommentsQ[0])},
        {407, text(p.Comments.AuxRelayComments[0])},
        {471, text(p.Comments.TimerComments[0])},
        {515, text(p.Comments.CompareComments[0])},
        {531, text(p.Comments.HourMeterComments[0])},
        {535, text(p.Comments.TimeSwitchComments[0])},
        {551, text(p.Comments.ZKeyComments[0])},
        {570, text(p.Comments.TextComments[15])},
        {571, text(p.LineComments[0])},
        {574, "first\377second"},
        {820, text(p.LineComments[249])},
        {821, text(p.ProjectInfo[0])},
        {829, text(p.ProjectInfo[8])},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lines[row.line - 1], row.expected) << "line " << row.line;
}

// Uses the default path because only there do the name and path come back too, so the whole
// program can be compared.
TEST_F(ProgramFile, FullProgramRoundTripsThroughTheExitFile) {
    const ProgramData original = fullProgram();
    const QString path = defaultProgramFile();
    ASSERT_TRUE(model::saveProgramFile(original, path));

    ProgramData loaded;
    // Copied by hand, since otherwise the comparison below would fail on a field that no read can
    // fill.
    loaded.TextMessageFlags = original.TextMessageFlags; // not held by the file
    ASSERT_TRUE(model::loadProgramFile(loaded, path));
    fixtures::expectSameProgram(loaded, original);
    EXPECT_EQ(loaded.LineComments[3], QStringLiteral("first\r\nsecond"));
    // In code page 1252 the € is the byte 0x80, which Latin-1 does not map to it, so this text
    // tells the two encodings apart.
    EXPECT_EQ(loaded.Comments.InputCommentsI[0], QStringLiteral("c0-1 é€"));
}

TEST_F(ProgramFile, NoTextBreaksTheLineStructure) {
    // field returns a reference, so the same function places the text in one program and finds it
    // again in the loaded one.
    struct Row {
        const char* what;
        std::function<QString&(ProgramData&)> field;
        QString inModel;
        int fileLine; // 1-based
        QByteArray inFile;
        QString readBack;
    };
    auto lineComment = [](int l) { return [l](ProgramData& p) -> QString& { return p.LineComments[l]; }; };
    auto auxComment = [](ProgramData& p) -> QString& { return p.Comments.AuxRelayComments[2]; };
    auto project = [](ProgramData& p) -> QString& { return p.ProjectInfo[8]; };
    // In a line comment CR LF, CR and LF each become one \377 and come back as CR LF, so a lone CR
    // does not return unchanged. In the other texts a break becomes one blank, with CR LF counted
    // as one. Characters that the code page lacks become "?", while ó is kept as \363.
    const Row rows[] = {
        {"line comment, CR LF", lineComment(0), "a\r\nb", 571, "a\377b", "a\r\nb"},
        {"line comment, lone CR", lineComment(1), "a\rb", 572, "a\377b", "a\r\nb"},
        {"line comment, lone LF", lineComment(2), "a\nb", 573, "a\377b", "a\r\nb"},
        {"line comment, empty line inside", lineComment(249), "a\r\n\r\nb", 820, "a\377\377b", "a\r\n\r\nb"},
        {"element comment", auxComment, "a\r\nb\rc\nd", 409, "a b c d", "a b c d"},
        {"project text", project, "x\r\ny\n", 829, "x y ", "x y "},
        {"character outside the code page", auxComment, QStringLiteral("\u0141ódź"), 409, "?\363d?", "?ód?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramData p = fixtures::clearedProgram();
        row.field(p) = row.inModel;
        const auto lines = fixtures::linesOf(saved(p));
        // A break written as it stands would add a line and move all the sections behind it.
        ASSERT_EQ(lines.size(), 829u);
        EXPECT_EQ(lines[row.fileLine - 1], row.inFile);

        ProgramData loaded;
        ASSERT_TRUE(model::loadProgramFile(loaded, pathOf("p.h53")));
        EXPECT_EQ(row.field(loaded), row.readBack);
        EXPECT_EQ(row.field(p), row.inModel) << "the model keeps its own text";
    }
}

TEST_F(ProgramFile, OnlyTheExitFileUnderItsExactPathRestoresNameAndPath) {
    const QString exitFile = defaultProgramFile();
    const QByteArray bytes = saved(fullProgram(), QStringLiteral("source.h53"));
    struct Row {
        QString path;
        bool restores;
    };
    // The path is compared as text: neither a different case nor an added "./" counts as the exit
    // file, even where it leads to the same place on disk.
    const Row rows[] = {
        {exitFile, true},
        {pathOf(QStringLiteral("def.txt")), false},
        {model::ApplicationFolder() + QStringLiteral("/DEF.txt"), false},
        {model::ApplicationFolder() + QStringLiteral("/./def.txt"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        fixtures::writeBytes(row.path, bytes);
        ProgramData loaded;
        // Set to values that the file does not hold, so that a name left alone can be told from a
        // name that was restored.
        loaded.ProgramFileName = QStringLiteral("Kept.h53");
        loaded.ProgramFilePath = QStringLiteral("/kept/Kept.h53");
        ASSERT_TRUE(model::loadProgramFile(loaded, row.path));
        EXPECT_EQ(loaded.ProgramFileName, row.restores ? fullProgram().ProgramFileName : "Kept.h53");
        EXPECT_EQ(loaded.ProgramFilePath, row.restores ? fullProgram().ProgramFilePath : "/kept/Kept.h53");
        // The rest of the program is read from each of the four paths; only the name and path
        // depend on the spelling.
        EXPECT_EQ(loaded.LadderGrid, fullProgram().LadderGrid);
    }
}

TEST_F(ProgramFile, ModelCodes4To7OpenAs0Or1AndCodesFrom8AreRefused) {
    const QString notSupported =
        QStringLiteral("The model selected in the file is not supported by this software.");
    const QString catId = QStringLiteral(
        "Software is unable to open this file. This software does not supports Cat ID present in the file.");
    struct Row {
        int16_t inFile;
        bool opens;
        int16_t afterRead;
        QString refusal;
    };
    // Codes 4 and 5 open as 0, 6 and 7 as 1. The rows for 8, 9 and 15 get the Cat ID message,
    // while 16, 20 and the negative code get the general one.
    const Row rows[] = {
        {0, true, 0, {}},
        {3, true, 3, {}},
        {4, true, 0, {}},
        {5, true, 0, {}},
        {6, true, 1, {}},
        {7, true, 1, {}},
        {-2, false, -2, notSupported},
        {8, false, 8, catId},
        {9, false, 9, catId},
        {15, false, 15, catId},
        {16, false, 16, notSupported},
        {20, false, 20, notSupported},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.inFile);
        ProgramData p = fullProgram();
        p.ControllerModel = row.inFile;
        const QString path = pathOf(QStringLiteral("m.h53"));
        // Saving does not check the code, so the test can produce files with codes that the reader
        // then refuses.
        ASSERT_TRUE(model::saveProgramFile(p, path));

        ProgramData loaded = fixtures::clearedProgram();
        testsupport::ScriptedBoxes boxes;
        // An answer is queued only where a box is expected.
        if (!row.opens)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(model::loadProgramFile(loaded, path), row.opens);
        // A refused code is still stored in the program, as are the expansion flags from the same
        // line. A caller therefore cannot take a failed read as leaving its program unchanged.
        EXPECT_EQ(loaded.ControllerModel, row.afterRead);
        EXPECT_EQ(loaded.ExpansionPresent, p.ExpansionPresent);
        if (row.opens) {
            EXPECT_TRUE(boxes.shown().empty());
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, row.refusal);
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        EXPECT_EQ(loaded.LadderGrid, fixtures::clearedProgram().LadderGrid) << "the read stops at the model";
    }
}

TEST_F(ProgramFile, FaultsOfTheFileTakeTheErrorPath) {
    const auto good = fixtures::linesOf(saved(fullProgram()));
    // Works on a copy of the good lines, so that each row has only its own fault. The line number
    // is 1-based, as in the layout.
    auto withLine = [&good](int line, QByteArray text) {
        auto lines = good;
        lines[line - 1] = std::move(text);
        return fixtures::joinLines(lines);
    };
    struct Row {
        const char* what;
        // An empty QByteArray is different from nothing: it creates a file of 0 bytes.
        std::optional<QByteArray> content; // nothing: no file at all
    };
    const Row rows[] = {
        {"no file", std::nullopt},
        {"an empty file", QByteArray()},
        {"ends inside the model line", "VERSION-1.5.7 : 19.6.31\r\n 0  0 "},
        {"ends early", fixtures::joinLines({good.begin(), good.begin() + 600})},
        {"ends before the last project line", fixtures::joinLines({good.begin(), good.end() - 1})},
        {"a cell that is no number", withLine(10, " 128  12a  128 ")},
        {"a sign without digits", withLine(10, " 128 - 5 ")},
        {"a cell of 40000", withLine(10, " 128  40000 ")},
        {"a cell of -32769", withLine(10, "-32769 ")},
        {"a byte of 256", withLine(271, " 1  256 ")},
        {"a negative byte", withLine(335, "-1 ")},
        {"a huge number", withLine(255, " 99999999999999999999999 ")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The name contains the row's text, so each row has its own path and the row without a
        // file cannot find one left by another row.
        const QString path = pathOf(QStringLiteral("bad %1.h53").arg(row.what));
        if (row.content)
            fixtures::writeBytes(path, *row.content);
        ProgramData loaded;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        EXPECT_FALSE(model::loadProgramFile(loaded, path));
        fixtures::expectUnableToOpen(boxes.shown(), path);
    }
}

TEST_F(ProgramFile, AFolderInPlaceOfTheFileTakesTheErrorPath) {
    const QString path = pathOf(QStringLiteral("folder.h53"));
    // The path exists, so the fault shows only when it is used as a file and not in a check for
    // existence.
    ASSERT_TRUE(QDir().mkpath(path));
    ProgramData loaded;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(model::loadProgramFile(loaded, path));
    fixtures::expectUnableToOpen(boxes.shown(), path);
}

// Keeps the size of every file this process writes below a limit, like a disk that fills up.
class FileSizeLimit {
  public:
    // By default SIGXFSZ ends the process when a write passes the limit. It is ignored before the
    // limit is set, so the write fails with an error instead. Only the soft limit is lowered,
    // because a process without privileges could not raise the hard limit again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order: the signal stays ignored until the limit is lifted. Both settings
    // apply to the whole process, so an object of this class should live only as long as the write
    // under test.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(ProgramFile, AFailedSaveSaysSoOnceAndKeepsTheLastGoodCopy) {
    const QString path = pathOf(QStringLiteral("good.h53"));
    ASSERT_TRUE(model::saveProgramFile(fixtures::clearedProgram(), path));
    const QByteArray lastGood = fixtures::readBytes(path);

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    // Starts as true, so that only the result of the save can make the check below pass.
    bool saved = true;
    {
        // The full program has 3000 ladder cells of at least 3 bytes each, so it passes 4096 bytes
        // well before its end. The block ends the limit before anything else is written.
        FileSizeLimit diskFull(4096);
        saved = model::saveProgramFile(fullProgram(), path);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(boxes.shown()[0].prompt.isEmpty());
    // Compares the whole style, so an added icon or button would fail here.
    EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    // The failed save had the good file's own path as its target, so equal bytes show that the old
    // content is replaced only by a complete save.
    EXPECT_EQ(fixtures::readBytes(path), lastGood);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("good.h53")})
        << "no partial file is left behind";
}

TEST_F(ProgramFile, SavingIntoAMissingFolderFailsWithItsMessage) {
    const QString path = pathOf(QStringLiteral("missing/p.h53"));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(model::saveProgramFile(fullProgram(), path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Only asks for some text, so the wording of the message can change without breaking this
    // test.
    EXPECT_FALSE(boxes.shown()[0].prompt.isEmpty());
    EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    EXPECT_FALSE(QFile::exists(path));
}

// For the functions that take only a path and work on model::program(). That program, the modified
// flag and the hook are global and outlive a test, so TearDown resets all three.
class Module1ProgramFile : public ProgramFile {
  protected:
    void SetUp() override {
        // The hook captures this fixture and must be removed in TearDown, or a later read would
        // call into a destroyed object.
        model::uiHooks().applyModelToUI = [this] { ++modelShown_; };
    }
    void TearDown() override {
        model::uiHooks().applyModelToUI = nullptr;
        model::program() = ProgramData{};
        model::ProgramModified() = false;
    }
    int modelShown_ = 0;
};

TEST_F(Module1ProgramFile, WorksOnTheProgramAndShowsTheModelOnlyAfterASuccessfulRead) {
    const QString path = pathOf(QStringLiteral("m1.h53"));
    model::program() = fullProgram();
    model::ProgramModified() = true;
    ASSERT_TRUE(model::SaveProgramFile(path));
    EXPECT_EQ(fixtures::readBytes(path), saved(fullProgram()));

    model::program() = fixtures::clearedProgram();
    ASSERT_TRUE(model::LoadProgramFile(path));
    // m1.h53 is not the exit file, so the name and path remain those of the cleared program while
    // the rest comes from the file.
    ProgramData expected = fullProgram();
    expected.ProgramFileName = fixtures::clearedProgram().ProgramFileName;
    expected.ProgramFilePath = fixtures::clearedProgram().ProgramFilePath;
    fixtures::expectSameProgram(model::program(), expected);
    EXPECT_EQ(modelShown_, 1);
    EXPECT_TRUE(model::ProgramModified()) << "the callers decide about the modified flag";

    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    // The failed read must not call the hook, so the count stays at the 1 from the successful
    // read.
    EXPECT_FALSE(model::LoadProgramFile(pathOf(QStringLiteral("absent.h53"))));
    EXPECT_EQ(modelShown_, 1);
}

} // namespace
