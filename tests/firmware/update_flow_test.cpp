// Firmware updates as a user runs them: a file picked in the window, Start, the prompts answered, against
// the emulated controller and its boot loader on a pty and over TCP. The frame log shows what was sent in
// which order; the boot loader's memory shows what was written.
#include "update_fixture.h"

#include "comm/device_identification.h"
#include "comm/link_state.h"
#include "firmware/update_firmware_window.h"
#include "platform/tcp_socket.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

using namespace updatetest;
using firmware::frmUpdateFirmware;

// The last test gives this address to frameTokens. A frame that starts with any other byte is
// logged as a boot-loader command, so it has to equal the address the emulated controller answers
// to.
constexpr uint8_t Id = 254;

// Tokens must match whole: "B4" does not count "B43" or "B42".
long countOf(const std::vector<std::string>& tokens, const std::string& token) {
    return std::count(tokens.begin(), tokens.end(), token);
}

bool contains(const std::vector<std::string>& tokens, const std::string& token) {
    return countOf(tokens, token) > 0;
}

// The part of the frame log after the last request from the application side, from the boot loader on.
std::vector<std::string> withoutRepeats(std::vector<std::string> tokens) {
    // std::unique drops only neighbouring duplicates, so B43 B43 B44 becomes B43 B44, while B4 B7
    // B4 B7 stays as it is. Expected sequences built on this hold however often a request was
    // repeated in a row.
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    return tokens;
}

// Runs each test once per transport with a shown update window attached to the emulator. A test
// picks a file, installs its AnsweringBoxes and then calls start(), which returns when the update
// has ended, so results can be checked on the next line. Timers such as WhenTrue act during that
// call, from the event loop the update runs.
class WindowUpdateTest : public UpdateTest, public testing::WithParamInterface<EmulatorTransport> {
  protected:
    // The base resets the link settings first, so that attach() can then point them at the
    // emulator. The window has to be shown, because a child of a hidden window reports isVisible()
    // as false and the visibility checks would pass whatever the update did.
    void SetUp() override {
        UpdateTest::SetUp();
        attach(GetParam());
        window = std::make_unique<frmUpdateFirmware>();
        window->show();
    }
    // The window goes first, while the link and the emulator it was working with still exist.
    void TearDown() override {
        window.reset();
        UpdateTest::TearDown();
    }

    // The choice is scripted before the click handler runs, as the handler asks for the file
    // during the call. An enabled Start button is the sign that the window accepted the file.
    void pick(const QString& path) {
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        window->BrowseBinFile_Click();
        ASSERT_TRUE(window->WriteHexFileButton->isEnabled()) << "the picked file was not accepted";
    }

    // Keeps the image in the fixture, because expectedArea() cuts the expected memory out of it.
    // The version needs at least 9 characters, since the header builder copies exactly 9, and
    // compat lands in header bytes 18 to 21.
    void pickNewImage(const char* version = "06.01.002", std::array<uint8_t, 4> compat = {1, 1, 0, 0}) {
        image = newFormatImage(version, compat);
        pick(writeFile(QStringLiteral("new.qzvx"), image));
    }

    // Clearing the log first makes tokens() and requests() show this update alone, which matters
    // where one test starts several updates in a row.
    void start() {
        emulator->clearLog();
        window->WriteHexFileButton_Click();
    }

    // Copies the boot loader's memory for one area, counted from 0, so that it can be compared
    // with expectedArea() of the same number.
    QByteArray written(int area) const {
        const Bytes& memory = boot->boot.areas[size_t(area)];
        return QByteArray(reinterpret_cast<const char*>(memory.data()), qsizetype(memory.size()));
    }

    // Each area holds 256 consecutive records: area 1 is records 256 to 511. Only the data at the
    // start of a record is taken; the check field and the six bytes after it are left out of the
    // comparison. The image must have been set by pickNewImage().
    QByteArray expectedArea(int area) const {
        QByteArray out;
        for (int k = 256 * area; k < 256 * (area + 1); ++k)
            out += image.mid(firmware::NewHeaderSize + firmware::RecordSize * k, firmware::RecordDataSize);
        return out;
    }

