/*
 * Checks reading and writing of files that have to be regular ones, with FIFOs, devices, folders
 * and links standing where the file is expected. Reads and writes that might block on such a name
 * run on a detached thread with a time limit. Two policies are tried over the same planted kinds:
 * the program's own files refuse links altogether, while a user's file may be a link that ends at
 * a regular file. Each case has one temporary folder for the name and another for what lies behind
 * it.
 */
#include "platform/regular_file.h"

#include "support/planted_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

using platform::FileRefusal;
using platform::FileStart;

// What one read gave: bytes has no value when the file was refused, and only then is the reason
// compared.
struct Outcome {
    std::optional<QByteArray> bytes;
    // Starts as ReadFailed, which no case expects, so a refusal that leaves the reason unset does
    // not pass by chance.
    platform::FileProblem why{FileRefusal::ReadFailed, 0};
};

// The read runs aside, so that one that blocks fails the test instead of hanging it.
std::optional<Outcome> readWithin(const QString& path, qint64 maxBytes, std::chrono::seconds limit) {
    // The thread shares ownership of the promise, because after a timeout it may still be running
    // when this function has returned. The path and the bound are copied into it for the same
    // reason.
    auto result = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> done = result->get_future();
    std::thread([result, path, maxBytes] {
        Outcome o;
        o.bytes = platform::readRegularFile(path, maxBytes, &o.why);
        result->set_value(o);
    }).detach();
    // No value here means the time ran out; a refused file comes back as an Outcome without bytes.
    // A future taken from a promise does not wait in its destructor, as one from std::async would,
    // so the limit holds.
    if (done.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return done.get();
}

class RegularFile : public testing::Test {
  protected:
    QString pathIn(const QString& name) const { return folder_.filePath(name); }
    // The bytes are on disk when this returns, as QFile closes in its destructor. The return type
    // has to be void for ASSERT_TRUE, which leaves only this method when it fails.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(pathIn(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

  private:
    QTemporaryDir folder_;
};

TEST_F(RegularFile, OnlyARegularFileWithinTheBoundIsRead) {
    write("ten", "0123456789");
    write("eleven", "0123456789A");
    write("empty", "");
    // A plain open of a FIFO for reading waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathIn("fifo")).constData(), 0600), 0);
    // The device never reaches an end of file, so it has to be refused for its kind and not for
    // its length.
    ASSERT_TRUE(QFile::link("/dev/zero", pathIn("zero")));
    ASSERT_TRUE(QFile::link(pathIn("ten"), pathIn("link-to-ten")));
    ASSERT_TRUE(QDir(pathIn("")).mkdir("folder"));

    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;
        FileRefusal why;
    };
    // The bound of 10 is inclusive: "ten" holds exactly 10 bytes and is read, while "eleven" holds
    // 11 and is refused. An empty file succeeds with a value of no bytes, which differs from
    // having no value.
    const Case cases[] = {
        {"ten", QByteArray("0123456789"), {}},
        {"empty", QByteArray(), {}},
        {"link-to-ten", QByteArray("0123456789"), {}},
        {"eleven", std::nullopt, FileRefusal::TooLarge},
        {"missing", std::nullopt, FileRefusal::CannotOpen},
        {"fifo", std::nullopt, FileRefusal::NotRegular},
        {"zero", std::nullopt, FileRefusal::NotRegular},
        {"folder", std::nullopt, FileRefusal::NotRegular},
    };
    for (const Case& c : cases) {
        const std::optional<Outcome> got = readWithin(pathIn(c.name), 10, std::chrono::seconds(5));
        ASSERT_TRUE(got) << c.name << ": the read blocked";
        EXPECT_EQ(got->bytes, c.bytes) << c.name;
        if (!c.bytes) {
            EXPECT_EQ(got->why.refusal, c.why) << c.name;
        }
    }
}

