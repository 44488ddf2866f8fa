// The Device Utilities windows and the device clock window as a user sees them, for a program with a display
// and one without: every control lies inside the window and every caption fits its control.
// QUORVEL_UTILITIES_SCREENSHOT=<file> keeps the pictures (lcd-<file>, led-<file>, long-<file>, clock-<file>).
#include "device/clock_settings.h"
#include "device/device_utilities.h"
#include "model/program_model.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Saves nothing unless the environment variable is set. The prefix goes before the file name, not
// the path: out/u.png with lcd- becomes out/lcd-u.png, so the cases don't overwrite each other.
void keep(QWidget& window, const char* prefix) {
    if (const char* path = std::getenv("QUORVEL_UTILITIES_SCREENSHOT")) {
        const QFileInfo target(QString::fromLocal8Bit(path));
        window.grab().toImage().save(target.absolutePath() + u'/' + QString::fromLatin1(prefix) +
                                     target.fileName());
    }
}

void expectEveryShownControlInsideAndReadable(QWidget& window) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether the control would show with its window, so controls that an
        // arrangement hides are left out of both checks.
        if (!b->isVisibleTo(&window))
            continue;
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(window.rect().contains(b->geometry()));
        // Buttons other than push buttons draw an indicator beside the text, so 20 pixels are held
        // back: one 100 wide leaves 80 for its caption. The mnemonic ampersand is not drawn and is
        // removed before measuring.
        const int room = qobject_cast<QPushButton*>(b) ? b->width() : b->width() - 20;
        EXPECT_LT(QFontMetrics(b->font()).horizontalAdvance(QString(b->text()).remove(u'&')), room);
    }
}

TEST(DeviceUtilitiesScreenshot, BothArrangementsShowEveryControlWhole) {
    struct Case {
        const char* prefix;
        int16_t model;
    };
    for (const Case& row : {Case{"lcd-", 1}, Case{"led-", 3}, Case{"long-", 9}}) {
        SCOPED_TRACE(row.prefix);
        // The program model is shared state, so each row starts from a cleared one and sets its
        // model before building the window.
        model::program() = testsupport::clearedProgram();
        model::program().ControllerModel = row.model;
        std::unique_ptr<QDialog> window;
        if (row.model >= 8)
            window = std::make_unique<device::frmDeviceUtilities>();
        else
            window = std::make_unique<device::frmDeviceUtilities_Other>();
        window->show();
        expectEveryShownControlInsideAndReadable(*window);
        keep(*window, row.prefix);
    }
}

TEST(DeviceUtilitiesScreenshot, ClockWindowShowsEveryControlWhole) {
    frmClockSettings window;
    window.show();
    expectEveryShownControlInsideAndReadable(window);
    // StopButton starts hidden, so the helper above has not measured it.
    EXPECT_FALSE(window.StopButton->isVisible());
    keep(window, "clock-");
}

} // namespace
