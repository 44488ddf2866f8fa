// File > Send: the program goes to the mail client through xdg-email with its attachment. A stand-in
// xdg-email on PATH records the arguments it was started with and exits with the code a test chooses.
#include "editor/program_mail.h"
#include "ladder_window_fixture.h"
#include "model/program_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using laddertest::LadderInFrameTest;
using laddertest::program;
using laddertest::setCell;

// The general failure text; one test expects it and another uses it to tell the writer's own
// message apart.
const QString kSendFailed = QStringLiteral("Unable to complete the current operation.");

// Works for as long as the object lives: PATH is changed for the whole process in the constructor
// and put back in the destructor. The log is in the temporary folder, so the starts must be read
// before the object goes.
class StandInMailer {
  public:
    explicit StandInMailer(int exitCode = 0) : previousPath_(qgetenv("PATH")) {
        QFile script(folder_.filePath(QStringLiteral("xdg-email")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Each argument is followed by a NUL and each start by the byte 036 (hex 1e). Line breaks
        // could not part them, because the mail body contains one. Appending keeps earlier starts
        // when the script runs again.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" >> '%1'\nprintf '\\036' >> '%1'\nexit %2\n")
                .arg(logPath())
                .arg(exitCode)
                .toUtf8());
        script.close();
        // Without the execute permission the script would not be found as a program on PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder_.path().toUtf8() + ':' + previousPath_);
    }
    ~StandInMailer() { qputenv("PATH", previousPath_); }

    // The argument lists of every start, in order.
    std::vector<QStringList> starts() const {
        // The script creates the log on its first run, so a missing file means that nothing was
        // started.
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        std::vector<QStringList> result;
        // Every start ends with the separator, so splitting leaves an empty piece at the end: two
        // starts give three pieces, and the last is skipped.
        for (const QByteArray& start : log.readAll().split('\x1e')) {
            if (start.isEmpty())
                continue;
            QStringList arguments;
            for (const QByteArray& argument : start.split('\0'))
                arguments << QString::fromUtf8(argument);
            // Six arguments split into seven pieces, and only the last is dropped, so an argument
            // that is itself empty would be kept.
            arguments.removeLast(); // the list ends with a separator
            result.push_back(arguments);
        }
        return result;
    }

  private:
    QString logPath() const { return folder_.filePath(QStringLiteral("arguments")); }

    QTemporaryDir folder_;
    QByteArray previousPath_;
};

// The complete list in order, so a comparison also catches an added, missing or moved argument.
QStringList mailArguments(const QString& attachment) {
    return {QStringLiteral("--subject"), QStringLiteral("Your message subject"),
            QStringLiteral("--body"),    QStringLiteral("    \r\n"),
            QStringLiteral("--attach"),  attachment};
}

class MailTest : public testing::Test {
  protected:
    void SetUp() override {
        program() = testsupport::clearedProgram();
        QDir().mkpath(model::VersionFolderPath() + QStringLiteral("/Attachment"));
    }
    // LoadProgramFile reads into the global program, so that is saved first and put back
    // afterwards. The caller can then compare the returned copy with the program still in memory.
    static model::ProgramData loaded(const QString& path) {
        const model::ProgramData kept = program();
        EXPECT_TRUE(model::LoadProgramFile(path));
        model::ProgramData read = program();
        program() = kept;
        return read;
    }
};

// The program was never saved, so what is mailed must come from memory. Both the copy with the
// program's name and the fixed attachment file are read back and compared.
TEST_F(MailTest, AnUntitledProgramIsMailedUnderItsNameWithTheModelInMemory) {
    StandInMailer mailer;
    setCell(2, 0, 73);
    setCell(2, 1, 212);
    program().LineComments[2] = QStringLiteral("mailed");
    EXPECT_EQ(editor::SendProgramByMail(), 0);
    const QString copy = editor::MailAttachmentCopy(QStringLiteral("Untitled.h53"));
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/Untitled.h53")));
    ASSERT_EQ(mailer.starts().size(), 1u);
    EXPECT_EQ(mailer.starts()[0], mailArguments(copy));
    for (const QString& file : {copy, editor::MailAttachmentFile()}) {
        const model::ProgramData sent = loaded(file);
        EXPECT_EQ(sent.LadderGrid, program().LadderGrid) << file.toStdString();
        EXPECT_EQ(sent.LineComments[2], QStringLiteral("mailed"));
    }
}

// Both starts must name the same path, while the files hold the second value, 84, and not the
// first, 73.
TEST_F(MailTest, TwoSendsOverwriteTheSameAttachment) {
    StandInMailer mailer;
    program().ProgramFileName = QStringLiteral("Plant.h53");
    setCell(0, 0, 73);
    editor::SendProgramByMail();
    setCell(0, 0, 84);
    editor::SendProgramByMail();
    ASSERT_EQ(mailer.starts().size(), 2u);
    EXPECT_EQ(mailer.starts()[0], mailer.starts()[1]);
    EXPECT_EQ(loaded(editor::MailAttachmentFile()).LadderGrid[0], 84);
    EXPECT_EQ(loaded(editor::MailAttachmentCopy(QStringLiteral("Plant.h53"))).LadderGrid[0], 84);
}

// The folders in the name are dropped, so "../../elsewhere/Plant.h53" cannot lead the copy out of
// the attachment folder.
TEST_F(MailTest, AProgramNameWithFoldersAttachesUnderItsLastPartOnly) {
    StandInMailer mailer;
    program().ProgramFileName = QStringLiteral("../../elsewhere/Plant.h53");
    editor::SendProgramByMail();
    ASSERT_EQ(mailer.starts().size(), 1u);
    // The attachment's path is the last argument of the list.
    const QString attached = mailer.starts()[0].last();
    EXPECT_EQ(attached, model::VersionFolderPath() + QStringLiteral("/Attachment/Named/Plant.h53"));
    EXPECT_TRUE(QFile::exists(attached));
}

TEST_F(MailTest, AFailingMailClientIsToldInACriticalBox) {
    StandInMailer mailer(4);
    testsupport::ScriptedBoxes boxes;
    // The answer is prepared before the send, because the box comes up while the call is still
    // running.
    boxes.answer(platform::vbOK);
    editor::SendProgramByMail();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, kSendFailed);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
}

