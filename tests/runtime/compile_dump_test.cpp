/*
 * Checks the text dump that a compile writes to x.txt in the application folder. The tests draw a
 * ladder and compile it, or call the dump writer directly on the shared compiled tables, then read
 * the file back and compare its text. The exact layout, the cut-offs for long tables and a target
 * that can't be written are covered. The bytes are read untranslated, so the CRLF line ends count
 * as part of the format.
 */
#include "runtime/compile_dump.h"

#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/folders.h"
#include "runtime/compiler.h"
#include "support/ladder_drawing.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace drawing;

QString dumpPath() {
    return model::ApplicationFolder() + QStringLiteral("/x.txt");
}

// A file that can't be opened gives an empty array, the same as an empty file, so a test that
// needs the difference must look at the path itself.
QByteArray readDump() {
    QFile file(dumpPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line of items that each fill one 14-column print zone.
QString zoned(const QString& label, const QStringList& entries) {
    // leftJustified pads but doesn't cut, so an entry over 14 characters would push the following
    // ones out of their zones.
    QString line = label.leftJustified(14);
    for (const QString& entry : entries)
        line += entry.leftJustified(14);
    return line;
}

QStringList repeated(const QString& entry, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << entry;
    return list;
}

class CompileDump : public testing::Test {
  protected:
    void SetUp() override {
        clearLadder();
        ASSERT_TRUE(platform::ensureFolder(model::ApplicationFolder()));
    }
};

TEST_F(CompileDump, OneRungWritesOneLinePerRecordAndEverySourceTable) {
    {
        // More bytes than the dump needs, so a writer that didn't truncate would leave a tail of z
        // behind and break the exact comparison. The inner scope closes the file, and so flushes
        // it, before the compiler opens it.
        QFile stale(dumpPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(20000, 'z'));
    }
    draw(0, rung({model::kCoilStateChange, Q(1)}));
    ASSERT_TRUE(runtime::CompileProgram());

    const QString none = QStringLiteral(" 255 ");
    // The one contact passes through every stage as number 0, and Dev ID 255 marks positions 2 and
    // 3, which hold no contact. Q1 is the first QD entry, so it shows group 0 while the others
    // show 255. The empty strings are blank lines of the dump and count in the comparison.
    QStringList expected = {
        QStringLiteral("OR1 No:  0    no of inputs:  1            Ouput line no:  0            0 "),
        {},
        {},
        {},
        QStringLiteral("AND1 No:  0   Line No:  0   OR1  no:  0   Dev ID :  255 "),
        {},
        {},
        {},
        QStringLiteral("OR2 No:  0    no of inputs:  1            Ouput line no:  0           AND1 Nos:  0 "),
        {},
        {},
        {},
        QStringLiteral("AND2 No:  0   Line No:  0   OR1  no:  0   Dev ID :  255 "),
        {},
        {},
        {},
        QStringLiteral("OR3 No:  0    no of inputs:  1            Ouput line no:  0           AND2 Nos:  0 "),
        {},
        {},
        zoned(QStringLiteral("QD"), QStringList{QStringLiteral(" 0 ")} + repeated(none, 3)),
        zoned(QStringLiteral("QP"), repeated(none, 4)),
        zoned(QStringLiteral("QS"), repeated(none, 4)),
        zoned(QStringLiteral("QR"), repeated(none, 4)),
        {},
    };
    for (const char* label : {"MD", "MP", "MS", "MR"})
        expected << zoned(QLatin1String(label), repeated(none, 64));
    expected << QString();
    for (const char* label : {"TT", "RT"})
        expected << zoned(QLatin1String(label), repeated(none, 16));
    expected << QString();
    for (const char* label : {"CC", "RC", "DC"})
        expected << zoned(QLatin1String(label), repeated(none, 16));
    expected << QString();
    for (const char* label : {"EH", "RH", "AH"})
        expected << zoned(QLatin1String(label), repeated(none, 4));

    EXPECT_EQ(QString::fromLatin1(readDump()),
              expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(CompileDump, OnlyTheFirst64GroupsOfAnOrStageAreListedButEveryAndTerm) {
    for (int line = 0; line < 70; ++line)
        draw(line, rung({model::kCoilStateChange, M(line % 64 + 1)}, I(line % 8 + 1)));
    ASSERT_TRUE(runtime::CompileProgram());

    const QStringList lines = QString::fromLatin1(readDump()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^OR1 No: "))).size(), 64);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^OR3 No: "))).size(), 64);
    // The anchor keeps out the OR2 lines, which mention AND1 further along.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^AND1 No: "))).size(), 70);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^AND2 No: "))).size(), 70);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("OR1 No:  63   no of inputs:  1            Ouput line no:  63           7 ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AND1 No:  69  Line No:  69  OR1  no:  69  Dev ID :  255 ")));
}

// Group counts that a quirky drawing inflated past the input list end the dump where the list ends.
TEST_F(CompileDump, InputCountsBeyondTheInputListEndTheDumpThere) {
    runtime::compiledProgram().Or1InputCount[0] = 300;
    runtime::WriteCompileDump();

    const QString dump = QString::fromLatin1(readDump());
    EXPECT_TRUE(
        dump.startsWith(QStringLiteral("OR1 No:  0    no of inputs:  300          Ouput line no:  0  ")));
    // The group number and the output line account for two matches. The other 250 are list
    // entries, all slot 0, so the 300 requested inputs stop at 250.
    EXPECT_EQ(dump.count(QStringLiteral(" 0 ")), 2 + 250);
    EXPECT_FALSE(dump.contains(u'\n'));
}

TEST_F(CompileDump, AFolderThatCannotBeWrittenLosesTheDumpSilently) {
    // remove returns false when there is no file, hence the second condition: either way the path
    // must be free for the folder.
    ASSERT_TRUE(QFile::remove(dumpPath()) || !QFile::exists(dumpPath()));
    ASSERT_TRUE(platform::ensureFolder(dumpPath())); // a folder where the file should be
    runtime::WriteCompileDump();
    EXPECT_TRUE(QFileInfo(dumpPath()).isDir());
    EXPECT_TRUE(readDump().isEmpty());
}

} // namespace
