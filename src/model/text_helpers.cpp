/*
 * Formats numbers as fixed-point text and checks or strips the characters of other texts.
 * FormatFixedPoint scales the parsed number to an integer, pads it to five digits and has
 * InsertText put in the point. Bad input leaves as a RunTimeError.
 */
#include "model/text_helpers.h"

#include "model/number_text.h"
#include "model/run_time_error.h"
#include "platform/host.h"

#include <cmath>

namespace model {
namespace {

constexpr int kFixedPointDigits = 5;

// The pattern "00000": the number rounded (halves away from zero) with at least five digits. A text
// that is no number is left as it stands, as the formatting of a non-numeric text does.
QString formatFiveDigits(const QString& text, QChar separator) {
    const std::optional<double> value = model::ParseNumber(text, separator);
    if (!value)
        return text;
    const double rounded = std::round(*value);
    const QString digits =
        QString::number(std::fabs(rounded), 'f', 0).rightJustified(kFixedPointDigits, u'0');
    // The sign comes after the padding, so -12 gives "-00012"; -0.4 rounds to a zero that is not
    // below 0 and gives "00000".
    return rounded < 0 ? u'-' + digits : digits;
}

// A number as the PC writes it: up to 15 significant digits, no leading blank, its decimal separator.
QString writtenNumber(double value, QChar separator) {
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(u'.', separator);
    return text;
}

uint8_t bytePosition(qsizetype position) {
    // More decimals than digits make the position negative: five digits with six decimals give -1.
    if (position < 0 || position > 255)
        throw model::RunTimeError(model::ErrorKind::Overflow);
    return static_cast<uint8_t>(position);
}

} // namespace

QString InsertText(const QString& text, const QString& inserted, uint8_t position) {
    // A position equal to the size is valid and appends.
    if (position > text.size())
        throw model::RunTimeError(model::ErrorKind::InvalidCall);
    return text.left(position) + inserted + text.right(text.size() - position);
}

QString FormatFixedPoint(uint8_t decimals, QString& numberText) {
    const QChar separator = platform::decimalSeparator();
    if (decimals == 0) {
        numberText = formatFiveDigits(numberText, separator);
        return numberText;
    }
    const std::optional<double> value = model::ParseNumber(numberText, separator);
    // Thrown before numberText is changed.
    if (!value)
        throw model::RunTimeError(model::ErrorKind::TypeMismatch);
    if (*value != 0) {
        // Written with the separator that formatFiveDigits parses with next. With one decimal,
        // 12.34 becomes "123.4", then "00123", and the point at position 4 gives "0012.3".
        const QString scaled = writtenNumber(*value * std::pow(10.0, decimals), separator);
        numberText = scaled.size() > kFixedPointDigits ? scaled.right(kFixedPointDigits) : scaled;
    }
    numberText = formatFiveDigits(numberText, separator);
    numberText = InsertText(numberText, QStringLiteral("."), bytePosition(numberText.size() - decimals));
    return numberText;
}

bool IsValidSignedText(const QString& text) {
    if (text.size() >= 255)
        throw model::RunTimeError(model::ErrorKind::Overflow);
    int minusCount = 0;
    qsizetype lastMinus = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'-') {
            ++minusCount;
            lastMinus = i;
        }
    }
    // Only minus signs count: "-5" passes, "5-" and "--5" fail, and an empty text passes.
    return minusCount == 0 || (minusCount == 1 && lastMinus == 0);
}

QString WithoutControlCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            kept += c;
    return kept;
}

} // namespace model
