/*
 * Exercises the lock file that marks a program as open, using real files and the flock command as
 * the other process. LockProgramFile puts a new lock into element 1 of LockFileNumbers, the tests
 * move it to element 0 as the lock of the open program, and ReleaseProgramFiles gives it up and
 * deletes the files beside the program. These elements are reached through openFileState(), so the
 * order lock, move, release matters. The later tests cover which side files a release deletes and
 * how their paths are formed.
 */
#include "model/program_lock.h"

#include "model/app_identity.h"
#include "support/open_save_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

using model::lockFilePath;
using model::LockProgramFile;
using model::openFileState;
using model::ReleaseProgramFiles;

class ProgramLock : public opensave::OpenSaveTest {
  protected:
    // Locks the program as an open does: taken into element 1, then made the program's own.
    static void lockAsOpenProgram(const QString& path) {
        // ASSERT_TRUE returns from the function it stands in, which must therefore be void; on
        // failure the move below is skipped.
        ASSERT_TRUE(LockProgramFile(path));
        // Frees element 1 for the next attempt while element 0 keeps the lock.
        openFileState().LockFileNumbers[0] = std::move(openFileState().LockFileNumbers[1]);
    }
    // The one byte written lets a test tell later that a file was neither deleted nor emptied.
    static void touch(const QString& path) { writeBytes(path, "x"); }
};

TEST_F(ProgramLock, ALockFileBesideTheProgramRefusesEveryOtherOpener) {
    const QString program = writeProgram(pathIn(QStringLiteral("a.h53")), 1);
    lockAsOpenProgram(program);

    // The lock file's name is the whole program name plus ".temp", here a.h53.temp, while the side
    // files replace the extension.
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral(".temp")));
    // Every user may test the lock; nobody else may write into it.
    EXPECT_EQ(QFileInfo(lockFilePath(program)).permissions() & (QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOther);
    // A lock owned by the process as a whole, such as an fcntl record lock, would be granted again
    // here; a refusal is required even within one process.
    EXPECT_FALSE(LockProgramFile(program)) << "a second lock in the same process";
    EXPECT_FALSE(openFileState().LockFileNumbers[1].held());
    EXPECT_TRUE(refusedInChildProcess(program));

    ReleaseProgramFiles(program);
    EXPECT_FALSE(QFileInfo::exists(lockFilePath(program)));
    EXPECT_TRUE(QFileInfo::exists(program)) << "the program file itself is never deleted";
    EXPECT_TRUE(LockProgramFile(program)) << "free again after the release";
}

TEST_F(ProgramLock, ALockHeldByAnotherProcessRefusesOursAndSurvivesOurRelease) {
    const QString program = writeProgram(pathIn(QStringLiteral("b.h53")), 1);
    // The holder keeps the lock until its input ends.
    QProcess holder;
    // With -n flock fails at once instead of waiting. It runs the shell command only after it has
    // the lock, so the arrival of "held" proves that the lock is taken, and "read line" then
    // blocks until the input is closed.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-n"), lockFilePath(program), QStringLiteral("-c"),
                                           QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << "flock did not take the lock";

    EXPECT_FALSE(LockProgramFile(program));
    EXPECT_FALSE(model::LockStartupFile(program));
    // This process holds no lock on the program, so the release must leave the other holder's file
    // in place.
    ReleaseProgramFiles(program);
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(program))) << "another instance's lock file was deleted";

    // End of input finishes "read line", flock exits and its lock goes, but the file stays on
    // disk. The next call must succeed on that file: the lock decides, not the file's existence.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(LockProgramFile(program)) << "a lock file left on disk must not block the program";
}

