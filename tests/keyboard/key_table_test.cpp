// The key table and where the keyboard's files live: the table file's rule, the codes it cannot give a
// character, the table installed beside the library, and the scratch file in the user's folder.
#include "keyboard_fixture.h"

#include "keyboard/control_folders.h"
#include "keyboard/key_table.h"

#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using keyboard::KeyTable;
using keyboardtest::HostedKeyboard;

// The file is raw bytes as they would lie on disk, the code is Latin-1 and the expected character
// UTF-8. An empty character means that the lookup must give nothing.
struct LookupCase {
    const char* what;
    QByteArray file;
    const char* code;
    const char* character;
};

// Puts the tail at place fill + 1, counted from one: 32762 dots put a code at place 32,763, the
// last that counts, and one dot more pushes it out of reach.
QByteArray padded(qsizetype fill, const QByteArray& tail) {
    return QByteArray(fill, '.') + tail;
}

TEST(KeyTable, TheCharacterStandsFourPlacesAfterTheFirstOccurrenceOfItsCode) {
    // In the first row b02 starts at index 6, so its character is at index 10. A three-character
    // code leaves one place for a separator; the four characters of "sy&&" leave none, so the
    // third ampersand is the character itself. In the row that ends with b02, index 10 lies past
    // the end and nothing is found.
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
    // A plain search of the text would find these three characters at index 1 and return the line
    // break four places on. The lookup therefore has to go by the codes held and not by the text.
    EXPECT_EQ(table.characterOf(QStringLiteral("01 ")), "") << "a piece of an entry is not a code";
    EXPECT_EQ(table.characterOf(QString()), "");
}

TEST(KeyTable, TheKeysProduceNinetyFiveDistinctCodes) {
    const std::vector<QString> codes = keyboard::keyCodes();
    // The set drops duplicates, so equal sizes for list and set show that no code occurs twice.
    const std::set<QString> distinct(codes.begin(), codes.end());
    EXPECT_EQ(codes.size(), 95u);
    EXPECT_EQ(distinct.size(), 95u);
    EXPECT_TRUE(distinct.count(QStringLiteral("sy&&")));
    EXPECT_TRUE(distinct.count(QStringLiteral("caZ")));
    EXPECT_TRUE(distinct.count(QStringLiteral("sy~")));
}

TEST(KeyTable, TheInstalledTableHoldsEveryCodeOnce) {
    const QString path = keyboard::controlFolder() + QStringLiteral("/VirtualKeys.txt");
    // A missing file gives an empty table and no error, so its presence is checked first;
    // otherwise the failure would look like a table with bad content.
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    const KeyTable table = KeyTable::fromFile(path);
    EXPECT_EQ(table.size(), 95u);
    std::set<QString> characters;
    // One code without a character would add an empty string and could still bring the set to 95
    // entries, which is why the table's size is checked as well.
    for (const QString& code : keyboard::keyCodes())
        characters.insert(table.characterOf(code));
    EXPECT_EQ(characters.size(), 95u) << "no two codes type the same character";
}

TEST(KeyTable, AMissingTableFileGivesAnEmptyTable) {
    EXPECT_TRUE(
        KeyTable::fromFile(QDir::tempPath() + QStringLiteral("/no-such-folder/VirtualKeys.txt")).isEmpty());
}

// What stands in the table's place decides whether it is read: only a regular file of a table's size, also
// reached through a link. A device would feed the reader without end, a FIFO without a writer would hold
// up the host's window.
TEST(KeyTable, OnlyARegularFileOfATablesSizeIsRead) {
    // make puts something at path, using the good table as the source to copy or link, and codes
    // is the size the table must then have. An ASSERT inside make leaves only that function, so
    // the loop still goes on to the lookup.
    struct Case {
        const char* what;
        std::function<void(const QString& path, const QString& table)> make;
        std::size_t codes;
    };
    const Case cases[] = {
        {"a regular file", [](const QString& p, const QString& t) { ASSERT_TRUE(QFile::copy(t, p)); }, 2},
        {"a link to a regular file",
         [](const QString& p, const QString& t) { ASSERT_TRUE(QFile::link(t, p)); }, 2},
        {"a link to /dev/zero",
         [](const QString& p, const QString&) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }, 0},
        {"a FIFO",
         [](const QString& p, const QString&) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
         },
         0},
        {"a folder", [](const QString& p, const QString&) { ASSERT_TRUE(QDir().mkdir(p)); }, 0},
        {"a file beyond any table",
         [](const QString& p, const QString&) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The file begins with two valid entries and only its length, over two million bytes,
             // is wrong. A reader that took just the first part would find 2 codes; 0 shows that
             // the file is refused as a whole.
             file.write("a01 a\nb02 b\n" + QByteArray(2 * 1024 * 1024, ' '));
         },
         0},
    };
    const QString folder = testsupport::homeFolder();
    const QString table = folder + QStringLiteral("/table.txt");
    {
        // The block closes the file, which writes out its buffer, before any row copies it or
        // links to it.
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a01 a\nb02 b\n");
    }
    int n = 0;
    for (const Case& c : cases) {
        // Each row gets a name of its own, because copy, link, mkfifo and mkdir all fail on a name
        // that is already taken.
        const QString path = folder + QStringLiteral("/VirtualKeys-%1.txt").arg(++n);
        c.make(path, table);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(KeyTable::fromFile(path).size(), c.codes) << c.what;
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
    }
}

