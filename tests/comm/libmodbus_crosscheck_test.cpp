// The standard function codes against an independent Modbus implementation: libmodbus's RTU server on a
// pseudo-terminal, joined to the program's port by a second pseudo-terminal and a relay between the two.
#include "comm/device_requests.h"
#include "link_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace linktest {
namespace {

// Owns both ends of a pseudo-terminal and closes them when destroyed, so it must not be copied. If
// opening fails, path stays empty, or slave stays -1.
struct Pty {
    int master = -1;
    int slave = -1;
    QString path;

    Pty() {
        // Non-blocking, so that the relay can read until nothing is left instead of waiting on the
        // test's thread.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        path = QString::fromLocal8Bit(ptsname(master));
        // The slave end stays open here as well: on Linux, reading a master whose slave has no
        // opener fails with an error.
        slave = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        if (slave >= 0 && tcgetattr(slave, &raw) == 0) {
            // Raw mode turns off echo and the translation of line ends and control characters,
            // which would damage binary frames.
            cfmakeraw(&raw);
            tcsetattr(slave, TCSANOW, &raw);
        }
    }
    ~Pty() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
};

// Moves everything waiting at one descriptor to the other. With a non-blocking source the read
// returns -1 once it is empty, which ends the loop.
void relay(int from, int to) {
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            return;
        ssize_t done = 0;
        // A write may take only part of the bytes, so the rest is offered again from where it
        // stopped.
        while (done < n) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w <= 0)
                return;
            done += w;
        }
    }
}

// libmodbus's server runs on a thread of its own, as another device would; the relay and the program stay
// on the test's thread.
class LibmodbusServer {
  public:
    LibmodbusServer() {
        // The pairs are first address and count: 16 coils from 0, 40 discrete inputs from 0, 620
        // holding registers from 384 and 8 input registers from 64. So tab_registers[0] is
        // register 384.
        mapping = modbus_mapping_new_start_address(0, 16, 0, 40, 384, 620, 64, 8);
        // The notifiers fire only while this thread's event loop runs, so frames move only as long
        // as the program processes events during its waits.
        fromProgram = std::make_unique<QSocketNotifier>(programSide.master, QSocketNotifier::Read);
        QObject::connect(fromProgram.get(), &QSocketNotifier::activated,
                         [this] { relay(programSide.master, serverSide.master); });
        fromServer = std::make_unique<QSocketNotifier>(serverSide.master, QSocketNotifier::Read);
        QObject::connect(fromServer.get(), &QSocketNotifier::activated,
                         [this] { relay(serverSide.master, programSide.master); });
    }
    ~LibmodbusServer() {
        // The thread answers from the mapping and must have ended before the mapping is freed.
        stop();
        modbus_mapping_free(mapping);
    }

    // Fill the mapping before this call: from here on the server's thread uses it without a lock.
    bool start() {
        ctx = modbus_new_rtu(serverSide.path.toLocal8Bit().constData(), 9600, 'N', 8, 1);
        if (!ctx || modbus_set_slave(ctx, 17) != 0 || modbus_connect(ctx) != 0)
            return false;
        // Waits at most 100000 microseconds for a request, so the loop looks at stopping about ten
        // times a second even on a quiet line.
        modbus_set_indication_timeout(ctx, 0, 100000);
        server = std::thread([this] {
            uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
            while (!stopping) {
                const int rc = modbus_receive(ctx, query);
                // A timeout gives -1 and a request for another address gives 0; neither gets a
                // reply.
                if (rc > 0)
                    modbus_reply(ctx, query, rc, mapping);
            }
        });
        return true;
    }
    // Sets the flag, joins the thread and only then frees the context the thread was using. A
    // second call, as from the destructor, finds nothing left to do.
    void stop() {
        stopping = true;
        if (server.joinable())
            server.join();
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
            ctx = nullptr;
        }
    }

    Pty programSide;
    Pty serverSide;
    modbus_mapping_t* mapping = nullptr;

  private:
    modbus_t* ctx = nullptr;
    // Declared after the two Ptys and so destroyed before them, which removes the notifiers while
    // their descriptors are still open.
    std::unique_ptr<QSocketNotifier> fromProgram;
    std::unique_ptr<QSocketNotifier> fromServer;
    std::thread server;
    std::atomic<bool> stopping{false};
};

