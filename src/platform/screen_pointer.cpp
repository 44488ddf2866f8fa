// The screen's pointer as one override cursor of the application, set or removed whole.
#include "platform/screen_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
bool& hourglass() {
    static bool shown = false;
    return shown;
}
} // namespace

void showHourglass() {
    if (hourglass())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    hourglass() = true;
}

void showNormalPointer() {
    if (!hourglass())
        return;
    QGuiApplication::restoreOverrideCursor();
    hourglass() = false;
}

bool hourglassShown() {
    return hourglass();
}

} // namespace platform
