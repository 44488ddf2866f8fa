// The controller's own communication parameters against the emulator, over both transports: what goes on
// the wire, what a good reading stores, and the readings that must leave every setting as it was.
#include "comm/comm_parameters.h"
#include "link_fixture.h"

namespace linktest {
namespace {

using testsupport::hexBytes;

// Each entry gets a link of its own, and the request is expected to be the same byte string on
// both, CRC included.
constexpr EmulatorTransport kBothTransports[] = {EmulatorTransport::Pty, EmulatorTransport::Tcp};

// The tests mark the settings, run one reading or write, then compare the four settings with the
// marks. A reading that fails half way would show up as a mix of marks and new values.
class CommParameters : public LinkTest {
  protected:
    ControllerEmulator& openController(EmulatorTransport transport) {
        ControllerEmulator& emulator = open(transport);
        // The controller answers its own address and slave 1; the program still holds the other one.
        emulator.controller.answersSlave1 = true;
        return emulator;
    }
    // The order is address, baud index, parity index, stop bits index, in registers 1000 to 1003.
    // The cast is there because 1000 + i is an int.
    static void setRegisters(ControllerEmulator& emulator, std::array<uint16_t, 4> values) {
        for (uint16_t i = 0; i < 4; ++i)
            emulator.controller.holdingRegisters[uint16_t(1000 + i)] = values[i];
    }
    // Settings that no reading of the tests would produce, so that any change shows.
    static void markSettings() {
        // This is a reference to settings shared by the whole program, so the marks have to be set
        // again before each operation. 254 lies outside the 1 to 247 that a reading accepts.
        comm::CommSettings& s = comm::commSettings();
        s.ModbusId = 254;
        s.BaudIndex = 3;
        s.ParityIndex = 1;
        s.StopBitsIndex = 0;
    }
    // The order matches setRegisters, so one comparison covers the four values.
    static std::array<int, 4> settingsNow() {
        const comm::CommSettings& s = comm::commSettings();
        return {s.ModbusId, s.BaudIndex, s.ParityIndex, s.StopBitsIndex};
    }
};

TEST_F(CommParameters, AReadingAsksSlaveOneAndStoresAllFour) {
    for (EmulatorTransport transport : kBothTransports) {
        ControllerEmulator& emulator = openController(transport);
        setRegisters(emulator, {5, 1, 2, 1});
        markSettings();
        EXPECT_TRUE(comm::ReadCommParameters()) << transportName(transport);
        // A good reply must end the exchange after one request. The assertion also guards the
        // index on the next line.
        ASSERT_EQ(emulator.requests().size(), 1u);
        // Address 1, function 3, start 0x03E8 = 1000, four registers, then the CRC with its low
        // byte first. The program's own ModbusId is 254 at this point, so the leading 01 shows
        // that the reading does not use it.
        EXPECT_EQ(emulator.requests()[0], hexBytes("01 03 03 E8 00 04 C4 79")) << transportName(transport);
        EXPECT_EQ(settingsNow(), (std::array<int, 4>{5, 1, 2, 1})) << "4800 baud, ODD, two stop bits";
        // The link is dropped so that the next pass counts its requests from one again.
        link.reset();
    }
}

TEST_F(CommParameters, AReadingWithAnyValueOutOfItsListChangesNoSetting) {
    const QString invalidBaud = QStringLiteral(
        "Invalid Baud Rate.\r\n\r\nPlease configure Baud Rate between 9600-1200 and try again.");
    // Apart from the second row, each row breaks a single register, so a failure points at one
    // check. The second row has four bad values and still expects the baud message, so the baud
    // rate must be judged first. 300 is 0x012C, whose low byte is 44, a valid address: the range
    // has to be checked before the value is narrowed to a byte.
    struct Case {
        const char* name;
        std::array<uint16_t, 4> registers;
        bool baudMessage; // the baud rate has a message of its own
    } cases[] = {
        {"baud index 4", {5, 4, 0, 0}, true},
        {"baud index 4 with every other register bad too", {0, 4, 9, 9}, true},
        {"the broadcast address", {0, 0, 0, 0}, false},
        {"address 248", {248, 0, 0, 0}, false},
        {"an address beyond a byte", {300, 0, 0, 0}, false},
        {"parity 3", {5, 0, 3, 0}, false},
        {"stop bits index 2", {5, 0, 0, 2}, false},
    };
    for (const Case& c : cases) {
        ControllerEmulator& emulator = openController(EmulatorTransport::Pty);
        setRegisters(emulator, c.registers);
        markSettings();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        EXPECT_FALSE(comm::ReadCommParameters()) << c.name;
        // The good values of a refused reading are dropped too. With parity 3, address 5 and baud
        // index 0 are valid, yet 254 and 3 must remain, so nothing may be stored until the four
        // values have been checked.
        EXPECT_EQ(settingsNow(), (std::array<int, 4>{254, 3, 1, 0})) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        if (c.baudMessage) {
            EXPECT_EQ(boxes.shown()[0].prompt, invalidBaud) << c.name;
            EXPECT_EQ(boxes.shown()[0].icon(), 0) << "a plain box: " << c.name;
        } else {
            EXPECT_NE(boxes.shown()[0].prompt, invalidBaud) << c.name;
            // Address, parity and stop bits share one message, so the parity and stop bits rows
            // also expect the text with the address range.
            EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("1 to 247"))) << c.name;
        }
        link.reset();
    }
}

