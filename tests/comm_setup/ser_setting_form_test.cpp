// The communication settings dialog driven as a user drives it: the link chosen and the Config.ini lines
// it leaves, the TCP connection made and ended against the emulator, the address boxes, and the
// controller's own parameters read and written through the dialog.
#include "comm/comm_parameters.h"
#include "comm/device_operation_links.h"
#include "comm/link_check.h"
#include "comm/link_fixture.h"
#include "comm/link_state.h"
#include "comm_setup/ser_setting_form.h"
#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/tcp_socket.h"
#include "shell/config_ini.h"
#include "shell/frm_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace linktest {
namespace {

// The tests compare these texts character by character with the prompts that the scripted boxes
// collect, so a change of wording in the program has to be made here as well.
const QString kNotAvailable = QStringLiteral("Serial communication port is not available.");
const QString kNoUsbCable =
    QStringLiteral("The USB cable is not connected. Please connect it and try again.");
const QString kAddressOrPortZero = QStringLiteral("Please enter valid IP Address and/or Port Number");
const QString kIdOutOfRange = QStringLiteral("Modbus ID should be within 1 to 247");
const QString kReadDone = QStringLiteral("Device data has been read successfully.");
const QString kWriteDone = QStringLiteral("Data has been written successfully in device.");

// Gives the environment variable that maps a port number to a device path, so 9 becomes
// QUORVEL_COM9. SetUp, TearDown and the two port helpers go through it, which keeps what is set
// and what is unset the same.
QString portVariable(int number) {
    return QStringLiteral("QUORVEL_COM%1").arg(number);
}

using Prompts = std::vector<QString>;

// Fixture that owns the dialog under test and decides which ports exist. The port helpers are
// public because the case tables call them through a SettingsDialog reference, which C++ would
// refuse for protected members, even inside a derived test class.
class SettingsDialog : public LinkTest {
  public:
    // Port `number` is listed: a file stands in for its device (nothing opens it unless a test uses it).
    void providePort(int number) {
        // The file is named after its number, as tty9 for port 9, so a test can rebuild the path
        // it expects to see in the list.
        const QString path = devices.filePath(QStringLiteral("tty%1").arg(number));
        QFile file(path);
        // Opening for writing is what creates the file. A failed ASSERT leaves this helper and not
        // the calling test, so the variable then keeps pointing at a missing device.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        qputenv(portVariable(number).toLatin1().constData(), path.toLocal8Bit());
    }
    // Points the variable at a missing path, as SetUp does, instead of unsetting it, so that a
    // port of this machine cannot take its place in the list.
    void hidePort(int number) {
        qputenv(portVariable(number).toLatin1().constData(), QByteArray("/nonexistent/tty"));
    }

  protected:
    void SetUp() override {
        LinkTest::SetUp();
        // Every port number points at a device that does not exist, so that the list holds exactly the
        // ports a test provides, whatever this machine has.
        for (int n = 1; n <= 255; ++n)
            qputenv(portVariable(n).toLatin1().constData(),
                    QByteArray("/nonexistent/tty") + QByteArray::number(n));
        // The directory stays empty, so a USB bridge plugged into this machine is not found. The
        // USB cases rely on that for their missing-cable message.
        qputenv("QUORVEL_SYSFS", sysfs.path().toLocal8Bit());
        // Model 2 has the buttons that read and write the controller's parameters; model 1 hides
        // them, so tests that press them need this value before the dialog is built.
        model::program().ControllerModel = 2;
        comm::CommSettings& s = comm::commSettings();
        s.IpAddressText = QStringLiteral("1.1.1.1");
        s.ModbusId = 12;
        s.CommPortNumber = 1;
        // Connects the real writer, so that the tests can read the resulting Config.ini back from
        // disk instead of checking that a callback was called.
        comm::deviceOperationLinks().WriteConfigFile = [] { shell::WriteConfigFile(); };
        // Port 1 is therefore listed in each test that does not hide it, and it comes before the
        // ports a test adds.
        providePort(1);
    }
    // The dialog goes first, while the ports and settings it was built on still stand. The
    // variables belong to the whole process, so leaving them set would carry over into later
    // tests.
    void TearDown() override {
        dialog.reset();
        for (int n = 1; n <= 255; ++n)
            qunsetenv(portVariable(n).toLatin1().constData());
        qunsetenv("QUORVEL_SYSFS");
        model::program() = model::ProgramData{};
        LinkTest::TearDown();
    }

    // Destroys the previous dialog before building the next, so a reference from an earlier call
    // dangles after this one. The dialog is shown without a modal loop, and messages may come up
    // while it opens, so their answers must be scripted before the call.
    ser_setting_form& openDialog() {
        dialog.reset();
        dialog = std::make_unique<ser_setting_form>();
        dialog->show();
        return *dialog;
    }

