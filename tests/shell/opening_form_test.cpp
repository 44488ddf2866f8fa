/*
 * Exercises the splash window's life: construction loads it, starts its timer and puts the wait
 * pointer on itself and the main window; closing it stops the timer and gives the main window its
 * default pointer back. The fixture supplies the string table and a main window that outlives each
 * splash, so its pointer can be checked after the close. Language and screen are set before
 * construction, because captions and scaled geometry are settled there.
 */
#include "shell/opening_form.h"

#include "model/app_identity.h"
#include "model/app_state.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "support/small_string_table.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Portuguese texts sit 900 above the English ones, so 4042 pairs with 4942.
const QByteArray kStrings = "116\tVersion\n117\tOrbel\n4042\tQuorvel Software\n"
                            "1016\tversão\n1017\tOrbel BR\n4942\tQuorvel Programas\n";

class Splash : public testing::Test {
  protected:
    void SetUp() override { testsupport::useStringTable(kStrings); }
    QWidget mainWindow;
};

// Exactly one signal counts as closed: none means still open, and a second would mean that one
// action finished the dialog twice.
bool isClosed(const QSignalSpy& finished) {
    return finished.count() == 1;
}

TEST_F(Splash, LoadStartsTheFourSecondTimerAndTheWaitPointers) {
    // Never shown here: timer and pointers must already be set by the constructor.
    opening_form splash(&mainWindow);
    EXPECT_TRUE(splash.SplashTimer->isActive());
    EXPECT_EQ(splash.SplashTimer->interval(), 4000);
    EXPECT_GT(splash.SplashTimer->remainingTime(), 3000) << "the four seconds count from the load";
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(mainWindow.cursor().shape(), Qt::WaitCursor);
}

TEST_F(Splash, EachWayOfClosingStopsTheTimerAndGivesBackTheDefaultPointer) {
    struct Case {
        const char* name;
        std::function<void(opening_form&)> act;
        bool closes;
    };
    // Esc closes the splash just as a letter does, while F5 and Shift, which type no character,
    // leave it open with its timer running.
    const Case cases[] = {
        {"timer", [](opening_form& s) { s.SplashTimer_Timer(); }, true},
        {"click", [](opening_form& s) { QTest::mouseClick(s.Picture1, Qt::LeftButton); }, true},
        {"letter key", [](opening_form& s) { QTest::keyClick(s.Picture1, Qt::Key_A); }, true},
        {"Esc", [](opening_form& s) { QTest::keyClick(s.Picture1, Qt::Key_Escape); }, true},
        {"function key", [](opening_form& s) { QTest::keyClick(s.Picture1, Qt::Key_F5); }, false},
        {"window closed", [](opening_form& s) { s.close(); }, true},
        {"Shift alone", [](opening_form& s) { QTest::keyClick(s.Picture1, Qt::Key_Shift); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new splash for each case sets the main window's wait pointer again, so no case depends
        // on how the one before ended.
        opening_form splash(&mainWindow);
        splash.show();
        QSignalSpy finished(&splash, &QDialog::finished);
        c.act(splash);
        EXPECT_EQ(isClosed(finished), c.closes);
        EXPECT_EQ(splash.isVisible(), !c.closes);
        EXPECT_EQ(splash.SplashTimer->isActive(), !c.closes);
        EXPECT_EQ(mainWindow.cursor().shape(), c.closes ? Qt::ArrowCursor : Qt::WaitCursor);
    }
}

TEST_F(Splash, ShownModallyItClosesItselfWhenItsTimerFires) {
    // With no handler installed, showModal has to run the dialog for real, which lets the timer
    // fire.
    platform::setModalHandler({});
    opening_form splash(&mainWindow);
    splash.SplashTimer->setInterval(50);
    splash.SplashTimer->start();
    // A fallback against hanging: if the splash's own timer doesn't close it, this ends it after
    // five seconds with Rejected, which fails the check below.
    QTimer::singleShot(5000, &splash, [&splash] { splash.done(QDialog::Rejected); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::showModal(splash), QDialog::Accepted);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(mainWindow.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Splash, WorksWithoutAMainWindow) {
    opening_form splash;
    QSignalSpy finished(&splash, &QDialog::finished);
    // Closing also resets the main window's pointer, so both construction and close must cope with
    // having no such window.
    splash.Picture1_Click();
    EXPECT_TRUE(isClosed(finished));
}

TEST_F(Splash, ClosedBeforeItWasShownItLoadsAfreshWhenShown) {
    opening_form splash(&mainWindow);
    // Closing undoes what the constructor loaded; show() must then start the timer and set the
    // wait pointer again.
    splash.SplashTimer_Timer();
    ASSERT_FALSE(splash.SplashTimer->isActive());
    splash.show();
    EXPECT_TRUE(splash.SplashTimer->isActive());
    EXPECT_EQ(mainWindow.cursor().shape(), Qt::WaitCursor);
}

TEST_F(Splash, VersionAndTitleFollowTheLanguage) {
    struct Case {
        int16_t offset;
        QString version, title;
    };
    const Case cases[] = {
        {0, QStringLiteral("Version %1   (Orbel)"), QStringLiteral("Quorvel Software")},
        {900, QStringLiteral("versão %1   (Orbel BR)"), QStringLiteral("Quorvel Programas")},
    };
    for (const Case& c : cases) {
        model::appState().LanguageOffset = c.offset;
        opening_form splash(&mainWindow);
        EXPECT_EQ(splash.lblVersion->text(), c.version.arg(model::AppVersionText()));
        // The label and the version folder's name must stay the same text, in either language.
        EXPECT_EQ(splash.lblVersion->text(), model::VersionFolderName());
        EXPECT_EQ(splash.Label7->text(), c.title);
        EXPECT_EQ(splash.windowTitle(), c.title);
    }
}

TEST_F(Splash, ScalesItselfForALowScreenAndStretchesThePicture) {
    platform::setScreenOverride(platform::ScreenInfo{800, 600, 96, 96});
    opening_form splash(&mainWindow);
    // 1.28 is 768 / 600, and equally 1024 / 800.
    EXPECT_DOUBLE_EQ(platform::scaleState().ScreenScaleFactor, 1.28);
    EXPECT_EQ(platform::scaleState().ScreenDpiX, 96);
    const auto picture = platform::geometryTwips(*splash.Picture1);
    // 840 / 1.28 is 656.25 twips. The narrow tolerance demands that fractions are kept: at 15
    // twips to the pixel, rounding to 44 whole pixels would give 660 and fail.
    EXPECT_NEAR(picture.top, 840 / 1.28, 1e-6);
    EXPECT_NEAR(picture.height, 6375 / 1.28, 1e-6);
    EXPECT_NEAR(platform::geometryTwips(splash).width, 6585 / 1.28, 1e-6);
    EXPECT_EQ(splash.Picture1->pixmap().size(), splash.Picture1->size());
}

} // namespace
