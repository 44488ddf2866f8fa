// Builds the in-memory key table from the table file's text, one entry for each code the keys produce.
#include "keyboard/key_table.h"

#include "keyboard/key_layout.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keyboard {
namespace {

// Code positions beyond this never held a character: the table's positions are 16-bit, 1-based, and the
// character lies four places further on.
constexpr qsizetype kLastCodeStart = 32763;
constexpr qsizetype kCharacterOffset = 4;

// Far above any table: only its first 32,767 characters can ever hold a character.
constexpr qint64 kLargestTableFile = 1024 * 1024;

// The bytes of the table file when it is a regular file of a table's size, else nothing. The open does not
// wait, so a FIFO in the table's place cannot hold up the host's window, and the kind and the size are
// taken from the opened file, so a device behind a link (/dev/zero) is never read.
QByteArray tableFileBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestTableFile)
        return {};
    // A file that grew after its size was taken is read no further than the bound allows.
    const QByteArray bytes = file.read(kLargestTableFile + 1);
    return bytes.size() > kLargestTableFile ? QByteArray() : bytes;
}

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
    return fromText(tableFileBytes(path));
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
