/*
 * Exercises file locks against real files in a temporary folder: taking, moving and releasing a
 * lock, whether it still belongs to a name, and the removal of lock files. A lock belongs to an
 * open file and not to its name, so several tests change what the name leads to while a lock is
 * held. Contention is played out within one process, by asking for a second lock while the first
 * object lives.
 */
#include "platform/file_lock.h"

#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

using platform::FileLock;

class FileLocks : public testing::Test {
  protected:
    QString path(const char* name) const { return dir.path() + u'/' + QString::fromLatin1(name); }
    // The file is closed again on return, so the helper leaves a name on disk and no open
    // descriptor that could hold anything.
    static void touch(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

TEST_F(FileLocks, AFileLeftOnDiskIsNoLock) {
    const QString file = path("stale.temp");
    touch(file);
    FileLock lock = FileLock::acquire(file);
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(lock.holds(file));
}

TEST_F(FileLocks, ALockEndsWithItsDescriptor) {
    const QString file = path("a.temp");
    FileLock first = FileLock::acquire(file);
    ASSERT_TRUE(first.held());
    // The second request comes from the same process and must still fail; a lock owned by the
    // process as a whole would be granted again here.
    EXPECT_FALSE(FileLock::acquire(file).held());
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(FileLock::acquireExisting(file).held()) << "moving the lock must keep it";
    moved.release();
    // Releasing leaves the file on disk: acquireExisting creates nothing, so it could not succeed
    // here otherwise.
    EXPECT_TRUE(FileLock::acquireExisting(file).held());
}

TEST_F(FileLocks, AnExistingFileIsNeverCreated) {
    EXPECT_FALSE(FileLock::acquireExisting(path("missing.temp")).held());
    EXPECT_FALSE(QFileInfo::exists(path("missing.temp")));
}

TEST_F(FileLocks, ALockNoLongerHoldsANameThatLeadsElsewhere) {
    const QString file = path("b.temp");
    FileLock lock = FileLock::acquire(file);
    // Removing and remaking the file puts a new one under the old name, while the lock stays on
    // the removed one. Comparing names alone would miss this, and two holders could each think
    // they own the name.
    ASSERT_TRUE(QFile::remove(file));
    touch(file);
    EXPECT_FALSE(lock.holds(file));
    EXPECT_TRUE(FileLock::acquireExisting(file).held()) << "the new file is nobody's";
}

TEST_F(FileLocks, OnlyALockFileNobodyElseHoldsLosesItsName) {
    const QString file = path("c.temp");
    FileLock other = FileLock::acquire(file);
    // An empty lock stands for a caller that holds nothing; removeLockFile must then find out for
    // itself whether somebody else does.
    FileLock none;
    EXPECT_FALSE(platform::removeLockFile(file, none));
    EXPECT_TRUE(QFileInfo::exists(file));

    other.release();
    EXPECT_TRUE(platform::removeLockFile(file, none)) << "a file nobody holds";
    EXPECT_FALSE(QFileInfo::exists(file));

    FileLock own = FileLock::acquire(file);
    EXPECT_TRUE(platform::removeLockFile(file, own));
    // Removal through one's own lock also ends that lock, so the caller is not left holding a file
    // without a name.
    EXPECT_FALSE(own.held());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(platform::removeLockFile(file, own)) << "a missing file";
}

// A lock file that cannot be opened (here a planted link; another user's file kept to its owner is the
// same to the opener) says nothing of whether it is held: the program file's own lock decides. A free
// program file lets the name be replaced, never what the link points to.
TEST_F(FileLocks, AnUnopenableLockFileIsReplacedOnlyWhenNobodyHoldsTheProgramFile) {
    struct Row {
        const char* name;
        bool linkTargetExists;
        bool programHeld;
    };
    // Both kinds of link are tried against a free and a held program file, since a dangling link
    // fails differently from one with a target: following it could create the target.
    const std::vector<Row> rows = {{"a link to a file, program free", true, false},
                                   {"a dangling link, program free", false, false},
                                   {"a link to a file, program held", true, true},
                                   {"a dangling link, program held", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString program = folder.path() + QStringLiteral("/p.h53");
        const QString lockName = program + QStringLiteral(".temp");
        const QString target = folder.path() + QStringLiteral("/elsewhere");
        touch(program);
        if (row.linkTargetExists) {
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write("keep");
        }
        ASSERT_TRUE(QFile::link(target, lockName));
        // Lives to the end of the round, so the program file stays locked during the attempt
        // below; in the free rows it is an empty lock.
        FileLock holder = row.programHeld ? FileLock::acquireExisting(program) : FileLock();

        platform::LockRefusal why;
        FileLock lock = FileLock::acquire(lockName, program, &why);

        EXPECT_EQ(lock.held(), !row.programHeld);
        // A link still in place means nothing was replaced; in the free rows a plain file has
        // taken its name.
        EXPECT_EQ(QFileInfo(lockName).isSymLink(), row.programHeld);
        if (row.programHeld)
            EXPECT_TRUE(why.held);
        else
            EXPECT_TRUE(lock.holds(lockName));
        // Catches an opener that follows a dangling link and creates its target, as well as one
        // that removes an existing target.
        EXPECT_EQ(QFileInfo::exists(target), row.linkTargetExists);
        if (row.linkTargetExists) {
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::ReadOnly));
            EXPECT_EQ(t.readAll(), QByteArray("keep"));
        }
    }
}

TEST_F(FileLocks, ALockFileThatCannotBeMadeIsToldApartFromAHeldOne) {
    // One refusal record serves both attempts: a missing folder gives an error number with held
    // false, and a lock in other hands sets held to true.
    platform::LockRefusal why;
    EXPECT_FALSE(FileLock::acquire(path("missing-folder/a.temp"), &why).held());
    EXPECT_FALSE(why.held);
    EXPECT_EQ(why.error, ENOENT);

    FileLock other = FileLock::acquire(path("b.temp"));
    ASSERT_TRUE(other.held());
    EXPECT_FALSE(FileLock::acquire(path("b.temp"), &why).held());
    EXPECT_TRUE(why.held);
}

} // namespace
