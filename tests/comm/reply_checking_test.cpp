// How the link judges what comes back: every fault knob of the emulator against the result code of the
// last attempt, the number of attempts, the message the user sees and the flags left for the caller, on
// the serial link (a pty) and on TCP.
#include "comm/device_protocol.h"
#include "comm/device_requests.h"
#include "link_fixture.h"

namespace linktest {
namespace {

enum class Shown { Nothing, GiveUp, Invalid, Overflow };

struct ReplyCase {
    const char* name;
    EmulatorTransport transport;
    Fault fault;
    bool everyReply; // else only the first reply
    bool succeeds;
    int attempts;
    uint8_t lastResult;
    Shown shown;
    bool commAbort;
};

constexpr auto Pty = EmulatorTransport::Pty;
constexpr auto Tcp = EmulatorTransport::Tcp;

// clang-format off
const ReplyCase kReplyCases[] = {
    // name                      link fault                 every  ok     n  code                   shown            abort
    {"Good",                     Pty, Fault::None,           true,  true,  1, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"Good",                     Tcp, Fault::None,           true,  true,  1, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"Silence",                  Pty, Fault::Silence,        true,  false, 3, comm::kTimedOut,       Shown::GiveUp,   true},
    {"Silence",                  Tcp, Fault::Silence,        true,  false, 3, comm::kTimedOut,       Shown::GiveUp,   true},
    {"WrongAddress",             Pty, Fault::WrongAddress,   true,  false, 3, comm::kWrongSlave,     Shown::Invalid,  false},
    {"WrongAddress",             Tcp, Fault::WrongAddress,   true,  false, 3, comm::kWrongSlave,     Shown::Invalid,  false},
    {"BadCrc",                   Pty, Fault::BadCrc,         true,  false, 3, comm::kCrcError,       Shown::Invalid,  false},
    {"BadCrc",                   Tcp, Fault::BadCrc,         true,  false, 3, comm::kCrcError,       Shown::Invalid,  false},
    {"ShortReply",               Pty, Fault::ShortReply,     true,  false, 3, comm::kReplyTooShort,  Shown::Invalid,  false},
    {"ShortReply",               Tcp, Fault::ShortReply,     true,  false, 3, comm::kReplyTooShort,  Shown::Invalid,  false},
    {"SingleByte",               Pty, Fault::SingleByte,     true,  false, 3, comm::kEmptyReply,     Shown::GiveUp,   true},
    {"SingleByte",               Tcp, Fault::SingleByte,     true,  false, 3, comm::kEmptyReply,     Shown::GiveUp,   true},
    {"ExceptionReply",           Pty, Fault::ExceptionReply, true,  false, 3, comm::kExceptionReply, Shown::Invalid,  false},
    {"ExceptionReply",           Tcp, Fault::ExceptionReply, true,  false, 3, comm::kExceptionReply, Shown::Invalid,  false},
    // A pause longer than the frame gap ends a serial reply; TCP gathers the segments into one frame.
    {"SplitReply",               Pty, Fault::SplitReply,     true,  false, 3, comm::kCrcError,       Shown::Invalid,  false},
    {"SplitReply",               Tcp, Fault::SplitReply,     true,  true,  1, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"LateReplyThenGood",        Pty, Fault::LateReply,      false, true,  2, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"LateReplyThenGood",        Tcp, Fault::LateReply,      false, true,  2, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"SlowTrickle",              Pty, Fault::SlowTrickle,    true,  false, 3, comm::kEmptyReply,     Shown::GiveUp,   true},
    {"SlowTrickle",              Tcp, Fault::SlowTrickle,    true,  true,  1, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"Flood",                    Pty, Fault::Flood,          true,  false, 3, comm::kStepError,      Shown::Overflow, true},
    {"Flood",                    Tcp, Fault::Flood,          true,  false, 3, comm::kStepError,      Shown::Overflow, true},
    {"BadCrcOnceThenGood",       Pty, Fault::BadCrc,         false, true,  2, comm::kReplyAccepted,  Shown::Nothing,  false},
    {"BadCrcOnceThenGood",       Tcp, Fault::BadCrc,         false, true,  2, comm::kReplyAccepted,  Shown::Nothing,  false},
};
// clang-format on

const QString kSerialGiveUp =
    QStringLiteral("The communication with the device was unsuccessful because \r\n"
                   "1. The communication cable may be faulty or not connected OR \r\n"
                   "2. The device may not be powered ON.\r\n"
                   "Please verify the proper connection and try again. \r\n"
                   "\r\n"
                   "Please also verify the MODBUS ID settings.");
const QString kTcpGiveUp =
    QStringLiteral("The communication with the device was unsuccessful because \r\n"
                   "1. The communication or Ethernet Cable may be faulty or not connected OR \r\n"
                   "2. The device may not be powered ON.\r\n"
                   "Please verify the proper connection and try again. ");
const QString kOverflow = QStringLiteral("The reply from the device is longer than 256 bytes.");

std::vector<QString> expectedBoxes(const ReplyCase& c) {
    const QString giveUp = c.transport == Pty ? kSerialGiveUp : kTcpGiveUp;
    switch (c.shown) {
    case Shown::Nothing:
        return {};
    case Shown::GiveUp:
        return {giveUp};
    case Shown::Invalid:
        return {QStringLiteral("Invalid response from device.")};
    case Shown::Overflow:
        return {kOverflow, kOverflow, kOverflow, giveUp};
    }
    return {};
}

class ReplyChecking : public LinkTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyChecking, GivesTheResultMessageAndFlagsOfItsFault) {
    const ReplyCase& c = GetParam();
    comm::linkTiming().ReplyTimeoutMs = c.fault == Fault::SlowTrickle ? 4000 : 1500;
    ControllerEmulator& emulator = open(c.transport);
    emulator.faultTiming.lateMs = 1800;
    emulator.faultTiming.trickleMs = 200;
    emulator.controller.discreteInputs = {0x0F, 0x81, 0x00, 0x40, 0x03};
    if (c.everyReply)
        emulator.setFaultAlways(c.fault);
    else
        emulator.injectFault(c.fault);
    const std::vector<QString> boxes = expectedBoxes(c);
    testsupport::ScriptedBoxes scripted;
    for (size_t i = 0; i < boxes.size(); ++i)
        scripted.answer(platform::vbOK);

