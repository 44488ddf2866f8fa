#pragma once
// Local date and time, and a monotonic reading for everything that measures durations, so that a clock
// adjustment or a daylight-saving change never shifts a running timer. Tests put a fake clock in.
#include <QDateTime>

namespace platform {

QDateTime localNow();
qint64 monotonicMilliseconds();

// A fake clock for tests: fixed local time and monotonic reading, moved on by advanceFakeClock.
void setFakeClock(const QDateTime& localTime);
void advanceFakeClock(qint64 milliseconds);
void useRealClock();

} // namespace platform
