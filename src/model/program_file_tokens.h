#pragma once
// The reader's view of a program file: numbers are items separated by blanks, commas and line ends, texts
// are whole lines that end only at CR LF. Whatever the stream cannot give (an item that is no number or does
// not fit its field, a read past the end) throws ProgramFileError, which ends the whole read: the reader
// never looks at a byte outside the file's content.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace model {

struct ProgramFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ProgramFileTokens {
  public:
    explicit ProgramFileTokens(QByteArray bytes);

    // Whole lines as the reader counts them: each CR LF ends one, and a last line without CR LF counts too.
    static int countLines(const QByteArray& bytes);

    // The rest of the current line up to CR LF, without it; a lone CR or LF stays in the text.
    QByteArray readLine();
    // The next item as a 16-bit signed number (ladder cells, model code, expansion flags).
    int16_t readCell();
    // The next item as a byte (block fields, text-message cells).
    uint8_t readByte();

  private:
    int readNumber(int lowest, int highest);
    void skipBlanksAndLineEnds();
    void consumeItemEnd();
    bool atLineEnd() const;
    void consumeLineEnd();

    QByteArray bytes_;
    qsizetype pos_ = 0;
};

} // namespace model
