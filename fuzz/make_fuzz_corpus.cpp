// Writes the seed corpora of the fuzz targets with the program's own writers: firmware images as the
// update tests build them, program images converted from the program files of the program file corpus,
// the engine's image file as the transfer writes it, and the keyboard's installed key table.
//   make_fuzz_corpus <fuzz/corpus folder>
#include "comm/image_conversion.h"
#include "comm/program_image_file.h"
#include "firmware/update_fixture.h"
#include "model/program_file.h"
#include "platform/forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using updatetest::newFormatImage;
using updatetest::oldFormatImage;

QString corpusRoot;

void write(const char* target, const char* name, const QByteArray& bytes) {
    const QString folder = corpusRoot + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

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
    write("firmware_image_fuzz", "cut_short.qzvx", newFormatImage().left(5000));
}

QByteArray imageBytes(const comm::DeviceImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

// Each program of the program file corpus, in both byte orders, as the image a controller would send.
void writeProgramImages() {
    for (const char* name : {"cleared", "full", "one_rung"}) {
        model::ProgramData program;
        if (!model::loadProgramFile(program, corpusRoot + "/program_file_fuzz/" + name + ".h53")) {
            std::fprintf(stderr, "cannot load %s.h53\n", name);
            std::exit(1);
        }
        for (const bool swap : {false, true}) {
            comm::DeviceImage image{};
            try {
                comm::buildProgramImage(program, image, swap);
            } catch (const comm::ImageValueError& error) {
                // A program the image cannot hold never reaches a controller, nor comes back from one.
                std::fprintf(stderr, "%s.h53 has no image: %s\n", name, qPrintable(error.message()));
                break;
            }
            const QByteArray seed = QByteArray(1, char(swap ? 1 : 0)) + imageBytes(image);
            write("image_program_fuzz",
                  qPrintable(QStringLiteral("%1_%2").arg(name, swap ? "swapped" : "plain")), seed);
            if (swap)
                continue;
            // The engine's seed: the image file the transfer writes, with a retentive file of zeros after it.
            model::program() = program;
            model::program().ProgramFilePath = QDir::tempPath() + "/make_fuzz_corpus.h53";
            comm::DeviceImage written{};
            comm::WriteProgramImage(written, false);
            const QByteArray lad = fileBytes(comm::LadImageFile());
            QFile::remove(comm::LadImageFile());
            const QByteArray length{char(lad.size() & 0xFF), char(lad.size() >> 8)};
            write("engine_files_fuzz", name, length + lad + QByteArray(64, '\0'));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus <fuzz/corpus folder>\n");
        return 2;
    }
    corpusRoot = QString::fromLocal8Bit(argv[1]);
    platform::setMsgBoxHandler([](const platform::MsgBoxRequest&) { return int(platform::vbOK); });
    writeFirmwareImages();
    writeProgramImages();
    write("key_table_fuzz", "VirtualKeys.txt", fileBytes(QStringLiteral(QUORVEL_KEY_TABLE)));
    write("key_table_fuzz", "half.txt", fileBytes(QStringLiteral(QUORVEL_KEY_TABLE)).left(280));
    return 0;
}
