#include "platform/clock.h"

#include <QElapsedTimer>

#include <optional>

namespace platform {
namespace {

struct FakeClock {
    QDateTime local;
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

} // namespace

QDateTime localNow() {
    return fake() ? fake()->local : QDateTime::currentDateTime();
}

qint64 monotonicMilliseconds() {
    return fake() ? fake()->monotonic : processTimer().elapsed();
}

void setFakeClock(const QDateTime& localTime) {
    fake() = FakeClock{localTime, 0};
}

void advanceFakeClock(qint64 milliseconds) {
    if (!fake())
        return;
    fake()->local = fake()->local.addMSecs(milliseconds);
    fake()->monotonic += milliseconds;
}

void useRealClock() {
    fake().reset();
}

} // namespace platform