// Two instances under two names of one file: a link, and a spelling of the path through "..". Each must be
// refused while the other holds the file.
TEST_F(ProgramLock, EveryNameOfOneFileSharesItsLock) {
    const QString program = writeProgram(pathIn(QStringLiteral("real.h53")), 1);
    const QString link = pathIn(QStringLiteral("alias.h53"));
    ASSERT_TRUE(QFile::link(program, link));
    // The folder must exist, because the system resolves "sub/.." through a real directory.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    const QString dotted = pathIn(QStringLiteral("sub/../real.h53"));

    lockAsOpenProgram(link);
    EXPECT_FALSE(LockProgramFile(program)) << "a second opener under the file's own name";
    EXPECT_FALSE(LockProgramFile(dotted)) << "another spelling of the path";
    // flock -n exits with 1 when the lock is taken and would pass on 0 from "true" otherwise.
    // QProcess::execute gives a negative value if flock cannot be started, so that case does not
    // pass as a refusal.
    const int otherProcess =
        QProcess::execute(QStringLiteral("flock"),
                          {QStringLiteral("-n"), program + QStringLiteral(".temp"), QStringLiteral("true")});
    EXPECT_EQ(otherProcess, 1) << "another process locking the file under its own name";
    EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral(".temp")));

    // The release is called with the link's name and must still find the lock file beside the real
    // file.
    ReleaseProgramFiles(link);
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral(".temp")));
    EXPECT_TRUE(LockProgramFile(dotted)) << "free again for every name after the release";
}

// A holder in another process under the file's name refuses this one under a link, also at start-up.
TEST_F(ProgramLock, AnotherProcessHoldingTheFileRefusesEveryOtherName) {
    const QString program = writeProgram(pathIn(QStringLiteral("held.h53")), 1);
    const QString link = pathIn(QStringLiteral("held-link.h53"));
    ASSERT_TRUE(QFile::link(program, link));
    QProcess holder;
    // The lock path is spelled out from the real name, so the holder does not depend on how
    // lockFilePath resolves a link.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-n"), program + QStringLiteral(".temp"),
                                           QStringLiteral("-c"), QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << "flock did not take the lock";

    EXPECT_FALSE(LockProgramFile(link));
    EXPECT_FALSE(model::LockStartupFile(link));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
}

// The two lock calls differ on an empty path: LockProgramFile reports failure, LockStartupFile
// success. Releasing an empty path must not drop the lock held in element 0.
TEST_F(ProgramLock, EmptyPathsTakeAndReleaseNothing) {
    const QString program = writeProgram(pathIn(QStringLiteral("c.h53")), 1);
    lockAsOpenProgram(program);

    EXPECT_FALSE(LockProgramFile(QString()));
    EXPECT_TRUE(model::LockStartupFile(QString()));
    ReleaseProgramFiles(QString());
    EXPECT_TRUE(openFileState().LockFileNumbers[0].held());
    EXPECT_TRUE(refusedInThisProcess(program));
}

TEST_F(ProgramLock, ALockFileThatIsALinkIsNeverFollowed) {
    const QString program = pathIn(QStringLiteral("d.h53"));
    const QString target = pathIn(QStringLiteral("elsewhere"));
    // The link's target does not exist, so an open that creates files and follows links would make
    // it.
    ASSERT_TRUE(QFile::link(target, lockFilePath(program)));

    EXPECT_FALSE(LockProgramFile(program));
    EXPECT_FALSE(model::LockStartupFile(program));
    EXPECT_FALSE(QFileInfo::exists(target)) << "the lock created the link's target";
}

