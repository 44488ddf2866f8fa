#pragma once
// Help is a folder of HTML pages in the install folder, one page per help context id ("help/250.html"),
// with "help/index.html" as the contents. Pages open in the user's browser; where the desktop has nothing
// that shows a page, in a window of the program's own.
#include <QString>

#include <functional>

namespace platform {

// Shows the page of a context id (0 = the contents); false when there is no such page.
bool openHelp(int contextId);
QString lastHelpError();
QString helpPagePath(int contextId);

// Where pages are handed to the desktop: true when something there shows the page. Tests replace it so
// that no browser starts.
using UrlOpener = std::function<bool(const QString& localPath)>;
UrlOpener setUrlOpener(UrlOpener opener);
bool openLocalFile(const QString& path);

// Shows a page of the install folder through the desktop, else, when the page is there, in the program's
// own help window; true when the desktop showed it.
bool openPage(const QString& path);

} // namespace platform