TEST(KeyboardLookup, WithoutAKeyTableEveryCharacterKeyStillRaisesClickWithNoCharacter) {
    HostedKeyboard keyboard(std::make_unique<keyboard::KeyboardControl>(KeyTable{}, nullptr));
    int clicks = 0;
    for (keyboard::KeyButton* key : keyboard.control->keys()) {
        // Keys that type no character are left out, so the count below covers just those that must
        // raise the click.
        if (!keyboard::producesCharacter(key->definition().kind))
            continue;
        ++clicks;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    EXPECT_EQ(clicks, 48);
    // One entry for each click, even though all are empty: the host hears of the key although the
    // table has nothing to give it.
    ASSERT_EQ(keyboard.typed.size(), 48u);
    for (const QString& character : keyboard.typed)
        EXPECT_EQ(character, "");
}

TEST(KeyboardLookup, ACodeTheTableLacksTypesNothingAndClearsTheLastCharacter) {
    HostedKeyboard keyboard(
        std::make_unique<keyboard::KeyboardControl>(KeyTable::fromText("a01 a\nz26 z\n"), nullptr));
    EXPECT_EQ(keyboard.pressAll({"z26"}), "z");
    // The z typed just before is still the last character here. A failed lookup has to replace it,
    // or ShowAlpha would report a character that this code never produced.
    EXPECT_EQ(keyboard.control->SearchKey(QStringLiteral("b02")), "");
    EXPECT_EQ(keyboard.control->ShowAlpha(), "");
    keyboard.press("cmdCaps");
    // Caps is on, but this call turns the captions back to lower case, so the key a01 forms its
    // code from "ca" and a small a.
    keyboard.control->LowerCase(QStringLiteral("Caps"));
    // Drops the z from the first press, so that the single entry expected below can only come from
    // a01.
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
    // A file that cannot be opened gives a marker and not an empty array, so that a missing file
    // and an empty one compare as different.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(KeyboardLookup, EachCharacterIsRecordedInTheUsersFolderNeverBesideTheLibrary) {
    HostedKeyboard keyboard;
    const QString scratch = userFolder() + QStringLiteral("/VirtualText.txt");
    // The file must not exist yet, or one left from earlier could pass for the one this key press
    // writes.
    ASSERT_FALSE(QFile::exists(scratch));
    keyboard.pressAll({"cmdShift", "s08"});
    EXPECT_EQ(contentsOf(scratch), "\"\r\n");
    keyboard.control->SearchKey(QStringLiteral("nothing"));
    // The file holds only the latest lookup: an unknown code leaves just the line end, and the
    // quotation mark from before is gone.
    EXPECT_EQ(contentsOf(scratch), "\r\n");
    EXPECT_FALSE(QFile::exists(keyboard::controlFolder() + QStringLiteral("/VirtualText.txt")));
}

// Whatever is planted under the scratch file's name, a key press replaces the name and never writes
// through it: the file a link or a second name leads to keeps its bytes, and no link target is created.
TEST(KeyboardLookup, AKeyPressNeverWritesThroughWhatIsPlantedAsTheScratchFile) {
    // With victimExists false the planted link leads nowhere. Writing through it would create the
    // victim, which then no longer reads as "<missing>".
    struct Case {
        const char* what;
        bool (*plant)(const QString& victim, const QString& scratch);
        bool victimExists;
    };
    const Case cases[] = {
        {"a symbolic link to a file", [](const QString& v, const QString& s) { return QFile::link(v, s); },
         true},
        {"a symbolic link to a missing file",
         [](const QString& v, const QString& s) { return QFile::link(v, s); }, false},
        {"a second name of a file",
         [](const QString& v, const QString& s) {
             // A hard link is the same file under a second name, and isSymLink cannot tell it from
             // an ordinary one. Only the victim's unchanged bytes show that the name was replaced
             // and the file not rewritten in place.
             return ::link(QFile::encodeName(v).constData(), QFile::encodeName(s).constData()) == 0;
         },
         true},
    };
    const QString scratch = userFolder() + QStringLiteral("/VirtualText.txt");
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString victim = userFolder() + QStringLiteral("/victim-%1").arg(++n);
        if (c.victimExists) {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        // The scratch file of the row before has to go first, since neither kind of link can be
        // made over an existing name. Removing a symbolic link leaves its target alone.
        QFile::remove(scratch);
        ASSERT_TRUE(c.plant(victim, scratch));
        HostedKeyboard keyboard;
        EXPECT_EQ(keyboard.pressAll({"h08"}), "h");
        EXPECT_EQ(contentsOf(victim), c.victimExists ? QByteArray("precious") : QByteArray("<missing>"));
        const QFileInfo written(scratch);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_EQ(contentsOf(scratch), "h\r\n");
    }
    // The hyphen in the pattern keeps VirtualText.txt itself out of the list, so only leftover
    // drafts are counted.
    const QStringList left = QDir(userFolder()).entryList({QStringLiteral("VirtualText-*")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << "no draft stays behind: " << left.join(u' ').toStdString();
}

TEST(KeyboardLookup, AUserFolderThatCannotBeWrittenCostsNoCharacter) {
    const QString parent = QFileInfo(userFolder()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(parent));
    // A file in the folder's place stops the folder from being created for every user, root
    // included, which taking away permissions would not do. If the folder already existed, the
    // open would fail and end the test here.
    QFile blocker(userFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    HostedKeyboard keyboard;
    // Both lookups must still work: h comes from the plain key, and the shifted n01 gives the
    // exclamation mark, although neither can be recorded.
    EXPECT_EQ(keyboard.pressAll({"h08", "cmdShift", "n01"}), "h!");
}

} // namespace