    // Returns an empty list when there is no file, which makes hasLines report all wanted lines as
    // missing instead of failing in some other way.
    static QStringList configLines() {
        QFile file(model::ConfigFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    }
    // Compares whole lines, so "Ethernet Port:= 9" does not satisfy "Port:= 9". The missing lines
    // are appended to the caller's string and the result is whether that string is empty, so it
    // must be passed in empty.
    static bool hasLines(const QStringList& lines, const QStringList& wanted, std::string& missing) {
        for (const QString& line : wanted)
            if (!lines.contains(line))
                missing += line.toStdString() + "; ";
        return missing.empty();
    }

    // Sets the texts directly, without key events; the handling of typed keys has its own test. An
    // octet beyond the end of the list becomes an empty box, because value() returns a default
    // instead of failing.
    static void typeAddress(ser_setting_form& d, const QStringList& octets, const QString& port) {
        const std::array<QLineEdit*, 4> boxes{d.txtIPAddress, d.txtIPAddress1, d.txtIPAddress2,
                                              d.txtIPAddress3};
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(octets.value(qsizetype(i)));
        d.txtPortNumber->setText(port);
    }

    // Both directories live as long as the fixture, so files made in one round of a looping test
    // remain in the next. Which ports are listed depends on the variables, which SetUp points away
    // again.
    QTemporaryDir sysfs;
    QTemporaryDir devices;
    std::unique_ptr<ser_setting_form> dialog;
};

// Each row prepares ports, opens the dialog, makes its choice and presses OK; then the written
// lines and the resulting serial settings are compared. A further kind of link needs just another
// row.
TEST_F(SettingsDialog, EachChoiceWritesItsConfigLines) {
    struct Case {
        const char* name;
        std::function<void(SettingsDialog&)> before; // ports and the stored link
        // One OK is scripted for each text, and the collected prompts must equal this list
        // exactly, so an empty list also states that opening is silent.
        std::vector<QString> onOpen;                 // messages while the dialog opens
        std::function<void(ser_setting_form&, testsupport::ScriptedBoxes&)> choose;
        QStringList lines;
        QString serialSettings; // what the port is set to afterwards; empty on the Ethernet link
    } cases[] = {
        {"serial port 9 at 4800, even parity, two stop bits",
         [](SettingsDialog& t) {
             // Together with port 1 from SetUp the list becomes 1, 3, 9, so port 9 sits at index
             // 2.
             t.providePort(3);
             t.providePort(9);
         },
         {},
         [](ser_setting_form& d, testsupport::ScriptedBoxes&) {
             // Looks the port up by the number kept as item data; an index would change with the
             // ports provided.
             d.cmbCommPort->setCurrentIndex(d.cmbCommPort->findData(9));
             d.txtModbusID->setText(QStringLiteral("17"));
             // Index 1 selects 4800 here, EVEN in the parity list and 2 in the stop bit list.
             // Config.ini receives both the index and the text, and the port string combines them
             // to 4800,e,8,2.
             d.CmbBaud->setCurrentIndex(1);
             d.cmbParity->setCurrentIndex(1);
             d.cmbStop->setCurrentIndex(1);
         },
         {"Port:= 9", "ModbusID:= 17", "BaudRate:= 1", "StrBaudRate:= 4800", "Parity:= 1", "StrParity:= EVEN",
          "StopBit:= 1", "StrStopBit:= 2"},
         "4800,e,8,2"},
        {"no serial port at all stores port 0, so the next device operation asks again",
         [](SettingsDialog& t) { t.hidePort(1); },
         {kNotAvailable},
         [](ser_setting_form&, testsupport::ScriptedBoxes&) {},
         {"Port:= 0", "ModbusID:= 12", "StrBaudRate:= 9600", "StrParity:= NONE", "StrStopBit:= 1"},
         "9600,n,8,1"},
        {"the USB bridge without a cable",
         [](SettingsDialog& t) { t.providePort(4); },
         {},
         [](ser_setting_form& d, testsupport::ScriptedBoxes& boxes) {
             // The box opens inside the click, so its answer has to be queued beforehand.
             boxes.answer(platform::vbOK);
             // With no bridge found, the stored port is the USB flag alone: 0x8000 read as a
             // signed 16-bit number is -32768, with zero in the bits that would hold the port
             // number.
             d.optUSB->click();
             ASSERT_EQ(boxes.prompts().back(), kNoUsbCable);
         },
         {"Port:= -32768"},
         "9600,n,8,1"},
        {"Ethernet with an empty first address box warns and still stores the Ethernet link",
         [](SettingsDialog& t) { t.providePort(4); },
         {},
         [](ser_setting_form& d, testsupport::ScriptedBoxes& boxes) {
             d.optEthernet->click();
             typeAddress(d, {"", "168", "1", "100"}, QStringLiteral("502"));
             // This answer is for the warning raised by the OK click in the loop below, after this
             // function has returned.
             boxes.answer(platform::vbOK);
         },
         {"Port:= 1000", "IP Address:= 1.1.1.1"},
         "9600,n,8,1"},
    };
    for (Case& c : cases) {
        // Gives each row a fresh state on top of the framework's own calls. SetUp thus runs twice
        // before the first row and TearDown twice after the last, so both must bear being
        // repeated.
        SetUp();
        c.before(*this);
        testsupport::ScriptedBoxes boxes;
        for (size_t i = 0; i < c.onOpen.size(); ++i)
            boxes.answer(platform::vbOK);
        ser_setting_form& d = openDialog();
        EXPECT_EQ(boxes.prompts(), c.onOpen) << c.name;
        c.choose(d, boxes);
        d.Command1->click();
        // Accepting hides the dialog but does not destroy it, since the fixture owns it, so its
        // result can still be read.
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        std::string missing;
        EXPECT_TRUE(hasLines(configLines(), c.lines, missing)) << c.name << ": " << missing;
        EXPECT_EQ(comm::commSettings().SerialPortSettings, c.serialSettings) << c.name;
        TearDown();
    }
}

// OK takes every address the program talks to: those a controller may be given, and 254, where a
// controller answers before it has been given one and which a fresh install starts with.
TEST_F(SettingsDialog, OkTakesEveryModbusIdTheProgramTalksTo) {
    for (const char* id : {"1", "247", "254"}) {
        ser_setting_form& d = openDialog();
        d.txtModbusID->setText(QString::fromLatin1(id));
        d.Command1->click(); // an unexpected box fails the test
        EXPECT_FALSE(d.isVisible()) << id;
        EXPECT_EQ(comm::commSettings().ModbusId, QString::fromLatin1(id).toInt()) << id;
        std::string missing;
        EXPECT_TRUE(hasLines(configLines(), {QStringLiteral("ModbusID:= ") + id}, missing)) << missing;
    }
}

TEST_F(SettingsDialog, AModbusIdOutsideItsRangeKeepsTheDialogOpenAndWritesNothing) {
    providePort(2);
    // 0 and 248 lie just outside 1 to 247, while 253 and 255 enclose 254, which shows that 254 is
    // a single exception and not part of a wider range. The empty text covers a box left blank.
    for (const char* id : {"0", "248", "253", "255", ""}) {
        ser_setting_form& d = openDialog();
        d.txtModbusID->setText(QString::fromLatin1(id));
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        d.Command1->click();
        EXPECT_EQ(boxes.prompts(), Prompts{kIdOutOfRange}) << id;
        EXPECT_TRUE(d.isVisible()) << id;
        // Holds only while nothing before the click writes the file: a round that did store
        // something would make the rounds after it fail here too.
        EXPECT_FALSE(QFile::exists(model::ConfigFilePath())) << id;
        EXPECT_EQ(comm::commSettings().ModbusId, 12) << id;
    }
}

TEST_F(SettingsDialog, OpeningShowsTheStoredPortOrTheLastOneListed) {
    struct Case {
        // Port 7 is not listed, so the last entry, 12, is shown. 0x8000 | 9 is 0x8009, or -32759
        // as a signed 16-bit number: the sign marks the USB bridge and the low bits keep port 9.
        int16_t stored;
        int shown;
    } cases[] = {{9, 9}, {3, 3}, {7, 12}, {int16_t(0x8000 | 9), 9}};
    providePort(3);
    providePort(9);
    providePort(12);
    for (const Case& c : cases) {
        comm::commSettings().CommPortNumber = c.stored;
        // The USB bridge's link opens on the USB option; the port list is then hidden.
        const bool usb = c.stored < 0;
        testsupport::ScriptedBoxes boxes;
        // Opening on the USB option brings up a box of its own, because no bridge can be found
        // under the empty directory.
        if (usb)
            boxes.answer(platform::vbOK);
        ser_setting_form& d = openDialog();
        EXPECT_EQ(d.optUSB->isChecked(), usb) << c.stored;
        if (!usb) {
            // Compares the item's number and not its index, and is skipped for USB, where the
            // hidden list plays no part.
            EXPECT_EQ(d.cmbCommPort->currentData().toInt(), c.shown) << c.stored;
        }
        EXPECT_EQ(d.cmbCommPort->isVisible(), !usb) << c.stored;
    }
}

// A number alone names no device on this system: each entry shows its number with the device it opens,
// and what OK stores is the number.
TEST_F(SettingsDialog, EachPortIsListedWithItsDeviceAndStoredByItsNumber) {
    providePort(12);
    const QString ptyLike = devices.filePath(QStringLiteral("tty12"));
    ser_setting_form& d = openDialog();
    QStringList entries;
    for (int i = 0; i < d.cmbCommPort->count(); ++i)
        entries << d.cmbCommPort->itemText(i);
    // Ports 2 to 11 leave no gaps or blank entries, because their devices do not exist. The order
    // is by number.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("1 - ") + devices.filePath(QStringLiteral("tty1")),
                                    QStringLiteral("12 - ") + ptyLike}));
    // Port 12 stands at index 1, so storing the index by mistake would show up as port 1.
    d.cmbCommPort->setCurrentIndex(1);
    d.Command1->click();
    EXPECT_EQ(comm::commSettings().CommPortNumber, 12);
    EXPECT_TRUE(configLines().contains(QStringLiteral("Port:= 12")));
    // The whole entry shows in the closed list.
    ser_setting_form& again = openDialog();
    EXPECT_EQ(again.cmbCommPort->currentText(), QStringLiteral("12 - ") + ptyLike);
    const QFontMetrics metrics(again.cmbCommPort->font());
    QStyleOptionComboBox option;
    option.initFrom(again.cmbCommPort);
    // Asks the style for the text area alone, without the arrow and the frame; the width of the
    // whole box would promise more room than the text has.
    const QRect text = again.cmbCommPort->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, again.cmbCommPort);
    // Measured with a long real device name, since the temporary path in this test can have any
    // length.
    EXPECT_GE(text.width(), metrics.horizontalAdvance(QStringLiteral("255 - /dev/ttyS254")));
}

