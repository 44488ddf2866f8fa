// The whole program's area write through the link as a controller on a 9600-baud line would see it: the
// ladder in 15 pieces and the block data in 6, each request and reply taking its wire time, against the
// floor that the frame sizes and the 80 ms frame gap after every reply give; and the processor time the
// same transfer costs, which is almost all waiting and should cost almost nothing.
#include "comm/comm_settings.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "support/controller_emulator.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <ctime>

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

// The processor time of this process, the emulator's share included.
double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A controller on a 9600-baud line and the program's two areas to write to it.
class AreaWrite {
  public:
    AreaWrite() : emulator(testsupport::EmulatorTransport::Pty), ladder(3000), blockData(1190) {
        comm::commSettings().BaudRateText = QStringLiteral("9600");
        comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
        emulator.setWireBaud(kBaud);
        attached = emulator.attachLink(12);
        for (size_t i = 0; i < ladder.size(); ++i)
            ladder[i] = uint8_t(i * 31);
        for (size_t i = 0; i < blockData.size(); ++i)
            blockData[i] = uint8_t(i * 17);
    }
    ~AreaWrite() {
        comm::CloseCommPort();
        comm::resetLink();
    }
    // True when both areas arrived whole.
    bool run() {
        const bool written = comm::WriteArea(comm::kAreaLadder, ladder, 3000) &&
                             comm::WriteArea(comm::kAreaBlockData, blockData, 1190);
        return written && emulator.controller.ladder == ladder && emulator.controller.blockData == blockData;
    }

    testsupport::ControllerEmulator emulator;
    comm::Bytes ladder;
    comm::Bytes blockData;
    bool attached = false;
};

void BM_ProgramAreaWriteAt9600Baud(benchmark::State& state) {
    AreaWrite write;
    if (!write.attached) {
        state.SkipWithError("the link does not reach the emulator");
        return;
    }
    const double floor = floorMilliseconds(3000) + floorMilliseconds(1190);
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        const bool whole = write.run();
        slowest = std::max(slowest, double(elapsed.nsecsElapsed()) / 1e6);
        if (!whole) {
            state.SkipWithError("the write did not arrive whole");
            break;
        }
    }
    state.counters["pieces"] = double(write.emulator.requests().size()) / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["slowest_over_floor_pct"] = (slowest / floor - 1.0) * 100.0;
}
BENCHMARK(BM_ProgramAreaWriteAt9600Baud)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The share of one core that the transfer takes over its wall time: the process's processor time (the
// emulator's included, so the figure is an upper bound for the program) over the elapsed time.
void BM_ProcessorShareOfAProgramWriteAt9600Baud(benchmark::State& state) {
    AreaWrite write;
    if (!write.attached) {
        state.SkipWithError("the link does not reach the emulator");
        return;
    }
    double cpuMs = 0;
    double wallMs = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        const double cpuBefore = processCpuMilliseconds();
        elapsed.start();
        const bool whole = write.run();
        wallMs += double(elapsed.nsecsElapsed()) / 1e6;
        cpuMs += processCpuMilliseconds() - cpuBefore;
        if (!whole) {
            state.SkipWithError("the write did not arrive whole");
            break;
        }
    }
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["wall_ms"] = wallMs / double(state.iterations());
    state.counters["cpu_share_pct"] = wallMs > 0 ? cpuMs / wallMs * 100.0 : 0;
}
BENCHMARK(BM_ProcessorShareOfAProgramWriteAt9600Baud)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
