#pragma once
// The key table: which character each key code types. The table file is read once, when the control is
// created, and every lookup then works from memory. A code the table does not hold types nothing.
#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace keyboard {

// The codes the keys produce: a key's name, "ca" with an upper-case letter, or "sy" with a shifted caption
// ("sy&&" for the shifted 7, whose caption doubles its ampersand).
std::vector<QString> keyCodes();

class KeyTable {
  public:
    // The file's one rule: the first occurrence of a code is followed by its character four places after
    // the code's start. A code must start within the first 32,763 characters. A file that cannot be read
    // gives an empty table, and so does one that is no regular file (a FIFO, a device, also behind a
    // link) or is larger than any table.
    static KeyTable fromFile(const QString& path);
    static KeyTable fromText(const QByteArray& eightBitText);

    // The code's character, or the empty text when the table does not hold the code.
    QString characterOf(const QString& code) const;
    bool isEmpty() const { return characters_.empty(); }
    std::size_t size() const { return characters_.size(); }

  private:
    std::map<QString, QChar> characters_;
};

} // namespace keyboard
