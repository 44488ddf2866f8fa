// The controller's keys on the PC: the eight PC keys and the mouse on the key shapes of the LCD models,
// the Start key of the LED-only models with its hold times, and the voltages sent again after OK or
// Start on DC models.
#include "simulator_fixture.h"

using namespace simwindowtest;

namespace {

TEST_F(SimulatorTest, ThePcKeysPressAndReleaseTheirControllerKeys) {
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Right, 0},  {Qt::Key_Escape, 1}, {Qt::Key_Up, 2},
                                            {Qt::Key_Delete, 3}, {Qt::Key_Insert, 4}, {Qt::Key_Left, 5},
                                            {Qt::Key_Return, 6}, {Qt::Key_Down, 7}};
    ASSERT_TRUE(open(0));
    for (const auto& [k, code] : keys) {
        forgetCalls();
        key(k);
        EXPECT_EQ(calls(), (QStringList{QStringLiteral("SetNewKeyCode(%1)").arg(code),
                                        QStringLiteral("ResetNewKeyCode(%1)").arg(code)}))
            << code;
        EXPECT_TRUE(shown("OkKey")) << "keyboard presses have no pressed look";
    }
    // The loop's last calls() emptied the log, so the list below covers both keys: A adds nothing
    // and Shift+Right acts as plain Right.
    key(Qt::Key_A);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(0)", "ResetNewKeyCode(0)"})) << "shift is ignored";
}

TEST_F(SimulatorTest, AHeldPcKeyRepeatsItsPressAndComesUpOnce) {
    ASSERT_TRUE(open(0));
    forgetCalls();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The last argument marks an auto-repeat. The held key is played as repeated release and press
    // pairs; passing on those releases would let the key come up early. One real and two repeated
    // presses remain, then the single real release.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    for (QKeyEvent* e : {&press, &repeatUp, &repeatDown, &repeatUp, &repeatDown, &up})
        QCoreApplication::sendEvent(window->picPelko, e);
    EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(7)", "SetNewKeyCode(7)", "SetNewKeyCode(7)",
                                    "ResetNewKeyCode(7)"}));
}

TEST_F(SimulatorTest, OkOnADcModelSendsTheVoltagesOfTheBaseUnitAndThePresentModules) {
    for (int16_t model : {1, 9}) {
        // The flags fit ExtB alone, so ExtA and ExtC must get no voltage call.
        ASSERT_TRUE(open(model, {0, 1, 0}));
        setVoltage(0, 0, 120);
        setVoltage(0, 1, 340);
        setVoltage(2, 0, 560);
        const QString s = model == 9 ? QStringLiteral("_New_TimeSwitch") : QString();
        forgetCalls();
        key(Qt::Key_Return);
        // The voltages follow the key's release. ExtB's second value is 0 because it was never
        // set. Escape, tried next on the same window, sends none, so they belong to OK and not to
        // key presses in general.
        EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode" + s + "(6)", "ResetNewKeyCode" + s + "(6)",
                                        "UpdateVoltage_Base" + s + "(120,340)",
                                        "UpdateVoltage_ExtB" + s + "(560,0)"}));
        key(Qt::Key_Escape);
        EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode" + s + "(1)", "ResetNewKeyCode" + s + "(1)"}));
        window->close();
    }
}

TEST_F(SimulatorTest, AMouseKeyIsPressedWithItsLookAndReleasedOnTheSameKey) {
    ASSERT_TRUE(open(1));
    forgetCalls();
    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, centreOf("DelKey"));
    // A pressed key hides its shape, so a false shown() means it is held down.
    EXPECT_FALSE(shown("DelKey")) << "pressed look";
    EXPECT_TRUE(shown("AltKey"));
    // The release goes to the key remembered from the press, not to the one under the pointer.
    // Point (5, 5) is on no key, yet code 3 must come up, or the key would stay down in the
    // engine.
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(shown("DelKey"));
    EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(3)", "ResetNewKeyCode(3)"}))
        << "released away from every key";

    QTest::mousePress(window->picPelko, Qt::RightButton, {}, centreOf("DelKey"));
    QTest::mouseRelease(window->picPelko, Qt::RightButton, {}, centreOf("OkKey"));
    EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(3)", "ResetNewKeyCode(3)"}))
        << "released over another key";

    // OK by mouse sends the voltages too, here both still 0. The release over OkKey just before
    // sent none, because the key let go was DelKey.
    QTest::mousePress(window->picPelko, Qt::MiddleButton, {}, centreOf("OkKey"));
    QTest::mouseRelease(window->picPelko, Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(calls(), (QStringList{"SetNewKeyCode(6)", "ResetNewKeyCode(6)", "UpdateVoltage_Base(0,0)"}));

    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, centreOf("OkKey"));
    EXPECT_EQ(calls(), QStringList{}) << "a press beside the keys presses nothing";
}