    // Holds after a failure or a Stop as well as after a success: the same file can be started
    // again at once, and the progress bar and the note are gone.
    void expectIdleWindow() {
        EXPECT_FALSE(window->updateRunning());
        EXPECT_TRUE(window->WriteHexFileButton->isEnabled());
        EXPECT_TRUE(window->BrowseBinFile->isEnabled());
        EXPECT_FALSE(window->StopButton->isEnabled());
        EXPECT_FALSE(window->prgBar->isVisible());
        EXPECT_FALSE(window->lblNote->isVisible());
    }

    std::unique_ptr<frmUpdateFirmware> window;
    QByteArray image;
};

// Follows one complete new-format update from the prompts through the request order to the bytes
// in memory. The controller starts in its firmware, so the log opens with Modbus requests and goes
// over to boot-loader commands at B14.
TEST_P(WindowUpdateTest, NewFormatUpdateFromRunningFirmwareWritesEveryRecordAndReboots) {
    pickNewImage();
    AnsweringBoxes boxes;
    int highestProgress = 0;
    // The bar is hidden again when start() returns, so the highest value is collected while the
    // update runs.
    QObject::connect(window->prgBar, &QProgressBar::valueChanged,
                     [&](int value) { highestProgress = std::max(highestProgress, value); });
    start();

    // An assertion and not an expectation, because the lines below index all three boxes.
    ASSERT_EQ(boxes.shown.size(), 3u) << boxes.last().toStdString();
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Now Press and Hold the OK key on Device....."));
    EXPECT_TRUE(boxes.shown[1].startsWith(QStringLiteral("Firmware version - 06.01.002 will overwrite")));
    EXPECT_TRUE(boxes.shown[1].contains(QStringLiteral("SHA-256: ") + firmware::Sha256Text(image)));
    EXPECT_TRUE(boxes.shown[1].contains(QStringLiteral("Size: 106048 bytes")));
    EXPECT_EQ(boxes.shown[2], QStringLiteral("Successful!"));

    const std::vector<std::string> log = tokens();
    // M tokens went to the running firmware and B tokens to the boot loader. M101/11 is the last
    // request to the firmware; everything after it is a boot-loader command.
    const std::vector<std::string> opening(log.begin(), log.begin() + 10);
    EXPECT_EQ(opening, (std::vector<std::string>{"M100/1", "M100/14", "M100/1", "M17", "M101/11", "B14",
                                                 "B45", "B42", "B24", "B23"}));
    // Six commands at 256 requests each make 1536, two for each of the 3 * 256 = 768 records.
    // Counting each command by itself keeps a surplus of one from hiding a shortage of another.
    for (const char* command : {"B43", "B44", "B29", "B34", "B28", "B33"})
        EXPECT_EQ(countOf(log, command), 256) << command;
    EXPECT_EQ(withoutRepeats(std::vector<std::string>(log.begin() + 10, log.end())).back(), "B13");
    EXPECT_EQ(log.back(), "B13");
    for (int area = 0; area < 3; ++area)
        EXPECT_EQ(written(area), expectedArea(area)) << "area " << area + 1;
    EXPECT_EQ(boot->boot.reboots, 1);
    EXPECT_EQ(comm::identificationState().DeviceInfoBytes[1], 0);
    // One step per record: three areas of 256.
    EXPECT_EQ(highestProgress, 768);
    expectIdleWindow();
}

