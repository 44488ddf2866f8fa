// Writes the seed corpora of the fuzz targets with the program's own writers: firmware images as the
// update tests build them, program images converted from the program files of the program file corpus,
// the engine's image file as the transfer writes it, the keyboard's installed key table, and the replies of
// the test controller to the program's own requests.
//   make_fuzz_corpus <fuzz/corpus folder>
#include "controller_reply_kinds.h"

#include "comm/comm_parameters.h"
#include "comm/comm_settings.h"
#include "comm/device_identification.h"
#include "comm/device_requests.h"
#include "comm/image_conversion.h"
#include "comm/link.h"
#include "comm/program_image_file.h"
#include "firmware/update_fixture.h"
#include "model/program_file.h"
#include "platform/forms.h"
#include "support/controller_emulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using updatetest::newFormatImage;
using updatetest::oldFormatImage;

// main sets this before any writer runs. The seeds are written below it, and the program files
// that writeProgramImages converts are read from below it.
QString corpusRoot;

// Puts one seed in the target's own folder, making the folder when needed and replacing a seed of
// the same name. A failed open or a short write ends the run with status 1, so the callers check
// nothing.
void write(const char* target, const char* name, const QByteArray& bytes) {
    const QString folder = corpusRoot + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

// An unreadable file ends the run instead of returning an empty array, which would otherwise
// become an empty seed without notice.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

void writeFirmwareImages() {
    write("firmware_image_fuzz", "new_format.qzvx", newFormatImage());
    write("firmware_image_fuzz", "old_format.qzvx", oldFormatImage(1500));
    write("firmware_image_fuzz", "unsupported.qzvx", newFormatImage("06.01.002", {9, 9, 9, 9}));
    // left keeps at most the first 5000 bytes, so this seed has the start of a new-format image
    // and nothing past that point.
    write("firmware_image_fuzz", "cut_short.qzvx", newFormatImage().left(5000));
}

// The QByteArray constructor copies the bytes, so the result stays valid after the image has gone
// out of scope.
QByteArray imageBytes(const comm::DeviceImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

// Each program of the program file corpus, in both byte orders, as the image a controller would send.
void writeProgramImages() {
    // These three .h53 files must already be in the program_file_fuzz folder under the corpus
    // root. This tool only reads them, and a file that does not load ends the run.
    for (const char* name : {"cleared", "full", "one_rung"}) {
        model::ProgramData program;
        if (!model::loadProgramFile(program, corpusRoot + "/program_file_fuzz/" + name + ".h53")) {
            std::fprintf(stderr, "cannot load %s.h53\n", name);
            std::exit(1);
        }
        // The plain order comes first, and the engine's seed is made in that pass.
        for (const bool swap : {false, true}) {
            comm::DeviceImage image{};
            try {
                comm::buildProgramImage(program, image, swap);
            } catch (const comm::ImageValueError& error) {
                // A program the image cannot hold never reaches a controller, nor comes back from one.
                std::fprintf(stderr, "%s.h53 has no image: %s\n", name, qPrintable(error.message()));
                // Leaves only the byte order loop: the swapped order is not tried for this
                // program, and the outer loop goes on with the next one.
                break;
            }
            // The leading byte is what image_program_fuzz reads its byte order from, by bit 0: 1
            // for swapped, 0 for plain. The image starts at the second byte.
            const QByteArray seed = QByteArray(1, char(swap ? 1 : 0)) + imageBytes(image);
            write("image_program_fuzz",
                  qPrintable(QStringLiteral("%1_%2").arg(name, swap ? "swapped" : "plain")), seed);
            if (swap)
                continue;
            // The engine's seed: the image file the transfer writes, with a retentive file of zeros after it.
            model::program() = program;
            // Has to follow the assignment above, which copies the whole program and would
            // overwrite a path set earlier.
            model::program().ProgramFilePath = QDir::tempPath() + "/make_fuzz_corpus.h53";
            comm::DeviceImage written{};
            comm::WriteProgramImage(written, false);
            const QByteArray lad = fileBytes(comm::LadImageFile());
            QFile::remove(comm::LadImageFile());
            // The length goes low byte first: 600 bytes, 0x0258, are written as 58 02. Two bytes
            // hold at most 65535. The length marks where the image ends and the 64 zeros begin.
            const QByteArray length{char(lad.size() & 0xFF), char(lad.size() >> 8)};
            write("engine_files_fuzz", name, length + lad + QByteArray(64, '\0'));
        }
    }
}

using replyfuzz::ReplyKind;
using testsupport::ControllerEmulator;
using testsupport::Fault;

// The seed of one exchange: the request's kind, the value its decoder is judged against, and each
// attempt's reply as the controller sent it, after its length.
QByteArray replySeed(ReplyKind kind, uint8_t value, const std::vector<testsupport::Bytes>& attempts) {
    QByteArray seed;
    seed += char(kind);
    seed += char(value);
    // The attempts follow each other with nothing between them but the length byte: replies of 8
    // and 5 bytes give 08, eight bytes, 05, five bytes.
    for (const testsupport::Bytes& reply : attempts) {
        seed += char(std::min<size_t>(reply.size(), 254));
        seed += QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size()));
    }
    return seed;
}