TEST_F(SettingsDialog, ConnectAndDisconnectAgainstTheEmulator) {
    // Built here and not through open(), so that the connection comes from the dialog's own
    // Connect button and not from the fixture.
    ControllerEmulator emulator(EmulatorTransport::Tcp);
    emulator.controller.answersSlave1 = true;
    // Registers 1000 to 1003 hold the Modbus ID, then the baud, parity and stop bit indexes. The
    // values 5, 1, 2, 1 therefore mean ID 5, 4800, ODD and two stop bits.
    for (uint16_t i = 0; i < 4; ++i)
        emulator.controller.holdingRegisters[uint16_t(1000 + i)] = std::array<uint16_t, 4>{5, 1, 2, 1}[i];
    const QString port = QString::number(emulator.tcpPort());
    ser_setting_form& d = openDialog();
    d.optEthernet->click();
    EXPECT_TRUE(d.frameEthernet->isEnabled());
    typeAddress(d, {"127", "0", "0", "1"}, port);
    d.cmdConnect->click();

    EXPECT_EQ(d.cmdConnect->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckConnected);
    EXPECT_TRUE(comm::commSettings().EthernetMode);
    EXPECT_TRUE(comm::linkState().EthernetConnected);
    EXPECT_FALSE(d.CancelButton->isEnabled()) << "Cancel would close the connection just made";
    EXPECT_TRUE(d.Command1->isEnabled());
    for (QWidget* locked :
         std::initializer_list<QWidget*>{d.txtIPAddress, d.txtPortNumber, d.optUSB, d.optUART})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    std::string missing;
    // Connect has already written these lines at this point; OK has not been pressed yet.
    EXPECT_TRUE(hasLines(configLines(), {"IP Address:= 127.0.0.1", "Ethernet Port:= " + port}, missing))
        << missing;

    // The connection carries the parameter read.
    {
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        d.btnReadPara->click();
        EXPECT_EQ(boxes.prompts(), Prompts{kReadDone});
        EXPECT_EQ(d.txtModbusID->text(), QStringLiteral("5"));
        EXPECT_EQ(d.cmbParity->currentText(), QStringLiteral("ODD"));
        // The controls are locked during an exchange and released after it. The address boxes must
        // be left out of that release while the connection stands.
        EXPECT_FALSE(d.txtIPAddress->isEnabled());
    }

    // OK keeps the connection for the device operations; the next opening shows it.
    d.Command1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckConnected);
    EXPECT_EQ(comm::commSettings().CommPortNumber, 1000);
    // This destroys the first dialog. The socket lives outside it, which is why the new dialog can
    // open already connected.
    ser_setting_form& again = openDialog();
    EXPECT_TRUE(again.optEthernet->isChecked());
    EXPECT_EQ(again.cmdConnect->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(again.CancelButton->isEnabled());
    EXPECT_FALSE(again.txtIPAddress->isEnabled());
    EXPECT_EQ(
        (QStringList{again.txtIPAddress->text(), again.txtIPAddress1->text(), again.txtIPAddress2->text(),
                     again.txtIPAddress3->text(), again.txtPortNumber->text()}),
        (QStringList{"127", "0", "0", "1", port}));

    // Connect and OK have both written the file by now. Removing it makes its existence below
    // proof that Disconnect wrote it again.
    QFile::remove(model::ConfigFilePath());
    again.cmdConnect->click();
    EXPECT_EQ(again.cmdConnect->text(), QStringLiteral("Connect"));
    EXPECT_NE(comm::Winsock1().state(), platform::TcpSocket::sckConnected);
    EXPECT_FALSE(comm::commSettings().EthernetMode);
    EXPECT_FALSE(comm::linkState().EthernetConnected);
    EXPECT_TRUE(again.CancelButton->isEnabled());
    for (QWidget* unlocked : std::initializer_list<QWidget*>{again.txtIPAddress, again.txtPortNumber,
                                                             again.optUSB, again.optUART})
        EXPECT_TRUE(unlocked->isEnabled()) << unlocked->objectName().toStdString();
    EXPECT_TRUE(QFile::exists(model::ConfigFilePath())) << "Disconnect rewrites Config.ini too";
}