    Bytes inputs(5, 0xEE);
    const bool ok = comm::ReadDiscreteInputs(0, 40, 5, inputs);

    EXPECT_EQ(ok, c.succeeds);
    EXPECT_EQ(int(emulator.requests().size()), c.attempts);
    EXPECT_EQ(comm::linkState().LastAttemptResult, c.lastResult);
    EXPECT_EQ(scripted.prompts(), boxes);
    EXPECT_EQ(comm::linkState().CommFailed, !c.succeeds);
    EXPECT_EQ(comm::linkState().CommAbortFlag, c.commAbort);
    if (c.succeeds)
        EXPECT_EQ(inputs, (Bytes{0x0F, 0x81, 0x00, 0x40, 0x03}));
    else
        EXPECT_EQ(inputs, Bytes(5, 0xEE)) << "a failed read must leave the caller's bytes alone";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplyChecking, testing::ValuesIn(kReplyCases), [](const auto& info) {
    return std::string(info.param.name) + "_" + transportName(info.param.transport);
});

// A reply that comes after its attempt has given up belongs to no later request: a busy controller that
// sends it and then its answer to the retry must leave the retry with one good reply, and bytes still on
// the line when the next request goes out must not be taken as that request's reply.
class LateReplies : public LinkTest, public testing::WithParamInterface<EmulatorTransport> {
  protected:
    // 120 holding registers from 1000: a reply of 245 bytes, two of which make more than any frame.
    static Bytes longRead() { return comm::BuildReadFrame(comm::kReadHoldingRegisters, 1000, 120); }
    static Bytes shortRead() { return comm::BuildReadFrame(comm::kReadHoldingRegisters, 1000, 2); }
    void fillRegisters(ControllerEmulator& emulator, uint16_t base) {
        for (uint16_t r = 0; r < 120; ++r)
            emulator.controller.holdingRegisters[uint16_t(1000 + r)] = uint16_t(base + r);
    }
    static uint16_t registerOf(const Bytes& reply, size_t index) {
        return uint16_t((reply[3 + 2 * index] << 8) | reply[4 + 2 * index]);
    }
};

TEST_P(LateReplies, AReplyThatOutlivesItsAttemptDoesNotJoinTheRetrysReply) {
    comm::linkTiming().ReplyTimeoutMs = 600;
    ControllerEmulator& emulator = open(GetParam());
    fillRegisters(emulator, 500);
    emulator.faultTiming.lateMs = 800; // a third past the time-out, as 4 s is past 3 s
    emulator.faultTiming.lateReplyKept = true;
    emulator.injectFault(Fault::LateReply);
    testsupport::ScriptedBoxes boxes;

    Bytes request = longRead(), reply;
    ASSERT_TRUE(comm::ExecuteRequest(request, reply, 3 + 240));
    EXPECT_EQ(emulator.requests().size(), 2u) << "the first attempt timed out, the retry succeeded";
    ASSERT_EQ(reply.size(), 245u);
    EXPECT_EQ(registerOf(reply, 0), 500);
    EXPECT_EQ(registerOf(reply, 119), 619);

    // The next request gets its own reply, nothing of the two that came together.
    fillRegisters(emulator, 7000);
    Bytes next = shortRead(), nextReply;
    ASSERT_TRUE(comm::ExecuteRequest(next, nextReply, 3 + 4));
    EXPECT_EQ(nextReply.size(), 9u);
    EXPECT_EQ(registerOf(nextReply, 0), 7000);
    EXPECT_EQ(registerOf(nextReply, 1), 7001);
    EXPECT_TRUE(boxes.shown().empty())
        << "no message: " << (boxes.shown().empty() ? "" : boxes.prompts()[0].toStdString());
}

TEST_P(LateReplies, BytesOnTheLineBeforeARequestAreNotItsReply) {
    ControllerEmulator& emulator = open(GetParam());
    fillRegisters(emulator, 100);
    Bytes warmUp = shortRead(), warmUpReply;
    ASSERT_TRUE(comm::ExecuteRequest(warmUp, warmUpReply, 3 + 4));
    // A whole, well-formed reply to the same request with other values, there before the request goes.
    emulator.sendUnasked(ControllerEmulator::withCrc(testsupport::hexBytes("FE 03 04 0B B8 0B B9")));

    Bytes request = shortRead(), reply;
    ASSERT_TRUE(comm::ExecuteRequest(request, reply, 3 + 4));
    EXPECT_EQ(emulator.requests().size(), 2u) << "the request's first attempt took its own reply";
    EXPECT_EQ(registerOf(reply, 0), 100);
    EXPECT_EQ(registerOf(reply, 1), 101);
}

INSTANTIATE_TEST_SUITE_P(Links, LateReplies, testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const auto& info) { return std::string(transportName(info.param)); });

} // namespace
} // namespace linktest
