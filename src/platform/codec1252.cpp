/*
 * Converts between Windows-1252 bytes and UTF-16 characters. Decoding indexes a 32-entry table and
 * encoding searches the same table, so the two directions cannot drift apart. Values outside the
 * table's range pass through by number.
 */
#include "platform/codec1252.h"

#include <array>

namespace platform {
namespace {

// Bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar charFromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString fromCp1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(charFromCp1252(static_cast<unsigned char>(b)));
    return text;
}

int byteFromChar(QChar ch) {
    const char16_t u = ch.unicode();
    // U+0080..U+009F must go to the search: U+0081 is found at index 1 and gives 0x81, but U+0080
    // is not in the table and gives -1.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < int(kHighControls.size()); ++i)
        if (kHighControls[i] == u)
            return 0x80 + i;
    return -1;
}

QByteArray toCp1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const int b = byteFromChar(ch);
        // Counted per UTF-16 unit, so a surrogate pair becomes two '?'.
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

} // namespace platform
