// The entry point a host that binds the library by name resolves: it creates a control by its
// programmatic identifier, so the host needs neither the class's header nor a link to the library.
#include "keyboard/keyboard_control.h"

#include <cstring>

extern "C" Q_DECL_EXPORT QWidget* CreateControl(const char* programmaticId, QWidget* parent) {
    if (!programmaticId || std::strcmp(programmaticId, "clavo.KeyboardControl") != 0)
        return nullptr;
    return new keyboard::KeyboardControl(parent);
}