TEST_F(SettingsDialog, ARefusedConnectionLeavesTheDialogUnconnected) {
    quint16 closedPort = 0;
    {
        // Listening without a port number lets the system pick a free one, and the end of this
        // block closes it again. Connecting there is then refused at once instead of waiting for a
        // time-out.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    ser_setting_form& d = openDialog();
    d.optEthernet->click();
    typeAddress(d, {"127", "0", "0", "1"}, QString::number(closedPort));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    d.cmdConnect->click();
    EXPECT_EQ(boxes.prompts(),
              Prompts{QStringLiteral("Invalid Port Number. Please enter a valid Port Number.")});
    EXPECT_EQ(d.cmdConnect->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(comm::linkState().EthernetConnected);
    EXPECT_FALSE(comm::commSettings().EthernetMode);
    // The controls must be usable again after the failed attempt, so that the port number can be
    // corrected and tried once more.
    EXPECT_TRUE(d.cmdConnect->isEnabled());
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_TRUE(d.txtModbusID->isEnabled());
}

TEST_F(SettingsDialog, ConnectRefusesAnAddressOrPortOutOfRange) {
    struct Case {
        QStringList octets;
        QString port;
        QString message;
        // A zero in the first or last octet, or as the port, gets the general message and empties
        // no box. A value above its range, such as 224 in the first octet or 65536 as the port,
        // empties just that box.
        int emptied; // the box emptied and focused: 0..3 the octets, 4 the port, -1 none
    } cases[] = {
        {{"0", "1", "2", "3"}, "502", kAddressOrPortZero, -1},
        {{"10", "1", "2", "0"}, "502", kAddressOrPortZero, -1},
        {{"10", "1", "2", "3"}, "0", kAddressOrPortZero, -1},
        {{"224", "0", "0", "1"}, "502", "Please enter a valid IP Address between 1 to 223.", 0},
        {{"10", "256", "0", "1"}, "502", "Please enter a valid IP Address between 0 to 255.", 1},
        {{"10", "0", "999", "1"}, "502", "Please enter a valid IP Address between 0 to 255.", 2},
        {{"10", "0", "0", "255"}, "502", "Please enter a valid IP Address between 1 to 254.", 3},
        {{"10", "0", "0", "1"}, "65536", "Please enter a valid Port Number between 1 to 65535.", 4},
    };
    ser_setting_form& d = openDialog();
    d.optEthernet->click();
    // Qt reports a focus widget only for the active window, so the focus checks below depend on
    // this.
    QApplication::setActiveWindow(&d);
    // The order matches the numbering of the emptied field: the four octets are 0 to 3 and the
    // port is 4.
    const std::array<QLineEdit*, 5> boxes{d.txtIPAddress, d.txtIPAddress1, d.txtIPAddress2, d.txtIPAddress3,
                                          d.txtPortNumber};
    for (const Case& c : cases) {
        // Fills all five boxes anew, because the previous row may have emptied one.
        typeAddress(d, c.octets, c.port);
        testsupport::ScriptedBoxes shown;
        shown.answer(platform::vbOK);
        d.cmdConnect->click();
        EXPECT_EQ(shown.prompts(), Prompts{c.message}) << c.octets.join(u'.').toStdString();
        for (int i = 0; i < 5; ++i) {
            // Checks both directions at once: the faulty box is empty and the others keep their
            // text. With -1 no index matches, so all five must keep it.
            EXPECT_EQ(boxes[size_t(i)]->text().isEmpty(), i == c.emptied)
                << c.octets.join(u'.').toStdString() << " box " << i;
        }
        if (c.emptied >= 0) {
            EXPECT_EQ(QApplication::focusWidget(), boxes[size_t(c.emptied)])
                << c.octets.join(u'.').toStdString();
        }
        // The refusal comes before any attempt to connect, so the socket has not left its closed
        // state.
        EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckClosed);
        EXPECT_EQ(comm::commSettings().IpAddressText, QStringLiteral("1.1.1.1")) << "nothing is stored";
    }
}

TEST_F(SettingsDialog, TheAddressBoxesTakeDigitsAndMoveOnByThemselves) {
    ser_setting_form& d = openDialog();
    d.optEthernet->click();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtIPAddress->setFocus();
    QTest::keyClicks(d.txtIPAddress, QStringLiteral("192"));
    EXPECT_EQ(d.txtIPAddress->text(), QStringLiteral("192"));
    EXPECT_EQ(QApplication::focusWidget(), d.txtIPAddress1) << "a third digit completes the box";
    // Of these seven keys 1, 6 and 8 are taken. The focus moves on at the third accepted digit,
    // not at the third key, or the later digits would land in the next box.
    QTest::keyClicks(d.txtIPAddress1, QStringLiteral("1a:.6-8"));
    EXPECT_EQ(d.txtIPAddress1->text(), QStringLiteral("168")) << "only digits are taken";
    EXPECT_EQ(QApplication::focusWidget(), d.txtIPAddress2);
    QTest::keyClick(d.txtIPAddress2, Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), d.txtIPAddress1) << "Backspace in an empty box goes back";
    d.txtPortNumber->setFocus();
    QTest::keyClicks(d.txtPortNumber, QStringLiteral("50x2"));
    // Three digits do not complete this box as they do an octet, since a port number can have
    // five.
    EXPECT_EQ(d.txtPortNumber->text(), QStringLiteral("502"));
    EXPECT_EQ(QApplication::focusWidget(), d.txtPortNumber) << "the port box does not move on";
    d.txtPortNumber->clear();
    QTest::keyClick(d.txtPortNumber, Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), d.txtIPAddress3);
    d.txtModbusID->clear();
    QTest::keyClicks(d.txtModbusID, QStringLiteral("2x4"));
    EXPECT_EQ(d.txtModbusID->text(), QStringLiteral("24"));
}

