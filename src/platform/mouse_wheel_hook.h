#pragma once
// Gives one window at a time a mouse-wheel operation: every wheel turn that reaches the hooked window,
// directly or passed on by one of its controls, becomes a call of the window's MouseWheel, and then goes
// on to the window as before. The hook only listens; it never takes an event away from the window.
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QWheelEvent;

namespace platform {

// What a window offers to be hooked. The arguments are the window system's wheel message: the key and
// button flags, the wheel distance (120 per notch, positive away from the user) and the pointer's screen
// position. Whatever the window writes into them is ignored.
struct MouseWheelTarget {
    virtual ~MouseWheelTarget() = default;
    virtual void MouseWheel(int32_t& MouseKeys, int32_t& Rotation, int32_t& Xpos, int32_t& Ypos) = 0;
};

// The key and button flags of a wheel message.
enum MouseKeyFlags : int32_t {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
    MK_XBUTTON1 = 0x0020,
    MK_XBUTTON2 = 0x0040,
};

struct MouseWheelState {
    // The window whose MouseWheel is called; none while nothing is hooked.
    QPointer<QWidget> WheelTargetForm;
    // The window the hook listens on; it stays named after the hook is removed.
    QPointer<QWidget> HookedWindowHandle;
    // The listener installed on the hooked window.
    QPointer<QObject> hook;
};

MouseWheelState& mouseWheelState();

// The form must be a MouseWheelTarget. Hooking another window replaces the hook of the first.
void HookMouseWheel(QWidget& form);
void UnhookMouseWheel();

int32_t MouseKeysOf(const QWheelEvent& event);

} // namespace platform
