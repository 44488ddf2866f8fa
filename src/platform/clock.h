#pragma once
// Local date and time, and a monotonic reading for everything that measures durations, so that a clock
// adjustment or a daylight-saving change never shifts a running timer. Tests put a fake clock in.
#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {

QDateTime localNow();
qint64 monotonicMilliseconds();

// The local date and time for what follows the clock on the user's desk once a scan (the time
// switches), at the cost of a reading of the system clock. The zone's offset from UTC is asked once and
// kept; it is asked again when the minute turns (so a daylight-saving change shows in its minute), when
// the clock has been set, when TZ changes, or when the zone file has changed (looked at once a second).
// The result carries that offset (Qt::OffsetFromUTC), so its date and time are the wall clock's.
QDateTime localWallClock();

// Where the zone comes from: the file whose change means that the zone may have changed, and the
// zone's offset from UTC, in seconds east, at an instant given in seconds since the epoch. The system's
// is /etc/localtime and the C library's view of the zone (TZ, else that file).
struct ZoneSource {
    QString file;
    std::function<int(qint64 utcSeconds)> offsetAt;
};
void setZoneSource(ZoneSource source);
void useSystemZone();

// A fake clock for tests: fixed local time and monotonic reading, moved on by advanceFakeClock; the
// wall clock alone is set forward or back by setFakeClockAhead, as a user setting the clock does.
void setFakeClock(const QDateTime& localTime);
void advanceFakeClock(qint64 milliseconds);
void setFakeClockAhead(qint64 milliseconds);
void useRealClock();

} // namespace platform
