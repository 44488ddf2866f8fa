#pragma once
// Shared fixtures of the program file tests: a cleared and a full program, files as lists of lines, and the
// checks of the reader's one error path.
#include "model/program_model.h"
#include "platform/forms.h"
#include "support/program_compare.h"
#include "support/program_fixtures.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace fixtures {

using testsupport::clearedProgram;
using testsupport::fullProgram;

using testsupport::expectSameProgram;

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The lines of a file that ends every line with CR LF.
inline std::vector<QByteArray> linesOf(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype end = bytes.indexOf("\r\n", from); end >= 0; end = bytes.indexOf("\r\n", from)) {
        lines.push_back(bytes.mid(from, end - from));
        from = end + 2;
    }
    if (from < bytes.size())
        lines.push_back(bytes.mid(from));
    return lines;
}

inline QByteArray joinLines(const std::vector<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The reader's one error path: a single critical box with the text and the path, titled as the program.
inline void expectUnableToOpen(const std::vector<platform::MsgBoxRequest>& shown, const QString& path) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, QStringLiteral("Unable to open file.") + path);
    EXPECT_EQ(shown[0].icon(), platform::vbCritical);
    EXPECT_EQ(shown[0].buttons(), platform::vbOKOnly);
    EXPECT_EQ(shown[0].title, QStringLiteral("Quorvel Software"));
}

} // namespace fixtures
