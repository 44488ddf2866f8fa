/*
 * Parses one text resource into a table of 14 mode entries on the first request and returns that
 * same table afterwards. A line starting with "== " opens the next entry and carries its picture
 * key, and the lines after it become its text. If the resource cannot be opened, the entries stay
 * empty.
 */
#include "blocks/timer_mode_texts.h"

#include <QFile>
#include <QStringList>

namespace blocks {
namespace {

constexpr auto kDescriptionsFile = ":/timer_modes/descriptions.txt";

QString joinedWithCrLf(QStringList lines) {
    // Drops the blank lines that separate an entry from the next heading.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

std::array<ModeDescription, 14> readDescriptions() {
    std::array<ModeDescription, 14> modes;
    QFile file(QString::fromLatin1(kDescriptionsFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return modes;
    int current = -1;
    QStringList lines;
    const auto finish = [&] {
        if (current >= 0 && current < int(modes.size()))
            modes[std::size_t(current)].text = joinedWithCrLf(lines);
        lines.clear();
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QStringLiteral("== "))) {
            finish();
            ++current;
            // Headings past the fourteenth still advance current, so finish discards their text.
            if (current < int(modes.size()))
                modes[std::size_t(current)].pictureKey = line.mid(3);
            continue;
        }
        if (current >= 0)
            lines << line;
    }
    finish();
    return modes;
}

} // namespace

const std::array<ModeDescription, 14>& TimerModeDescriptions() {
    static const std::array<ModeDescription, 14> modes = readDescriptions();
    return modes;
}

} // namespace blocks
