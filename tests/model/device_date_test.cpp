/*
 * Checks that a day, a month and a year byte become a date in the order of the regional short date
 * pattern, and that a pattern without a usable order leads to a message box and an empty text.
 * Each test overrides the pattern, calls FormatDeviceDate and looks at the result; where a box is
 * expected, a ScriptedBoxes object made before the call answers and records it. The message comes
 * from a small string table loaded before each test.
 */
#include "model/app_state.h"
#include "model/device_date.h"
#include "platform/host.h"
#include "platform/string_table.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kChangeFormat = QStringLiteral(
    "Please change Regional date format computer settings to either dd/mm/yyyy or mm/dd/yyyy.");

// The table holds one message under two ids that are a language offset apart: 4225 in English and
// 4225 + 900 = 5125 in Portuguese. No other id is loaded, so a third language has no text of its
// own.
class FormatDeviceDate : public testing::Test {
  protected:
    void SetUp() override {
        const QString path = dir_.filePath(QStringLiteral("t.tsv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("4225\t" + kChangeFormat.toUtf8() + "\n5125\tPor favor altere o formato de data.\n");
        file.close();
        platform::clearStringTable();
        platform::loadStringTable(path);
    }
    QTemporaryDir dir_;
};

// The order comes from the pattern's letters, whatever its separators, padding and literal texts: the
// patterns of the old regional settings and those of the desktop's locales alike.
TEST_F(FormatDeviceDate, WritesTheDateInThePatternsOrderWithSlashes) {
    const struct {
        std::vector<const char*> patterns;
        const char* result;
    } groups[] = {
        {{"dd/MMM/yy", "dd-MMM-yy", "dd.MMM.yy", "dd-MM-yyyy", "dd/MM/yyyy", "dd.MM.yyyy", "dd-MMM-yyyy",
          "dd/MMM/yyyy", "dd.MMM.yyyy", "dd-MM-yy", "dd/MM/yy", "dd.MM.yy", "d/M/yy", "d.MM.yyyy",
          "d MMM yyyy", "d.MM.yy 'g'.", "d\u200f/M\u200f/yyyy"},
         "07/03/2024"},
        {{"M/d/yyyy", "M-d-yyyy", "M.d.yyyy", "M-d-yy", "M/d/yy", "M.d.yy", "MM-dd-yyyy", "MM/dd/yyyy",
          "MM.dd.yyyy", "MM-dd-yy", "MM/dd/yy", "MM.dd.yy"},
         "03/07/2024"},
        {{"yy-MM-dd", "yy/MM/dd", "yy.MM.dd", "yyyy/MM/dd", "yyyy-MM-dd", "yyyy.MM.dd", "yy. M. d.",
          "yyyy/M/d"},
         "2024/03/07"},
    };
    for (const auto& group : groups)
        for (const char* pattern : group.patterns) {
            // Read as UTF-8 because one pattern holds right-to-left marks, which Latin-1 would
            // split into several characters each.
            platform::setShortDatePatternOverride(QString::fromUtf8(pattern));
            // Day, month and year all differ, so swapped parts can't give the expected text by
            // chance.
            EXPECT_EQ(model::FormatDeviceDate(7, 3, 24), QString::fromLatin1(group.result)) << pattern;
        }
}

TEST_F(FormatDeviceDate, YearIsTheCenturyPlusTheByteUnpadded) {
    platform::setShortDatePatternOverride(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(model::FormatDeviceDate(31, 12, 0), QStringLiteral("31/12/2000"));
    // 2000 + 255 = 2255: the byte is added, so a value above 99 runs on past the century instead
    // of being cut to two digits.
    EXPECT_EQ(model::FormatDeviceDate(1, 1, 255), QStringLiteral("01/01/2255"));
}

TEST_F(FormatDeviceDate, UnknownPatternAsksForAKnownFormatAndGivesNothing) {
    // A letter in the wrong case, one missing, one only inside a literal text, or an order of none.
    for (const char* pattern : {"DD/MM/YYYY", "MMMM yyyy", "'d' MM/yyyy", "yyyy/dd/MM", ""}) {
        platform::setShortDatePatternOverride(QString::fromLatin1(pattern));
        // Made anew for each pattern, so the count of one box below belongs to this call alone.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        EXPECT_EQ(model::FormatDeviceDate(7, 3, 24), QString()) << pattern;

        ASSERT_EQ(boxes.shown().size(), 1u) << pattern;
        EXPECT_EQ(boxes.shown()[0].prompt, kChangeFormat);
        EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    }
}

TEST_F(FormatDeviceDate, AsksInTheCurrentLanguageInEnglishWhereItLacksTheTextAndSilentlyWithoutAny) {
    platform::setShortDatePatternOverride(QStringLiteral("MM/yyyy"));
    model::appState().LanguageOffset = 900;
    {
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        model::FormatDeviceDate(7, 3, 24);
        EXPECT_EQ(boxes.prompts(),
                  std::vector<QString>{QStringLiteral("Por favor altere o formato de data.")});
    }
    model::appState().LanguageOffset = 1800;
    {
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        EXPECT_EQ(model::FormatDeviceDate(7, 3, 24), QString()); // no entry 6025: the English one
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kChangeFormat});
    }
    // The offset is still 1800, and with the table cleared neither 6025 nor the English 4225 is
    // found.
    platform::clearStringTable();
    EXPECT_EQ(model::FormatDeviceDate(7, 3, 24), QString()); // no text in any language: no box
}

} // namespace
