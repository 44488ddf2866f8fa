/*
 * Builds the about box on a small string table and drives it with simulated clicks, keys and
 * direct calls to its handlers. Texts are looked up when the box is constructed, so the language
 * offset and the screen override are set first. A right click with Shift on the picture shows a
 * hidden label and starts a timer; each tick then moves the label and counts towards a colour
 * change. Several tests call the tick handler themselves, so they depend on the number of calls
 * and not on real time.
 */
#include "shell/about_form.h"

#include "model/app_identity.h"
#include "model/app_state.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "support/small_string_table.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A line is an id, a tab and the text. The second language repeats the ids 900 higher, so 116
// becomes 1016 and 4042 becomes 4942; the language offset is added to the base id.
const QByteArray kStrings = "116\tVersion\n117\tOrbel\n4042\tQuorvel Software\n4084\t&OK\n4103\tAbout\n"
                            "1016\tversão\n1017\tOrbel BR\n4942\tQuorvel Programas\n4984\t&Aprovar\n"
                            "5003\tSobre\n";

class AboutBox : public testing::Test {
  protected:
    void SetUp() override { testsupport::useStringTable(kStrings); }

    static QColor textColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }
    // Defaults to the one combination that toggles the label, so tests for the other combinations
    // pass their modifiers explicitly.
    static void shiftRightClick(QWidget* on, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier) {
        QTest::mouseClick(on, Qt::RightButton, modifiers, QPoint(5, 5));
    }
};

TEST_F(AboutBox, ShowsTheVersionWithTwoBlanksAndItsTranslatedTexts) {
    struct Case {
        int16_t offset;
        QString version, caption, title, ok;
    };
    // %1 is filled from the application's own version text, so a new version number does not break
    // the rows; the two blanks before the bracket are part of the expected text.
    const Case cases[] = {
        {0, QStringLiteral("Version %1  (Orbel)"), QStringLiteral("About"),
         QStringLiteral("Quorvel Software"), QStringLiteral("&OK")},
        {900, QStringLiteral("versão %1  (Orbel BR)"), QStringLiteral("Sobre"),
         QStringLiteral("Quorvel Programas"), QStringLiteral("&Aprovar")},
    };
    for (const Case& c : cases) {
        // Must come before the box is built, because its texts are taken from the table at
        // construction.
        model::appState().LanguageOffset = c.offset;
        about_form box;
        EXPECT_EQ(box.lblVersion->text(), c.version.arg(model::AppVersionText()));
        EXPECT_EQ(box.windowTitle(), c.caption);
        EXPECT_EQ(box.Label7->text(), c.title);
        EXPECT_EQ(box.Command1->text(), c.ok);
        EXPECT_TRUE(box.lblEsterEgg->text().isEmpty());
        // The box is not shown here, so isVisible would be false for any child; isHidden tells
        // that the label itself was hidden.
        EXPECT_TRUE(box.lblEsterEgg->isHidden());
    }
}

