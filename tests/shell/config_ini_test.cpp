/*
 * Drives reading and writing of Config.ini against real files and compares the settings held in
 * memory. The settings live in two process-wide objects, so the tests copy them into one Settings
 * value, set them from one, and compare the whole with what a read should leave. A read first sets
 * its defaults, then looks for the section line and converts key by key; a value that overflows
 * stops it with a message box. Expected boxes are answered in advance. A write that succeeds
 * outside Ethernet mode also rebuilds the serial port string, so several tests check that string
 * after writing.
 */
#include "comm/comm_settings.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "platform/folders.h"
#include "shell/config_ini.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Everything Config.ini keeps, gathered so that a case compares all of it and a stray change shows.
struct Settings {
    int16_t CommPortNumber = 0;
    int32_t TcpPortNumber = 0;
    QString IpAddressText;
    bool ConfigByteOrderFlag = false;
    // Byte-sized settings are held as int here, so that a failure prints them as numbers and not
    // as characters.
    int ModbusId = 0;
    int16_t LanguageOffset = 0;
    int LanguageDialogDone = 0;
    int16_t UsbDriverFirstRun = 0;
    int BaudIndex = 0;
    QString BaudRateText;
    int ParityIndex = 0;
    QString ParityText;
    int StopBitsIndex = 0;
    QString StopBitsText;

    // Compares each member, and a member added later joins in without further code; the printing
    // and copying functions below have to be extended by hand.
    bool operator==(const Settings&) const = default;
};

// GoogleTest calls this when a comparison fails. The labels follow the keys of the file, and texts
// are quoted so that an empty one can be seen.
void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{Port " << s.CommPortNumber << ", Ethernet " << s.TcpPortNumber << ", IP '"
        << s.IpAddressText.toStdString() << "', Endian " << s.ConfigByteOrderFlag << ", ID " << s.ModbusId
        << ", Language " << s.LanguageOffset << ", Dlg " << s.LanguageDialogDone << ", Value "
        << s.UsbDriverFirstRun << ", Baud " << s.BaudIndex << " '" << s.BaudRateText.toStdString()
        << "', Parity " << s.ParityIndex << " '" << s.ParityText.toStdString() << "', Stop "
        << s.StopBitsIndex << " '" << s.StopBitsText.toStdString() << "'}";
}

Settings currentSettings() {
    const auto& c = comm::commSettings();
    const auto& sh = model::appState();
    // Filled by position, so the order must stay that of the members of Settings. A swap of two
    // integer members would compile and compare the wrong pair.
    return {c.CommPortNumber, c.TcpPortNumber,   c.IpAddressText,       c.ConfigByteOrderFlag,
            c.ModbusId,       sh.LanguageOffset, sh.LanguageDialogDone, c.UsbDriverFirstRun,
            c.BaudIndex,      c.BaudRateText,    c.ParityIndex,         c.ParityText,
            c.StopBitsIndex,  c.StopBitsText};
}

// The reverse of currentSettings. Members that Settings does not hold, such as the serial port
// string and the Ethernet mode, keep their values.
void applySettings(const Settings& s) {
    auto& c = comm::commSettings();
    auto& sh = model::appState();
    c.CommPortNumber = s.CommPortNumber;
    c.TcpPortNumber = s.TcpPortNumber;
    c.IpAddressText = s.IpAddressText;
    c.ConfigByteOrderFlag = s.ConfigByteOrderFlag;
    // The casts narrow back to the byte that the program stores; a value above 255 would wrap, so
    // cases pass values that fit.
    c.ModbusId = uint8_t(s.ModbusId);
    sh.LanguageOffset = s.LanguageOffset;
    sh.LanguageDialogDone = uint8_t(s.LanguageDialogDone);
    c.UsbDriverFirstRun = s.UsbDriverFirstRun;
    c.BaudIndex = uint8_t(s.BaudIndex);
    c.BaudRateText = s.BaudRateText;
    c.ParityIndex = uint8_t(s.ParityIndex);
    c.ParityText = s.ParityText;
    c.StopBitsIndex = uint8_t(s.StopBitsIndex);
    c.StopBitsText = s.StopBitsText;
}

