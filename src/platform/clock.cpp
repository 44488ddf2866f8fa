#include "platform/clock.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace platform {
namespace {

struct FakeClock {
    QDateTime local;
    qint64 utcMs = 0;
    qint64 monotonic = 0;
};

std::optional<FakeClock>& fake() {
    static std::optional<FakeClock> f;
    return f;
}

const QElapsedTimer& processTimer() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// The C library's offset, asked with tzset first: it reads TZ again and, when TZ is unset, a changed
// /etc/localtime. That reading is what makes local time costly, so it is done only when the cache below
// says the zone may have moved.
int systemOffsetAt(qint64 utcSeconds) {
    tzset();
    const time_t t = time_t(utcSeconds);
    struct tm local {};
    if (!localtime_r(&t, &local))
        return 0;
    return int(local.tm_gmtoff);
}

ZoneSource systemZone() {
    return {QStringLiteral("/etc/localtime"), systemOffsetAt};
}

ZoneSource& zoneSource() {
    static ZoneSource source = systemZone();
    return source;
}

// What identifies the zone file's contents without reading it, as the C library checks it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& file) {
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kZoneFileCheckMs = 1000;

// The offset of one UTC minute, and what it was taken under.
struct ZoneCache {
    bool valid = false;
    qint64 minuteStartMs = 0;
    int offsetSeconds = 0;
    std::optional<std::string> tz;
    FileStamp fileStamp;
    std::optional<qint64> fileCheckedAt;
};

ZoneCache& zoneCache() {
    static ZoneCache cache;
    return cache;
}

qint64 floorDiv(qint64 value, qint64 divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Looks at TZ on every call (an environment lookup) and at the zone file once a second, and keeps
// what it saw; true when either differs from what the kept offset was taken under.
bool zoneMayHaveChanged(ZoneCache& cache, qint64 monotonic) {
    bool changed = false;
    const char* tz = std::getenv("TZ");
    if (tz ? !cache.tz || *cache.tz != tz : cache.tz.has_value()) {
        cache.tz = tz ? std::optional<std::string>(tz) : std::nullopt;
        changed = true;
    }
    if (!cache.fileCheckedAt || monotonic - *cache.fileCheckedAt >= kZoneFileCheckMs ||
        monotonic < *cache.fileCheckedAt) {
        cache.fileCheckedAt = monotonic;
        const FileStamp stamp = stampOf(zoneSource().file);
        if (!(stamp == cache.fileStamp)) {
            cache.fileStamp = stamp;
            changed = true;
        }
    }
    return changed;
}

} // namespace

QDateTime localNow() {
    return fake() ? fake()->local : QDateTime::currentDateTime();
}

qint64 monotonicMilliseconds() {
    return fake() ? fake()->monotonic : processTimer().elapsed();
}

QDateTime localWallClock() {
    const qint64 utcMs = fake() ? fake()->utcMs : QDateTime::currentMSecsSinceEpoch();
    ZoneCache& cache = zoneCache();
    const bool zoneChanged = zoneMayHaveChanged(cache, monotonicMilliseconds());
    // Leaving the kept minute, forward or back, covers both a turning minute and a clock that was set.
    if (!cache.valid || zoneChanged || utcMs < cache.minuteStartMs ||
        utcMs >= cache.minuteStartMs + kMinuteMs) {
        cache.minuteStartMs = floorDiv(utcMs, kMinuteMs) * kMinuteMs;
        cache.offsetSeconds = zoneSource().offsetAt(floorDiv(utcMs, 1000));
        cache.valid = true;
    }
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, cache.offsetSeconds);
}

void setZoneSource(ZoneSource source) {
    zoneSource() = std::move(source);
    zoneCache() = ZoneCache{};
}

void useSystemZone() {
    setZoneSource(systemZone());
}

void setFakeClock(const QDateTime& localTime) {
    fake() = FakeClock{localTime, localTime.toMSecsSinceEpoch(), 0};
}

void advanceFakeClock(qint64 milliseconds) {
    if (!fake())
        return;
    setFakeClockAhead(milliseconds);
    fake()->monotonic += milliseconds;
}

void setFakeClockAhead(qint64 milliseconds) {
    if (!fake())
        return;
    fake()->local = fake()->local.addMSecs(milliseconds);
    fake()->utcMs += milliseconds;
}

void useRealClock() {
    fake().reset();
}

} // namespace platform
