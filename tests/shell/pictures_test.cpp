/*
 * Checks that a picture comes back at exactly the size asked for, and that an unknown name yields
 * a null pixmap or icon.
 */
#include "shell/pictures.h"

#include <gtest/gtest.h>

namespace {

TEST(Pictures, AreStretchedToTheAskedSizeAndAMissingOneIsEmpty) {
    const QPixmap stretched = shell::picture(QStringLiteral("Splash"), QSize(40, 90));
    // Stops here if the picture is missing, as its size would mean nothing.
    ASSERT_FALSE(stretched.isNull());
    EXPECT_EQ(stretched.size(), QSize(40, 90));
    EXPECT_FALSE(shell::picture(QStringLiteral("QUORVEL")).isNull());
    EXPECT_FALSE(shell::pictureIcon(QStringLiteral("Tick")).isNull());

    EXPECT_TRUE(shell::picture(QStringLiteral("NoSuchPicture"), QSize(40, 90)).isNull());
    EXPECT_TRUE(shell::picture(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(shell::pictureIcon(QStringLiteral("NoSuchPicture")).isNull());
}

} // namespace