class LibmodbusCrossCheck : public LinkTest {
  protected:
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_FALSE(server.programSide.path.isEmpty());
        // Points port 11 at the slave of the program's side; the tests open the port only after
        // this.
        qputenv("QUORVEL_COM11", server.programSide.path.toLocal8Bit());
        comm::commSettings().CommPortNumber = 11;
        comm::commSettings().ModbusId = 17; // a standard server takes addresses up to 247 only
    }
    LibmodbusServer server;
};

TEST_F(LibmodbusCrossCheck, ReadsOfBitsAndRegistersAgreeWithAnIndependentServer) {
    // One byte for each input. They travel packed eight to a byte with the lowest address in bit
    // 0, so the first eight give 0x0F and the next eight 0x81.
    const uint8_t inputs[40] = {1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
    std::copy(std::begin(inputs), std::end(inputs), server.mapping->tab_input_bits);
    for (int i = 0; i < 8; ++i)
        server.mapping->tab_input_registers[i] = uint16_t(100 * i + 23);
    // Register 384 + i holds i + 1, so a value in a reply tells which register it came from.
    for (int i = 0; i < 19; ++i)
        server.mapping->tab_registers[i] = uint16_t(i + 1);
    server.mapping->tab_registers[2] = 2024;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(comm::OpenCommPort());

    Bytes bits(5);
    ASSERT_TRUE(comm::ReadDiscreteInputs(0, 40, 5, bits));
    EXPECT_EQ(bits, (Bytes{0x0F, 0x81, 0x40, 0x80, 0x05}));

    std::vector<int16_t> analog(8);
    ASSERT_TRUE(comm::ReadAnalogInputs(analog));
    EXPECT_EQ(analog, (std::vector<int16_t>{23, 123, 223, 323, 423, 523, 623, 723}));

    Bytes clock;
    comm::clockWindowLinks().SetClockSettings = [&clock](const Bytes& reply, int) { clock = reply; };
    ASSERT_TRUE(comm::ReadClockRegisters());
    // Address, function code and byte count, six registers of two bytes and the CRC make 17. The
    // registers start at byte 3, so the low byte of the first is byte 4 and that of the sixth byte
    // 14.
    ASSERT_EQ(clock.size(), 17u);
    EXPECT_EQ(clock[4], 1);
    EXPECT_EQ((clock[7] << 8) | clock[8], 2024);
    EXPECT_EQ(clock[14], 6);

    Bytes dst;
    comm::clockWindowLinks().SetDSTSettings = [&dst](const Bytes& reply) {
        dst = reply;
        return true;
    };
    ASSERT_TRUE(comm::ReadDstRegisters());
    // Thirteen registers make 3 + 26 + 2 bytes. The first value, 7, belongs to register 390 and
    // the last, 19, to register 402.
    ASSERT_EQ(dst.size(), 31u);
    EXPECT_EQ(dst[4], 7);
    EXPECT_EQ(dst[28], 19);
}

TEST_F(LibmodbusCrossCheck, WritesOfCoilsAndRegistersLandWhereAnIndependentServerPutsThem) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(comm::OpenCommPort());
    // 0x12 sets coils 1 and 4, and 0x80 in the second byte sets coil 15.
    ASSERT_TRUE(comm::WriteCoils(0, 16, 2, Bytes{0x12, 0x80}));
    ASSERT_TRUE(comm::WriteClockRegisters(6, 12, {15, 3, 2024, 10, 20, 30}));
    std::vector<uint16_t> dst(13);
    for (size_t i = 0; i < dst.size(); ++i)
        dst[i] = uint16_t(i + 40);
    ASSERT_TRUE(comm::WriteDstRegisters(13, 26, dst));
    ASSERT_TRUE(comm::ResetDstRegister());
    // Ends the server's thread first, so the mapping is read only after its last write.
    server.stop();

    std::vector<int> coils(server.mapping->tab_bits, server.mapping->tab_bits + 16);
    EXPECT_EQ(coils, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const uint16_t* registers = server.mapping->tab_registers;
    EXPECT_EQ(std::vector<uint16_t>(registers, registers + 6),
              (std::vector<uint16_t>{15, 3, 2024, 10, 20, 30}));
    EXPECT_EQ(registers[6], 0) << "register 390, switched off last";
    // The comparison leaves out the first of the thirteen values, since the reset has replaced it
    // with 0.
    EXPECT_EQ(std::vector<uint16_t>(registers + 7, registers + 19),
              std::vector<uint16_t>(dst.begin() + 1, dst.end()));
}

// The other way round: libmodbus as the client of the emulator, so that the emulator's answers to the
// standard function codes are those of the standard and not only those the program expects.
TEST(EmulatorAgainstLibmodbus, AnIndependentClientReadsAndWritesTheEmulatedController) {
    ControllerEmulator emulator(EmulatorTransport::Pty);
    emulator.controller.address = 17;
    emulator.controller.discreteInputs = {0x0F, 0x81, 0x00, 0x40, 0x03};
    emulator.controller.inputRegisters = {5, 6, 7, 8, 9, 10, 11, 1023};
    emulator.controller.holdingRegisters[385] = 12;

    // The counts start at -1, so a call that failed or was never reached cannot look like a
    // success.
    struct Results {
        int bits = -1, inputs = -1, registers = -1, coils = -1, writes = -1;
        uint8_t bitValues[40] = {};
        uint16_t inputValues[8] = {};
        uint16_t registerValues[6] = {};
    } r;
    std::atomic<bool> done{false};
    // libmodbus blocks while it waits for a reply, so the client needs its own thread; the test's
    // thread keeps the event loop running for the emulator.
    std::thread client([&] {
        modbus_t* ctx = modbus_new_rtu(emulator.ptyPath().toLocal8Bit().constData(), 9600, 'N', 8, 1);
        if (ctx && modbus_set_slave(ctx, 17) == 0 && modbus_connect(ctx) == 0) {
            modbus_set_response_timeout(ctx, 2, 0);
            r.bits = modbus_read_input_bits(ctx, 0, 40, r.bitValues);
            r.inputs = modbus_read_input_registers(ctx, 64, 8, r.inputValues);
            r.registers = modbus_read_registers(ctx, 384, 6, r.registerValues);
            const uint8_t coils[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
            r.coils = modbus_write_bits(ctx, 0, 16, coils);
            const uint16_t clock[6] = {15, 3, 2024, 10, 20, 30};
            r.writes = modbus_write_registers(ctx, 384, 6, clock);
            modbus_close(ctx);
        }
        if (ctx)
            modbus_free(ctx);
        done = true;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    // Stops after 20 seconds if the client has not finished. The join then waits for the client,
    // and only after it are the results read.
    while (!done && elapsed.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();

    EXPECT_EQ(r.bits, 40);
    EXPECT_EQ(std::vector<int>(r.bitValues, r.bitValues + 10),
              (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 1, 0}));
    // Bit 6 of the fourth byte, 0x40, is input 24 + 6 = 30; input 32 is bit 0 of the fifth byte.
    EXPECT_EQ(r.bitValues[30], 1);
    EXPECT_EQ(r.bitValues[32], 1);
    EXPECT_EQ(r.inputs, 8);
    EXPECT_EQ(r.inputValues[7], 1023);
    EXPECT_EQ(r.registers, 6);
    EXPECT_EQ(r.registerValues[1], 12);
    EXPECT_EQ(r.coils, 16);
    // Coils 1, 4 and 15 make 0x0002 + 0x0010 + 0x8000.
    EXPECT_EQ(emulator.controller.coils, 0x8012);
    EXPECT_EQ(r.writes, 6);
    EXPECT_EQ(emulator.controller.holdingRegisters[386], 2024);
}

} // namespace
} // namespace linktest
