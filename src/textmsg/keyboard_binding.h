#pragma once
// The on-screen keyboard is bound by name: the clavo library is loaded from the install folder and the
// control created by its programmatic identifier, so the editor needs neither its header nor a link to it.
#include <QString>

#include <optional>

class QObject;
class QWidget;

namespace textmsg {

// The control, or nullptr when the library or its entry point cannot be found.
QWidget* CreateKeyboardControl(QWidget* parent);
// Tests load the library from the build's library folder instead of beside the test program.
void setKeyboardLibraryFolder(std::optional<QString> folder);

QString KeyboardShowAlpha(QObject& control);
void KeyboardSetControlAccordingToResolution(QObject& control);

} // namespace textmsg