// Runs `work` aside, so that one that blocks on a FIFO fails the test instead of hanging it.
template <typename T> std::optional<T> within(std::function<T()> work, std::chrono::seconds limit) {
    // Shared with the thread as in readWithin. The work may also outlive this call, so whatever it
    // captures has to be captured by value.
    auto result = std::make_shared<std::promise<T>>();
    std::future<T> done = result->get_future();
    std::thread([result, work] { result->set_value(work()); }).detach();
    if (done.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return done.get();
}

using testsupport::Planted;

// A file of the program's own making is written only where the name is free or a regular file: every
// link and every FIFO is refused, so nothing of another user's is written, made or given a mode.
TEST(OwnFile, IsWrittenOnlyWhereNoLinkOrFifoStands) {
    struct Case {
        Planted kind;
        std::optional<FileRefusal> refusal; // nothing: written
    };
    const Case cases[] = {
        {Planted::RegularFile, std::nullopt},       {Planted::LinkToFile, FileRefusal::Link},
        {Planted::LinkToFifo, FileRefusal::Link},   {Planted::LinkToDevice, FileRefusal::Link},
        {Planted::DanglingLink, FileRefusal::Link}, {Planted::Fifo, FileRefusal::NotRegular},
    };
    for (const Case& c : cases) {
        QTemporaryDir mine, others;
        const QString path = mine.filePath("p.LAD");
        testsupport::PlantedName planted(path, others.path(), c.kind);
        // A kind that could not be planted is passed over.
        if (!planted.planted())
            continue;
        SCOPED_TRACE(int(c.kind));
        // The check made beforehand has to agree with what the write below does.
        EXPECT_EQ(platform::ownFileProblem(path).has_value(), c.refusal.has_value());
        // The outer optional is empty when the time ran out; the inner one holds the problem, or
        // nothing when the file was written.
        const std::optional<std::optional<platform::FileProblem>> written =
            within<std::optional<platform::FileProblem>>(
                [path] { return platform::overwriteOwnFile(path, "NEW"); }, std::chrono::seconds(5));
        ASSERT_TRUE(written) << "the write blocked";
        ASSERT_EQ(written->has_value(), c.refusal.has_value());
        if (c.refusal) {
            EXPECT_EQ((*written)->refusal, *c.refusal);
            EXPECT_FALSE(platform::problemText(path, **written).isEmpty());
            // A refused write must leave the name itself as it was, neither replaced nor removed.
            planted.expectNameAsPlanted();
        } else {
            // Written over the start, the rest of the old text kept: the engine's settings lie behind.
            EXPECT_EQ(testsupport::PlantedName::bytesOf(path), "NEW" + testsupport::kPlantedFileText.mid(3));
        }
        planted.expectOthersUntouched("own file");
        // Reading with links refused has to turn away the same kinds as writing. For a regular
        // file it now finds the bytes just written.
        const std::optional<std::optional<FileStart>> read = within<std::optional<FileStart>>(
            [path] { return platform::readRegularFileStart(path, 4, nullptr, platform::Links::Refuse); },
            std::chrono::seconds(5));
        ASSERT_TRUE(read) << "the read blocked";
        EXPECT_EQ(read->has_value(), !c.refusal.has_value());
    }
}

TEST(OwnFile, AMissingFileIsMadeNewWithTheUsersMode) {
    QTemporaryDir mine;
    const QString path = mine.filePath("p.LAD");
    // The mask is fixed so that the expected mode does not depend on the environment: 0666 without
    // 022 is 0644. It belongs to the whole process, so the old one is put back straight after the
    // write.
    const mode_t old = ::umask(022);
    EXPECT_FALSE(platform::overwriteOwnFile(path, "image"));
    ::umask(old);
    EXPECT_EQ(testsupport::PlantedName::bytesOf(path), "image");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask 07777 drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A file a user may keep elsewhere may be a link to a regular file; a link to anything else, a link to
// nothing and a FIFO are refused, for reading and for writing alike.
TEST(UserFile, ALinkToARegularFileIsTheOnlyLinkTaken) {
    struct Case {
        Planted kind;
        std::optional<FileRefusal> refusal;
    };
    // A link is judged by what it leads to, so a FIFO or device behind it gives NotRegular. Only a
    // link to nothing has a refusal of its own.
    const Case cases[] = {
        {Planted::RegularFile, std::nullopt},
        {Planted::LinkToFile, std::nullopt},
        {Planted::LinkToFifo, FileRefusal::NotRegular},
        {Planted::LinkToDevice, FileRefusal::NotRegular},
        {Planted::DanglingLink, FileRefusal::DanglingLink},
        {Planted::Fifo, FileRefusal::NotRegular},
    };
    for (const Case& c : cases) {
        QTemporaryDir mine, others;
        const QString path = mine.filePath("Config.ini");
        testsupport::PlantedName planted(path, others.path(), c.kind);
        if (!planted.planted())
            continue;
        SCOPED_TRACE(int(c.kind));
        const std::optional<platform::FileProblem> problem = platform::userFileProblem(path);
        ASSERT_EQ(problem.has_value(), c.refusal.has_value());
        if (c.refusal) {
            EXPECT_EQ(problem->refusal, *c.refusal);
        }
    }
    QTemporaryDir mine;
    EXPECT_FALSE(platform::userFileProblem(mine.filePath("free name"))) << "a free name may be made";
}

TEST(FileStart, GivesTheFirstBytesAndTheWholeSize) {
    QTemporaryDir mine;
    testsupport::PlantedName::writeFile(mine.filePath("f"), "0123456789");
    // The bound cuts the bytes here instead of refusing the file, as readRegularFile would, and
    // the size still counts all 10.
    const std::optional<FileStart> start = platform::readRegularFileStart(mine.filePath("f"), 4);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->bytes, "0123");
    EXPECT_EQ(start->size, 10);
    // A bound past the end gives the bytes there are, without padding.
    const std::optional<FileStart> whole = platform::readRegularFileStart(mine.filePath("f"), 100);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->bytes, "0123456789");
    EXPECT_EQ(whole->size, 10);
}

} // namespace
