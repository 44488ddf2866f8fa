// A whole new-format firmware update as a controller on a 9600-baud line would see it: the checks, the
// switch into the boot loader, the three erases, 768 block writes with their read-backs and the reboot,
// each request and reply taking its wire time, against the floor that the frame sizes and the frame gap
// after every reply give. The prompts are answered at once, so only the line is measured.
#include "comm/comm_settings.h"
#include "comm/crc_tables.h"
#include "comm/link.h"
#include "firmware/boot_commands.h"
#include "firmware/image_file.h"
#include "firmware/update_flows.h"
#include "firmware/update_link.h"
#include "platform/forms.h"
#include "support/boot_loader_emulator.h"
#include "support/controller_emulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int Baud = 9600;

QByteArray newFormatImage() {
    QByteArray file(int(firmware::NewHeaderSize), '\0');
    file.replace(9, 9, QByteArray("06.01.002"));
    file[18] = 1;
    file[19] = 1;
    for (int k = 0; k < firmware::RecordCount; ++k) {
        QByteArray data(int(firmware::RecordDataSize), '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((k * 7 + i * 13) & 0xFF);
        file += data;
        for (uint8_t b : firmware::RecordCheckField(data))
            file += char(b);
        file += QByteArray(6, '\0');
    }
    return file;
}

// The silence that closes the reply to this request.
int frameGapOf(const testsupport::Bytes& request, uint8_t address) {
    if (request[0] == address)
        return request.size() > 4 && request[1] == firmware::AreaRead &&
                       request[3] == firmware::CompatibilityArea
                   ? firmware::CompatibilityFrameGapMs
                   : firmware::NormalFrameGapMs;
    if (request[0] == firmware::BootCompatibilityCommand)
        return firmware::CompatibilityFrameGapMs;
    const auto& erase = firmware::NewEraseCommands;
    return std::find(erase.begin(), erase.end(), request[0]) != erase.end() ? firmware::EraseFrameGapMs
                                                                            : firmware::NormalFrameGapMs;
}

// Every byte's ten bit times, both ways, and the frame gap after every reply.
double floorMilliseconds(const testsupport::ControllerEmulator& emulator) {
    double total = 0;
    for (const testsupport::LoggedFrame& frame : emulator.log()) {
        total += double(frame.bytes.size()) * 10.0 * 1000.0 / Baud;
        if (!frame.fromController)
            total += frameGapOf(frame.bytes, emulator.controller.address);
    }
    return total;
}

void BM_NewFormatUpdateAt9600Baud(benchmark::State& state) {
    comm::BuildCrcTables();
    comm::commSettings().BaudRateText = QStringLiteral("9600");
    comm::commSettings().SerialPortSettings = QStringLiteral("9600,n,8,1");
    testsupport::ControllerEmulator emulator(testsupport::EmulatorTransport::Pty);
    testsupport::BootLoaderEmulator boot(emulator);
    emulator.setWireBaud(Baud);
    if (!emulator.attachLink(13)) {
        state.SkipWithError("the link does not reach the emulator");
        return;
    }
    comm::CloseCommPort();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.qzvx"));
    const QByteArray image = newFormatImage();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        state.SkipWithError("the image file cannot be written");
        return;
    }
    file.close();
    firmware::CheckImageCompatibility(path);
    firmware::ReadImageVersion(path);
    const platform::MsgBoxHandler previous =
        platform::setMsgBoxHandler([](const platform::MsgBoxRequest& box) {
            return box.buttons() == platform::vbYesNo ? int(platform::vbYes) : int(platform::vbOK);
        });
    firmware::UpdateLink link;
    QLabel note;
    QProgressBar progress;
    double measured = 0;
    double floor = 0;
    for (auto _ : state) {
        emulator.clearLog();
        if (!link.OpenUpdatePort()) {
            state.SkipWithError("the update port does not open");
            break;
        }
        link.clearStop();
        firmware::UpdateFlows flows(link, note, progress);
        QElapsedTimer elapsed;
        elapsed.start();
        const bool updated = flows.RunFirmwareUpdate(true, path, QStringLiteral("06.01.002"));
        measured = double(elapsed.nsecsElapsed()) / 1e6;
        link.CloseUpdatePort();
        floor = floorMilliseconds(emulator);
        if (!updated) {
            state.SkipWithError("the update failed");
            break;
        }
    }
    platform::setMsgBoxHandler(previous);
    state.counters["requests"] = double(emulator.requests().size());
    state.counters["floor_s"] = floor / 1000.0;
    state.counters["measured_s"] = measured / 1000.0;
    state.counters["over_floor_pct"] = (measured / floor - 1.0) * 100.0;
    comm::resetLink();
}
BENCHMARK(BM_NewFormatUpdateAt9600Baud)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
