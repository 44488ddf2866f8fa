// Feeds arbitrary bytes to the keyboard's key table, as its table file. Besides the sanitizers' checks it
// asserts the table's rule: a character it holds is the one four places after its code's first occurrence.
#include "keyboard/key_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const keyboard::KeyTable table = keyboard::KeyTable::fromText(bytes);
    const QString text = QString::fromLatin1(bytes);
    for (const QString& code : keyboard::keyCodes()) {
        const QString character = table.characterOf(code);
        if (character.isEmpty())
            continue;
        const qsizetype start = text.indexOf(code);
        if (start < 0 || start + 4 >= text.size() || text.at(start + 4) != character.front())
            std::abort();
    }
    return 0;
}
