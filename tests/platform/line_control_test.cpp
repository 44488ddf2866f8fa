#include "platform/line_control.h"

#include "platform/forms.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(LineControl, CoversItsEndsInTheContainerAndPaintsBetweenThem) {
    QWidget container;
    container.resize(200, 200);
    platform::LineControl line(&container);
    EXPECT_EQ(platform::controlTypeName(line), "Line");
    EXPECT_TRUE(line.testAttribute(Qt::WA_TransparentForMouseEvents));

    line.setEnds(1500, 300, 150, 1500); // pixels (100, 20) to (10, 100)
    const QRect box = line.geometry();
    EXPECT_TRUE(box.contains(QPoint(100, 20)));
    EXPECT_TRUE(box.contains(QPoint(10, 100)));

    line.setY1(1500); // horizontal at y 100: the box stays visible around it
    EXPECT_GT(line.geometry().height(), 0);
    EXPECT_TRUE(line.geometry().contains(QPoint(55, 100)));

    line.setBorderColor(Qt::red);
    line.setBorderWidth(3);
    QImage image(container.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    container.render(&image);
    EXPECT_EQ(image.pixelColor(55, 100), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(55, 90), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(55, 110), QColor(Qt::red));
}

// A separator drawn from edge to edge of its window, or past it, ends at the edge and follows the window
// when it grows or shrinks; the part inside is still painted.
TEST(LineControl, EndsAtItsContainersEdgeAndFollowsItsSize) {
    QWidget container;
    container.resize(150, 100);
    platform::LineControl line(&container);
    line.setEnds(0, 750, 3000, 750); // pixels (0, 50) to (200, 50)
    EXPECT_EQ(line.geometry(), QRect(0, 49, 150, 3));

    container.show();
    container.resize(300, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(line.geometry(), QRect(0, 49, 202, 3));
    container.resize(120, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(line.geometry(), QRect(0, 49, 120, 3));

    QImage image(container.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    container.render(&image);
    EXPECT_EQ(image.pixelColor(0, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(119, 50), QColor(Qt::black));
}

} // namespace
