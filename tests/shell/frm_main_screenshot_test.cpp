#include "editor_menus/command_states.h"
#include "model/form_translation.h"
#include "shell/frm_main.h"
#include "support/test_env.h"

#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts the pixels of a region that differ from its first pixel: a blank region has none.
int drawnPixels(const QImage& image, const QRect& region) {
    const QRgb background = image.pixel(region.topLeft());
    int drawn = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            drawn += image.pixel(x, y) != background;
    return drawn;
}

// The frame as a user first sees it: every toolbar button with a picture shows it, the menu bar carries
// translated captions. QUORVEL_SCREENSHOT=<file> keeps the picture for a person to look at.
TEST(FrameScreenshot, ToolbarPicturesAndMenuCaptionsAreDrawn) {
    frmMain frame;
    model::MainWindow() = &frame;
    model::TranslateForm(frame);
    editor_menus::SetToolbarToolTips();
    frame.resize(900, 500);
    frame.show();
    const QImage shot = frame.grab().toImage();
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(keep));

    for (const char* key : {"New", "Open", "Save", "Cut", "Undo", "Find", "SimulationWithPC", "Help"}) {
        QWidget* button = frame.toolbarMain->widgetForAction(frame.toolbarButton(key));
        ASSERT_NE(button, nullptr) << key;
        const QRect area(button->mapTo(&frame, QPoint(0, 0)), button->size());
        EXPECT_GT(drawnPixels(shot, area.adjusted(4, 4, -4, -4)), 20) << key << " shows no picture";
    }
    EXPECT_EQ(frame.item("mnuFile")->text(), "&File");
    model::MainWindow() = nullptr;
}

} // namespace