// The payload is written from its byte 1024 on in 200-byte blocks: a payload that fills the whole range
// ends with the block at 65424, and one that ends within its fifth block is written whole and ends
// there, never with frames that carry nothing.
TEST_P(WindowUpdateTest, OldFormatUpdateWritesThePayloadWholeAndEndsWhereItEnds) {
    // The expected numbers follow from the start at 1024 and blocks of 200. A payload of 1024 +
    // 877 = 1901 bytes gives blocks at 1024, 1224, 1424, 1624 and 1824, the fifth with 77 bytes. A
    // payload of 65624 gives 64600 / 200 = 323 full blocks, the last at 65424.
    struct Case {
        const char* name;
        int payloadSize;
        long blocks;
        int lastCount;
        int lastAddress;
    };
    const Case cases[] = {
        {"payload ends in the fifth block", 1024 + 200 * 4 + 77, 5, 77, 1824},
        {"payload fills the address range", 65624, 323, 200, 65424},
    };
    boot->useOldFormat();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroing the memory before each case means that a 0xFF found afterwards comes from this
        // update's erase, and that data left by the previous case cannot satisfy the comparison.
        std::fill(boot->boot.oldMemory.begin(), boot->boot.oldMemory.end(), uint8_t(0));
        const QByteArray file = oldFormatImage(c.payloadSize);
        pick(writeFile(QStringLiteral("old.qzvx"), file));
        AnsweringBoxes boxes;
        start();

        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.last(), QStringLiteral("Successful!"));
        const std::vector<std::string> log = tokens();
        // Unlike the new format, the old one goes from the first M100/1 straight to M17, and sends
        // B1 right after B14.
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
                  (std::vector<std::string>{"M100/1", "M17", "M101/11", "B14", "B1"}));
        EXPECT_EQ(countOf(log, "B4"), c.blocks);
        EXPECT_EQ(countOf(log, "B7"), c.blocks);
        EXPECT_EQ(log.back(), "B13");
        const std::vector<Bytes> frames = emulator->requests();
        // The log ends with B4, B7, B13, so the last write is third from the end.
        const Bytes& lastWrite = frames[frames.size() - 3];
        EXPECT_EQ(lastWrite[3], c.lastCount);
        // The address travels low byte first: 1824 is 0x0720 and arrives as 0x20, 0x07.
        EXPECT_EQ(lastWrite[1] | (lastWrite[2] << 8), c.lastAddress);
        // The payload is the file without its header and without the two length bytes before each
        // record, so its offsets are the memory addresses.
        const QByteArray payload = oldPayloadOf(file);
        const Bytes& memory = boot->boot.oldMemory;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(memory.data()) + 1024, c.payloadSize - 1024),
                  payload.mid(1024));
        // A payload that reaches the end of the memory has no byte after it to look at.
        if (size_t(c.payloadSize) < memory.size()) {
            EXPECT_EQ(memory[size_t(c.payloadSize)], 0xFF) << "nothing is written past the payload";
        }
        expectIdleWindow();
    }
}

// A controller whose firmware was erased answers only its boot loader: the update goes straight to the
// boot-loader checks, with no prompt but the result.
TEST_P(WindowUpdateTest, ControllerAlreadyInItsBootLoaderIsUpdatedWithoutPrompts) {
    // Set before start(), so the first request already meets the boot loader and no Modbus request
    // is answered.
    boot->boot.inBootLoader = true;
    pickNewImage();
    AnsweringBoxes boxes;
    start();

    EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral("Successful!")}));
    const std::vector<std::string> log = tokens();
    // B35 belongs to this route: an update that starts from running firmware goes from B14
    // directly to B45.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6),
              (std::vector<std::string>{"B14", "B35", "B45", "B42", "B24", "B23"}));
    EXPECT_EQ(log.back(), "B13");
    for (int area = 0; area < 3; ++area)
        EXPECT_EQ(written(area), expectedArea(area)) << "area " << area + 1;
}

// An old boot loader does not answer the new-format probe: the old-format flow runs, and asks before it
// erases.
TEST_P(WindowUpdateTest, OldBootLoaderAlreadyRunningGetsTheOldFormatFlow) {
    boot->useOldFormat();
    boot->boot.inBootLoader = true;
    // The 600 bytes after address 1024 make three blocks of 200, hence the three B4, B7 pairs
    // expected below.
    const QByteArray file = oldFormatImage(1024 + 600);
    pick(writeFile(QStringLiteral("old.qzvx"), file));
    AnsweringBoxes boxes;
    start();

    ASSERT_EQ(boxes.shown.size(), 3u) << boxes.last().toStdString();
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Now Press and Hold the OK key on Device....."));
    EXPECT_TRUE(boxes.shown[1].startsWith(QStringLiteral("Firmware version - 05.02.001 will overwrite")));
    EXPECT_EQ(boxes.shown[2], QStringLiteral("Successful!"));
    // Repeats are collapsed because the old boot loader leaves B35 unanswered, and the test should
    // not depend on how often it is tried.
    EXPECT_EQ(withoutRepeats(tokens()),
              (std::vector<std::string>{"B14", "B35", "B1", "B4", "B7", "B4", "B7", "B4", "B7", "B13"}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(boot->boot.oldMemory.data()) + 1024, 600),
              oldPayloadOf(file).mid(1024));
}