TEST_F(SettingsDialog, AStoredAddressIsSplitIntoItsBoxes) {
    struct Case {
        QString address;
        // In 10.0.7 the parts that end in a dot, 10 and 0, reach their boxes; the 7 does not, the
        // last two boxes stay empty and one error is shown.
        QStringList boxes;
        bool error;
    } cases[] = {
        {"192.168.1.100", {"192", "168", "1", "100"}, false},
        {"10.0.7", {"10", "0", "", ""}, true},
        {"", {"", "", "", ""}, false}, // a fresh Config.ini holds no address
    };
    for (const Case& c : cases) {
        comm::commSettings().IpAddressText = c.address;
        comm::commSettings().TcpPortNumber = 502;
        testsupport::ScriptedBoxes boxes;
        if (c.error)
            boxes.answer(platform::vbOK);
        ser_setting_form& d = openDialog();
        EXPECT_EQ((QStringList{d.txtIPAddress->text(), d.txtIPAddress1->text(), d.txtIPAddress2->text(),
                               d.txtIPAddress3->text()}),
                  c.boxes)
            << c.address.toStdString();
        EXPECT_EQ(boxes.shown().size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        } else if (!c.address.isEmpty()) {
            // The port is compared only where a complete address was stored; the other rows state
            // nothing about it.
            EXPECT_EQ(d.txtPortNumber->text(), QStringLiteral("502"));
        }
    }
}

