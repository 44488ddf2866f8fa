// Pictures on paper: the orientation a picture chooses, its size scaled to the printable area, and a
// capture that fails without stopping the caller.
#include "print/picture_print.h"

#include "print_fixture.h"

#include <QLabel>

namespace {

using printtest::RecordingSurface;

// Covers the two halves of printing a picture, placing an image on a page and capturing a widget,
// and then both joined when the capture fails. The scaling test hands a blank image to a
// RecordingSurface and compares the recorded rectangle; the capture test reads pixels back; the
// failure test expects one message and an untouched surface.
class PicturePrint : public printtest::PrintTest {};

TEST_F(PicturePrint, APictureFillsTheWidthOrTheHeightOfThePrintableArea) {
    struct Case {
        const char* name;
        QSize picture;
        int16_t orientation;
        bool fillsWidth;
    };
    // Landscape area 16271 x 11338 twips, portrait 11338 x 16271 (the recording surface's A4).
    const Case cases[] = {
        {"a wide window prints landscape across the width", {1000, 600}, print::kLandscape, true},
        {"exactly the area's proportion uses the width", {16271, 11338}, print::kLandscape, true},
        {"a square prints portrait across the width", {500, 500}, print::kPortrait, true},
        {"a tall picture takes the full height", {300, 1000}, print::kPortrait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface surface;
        // Starting in the opposite orientation proves that the call chooses it. A recorded page
        // takes its orientation when first drawn on, so the switch must come before the picture.
        surface.setOrientation(c.orientation == print::kPortrait ? print::kLandscape : print::kPortrait);
        print::PrintPictureScaled(surface, QImage(c.picture, QImage::Format_RGB32));
        ASSERT_EQ(surface.pages.size(), 1u);
        EXPECT_EQ(surface.pages[0].orientation, c.orientation);
        ASSERT_EQ(surface.pages[0].pictures.size(), 1u);
        const QRectF drawn = surface.pages[0].pictures[0];
        EXPECT_EQ(drawn.topLeft(), QPointF(0, 200));
        // 1000 x 600 gives 1.667, so 16271 twips of width make a height of 9762.6. 300 x 1000
        // gives 0.3, so 16271 twips of height make a width of 4881.3.
        const double ratio = double(c.picture.width()) / c.picture.height();
        if (c.fillsWidth) {
            EXPECT_DOUBLE_EQ(drawn.width(), surface.ScaleWidth());
            EXPECT_DOUBLE_EQ(drawn.height(), surface.ScaleWidth() / ratio);
        } else {
            EXPECT_DOUBLE_EQ(drawn.height(), surface.ScaleHeight());
            EXPECT_DOUBLE_EQ(drawn.width(), surface.ScaleHeight() * ratio);
        }
    }
}

TEST_F(PicturePrint, TheCaptureIsTheWindowAsItIsDrawn) {
    QLabel window;
    window.resize(320, 120);
    window.setAutoFillBackground(true);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(p);
    const QImage picture = print::GrabFormImage(window);
    EXPECT_EQ(picture.size(), QSize(320, 120));
    // The label has no text, so this pixel can only show the palette's background.
    EXPECT_EQ(QColor(picture.pixel(5, 5)), QColor(10, 200, 30));
}

TEST_F(PicturePrint, AWindowThatCannotBeCapturedIsToldAndNothingIsDrawn) {
    QWidget empty;
    empty.resize(0, 0);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    RecordingSurface surface;
    print::PrintFormImage(empty, surface);
    ASSERT_EQ(boxes.prompts(), std::vector<QString>{"The window could not be captured."});
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
    // The surface adds a page on the first drawing or NewPage, so an empty list rules out both.
    EXPECT_TRUE(surface.pages.empty());
}

} // namespace