// What reading sets before it looks at the file; everything else keeps the process-start values.
Settings readDefaults() {
    // Starts from the member initialisers, zeros and empty texts, and changes the three settings
    // whose read default differs from them.
    Settings s;
    s.CommPortNumber = 1;
    s.ModbusId = 254;
    s.ConfigByteOrderFlag = true;
    return s;
}

class ConfigIni : public testing::Test {
  protected:
    // The file is closed when the local object goes out of scope, so its bytes are on disk before
    // the caller reads. The assertions return from this helper only; the calling test goes on
    // after a failure.
    static void writeFile(const QByteArray& bytes) {
        ASSERT_TRUE(platform::ensureFolder(QFileInfo(model::ConfigFilePath()).absolutePath()));
        QFile file(model::ConfigFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray fileBytes() {
        QFile file(model::ConfigFilePath());
        // A fatal assertion cannot be used in a function that returns a value, so a failed open is
        // recorded and the result is then empty.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// A first start finds no folder and no file: the folder is made and the defaults stand without a box,
// whatever the process held before for the keys that reading does not default.
TEST_F(ConfigIni, AMissingFileOrFolderIsAFirstStartWithoutABox) {
    struct Case {
        const char* name;
        bool folderThere;
    };
    for (const Case& c : {Case{"no folder", false}, Case{"a folder without the file", true}}) {
        SCOPED_TRACE(c.name);
        const QString folder = QFileInfo(model::ConfigFilePath()).absolutePath();
        // Done for both cases, so the second does not inherit the folder that the first read
        // created.
        QDir(folder).removeRecursively();
        if (c.folderThere) {
            ASSERT_TRUE(platform::ensureFolder(folder));
        }
        // The two settings differ in what a read does to them: the TCP port has no read default
        // and keeps 502, while the language offset goes back to 0.
        comm::commSettings().TcpPortNumber = 502;
        model::appState().LanguageOffset = 900;

        shell::ReadConfigFile(); // an unexpected box fails the test

        // Holds in both cases, so the read has to create the folder itself in the first.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_FALSE(QFileInfo::exists(model::ConfigFilePath())) << "reading writes nothing";
        Settings expected = readDefaults();
        expected.TcpPortNumber = 502;
        EXPECT_EQ(currentSettings(), expected);
    }
}

// A link whose file is gone is a Config.ini that is there and cannot be read: the user hears of it.
TEST_F(ConfigIni, ADanglingLinkShowsFileNotFound) {
    ASSERT_TRUE(platform::ensureFolder(QFileInfo(model::ConfigFilePath()).absolutePath()));
    // The link's target is not created, so the path exists as a link although following it finds
    // nothing.
    ASSERT_TRUE(QFile::link(model::ConfigFilePath() + ".gone", model::ConfigFilePath()));
    testsupport::ScriptedBoxes boxes;
    // The answer has to be queued before the read, because the box opens during that call.
    boxes.answer(platform::vbOK);

    shell::ReadConfigFile();

    // Fatal, because the lines below index the first box and need it to exist.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "File not found\r\n" + model::ConfigFilePath() +
                                           ": it is a symbolic link to a file that does not exist");
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    // The defaults are set before the file is opened, so a read that fails leaves usable settings.
    EXPECT_EQ(currentSettings(), readDefaults());
}

TEST_F(ConfigIni, FileWithoutKeysGivesTheDefaultsWithoutABox) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Keys count only after the section line: the second row holds a port and a language that must
    // both be ignored.
    const Case cases[] = {
        {"only the section line", "[APPLICATION SETTINGS]\r\n"},
        {"keys but no section line", "Port:= 7\r\nLanguage:= 900\r\n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values unlike the defaults, as a read would otherwise pass by leaving them untouched.
        // Its byte order flag is false as well, where the default is true.
        Settings earlier;
        earlier.LanguageOffset = 1800;
        earlier.LanguageDialogDone = 1;
        earlier.ModbusId = 5;
        earlier.CommPortNumber = 3;
        applySettings(earlier);
        writeFile(c.bytes);

        shell::ReadConfigFile(); // an unexpected box fails the test

        EXPECT_EQ(currentSettings(), readDefaults());
    }
}

// The file exactly as it is written: 55 lines, CR LF, trailing blanks on the three USB comment lines.
const char* const kWrittenFile = "// Comments are written like this\r\n"
                                 "\r\n"
                                 "// This is a header do not delete this line\r\n"
                                 "[APPLICATION SETTINGS]\r\n"
                                 "\r\n"
                                 "// Language Dialog box option\r\n"
                                 "// 0 - If language dialog box is not shown at first run\r\n"
                                 "// 1 - If language dialog box is shown at first run\r\n"
                                 "LanguageDlg:= 1\r\n"
                                 "\r\n"
                                 "// Language Option\r\n"
                                 "// 0 - English\r\n"
                                 "// 900 - Portuguese\r\n"
                                 "// 1800 - Polish\r\n"
                                 "// 2700 - Spanish\r\n"
                                 "Language:= 900\r\n"
                                 "\r\n"
                                 "// Endian Option\r\n"
                                 "// 0 - Little endian\r\n"
                                 "// 1 - Big endian\r\n"
                                 "Endian:= 0\r\n"
                                 "\r\n"
                                 "// Modbus ID option\r\n"
                                 "// Modbus ID from 1 to 247\r\n"
                                 "ModbusID:= 17\r\n"
                                 "\r\n"
                                 "// Communication Port number\r\n"
                                 "// 128 - USB to serial interface cable is used.\r\n"
                                 "// 1 - 20 - Serial communication Port.\r\n"
                                 "// 1000 - Ethernet communication.\r\n"
                                 "Port:= -32763\r\n"
                                 "\r\n"
                                 "// Ethernet Communication Port Number\r\n"
                                 "Ethernet Port:= 502\r\n"
                                 "\r\n"
                                 "// IP Address\r\n"
                                 "IP Address:= 192.168.0.10\r\n"
                                 "\r\n"
                                 "// First Time USB Driver Installation Setting \r\n"
                                 "// 0 - Driver are not Install First Time \r\n"
                                 "// 1 - Drivers are Install On First Run \r\n"
                                 "Value:= 1\r\n"
                                 "\r\n"
                                 "// Baud Rate\r\n"
                                 "BaudRate:= 2\r\n"
                                 "StrBaudRate:= 4800\r\n"
                                 "\r\n"
                                 "// Parity\r\n"
                                 "Parity:= 1\r\n"
                                 "StrParity:= EVEN\r\n"
                                 "\r\n"
                                 "// StopBit\r\n"
                                 "StopBit:= 1\r\n"
                                 "StrStopBit:= 2\r\n"
                                 "\r\n";

// The settings that produce the file text above, line for line; a change on one side needs the
// same change on the other.
Settings usbCableOnCom5() {
    Settings s;
    s.LanguageDialogDone = 1;
    s.LanguageOffset = 900;
    s.ConfigByteOrderFlag = false;
    s.ModbusId = 17;
    // The top bit marks the USB cable and the low bits hold the port number. 0x8005 is 32773,
    // which as a signed 16-bit value is -32763, the number in the file's Port line.
    s.CommPortNumber = int16_t(0x8000 | 5);
    s.TcpPortNumber = 502;
    s.IpAddressText = QStringLiteral("192.168.0.10");
    s.UsbDriverFirstRun = 1;
    s.BaudIndex = 2;
    s.BaudRateText = QStringLiteral("4800");
    s.ParityIndex = 1;
    s.ParityText = QStringLiteral("EVEN");
    s.StopBitsIndex = 1;
    s.StopBitsText = QStringLiteral("2");
    return s;
}

TEST_F(ConfigIni, WritesTheWholeFileByteForByteAndReadsItBack) {
    applySettings(usbCableOnCom5());

    shell::WriteConfigFile();

    const QByteArray written = fileBytes();
    // Comparing the bytes covers comments, blank lines and trailing blanks as well as the values.
    EXPECT_EQ(written, QByteArray(kWrittenFile));
    EXPECT_EQ(written.count("\r\n"), 55);
    // A side effect of the write: speed, parity and stop bits are joined, with EVEN reduced to the
    // letter e and 8 data bits fixed between them.
    EXPECT_EQ(comm::commSettings().SerialPortSettings, QStringLiteral("4800,e,8,2"));

    // Clears what is in memory, so that the settings compared below can only have come from the
    // file.
    comm::commSettings() = comm::CommSettings{};
    model::appState() = model::AppState{};
    shell::ReadConfigFile();

    Settings expected = usbCableOnCom5();
    expected.ParityText = QStringLiteral("even"); // text values come back in lower case
    EXPECT_EQ(currentSettings(), expected);
    // Compared as unsigned to show that the top bit survives the way through negative decimal
    // text.
    EXPECT_EQ(uint16_t(comm::commSettings().CommPortNumber), 0x8005u);
}

// A Config.ini written on a first start holds empty serial texts; each empty one is the controller's
// standard, so the port still opens at 9600, NONE, 1.
TEST_F(ConfigIni, EmptySerialTextsStandForTheControllersStandard) {
    struct Case {
        const char* baud;
        const char* parity;
        const char* stop;
        const char* settings;
    };
    // Each text is filled in alone as well as together, so a default for one does not depend on
    // the others being empty too.
    for (const Case& c : {Case{"", "", "", "9600,n,8,1"}, Case{"4800", "", "", "4800,n,8,1"},
                          Case{"", "even", "", "9600,e,8,1"}, Case{"", "", "2", "9600,n,8,2"},
                          Case{"1200", "ODD", "2", "1200,o,8,2"}}) {
        SCOPED_TRACE(c.settings);
        // The choice numbers are 0 in each case, yet 4800 and 1200 must appear in the result: the
        // texts decide the port string, not the choices.
        writeFile(QByteArray("[APPLICATION SETTINGS]\r\nBaudRate:= 0\r\nStrBaudRate:= ") + c.baud +
                  "\r\nParity:= 0\r\nStrParity:= " + c.parity + "\r\nStopBit:= 0\r\nStrStopBit:= " + c.stop +
                  "\r\n");
        // Clears the serial string and texts of the case before, which could otherwise make this
        // one pass.
        comm::commSettings() = comm::CommSettings{};
        shell::ReadConfigFile();

        // Reading loads the texts; the write is the step after which the port string is checked.
        shell::WriteConfigFile();

        EXPECT_EQ(comm::commSettings().SerialPortSettings, QString::fromLatin1(c.settings));
        // The standard goes into the port string alone. The stored text stays empty, so a later
        // write does not turn a default into a chosen value.
        EXPECT_EQ(comm::commSettings().BaudRateText, QString::fromLatin1(c.baud))
            << "the file keeps what it held";
    }
}

TEST_F(ConfigIni, WriteKeepsTheSerialSettingsOnTheTcpLink) {
    applySettings(usbCableOnCom5());
    comm::commSettings().EthernetMode = true;
    // Differs from the 4800,e,8,2 that these settings would give, so rebuilding the string would
    // show.
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");

    shell::WriteConfigFile();

    // The link in use does not change the file: the serial keys are written in full on TCP too.
    EXPECT_EQ(fileBytes(), QByteArray(kWrittenFile));
    EXPECT_EQ(comm::commSettings().SerialPortSettings, QStringLiteral("9600,n,8,1"));
}

TEST_F(ConfigIni, WriteCreatesTheMissingFolderAndReportsAFileItCannotReplace) {
    // A precondition: with the folder already there, the first write would not show that it
    // creates one.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(model::ConfigFilePath()).absolutePath()));
    shell::WriteConfigFile();
    EXPECT_TRUE(QFileInfo(model::ConfigFilePath()).isFile());

    // A folder standing where the file should be cannot be opened for output.
    ASSERT_TRUE(QFile::remove(model::ConfigFilePath()));
    // Makes a folder with the file's own name, which no write can open or replace as a file.
    ASSERT_TRUE(platform::ensureFolder(model::ConfigFilePath()));
    // Applying the settings again would turn the string into one for 1200. The first write, with
    // empty texts, has left the standard one, and that must still stand at the end.
    comm::commSettings().BaudRateText = QStringLiteral("1200");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    shell::WriteConfigFile();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Permission denied\r\n" + model::ConfigFilePath() +
                                           ": it is not a regular file (a folder, a FIFO or a device, or a "
                                           "link to one)");
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(comm::commSettings().SerialPortSettings, QStringLiteral("9600,n,8,1"))
        << "the failed write must not apply the serial settings again";
}

// Writes Config.ini in a process whose files may not grow past `bytes`; a write that reaches the limit is
// killed by SIGXFSZ.
void writeUnderFileSizeLimit(rlim_t bytes) {
    // Soft and hard limit are the same, so the process cannot raise it again without privileges.
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    shell::WriteConfigFile();
    // Reached only if the write survived the limit. Exit code 0 is not death by the signal, so the
    // caller's check then fails; _Exit also skips the exit handlers of the test program.
    std::_Exit(0);
}

// A write that dies halfway, here at a file size limit that kills the writer with SIGXFSZ, must leave the
// settings of the last complete write.
TEST_F(ConfigIni, AWriteKilledHalfwayLeavesTheOldFile) {
    applySettings(usbCableOnCom5());
    shell::WriteConfigFile();
    const QByteArray before = fileBytes();
    ASSERT_EQ(before, QByteArray(kWrittenFile));
    // Two settings change after the complete write, so a file that took on even part of the new
    // content would differ from the bytes kept.
    comm::commSettings().CommPortNumber = 7;
    comm::commSettings().IpAddressText = QStringLiteral("10.0.0.9");

    // The statement runs in a child process, so the limit and the signal do not touch the test
    // itself. 64 bytes end inside the third line of the file, well before the section line, so no
    // key has been written by then.
    EXPECT_EXIT(writeUnderFileSizeLimit(64), testing::KilledBySignal(SIGXFSZ), "");

    EXPECT_EQ(fileBytes(), before);
}

// A FIFO or a device in place of Config.ini would block the start before the window, or never end; a file
// beyond any settings file is no Config.ini. Each is refused with one box naming it and the defaults stand.
TEST_F(ConfigIni, OnlyARegularFileOfASettingsFilesSizeIsRead) {
    struct Case {
        const char* name;
        // Puts the obstacle at the path it is given. The path must be free at that point, so the
        // loop removes what is there first.
        std::function<void(const QString&)> make;
        // The first line of the box only; the rest of the message differs between the obstacles
        // and is not compared.
        const char* box;
    };
    const Case cases[] = {
        {"FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "Permission denied"},
        {"link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
         "Permission denied"},
        {"file beyond any settings file",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The start of the file is valid and sets port 5. As the defaults are expected
             // afterwards, the size must be refused before a key is taken over.
             file.write("[APPLICATION SETTINGS]\r\nPort:= 5\r\n" + QByteArray(2 * 1024 * 1024, ' '));
         },
         "Device I/O error"},
    };
    for (const Case& c : cases) {
        SetUp();
        const QString path = model::ConfigFilePath();
        ASSERT_TRUE(platform::ensureFolder(QFileInfo(path).absolutePath()));
        QFile::remove(path);
        c.make(path);
        // Lives for one pass of the loop, so the count of boxes starts at zero for each obstacle.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        shell::ReadConfigFile();
        ASSERT_EQ(boxes.prompts().size(), 1u) << c.name;
        // The message must carry the path after the reason, so the user can find what stands in
        // the way.
        EXPECT_TRUE(boxes.prompts()[0].startsWith(QString::fromLatin1(c.box) + "\r\n" + path + ": "))
            << boxes.prompts()[0].toStdString();
        EXPECT_EQ(currentSettings(), readDefaults()) << c.name;
        // Clears the last obstacle too, so no FIFO or link is left at the path for a later read.
        QFile::remove(path);
    }
}

struct ReadCase {
    const char* name;
    QByteArray keyLines;                   // after the section line
    // Changes the read defaults into the expected settings, so a row names just what its lines
    // affect and the full comparison covers the rest.
    std::function<void(Settings&)> change; // from the read defaults
    // Null means that the read must finish without a box; otherwise the first line of the message.
    const char* box = nullptr;
    const char* key = nullptr; // the key the box names
};

const ReadCase kReadCases[] = {
    {"Modbus ID 0 becomes 1", "ModbusID:= 0", [](Settings& s) { s.ModbusId = 1; }},
    {"Modbus ID 247 stands", "ModbusID:= 247", [](Settings& s) { s.ModbusId = 247; }},
    {"Modbus ID 300 overflows and stops the reading",
     "Port:= 5\r\nModbusID:= 300\r\nLanguage:= 900\r\nLanguageDlg:= 1\r\nBaudRate:= 2",
     [](Settings& s) { s.CommPortNumber = 5; }, "Overflow", "ModbusID"},
    {"Modbus ID -1 overflows", "ModbusID:= -1", [](Settings&) {}, "Overflow", "ModbusID"},
    {"language 40000 overflows", "Language:= 40000", [](Settings&) {}, "Overflow", "Language"},
    {"TCP port beyond 32 bits overflows", "Port:= 2\r\nEthernet Port:= 99999999999",
     [](Settings& s) { s.CommPortNumber = 2; }, "Overflow", "Ethernet Port"},
    {"baud choice 7 becomes 0", "BaudRate:= 7", [](Settings&) {}},
    {"baud choice 5 stands", "BaudRate:= 5", [](Settings& s) { s.BaudIndex = 5; }},
    {"parity choice 3 becomes 0", "Parity:= 3", [](Settings&) {}},
    {"parity choice 2 stands", "Parity:= 2", [](Settings& s) { s.ParityIndex = 2; }},
    {"stop-bit choice 2 becomes 0", "StopBit:= 2", [](Settings&) {}},
    {"stop-bit choice 1 stands", "StopBit:= 1", [](Settings& s) { s.StopBitsIndex = 1; }},
    {"language 5 is kept unchecked", "Language:= 5", [](Settings& s) { s.LanguageOffset = 5; }},
    {"endian 0 clears byte swapping", "Endian:= 0", [](Settings& s) { s.ConfigByteOrderFlag = false; }},
    {"endian 7 sets byte swapping", "Endian:= 7", [](Settings&) {}},
    {"half rounds down to even", "ModbusID:= 2.5", [](Settings& s) { s.ModbusId = 2; }},
    {"half rounds up to even", "ModbusID:= 3.5", [](Settings& s) { s.ModbusId = 4; }},
    {"negative half rounds to even", "Port:= -2.5", [](Settings& s) { s.CommPortNumber = -2; }},
    {"Modbus ID 255.5 rounds out of the byte", "ModbusID:= 255.5", [](Settings&) {}, "Overflow", "ModbusID"},
    {"blanks inside a number are skipped", "Port:= 1\r\nEthernet Port:= 5 0 2",
     [](Settings& s) { s.TcpPortNumber = 502; }},
    {"the number ends at the first other character", "ModbusID:= 12abc",
     [](Settings& s) { s.ModbusId = 12; }},
    {"a value that is no number reads as 0", "Port:= com3", [](Settings& s) { s.CommPortNumber = 0; }},
    {"an empty numeric value reads as 0", "Port:= ", [](Settings& s) { s.CommPortNumber = 0; }},
    {"an empty text value is empty", "IP Address:= ", [](Settings&) {}},
    {"keys are found indented and in upper case", "    MODBUSID:= 12\r\n\tlanguagedlg:= 1",
     [](Settings& s) {
         // Four blanks before one key and a tab before the other; neither the indent nor the case
         // of the letters matters.
         s.ModbusId = 12;
         s.LanguageDialogDone = 1;
     }},
    {"text values are lower-cased", "BaudRate:= 1\r\nStrBaudRate:= 9600\r\nParity:= 0\r\nStrParity:= NONE",
     [](Settings& s) {
         // The choice lines stand before the texts, as in the written file, so the search for
         // BaudRate meets its own line before StrBaudRate.
         s.BaudIndex = 1;
         s.ParityText = QStringLiteral("none");
         s.BaudRateText = QStringLiteral("9600");
     }},
    {"text values are Windows-1252", "Parity:= 0\r\nStrParity:= \xC9VEN \x80",
     [](Settings& s) { s.ParityText = QStringLiteral("éven €"); }},
    {"a comma ends a record", "IP Address:= 10,0,0,1\r\nPort:= 3,ModbusID:= 9",
     [](Settings& s) {
         // A comma works like a line end: 10,0,0,1 leaves the address 10, and ModbusID after the
         // comma is found as a record of its own.
         s.IpAddressText = QStringLiteral("10");
         s.CommPortNumber = 3;
         s.ModbusId = 9;
     }},
    {"a speed text without its choice line is read as the choice", "StrBaudRate:= 9600", [](Settings&) {},
     "Overflow", "BaudRate"},
    {"the first matching line wins", "ModbusID:= 9\r\nModbusID:= 10", [](Settings& s) { s.ModbusId = 9; }},
    {"a key matches a longer key that comes first", "Ethernet Port:= 502\r\nPort:= 3",
     [](Settings& s) {
         // The search for Port begins at the top and stops at Ethernet Port, which contains it, so
         // the later line with 3 is not reached. In the written file Port comes first, and that
         // order must be kept.
         s.TcpPortNumber = 502;
         s.CommPortNumber = 502;
     }},
    {"without the blank after := the value loses its first character", "ModbusID:=123",
     [](Settings& s) { s.ModbusId = 23; }},
    {"comment lines are passed over", "// ModbusID:= 9\r\n   // Language:= 900", [](Settings&) {}},
    {"lines ended by LF alone are lines", "Port:= 4\nModbusID:= 8\n",
     [](Settings& s) {
         s.CommPortNumber = 4;
         s.ModbusId = 8;
     }},
};

TEST_F(ConfigIni, ReadConvertsAndClampsEachValue) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // Both objects go back to their initial values, so a setting changed by one row cannot
        // satisfy or spoil the next.
        comm::commSettings() = comm::CommSettings{};
        model::appState() = model::AppState{};
        writeFile("// header\r\n[APPLICATION SETTINGS]\r\n\r\n" + c.keyLines + "\r\n");
        testsupport::ScriptedBoxes boxes;
        // An answer is queued only for rows that expect a box; in the others a box has no answer
        // and fails the test.
        if (c.box)
            boxes.answer(platform::vbOK);

        shell::ReadConfigFile();

        Settings expected = readDefaults();
        c.change(expected);
        EXPECT_EQ(currentSettings(), expected);
        if (c.box) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            // The message joins the reason, the path and the key, so a user can find the line to
            // correct.
            EXPECT_EQ(boxes.shown()[0].prompt, QString::fromLatin1(c.box) + "\r\n" + model::ConfigFilePath() +
                                                   " (key " + QString::fromLatin1(c.key) + ")");
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        }
    }
}