// Adds an emulated controller that is already linked when the dialog opens. A test that attaches
// more than once must reset the dialog and then the link between rounds.
class SettingsDialogOnController : public SettingsDialog {
  protected:
    ControllerEmulator& attach(EmulatorTransport transport) {
        ControllerEmulator& emulator = open(transport);
        // The controller answers at ID 1 as well as at its own address 12, which is also the
        // stored ID. Writing parameters switches the ID in effect to 1 for a time.
        emulator.controller.answersSlave1 = true;
        emulator.controller.address = 12;
        comm::commSettings().ModbusId = 12;
        if (transport == EmulatorTransport::Tcp)
            comm::linkState().EthernetConnected = true;
        return emulator;
    }
    // Takes the values in register order: Modbus ID, baud index, parity index, stop bit index.
    static void setRegisters(ControllerEmulator& emulator, std::array<uint16_t, 4> values) {
        for (uint16_t i = 0; i < 4; ++i)
            emulator.controller.holdingRegisters[uint16_t(1000 + i)] = values[i];
    }
    static std::array<uint16_t, 4> registers(ControllerEmulator& emulator) {
        std::array<uint16_t, 4> out{};
        for (uint16_t i = 0; i < 4; ++i)
            out[i] = emulator.controller.holdingRegisters[uint16_t(1000 + i)];
        return out;
    }
};

TEST_F(SettingsDialogOnController, ReadParametersOverTheSerialPortShowsAndStoresThem) {
    ControllerEmulator& emulator = attach(EmulatorTransport::Pty);
    setRegisters(emulator, {5, 1, 2, 1});
    // Differs from 9600,n,8,1 on purpose, so that the check below can tell that the read itself
    // changed the port settings.
    comm::commSettings().SerialPortSettings = QStringLiteral("4800,e,8,2");
    ser_setting_form& d = openDialog();
    ASSERT_EQ(d.cmbCommPort->currentData().toInt(), 9);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    d.btnReadPara->click();
    EXPECT_EQ(boxes.prompts(), Prompts{kReadDone});
    EXPECT_EQ(d.txtModbusID->text(), QStringLiteral("5"));
    EXPECT_EQ(d.CmbBaud->currentText(), QStringLiteral("4800"));
    EXPECT_EQ(d.cmbParity->currentText(), QStringLiteral("ODD"));
    EXPECT_EQ(d.cmbStop->currentText(), QStringLiteral("2"));
    const comm::CommSettings& s = comm::commSettings();
    EXPECT_EQ(s.ModbusId, 5) << "in effect at once";
    EXPECT_EQ(s.BaudRateText, QStringLiteral("4800"));
    EXPECT_EQ(s.ParityText, QStringLiteral("ODD"));
    // The texts above show the controller's 4800 and ODD, while the port string keeps the setting
    // used for the exchange; the two are not expected to agree after a read.
    EXPECT_EQ(s.SerialPortSettings, QStringLiteral("9600,n,8,1")) << "the parameters are read at 9600,n,8,1";
    EXPECT_FALSE(QFile::exists(model::ConfigFilePath())) << "only OK rewrites Config.ini";
    EXPECT_TRUE(d.Frame1->isEnabled());
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_FALSE(d.frameEthernet->isEnabled()) << "the serial choice keeps the Ethernet settings off";
    EXPECT_FALSE(comm::Comm1().portOpen());
}

TEST_F(SettingsDialogOnController, AnInvalidReadingChangesNeitherTheDialogNorTheSettings) {
    ControllerEmulator& emulator = attach(EmulatorTransport::Pty);
    // Parity 0, 1 and 2 are NONE, EVEN and ODD, so 3 is the invalid value. The ID 5 next to it is
    // valid and must still not be taken over on its own.
    setRegisters(emulator, {5, 0, 3, 0});
    ser_setting_form& d = openDialog();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    d.btnReadPara->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.prompts()[0], kReadDone);
    EXPECT_EQ(d.txtModbusID->text(), QStringLiteral("12"));
    EXPECT_EQ(d.cmbParity->currentText(), QStringLiteral("NONE"));
    EXPECT_EQ(comm::commSettings().ModbusId, 12);
    EXPECT_EQ(comm::commSettings().ParityIndex, 0);
}

