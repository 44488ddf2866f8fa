// The text-message windows as a user sees them: the editor with a counter field and the on-screen
// keyboard shown, and the device screen in a run. QUORVEL_SCREENSHOT_DIR=<folder> keeps the pictures
// (text_editor.png, device_screen.png) for a person to look at.
#include "editor_fixture.h"

#include "model/app_state.h"
#include "support/text_fit.h"

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

using namespace textmsgtest;

namespace {

void keep(const QImage& shot, const char* name) {
    if (const char* folder = std::getenv("QUORVEL_SCREENSHOT_DIR"))
        shot.save(QString::fromLocal8Bit(folder) + u'/' + QLatin1String(name));
}

QColor colourAtCentreOf(const QWidget& window, const QWidget& control, const QImage& shot) {
    const QPoint centre = control.mapTo(&window, control.rect().center());
    return shot.pixelColor(centre);
}

class ScreenshotTest : public EditorTest {};

TEST_F(ScreenshotTest, TheEditorWithAFieldAndTheKeyboard) {
    useInLadder(0, model::kCounterC, 5);
    write(0, 0, {'T', 'A', 'N', 'K', ' ', 96, 2, 5, 1, 32, 32, 32});
    write(0, 12, {'L', 'E', 'V', 'E', 'L', ' ', 'O', 'K'});
    open(0);
    window->chkVirtualKeyboard->click();
    const QImage shot = window->grab().toImage();
    keep(shot, "text_editor.png");

    EXPECT_TRUE(QFontMetrics(window->Label1[0]->font()).inFont(u'T')) << "the cells' font has the letters";
    EXPECT_EQ(colourAtCentreOf(*window, *window->Label1[13], shot), QColor(192, 255, 192));
    EXPECT_EQ(colourAtCentreOf(*window, *window->Label2[0], shot).rgb() & 0xFFFFFF, 0xFFFFFFu)
        << "the field's white overlay covers its red cells";
    ASSERT_NE(window->KeyboardControl1, nullptr);
    EXPECT_TRUE(window->rect().contains(window->KeyboardControl1->geometry().bottomRight()))
        << "the keyboard lies inside the enlarged window";
}

TEST_F(ScreenshotTest, TheDeviceScreenInARun) {
    runtime::runState().SimulationRunning = true;
    textmsg::textState().DeviceScreenChecked = true;
    runtime::RunState& run = runtime::runState();
    model::program().CounterParams[4][0] = model::kBlockUsedBit;
    run.CounterValue[4] = 42;
    write(0, 0, {'T', 'A', 'N', 'K', ' ', 96, 2, 5, 1, 32, 32, 32});
    write(0, 12, {'L', 'E', 'V', 'E', 'L', ' ', 'O', 'K'});
    run.TextTriggerSource[0] = 0;
    run.Or3Result[0] = 1;
    open(0);
    ASSERT_TRUE(window->ShowTextMessages());
    const QImage shot = window->grab().toImage();
    keep(shot, "device_screen.png");
    window->ZKeyButton_MouseDown(5);
    window->ZKeyButton_MouseDown(0);
    keep(window->grab().toImage(), "device_screen_zkeys.png");

    EXPECT_EQ(window->lblMessageNum->text(), QStringLiteral("Priority Message 1 of 1"));
    EXPECT_EQ(shownRow(0), QStringLiteral("TANK 00042 ")) << "the value's sixth cell is empty";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Device Screen"));
    EXPECT_FALSE(window->frameZKeysPics->isHidden());
}

// A key of the on-screen keyboard looks the same after a click as before it, whichever way it was clicked:
// no sunken face, shifted caption or pressed colour stays behind once the button is up. A character key
// held down looks pressed, so the comparison sees a key left in that state.
TEST_F(ScreenshotTest, AClickedKeyReturnsToItsRestingLook) {
    struct Click {
        const char* name;
        const char* key;
        Qt::MouseButton button;
        bool twice;
        bool looksPressedWhileHeld;
    };
    const Click clicks[] = {
        {"a left click", "a01", Qt::LeftButton, false, true},
        {"a right click", "n05", Qt::RightButton, false, true},
        {"a double click on a bold key", "s03", Qt::LeftButton, true, true},
        {"a double click on the space bar", "s12", Qt::LeftButton, true, true},
        {"a click on Back", "cmdBack", Qt::LeftButton, false, false},
    };
    open(0);
    window->chkVirtualKeyboard->click();
    ASSERT_NE(window->KeyboardControl1, nullptr);
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        auto* key = window->KeyboardControl1->findChild<QPushButton*>(QLatin1String(c.key));
        ASSERT_NE(key, nullptr);
        QCoreApplication::processEvents();
        const QImage resting = key->grab().toImage();
        QTest::mousePress(key, c.button);
        EXPECT_EQ(key->grab().toImage() != resting, c.looksPressedWhileHeld);
        QTest::mouseRelease(key, c.button);
        if (c.twice) {
            // The window system's second press of a double click arrives as a double-click event.
            QTest::mouseDClick(key, c.button);
            QTest::mouseRelease(key, c.button);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(key->isDown());
        EXPECT_FALSE(key->isDefault()) << "a clicked key is not drawn as the window's default button";
        EXPECT_EQ(key->grab().toImage(), resting);
    }
}

// Every caption of the editor whole, in every language, with the keyboard hidden and shown, and no control
// beyond the window or over another.
TEST_F(ScreenshotTest, EveryCaptionIsWholeInEveryLanguage) {
    const std::pair<int16_t, const char*> languages[] = {{model::kEnglishOffset, "en"},
                                                         {model::kPortugueseOffset, "pt"},
                                                         {model::kPolishOffset, "pl"},
                                                         {model::kSpanishOffset, "es"}};
    for (const auto& [offset, code] : languages) {
        model::appState().LanguageOffset = offset;
        open(0);
        for (bool keyboard : {false, true}) {
            SCOPED_TRACE(std::string(code) + (keyboard ? " with the keyboard" : ""));
            if (keyboard)
                window->chkVirtualKeyboard->click();
            QCoreApplication::processEvents();
            keep(window->grab().toImage(), (QStringLiteral("text_editor_") + QLatin1String(code) +
                                            (keyboard ? "_keyboard" : "") + ".png")
                                               .toLatin1()
                                               .constData());
            std::vector<testsupport::TextFault> faults = testsupport::textFaults(*window);
            if (!keyboard) {
                // The keyboard waits below the window, wholly out of sight: no edge of it shows.
                ASSERT_NE(window->KeyboardControl1, nullptr);
                EXPECT_GE(window->KeyboardControl1->y(), window->height());
                std::erase_if(faults, [](const testsupport::TextFault& f) {
                    return f.control.startsWith(QLatin1String("KeyboardControl1"));
                });
            }
            EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, window->objectName()).toStdString();
        }
        window.reset();
    }
}

} // namespace
