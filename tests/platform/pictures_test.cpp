/*
 * Checks that a picture is found by name and stretched to the size asked for, and that an unknown
 * name gives a null pixmap or icon.
 */
#include "platform/pictures.h"

#include <gtest/gtest.h>

namespace {

TEST(Pictures, AreStretchedToTheAskedSizeAndAMissingOneIsEmpty) {
    const QPixmap stretched = platform::picture(QStringLiteral("Splash"), QSize(40, 90));
    ASSERT_FALSE(stretched.isNull());
    EXPECT_EQ(stretched.size(), QSize(40, 90));
    EXPECT_FALSE(platform::picture(QStringLiteral("QUORVEL")).isNull());
    EXPECT_FALSE(platform::pictureIcon(QStringLiteral("Tick")).isNull());

    // Asking for a size must not turn a missing picture into a blank pixmap of that size.
    EXPECT_TRUE(platform::picture(QStringLiteral("NoSuchPicture"), QSize(40, 90)).isNull());
    EXPECT_TRUE(platform::picture(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(platform::pictureIcon(QStringLiteral("NoSuchPicture")).isNull());
}

} // namespace
