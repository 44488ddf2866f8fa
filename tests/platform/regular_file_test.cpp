#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

using platform::ReadRefusal;

struct Outcome {
    std::optional<QByteArray> bytes;
    ReadRefusal why = ReadRefusal::ReadFailed;
};

// The read runs aside, so that one that blocks fails the test instead of hanging it.
std::optional<Outcome> readWithin(const QString& path, qint64 maxBytes, std::chrono::seconds limit) {
    auto result = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> done = result->get_future();
    std::thread([result, path, maxBytes] {
        Outcome o;
        o.bytes = platform::readRegularFile(path, maxBytes, &o.why);
        result->set_value(o);
    }).detach();
    if (done.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return done.get();
}

class RegularFile : public testing::Test {
  protected:
    QString pathIn(const QString& name) const { return folder_.filePath(name); }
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathIn("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", pathIn("zero")));
    ASSERT_TRUE(QFile::link(pathIn("ten"), pathIn("link-to-ten")));
    ASSERT_TRUE(QDir(pathIn("")).mkdir("folder"));

    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;
        ReadRefusal why;
    };
    const Case cases[] = {
        {"ten", QByteArray("0123456789"), {}},
        {"empty", QByteArray(), {}},
        {"link-to-ten", QByteArray("0123456789"), {}},
        {"eleven", std::nullopt, ReadRefusal::TooLarge},
        {"missing", std::nullopt, ReadRefusal::CannotOpen},
        {"fifo", std::nullopt, ReadRefusal::NotRegular},
        {"zero", std::nullopt, ReadRefusal::NotRegular},
        {"folder", std::nullopt, ReadRefusal::NotRegular},
    };
    for (const Case& c : cases) {
        const std::optional<Outcome> got = readWithin(pathIn(c.name), 10, std::chrono::seconds(5));
        ASSERT_TRUE(got) << c.name << ": the read blocked";
        EXPECT_EQ(got->bytes, c.bytes) << c.name;
        if (!c.bytes) {
            EXPECT_EQ(got->why, c.why) << c.name;
        }
    }
}

} // namespace
