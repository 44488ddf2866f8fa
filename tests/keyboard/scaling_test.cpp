// Scaling to the screen: on screens up to 768 pixels high the frame and every key shrink by the screen
// height over 768, once per call; taller screens and resizing the control leave the layout alone.
#include "keyboard/keyboard_control.h"
#include "keyboard/screen_height.h"

#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/screen.h"

#include <QGroupBox>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using keyboard::KeyboardControl;
using platform::TwipsRect;

// In twips, for values that should come out exactly; the tests that divide by less convenient
// factors pass a wider tolerance of 1e-3.
constexpr double kExact = 1e-9;

class KeyboardScaling : public testing::Test {
  protected:
    // The override outlives the control that was built under it, so it is cleared here to keep one
    // test's screen height out of the next.
    void TearDown() override { keyboard::setScreenHeightOverride(std::nullopt); }

    // The height is set before the control is built, so the control meets it from its constructor
    // onwards.
    std::unique_ptr<KeyboardControl> controlOnScreen(int height) {
        keyboard::setScreenHeightOverride(height);
        return std::make_unique<KeyboardControl>(keyboard::KeyTable{}, nullptr);
    }
};

void expectRect(const TwipsRect& actual, const TwipsRect& expected, double tolerance = kExact) {
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// Holds the 54 keys by name and the frame under "frame", 55 entries in all, so that layouts taken
// before and after a change can be compared item by item.
std::map<QString, TwipsRect> geometryOf(const KeyboardControl& control) {
    std::map<QString, TwipsRect> geometry;
    for (const keyboard::KeyButton* key : control.keys())
        geometry[key->name()] = platform::geometryTwips(*key);
    geometry[QStringLiteral("frame")] = platform::geometryTwips(*control.frame());
    return geometry;
}

TEST_F(KeyboardScaling, KeysStandWhereTheyWereDesigned) {
    // A screen above 768 and no scaling call leave the designed positions to be read directly.
    const auto control = controlOnScreen(1024);
    const std::pair<const char*, TwipsRect> places[] = {
        {"s01", {120, 240, 375, 325}},         {"n01", {600, 240, 375, 325}},
        {"s03", {5880, 240, 375, 325}},        {"cmdBack", {6360, 240, 495, 325}},
        {"cmdTab", {120, 600, 525, 325}},      {"q17", {720, 600, 375, 325}},
        {"s06", {6480, 600, 375, 325}},        {"cmdCaps", {120, 960, 645, 325}},
        {"a01", {840, 960, 375, 325}},         {"s08", {5640, 960, 375, 325}},
        {"cmdEnter", {6120, 960, 735, 325}},   {"cmdShift", {120, 1320, 885, 325}},
        {"z26", {1080, 1320, 375, 325}},       {"s11", {5400, 1320, 375, 325}},
        {"cmdShift2", {5910, 1320, 925, 325}}, {"s12", {960, 1680, 4935, 375}},
    };
    for (const auto& [name, place] : places) {
        SCOPED_TRACE(name);
        expectRect(platform::geometryTwips(*control->key(QLatin1String(name))), place);
    }
    expectRect(platform::geometryTwips(*control->frame()), {120, 0, 6975, 2175});
    expectRect(platform::geometryTwips(*control), {0, 0, 7245, 2295});
}

struct ScreenCase {
    int height;
    // 768 divided by the screen height, by which positions and sizes are divided: at 600 it is
    // 1.28, and n01 moves from 600 to 468.75. At 1024 it is 0.75, which would enlarge the keys if
    // applied; the expected rectangles show that factors below 1 change nothing.
    double factor;
    TwipsRect n01;
    TwipsRect frame;
};

TEST_F(KeyboardScaling, LowScreensShrinkTheFrameAndKeysOnceTallOnesKeepThem) {
    const ScreenCase cases[] = {
        {1024, 0.75, {600, 240, 375, 325}, {120, 0, 6975, 2175}},
        {800, 0.96, {600, 240, 375, 325}, {120, 0, 6975, 2175}},
        {768, 1.0, {600, 240, 375, 325}, {120, 0, 6975, 2175}},
        {600, 1.28, {468.75, 187.5, 292.96875, 253.90625}, {93.75, 0, 5449.21875, 1699.21875}},
        {480, 1.6, {375, 150, 234.375, 203.125}, {75, 0, 4359.375, 1359.375}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.height);
        const auto control = controlOnScreen(c.height);
        EXPECT_DOUBLE_EQ(control->scaleFactor(), c.factor);
        control->Set_Control_According_To_Resolution();
        expectRect(platform::geometryTwips(*control->key(QStringLiteral("n01"))), c.n01);
        expectRect(platform::geometryTwips(*control->frame()), c.frame);
        // The control's own box keeps its designed size at every height, because the call scales
        // only what is inside it.
        expectRect(platform::geometryTwips(*control), {0, 0, 7245, 2295});
    }
}

TEST_F(KeyboardScaling, EveryKeyShrinksByTheSameRatio) {
    const auto control = controlOnScreen(600);
    const auto designed = geometryOf(*control);
    control->Set_Control_According_To_Resolution();
    const auto scaled = geometryOf(*control);
    // Checked before the loop so that a missing or doubly named key is reported here instead of as
    // a failed lookup.
    ASSERT_EQ(scaled.size(), 55u);
    for (const auto& [name, before] : designed) {
        SCOPED_TRACE(name.toStdString());
        expectRect(scaled.at(name),
                   {before.left * 600 / 768, before.top * 600 / 768, before.width * 600 / 768,
                    before.height * 600 / 768},
                   1e-3);
    }
    // Its edges at 50, 87.5, 307.03 and 107.03 pixels, each rounded to a whole pixel.
    EXPECT_EQ(control->key(QStringLiteral("s12"))->geometry(), QRect(50, 88, 257, 19)) << "in whole pixels";
}

TEST_F(KeyboardScaling, EachCallShrinksTheLayoutAgain) {
    const auto control = controlOnScreen(600);
    control->Set_Control_According_To_Resolution();
    control->Set_Control_According_To_Resolution();
    // The second call divides the already reduced layout again: 1.28 * 1.28 = 1.6384, so n01 ends
    // near 366.2 and not at 468.75. A host that wants the screen's ratio must call it once.
    expectRect(platform::geometryTwips(*control->key(QStringLiteral("n01"))),
               {600 / 1.6384, 240 / 1.6384, 375 / 1.6384, 325 / 1.6384}, 1e-3);
}

TEST_F(KeyboardScaling, ResizingTheControlMovesNoKey) {
    const auto control = controlOnScreen(600);
    control->show();
    const auto before = geometryOf(*control);
    // First larger than the designed box, then smaller than the frame, so both stretching and
    // squeezing would be noticed.
    control->resize(900, 400);
    control->resize(120, 40);
    const auto after = geometryOf(*control);
    for (const auto& [name, rect] : before)
        expectRect(after.at(name), rect);
}

// The host shrinks the control's box with its other controls and leaves the keys to the control, so a
// key is scaled exactly once when the host's window loads.
TEST_F(KeyboardScaling, AHostWindowScalesTheBoxAndTheControlItsKeys) {
    // The platform and the keyboard have separate screen overrides. Both are set to 600 so that
    // the form and the keys shrink by the same 1.28.
    platform::setScreenOverride(platform::ScreenInfo{1024, 600, 96, 96});
    platform::MeasureScreenScaleFactor();
    QWidget form;
    form.setObjectName(QStringLiteral("run_text_form"));
    platform::setGeometryTwips(form, 0, 0, 7800, 6000);
    keyboard::setScreenHeightOverride(600);
    // The form is the parent and deletes the control.
    auto* control = new KeyboardControl(keyboard::KeyTable{}, &form);
    control->setObjectName(QStringLiteral("KeyboardControl1"));
    platform::setGeometryTwips(*control, 240, 3120, 7095, 2175);
    control->Set_Control_According_To_Resolution();
    // This must shrink the box, 240 / 1.28 = 187.5, without reaching the keys, which the call
    // before has already scaled. A second division would put n01 near 366.2 where 468.75 is
    // expected.
    platform::ScaleFormForResolution(form);

    expectRect(platform::geometryTwips(*control), {187.5, 2437.5, 5542.96875, 1699.21875});
    expectRect(platform::geometryTwips(*control->key(QStringLiteral("n01"))),
               {468.75, 187.5, 292.96875, 253.90625});
    expectRect(platform::geometryTwips(*control->frame()), {93.75, 0, 5449.21875, 1699.21875});
}

} // namespace