TEST_F(CommParameters, AFailedOrDamagedReplyChangesNoSetting) {
    const std::pair<const char*, Fault> faults[] = {
        {"no reply", Fault::Silence},
        {"bad CRC", Fault::BadCrc},
        {"short reply", Fault::ShortReply},
        {"exception reply", Fault::ExceptionReply},
    };
    for (const auto& [name, fault] : faults) {
        ControllerEmulator& emulator = openController(EmulatorTransport::Pty);
        // The silent case waits out the reply timeout, so a short one keeps the test quick.
        comm::linkTiming().ReplyTimeoutMs = 150;
        // These are the values the first test accepts, so the refusal can come only from the
        // fault.
        setRegisters(emulator, {5, 1, 2, 1});
        // The fault has to persist, because a single bad reply could be made good by a repeated
        // request.
        emulator.setFaultAlways(fault);
        markSettings();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK); // the link's own message after its last attempt
        EXPECT_FALSE(comm::ReadCommParameters()) << name;
        EXPECT_EQ(settingsNow(), (std::array<int, 4>{254, 3, 1, 0})) << name;
        EXPECT_EQ(boxes.shown().size(), 1u) << name;
        link.reset();
    }
}

// A reply that holds fewer registers than were asked for must not be read past its end.
TEST_F(CommParameters, AReplyWithTooFewRegistersIsRefused) {
    ControllerEmulator& emulator = openController(EmulatorTransport::Tcp);
    // The byte count of 4 agrees with the two registers that follow, 5 and 1. The reply is
    // consistent in itself and only disagrees with the four registers requested, so the count must
    // be compared with the request.
    emulator.setHandler(3,
                        [](const Bytes& q) -> std::optional<Bytes> { return Bytes{q[0], 3, 4, 0, 5, 0, 1}; });
    markSettings();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(comm::ReadCommParameters());
    EXPECT_EQ(settingsNow(), (std::array<int, 4>{254, 3, 1, 0}));
}

TEST_F(CommParameters, AWriteSendsTheFourRegistersToSlaveOneAndStoresNothing) {
    // Each value is a byte but fills a whole register, high byte first: 247 goes out as 00 F7.
    struct Case {
        std::array<uint8_t, 4> values;
        const char* data; // the eight data bytes of the request
    } cases[] = {
        {{17, 0, 0, 0}, "00 11 00 00 00 00 00 00"},
        {{247, 3, 2, 1}, "00 F7 00 03 00 02 00 01"},
    };
    for (EmulatorTransport transport : kBothTransports) {
        for (const Case& c : cases) {
            ControllerEmulator& emulator = openController(transport);
            markSettings();
            EXPECT_TRUE(comm::WriteCommParameters(c.values[0], c.values[1], c.values[2], c.values[3]));
            const std::vector<Bytes> requests = emulator.requests();
            ASSERT_EQ(requests.size(), 1u);
            const Bytes& request = requests[0];
            // Address 1, function 16 (0x10), start 1000, four registers, eight data bytes.
            EXPECT_EQ(Bytes(request.begin(), request.begin() + 7), hexBytes("01 10 03 E8 00 04 08"));
            // The last two bytes are the CRC, which changes with the data, so they are cut off
            // before the comparison.
            EXPECT_EQ(Bytes(request.begin() + 7, request.end() - 2), hexBytes(c.data))
                << transportName(transport);
            for (uint16_t i = 0; i < 4; ++i)
                EXPECT_EQ(emulator.controller.holdingRegisters[uint16_t(1000 + i)], c.values[i]);
            EXPECT_EQ(settingsNow(), (std::array<int, 4>{254, 3, 1, 0}))
                << "the dialog stores, not the write";
            link.reset();
        }
    }
}

TEST_F(CommParameters, AWriteWithoutAnAnswerFails) {
    ControllerEmulator& emulator = openController(EmulatorTransport::Pty);
    comm::linkTiming().ReplyTimeoutMs = 150;
    // With no reply to confirm it, the write must report failure and show one message, however
    // many attempts were made.
    emulator.setFaultAlways(Fault::Silence);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(comm::WriteCommParameters(17, 0, 0, 0));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
} // namespace linktest
