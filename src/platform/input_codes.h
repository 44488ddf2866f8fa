#pragma once
// Keys, shift states and mouse buttons as numbers, which the key and mouse handlers compare with, so a
// handler reads the same whatever the toolkit's own codes are: key codes are the virtual-key numbers (Delete
// 46, F4 115), the shift state adds 1 Shift, 2 Ctrl and 4 Alt, and a mouse button is 1 left, 2 right or 4
// middle.
#include <Qt>

#include <cstdint>

class QKeyEvent;

namespace platform {

enum KeyCodes : int16_t {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyF1 = 112,
    vbKeyF4 = 115,
};

enum ShiftBits : int16_t { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

enum MouseButtons : int16_t { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// The virtual-key number of a key: letters and digits as their upper-case characters, the keys named
// above by their numbers, F1..F12 as 112..123; 0 for a key without one.
int16_t keyCodeOf(const QKeyEvent& event);
int16_t shiftStateOf(Qt::KeyboardModifiers modifiers);
int16_t mouseButtonOf(Qt::MouseButton button);

} // namespace platform
