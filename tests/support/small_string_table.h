#pragma once
// A test's own string table: the given lines ("<number>\t<text>\n") replace the built-in table.
#include "platform/string_table.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

inline void useStringTable(const QByteArray& lines) {
    const QString path = homeFolder() + QStringLiteral("/strings.tsv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    file.close();
    platform::clearStringTable();
    ASSERT_GT(platform::loadStringTable(path), 0);
}

} // namespace testsupport
