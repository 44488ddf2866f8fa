#pragma once
// A controller with its boot loader on a pseudo-terminal or loopback TCP, image files of both formats in
// a private folder, and the update link's durations shortened so that a full update takes seconds.
#include "comm/comm_settings.h"
#include "comm/crc_tables.h"
#include "comm/link.h"
#include "firmware/image_file.h"
#include "firmware/update_flows.h"
#include "firmware/update_link.h"
#include "support/boot_loader_emulator.h"
#include "support/controller_emulator.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace updatetest {

using testsupport::BootLoaderEmulator;
using testsupport::Bytes;
using testsupport::ControllerEmulator;
using testsupport::EmulatorTransport;
using testsupport::Fault;

inline const char* transportName(EmulatorTransport t) {
    return t == EmulatorTransport::Pty ? "pty" : "tcp";
}

inline QByteArray imageHeader(QByteArrayView mark, const char* version, std::array<uint8_t, 4> compat,
                              int size) {
    QByteArray header(size, '\0');
    header.replace(0, 3, mark.toByteArray());
    const uint8_t dateTime[6] = {21, 7, 14, 9, 5, 30};
    for (int i = 0; i < 6; ++i)
        header[3 + i] = char(dateTime[i]);
    header.replace(9, 9, QByteArray(version, 9));
    for (int i = 0; i < 4; ++i)
        header[18 + i] = char(compat[size_t(i)]);
    return header;
}

// A whole new-format image whose record k holds bytes that differ from record to record.
inline QByteArray newFormatImage(const char* version = "06.01.002",
                                 std::array<uint8_t, 4> compat = {1, 1, 0, 0}) {
    QByteArray file = imageHeader("QZV", version, compat, int(firmware::NewHeaderSize));
    for (int k = 0; k < firmware::RecordCount; ++k) {
        QByteArray data(int(firmware::RecordDataSize), '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((k * 7 + i * 13) & 0xFF);
        const firmware::CheckField check = firmware::RecordCheckField(data);
        file += data;
        for (uint8_t b : check)
            file += char(b);
        file += QByteArray(6, '\0');
    }
    return file;
}

// An old-format image whose payload is `payloadSize` bytes, in records of at most 500 bytes.
inline QByteArray oldFormatImage(int payloadSize, const char* version = "05.02.001",
                                 std::array<uint8_t, 4> compat = {1, 1, 0, 0}) {
    QByteArray file = imageHeader("ZAV", version, compat, int(firmware::ImageHeaderSize));
    for (int at = 0; at < payloadSize;) {
        const int n = std::min(500, payloadSize - at);
        file += char(n & 0xFF);
        file += char(n >> 8);
        for (int i = 0; i < n; ++i)
            file += char(((at + i) * 31 + 5) & 0xFF);
        at += n;
    }
    return file;
}

inline QByteArray oldPayloadOf(const QByteArray& file) {
    return firmware::WalkOldPayload(file).bytes;
}

// "M100/1" for a Modbus request (function and area), "B43" for a boot-loader command.
inline std::vector<std::string> frameTokens(const ControllerEmulator& emulator, uint8_t address) {
    std::vector<std::string> out;
    for (const Bytes& frame : emulator.requests()) {
        if (frame[0] == address && frame.size() >= 4 && (frame[1] == 100 || frame[1] == 101))
            out.push_back("M" + std::to_string(frame[1]) + "/" + std::to_string(frame[3]));
        else if (frame[0] == address)
            out.push_back("M" + std::to_string(frame[1]));
        else
            out.push_back("B" + std::to_string(frame[0]));
    }
    return out;
}

// Runs `action` once, as soon as `condition` holds while the event loop runs.
class WhenTrue {
  public:
    WhenTrue(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!done_ && condition_()) {
                done_ = true;
                timer_.stop();
                action_();
            }
        });
        timer_.start();
    }
    bool fired() const { return done_; }

  private:
    QTimer timer_;
    std::function<bool()> condition_;
    std::function<void()> action_;
    bool done_ = false;
};

// Answers every message box as a user who goes on would (Yes to a question, OK otherwise) and keeps what
// was shown; a hook may act while a box is up, as a user could.
class AnsweringBoxes {
  public:
    AnsweringBoxes() {
        previous_ = platform::setMsgBoxHandler([this](const platform::MsgBoxRequest& request) {
            shown.push_back(request.prompt);
            int result = request.buttons() == platform::vbYesNo ? platform::vbYes : platform::vbOK;
            if (onBox)
                onBox(request.prompt, result);
            return result;
        });
    }
    ~AnsweringBoxes() { platform::setMsgBoxHandler(previous_); }
    AnsweringBoxes(const AnsweringBoxes&) = delete;
    AnsweringBoxes& operator=(const AnsweringBoxes&) = delete;

    bool anyContains(const QString& text) const {
        return std::any_of(shown.begin(), shown.end(), [&](const QString& p) { return p.contains(text); });
    }
    QString last() const { return shown.empty() ? QString() : shown.back(); }

    std::vector<QString> shown;
    // Sees each box before it is answered and may change the answer.
    std::function<void(const QString& prompt, int& result)> onBox;

  private:
    platform::MsgBoxHandler previous_;
};

class UpdateTest : public testing::Test {
  protected:
    void SetUp() override {
        comm::BuildCrcTables();
        comm::resetLink();
        comm::linkTiming() = comm::LinkTiming{};
        comm::commSettings() = comm::CommSettings{};
        comm::commSettings().BaudRateText = QStringLiteral("9600");
        comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
        firmware::updateLinkTiming() = firmware::UpdateLinkTiming{};
        firmware::updateLinkTiming().ReplyTimeOutMs = 250;
        firmware::updateLinkTiming().TcpReplyTimeOutMs = 250;
        firmware::updateLinkTiming().AttemptPauseMs = 2;
        firmware::updateLinkTiming().TcpSegmentGapMs = 30;
        firmware::updateLinkTiming().FrameGapScale = 0.05;
        firmware::updateFlowState() = firmware::UpdateFlowState{};
        firmware::qzvFileState() = firmware::QZVFileState{};
    }
    void TearDown() override {
        boot.reset();
        emulator.reset();
        comm::resetLink();
    }

    // The controller on the chosen transport, with the program's link settings pointing at it. The main
    // link's serial port is left closed, since the update opens the port itself.
    void attach(EmulatorTransport transport) {
        emulator = std::make_unique<ControllerEmulator>(transport);
        boot = std::make_unique<BootLoaderEmulator>(*emulator);
        ASSERT_TRUE(emulator->attachLink()) << "no link to the emulator over " << transportName(transport);
        if (transport == EmulatorTransport::Pty)
            comm::CloseCommPort();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::vector<std::string> tokens() const { return frameTokens(*emulator, emulator->controller.address); }

    QTemporaryDir dir;
    std::unique_ptr<ControllerEmulator> emulator;
    std::unique_ptr<BootLoaderEmulator> boot;
};

} // namespace updatetest