TEST_F(SettingsDialogOnController, WriteParametersAsksThePasswordOfSlaveOneAndAdoptsTheValues) {
    for (EmulatorTransport transport : {EmulatorTransport::Pty, EmulatorTransport::Tcp}) {
        const bool tcp = transport == EmulatorTransport::Tcp;
        ControllerEmulator& emulator = attach(transport);
        std::vector<int> idsDuringCheck;
        // Records the ID in effect at the moment of the check. The comparison below demands
        // exactly one call, made with ID 1.
        comm::commSettingsLinks().CheckDevicePassword = [&] {
            idsDuringCheck.push_back(comm::commSettings().ModbusId);
            return true;
        };
        ser_setting_form& d = openDialog();
        ASSERT_EQ(d.optEthernet->isChecked(), tcp);
        d.txtModbusID->setText(QStringLiteral("17"));
        d.CmbBaud->setCurrentIndex(1);
        d.cmbStop->setCurrentIndex(1);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        d.btnWritePara->click();
        EXPECT_EQ(boxes.prompts(), Prompts{kWriteDone}) << transportName(transport);
        EXPECT_EQ(idsDuringCheck, std::vector<int>{1}) << transportName(transport);
        // Parity was left at NONE, hence the 0 in the third place: ID 17, 4800, NONE, two stop
        // bits.
        EXPECT_EQ(registers(emulator), (std::array<uint16_t, 4>{17, 1, 0, 1})) << transportName(transport);
        const comm::CommSettings& s = comm::commSettings();
        // The ID must end at the new value, neither at the 1 used during the check nor at the old
        // 12.
        EXPECT_EQ(s.ModbusId, 17);
        EXPECT_EQ(s.BaudIndex, 1);
        EXPECT_EQ(s.BaudRateText, QStringLiteral("4800"));
        EXPECT_EQ(s.StopBitsText, QStringLiteral("2"));
        EXPECT_TRUE(d.Frame1->isEnabled());
        if (tcp) {
            EXPECT_FALSE(d.txtIPAddress->isEnabled());
            EXPECT_FALSE(d.CancelButton->isEnabled()) << "still connected";
        } else {
            EXPECT_TRUE(d.CancelButton->isEnabled());
            EXPECT_FALSE(comm::Comm1().portOpen());
        }
        // The dialog is closed before the link it works on is taken away; the next round then
        // attaches a new emulator.
        dialog.reset();
        link.reset();
    }
}

TEST_F(SettingsDialogOnController, WriteParametersWritesNothingWhenAGateStopsIt) {
    struct Case {
        const char* name;
        // A null function makes an empty std::function. A missing check has to stop the write just
        // as a refusal does, and neither shows a message.
        std::function<bool()> gate; // empty: no password gate at all
        QString id;
        Prompts messages;
    } cases[] = {
        {"the password is refused", [] { return false; }, "17", {}},
        {"no password gate", nullptr, "17", {}},
        {"Modbus ID 0", [] { return true; }, "0", {kIdOutOfRange}},
        {"Modbus ID 248", [] { return true; }, "248", {kIdOutOfRange}},
    };
    for (const Case& c : cases) {
        ControllerEmulator& emulator = attach(EmulatorTransport::Tcp);
        // Known values that differ from what the dialog would write, so even a partial write would
        // show in the comparison.
        setRegisters(emulator, {9, 0, 0, 0});
        comm::commSettingsLinks().CheckDevicePassword = c.gate;
        ser_setting_form& d = openDialog();
        d.txtModbusID->setText(c.id);
        testsupport::ScriptedBoxes boxes;
        for (size_t i = 0; i < c.messages.size(); ++i)
            boxes.answer(platform::vbOK);
        d.btnWritePara->click();
        EXPECT_EQ(boxes.prompts(), c.messages) << c.name;
        EXPECT_EQ(registers(emulator), (std::array<uint16_t, 4>{9, 0, 0, 0})) << c.name;
        EXPECT_EQ(comm::commSettings().ModbusId, 12) << c.name;
        EXPECT_TRUE(d.Frame1->isEnabled()) << c.name;
        dialog.reset();
        link.reset();
    }
}

// The stored link is the serial port, which passes the link check; the Ethernet option is chosen but never
// connected.
TEST_F(SettingsDialogOnController, ParametersOverEthernetNeedTheConnection) {
    attach(EmulatorTransport::Pty);
    comm::commSettingsLinks().CheckDevicePassword = [] { return true; };
    // The two messages share this head but end differently, "connect to Ethernet" for writing and
    // "connect with Ethernet" for reading, so they cannot be merged into one constant.
    const QString head = QStringLiteral("Please check IP Address and/or Port Number may be wrong OR\r\n"
                                        "May not be connected to Ethernet.\r\n");
    ser_setting_form& d = openDialog();
    d.optEthernet->click();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    // Write first: its link check runs on the stored serial link, which the options then replace.
    d.btnWritePara->click();
    d.btnReadPara->click();
    EXPECT_EQ(boxes.prompts(),
              (Prompts{head + QStringLiteral("To connect to Ethernet click on Connect button."),
                       head + QStringLiteral("To connect with Ethernet click on Connect button.")}));
    EXPECT_TRUE(d.Frame1->isEnabled());
    EXPECT_TRUE(d.CancelButton->isEnabled());
    d.CancelButton->click();
    EXPECT_FALSE(d.isVisible()) << "the dialog can be closed afterwards";
}

