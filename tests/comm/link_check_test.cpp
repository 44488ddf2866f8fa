// The link check before device work: the serial port's test open, the TCP link, no link chosen, and the
// USB bridges found in a fake sysfs tree.
#include "comm/link_check.h"
#include "link_fixture.h"
#include "platform/serial_port.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace linktest {
namespace {

// A sysfs tree with the driver's entries linking to ttys inside USB devices that carry an identity.
class FakeSysfs {
  public:
    // QUORVEL_SYSFS points the bridge lookup at this temporary tree instead of the machine's own
    // devices. The driver folder is made here, so a tree without bridges still has the driver
    // present and tests an empty list, not a missing folder.
    FakeSysfs() {
        qputenv("QUORVEL_SYSFS", dir.path().toLocal8Bit());
        QDir(dir.path()).mkpath(QStringLiteral("bus/usb-serial/drivers/cp210x"));
        // An entry beside the ttys that is no bridge. The case without bridges expects a count of
        // 0, so the lookup has to pass over it.
        QDir(dir.path()).mkpath(QStringLiteral("bus/usb-serial/drivers/cp210x/module"));
    }
    // The variable goes first and the folder after it, when the member is destroyed, so the
    // variable never names a deleted tree.
    ~FakeSysfs() { qunsetenv("QUORVEL_SYSFS"); }

    // For ttyUSB2 on 1-1 the tty folder is usb1/1-1/1-1:1.0/ttyUSB2, and the identity files lie
    // two levels above it, in usb1/1-1. A lookup must follow the driver's link to its target and
    // climb from there to read them. The folders are made before the files because QFile creates
    // no folders.
    void addBridge(const QString& tty, const QString& usbDevice, const char* serial = "0001") {
        const QString device = dir.path() + QStringLiteral("/devices/pci0000:00/usb1/") + usbDevice;
        const QString ttyFolder = device + u'/' + usbDevice + QStringLiteral(":1.0/") + tty;
        QDir().mkpath(ttyFolder);
        write(device + QStringLiteral("/idVendor"), "10c4\n");
        write(device + QStringLiteral("/idProduct"), "ea60\n");
        write(device + QStringLiteral("/serial"), QByteArray(serial) + '\n');
        QFile::link(ttyFolder, driver() + u'/' + tty);
    }
    // Only the driver's link goes. The device folder, its identity files and the old tty folder
    // stay, so a bridge added again on the same device finds its former tty folder beside the new
    // one.
    void removeBridge(const QString& tty) { QFile::remove(driver() + u'/' + tty); }

  private:
    QString driver() const { return dir.path() + QStringLiteral("/bus/usb-serial/drivers/cp210x"); }
    // Returns nothing because ASSERT_TRUE needs a void function. A failed open leaves only this
    // helper, and the test goes on with the failure recorded.
    static void write(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
};

const QString kNoCable = QStringLiteral("The USB cable is not connected. Please connect it and try again.");
const QString kUnavailable = QStringLiteral(
    "USB Port is unavailable, it may be busy or cable driver are not properly installed.\r\n\r\nPlease check "
    "details and try again.");

class LinkCheck : public LinkTest {};

// CheckCommPort starts from the flag value and writes its finding back into CommPortNumber.
// ttyUSB2 becomes port 256 + 2 = 258, stored with the bit 0x8000 set, which makes the int16_t
// negative.
TEST_F(LinkCheck, TheUsbBridgeIsCountedAndItsPortLookedUp) {
    struct Bridge {
        const char* tty;
        const char* device;
    };
    struct Case {
        const char* name;
        std::vector<Bridge> bridges;
        bool usable;
        // With no bridge or with two the flag value stays, so a later check can search again; a
        // bridge whose tty name gives no port leaves kUsbBridgeNotFound instead.
        int16_t portAfter;
        QString message;
        // Compared only where a message is expected, so the 0 of the successful case is a filler.
        int icon;
    } cases[] = {
        {"no bridge", {}, false, comm::kUsbBridgeFlag, kNoCable, platform::vbInformation},
        {"one bridge", {{"ttyUSB2", "1-1"}}, true, int16_t(0x8000 | 258), QString(), 0},
        {"two bridges",
         {{"ttyUSB0", "1-1"}, {"ttyUSB1", "1-2"}},
         false,
         comm::kUsbBridgeFlag,
         QStringLiteral(
             "Multiple USB-Serial cables detected.\r\nPlease either remove all cables and plug-in only "
             "one cable for device, or select serial port instead of USB port for communication."),
         platform::vbExclamation},
        {"a tty that is no port of ours",
         {{"ttyUSBx", "1-1"}},
         false,
         comm::kUsbBridgeNotFound,
         kUnavailable,
         platform::vbCritical},
    };
    for (const Case& c : cases) {
        FakeSysfs sysfs;
        for (const Bridge& b : c.bridges)
            sysfs.addBridge(QString::fromLatin1(b.tty), QString::fromLatin1(b.device));
        // Set again for each case, since the check before it has overwritten the number.
        comm::commSettings().CommPortNumber = comm::kUsbBridgeFlag;
        testsupport::ScriptedBoxes boxes;
        if (!c.message.isEmpty())
            boxes.answer(platform::vbOK);
        EXPECT_EQ(comm::CheckCommPort(), c.usable) << c.name;
        EXPECT_EQ(comm::commSettings().CommPortNumber, c.portAfter) << c.name;
        // ttyUSBx counts as a bridge although it yields no port. That separates the "unavailable"
        // message from the one about a missing cable.
        EXPECT_EQ(comm::linkState().UsbDeviceCount, int32_t(c.bridges.size())) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown().empty()) << c.name;
        } else {
            // An assertion rather than an expectation, because the lines below index the first
            // box.
            ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown()[0].prompt, c.message) << c.name;
            EXPECT_EQ(boxes.shown()[0].icon(), c.icon) << c.name;
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        }
    }
}