// The controller's replies to what `request` sent, oldest first.
std::vector<testsupport::Bytes> repliesTo(ControllerEmulator& emulator,
                                          const std::function<void()>& request) {
    // The log must be emptied before the request, or the replies to earlier requests would be
    // taken into this seed too.
    emulator.clearLog();
    request();
    std::vector<testsupport::Bytes> replies;
    for (const testsupport::LoggedFrame& frame : emulator.log())
        if (frame.fromController)
            replies.push_back(frame.bytes);
    // Because silence ends the run here, the returned list has at least one reply, and callers may
    // use front() and back() without a check.
    if (replies.empty()) {
        std::fprintf(stderr, "the test controller did not answer\n");
        std::exit(1);
    }
    return replies;
}

void writeReply(const char* name, ReplyKind kind, uint8_t value,
                const std::vector<testsupport::Bytes>& replies) {
    write("controller_reply_fuzz", name, replySeed(kind, value, replies));
}

// Each request the program sends, answered by the test controller over loopback TCP, and a few of the
// controller's faults: an exception, another slave, a damaged CRC, and a late reply with the retry's behind
// it.
void writeControllerReplies() {
    // The link's timing is shared by all the exchanges below, so it is set before the first
    // request goes out.
    comm::linkTiming().ReplyTimeoutMs = 300;
    comm::linkTiming().AttemptPauseMs = 0;
    ControllerEmulator emulator(testsupport::EmulatorTransport::Tcp);
    if (!emulator.attachLink()) {
        std::fprintf(stderr, "cannot reach the test controller\n");
        std::exit(1);
    }
    emulator.controller.inputRegisters = {0, 100, 512, 1023, 7, 0, 0, 1};
    // Five bytes of eight inputs each make the 40 inputs that the discrete input requests below
    // ask for.
    emulator.controller.discreteInputs = {0x0F, 0x01, 0x80, 0x00, 0x03};
    emulator.controller.holdingRegisters = {{384, 14}, {385, 6}, {386, 2024}, {387, 12}, {388, 30}, {389, 5}};
    for (uint16_t r = 390; r < 403; ++r)
        emulator.controller.holdingRegisters[r] = 1;
    emulator.controller.holdingRegisters[1000] = 254;
    emulator.controller.answersSlave1 = true;
    // Takes the value ReadClockArea returns and drops it: the seed is made from the controller's
    // log, not from the decoded result.
    const auto discard = [](auto) {};
    writeReply("discrete_inputs", ReplyKind::DiscreteInputs, 0, repliesTo(emulator, [&] {
                   comm::Bytes inputs;
                   comm::ReadDiscreteInputs(0, 40, 5, inputs);
               }));
    writeReply("analog_inputs", ReplyKind::AnalogInputs, 0, repliesTo(emulator, [&] {
                   std::vector<int16_t> values(8, 0);
                   comm::ReadAnalogInputs(values);
               }));
    writeReply("clock_registers", ReplyKind::ClockRegisters, 0,
               repliesTo(emulator, [&] { comm::ReadClockRegisters(); }));
    writeReply("dst_registers", ReplyKind::DstRegisters, 0,
               repliesTo(emulator, [&] { comm::ReadDstRegisters(); }));
    writeReply("comm_parameters", ReplyKind::CommParameters, 0,
               repliesTo(emulator, [&] { comm::ReadCommParameters(); }));
    // From here on the controller's address is the slave number held in the program's settings.
    emulator.controller.address = comm::commSettings().ModbusId;
    // One exchange per model code gives two seeds, since the same reply goes to two decoders. The
    // slave id seed has the value 1 in both passes, the device type seed the model code itself.
    for (const uint8_t model : {1, 9}) {
        emulator.controller.modelCode = model;
        const auto slaveId = repliesTo(emulator, [&] {
            comm::Bytes reply;
            comm::ReportSlaveId(reply);
        });
        writeReply(model == 1 ? "slave_id" : "slave_id_long", ReplyKind::SlaveId, 1, slaveId);
        writeReply(model == 1 ? "device_type" : "device_type_long", ReplyKind::DeviceType, model, slaveId);
    }
    // The loop above left the model code at 9.
    emulator.controller.modelCode = 1;
    // These replies serve both the revision and the version decoder, and the first of them is used
    // again for the joined reply at the end.
    const auto information = repliesTo(emulator, [&] { comm::ReadDeviceRevision(); });
    writeReply("device_revision", ReplyKind::DeviceRevision, 0, information);
    writeReply("firmware_version", ReplyKind::FirmwareVersion, 0, information);
    // The value stored in the seed is the same 12 that is passed to the request, so the decoder is
    // judged against what was asked.
    writeReply("compatibility_patched", ReplyKind::Compatibility, 12,
               repliesTo(emulator, [&] { comm::CheckTransferCompatibility(12); }));
    // Cleared only after the patched reply has been recorded, and it stays off for the requests
    // that follow.
    emulator.controller.compatPatchRequired = false;
    writeReply("compatibility", ReplyKind::Compatibility, 0,
               repliesTo(emulator, [&] { comm::CheckTransferCompatibility(0); }));
    writeReply("clock_date", ReplyKind::ClockDate, 0,
               repliesTo(emulator, [&] { discard(comm::ReadClockArea(comm::kAreaDate)); }));
    writeReply("clock_time", ReplyKind::ClockTime, 0,
               repliesTo(emulator, [&] { discard(comm::ReadClockArea(comm::kAreaTime)); }));
    writeReply("comm_status", ReplyKind::CommStatus, 0,
               repliesTo(emulator, [&] { comm::ReadDeviceCommError(); }));
    // Reading an area takes several replies. The first becomes the seed for the piece count, the
    // second and the last become seeds for single pieces. The read must give at least two replies,
    // as at(1) throws otherwise.
    const auto ladder = repliesTo(emulator, [&] {
        comm::Bytes area;
        comm::ReadArea(comm::kAreaLadder, area);
    });
    writeReply("area_pieces", ReplyKind::AreaPieces, 0, {ladder.front()});
    writeReply("area_piece", ReplyKind::AreaPiece, 0, {ladder.at(1)});
    writeReply("area_last_piece", ReplyKind::AreaPiece, 0, {ladder.back()});
    writeReply("register_write", ReplyKind::RegisterWrite, 0, repliesTo(emulator, [&] {
                   comm::WriteClockRegisters(6, 12, {14, 6, 2024, 12, 30, 5});
               }));
    for (const auto& [name, fault] :
         {std::pair{"exception", Fault::ExceptionReply}, std::pair{"wrong_slave", Fault::WrongAddress},
          std::pair{"bad_crc", Fault::BadCrc}}) {
        // The fault is set just before the same request that gave the discrete_inputs seed, so
        // these seeds go to the same decoder and differ in what the controller sent back. When the
        // link tries again, the later replies are in the seed too.
        emulator.injectFault(fault);
        writeReply(name, ReplyKind::DiscreteInputs, 0, repliesTo(emulator, [&] {
                       comm::Bytes inputs;
                       comm::ReadDiscreteInputs(0, 40, 5, inputs);
                   }));
    }
    const auto analog = repliesTo(emulator, [&] {
        std::vector<int16_t> values(8, 0);
        comm::ReadAnalogInputs(values);
    });
    // The revision reply stands in front of the analog one in a single attempt, under one length
    // byte, so the analog decoder first meets bytes that answer another request.
    testsupport::Bytes joined = information.front();
    joined.insert(joined.end(), analog.front().begin(), analog.front().end());
    writeReply("late_reply_joined", ReplyKind::AnalogInputs, 0, {joined});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus <fuzz/corpus folder>\n");
        return 2;
    }
    // Set before the writers below, which build their paths from it.
    corpusRoot = QString::fromLocal8Bit(argv[1]);
    // Installed before the model and link code runs, so that a message box is answered OK at once
    // and the tool can run unattended.
    platform::setMsgBoxHandler([](const platform::MsgBoxRequest&) { return int(platform::vbOK); });
    writeFirmwareImages();
    writeProgramImages();
    writeControllerReplies();
    write("key_table_fuzz", "VirtualKeys.txt", fileBytes(QStringLiteral(QUORVEL_KEY_TABLE)));
    // Only the first 280 bytes of the same key table, so the reader also starts from a table that
    // stops early.
    write("key_table_fuzz", "half.txt", fileBytes(QStringLiteral(QUORVEL_KEY_TABLE)).left(280));
    return 0;
}