TEST_F(SimulatorTest, TheKeyShapesHoldTheirEdges) {
    ASSERT_TRUE(open(0));
    // DelKey lies at 166, 100 and is 17 pixels across.
    const std::pair<QPoint, bool> points[] = {{{166, 100}, true},
                                              {{183, 117}, true},
                                              {{184, 108}, false},
                                              {{170, 118}, false},
                                              {{165, 108}, false}};
    for (const auto& [point, hit] : points) {
        forgetCalls();
        QTest::mousePress(window->picPelko, Qt::LeftButton, {}, point);
        QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, point);
        // A hit makes two calls, press and release. The far edges count as inside: 166 + 17 = 183
        // and 100 + 17 = 117 hit, while 184 and 118 miss.
        EXPECT_EQ(calls().size(), hit ? 2 : 0) << point.x() << "," << point.y();
    }
}

// Run states are -1 for running and 0 for stopped. The code is text because it is pasted into the
// expected call.
struct StartCase {
    int16_t runState;
    int heldSeconds;
    const char* code;
    int16_t runStateAfter;
};

TEST_F(SimulatorTest, TheStartKeysHoldTimeChoosesItsCommand) {
    // While stopped, 1 s sends 9 and 3 s sends 10, both starting the run, but 7 s sends 11 and
    // stays stopped. While running, the hold time makes no difference: 1 s and 7 s both send 9 and
    // stop.
    const StartCase cases[] = {
        {0, 1, "9", -1}, {0, 3, "10", -1}, {0, 7, "11", 0}, {-1, 1, "9", 0}, {-1, 7, "9", 0},
    };
    for (const StartCase& c : cases) {
        ASSERT_TRUE(open(2));
        if (c.runState == -1)
            window->ToggleRunState();
        forgetCalls();
        QTest::keyPress(window->picPelko, Qt::Key_Return);
        EXPECT_FALSE(shown("StartKey")) << "pressed look";
        // Each direct call of the tick handler counts as one second held, so a 7 s hold needs no
        // real waiting.
        for (int s = 0; s < c.heldSeconds; ++s)
            window->tmrTimeDifferance_Timer();
        if (c.runState == 0 && c.heldSeconds >= 5) {
            EXPECT_TRUE(window->tmrBlinkingPowerLEDTimer->isActive()) << "held 5 s: the Power LED blinks";
            EXPECT_EQ(window->LongPressFlag, -1);
        }
        if (c.runState == -1) {
            EXPECT_TRUE(shown("Run_LED")) << "the hold ticks change no LED while running";
        }
        QTest::keyRelease(window->picPelko, Qt::Key_Return);
        EXPECT_TRUE(shown("StartKey"));
        // Pressing Start sends nothing, since the command depends on the hold time and is known at
        // release. Hence a lone reset call without a SetNewKeyCode before it.
        EXPECT_EQ(calls(), QStringList{QStringLiteral("ResetNewKeyCode(%1)").arg(QLatin1String(c.code))})
            << c.runState << " held " << c.heldSeconds;
        EXPECT_EQ(window->RunState, c.runStateAfter);
        EXPECT_FALSE(window->tmrTimeDifferance->isActive());
        // Code 11 must also undo the signs of the long hold: the Power LED is steady again,
        // whatever its blink phase, and the flag returns from -1 to 0.
        if (QLatin1String(c.code) == QLatin1String("11")) {
            EXPECT_TRUE(shown("Power_LED"));
            EXPECT_FALSE(window->tmrBlinkingPowerLEDTimer->isActive());
            EXPECT_FALSE(shown("Run_LED"));
            EXPECT_EQ(window->LongPressFlag, 0);
        }
        window->close();
    }
}

TEST_F(SimulatorTest, TheStartKeyByMouseAndTheVoltagesOfDcLedModels) {
    ASSERT_TRUE(open(3, {0, 0, 1}));
    // Analog input 1 is the second argument, hence (0,777) for ExtC below.
    setVoltage(3, 1, 777);
    forgetCalls();
    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, centreOf("StartKey"));
    EXPECT_FALSE(shown("StartKey"));
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(shown("StartKey"));
    EXPECT_EQ(calls(),
              (QStringList{"ResetNewKeyCode(9)", "UpdateVoltage_Base(0,0)", "UpdateVoltage_ExtC(0,777)"}));
    EXPECT_EQ(window->RunState, -1);
    window->close();

    ASSERT_TRUE(open(2));
    forgetCalls();
    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, centreOf("StartKey"));
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, centreOf("StartKey"));
    EXPECT_EQ(calls(), QStringList{"ResetNewKeyCode(9)"}) << "AC models send no voltages";
}

TEST_F(SimulatorTest, LedOnlyModelsHaveNoKeypad) {
    ASSERT_TRUE(open(2));
    forgetCalls();
    // Return is left out because it works the Start key on these models.
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Insert,
                      Qt::Key_Delete})
        key(k);
    // The hidden OK key still has a position to click, and the hit must be ignored there.
    QTest::mousePress(window->picPelko, Qt::LeftButton, {}, centreOf("OkKey"));
    QTest::mouseRelease(window->picPelko, Qt::LeftButton, {}, centreOf("OkKey"));
    EXPECT_EQ(calls(), QStringList{});
    EXPECT_FALSE(shown("OkKey"));
    EXPECT_TRUE(shown("StartKey"));
}

} // namespace
