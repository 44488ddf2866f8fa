#include "platform/file_lock.h"

#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::FileLock;

class FileLocks : public testing::Test {
  protected:
    QString path(const char* name) const { return dir.path() + u'/' + QString::fromLatin1(name); }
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
    EXPECT_FALSE(FileLock::acquire(file).held());
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(FileLock::acquireExisting(file).held()) << "moving the lock must keep it";
    moved.release();
    EXPECT_TRUE(FileLock::acquireExisting(file).held());
}

TEST_F(FileLocks, AnExistingFileIsNeverCreated) {
    EXPECT_FALSE(FileLock::acquireExisting(path("missing.temp")).held());
    EXPECT_FALSE(QFileInfo::exists(path("missing.temp")));
}

TEST_F(FileLocks, ALockNoLongerHoldsANameThatLeadsElsewhere) {
    const QString file = path("b.temp");
    FileLock lock = FileLock::acquire(file);
    ASSERT_TRUE(QFile::remove(file));
    touch(file);
    EXPECT_FALSE(lock.holds(file));
    EXPECT_TRUE(FileLock::acquireExisting(file).held()) << "the new file is nobody's";
}

TEST_F(FileLocks, OnlyALockFileNobodyElseHoldsLosesItsName) {
    const QString file = path("c.temp");
    FileLock other = FileLock::acquire(file);
    FileLock none;
    EXPECT_FALSE(platform::removeLockFile(file, none));
    EXPECT_TRUE(QFileInfo::exists(file));

    other.release();
    EXPECT_TRUE(platform::removeLockFile(file, none)) << "a file nobody holds";
    EXPECT_FALSE(QFileInfo::exists(file));

    FileLock own = FileLock::acquire(file);
    EXPECT_TRUE(platform::removeLockFile(file, own));
    EXPECT_FALSE(own.held());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(platform::removeLockFile(file, own)) << "a missing file";
}

} // namespace
