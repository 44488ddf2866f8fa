/*
 * Answers height queries from a process-wide override when one is set, otherwise from Qt's primary
 * screen.
 */
#include "keyboard/screen_height.h"

#include <QGuiApplication>
#include <QScreen>

namespace keyboard {
namespace {

std::optional<int>& heightOverride() {
    static std::optional<int> height;
    return height;
}

} // namespace

int primaryScreenHeight() {
    if (heightOverride())
        return *heightOverride();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// A control reads the height once, at construction, so later changes miss it.
void setScreenHeightOverride(std::optional<int> height) {
    heightOverride() = height;
}

} // namespace keyboard