// Model code 5 gets prompts that name RUN/STOP instead of OK. The No comes after the controller
// has entered its boot loader, so the update has to send the reboot B13 to bring it back.
TEST_P(WindowUpdateTest, LedOnlyModelIsToldOfItsRunStopKeyAndNoToTheOverwriteRebootsIt) {
    emulator->controller.modelCode = 5;
    // The boot loader's compatibility bytes and those in the image have to agree, or the update
    // would end as incompatible before the overwrite prompt.
    boot->boot.compatibility = {1, 5, 0, 0};
    pickNewImage("06.01.002", {1, 5, 0, 0});
    AnsweringBoxes boxes;
    // Only the overwrite question is turned into a No; the key prompt keeps its OK, so the update
    // gets that far.
    boxes.onBox = [](const QString& prompt, int& result) {
        if (prompt.contains(QStringLiteral("will overwrite")))
            result = platform::vbNo;
    };
    start();

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Now Press and Hold the RUN/STOP key on Device....."));
    EXPECT_TRUE(
        boxes.shown[1].endsWith(QStringLiteral("release RUN/STOP key of device and press Yes button.")));
    // B13 directly after B45 shows that no erase or write command went out in between.
    EXPECT_EQ(withoutRepeats(tokens()), (std::vector<std::string>{"M100/1", "M100/14", "M100/1", "M17",
                                                                  "M101/11", "B14", "B45", "B13"}));
    EXPECT_EQ(boot->boot.erases, 0);
    EXPECT_TRUE(
        window->RichTextBox1->toPlainText().contains(QStringLiteral("Press RUN/STOP key on the device")));
    expectIdleWindow();
}

struct VersionCase {
    const char* name;
    const char* deviceVersion;
    const char* prompt; // nullptr: no prompt, the update goes on to the key prompt
};

// The file is version 06.01.002. The older and the higher device version differ from it in the
// middle field while their last field points the other way (999 and 000 against 002), so a
// comparison of the last field alone would fail here.
TEST_P(WindowUpdateTest, DeviceVersionAtLeastTheFilesAsksBeforeGoingOn) {
    const VersionCase cases[] = {
        {"older device", "06.00.999", nullptr},
        {"same version", "06.01.002",
         "Firmware in the device is of same version.\nDo you still want to continue?"},
        {"higher version", "06.02.000",
         "Firmware in the device is of higher version.\nDo you still want to continue?"},
    };
    pickNewImage();
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        emulator->controller.firmware = c.deviceVersion;
        AnsweringBoxes boxes;
        // No to the version prompt, or No to the overwrite when there is none: either way nothing is erased.
        boxes.onBox = [](const QString& prompt, int& result) {
            // Only a Yes/No question arrives with Yes as its answer, so the key prompt passes with
            // OK and whichever question comes first is refused.
            if (result == platform::vbYes)
                result = platform::vbNo;
            (void)prompt;
        };
        start();
        ASSERT_FALSE(boxes.shown.empty());
        if (c.prompt) {
            EXPECT_EQ(boxes.shown, (std::vector<QString>{QString::fromLatin1(c.prompt)}));
            EXPECT_FALSE(contains(tokens(), "M101/11")) << "a No keeps the controller in its firmware";
        } else {
            EXPECT_EQ(boxes.shown.front(), QStringLiteral("Now Press and Hold the OK key on Device....."));
        }
        EXPECT_EQ(boot->boot.erases, 0);
        // The older device was sent into its boot loader before the No. The next case needs the
        // controller back in its firmware, or no version would be read.
        boot->boot.inBootLoader = false;
    }
}

// One way to make an update fail. `arrange` is applied to a fresh boot loader just before the
// start. `erased` tells whether the boot loader counted an erase, not whether the step succeeded,
// so it is true for an erase that went unanswered.
struct FaultCase {
    const char* name;
    std::function<void(BootLoaderEmulator&, ControllerEmulator&)> arrange;
    const char* message; // the start of the box that ends the update
    bool erased;
};

