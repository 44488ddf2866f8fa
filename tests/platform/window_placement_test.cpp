// Where windows open: whole inside the screen's available area, and a dialog over the middle of its owner.
#include "platform/screen.h"
#include "platform/window_placement.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, AWindowIsMovedAndIfNeedBeShrunkIntoTheArea) {
    const QRect area(0, 30, 1024, 738); // a panel of 30 pixels along the top
    struct Case {
        const char* name;
        QRect outer;
        QRect placed;
    };
    // A size too large for the area is cut first, then the window moves as little as needed. {900,
    // 100, 400, 300} goes left to 1024 - 400 = 624, and the 768 high window is cut to 738, which
    // leaves y 30 as its only place.
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"over the panel comes down", {0, 0, 400, 300}, {0, 30, 400, 300}},
        {"above the screen comes down", {200, -20, 400, 300}, {200, 30, 400, 300}},
        {"past the bottom comes up", {100, 19, 1024, 768}, {0, 30, 1024, 738}},
        {"past the right edge comes left", {900, 100, 400, 300}, {624, 100, 400, 300}},
        {"left of the screen comes right", {-50, 100, 400, 300}, {0, 100, 400, 300}},
        {"wider than the area takes its width", {10, 100, 1200, 300}, {0, 100, 1024, 300}},
        {"as large as the area fills it", {0, 30, 1024, 738}, {0, 30, 1024, 738}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::placedWhole(c.outer, area), c.placed);
    }
}

TEST(WindowPlacement, AShownWindowIsKeptWholeOnTheScreen) {
    platform::setScreenOverride(platform::ScreenInfo{640, 480});
    QDialog dialog;
    // Hangs out on two sides: 30 pixels on the left, and at the bottom, where 400 + 200 = 600 is
    // past 480.
    dialog.setGeometry(-30, 400, 300, 200);
    dialog.show();
    QCoreApplication::processEvents();
    platform::KeepWholeOnScreen(dialog);
    // The frame is what has to fit, so the check uses the outer rectangle and not the client area.
    const QRect outer = dialog.frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 640, 480).contains(outer));
    EXPECT_EQ(outer.left(), 0);
    // QRect::bottom() is the last row inside, so 479 touches the lower edge of a 480 high screen.
    EXPECT_EQ(outer.bottom(), 479) << "moved up no further than needed";
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

TEST(WindowPlacement, ADialogOpensOverTheMiddleOfItsOwner) {
    platform::setScreenOverride(platform::ScreenInfo{1024, 768});
    QMainWindow owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    platform::CentreOnOwner(dialog);
    // The owner's middle is (399, 299), which puts the dialog at (300, 250).
    EXPECT_EQ(dialog.geometry().center(), owner.geometry().center());

    owner.move(900, 650); // partly past the corner: the dialog stays on the screen
    QCoreApplication::processEvents();
    platform::CentreOnOwner(dialog);
    // Centred on the owner the dialog would start at (1100, 800). It is held at the corner
    // instead: 1024 - 200 = 824 and 768 - 100 = 668.
    EXPECT_EQ(dialog.geometry(), QRect(824, 668, 200, 100));
}

TEST(WindowPlacement, ADialogWithoutAnOwnerOpensInTheMiddleOfTheScreen) {
    platform::setScreenOverride(platform::ScreenInfo{1024, 768});
    QDialog dialog;
    dialog.resize(200, 100);
    platform::CentreOnOwner(dialog);
    // Half of what is left over on each side: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    EXPECT_EQ(dialog.geometry(), QRect(412, 334, 200, 100));
}

} // namespace