TEST_F(AboutBox, OkAndEscCloseItOtherKeysDoNot) {
    struct Case {
        const char* name;
        std::function<void(about_form&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"OK", [](about_form& b) { QTest::mouseClick(b.Command1, Qt::LeftButton); }, true},
        {"Esc on the button", [](about_form& b) { QTest::keyClick(b.Command1, Qt::Key_Escape); }, true},
        {"Esc on the box", [](about_form& b) { QTest::keyClick(&b, Qt::Key_Escape); }, true},
        {"a letter", [](about_form& b) { QTest::keyClick(&b, Qt::Key_X); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        about_form box;
        // Without showing the box first, the visibility check at the end would prove nothing for
        // the cases that close it.
        box.show();
        // The spy has to exist before the action, since it records only signals sent after it is
        // attached. The count also catches a box that finishes twice.
        QSignalSpy finished(&box, &QDialog::finished);
        c.act(box);
        EXPECT_EQ(finished.count(), c.closes ? 1 : 0);
        EXPECT_EQ(box.isVisible(), !c.closes);
    }
}

TEST_F(AboutBox, ShiftRightClickOnThePictureTogglesTheScrollingLabel) {
    about_form box;
    box.show();
    shiftRightClick(box.Picture1);
    EXPECT_TRUE(box.lblEsterEgg->isVisible());
    EXPECT_EQ(box.lblEsterEgg->y(), box.Picture1->height()) << "it starts from the picture's bottom";
    EXPECT_TRUE(box.tmrEsterEgg->isActive());
    EXPECT_EQ(box.tmrEsterEgg->interval(), 50);
    EXPECT_EQ(textColour(*box.lblEsterEgg), QColor(255, 0, 0));

    // The same click again hides the label and stops the timer, but the red set on showing stays.
    shiftRightClick(box.Picture1);
    EXPECT_FALSE(box.lblEsterEgg->isVisible());
    EXPECT_FALSE(box.tmrEsterEgg->isActive());
    EXPECT_EQ(textColour(*box.lblEsterEgg), QColor(255, 0, 0));
}

TEST_F(AboutBox, OnlyARightClickWithShiftAloneToggles) {
    about_form box;
    box.show();
    // Each of the three clicks misses one condition: the wrong button, no Shift, and Shift with
    // Control added.
    QTest::mouseClick(box.Picture1, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    shiftRightClick(box.Picture1, Qt::NoModifier);
    shiftRightClick(box.Picture1, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(box.lblEsterEgg->isVisible());
    EXPECT_EQ(textColour(*box.lblEsterEgg), QColor(0, 0xC0, 0)) << "the design colour stays";
}

// A mouse event that a child widget ignores goes on to its parent, so one click could hide the
// label and then show it again through the picture.
TEST_F(AboutBox, ShiftRightClickOnTheVisibleLabelHidesItOnce) {
    about_form box;
    box.show();
    shiftRightClick(box.Picture1);
    // The label starts at the picture's bottom edge, outside the visible area, so it is moved up
    // to where a click could reach it.
    box.lblEsterEgg->move(box.lblEsterEgg->x(), 0);
    shiftRightClick(box.lblEsterEgg);
    EXPECT_FALSE(box.lblEsterEgg->isVisible()) << "the picture must not toggle it back";
    EXPECT_FALSE(box.tmrEsterEgg->isActive());
}

TEST_F(AboutBox, EachTickClimbsOnePixelAndWrapsToTheBottom) {
    about_form box;
    box.show();
    shiftRightClick(box.Picture1);
    const int bottom = box.Picture1->height();
    // Called directly, so two ticks are exactly two pixels, without waiting for the 50 ms
    // interval.
    box.tmrEsterEgg_Timer();
    box.tmrEsterEgg_Timer();
    EXPECT_EQ(box.lblEsterEgg->y(), bottom - 2);

    // The wrap depends on the label's bottom edge, so the positions are worked out from its height
    // instead of fixed numbers.
    const int h = box.lblEsterEgg->height();
    box.lblEsterEgg->move(box.lblEsterEgg->x(), 3 - h); // bottom edge at 3: still above 2
    box.tmrEsterEgg_Timer();
    EXPECT_EQ(box.lblEsterEgg->y(), 2 - h);
    box.tmrEsterEgg_Timer(); // bottom edge at 2: back to the picture's bottom
    EXPECT_EQ(box.lblEsterEgg->y(), bottom);
}

TEST_F(AboutBox, TheColourChangesOnTheTickAfterFiveHundredAndOne) {
    about_form box;
    box.show();
    // Fixes the sequence of the box's own generator, so the colour drawn later can be computed
    // again in the test.
    box.seedRandom(7);
    shiftRightClick(box.Picture1);
    for (int tick = 0; tick < 501; ++tick)
        box.tmrEsterEgg_Timer();
    EXPECT_EQ(textColour(*box.lblEsterEgg), QColor(255, 0, 0));
    // After 501 ticks the counter has reached the limit, but the check comes on the next tick, so
    // the colour is still red.
    EXPECT_EQ(box.EsterEggTicks, 501);

    box.tmrEsterEgg_Timer();
    // A second generator with the same seed repeats the box's first draw, which also proves that
    // nothing was drawn during the 501 ticks before.
    QRandomGenerator same(7);
    // Rounding a draw from 0 up to 1 times 15 gives 0 to 15, the whole palette; the two end
    // numbers come half as often as the others.
    const int number = int(std::nearbyint(same.generateDouble() * 15));
    EXPECT_EQ(textColour(*box.lblEsterEgg), about_form::QBColor(number));
    // The tick that changes the colour counts as the first of the next round, so the counter
    // restarts at 1, not 0.
    EXPECT_EQ(box.EsterEggTicks, 1);
}

// Spot checks at both ends and in the middle of the palette: 4 is the dark red at 128, while the
// bright blue at 255 is 9.
TEST_F(AboutBox, StandardColoursAreTheRuntimesSixteen) {
    EXPECT_EQ(about_form::QBColor(0), QColor(0, 0, 0));
    EXPECT_EQ(about_form::QBColor(4), QColor(128, 0, 0));
    EXPECT_EQ(about_form::QBColor(7), QColor(192, 192, 192));
    EXPECT_EQ(about_form::QBColor(9), QColor(0, 0, 255));
    EXPECT_EQ(about_form::QBColor(15), QColor(255, 255, 255));
}

TEST_F(AboutBox, ClosingStopsTheScrollingTimer) {
    about_form box;
    box.show();
    shiftRightClick(box.Picture1);
    // Calls the button's handler directly. Closing has to stop the timer too, or ticks would go on
    // for a box that is no longer on screen.
    box.Command1_Click();
    EXPECT_FALSE(box.tmrEsterEgg->isActive());
}

TEST_F(AboutBox, MeasuresTheScreenAndScalesItself) {
    // 120 dots per inch is 1.25 times the usual 96, and the override has to be in place before the
    // constructor measures the screen.
    platform::setScreenOverride(platform::ScreenInfo{1024, 768, 120, 120});
    about_form box;
    EXPECT_DOUBLE_EQ(platform::scaleState().ScreenScaleFactor, 1);
    EXPECT_EQ(platform::scaleState().ScreenDpiY, 120);
    // A twip is 1/1440 inch, so a pixel is 15 twips at 96 dpi and 12 at 120. The button's 1095
    // twips are 73 pixels, which measure 876 twips here; the box's 7470 become 5976 in the same
    // way.
    EXPECT_NEAR(platform::geometryTwips(*box.Command1).width, 1095 / 1.25, 1e-6);
    EXPECT_NEAR(platform::geometryTwips(box).height, 7470 / 1.25, 1e-6);
}

} // namespace
