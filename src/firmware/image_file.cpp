/*
 * Reads firmware image files, decides which of two formats a file has, and writes an extracted
 * payload to a file of its own. The header readers take the first ImageHeaderSize bytes, while the
 * whole-file checks load the image and work on it in memory. Version text and compatibility bytes
 * land in the state shared through qzvFileState(). The refusal box shows that version text, so
 * ReadImageVersion has to run before CheckImageCompatibility on the same file. ExtractImagePayload
 * shows a problem in a box, whereas InspectImageFile and ImageFileProblem hand the text to their
 * caller.
 */
#include "firmware/image_file.h"

#include "model/app_identity.h"
#include "platform/codec1252.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace firmware {
namespace {

// The help topic on firmware versions that a refused file points to.
constexpr int CompatibilityHelpContext = 15;

// The first bytes of a file (at most one more than any whole image holds) and the file's real size.
struct ImageBytes {
    QByteArray bytes;
    qint64 fileSize = 0;
};

struct ReadOutcome {
    std::optional<ImageBytes> image;
    QString error;
};

// Read without waiting and only from a regular file: a FIFO picked in the file dialog would hold the
// window for good.
ReadOutcome readImageBytes(const QString& path, qint64 limit) {
    platform::FileProblem why;
    std::optional<platform::FileStart> start = platform::readRegularFileStart(path, limit, &why);
    if (!start)
        return {std::nullopt, QStringLiteral("Cannot read \"%1\": %2").arg(path, platform::problemText(why))};
    return {ImageBytes{std::move(start->bytes), start->size}, {}};
}

void showError(const QString& text) {
    platform::MsgBox(text, platform::vbCritical, model::AppTitle);
}

// Reads the start of a file for a header reader. The version and date readers stay silent on a file that
// cannot be read: the compatibility check that follows them on every pick tells the user, once.
std::optional<QByteArray> readHeader(const QString& path, bool tell) {
    ReadOutcome outcome = readImageBytes(path, ImageHeaderSize);
    if (!outcome.image) {
        if (tell)
            showError(outcome.error);
        return std::nullopt;
    }
    return outcome.image->bytes;
}

uint8_t byteAt(QByteArrayView bytes, qint64 offset) {
    return static_cast<uint8_t>(bytes[offset]);
}

QString tooShortText(const QString& path) {
    return QStringLiteral("\"%1\" is too short to be a firmware image file.").arg(path);
}

void showRefusedCompatibility() {
    const QString text = QStringLiteral("Selected .QZVX files's Firmware Version is ") +
                         qzvFileState().ImageVersionText +
                         QStringLiteral(". Current software does not support \nthis firmware version. \n"
                                        "Please select proper .QZVX file and try again.\n\n"
                                        "See help for more detail.");
    platform::MsgBox(text, platform::vbCritical + platform::vbMsgBoxHelpButton, model::AppTitle,
                     CompatibilityHelpContext);
}

std::optional<QString> newFormatProblem(const ImageBytes& image, const QString& path) {
    // Both sizes are tested: fileSize is the real length and bytes.size() is what was read, and
    // the slices below rely on those bytes being there.
    if (image.fileSize != NewImageFileSize || image.bytes.size() != NewImageFileSize)
        return QStringLiteral(
                   "\"%1\" is not a complete firmware image file: it is %2 bytes long instead of %3.")
            .arg(path)
            .arg(image.fileSize)
            .arg(NewImageFileSize);
    const QByteArrayView file(image.bytes);
    for (int k = 0; k < RecordCount; ++k) {
        const qint64 record = NewHeaderSize + RecordSize * k;
        const CheckField expected = RecordCheckField(file.sliced(record, RecordDataSize));
        const QByteArrayView stored = file.sliced(record + RecordCheckOffset, expected.size());
        // char may be signed, so a stored byte is converted before it is compared; otherwise 0xF0
        // could be read as -16 and differ from 240.
        if (!std::equal(expected.begin(), expected.end(), stored.begin(),
                        [](uint8_t want, char have) { return want == static_cast<uint8_t>(have); }))
            return QStringLiteral(
                       "\"%1\" is a damaged firmware image file: the check field of record %2 of %3 "
                       "does not match its data.")
                .arg(path)
                .arg(k + 1)
                .arg(RecordCount);
    }
    return std::nullopt;
}

std::optional<QString> oldFormatProblem(const ImageBytes& image, const QString& path) {
    const QByteArrayView file(image.bytes);
    if (image.fileSize < ImageHeaderSize)
        return tooShortText(path);
    if (!file.startsWith(OldFormatMark))
        return QStringLiteral(
                   "\"%1\" is not an old-format firmware image file: it does not begin with \"ZAV\".")
            .arg(path);
    // This has to come before the walk: for a larger file image.bytes holds just the start, and
    // the walk would take that cut for a broken record.
    if (image.fileSize > LargestImageFile)
        return QStringLiteral("\"%1\" is not a firmware image file: it is %2 bytes long.")
            .arg(path)
            .arg(image.fileSize);
    const OldPayload payload = WalkOldPayload(file);
    if (payload.recordCutShort)
        return QStringLiteral(
                   "\"%1\" is not a complete firmware image file: its last record runs past the end "
                   "of the file.")
            .arg(path);
    // A walk that was not cut short can end before the end of the file only by reaching
    // OldRecordsLimit, so the bytes counted here lie behind that limit.
    if (payload.recordsEnd != image.fileSize)
        return QStringLiteral("\"%1\" is a damaged firmware image file: %2 bytes follow its last record.")
            .arg(path)
            .arg(image.fileSize - payload.recordsEnd);
    if (payload.bytes.size() <= OldUnsentPayload)
        return QStringLiteral("\"%1\" holds no firmware: its payload ends within its first %2 bytes.")
            .arg(path)
            .arg(OldUnsentPayload);
    return std::nullopt;
}

ImageInspection inspect(const ImageBytes& image, const QString& path) {
    // The new format is tried first because size and check fields establish it. The old-format
    // mark is looked at for a file that failed this test.
    if (!newFormatProblem(image, path))
        return {ImageFormat::New, {}};
    if (QByteArrayView(image.bytes).startsWith(OldFormatMark)) {
        std::optional<QString> problem = oldFormatProblem(image, path);
        if (!problem)
            return {ImageFormat::Old, {}};
        return {std::nullopt, *problem};
    }
    if (image.fileSize < ImageHeaderSize)
        return {std::nullopt, tooShortText(path)};
    // The first call above already returned a problem for this same image, so the repeated call
    // has a value to dereference.
    return {std::nullopt, *newFormatProblem(image, path)};
}

bool writeExtractedImage(const QByteArray& payload) {
    platform::ensureFolder(QFileInfo(ExtractedImageFile()).absolutePath());
    QSaveFile out(ExtractedImageFile());
    // QSaveFile puts the file in place at commit(), so a failed or short write leaves no partial
    // file under the real name.
    if (out.open(QIODevice::WriteOnly) && out.write(payload) == payload.size() && out.commit())
        return true;
    showError(QStringLiteral("Cannot write \"%1\": %2").arg(ExtractedImageFile(), out.errorString()));
    return false;
}

} // namespace

