// Builds the in-memory key table from the table file's text, one entry for each code the keys produce.
#include "keyboard/key_table.h"

#include "keyboard/key_layout.h"

#include <QFile>

namespace keyboard {
namespace {

// Code positions beyond this never held a character: the table's positions are 16-bit, 1-based, and the
// character lies four places further on.
constexpr qsizetype kLastCodeStart = 32763;
constexpr qsizetype kCharacterOffset = 4;

} // namespace

std::vector<QString> keyCodes() {
    std::vector<QString> codes;
    for (const KeyDefinition& key : keyDefinitions()) {
        if (!producesCharacter(key.kind))
            continue;
        codes.push_back(QLatin1String(key.name));
        if (key.kind == KeyKind::Letter)
            codes.push_back(QStringLiteral("ca") + QString::fromLatin1(key.plainCaption).toUpper());
        if (hasShiftedCaption(key))
            codes.push_back(QStringLiteral("sy") + QString::fromLatin1(key.shiftedCaption));
    }
    return codes;
}

KeyTable KeyTable::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(file.readAll());
}

KeyTable KeyTable::fromText(const QByteArray& eightBitText) {
    const QString text = QString::fromLatin1(eightBitText);
    KeyTable table;
    for (const QString& code : keyCodes()) {
        const qsizetype start = text.indexOf(code, 0, Qt::CaseSensitive);
        if (start < 0 || start + 1 > kLastCodeStart)
            continue;
        const qsizetype at = start + kCharacterOffset;
        if (at < text.size())
            table.characters_.emplace(code, text.at(at));
    }
    return table;
}

QString KeyTable::characterOf(const QString& code) const {
    const auto found = characters_.find(code);
    return found == characters_.end() ? QString() : QString(found->second);
}

} // namespace keyboard