TEST_F(ConfigIni, FindConfigKeyLowerCasesTheKeyAndSearchesFromTheStart) {
    QBuffer file;
    // An in-memory device stands in for the file. StopBit is placed before StrStopBit, so the
    // longer key must not stop at the shorter one.
    file.setData("Port:= 3\r\nStopBit:= 1\r\nStrStopBit:= 2\r\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString value;

    QString key = QStringLiteral("StrStopBit:= ");
    ASSERT_TRUE(shell::FindConfigKey(file, key, value));
    // The key is an in-out argument: the call rewrites the caller's string in lower case, which is
    // why the test sets it anew before each search.
    EXPECT_EQ(key, QStringLiteral("strstopbit:= "));
    EXPECT_EQ(value, QStringLiteral("2"));

    // The line wanted now lies before the one just found, and the key has no trailing blank; the
    // value must still come back without one.
    key = QStringLiteral("Port:=");
    ASSERT_TRUE(shell::FindConfigKey(file, key, value)) << "the search starts again at the beginning";
    EXPECT_EQ(value, QStringLiteral("3"));

    key = QStringLiteral("Value:= ");
    value = QStringLiteral("untouched");
    EXPECT_FALSE(shell::FindConfigKey(file, key, value));
    // A missing key leaves the output argument alone, so a caller has to look at the result before
    // using the value.
    EXPECT_EQ(value, QStringLiteral("untouched"));
}

} // namespace