QZVFileState& qzvFileState() {
    // One object serves the whole program. Text and bytes taken from a picked file stay in it
    // until a later read replaces them.
    static QZVFileState state;
    return state;
}

QString ExtractedImageFile() {
    return model::ApplicationFolder() + QStringLiteral("/QZVX.bin");
}

// The version and date readers give empty text for a file too short for its header, or one that cannot
// be read, without a box of their own: the compatibility check that follows them on every pick tells the
// user, once.
QString ReadImageVersion(const QString& path) {
    const std::optional<QByteArray> header = readHeader(path, false);
    // A failed read leaves the stored ImageVersionText as it was; the empty return value is the
    // sign of failure.
    if (!header || header->size() < VersionOffset + VersionLength)
        return {};
    qzvFileState().ImageVersionText = platform::fromCp1252(header->mid(VersionOffset, VersionLength));
    return qzvFileState().ImageVersionText;
}

QString ReadImageDateTime(const QString& path) {
    const std::optional<QByteArray> header = readHeader(path, false);
    if (!header || header->size() < VersionOffset)
        return {};
    const QByteArrayView bytes(*header);
    // The numbers are not padded: bytes 5, 3, 24, 9, 7 and 0 give 5/3/24 9:7:0.
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(byteAt(bytes, 3))
        .arg(byteAt(bytes, 4))
        .arg(byteAt(bytes, 5))
        .arg(byteAt(bytes, 6))
        .arg(byteAt(bytes, 7))
        .arg(byteAt(bytes, 8));
}

