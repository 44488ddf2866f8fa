#pragma once
// Numbers read from texts the way the program reads them. Two readings exist: the leading number of a
// text, which never fails and ignores the locale (settings files, design-time string ids), and the whole
// text as a number in the PC's notation, which fails on anything else (values typed or shown in boxes).
// Fitting into a 16-bit or byte variable rounds halves to the even neighbour and treats a value out of
// the type's range as an overflow error, never as a wrap.
#include <QChar>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace model {

// The decimal number at the start of the text: sign, digits, one '.', an exponent; blanks between its
// characters are skipped and the first other character ends it. A text that starts with no number
// gives 0. A number too large for a double is an overflow error.
double LeadingNumber(QStringView text);

// The whole text (blanks around it allowed) as a number written with the given decimal separator, or
// nothing when the text is not such a number. A number too large for a double is an overflow error.
std::optional<double> ParseNumber(QStringView text, QChar decimalSeparator);

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);

// Rounded and fitted into the type; out of range is an overflow error.
uint8_t ToByte(double value);
int16_t ToInt16(double value);
int32_t ToInt32(double value);

} // namespace model