// A failure at any step ends the update with its own message and never with "Successful!"; before the
// erase, the controller's firmware is untouched.
TEST_P(WindowUpdateTest, FailureAtEachStepEndsTheUpdateWithItsMessage) {
    const FaultCase cases[] = {
        {"device type cannot be read",
         [](BootLoaderEmulator&, ControllerEmulator& e) {
             // The update opens with M100/1, M100/14, M100/1 and M17. Three requests are let
             // through so that the silence queued next meets M17, the read of the device type.
             e.injectFault(Fault::None, 3);
             e.injectFault(Fault::Silence, 4);
         },
         "The type of the connected device could not be read.", false},
        {"boot loader refuses the image",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.boot.compatibility[0] = 2; },
         "Firmware version is incompatible.", false},
        {"key not held, no boot loader",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.boot.keyHeld = false; },
         "The communication with the device was unsuccessful", false},
        {"erase not answered",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.failCommand(24, Fault::Silence, 1, 8); },
         "Failed to erase program memory.", true},
        {"write not answered",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.failCommand(29, Fault::Silence, 3, 40); },
         "Unable to write into program memory.", true},
        {"read-back longer than the block",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.boot.readBackLengthDelta = 1; },
         "Unable to read the programmed data.", true},
        {"read-back shorter than the block",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.boot.readBackLengthDelta = -1; },
         "Unable to read the programmed data.", true},
        {"read-back differs",
         [](BootLoaderEmulator& b, ControllerEmulator&) { b.boot.corruptReadBack = true; },
         "Verification of the programmed data is failed.", true},
    };
    pickNewImage();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old boot loader is destroyed before its successor is built. Assigning directly would
        // construct the new one while the old one was still attached to the same controller. The
        // fresh object also starts with its erase and reboot counts and its switches at their
        // defaults.
        boot.reset();
        boot = std::make_unique<BootLoaderEmulator>(*emulator);
        // Faults injected into the controller belong to the emulator, which outlives the case, so
        // any left unused would disturb the next one.
        emulator->clearFaults();
        c.arrange(*boot, *emulator);
        AnsweringBoxes boxes;
        start();
        EXPECT_TRUE(boxes.last().startsWith(QString::fromLatin1(c.message))) << boxes.last().toStdString();
        EXPECT_FALSE(boxes.anyContains(QStringLiteral("Successful!")));
        EXPECT_EQ(boot->boot.erases > 0, c.erased);
        // A failed update does not reboot the controller.
        EXPECT_EQ(boot->boot.reboots, 0);
        expectIdleWindow();
    }
}

// A connection that drops in the middle of the writes ends the update with the message of a write that was
// not answered, and does not first claim that the port is busy.
TEST_P(WindowUpdateTest, AConnectionThatDropsDuringTheWritesEndsTheUpdateWithItsMessage) {
    // The skip ends the test body here, so nothing below runs on the pty.
    if (GetParam() != EmulatorTransport::Tcp)
        GTEST_SKIP() << "a serial line has no connection to drop";
    pickNewImage();
    // The connection is cut at the 40th of the 256 requests with command 29, after the erase and
    // after many records have been written.
    boot->failCommand(29, Fault::HangUp, 40);
    AnsweringBoxes boxes;
    start();
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Unable to write into program memory.")))
        << boxes.last().toStdString();
    EXPECT_FALSE(boxes.anyContains(QStringLiteral("Port Number is busy.")));
    EXPECT_FALSE(boxes.anyContains(QStringLiteral("Successful!")));
    EXPECT_EQ(boot->boot.reboots, 0);
    expectIdleWindow();
}

// B13 is the last request in both formats, so everything before it has succeeded, and the result
// must still not be reported as a success.
TEST_P(WindowUpdateTest, RebootThatIsNotAnsweredIsAFailureInBothFormats) {
    for (bool oldFormat : {false, true}) {
        SCOPED_TRACE(oldFormat ? "old format" : "new format");
        boot.reset();
        boot = std::make_unique<BootLoaderEmulator>(*emulator);
        boot->failCommand(13, Fault::Silence, 1, 8);
        if (oldFormat) {
            // The boot loader was just replaced, so the old format has to be chosen again on the
            // new object.
            boot->useOldFormat();
            pick(writeFile(QStringLiteral("old.qzvx"), oldFormatImage(1024 + 450)));
        } else {
            pickNewImage();
        }
        AnsweringBoxes boxes;
        start();
        EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Unable to reboot.")))
            << boxes.last().toStdString();
        EXPECT_FALSE(boxes.anyContains(QStringLiteral("Successful!")));
        // The reboot was not answered, so the flag is cleared by hand and the next format starts
        // from running firmware too.
        boot->boot.inBootLoader = false;
    }
}

struct StopCase {
    const char* name;
    uint8_t slowCommand; // its request that meets the Stop is answered late, so the Stop lands in the wait
    // Has to be the same request that `when` waits for; otherwise the Stop would land in a request
    // that is answered promptly.
    int nth;
    std::function<bool(const BootLoaderEmulator&)> when;
    const char* stoppedCommand; // the last request that went out
    const char* message;
};

