// The simulated wiring: input boxes become the engine's input masks, voltage bars its analog voltages
// with the boxes of inputs 7 and 8 following them, and the output bytes light only the outputs whose bit
// changed. The run-state switch and the supply box belong here too.
#include "simulator_fixture.h"

using namespace simwindowtest;

namespace {

TEST_F(SimulatorTest, AnInputBoxSendsItsModulesMaskAndShowsItsLedWhereTheModelHasOne) {
    // Boxes count from 0 and the mask is 1 shifted by the box number: box 2 gives 4, box 5 gives
    // 32, box 7 gives 128. Module 0 is the base unit, 1 to 3 are ExtA to ExtC.
    struct Case {
        int16_t model;
        int module;
        int box;
        const char* call;
        bool ledShown;
    } cases[] = {
        {0, 0, 2, "UpdateInputs_Base(4)", false}, // LCD base units have no input LEDs
        {2, 0, 2, "UpdateInputs_Base(4)", true},  {0, 1, 0, "UpdateInputs_ExtA(1)", true},
        {0, 3, 5, "UpdateInputs_ExtC(32)", true}, {8, 2, 7, "UpdateInputs_ExtB_New_TimeSwitch(128)", true},
    };
    const char* const leds[4] = {"InputLED_Base", "InputLED_EXTA", "InputLED_EXTB", "InputLED_EXTC"};
    for (const Case& c : cases) {
        ASSERT_TRUE(open(c.model, {1, 1, 1}));
        forgetCalls();
        clickInput(c.module, c.box);
        EXPECT_EQ(calls(), QStringList{QLatin1String(c.call)}) << c.model << " " << c.module;
        EXPECT_EQ(input(c.module, c.box)->pictureKey(), QStringLiteral("I_ON"));
        const QString led = platform::controlName(QLatin1String(leds[c.module]), c.box);
        EXPECT_EQ(window->modules[c.module].picture->isShapeVisible(led), c.ledShown) << c.model;
        EXPECT_TRUE(window->tmrInfinit->isActive()) << "the run tick starts again after the handler";
        clickInput(c.module, c.box);
        EXPECT_EQ(input(c.module, c.box)->pictureKey(), QStringLiteral("I_OFF"));
        EXPECT_FALSE(window->modules[c.module].picture->isShapeVisible(led));
        window->close();
    }
}

TEST_F(SimulatorTest, CheckingAnAnalogInputLiftsALowVoltageToTenVolts) {
    ASSERT_TRUE(open(1));
    // Voltages are in hundredths, so 500 is 5.00 V. Box 6 belongs to analog input 0 and box 7 to
    // analog input 1.
    setVoltage(0, 0, 500);
    forgetCalls();
    clickInput(0, 6);
    // The voltage is expected before the mask. Reading calls() also empties the log, so the next
    // click is checked without another forgetCalls().
    EXPECT_EQ(calls(), (QStringList{"UpdateVoltage_Base(1000,0)", "UpdateInputs_Base(64)"}));
    EXPECT_EQ(window->modules[0].voltageLabels[0]->text(), QStringLiteral("10.00"));

    clickInput(0, 6); // unchecking drops 10.00 V to 0.00 V
    EXPECT_EQ(calls(), (QStringList{"UpdateVoltage_Base(0,0)", "UpdateInputs_Base(0)"}));

    // 8.00 V is below the 8.18 V at which a box checks itself, so this click checks the box. Were
    // it checked already, the click would uncheck it and the mask would be 0, not 64.
    setVoltage(0, 0, 800);
    forgetCalls();
    clickInput(0, 6);
    EXPECT_EQ(calls(), QStringList{"UpdateInputs_Base(64)"}) << "8.00 V is high enough already";
    EXPECT_EQ(window->modules[0].voltageLabels[0]->text(), QStringLiteral("08.00"));
}

TEST_F(SimulatorTest, LoweringAVoltageStepByStepUnchecksItsBoxAndDropsItToZero) {
    ASSERT_TRUE(open(1));
    setVoltage(0, 1, 900);
    EXPECT_TRUE(input(0, 7)->isChecked()) << "raised past 8.18 V the box checks itself";
    setVoltage(0, 1, 409);
    forgetCalls();
    // Adding to the bar's value lowers the voltage. The step's own voltage goes out first, then
    // the drop to zero that comes with unchecking, then the mask without bit 128.
    bar(0, 1)->triggerAction(QAbstractSlider::SliderSingleStepAdd); // one step down: 4.08 V
    EXPECT_EQ(calls(),
              (QStringList{"UpdateVoltage_Base(0,408)", "UpdateVoltage_Base(0,0)", "UpdateInputs_Base(0)"}));
    EXPECT_FALSE(input(0, 7)->isChecked());
    EXPECT_EQ(window->modules[0].voltageLabels[1]->text(), QStringLiteral("00.00"));

    setVoltage(0, 1, 300);
    forgetCalls();
    bar(0, 1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(calls(), QStringList{"UpdateVoltage_Base(0,299)"})
        << "an unchecked box lets the voltage go on down";
}

TEST_F(SimulatorTest, OnAcModelsTheAnalogBoxesAreOrdinaryInputs) {
    ASSERT_TRUE(open(0));
    forgetCalls();
    clickInput(0, 6);
    EXPECT_EQ(calls(), QStringList{"UpdateInputs_Base(64)"});
    // The bar runs opposite to the voltage, so a lift to 10.00 V would have moved it away from
    // 1000.
    EXPECT_EQ(bar(0, 0)->value(), 1000);
    EXPECT_FALSE(bar(0, 0)->isVisible());
}

// The engine reads input 7 as on from 2.36 V; a click on another box must not switch it off.
TEST_F(SimulatorTest, OnDcModelsAnotherBoxKeepsInputsSevenAndEightAsTheEngineComputedThem) {
    ASSERT_TRUE(open(1, {1, 0, 0}));
    setVoltage(1, 0, 300);
    // 3.00 V is on for the engine but too low to check the box, so bit 64 below cannot come from
    // the box.
    ASSERT_FALSE(input(1, 6)->isChecked());
    forgetCalls();
    clickInput(1, 0);
    // 65 is box 0 (1) plus input 7 (64). Box 1 makes it 67, and at 1.00 V input 7 drops out,
    // leaving 1 + 2 + 4 = 7. The voltages must fall in this order: 2.00 V counts as on because
    // 3.00 V came before it.
    EXPECT_EQ(calls(), QStringList{"UpdateInputs_ExtA(65)"});
    setVoltage(1, 0, 200); // inside the engine's hysteresis: still on
    forgetCalls();
    clickInput(1, 1);
    EXPECT_EQ(calls(), QStringList{"UpdateInputs_ExtA(67)"});
    setVoltage(1, 0, 100);
    forgetCalls();
    clickInput(1, 2);
    EXPECT_EQ(calls(), QStringList{"UpdateInputs_ExtA(7)"});
}

TEST_F(SimulatorTest, OutputsChangeOnlyWhereTheirBitChanged) {
    ASSERT_TRUE(open(2, {1, 0, 0}));
    engine().setOutputs(0, 0x01);
    window->tmrInfinit_Timer();
    EXPECT_EQ(window->modules[0].outputs[0]->pictureKey(), QStringLiteral("Q_ON"));
    EXPECT_TRUE(shown("OutputLED_Base(0)"));
    // The marker is a probe that a redraw of output 0 would overwrite. From 0x01 to 0x05 just bit
    // 2 differs, so output 2 lights and the marker stays until 0x04 clears bit 0.
    window->modules[0].outputs[0]->setPictureKey(QStringLiteral("marker"));
    engine().setOutputs(0, 0x05);
    engine().setOutputs(1, 0x08);
    window->tmrInfinit_Timer();
    EXPECT_EQ(window->modules[0].outputs[0]->pictureKey(), QStringLiteral("marker"))
        << "an unchanged bit is not touched";
    EXPECT_EQ(window->modules[0].outputs[1]->pictureKey(), QStringLiteral("Q_OFF"));
    EXPECT_EQ(window->modules[0].outputs[2]->pictureKey(), QStringLiteral("Q_ON"));
    EXPECT_EQ(window->modules[1].outputs[3]->pictureKey(), QStringLiteral("Q_ON"));
    EXPECT_TRUE(window->modules[1].picture->isShapeVisible(QStringLiteral("OutputLED_EXTA(3)")));
    EXPECT_EQ(window->LastOutputs, (std::array<uint8_t, 4>{0x05, 0x08, 0, 0}));
    engine().setOutputs(0, 0x04);
    window->tmrInfinit_Timer();
    EXPECT_EQ(window->modules[0].outputs[0]->pictureKey(), QStringLiteral("Q_OFF"));
    EXPECT_FALSE(shown("OutputLED_Base(0)"));
}

TEST_F(SimulatorTest, LcdBaseUnitsShowNoOutputLeds) {
    ASSERT_TRUE(open(0));
    engine().setOutputs(0, 0x01);
    window->tmrInfinit_Timer();
    EXPECT_EQ(window->modules[0].outputs[0]->pictureKey(), QStringLiteral("Q_ON"));
    EXPECT_FALSE(shown("OutputLED_Base(0)"));
}

TEST_F(SimulatorTest, TheRunStateSwitchTogglesTheRunLed) {
    ASSERT_TRUE(open(2));
    // -1 is running and 0 is stopped. Setting state and timer by hand gives the toggle a known
    // start.
    window->RunState = -1;
    window->tmrBlinkingRunStopLEDTimer->stop();
    window->ToggleRunState();
    EXPECT_EQ(window->RunState, 0);
    EXPECT_TRUE(window->tmrBlinkingRunStopLEDTimer->isActive());
    window->ToggleRunState();
    EXPECT_EQ(window->RunState, -1);
    EXPECT_FALSE(window->tmrBlinkingRunStopLEDTimer->isActive());
    // Blinking may stop in its dark phase, so the LED must be shown again explicitly.
    EXPECT_TRUE(shown("Run_LED"));
}

TEST_F(SimulatorTest, TheSupplyBoxChangesNothing) {
    ASSERT_TRUE(open(1));
    forgetCalls();
    QTest::mouseClick(window->chkSupply, Qt::LeftButton);
    // The box's own picture does flip; it is the engine that must hear nothing.
    EXPECT_EQ(window->chkSupply->pictureKey(), QStringLiteral("DC_ON"));
    EXPECT_EQ(calls(), QStringList{});
}

} // namespace
