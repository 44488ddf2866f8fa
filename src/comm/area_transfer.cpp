/*
 * Moves the ladder, block data and configuration areas between memory and the controller. Program
 * areas pass through readProgramArea and writeProgramArea, which also keep the scratch file up to
 * date and turn a RunTimeError into a message and a false result. Configuration transfers ask for
 * the device type first, since it selects the record layout, and let a RunTimeError pass to the
 * caller. On a serial link ReadLadderArea must come before ReadSfbArea, which does not open the
 * port itself.
 */
#include "comm/area_transfer.h"

#include "comm/comm_settings.h"
#include "comm/device_identification.h"
#include "comm/device_protocol.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "model/program_lock.h"
#include "model/run_time_error.h"
#include "platform/folders.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace comm {
namespace {

// The progress range of a program area write: both areas and their pieces' headers.
constexpr float kWriteProgressMaximum = 4390;

// Leaves the bytes at their place in the scratch file; what lies beyond them stays as it was.
void traceInScratchFile(const uint8_t* bytes, int count, int position) {
    const QString path = scratchFilePath();
    if (!platform::ensureFolder(QFileInfo(path).absolutePath()))
        throw model::RunTimeError(model::ErrorKind::PathNotFound);
    QFile file(path);
    // ReadWrite creates a missing file but does not truncate an existing one, so tracing the block
    // data keeps the ladder bytes in front of it.
    if (!file.open(QIODevice::ReadWrite))
        throw model::RunTimeError(model::ErrorKind::PermissionDenied);
    // A write of fewer bytes than asked for counts as a failure too.
    if (!file.seek(position) || file.write(reinterpret_cast<const char*>(bytes), count) != count)
        throw model::RunTimeError(model::ErrorKind::DeviceIoError);
}

void showReadError(const model::RunTimeError& error) {
    platform::MsgBox(error.description(), platform::vbExclamation);
}

void showWriteError(const model::RunTimeError& error) {
    platform::MsgBox(error.description());
}

// The whole area or nothing: a controller that sends fewer (or more) bytes than the area holds fails
// the read.
std::optional<Bytes> readWholeArea(uint8_t area, int size) {
    Bytes received;
    const int count = ReadArea(area, received);
    if (count != size)
        return std::nullopt;
    // Gives the buffer exactly the area's length, which the copies and fixed-size spans built from
    // it rely on.
    received.resize(size_t(size));
    return received;
}

bool readProgramArea(uint8_t area, DeviceImage& image, int offset, int size) {
    try {
        const std::optional<Bytes> bytes = readWholeArea(area, size);
        if (!bytes)
            return false;
        // The trace comes before the copy, so when the scratch file cannot be written the image
        // keeps its old contents.
        traceInScratchFile(bytes->data(), size, offset);
        std::copy(bytes->begin(), bytes->end(), image.begin() + offset);
        return true;
    } catch (const model::RunTimeError& error) {
        showReadError(error);
        return false;
    }
}

bool writeProgramArea(uint8_t area, const DeviceImage& image, int offset, int size) {
    try {
        // The whole image is traced, whichever area is being sent, and a failure here ends the
        // call before anything goes to the controller.
        traceInScratchFile(image.data(), kImageSize, 0);
        const Bytes bytes(image.begin() + offset, image.begin() + offset + size);
        SetProgressRange(0, kWriteProgressMaximum);
        return WriteArea(area, bytes, size);
    } catch (const model::RunTimeError& error) {
        showWriteError(error);
        return false;
    }
}

// The two configuration records serialise to arrays of different sizes; one common vector type
// lets a single conditional expression choose between them.
template <size_t N> Bytes asBytes(const std::array<uint8_t, N>& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace

// The application folder is where an unsaved program's image file goes.
QString scratchFilePath() {
    return QFileInfo(model::GetImageFilePath(QString()))
        .dir()
        .filePath(QStringLiteral("BinFile.BIN"));
}

bool ReadLadderArea(DeviceImage& image) {
    if (comm::OnSerialLink())
        OpenCommPort();
    return readProgramArea(kAreaLadder, image, 0, kLadderAreaSize);
}

bool ReadSfbArea(DeviceImage& image) {
    return readProgramArea(kAreaBlockData, image, kSfbAreaOffset, kSfbAreaSize);
}

bool WriteLadderArea(const DeviceImage& image) {
    return writeProgramArea(kAreaLadder, image, 0, kLadderAreaSize);
}

bool WriteSfbArea(const DeviceImage& image) {
    return writeProgramArea(kAreaBlockData, image, kSfbAreaOffset, kSfbAreaSize);
}

bool ReadDeviceConfiguration(ConfigShort& shortRecord, ConfigLong& longRecord) {
    // An unknown type ends the read before the port is opened here and before either record is
    // touched.
    const int16_t model = ReadDeviceType();
    if (model == kUnknownDeviceType)
        return false;
    if (comm::OnSerialLink())
        OpenCommPort();
    const int size = configurationSize(model);
    const std::optional<Bytes> bytes = readWholeArea(kAreaConfiguration, size);
    // The span takes a bare pointer and a fixed length, so configurationSize must agree with
    // usesLongConfiguration about which layout a model has.
    if (bytes && usesLongConfiguration(model))
        longRecord =
            longConfigFrom(std::span<const uint8_t, kLongConfigSize>(bytes->data(), kLongConfigSize));
    else if (bytes)
        shortRecord =
            shortConfigFrom(std::span<const uint8_t, kShortConfigSize>(bytes->data(), kShortConfigSize));
    // Reached after an incomplete read as well, so the port is closed before that failure is
    // returned.
    if (comm::OnSerialLink())
        CloseCommPort();
    return bytes.has_value();
}

bool WriteDeviceConfiguration(const ConfigShort& shortRecord, const ConfigLong& longRecord) {
    const int16_t model = ReadDeviceType();
    if (model == kUnknownDeviceType)
        return false;
    const Bytes bytes =
        usesLongConfiguration(model) ? asBytes(configBytes(longRecord)) : asBytes(configBytes(shortRecord));
    return WriteArea(kAreaConfiguration, bytes, int(bytes.size()));
}

} // namespace comm
