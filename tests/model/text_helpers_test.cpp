/*
 * Checks three text functions against tables of input and result, and the kind of RunTimeError
 * thrown for input they refuse. FormatFixedPoint depends on the decimal separator set through
 * platform::setDecimalSeparatorOverride, so each of its tests sets that first instead of relying
 * on what an earlier test left.
 */
#include "model/run_time_error.h"
#include "model/text_helpers.h"
#include "platform/host.h"

#include <gtest/gtest.h>

namespace {

using model::ErrorKind;
using model::RunTimeError;

// The position is the number of characters kept before the insertion, so the text's length is
// still valid and appends.
TEST(InsertText, PutsTheTextAtThePositionAndRefusesOnePastTheEnd) {
    const struct {
        const char* text;
        int position;
        const char* result;
    } cases[] = {
        {"abcd", 0, "Xabcd"},
        {"abcd", 2, "abXcd"},
        {"abcd", 4, "abcdX"},
        {"", 0, "X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::InsertText(QString::fromLatin1(c.text), QStringLiteral("X"), uint8_t(c.position)),
                  QString::fromLatin1(c.result))
            << c.text << " at " << c.position;

    try {
        model::InsertText(QStringLiteral("abcd"), QStringLiteral("X"), 5);
        // FAIL records the failure and returns; it throws no RunTimeError that the catch below
        // could take for the expected one.
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidCall);
    }
}

// Empty text and a lone minus are valid, so a true result does not mean that the text converts to
// a number.
TEST(IsValidSignedText, AllowsOneLeadingMinusOnly) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},    {"5", true},    {"-5", true},   {"-", true},    {"123", true},
        {"5-", false}, {"--5", false}, {"-5-", false}, {"1-2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::IsValidSignedText(QString::fromLatin1(c.text)), c.valid) << "'" << c.text << "'";
}

TEST(IsValidSignedText, TextsOf255CharactersOverflowTheByteCounter) {
    // The sign and 253 digits make 254 characters, which still pass; 255 throw instead of
    // returning false.
    EXPECT_TRUE(model::IsValidSignedText(u'-' + QString(253, u'1')));
    try {
        model::IsValidSignedText(QString(255, u'1'));
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
}

struct FixedPointCase {
    int decimals;
    const char* text;
    const char* result;
};

void expectFixedPoint(const FixedPointCase& c) {
    QString text = QString::fromUtf8(c.text);
    const QString result = model::FormatFixedPoint(uint8_t(c.decimals), text);
    EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.text << " with " << c.decimals << " decimals";
    EXPECT_EQ(text, result) << "the text argument receives the result";
}

TEST(FormatFixedPoint, GivesFiveDigitsWithThePointBeforeTheDecimals) {
    platform::setDecimalSeparatorOverride(QChar(u'.'));
    // 1234.5 with two decimals is 1234.50, six digits, and only the last five stay: "234.50".
    // Without decimals "123456" is not cut. A minus stands outside the five digits, and halves
    // round up, 2.5 to 3 rather than to the even 2.
    const FixedPointCase cases[] = {
        {1, "12.3", "0012.3"}, {2, "7", "007.00"},     {0, "42", "00042"},      {2, "1234.5", "234.50"},
        {2, "0", "000.00"},    {2, "1.15", "001.15"},  {1, "-1.5", "-0001.5"},  {1, "1.25", "0001.3"},
        {0, "2.5", "00003"},   {3, "0.001", "00.001"}, {0, "123456", "123456"},
    };
    for (const auto& c : cases)
        expectFixedPoint(c);
}

// The separator governs only how the text is read; the result has a point all the same.
TEST(FormatFixedPoint, FollowsACommaDecimalSeparator) {
    platform::setDecimalSeparatorOverride(QChar(u','));
    const FixedPointCase cases[] = {
        {1, "12,3", "0012.3"},
        {2, "1234,5", "234.50"},
        {1, "1,25", "0001.3"},
        {0, "2,5", "00003"},
    };
    for (const auto& c : cases)
        expectFixedPoint(c);

    QString pointText = QStringLiteral("12.3");
    try {
        model::FormatFixedPoint(1, pointText);
        FAIL() << "a '.' is no decimal separator here";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch);
    }
}

TEST(FormatFixedPoint, MoreDecimalsThanDigitsOverflowsThePosition) {
    platform::setDecimalSeparatorOverride(QChar(u'.'));
    QString text = QStringLiteral("0");
    try {
        // Five digits less six decimals would put the point at -1, so the call throws instead of
        // returning a text.
        model::FormatFixedPoint(6, text);
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
}

} // namespace
