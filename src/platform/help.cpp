#include "platform/help.h"

#include "platform/folders.h"
#include "platform/process.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {
namespace {

QString& lastError() {
    static QString text;
    return text;
}

UrlOpener& opener() {
    static UrlOpener o;
    return o;
}

} // namespace

QString helpPagePath(int contextId) {
    const QString page = contextId == 0 ? QStringLiteral("index") : QString::number(contextId);
    return installFolder() + QStringLiteral("/help/") + page + QStringLiteral(".html");
}

bool openLocalFile(const QString& path) {
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openHelp(int contextId) {
    const QString path = helpPagePath(contextId);
    if (!QFileInfo::exists(path)) {
        lastError() = QStringLiteral("Help file not found: ") + path;
        return false;
    }
    if (!openLocalFile(path)) {
        // Outside a desktop that opens pages itself, pages are handed to xdg-open; without it nothing can
        // show them, and the user needs to know what to install rather than that it failed.
        lastError() = programOnPath(QStringLiteral("xdg-open")).isEmpty()
                          ? QStringLiteral("Unable to display help: xdg-open was not found. Install the "
                                           "xdg-utils package to open ") +
                                path
                          : QStringLiteral("Unable to display help: no program is set to open web pages on "
                                           "this desktop. Choose a web browser to open ") +
                                path;
        return false;
    }
    lastError().clear();
    return true;
}

QString lastHelpError() {
    return lastError();
}

UrlOpener setUrlOpener(UrlOpener o) {
    return std::exchange(opener(), std::move(o));
}

} // namespace platform