// Release deletes, in order, the lock file, the ".ret" side file and the ".LAD" image, and stops at the
// first one that is missing.
TEST_F(ProgramLock, ReleaseDeletesTheSideFilesUpToTheFirstMissingOne) {
    struct Row {
        const char* name;
        const char* programName;
        bool locked, retPresent;
        bool tempRemains, retRemains, ladRemains;
    };
    // With no .ret file the release deletes the lock file, stops there and leaves the .LAD. With
    // no lock file it stops at once and both side files stay. For ".H53" and ".txt" only the lock
    // file goes, so the extension is compared with case.
    const std::vector<Row> rows = {
        {"all side files", "p.h53", true, true, false, false, false},
        {"no .ret file", "p.h53", true, false, false, false, true},
        {"no lock file", "p.h53", false, true, false, true, true},
        {"old .s53 program", "p.s53", true, true, false, false, false},
        {"old .g53 program", "p.g53", true, true, false, false, false},
        {"upper-case extension", "p.H53", true, true, false, true, true},
        {"other extension", "p.txt", true, true, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString program = pathIn(QString::fromLatin1(row.programName));
        // Cuts four characters, which fits these rows because their extensions are a dot and three
        // characters.
        const QString stem = program.chopped(4);
        touch(program);
        touch(stem + QStringLiteral(".LAD"));
        if (row.retPresent)
            touch(stem + QStringLiteral(".ret"));
        if (row.locked)
            lockAsOpenProgram(program);

        ReleaseProgramFiles(program);

        EXPECT_EQ(QFileInfo::exists(lockFilePath(program)), row.tempRemains);
        EXPECT_EQ(QFileInfo::exists(stem + QStringLiteral(".ret")), row.retRemains && row.retPresent);
        EXPECT_EQ(QFileInfo::exists(stem + QStringLiteral(".LAD")), row.ladRemains);
        EXPECT_TRUE(QFileInfo::exists(program));
        EXPECT_FALSE(openFileState().LockFileNumbers[0].held());
        // The rows share the stem "p", so a side file left by one row would count as present in
        // the next.
        for (const QString& name : QDir(folder()).entryList(QDir::Files))
            QFile::remove(pathIn(name));
    }
}

TEST_F(ProgramLock, SideFilesChangeOnlyTheFinalExtension) {
    // The folder name contains ".h53" as well. Replacing that part of the path too would lead to
    // the decoy folders, whose files must survive.
    const QString oddFolder = pathIn(QStringLiteral("x.h53.old"));
    const QString decoyRet = pathIn(QStringLiteral("x.ret.old"));
    const QString decoyLad = pathIn(QStringLiteral("x.LAD.old"));
    for (const QString& f : {oddFolder, decoyRet, decoyLad})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString program = oddFolder + QStringLiteral("/a.h53");
    for (const QString& f :
         {program, oddFolder + QStringLiteral("/a.ret"), oddFolder + QStringLiteral("/a.LAD"),
          decoyRet + QStringLiteral("/a.ret"), decoyLad + QStringLiteral("/a.LAD")})
        touch(f);
    lockAsOpenProgram(program);

    ReleaseProgramFiles(program);

    EXPECT_FALSE(QFileInfo::exists(oddFolder + QStringLiteral("/a.ret")));
    EXPECT_FALSE(QFileInfo::exists(oddFolder + QStringLiteral("/a.LAD")));
    EXPECT_TRUE(QFileInfo::exists(decoyRet + QStringLiteral("/a.ret")));
    EXPECT_TRUE(QFileInfo::exists(decoyLad + QStringLiteral("/a.LAD")));
    EXPECT_EQ(model::GetImageFilePath(program), oddFolder + QStringLiteral("/a.LAD"));
}

TEST_F(ProgramLock, ReleaseRemovesSideFileLinksButNotWhatTheyPointTo) {
    const QString program = pathIn(QStringLiteral("l.h53"));
    const QString retTarget = pathIn(QStringLiteral("kept-ret"));
    const QString ladTarget = pathIn(QStringLiteral("kept-lad"));
    touch(program);
    touch(retTarget);
    touch(ladTarget);
    ASSERT_TRUE(QFile::link(retTarget, pathIn(QStringLiteral("l.ret"))));
    ASSERT_TRUE(QFile::link(ladTarget, pathIn(QStringLiteral("l.LAD"))));
    lockAsOpenProgram(program);

    ReleaseProgramFiles(program);

    // isSymLink looks at the link itself, whereas exists() would answer for its target.
    EXPECT_FALSE(QFileInfo(pathIn(QStringLiteral("l.ret"))).isSymLink());
    EXPECT_FALSE(QFileInfo(pathIn(QStringLiteral("l.LAD"))).isSymLink());
    EXPECT_EQ(bytesOf(retTarget), "x");
    EXPECT_EQ(bytesOf(ladTarget), "x");
}

TEST_F(ProgramLock, ImageFileOfAProgram) {
    struct Row {
        QString program, image;
    };
    // An empty program name gives LAD.LAD in the application folder. Only the last extension is
    // replaced, so a.b.s53 becomes a.b.LAD, and the dot in the folder "p.d" is not taken for one:
    // ".LAD" is appended to "a".
    const std::vector<Row> rows = {
        {QString(), model::ApplicationFolder() + QStringLiteral("/LAD.LAD")},
        {QStringLiteral("/p/a.h53"), QStringLiteral("/p/a.LAD")},
        {QStringLiteral("/p/a.b.s53"), QStringLiteral("/p/a.b.LAD")},
        {QStringLiteral("/p.d/a"), QStringLiteral("/p.d/a.LAD")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(model::GetImageFilePath(row.program), row.image) << row.program.toStdString();
}

} // namespace