// Stop ends the request that runs and every one after it: the frame log ends with the request it met.
TEST_P(WindowUpdateTest, StopAtEachPhaseEndsTheUpdateThere) {
    const StopCase cases[] = {
        {"during the erase", 42, 1, [](const BootLoaderEmulator& b) { return b.count(42) == 1; }, "B42",
         "Failed to erase program memory."},
        {"during the writes", 43, 10, [](const BootLoaderEmulator& b) { return b.count(43) == 10; }, "B43",
         "Unable to write into program memory."},
        {"during the read-back", 44, 10, [](const BootLoaderEmulator& b) { return b.count(44) == 10; }, "B44",
         "Unable to read the programmed data."},
    };
    pickNewImage();
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        boot.reset();
        boot = std::make_unique<BootLoaderEmulator>(*emulator);
        // 400 ms is longer than the fixture's reply timeout of 250 ms, and WhenTrue polls every
        // millisecond, so the Stop falls within the wait for the reply.
        emulator->faultTiming.lateMs = 400;
        boot->failCommand(c.slowCommand, Fault::LateReply, c.nth);
        AnsweringBoxes boxes;
        // Installed before start(), because start() does not return until the update has ended;
        // the timer fires from inside it.
        WhenTrue stop([&] { return c.when(*boot); }, [&] { window->StopButton->click(); });
        start();
        ASSERT_TRUE(stop.fired());
        // The last request is not B13: a stopped update does not go on to reboot the controller.
        EXPECT_EQ(tokens().back(), c.stoppedCommand);
        EXPECT_TRUE(boxes.last().startsWith(QString::fromLatin1(c.message))) << boxes.last().toStdString();
        EXPECT_TRUE(comm::linkState().CommAbortFlag);
        expectIdleWindow();
        boot->boot.inBootLoader = false;
    }
}

// A Stop while the key prompt is up lands between two requests; it is not lost, and nothing more is sent.
TEST_P(WindowUpdateTest, StopBetweenStepsSendsNothingMore) {
    pickNewImage();
    AnsweringBoxes boxes;
    // The hook runs while the box is still up and leaves the answer at OK, so the Stop alone has
    // to end the update.
    boxes.onBox = [this](const QString& prompt, int&) {
        if (prompt.startsWith(QStringLiteral("Now Press and Hold")))
            window->StopButton->click();
    };
    start();
    // M101/11 is missing, so the controller was never sent into its boot loader. That is why the
    // message below can say that nothing was erased or written.
    EXPECT_EQ(tokens(), (std::vector<std::string>{"M100/1", "M100/14", "M100/1", "M17"}));
    EXPECT_EQ(boxes.last(),
              QStringLiteral("The firmware update was stopped. Nothing was erased or written."));
    EXPECT_EQ(boot->boot.erases, 0);
}

// Closing the window during an update asks first: No lets the update finish, Yes stops it and the
// window closes once it has ended.
TEST_P(WindowUpdateTest, ClosingDuringAnUpdateAsksAndOnlyAYesStopsIt) {
    pickNewImage();
    {
        emulator->faultTiming.lateMs = 400;
        // The fifth write is answered late so that the Escape arrives while a request is waiting.
        boot->failCommand(43, Fault::LateReply, 5);
        AnsweringBoxes boxes;
        boxes.onBox = [](const QString& prompt, int& result) {
            if (prompt.startsWith(QStringLiteral("A firmware update is running.")))
                result = platform::vbYes;
        };
        // The condition uses >= because the timer may see the count only after it has moved past
        // 5.
        WhenTrue escape([&] { return boot->count(43) >= 5; },
                        [&] {
                            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                            // sendEvent delivers the key at once, so the question has been asked
                            // and answered Yes when it returns. The window must still be visible
                            // then, since it closes only after the update has ended.
                            QCoreApplication::sendEvent(window.get(), &esc);
                            EXPECT_TRUE(window->isVisible()) << "the window closed while the update ran";
                        });
        start();
        ASSERT_TRUE(escape.fired());
        EXPECT_TRUE(boxes.anyContains(QStringLiteral("A firmware update is running.")));
        EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Unable to write into program memory.")));
        // An update that ignored the Yes would send this command 256 times.
        EXPECT_LT(boot->count(43), 10);
        EXPECT_FALSE(window->isVisible());
    }
}

