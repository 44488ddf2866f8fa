/*
 * Keeps one process-wide map from number to text, filled from tab-separated files. The first
 * lookup loads the built-in resources unless an explicit load or clear has already marked the
 * table as loaded. Both kinds of load go through parseFile() and parseInto(), which add to the map
 * and let a later entry replace an earlier one with the same number.
 */
#include "platform/string_table.h"

#include <QDir>
#include <QFile>

#include <unordered_map>

namespace platform {
namespace {

struct Table {
    std::unordered_map<int, QString> entries;
    bool loaded = false;
    std::function<void(int)> missingEntryObserver;
};

Table& table() {
    static Table t;
    return t;
}

QString unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        // An escaped n becomes CR LF, two characters. An escape with no meaning of its own yields
        // the character after the backslash, which is also how a doubled backslash becomes one.
        const QChar next = text[++i];
        if (next == u'n')
            out.append(QStringLiteral("\r\n"));
        else if (next == u't')
            out.append(u'\t');
        else
            out.append(next);
    }
    return out;
}

int parseInto(Table& t, const QString& content) {
    int count = 0;
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Skips a line without a tab (-1) and one with nothing before it (0). A tab further on
        // belongs to the text.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        if (!ok)
            continue;
        t.entries[number] = unescape(line.mid(tab + 1));
        // Counts accepted lines, so a number given twice counts twice though one entry remains.
        ++count;
    }
    return count;
}

int parseFile(Table& t, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return parseInto(t, QString::fromUtf8(file.readAll()));
}

void ensureLoaded() {
    if (!table().loaded)
        loadBuiltInStringTable();
}

} // namespace

void loadBuiltInStringTable() {
    Table& t = table();
    t.entries.clear();
    const QDir dir(QStringLiteral(":/strings"));
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        parseFile(t, dir.filePath(name));
    t.loaded = true;
}

// Adds to what the table holds without clearing it. Marking it loaded first keeps a later lookup
// from clearing these entries in favour of the built-in ones.
int loadStringTable(const QString& path) {
    table().loaded = true;
    return parseFile(table(), path);
}

void clearStringTable() {
    table().entries.clear();
    table().loaded = true;
}

void setMissingEntryObserver(std::function<void(int number)> observer) {
    table().missingEntryObserver = std::move(observer);
}

std::optional<QString> lookupString(int number) {
    ensureLoaded();
    const auto it = table().entries.find(number);
    if (it == table().entries.end()) {
        if (table().missingEntryObserver)
            table().missingEntryObserver(number);
        return std::nullopt;
    }
    return it->second;
}

} // namespace platform
