/*
 * Loads a small tab-separated table from a temporary file and checks how its lines become numbered
 * strings.
 */
#include "platform/string_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StringTable, KeepsMissingAndBlankEntriesApartAndUnescapes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.tsv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# comment\n101\tFile\n106\t \n107\tTwo\\nlines\\tand \\\\ slash\n\n108\t\n");
    f.close();

    platform::clearStringTable();
    // Counts 101, 106, 107 and 108, but neither the comment nor the empty line.
    EXPECT_EQ(platform::loadStringTable(path), 4);
    EXPECT_EQ(platform::lookupString(101), QStringLiteral("File"));
    EXPECT_EQ(platform::lookupString(106), QStringLiteral(" "));
    // An escaped \n becomes a carriage return and a line feed.
    EXPECT_EQ(platform::lookupString(107), QStringLiteral("Two\r\nlines\tand \\ slash"));
    EXPECT_EQ(platform::lookupString(108), QString());
    // 108 has a line with empty text, while 105 has no line and so no value.
    EXPECT_FALSE(platform::lookupString(105).has_value());
}

} // namespace
