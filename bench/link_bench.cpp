// The whole program's area write through the link as a controller on a 9600-baud line would see it: the
// ladder in 15 pieces and the block data in 6, each request and reply taking its wire time, against the
// floor that the frame sizes and the 80 ms frame gap after every reply give.
#include "comm/comm_settings.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "support/controller_emulator.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBaud = 9600;
constexpr int kRequestOverhead = 6 + 2; // header and CRC around the data of a piece
constexpr int kReplyLength = 6 + 2;     // the controller echoes the header

// The time a transfer cannot beat: every byte's ten bit times and one frame gap per piece.
double floorMilliseconds(int length) {
    double total = 0;
    for (int offset = 0; offset < length; offset += comm::kPieceSize) {
        const int count = std::min(comm::kPieceSize, length - offset);
        total += (count + kRequestOverhead + kReplyLength) * 10.0 * 1000.0 / kBaud + comm::kFrameGap;
    }
    return total;
}

void BM_ProgramAreaWriteAt9600Baud(benchmark::State& state) {
    comm::commSettings().BaudRateText = QStringLiteral("9600");
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
    testsupport::ControllerEmulator emulator(testsupport::EmulatorTransport::Pty);
    emulator.setWireBaud(kBaud);
    if (!emulator.attachLink(12)) {
        state.SkipWithError("the link does not reach the emulator");
        return;
    }
    comm::Bytes ladder(3000), blockData(1190);
    for (size_t i = 0; i < ladder.size(); ++i)
        ladder[i] = uint8_t(i * 31);
    for (size_t i = 0; i < blockData.size(); ++i)
        blockData[i] = uint8_t(i * 17);
    const double floor = floorMilliseconds(3000) + floorMilliseconds(1190);
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        const bool written = comm::WriteArea(comm::kAreaLadder, ladder, 3000) &&
                             comm::WriteArea(comm::kAreaBlockData, blockData, 1190);
        slowest = std::max(slowest, double(elapsed.nsecsElapsed()) / 1e6);
        if (!written || emulator.controller.ladder != ladder || emulator.controller.blockData != blockData) {
            state.SkipWithError("the write did not arrive whole");
            break;
        }
    }
    state.counters["pieces"] = double(emulator.requests().size()) / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["slowest_over_floor_pct"] = (slowest / floor - 1.0) * 100.0;
    comm::CloseCommPort();
    comm::resetLink();
}
BENCHMARK(BM_ProgramAreaWriteAt9600Baud)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
