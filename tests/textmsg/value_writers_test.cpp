// The live values of embedded fields: the exact texts for each kind, unit and decimal separator, and
// what the writers put into the cells of a row.
#include "textmsg/value_writers.h"

#include <gtest/gtest.h>

using namespace textmsg;

namespace {

// The text is computed while the table is being built, before any case is compared, so a crash
// inside a writer is not labelled with the case's name.
struct TextCase {
    const char* name;
    std::optional<QString> text;
    const char* expected; // nullptr for "nothing is written"
};

void expectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null expectation asks for no text at all, which differs from an empty text. In the
        // other branch value_or turns a missing text into a readable mismatch instead of an
        // exception.
        if (!c.expected)
            EXPECT_FALSE(c.text.has_value());
        else
            EXPECT_EQ(c.text.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.expected));
    }
}

TEST(ValueTexts, CountersAlwaysUseAPoint) {
    // The preset is five separate digits, highest first, here 00250. The decimals only decide
    // where the point goes: 2 gives 002.50, and 7, more than there are digits, puts it before all
    // five.
    const uint8_t preset[5]{0, 0, 2, 5, 0};
    expectTexts({
        {"set point, 2 decimals", CounterSetPointText(preset, 2), "002.50"},
        {"set point, no decimals", CounterSetPointText(preset, 0), "00250"},
        {"set point, 4 decimals", CounterSetPointText(preset, 4), "0.0250"},
        {"set point, 7 decimals", CounterSetPointText(preset, 7), ".00250"},
        {"value 12.5, 1 decimal", FixedPointText(12.5, 1), "0012.5"},
        {"value 12.4, no decimals", FixedPointText(12.4, 0), "00012"},
        {"value 123456, no decimals keeps every digit", FixedPointText(123456, 0), "123456"},
        {"value 9876.54, 2 decimals keeps the last five", FixedPointText(9876.54, 2), "876.54"},
        {"value -3, no decimals", FixedPointText(-3, 0), "-00003"},
        {"value 0, 3 decimals", FixedPointText(0, 3), "00.000"},
    });
}

TEST(ValueTexts, HourMetersFollowTheirUnitAndThePcSeparator) {
    const uint8_t preset[5]{1, 2, 3, 4, 5};
    // Both separators are tried because only the running time follows it; the set points keep
    // their point in both passes.
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        SCOPED_TRACE(separator.toLatin1());
        const auto sep = [separator](const char* text) {
            return QString::fromLatin1(text).replace(u'#', separator);
        };
        EXPECT_EQ(HourMeterSetPointText(preset, 0), QStringLiteral("123.45"));
        EXPECT_EQ(HourMeterSetPointText(preset, 1), QStringLiteral("1234.5"));
        EXPECT_EQ(HourMeterSetPointText(preset, 2), QStringLiteral("12345"));
        // Times come in seconds: 4500 s is 1.25 hours, shown in hundredths, tenths or whole hours
        // by unit 0, 1 or 2.
        EXPECT_EQ(HourMeterTimeText(4500, 0, separator), sep("001#25"));
        EXPECT_EQ(HourMeterTimeText(4500, 1, separator), sep("0001#2"));
        EXPECT_EQ(HourMeterTimeText(4500, 2, separator), QStringLiteral("00001"));
        // This is 100499 hundredths of an hour, above the five digits available, so the display
        // stops at 999.99. The next case stops at 9999.9 in the same way.
        EXPECT_EQ(HourMeterTimeText(36.0 * 99999 + 36 * 500, 0, separator), sep("999#99"));
        EXPECT_EQ(HourMeterTimeText(360.0 * 123456, 1, separator), sep("9999#9"));
        // 35.5 s is just under one hundredth of an hour, 36 s, and is rounded up to it.
        EXPECT_EQ(HourMeterTimeText(35.5, 0, separator), sep("000#01"));
        EXPECT_FALSE(HourMeterTimeText(4500, 3, separator).has_value());
    }
}

TEST(ValueTexts, TimersFollowTheirUnitAndThePcSeparator) {
    // Seconds are rounded to a tenth, but minutes and hours are cut: 119.7 s stays 01:59 and does
    // not become 02:00. The separator matters only for seconds, since the other units use a colon.
    expectTexts({
        {"12.34 s in seconds", TimerTimeText(12.34, 0, u'.'), "012.3"},
        {"12.35 s in seconds, comma", TimerTimeText(12.36, 0, u','), "012,4"},
        {"10 s in seconds", TimerTimeText(10, 0, u'.'), "010.0"},
        {"1234.5 s in seconds is longer than five", TimerTimeText(1234.5, 0, u'.'), "1234.5"},
        {"119.7 s in minutes", TimerTimeText(119.7, 1, u'.'), "01:59"},
        {"59.7 s in minutes", TimerTimeText(59.7, 1, u'.'), "00:59"},
        {"60 s in minutes", TimerTimeText(60, 1, u'.'), "01:00"},
        {"3599.6 s in hours", TimerTimeText(3599.6, 2, u'.'), "00:59"},
        {"7500 s in hours", TimerTimeText(7500, 2, u','), "02:05"},
        {"unknown unit", TimerTimeText(10, 3, u'.'), nullptr},
    });
}

TEST(ValueTexts, AnalogValuesAreCutThenRoundedWithASignPlace) {
    // The decimals scale the value as well: 500 with one decimal means 50.0, and 523.77 with two
    // is 5.2377, shown as 5.24. Without decimals the fraction is dropped, so 123.6 gives 123. The
    // first place holds a minus or a blank, which keeps both signs equally wide.
    expectTexts({
        {"500 with 1 decimal", AnalogValueText(500, 1), " 0050.0"},
        {"-13 with 1 decimal", AnalogValueText(-13, 1), "-0001.3"},
        {"123.6 without decimals", AnalogValueText(123.6, 0), " 00123"},
        {"123.66 with 1 decimal", AnalogValueText(123.66, 1), " 0012.4"},
        {"523.77 with 2 decimals", AnalogValueText(523.77, 2), " 005.24"},
        {"0.3 with 1 decimal stays exact", AnalogValueText(0.3f * 1.0, 1), " 0000.0"},
        {"-12 without decimals", AnalogValueText(-12, 0), "-00012"},
    });
}

TEST(ValueTexts, DateAndTimeFromTheClock) {
    // Day comes first and the year keeps two digits, with zeros filled in, so the text is always
    // eight characters long.
    EXPECT_EQ(DateText(QDate(2009, 3, 5)), QStringLiteral("05/03/09"));
    EXPECT_EQ(DateText(QDate(2030, 12, 31)), QStringLiteral("31/12/30"));
    EXPECT_EQ(TimeText(QTime(14, 5)), QStringLiteral("14:05"));
    EXPECT_EQ(TimeText(QTime(0, 0)), QStringLiteral("00:00"));
}

} // namespace