uint8_t CheckImageCompatibility(const QString& path) {
    const std::optional<QByteArray> header = readHeader(path, true);
    if (!header)
        return 0;
    if (header->size() < ImageHeaderSize) {
        showError(tooShortText(path));
        return 0;
    }
    // The bytes are stored before they are judged, so a refused file also replaces those of the
    // file before it. The first byte passes from 1 to 244.
    auto& compat = qzvFileState().ImageCompatBytes;
    for (size_t i = 0; i < compat.size(); ++i)
        compat[i] = byteAt(*header, CompatOffset + static_cast<qint64>(i));
    if (compat[0] == 0 || compat[0] >= 245) {
        showRefusedCompatibility();
        return 0;
    }
    return 255;
}

bool ExtractImagePayload(const QString& path) {
    // Removed first, so that a failure further down does not leave the payload of an earlier file
    // in place.
    DeleteExtractedImage();
    const ReadOutcome outcome = readImageBytes(path, LargestImageFile + 1);
    if (!outcome.image) {
        showError(outcome.error);
        return false;
    }
    const ImageInspection inspection = inspect(*outcome.image, path);
    if (!inspection.format) {
        showError(inspection.problem);
        return false;
    }
    return writeExtractedImage(WalkOldPayload(outcome.image->bytes).bytes);
}

void DeleteExtractedImage() {
    // With no such file remove() returns false, which is ignored, so calling this without an
    // extracted image does no harm.
    QFile::remove(ExtractedImageFile());
}

// The pairs are cut from the left of the hex text: 5 becomes 0005 and gives 0x00, 0x05, while
// 0x12345 splits into 12, 34 and 5. Places beyond the text are 0. The cast turns a negative value
// into eight hex digits instead of a minus sign and digits.
CheckField ExtractByteFromLong(int32_t ssvInData) {
    QString hex = QString::number(static_cast<uint32_t>(ssvInData), 16).toUpper();
    if (hex.size() < 4)
        hex = hex.rightJustified(4, u'0');
    CheckField field{};
    for (size_t i = 0; i < field.size(); ++i) {
        const QString pair = hex.mid(static_cast<qsizetype>(2 * i), 2);
        field[i] = pair.isEmpty() ? 0 : static_cast<uint8_t>(pair.toUInt(nullptr, 16));
    }
    return field;
}

CheckField RecordCheckField(QByteArrayView data) {
    // The sum starts at 5, not 0: data bytes 0xFF and 0x01 give 5 + 255 + 1 = 261, which is hex
    // 0105 and splits into 0x01 and 0x05.
    int32_t sum = 5;
    for (char byte : data)
        sum += static_cast<uint8_t>(byte);
    return ExtractByteFromLong(sum);
}

OldPayload WalkOldPayload(QByteArrayView file) {
    OldPayload walk;
    const qint64 size = file.size();
    qint64 p = OldRecordsStart;
    while (p < OldRecordsLimit && p < size) {
        if (p + 2 > size) {
            walk.recordCutShort = true;
            p = size;
            break;
        }
        // The length is signed, low byte first: 0x80 0x00 is 128 and 0xFF 0xFF is -1. A zero or
        // negative length has no data, and the walk goes on right after its two bytes.
        const auto n = static_cast<int16_t>(byteAt(file, p) | (byteAt(file, p + 1) << 8));
        p += 2;
        if (n <= 0)
            continue;
        // With 8 bytes left for a length of 20, those 8 are kept, recordCutShort is set, and p
        // passes the end by 12, which ends the loop.
        const qint64 available = std::min<qint64>(n, size - p);
        walk.bytes.append(file.sliced(p, available));
        walk.recordCutShort = walk.recordCutShort || available < n;
        p += n;
    }
    walk.recordsEnd = p;
    return walk;
}

ImageInspection InspectImageFile(const QString& path) {
    const ReadOutcome outcome = readImageBytes(path, LargestImageFile + 1);
    if (!outcome.image)
        return {std::nullopt, outcome.error};
    return inspect(*outcome.image, path);
}

// Tests the file against the format asked for instead of detecting one; no value means that it
// passed.
std::optional<QString> ImageFileProblem(const QString& path, ImageFormat format) {
    const ReadOutcome outcome = readImageBytes(path, LargestImageFile + 1);
    if (!outcome.image)
        return outcome.error;
    return format == ImageFormat::New ? newFormatProblem(*outcome.image, path)
                                      : oldFormatProblem(*outcome.image, path);
}

bool PreCheckImageFile(const QString& path) {
    // The problem text is dropped here, so a caller that has to give the reason needs
    // ImageFileProblem.
    return !ImageFileProblem(path, ImageFormat::New);
}

} // namespace firmware
