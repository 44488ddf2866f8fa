/*
 * Moves one cursor, pos_, forward over a byte buffer and serves both whole-line texts and
 * separated numbers from it. A number read skips leading blanks and line ends, checks the item and
 * its range, then steps past it and at most one separator. A text read straight after the last
 * number of a line therefore gets the following line.
 */
#include "model/program_file_tokens.h"

#include <limits>

namespace model {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr QByteArrayView kLineEnd("\r\n");

// A tab is not among the separators, so an item with a tab behind it is refused as no number.
bool isItemEnd(char c) {
    return c == ' ' || c == ',' || c == kCR || c == kLF;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits beyond this value cannot fit any field; stopping there keeps the arithmetic far from overflow.
constexpr int kBeyondAnyField = 1'000'000;

} // namespace

ProgramFileTokens::ProgramFileTokens(QByteArray bytes) : bytes_(std::move(bytes)) {}

int ProgramFileTokens::countLines(const QByteArray& bytes) {
    int lines = 0;
    qsizetype from = 0;
    for (qsizetype end = bytes.indexOf(kLineEnd, from); end >= 0; end = bytes.indexOf(kLineEnd, from)) {
        ++lines;
        from = end + kLineEnd.size();
    }
    // A final CR LF adds no extra line: "a\r\nb" and "a\r\nb\r\n" both count 2, and empty bytes
    // count 0.
    if (from < bytes.size())
        ++lines;
    return lines;
}

QByteArray ProgramFileTokens::readLine() {
    if (pos_ >= bytes_.size())
        throw ProgramFileError("text read past the end of the file");
    const qsizetype end = bytes_.indexOf(kLineEnd, pos_);
    const qsizetype stop = end < 0 ? bytes_.size() : end;
    QByteArray line = bytes_.mid(pos_, stop - pos_);
    pos_ = end < 0 ? bytes_.size() : end + kLineEnd.size();
    return line;
}

int16_t ProgramFileTokens::readCell() {
    return static_cast<int16_t>(
        readNumber(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

uint8_t ProgramFileTokens::readByte() {
    return static_cast<uint8_t>(readNumber(0, 255));
}

int ProgramFileTokens::readNumber(int lowest, int highest) {
    skipBlanksAndLineEnds();
    if (pos_ >= bytes_.size())
        throw ProgramFileError("number read past the end of the file");

    qsizetype i = pos_;
    bool negative = false;
    if (bytes_[i] == '-' || bytes_[i] == '+')
        negative = bytes_[i++] == '-';
    const qsizetype firstDigit = i;
    int magnitude = 0;
    // Digits are still walked once the magnitude stops growing, so the item's end is found:
    // 99999999 stays at 9999999, outside both callers' ranges.
    for (; i < bytes_.size() && isDigit(bytes_[i]); ++i)
        if (magnitude < kBeyondAnyField)
            magnitude = magnitude * 10 + (bytes_[i] - '0');
    const bool wholeItemIsDigits = i > firstDigit && (i == bytes_.size() || isItemEnd(bytes_[i]));
    if (!wholeItemIsDigits)
        throw ProgramFileError("an item that is no number");

    const int value = negative ? -magnitude : magnitude;
    if (value < lowest || value > highest)
        throw ProgramFileError("a number that does not fit its field");
    pos_ = i;
    consumeItemEnd();
    return value;
}

void ProgramFileTokens::skipBlanksAndLineEnds() {
    while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == kCR || bytes_[pos_] == kLF))
        ++pos_;
}

// After an item: its trailing blanks, then one comma or one line end, so that the next text read starts on
// the next line.
void ProgramFileTokens::consumeItemEnd() {
    while (pos_ < bytes_.size() && bytes_[pos_] == ' ')
        ++pos_;
    if (pos_ >= bytes_.size())
        return;
    // Only one comma goes, so "5,,6" throws at the second number. After "5,\r\n" the cursor rests
    // before the CR LF, and a text read there returns an empty line.
    if (bytes_[pos_] == ',')
        ++pos_;
    else if (atLineEnd())
        consumeLineEnd();
}

bool ProgramFileTokens::atLineEnd() const {
    return pos_ < bytes_.size() && (bytes_[pos_] == kCR || bytes_[pos_] == kLF);
}

void ProgramFileTokens::consumeLineEnd() {
    // Taking the CR alone would leave the LF at the start of the next text, since readLine ends
    // only at the full pair.
    if (bytes_[pos_] == kCR && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == kLF)
        pos_ += 2;
    else
        ++pos_;
}

} // namespace model
