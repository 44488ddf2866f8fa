#pragma once
// The program's text files are 8-bit Windows-1252 text. One table of our own converts both ways, so that
// the files read the same on every machine whatever the locale or ICU support.
#include <QByteArray>
#include <QString>

namespace platform {

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to the
// C1 control of the same value, so a round trip never changes a byte.
QString fromCp1252(const QByteArray& bytes);
QChar charFromCp1252(unsigned char byte);

// A character outside the code page becomes '?'.
QByteArray toCp1252(const QString& text);
// The byte of a character, or -1 when the code page has no such character.
int byteFromChar(QChar ch);

} // namespace platform
