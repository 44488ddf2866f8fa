// The wall clock that the time switches read once a scan: the zone is asked once and kept, and asked
// again when the minute turns, when the clock is set, when TZ changes and when the zone file changes. A
// stand-in zone reads its offset from a file of the test's own, so that a test can change the zone file.
#include "platform/clock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A zone file of the test's own: the offset in seconds east of UTC, as text.
class StandInZone : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.path() + QStringLiteral("/localtime");
        writeZone(3600);
        platform::setZoneSource({file, [this](qint64) {
                                     ++reads;
                                     QFile f(file);
                                     return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
                                 }});
        platform::setFakeClock(QDateTime(QDate(2027, 1, 4), QTime(12, 0, 0), Qt::UTC));
    }
    void TearDown() override {
        platform::useSystemZone();
        platform::useRealClock();
    }

    void writeZone(int offsetSeconds, const QString& into = {}) {
        QFile f(into.isEmpty() ? file : into);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(offsetSeconds));
    }

    static QString wallTime() { return platform::localWallClock().time().toString(QStringLiteral("HH:mm")); }

    QTemporaryDir dir;
    QString file;
    int reads = 0;
};

TEST_F(StandInZone, TheZoneIsReadOnceAMinuteWhileNothingChanges) {
    EXPECT_EQ(wallTime(), "13:00");
    for (int scan = 0; scan < 1199; ++scan) { // a minute of scans at 50 ms
        platform::advanceFakeClock(50);
        ASSERT_EQ(wallTime(), "13:00");
    }
    EXPECT_EQ(reads, 1);
    platform::advanceFakeClock(50);
    EXPECT_EQ(wallTime(), "13:01");
    EXPECT_EQ(reads, 2);
}

TEST_F(StandInZone, AChangedZoneFileIsReadWithinASecond) {
    EXPECT_EQ(wallTime(), "13:00");
    struct Change {
        const char* name;
        int offset;
        bool replaceTheFile; // a new file renamed over the old, as a package or a zone setting does
        const char* wall;
    };
    const Change changes[] = {
        {"rewritten in place", -5 * 3600, false, "07:00"},
        {"replaced", 9 * 3600 + 1800, true, "21:30"},
        {"rewritten to the first zone", 3600, false, "13:00"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        if (c.replaceTheFile) {
            const QString next = dir.path() + QStringLiteral("/next");
            writeZone(c.offset, next);
            ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()),
                      0);
        } else {
            writeZone(c.offset);
        }
        platform::advanceFakeClock(1000);
        EXPECT_EQ(wallTime(), c.wall);
    }
}

TEST_F(StandInZone, ATzChangeIsTakenAtTheNextReading) {
    EXPECT_EQ(wallTime(), "13:00");
    const int before = reads;
    setenv("TZ", "UTC0", 1);
    platform::advanceFakeClock(50);
    wallTime();
    EXPECT_EQ(reads, before + 1);
    unsetenv("TZ");
    platform::advanceFakeClock(50);
    wallTime();
    EXPECT_EQ(reads, before + 2);
}

// The system's zone through the C library, against Qt's own conversion of the same instant.
TEST(SystemZone, TheWallClockIsTheLocalTimeOfTheInstant) {
    const char* zones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "<+0530>-5:30"};
    const QDateTime instants[] = {
        QDateTime(QDate(2027, 1, 4), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(2027, 3, 28), QTime(1, 0, 0), Qt::UTC),
        QDateTime(QDate(2027, 7, 1), QTime(12, 34, 56), Qt::UTC),
        QDateTime(QDate(2027, 11, 7), QTime(6, 0, 0), Qt::UTC),
    };
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        for (const QDateTime& instant : instants) {
            SCOPED_TRACE(testing::Message() << zone << " at " << instant.toString(Qt::ISODate).toStdString());
            platform::setFakeClock(instant);
            const QDateTime wall = platform::localWallClock();
            const QDateTime local = instant.toLocalTime();
            EXPECT_EQ(wall.date(), local.date());
            EXPECT_EQ(wall.time(), local.time());
            EXPECT_EQ(wall.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
        }
    }
}

} // namespace
