#include "editor_menus/command_states.h"
#include "model/form_translation.h"
#include "shell/frm_main.h"
#include "support/test_env.h"

#include <QImage>
#include <QMenu>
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

// An open menu as a user sees it: captions drawn, and separator lines without any text of their own, in
// every menu of the frame. QUORVEL_MENU_SCREENSHOT=<file> keeps the File menu's picture.
TEST(FrameScreenshot, OpenMenusDrawTheirSeparatorsAsBareLines) {
    frmMain frame;
    model::MainWindow() = &frame;
    model::TranslateForm(frame);
    frame.resize(900, 500);
    frame.show();
    int separators = 0;
    if (const char* keep = std::getenv("QUORVEL_MENU_SCREENSHOT")) {
        QMenu* file = frame.menu(QStringLiteral("mnuFile"));
        ASSERT_NE(file, nullptr);
        file->popup(frame.mapToGlobal(QPoint(20, 20)));
        file->grab().toImage().save(QString::fromLocal8Bit(keep));
        file->hide();
    }
    for (QMenu* menu : frame.findChildren<QMenu*>()) {
        for (QAction* item : menu->actions())
            item->setVisible(true); // the hidden separators too
        menu->popup(frame.mapToGlobal(QPoint(20, 20)));
        const QImage shot = menu->grab().toImage();
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator())
                continue;
            ++separators;
            // A caption would be drawn at the line's left edge, where the line itself is light.
            const QRect leftEdge = menu->actionGeometry(item).intersected(QRect(0, 0, 40, shot.height()));
            int dark = 0;
            for (int y = leftEdge.top(); y <= leftEdge.bottom(); ++y)
                for (int x = leftEdge.left(); x <= leftEdge.right(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 96;
            EXPECT_EQ(dark, 0) << menu->objectName().toStdString() << " separator "
                               << item->objectName().toStdString() << " shows text";
        }
        menu->hide();
    }
    EXPECT_GT(separators, 5);
    model::MainWindow() = nullptr;
}

} // namespace
