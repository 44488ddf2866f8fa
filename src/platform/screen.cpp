/*
 * Reports the primary screen's size and DPI, or the values set in their place; fontDpi asks Qt
 * directly and passes over the override.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

std::optional<ScreenInfo>& override_() {
    static std::optional<ScreenInfo> info;
    return info;
}

} // namespace

ScreenInfo screen() {
    if (override_())
        return *override_();
    // These values stand when Qt has no primary screen to ask.
    ScreenInfo info{1024, 768, 96, 96};
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        info.width = s->geometry().width();
        info.height = s->geometry().height();
        info.dpiX = s->logicalDotsPerInchX();
        info.dpiY = s->logicalDotsPerInchY();
    }
    return info;
}

double fontDpi() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96;
}

std::optional<ScreenInfo> screenOverride() {
    return override_();
}

// An empty `info` takes the override away, so screen() asks Qt again.
void setScreenOverride(std::optional<ScreenInfo> info) {
    override_() = info;
}

} // namespace platform
