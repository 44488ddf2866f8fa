#pragma once
// Help is a folder of HTML pages in the install folder, one page per help context id ("help/250.html"),
// with "help/index.html" as the contents. Pages open in the user's browser.
#include <QString>

#include <functional>

namespace platform {

// Opens the page of a context id (0 = the contents); false when there is no such page or it cannot open.
bool openHelp(int contextId);
QString lastHelpError();
QString helpPagePath(int contextId);

// Where pages are handed to the desktop; tests replace it so that no browser starts.
using UrlOpener = std::function<bool(const QString& localPath)>;
UrlOpener setUrlOpener(UrlOpener opener);
bool openLocalFile(const QString& path);

} // namespace platform
