#pragma once
// Where the control's files live: its key table beside the library file, which is never written, and its
// scratch file in the user's folder (the one that holds Config.ini).
#include <QString>

namespace keyboard {

// The folder of the loaded clavo library.
QString controlFolder();
QString userFolder();

QString VirtualKeysFile();
QString VirtualTextFile();

} // namespace keyboard
