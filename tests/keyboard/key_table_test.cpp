// The key table and where the keyboard's files live: the table file's rule, the codes it cannot give a
// character, the table installed beside the library, and the scratch file in the user's folder.
#include "keyboard_fixture.h"

#include "keyboard/control_folders.h"
#include "keyboard/key_table.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <set>

namespace {

using keyboard::KeyTable;
using keyboardtest::HostedKeyboard;

struct LookupCase {
    const char* what;
    QByteArray file;
    const char* code;
    const char* character;
};

QByteArray padded(qsizetype fill, const QByteArray& tail) {
    return QByteArray(fill, '.') + tail;
}

TEST(KeyTable, TheCharacterStandsFourPlacesAfterTheFirstOccurrenceOfItsCode) {
    const LookupCase cases[] = {
        {"separator then character", "a01 a\nb02 b\n", "b02", "b"},
        {"any separator", "a01=x", "a01", "x"},
        {"the shifted seven's code carries both ampersands", "sy&&&\n", "sy&&", "&"},
        {"the first occurrence wins", "n01 1\nn01 !\n", "n01", "1"},
        {"codes compare with their case", "caA A\na01 a\n", "a01", "a"},
        {"a space is a character", "s12  \n", "s12", " "},
        {"a code the file lacks types nothing", "a01 a\n", "b02", ""},
        {"a code at the end of the file has no character", "a01 a\nb02", "b02", ""},
        {"a code without its character types nothing", "a01 a\nb02 ", "b02", ""},
        {"a code starting at place 32,763 still counts", padded(32762, "a01 a"), "a01", "a"},
        {"a code starting beyond place 32,763 does not", padded(32763, "a01 a"), "a01", ""},
        {"eight-bit characters read as they are", "s12 \xe9", "s12", "\xc3\xa9"},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(KeyTable::fromText(c.file).characterOf(QLatin1String(c.code)),
                  QString::fromUtf8(c.character))
            << c.what;
}

TEST(KeyTable, OnlyTheCodesTheKeysProduceAreHeld) {
    const KeyTable table = KeyTable::fromText("a01 a\nzz9 z\nxyz q\n");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.characterOf(QStringLiteral("zz9")), "");
    EXPECT_EQ(table.characterOf(QStringLiteral("01 ")), "") << "a piece of an entry is not a code";
    EXPECT_EQ(table.characterOf(QString()), "");
}

TEST(KeyTable, TheKeysProduceNinetyFiveDistinctCodes) {
    const std::vector<QString> codes = keyboard::keyCodes();
    const std::set<QString> distinct(codes.begin(), codes.end());
    EXPECT_EQ(codes.size(), 95u);
    EXPECT_EQ(distinct.size(), 95u);
    EXPECT_TRUE(distinct.count(QStringLiteral("sy&&")));
    EXPECT_TRUE(distinct.count(QStringLiteral("caZ")));
    EXPECT_TRUE(distinct.count(QStringLiteral("sy~")));
}

TEST(KeyTable, TheInstalledTableHoldsEveryCodeOnce) {
    const QString path = keyboard::controlFolder() + QStringLiteral("/VirtualKeys.txt");
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    const KeyTable table = KeyTable::fromFile(path);
    EXPECT_EQ(table.size(), 95u);
    std::set<QString> characters;
    for (const QString& code : keyboard::keyCodes())
        characters.insert(table.characterOf(code));
    EXPECT_EQ(characters.size(), 95u) << "no two codes type the same character";
}

TEST(KeyTable, AMissingTableFileGivesAnEmptyTable) {
    EXPECT_TRUE(
        KeyTable::fromFile(QDir::tempPath() + QStringLiteral("/no-such-folder/VirtualKeys.txt")).isEmpty());
}

TEST(KeyboardLookup, WithoutAKeyTableEveryCharacterKeyStillRaisesClickWithNoCharacter) {
    HostedKeyboard keyboard(std::make_unique<keyboard::KeyboardControl>(KeyTable{}, nullptr));
    int clicks = 0;
    for (keyboard::KeyButton* key : keyboard.control->keys()) {
        if (!keyboard::producesCharacter(key->definition().kind))
            continue;
        ++clicks;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    EXPECT_EQ(clicks, 48);
    ASSERT_EQ(keyboard.typed.size(), 48u);
    for (const QString& character : keyboard.typed)
        EXPECT_EQ(character, "");
}

TEST(KeyboardLookup, ACodeTheTableLacksTypesNothingAndClearsTheLastCharacter) {
    HostedKeyboard keyboard(
        std::make_unique<keyboard::KeyboardControl>(KeyTable::fromText("a01 a\nz26 z\n"), nullptr));
    EXPECT_EQ(keyboard.pressAll({"z26"}), "z");
    EXPECT_EQ(keyboard.control->SearchKey(QStringLiteral("b02")), "");
    EXPECT_EQ(keyboard.control->ShowAlpha(), "");
    keyboard.press("cmdCaps");
    keyboard.control->LowerCase(QStringLiteral("Caps"));
    keyboard.typed.clear();
    keyboard.press("a01");
    ASSERT_EQ(keyboard.typed.size(), 1u)
        << "Caps over a lower-case caption forms \"caa\", which no table holds";
    EXPECT_EQ(keyboard.typed[0], "");
}

QString userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brellix/QUORVEL/Only Orbel");
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(KeyboardLookup, EachCharacterIsRecordedInTheUsersFolderNeverBesideTheLibrary) {
    HostedKeyboard keyboard;
    const QString scratch = userFolder() + QStringLiteral("/VirtualText.txt");
    ASSERT_FALSE(QFile::exists(scratch));
    keyboard.pressAll({"cmdShift", "s08"});
    EXPECT_EQ(contentsOf(scratch), "\"\r\n");
    keyboard.control->SearchKey(QStringLiteral("nothing"));
    EXPECT_EQ(contentsOf(scratch), "\r\n");
    EXPECT_FALSE(QFile::exists(keyboard::controlFolder() + QStringLiteral("/VirtualText.txt")));
}

TEST(KeyboardLookup, AUserFolderThatCannotBeWrittenCostsNoCharacter) {
    const QString parent = QFileInfo(userFolder()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(parent));
    QFile blocker(userFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    HostedKeyboard keyboard;
    EXPECT_EQ(keyboard.pressAll({"h08", "cmdShift", "n01"}), "h!");
}

} // namespace
