// The emulator's own extension point: a command set that a later test adds is framed and answered like
// the controller's standard requests, and logged.
#include "link_fixture.h"

namespace linktest {
namespace {

using testsupport::hexBytes;
using testsupport::hexText;

class Emulator : public LinkTest {};

TEST_F(Emulator, AnAddedFunctionCodeIsFramedByItsCrcAndAnswered) {
    for (auto transport : {EmulatorTransport::Pty, EmulatorTransport::Tcp}) {
        ControllerEmulator& emulator = open(transport);
        emulator.setHandler(0x42, [](const Bytes& q) -> std::optional<Bytes> {
            return Bytes{q[0], 0x42, uint8_t(q[2] + q[3])};
        });
        Bytes request = hexBytes("FE 42 05 07 00 00 00");
        Bytes reply;
        EXPECT_TRUE(comm::ExecuteRequest(request, reply, 3)) << transportName(transport);
        EXPECT_EQ(hexText(reply), hexText(ControllerEmulator::withCrc(hexBytes("FE 42 0C"))))
            << transportName(transport);
        ASSERT_EQ(emulator.requests().size(), 1u);
        EXPECT_EQ(emulator.requests()[0].size(), 7u);
        link.reset();
    }
}

} // namespace
} // namespace linktest
