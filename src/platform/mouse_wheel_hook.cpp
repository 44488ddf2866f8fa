#include "platform/mouse_wheel_hook.h"

#include <QEvent>
#include <QWheelEvent>

namespace platform {
namespace {

// Listens on the hooked window. Qt hands a wheel event that a control does not use on to the control's
// parents, so the window sees each turn once, whether it came to the window or to one of its controls.
class WheelHook : public QObject {
  public:
    explicit WheelHook(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && watched == parent())
            passToTarget(*static_cast<QWheelEvent*>(event));
        return false;
    }

  private:
    // Only the vertical wheel is translated; a sideways turn is a message of its own that the hook
    // leaves alone.
    static void passToTarget(const QWheelEvent& event) {
        const int32_t rotation = event.angleDelta().y();
        if (rotation == 0)
            return;
        auto* target = dynamic_cast<MouseWheelTarget*>(mouseWheelState().WheelTargetForm.data());
        if (!target)
            return;
        int32_t keys = MouseKeysOf(event);
        int32_t distance = rotation;
        const QPoint global = event.globalPosition().toPoint();
        int32_t x = global.x();
        int32_t y = global.y();
        target->MouseWheel(keys, distance, x, y);
    }
};

void removeHook() {
    MouseWheelState& s = mouseWheelState();
    delete s.hook.data();
    s.hook = nullptr;
}

} // namespace

MouseWheelState& mouseWheelState() {
    static MouseWheelState state;
    return state;
}

void HookMouseWheel(QWidget& form) {
    removeHook();
    MouseWheelState& s = mouseWheelState();
    s.WheelTargetForm = &form;
    s.HookedWindowHandle = &form;
    s.hook = new WheelHook(form);
}

void UnhookMouseWheel() {
    removeHook();
    mouseWheelState().WheelTargetForm = nullptr;
}

int32_t MouseKeysOf(const QWheelEvent& event) {
    const Qt::MouseButtons buttons = event.buttons();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    int32_t keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (buttons & Qt::XButton1)
        keys |= MK_XBUTTON1;
    if (buttons & Qt::XButton2)
        keys |= MK_XBUTTON2;
    return keys;
}

} // namespace platform