// The second and third checks start from a CommPortNumber that the earlier check has already
// resolved, not from the flag. The check must still search the tree, or it would keep using port
// 259 after the bridge has moved.
TEST_F(LinkCheck, EachCheckLooksTheBridgeUpAfresh) {
    FakeSysfs sysfs;
    comm::commSettings().CommPortNumber = comm::kUsbBridgeFlag;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(comm::CheckCommPort()) << "nothing plugged in";
    sysfs.addBridge(QStringLiteral("ttyUSB3"), QStringLiteral("1-4"));
    EXPECT_TRUE(comm::CheckCommPort());
    EXPECT_EQ(comm::commSettings().CommPortNumber, int16_t(0x8000 | 259));
    sysfs.removeBridge(QStringLiteral("ttyUSB3"));
    sysfs.addBridge(QStringLiteral("ttyUSB5"), QStringLiteral("1-4"));
    EXPECT_TRUE(comm::CheckCommPort()) << "the bridge moved to another port";
    EXPECT_EQ(comm::commSettings().CommPortNumber, int16_t(0x8000 | 261));
    // The path is asked for by the plain number, without the bit 0x8000: 261 - 256 = 5.
    EXPECT_EQ(platform::serialDevicePath(261), QStringLiteral("/dev/ttyUSB5"));
}

// Vendor, product and serial number must all match. The files hold lower-case hex text with a line
// end, so the lookup has to parse the numbers and trim the serial, yet keep the space inside "AB
// 12". The result is the plain port number, and -1 means no match.
TEST_F(LinkCheck, ABridgePortFoundByItsIdentityOnly) {
    FakeSysfs sysfs;
    sysfs.addBridge(QStringLiteral("ttyUSB7"), QStringLiteral("2-1"), "AB 12");
    EXPECT_EQ(comm::ReadBridgePortName(0x10C4, 0xEA60, QByteArray("AB 12"), 5), 256 + 7);
    EXPECT_EQ(comm::ReadBridgePortName(0x10C4, 0xEA60, QByteArray("AB 13"), 5), -1);
    EXPECT_EQ(comm::ReadBridgePortName(0x10C4, 0xEA61, QByteArray("AB 12"), 5), -1);
}

// A port that does not open is named with its device and the system's reason, whatever kept it shut.
TEST_F(LinkCheck, ASerialPortIsOpenedOnceAsATest) {
    ControllerEmulator emulator(EmulatorTransport::Pty);
    qputenv("QUORVEL_COM5", emulator.ptyPath().toLocal8Bit());
    qputenv("QUORVEL_COM6", QByteArray("/nonexistent/tty"));
    // Stops after the colon because the rest is the system's own wording.
    const QString held = QStringLiteral("The serial port 5 (%1) cannot be opened: ").arg(emulator.ptyPath());
    // Port 1000 stands for the TCP link only together with EthernetMode. Without it the number is
    // read like the other ports above 256, and 1000 - 256 gives ttyUSB744.
    struct Case {
        const char* name;
        int16_t port;
        bool holdPortOpen;
        bool usable;
        QString toldFirst; // the start of the one message
    } cases[] = {
        {"a free port", 5, false, true, {}},
        {"a port that does not exist", 6, false, false,
         QStringLiteral("The serial port 6 (/nonexistent/tty) cannot be opened: the device does not exist.")},
        {"a port that is held open", 5, true, false, held},
        {"the Ethernet number without the Ethernet link", 1000, false, false,
         QStringLiteral(
             "The serial port 1000 (/dev/ttyUSB744) cannot be opened: the device does not exist.")},
    };
    for (const Case& c : cases) {
        comm::commSettings().CommPortNumber = c.port;
        // Declared inside the loop and before the check, so a held port stays open while
        // CheckCommPort tries it.
        platform::SerialPort holder;
        if (c.holdPortOpen) {
            holder.setCommPort(c.port);
            ASSERT_TRUE(holder.open());
        }
        testsupport::ScriptedBoxes boxes;
        if (!c.usable)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(comm::CheckCommPort(), c.usable) << c.name;
        // A serial check leaves the chosen number alone, on success and on failure, unlike the USB
        // check, which replaces it.
        EXPECT_EQ(comm::commSettings().CommPortNumber, c.port) << c.name;
        if (!c.usable) {
            ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
            EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(c.toldFirst))
                << boxes.shown()[0].prompt.toStdString();
            // At least two more characters must follow the expected start, so a message ending at
            // the colon would fail here.
            EXPECT_GT(boxes.shown()[0].prompt.size(), c.toldFirst.size() + 1) << "a reason is given";
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        }
    }
}

TEST_F(LinkCheck, WithNoLinkChosenTheSettingsDialogDecides) {
    EXPECT_FALSE(comm::CheckCommPort()) << "no dialog to choose from: no link, and no message";
    int shown = 0;
    // This dialog changes no setting, which is what cancelling amounts to: the check asks once and
    // then gives up.
    comm::linkCheckLinks().ShowCommSettings = [&shown] { ++shown; };
    EXPECT_FALSE(comm::CheckCommPort()) << "cancelled";
    EXPECT_EQ(shown, 1);
    // The dialog reports its choice through the shared settings, so CheckCommPort has to read them
    // again after the call returns.
    comm::linkCheckLinks().ShowCommSettings = [] {
        comm::commSettings().CommPortNumber = 1000;
        comm::commSettings().EthernetMode = true;
    };
    // No emulator is running in this test, so the check cannot have tried a connection.
    EXPECT_TRUE(comm::CheckCommPort()) << "the TCP link passes without a test";
}

} // namespace
} // namespace linktest
