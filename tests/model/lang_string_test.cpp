/*
 * Checks how a text id and the current language offset pick an entry of the string table: id plus
 * offset first, then the English entry under the plain id, and failing both a critical box with an
 * empty text as the result. The fixture loads a small table before each test, and each case sets
 * the global language offset before its lookup.
 */
#include "model/app_state.h"
#include "model/lang_string.h"
#include "platform/string_table.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One id in every language band, a blank placeholder, and an id that Polish lacks.
const char* const kTable = "101\tFile\n1001\tArquivo\n1901\tPlik\n2801\tArchivo\n"
                           "106\t \n1006\t \n"
                           "168\tCut\n1068\tRecortar\n2868\tCortar\n";

class GetLangString : public testing::Test {
  protected:
    void SetUp() override {
        const QString path = dir_.filePath(QStringLiteral("t.tsv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTable);
        file.close();
        platform::clearStringTable();
        // Four entries for 101, two for 106 and three for 168; another count means a line wasn't
        // read as an entry.
        ASSERT_EQ(platform::loadStringTable(path), 9);
    }
    QTemporaryDir dir_;
};

TEST_F(GetLangString, TakesTheEntryOfTheCurrentLanguageBand) {
    // With offset 1800, 101 is looked up as 1901, "Plik"; 168 becomes 1968, which is absent, so
    // 168 itself gives "Cut".
    const struct {
        int16_t offset;
        int16_t id;
        const char* text;
    } cases[] = {
        {0, 101, "File"}, {900, 101, "Arquivo"}, {1800, 101, "Plik"}, {2700, 101, "Archivo"}, {0, 106, " "},
        {900, 106, " "},  {2700, 168, "Cortar"}, {1800, 168, "Cut"}, // Polish lacks it: English, not an error
        {2700, 106, " "},                                            // the English placeholder
    };
    for (const auto& c : cases) {
        model::appState().LanguageOffset = c.offset;
        EXPECT_EQ(model::GetLangString(c.id), QString::fromUtf8(c.text))
            << "id " << c.id << " offset " << c.offset; // an unexpected box fails the test
    }
}

TEST_F(GetLangString, MissingEntryShowsTheErrorAndGivesAnEmptyText) {
    // 32000 + 900 = 32900 is above 32767, the largest 16-bit value, so it is reported as an
    // overflow rather than as a missing entry.
    const struct {
        int16_t offset;
        int16_t id;
        const char* description;
    } cases[] = {
        {0, 700, "Resource not found"},
        {1800, 700, "Resource not found"}, // no language has it
        {900, 32000, "Overflow"},
    };
    for (const auto& c : cases) {
        model::appState().LanguageOffset = c.offset;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        EXPECT_EQ(model::GetLangString(c.id), QString()) << "id " << c.id;

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QString::fromLatin1(c.description));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    }
}

} // namespace