TEST_F(SettingsDialogOnController, TheDialogCannotBeClosedWhileAnExchangeRuns) {
    ControllerEmulator& emulator = attach(EmulatorTransport::Pty);
    setRegisters(emulator, {5, 0, 0, 0});
    // The reply comes after 300 ms and the timer below fires after 100 ms, so the attempts to
    // close fall in the middle of the exchange.
    emulator.faultTiming.lateMs = 300;
    emulator.injectFault(Fault::LateReply);
    ser_setting_form& d = openDialog();
    bool busyMeanwhile = false;
    bool visibleAfterClosing = false;
    // Must be set before the click, which returns only when the exchange has ended; the timer runs
    // in the event processing done during that wait.
    QTimer::singleShot(100, &d, [&] {
        busyMeanwhile = !d.Frame1->isEnabled() && !d.CancelButton->isEnabled() && !d.Command1->isEnabled();
        // Escape, the window's close and a direct reject are separate ways out of a dialog, and
        // each must be held back.
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        d.reject();
        visibleAfterClosing = d.isVisible();
    });
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    d.btnReadPara->click();
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(visibleAfterClosing);
    EXPECT_EQ(boxes.prompts(), Prompts{kReadDone});
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible()) << "Escape closes it once the exchange has ended";
}

TEST_F(SettingsDialog, ControllersWithADisplayGetNoParameterButtons) {
    providePort(1);
    model::program().ControllerModel = 2;
    // Keeps the height as a number, because the next openDialog destroys this dialog. The model
    // has to be set before each opening for the layout to follow it.
    const int withButtons = openDialog().height();
    model::program().ControllerModel = 1;
    ser_setting_form& d = openDialog();
    EXPECT_FALSE(d.btnReadPara->isVisible());
    EXPECT_FALSE(d.btnWritePara->isVisible());
    EXPECT_LT(d.height(), withButtons);
    EXPECT_GE(d.Command1->geometry().top(), d.Frame1->geometry().bottom()) << "OK stays below the frame";
    EXPECT_LE(d.Command1->geometry().bottom(), d.height());
}

TEST_F(SettingsDialog, TheMenuCommandAndTheLinkCheckOpenTheDialog) {
    providePort(5);
    frmMain frame;
    // Points at a local object, so it is cleared at the end of the test before the frame goes out
    // of scope.
    model::MainWindow() = &frame;
    QString chosen;
    testsupport::ScriptedModals modals;
    // Stands in for the user while the program believes it runs the dialog modally, and returns
    // the result that the modal call would. The cast relies on these being settings dialogs, which
    // the list of shown names confirms at the end.
    const auto chooseFirstPort = [&chosen](QDialog& shown) {
        auto& d = static_cast<ser_setting_form&>(shown);
        d.show();
        d.cmbCommPort->setCurrentIndex(d.cmbCommPort->findData(5));
        chosen = d.cmbCommPort->currentText();
        d.Command1->click();
        return d.result();
    };
    // One handler is used up by the menu command and the other by the link check.
    modals.then(chooseFirstPort).then(chooseFirstPort);
    frame.item(QStringLiteral("mnuOptionCommPort"))->trigger();
    EXPECT_EQ(chosen, QStringLiteral("5 - ") + devices.filePath(QStringLiteral("tty5")));
    EXPECT_EQ(comm::commSettings().CommPortNumber, 5);
    std::string missing;
    EXPECT_TRUE(hasLines(configLines(), {"Port:= 5"}, missing)) << missing;

    // With no link stored, the link check asks for one before it goes on (and test-opens the port).
    comm::commSettings().CommPortNumber = 0;
    testsupport::ScriptedBoxes boxes;
    // Answers the message about the port that cannot be opened. The choice itself is kept, as the
    // stored port 5 shows below.
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(comm::CheckCommPort()) << "a file is no serial port";
    EXPECT_EQ(modals.shown(), (std::vector<QString>{"ser_setting_form", "ser_setting_form"}));
    EXPECT_EQ(comm::commSettings().CommPortNumber, 5);
    model::MainWindow() = nullptr;
}

// Every caption fits its control in the English texts, as the picture of the dialog shows.
TEST_F(SettingsDialog, EveryCaptionFitsItsControl) {
    providePort(1);
    providePort(3);
    comm::commSettings().CommPortNumber = 3;
    ser_setting_form& d = openDialog();
    // Looks at labels and buttons. Other controls leave the text empty and are skipped, so the
    // title of a group box is not measured here.
    for (QWidget* control : d.findChildren<QWidget*>()) {
        QString text;
        int room = control->width();
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            text = button->text();
            // The option's circle and the button's frame take part of the width.
            room -= qobject_cast<QRadioButton*>(control) ? 24 : 8;
        }
        // Asks for visibility relative to the dialog, so controls that the dialog hides for this
        // model or link do not count.
        if (text.isEmpty() || !control->isVisibleTo(&d))
            continue;
        // The ampersand marks the shortcut letter and is not drawn as a character, so it must not
        // add to the measured width.
        text.remove(u'&');
        EXPECT_LE(control->fontMetrics().horizontalAdvance(text.trimmed()), room)
            << control->objectName().toStdString() << ": " << text.toStdString();
    }
    const QImage shot = d.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is saved only when the variable names a file; a normal run leaves nothing
    // behind.
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(keep));
}

} // namespace
} // namespace linktest
