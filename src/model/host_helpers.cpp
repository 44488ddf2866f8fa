/*
 * Turns the platform layer's version record into a display name and decides which events an event
 * filter swallows. The name lookup takes two steps: the family picks a table, then the version
 * numbers pick the entry, by minor number in one family and by major number in the other. The
 * functions keep no state, and those without a version argument ask the platform layer on each
 * call.
 */
#include "model/host_helpers.h"

#include <QMouseEvent>

namespace model {
namespace {

constexpr int kConsumerFamily = 1;
constexpr int kMultiUserFamily = 2;
// Minor version 10 of the consumer family from this build on is its second edition.
constexpr int kSecondEditionBuild = 2183;

// The major number is not looked at: a minor number of 10 is enough to reach the build test.
QString consumerFamilyName(const platform::OsVersion& version) {
    switch (version.minor) {
    case 0:
        return QStringLiteral("Windows 95");
    case 10:
        // Build 2182 still gives the first name, build 2183 the second.
        return version.build < kSecondEditionBuild ? QStringLiteral("Windows 98")
                                                   : QStringLiteral("Windows 98 SE");
    case 90:
        return QStringLiteral("Windows Millennium Edition");
    default:
        return QString();
    }
}

QString multiUserFamilyName(const platform::OsVersion& version) {
    switch (version.major) {
    case 3:
        return QStringLiteral("Windows NT 3.51");
    case 4:
        return QStringLiteral("Windows NT 4.0");
    case 5:
        if (version.minor == 0)
            return QStringLiteral("Windows 2000");
        if (version.minor == 1)
            return QStringLiteral("Windows XP");
        // Reached for each minor number other than 0 and 1, so 5.2 and 5.3 share this name.
        return QStringLiteral("Windows Server 2003");
    default:
        return QString();
    }
}

} // namespace

QString OsName(const platform::OsVersion& version) {
    if (version.platformId == kConsumerFamily)
        return consumerFamilyName(version);
    if (version.platformId == kMultiUserFamily)
        return multiUserFamilyName(version);
    return QStringLiteral("Unknown OS");
}

QString GetOSName() {
    return OsName(platform::osVersion());
}

bool NoContextMenuWndProc(const QEvent& event) {
    switch (event.type()) {
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The cast holds because only the two mouse event types reach this line. Presses of other
        // buttons give false and go on to the box.
        return static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
    default:
        return false;
    }
}

bool NoContextMenuFilter::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the delivery, so the watched object does not get the event.
    if (NoContextMenuWndProc(*event))
        return true;
    return QObject::eventFilter(watched, event);
}

int32_t GetPlatformId() {
    return platform::osVersion().platformId;
}

int16_t IsWow64() {
    return platform::runsUnderWow64() ? 1 : 0;
}

} // namespace model