// What keeps the program from the mail client is named: xdg-email itself, or a mail program for it.
TEST_F(MailTest, WhatIsMissingForTheMailIsNamed) {
    // Exit code 3 has a message of its own, unlike the code 4 in the test above, which gives the
    // general one.
    struct Case {
        const char* name;
        std::optional<int> mailerExit; // nothing: no xdg-email on PATH
        const char* told;
    };
    for (const Case& c :
         {Case{"no xdg-email", std::nullopt, "xdg-email was not found. Install the xdg-utils package"},
          Case{"no mail program", 3, "no mail program is set on this desktop"}}) {
        SCOPED_TRACE(c.name);
        std::optional<StandInMailer> mailer;
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        if (c.mailerExit)
            mailer.emplace(*c.mailerExit);
        else
            qputenv("PATH", empty.path().toLocal8Bit());
        // An empty folder as the whole of PATH, set just above when there is no mailer, hides an
        // installed xdg-email too.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        editor::SendProgramByMail();

        // Restored before the checks, because a failing ASSERT returns from the test at once.
        qputenv("PATH", path);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QString::fromLatin1(c.told)))
            << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    }
}

TEST_F(MailTest, AnAttachmentThatCannotBeWrittenStopsTheSend) {
    StandInMailer mailer;
    // A file where the attachment's folder should be: the writer cannot create the attachment.
    const QString folder = model::VersionFolderPath() + QStringLiteral("/Attachment");
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    editor::SendProgramByMail();
    ASSERT_EQ(boxes.shown().size(), 1u) << "the writer's own message";
    // The failure must be reported by the writer, not as a failure of the mail client, which is
    // never started.
    EXPECT_NE(boxes.shown()[0].prompt, kSendFailed);
    EXPECT_TRUE(mailer.starts().empty()) << "no stale attachment is mailed";
}

// The file on disk holds 212 and the program in memory 213, so the value read back at the end
// tells whether the send saved the edit first.
TEST_F(LadderInFrameTest, FileSendSavesAProgramWithAPathFirstAndMailsIt) {
    const QString path = programPath(QStringLiteral("Line.h53"));
    program().LadderGrid[0] = 73;
    program().LadderGrid[1] = 212;
    ASSERT_TRUE(model::SaveProgramFile(path));
    ASSERT_TRUE(startWith(path));
    program().LadderGrid[1] = 213; // an edit not saved yet
    model::ProgramModified() = true;
    StandInMailer mailer;
    frame().findChild<QAction*>(QStringLiteral("mnuFileSend"))->trigger();
    ASSERT_EQ(mailer.starts().size(), 1u);
    EXPECT_EQ(mailer.starts()[0], mailArguments(editor::MailAttachmentCopy(QStringLiteral("Line.h53"))));
    model::ReleaseProgramFiles(path);
    // Loading replaces the program in memory, so it is kept here and put back after the check.
    const model::ProgramData kept = program();
    ASSERT_TRUE(model::LoadProgramFile(path));
    EXPECT_EQ(program().LadderGrid[1], 213) << "the program was saved before the send";
    program() = kept;
}

} // namespace
