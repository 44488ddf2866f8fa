#include "model/number_text.h"

#include "model/run_time_error.h"

#include <QString>

#include <cfenv>
#include <cmath>
#include <limits>

namespace model {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
// The letter d marks an exponent just as e does, so LeadingNumber reads "1d3" as 1000.
bool isExponentMark(QChar c) {
    return c == u'e' || c == u'E' || c == u'd' || c == u'D';
}

// Reads the characters of a number from `text` into C notation, skipping blanks; stops at the first
// character that cannot continue it.
QString leadingNumberCharacters(QStringView text) {
    QString number;
    // signAllowed holds at the start and right after an exponent mark. For example, "1 2.5e+3x"
    // collects "12.5e+3" and stops at the x.
    bool signAllowed = true, pointSeen = false, exponentSeen = false, mantissaDigits = false;
    for (const QChar c : text) {
        // Blanks leave the flags as they are, so "- 5" still reads as -5.
        if (isBlank(c))
            continue;
        if (signAllowed && (c == u'+' || c == u'-')) {
            number.append(c);
        } else if (isDigit(c)) {
            number.append(c);
            // Only digits before the exponent count, so a text such as "e5" stops at its first
            // letter and gives 0.
            mantissaDigits = mantissaDigits || !exponentSeen;
        } else if (c == u'.' && !pointSeen && !exponentSeen) {
            number.append(c);
            pointSeen = true;
        } else if (isExponentMark(c) && mantissaDigits && !exponentSeen) {
            number.append(u'e');
            exponentSeen = true;
            signAllowed = true;
            // Skips the reset at the end of the loop, which would forbid the sign of the exponent.
            continue;
        } else {
            break;
        }
        signAllowed = false;
    }
    // A trailing exponent mark or sign without digits adds nothing to the number.
    while (!number.isEmpty() && !isDigit(number.back()) && number.back() != u'.')
        number.chop(1);
    return number;
}

template <typename T> T fitInto(double value) {
    const double rounded = RoundHalfEven(value);
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // For a byte, 254.5 rounds to 254 and fits, while 255.5 rounds to 256 and overflows.
    if (!(rounded >= double(std::numeric_limits<T>::min()) &&
          rounded <= double(std::numeric_limits<T>::max())))
        throw RunTimeError(ErrorKind::Overflow);
    return static_cast<T>(rounded);
}

} // namespace

double LeadingNumber(QStringView text) {
    const QString number = leadingNumberCharacters(text);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (std::isinf(value))
        throw RunTimeError(ErrorKind::Overflow);
    // What toDouble refuses otherwise holds no digits, or is too small to tell from 0.
    return ok ? value : 0;
}

std::optional<double> ParseNumber(QStringView text, QChar decimalSeparator) {
    const QStringView trimmed = text.trimmed();
    QString number;
    qsizetype i = 0;
    // Appends a run of digits to number, moves the position past it and returns its length.
    const auto digitsFrom = [&](qsizetype& at) {
        const qsizetype start = at;
        while (at < trimmed.size() && isDigit(trimmed[at]))
            number.append(trimmed[at++]);
        return at - start;
    };
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        number.append(trimmed[i++]);
    qsizetype digits = digitsFrom(i);
    // The digits on both sides are counted together, so with a comma as separator "5," and ",5"
    // pass the test below, but a lone comma does not.
    if (i < trimmed.size() && trimmed[i] == decimalSeparator) {
        number.append(u'.');
        ++i;
        digits += digitsFrom(i);
    }
    if (digits == 0)
        return std::nullopt;
    if (i < trimmed.size() && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        number.append(u'e');
        ++i;
        if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            number.append(trimmed[i++]);
        // An exponent mark must have digits here: "2e" is refused, where LeadingNumber reads 2.
        if (digitsFrom(i) == 0)
            return std::nullopt;
    }
    // Any character left over refuses the whole text, so "12 3" gives nothing here although
    // LeadingNumber reads 123.
    if (i != trimmed.size())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (std::isinf(value))
        throw RunTimeError(ErrorKind::Overflow);
    if (!ok)
        return std::nullopt;
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode; the program's rounding is always to nearest, even.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Gives 2 for 2.5 and 4 for 3.5.
    const double rounded = std::nearbyint(value);
    // The mode must be restored, or later floating-point work in the caller would round
    // differently.
    std::fesetround(previous);
    return rounded;
}

uint8_t ToByte(double value) {
    return fitInto<uint8_t>(value);
}
int16_t ToInt16(double value) {
    return fitInto<int16_t>(value);
}
int32_t ToInt32(double value) {
    return fitInto<int32_t>(value);
}

} // namespace model
