#pragma once
// What the program asks about the operating system: the name of its version, its family, whether a
// 32-bit program runs on a 64-bit system, and a guard that keeps text boxes free of context menus.
#include "platform/host.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QEvent;

namespace model {

// The name of a version in the program's table of the versions it knows; empty for a version of a known
// family that the table does not name, "Unknown OS" for an unknown family.
QString OsName(const platform::OsVersion& version);
// The name of this host's version.
QString GetOSName();

// True when the event is one that would open a text box's context menu (the right-button press, and the
// context-menu request that follows it or comes from the keyboard) and so must not reach the box.
bool NoContextMenuWndProc(const QEvent& event);

// Keeps the context menu of the text boxes it is installed on from showing (installEventFilter). One
// filter can serve every box; the boxes get every other event as before.
class NoContextMenuFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// 1 for the old consumer family, 2 for the protected multi-user family.
int32_t GetPlatformId();
// 1 for a 32-bit program on a 64-bit system, else 0.
int16_t IsWow64();

} // namespace model