// The No applies to the closing question alone; the overwrite question keeps its Yes, or the
// update would end there. Comparing the last 256 records shows that writing went on to the end
// after the attempt to close.
TEST_P(WindowUpdateTest, ClosingDuringAnUpdateAnsweredNoLetsItFinish) {
    pickNewImage();
    AnsweringBoxes boxes;
    boxes.onBox = [](const QString& prompt, int& result) {
        if (prompt.startsWith(QStringLiteral("A firmware update is running.")))
            result = platform::vbNo;
    };
    WhenTrue close([&] { return boot->count(29) >= 3; }, [&] { window->close(); });
    start();
    ASSERT_TRUE(close.fired());
    EXPECT_TRUE(boxes.anyContains(QStringLiteral("A firmware update is running.")));
    EXPECT_EQ(boxes.last(), QStringLiteral("Successful!"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(written(2), expectedArea(2));
}

// Nothing is asked of the controller before the whole file is known good, and the settings gate holds on
// every link.
TEST_P(WindowUpdateTest, StartRefusesBeforeAnyRequest) {
    pickNewImage();
    {
        SCOPED_TRACE("the file was damaged after the pick");
        QByteArray damaged = image;
        // Flips one bit in the data of record index 700, so its check field no longer matches. The
        // message counts records from 1 and therefore names record 701.
        damaged[int(firmware::NewHeaderSize + firmware::RecordSize * 700 + 3)] ^= 0x10;
        // Written over the picked file without a new pick, so the damage is found only if Start
        // reads the file again.
        const QString path = writeFile(QStringLiteral("new.qzvx"), damaged);
        AnsweringBoxes boxes;
        start();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].startsWith(QStringLiteral("Invalid QZVX file selected.")));
        EXPECT_TRUE(boxes.shown[0].contains(path));
        EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("record 701")));
        EXPECT_TRUE(emulator->requests().empty());
    }
    {
        SCOPED_TRACE("serial settings other than 9600,n,8,1");
        // The good file is put back so that the settings are the only reason left to refuse.
        writeFile(QStringLiteral("new.qzvx"), image);
        comm::commSettings().SerialPortSettings = QStringLiteral("4800,n,8,1");
        AnsweringBoxes boxes;
        start();
        EXPECT_EQ(boxes.shown, (std::vector<QString>{QStringLiteral(
                                   "Change Comm Port settings on both Device and Application Software to \n"
                                   "Baud Rate <9600>, Parity <NONE>, Stop Bit <1> and then proceed.")}));
        EXPECT_TRUE(emulator->requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, WindowUpdateTest,
                         testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const testing::TestParamInfo<EmulatorTransport>& info) {
                             // Becomes the suffix of the test name, so it has to be unique for
                             // each transport and made of characters gtest accepts.
                             return std::string(transportName(info.param));
                         });

// Over Ethernet the update makes its connection first, and tells the user when it cannot be made.
TEST_F(UpdateTest, EthernetUpdateConnectsFirstAndReportsAConnectionThatFails) {
    attach(EmulatorTransport::Tcp);
    frmUpdateFirmware window;
    const QByteArray image = newFormatImage();
    const QString path = writeFile(QStringLiteral("new.qzvx"), image);
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window.BrowseBinFile_Click();

    // Drops the connection that attach() made, so a request can reach the controller only if the
    // update connects again.
    comm::Winsock1().close();
    // The same version as the file brings up the version question, and the hook's No ends this run
    // early.
    emulator->controller.firmware = "06.01.002";
    AnsweringBoxes boxes;
    boxes.onBox = [](const QString&, int& result) {
        if (result == platform::vbYes)
            result = platform::vbNo;
    };
    window.WriteHexFileButton_Click();
    EXPECT_EQ(frameTokens(*emulator, Id).front(), "M100/1")
        << "the update reconnected and asked the controller";

    emulator.reset();
    boot.reset();
    comm::Winsock1().close();
    // Bounds the wait for a connection that nobody will accept.
    comm::linkTiming().ConnectTimeoutMs = 300;
    // Emptied so that last() can only return a box from the second run.
    boxes.shown.clear();
    window.WriteHexFileButton_Click();
    EXPECT_EQ(boxes.last(), firmware::EthernetCommunicationFailureText());
}

} // namespace
