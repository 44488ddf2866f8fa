/*
 * Checks the reading of numbers from text and their rounding into smaller integer types.
 * LeadingNumber is lenient and gives 0 where no number starts; ParseNumber wants the whole text to
 * be a number and otherwise gives no value. A result beyond the range of its type throws a
 * RunTimeError of kind Overflow.
 */
#include "model/number_text.h"
#include "model/run_time_error.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using model::ErrorKind;
using model::RunTimeError;

TEST(LeadingNumber, ReadsTheNumberAtTheStartAndSkipsBlanks) {
    // Reading stops at the first character that can't continue the number: "1.2.3" gives 1.2 and
    // "1,5" gives 1. An exponent without digits is dropped, so "1e" is 1, and "d" works as "e"
    // does.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"42", 42},    {"  1 2 3", 123}, {"-5", -5},   {"- 5", -5}, {"+7", 7},  {"2.5", 2.5},   {".5", 0.5},
        {"1e3", 1000}, {"1E-2", 0.01},   {"1d2", 100}, {"1e", 1},   {"5-3", 5}, {"1.2.3", 1.2}, {"12abc", 12},
        {"abc", 0},    {"", 0},          {"-", 0},     {"--5", 0},  {"e5", 0},  {"1,5", 1},     {"\t9", 9},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(model::LeadingNumber(QString::fromLatin1(c.text)), c.value) << "'" << c.text << "'";
}

TEST(LeadingNumber, BeyondTheDoubleRangeIsAnOverflow) {
    try {
        model::LeadingNumber(u"1e400");
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
    }
    // A value too small for a double is no error: it becomes 0.
    EXPECT_DOUBLE_EQ(model::LeadingNumber(u"1e-400"), 0);
}

TEST(ParseNumber, AcceptsOnlyAWholeNumberInThePcsNotation) {
    // Blanks are accepted around the number but not inside it, and only the given separator
    // counts: "12.3" with a comma as separator has no value.
    const struct {
        const char* text;
        char separator;
        std::optional<double> value;
    } cases[] = {
        {"12.3", '.', 12.3},
        {"12,3", ',', 12.3},
        {"12.3", ',', std::nullopt},
        {" 7 ", '.', 7},
        {"-1.5", '.', -1.5},
        {"1e2", '.', 100},
        {",5", ',', 0.5},
        {"5.", '.', 5},
        {"", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {"12a", '.', std::nullopt},
        {"1e", '.', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::ParseNumber(QString::fromLatin1(c.text), QChar::fromLatin1(c.separator)), c.value)
            << "'" << c.text << "' with '" << c.separator << "'";
}

TEST(FitNumber, RoundsHalvesToEvenAndOverflowsOutsideTheType) {
    EXPECT_EQ(model::ToByte(254.5), 254);
    EXPECT_EQ(model::ToByte(-0.5), 0);
    EXPECT_EQ(model::ToInt16(-32768.5), -32768);
    EXPECT_EQ(model::ToInt16(32766.5), 32766);
    EXPECT_EQ(model::ToInt16(-2.5), -2);
    EXPECT_EQ(model::ToInt16(3.5), 4);
    EXPECT_EQ(model::ToInt32(2147483647.4), 2147483647);

    const struct {
        const char* name;
        // Each result is widened to double, so that the three conversions fit one table.
        double (*fit)(double);
        double value;
    } overflows[] = {
        {"byte 255.5", [](double v) { return double(model::ToByte(v)); }, 255.5},
        {"byte -1", [](double v) { return double(model::ToByte(v)); }, -1},
        {"byte -0.6", [](double v) { return double(model::ToByte(v)); }, -0.6},
        {"int16 32767.5", [](double v) { return double(model::ToInt16(v)); }, 32767.5},
        {"int16 -32769", [](double v) { return double(model::ToInt16(v)); }, -32769},
        {"int32 2^31", [](double v) { return double(model::ToInt32(v)); }, 2147483648.0},
        {"int16 NaN", [](double v) { return double(model::ToInt16(v)); }, std::nan("")},
    };
    for (const auto& c : overflows) {
        try {
            c.fit(c.value);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow) << c.name;
        }
    }
}

} // namespace
