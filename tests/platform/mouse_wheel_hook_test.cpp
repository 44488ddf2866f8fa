#include "platform/mouse_wheel_hook.h"

#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WheelCall {
    int32_t keys, rotation, x, y;
};

// A window with the wheel operation, which records the calls of the hook and the wheel events it gets
// itself, and a label that does not use the wheel, so that the label's turns are passed on to it.
class WheelWindow : public QWidget, public platform::MouseWheelTarget {
  public:
    WheelWindow() {
        setObjectName(QStringLiteral("WheelWindow"));
        resize(300, 200);
        label->setObjectName(QStringLiteral("Label1"));
        label->setGeometry(10, 10, 100, 40);
    }

    void MouseWheel(int32_t& MouseKeys, int32_t& Rotation, int32_t& Xpos, int32_t& Ypos) override {
        calls.push_back({MouseKeys, Rotation, Xpos, Ypos});
        MouseKeys = Rotation = Xpos = Ypos = 0;
    }

    QLabel* label = new QLabel(this);
    std::vector<WheelCall> calls;
    int wheelEventsSeen = 0;

  protected:
    void wheelEvent(QWheelEvent* event) override {
        ++wheelEventsSeen;
        event->ignore();
    }
};

// A turn as the window system delivers it: to the widget under the pointer, passed on to its parents
// while they do not use it. Qt passes on only spontaneous events, which sendEvent never sends, so the
// event goes through notify() the way QTest delivers its mouse events.
void turnWheel(QWidget& at, QPoint angle, Qt::MouseButtons buttons = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF global = QPointF(640, 480)) {
    QWheelEvent event(QPointF(5, 5), global, QPoint(), angle, buttons, modifiers, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(&at, &event);
}

class MouseWheelHook : public testing::Test {
  protected:
    void TearDown() override { platform::UnhookMouseWheel(); }
    WheelWindow window;
};

TEST_F(MouseWheelHook, OneNotchEachWayOnTheWindowOrOnAControlPassedOn) {
    platform::HookMouseWheel(window);
    turnWheel(window, {0, 120});
    turnWheel(*window.label, {0, -120}, Qt::NoButton, Qt::NoModifier, QPointF(-20, 1500));
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[0].rotation, 120);
    EXPECT_EQ(window.calls[1].rotation, -120);
    EXPECT_EQ(window.calls[0].x, 640);
    EXPECT_EQ(window.calls[0].y, 480);
    EXPECT_EQ(window.calls[1].x, -20);
    EXPECT_EQ(window.calls[1].y, 1500);
    EXPECT_EQ(window.wheelEventsSeen, 2) << "the hook never takes the event away from the window";
}

TEST_F(MouseWheelHook, KeyAndButtonFlagsPassUnchanged) {
    struct Case {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        int32_t keys;
    };
    const Case cases[] = {
        {Qt::NoButton, Qt::NoModifier, 0},
        {Qt::LeftButton, Qt::NoModifier, platform::MK_LBUTTON},
        {Qt::RightButton, Qt::NoModifier, platform::MK_RBUTTON},
        {Qt::NoButton, Qt::ShiftModifier, platform::MK_SHIFT},
        {Qt::NoButton, Qt::ControlModifier, platform::MK_CONTROL},
        {Qt::MiddleButton, Qt::NoModifier, platform::MK_MBUTTON},
        {Qt::LeftButton | Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier, 1 | 4 | 8 | 16},
        {Qt::NoButton, Qt::AltModifier, 0},
    };
    platform::HookMouseWheel(window);
    for (const Case& c : cases)
        turnWheel(*window.label, {0, 240}, c.buttons, c.modifiers);
    ASSERT_EQ(window.calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(window.calls[i].keys, cases[i].keys) << "case " << i;
        EXPECT_EQ(window.calls[i].rotation, 240) << "case " << i;
    }
}

TEST_F(MouseWheelHook, SidewaysTurnsAreNotWheelMessages) {
    platform::HookMouseWheel(window);
    turnWheel(window, {120, 0});
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(window.wheelEventsSeen, 1);
}

TEST_F(MouseWheelHook, UnhookStopsTheCallsButTheWindowStillGetsItsEvents) {
    platform::HookMouseWheel(window);
    turnWheel(window, {0, 120});
    platform::UnhookMouseWheel();
    EXPECT_EQ(platform::mouseWheelState().WheelTargetForm, nullptr);
    turnWheel(window, {0, 120});
    turnWheel(*window.label, {0, -120});
    EXPECT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.wheelEventsSeen, 3);
}

TEST_F(MouseWheelHook, HookingAgainLeavesOneHookOnTheNewWindow) {
    WheelWindow other;
    platform::HookMouseWheel(window);
    platform::HookMouseWheel(other);
    turnWheel(window, {0, 120});
    turnWheel(other, {0, 120});
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(other.calls.size(), 1u);
}

} // namespace
