#pragma once
// A link to a fresh controller emulator for every test, on a pseudo-terminal or on loopback TCP, with
// short reply time-outs so that failures do not take the three seconds a real controller gets.
#include "comm/comm_settings.h"
#include "comm/link.h"
#include "platform/serial_port.h"
#include "support/controller_emulator.h"
#include "support/test_env.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace linktest {

using testsupport::Bytes;
using testsupport::ControllerEmulator;
using testsupport::EmulatorTransport;
using testsupport::Fault;

inline const char* transportName(EmulatorTransport t) {
    return t == EmulatorTransport::Pty ? "pty" : "tcp";
}

inline void resetCommState() {
    comm::resetLink();
    comm::linkTiming() = comm::LinkTiming{};
    comm::commSettings() = comm::CommSettings{};
    comm::commSettings().BaudRateText = QStringLiteral("9600");
    comm::commSettings().ParityText = QStringLiteral("NONE");
    comm::commSettings().StopBitsText = QStringLiteral("1");
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
    comm::linkTiming().ReplyTimeoutMs = 600;
}

// Opens a link to an emulator of the given transport.
class EmulatorLink {
  public:
    explicit EmulatorLink(EmulatorTransport transport) {
        emulator = std::make_unique<ControllerEmulator>(transport);
        attached = emulator->attachLink();
    }
    // The port is closed before the emulator gives its pseudo-terminal up: the terminal's number can go to
    // another test process at once, and that one must not find the port's lock still held.
    ~EmulatorLink() {
        comm::resetLink();
        emulator.reset();
    }
    std::unique_ptr<ControllerEmulator> emulator;
    bool attached = false;
};

class LinkTest : public testing::Test {
  protected:
    void SetUp() override { resetCommState(); }
    void TearDown() override {
        link.reset();
        comm::resetLink();
    }
    ControllerEmulator& open(EmulatorTransport transport) {
        link = std::make_unique<EmulatorLink>(transport);
        EXPECT_TRUE(link->attached) << "the link does not reach the emulator over "
                                    << transportName(transport);
        return *link->emulator;
    }
    std::unique_ptr<EmulatorLink> link;
};

} // namespace linktest
