#pragma once
// Firmware image files (".qzvx"): their header fields, their record check field, the payload of an
// old-format file, and the proof that a file is whole. A file is trusted only once every byte of it has
// been accounted for: the exact size of its format and every record's check field.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace firmware {

// The header that both formats share.
inline constexpr qint64 ImageHeaderSize = 22;
inline constexpr qint64 VersionOffset = 9;
inline constexpr qint64 VersionLength = 9;
inline constexpr qint64 CompatOffset = 18;
inline constexpr QByteArrayView OldFormatMark = "ZAV";

// New format: a 64-byte header, then 768 records of 128 data bytes, a 4-byte check field and 6 bytes
// this system does not use.
inline constexpr qint64 NewHeaderSize = 64;
inline constexpr qint64 RecordSize = 138;
inline constexpr qint64 RecordDataSize = 128;
inline constexpr qint64 RecordCheckOffset = 128;
inline constexpr int RecordCount = 768;
inline constexpr qint64 NewImageFileSize = NewHeaderSize + RecordSize * RecordCount;

// Old format: length-prefixed payload records from offset 22; no record starts at 66106 or later. The
// payload images program memory from address 0, and its first 1024 bytes are never sent.
inline constexpr qint64 OldRecordsStart = 22;
inline constexpr qint64 OldRecordsLimit = 66106;
inline constexpr qint64 OldUnsentPayload = 1024;

// No whole image file of either format is longer than this.
inline constexpr qint64 LargestImageFile = NewImageFileSize;

using CheckField = std::array<uint8_t, 4>;

// What the readers remember of the file last read, for the update flows.
struct QZVFileState {
    QString ImageVersionText;
    std::array<uint8_t, 4> ImageCompatBytes{};
};
QZVFileState& qzvFileState();

// The scratch file QZVX.bin in the per-user application folder.
QString ExtractedImageFile();

// The 9-character version text; empty on failure.
QString ReadImageVersion(const QString& path);
// "day/month/year hour:minute:second" as the file holds them, without leading zeros; empty on failure.
QString ReadImageDateTime(const QString& path);
// 255 when the file's compatibility bytes are supported, 0 when it is refused or cannot be read.
uint8_t CheckImageCompatibility(const QString& path);
// Verifies the whole file and writes its old-format payload to the scratch file; true on success.
bool ExtractImagePayload(const QString& path);
void DeleteExtractedImage();

// The check field of a record sum: the value's hexadecimal digits taken in pairs from the left.
CheckField ExtractByteFromLong(int32_t ssvInData);
// The check field a record's 128 data bytes must carry: that of 5 plus their sum.
CheckField RecordCheckField(QByteArrayView data);

enum class ImageFormat { Old, New };

// The concatenated payload of an old-format file, and whether its records end exactly at its end.
struct OldPayload {
    QByteArray bytes;
    bool recordCutShort = false;
    qint64 recordsEnd = 0;
};
OldPayload WalkOldPayload(QByteArrayView file);

// Nothing when the file is a whole image of that format; otherwise a plain message naming the file.
std::optional<QString> ImageFileProblem(const QString& path, ImageFormat format);
// The format of which the file is a whole image, or the message on why it is neither.
struct ImageInspection {
    std::optional<ImageFormat> format;
    QString problem;
};
ImageInspection InspectImageFile(const QString& path);
// True when the file is a whole new-format image.
bool PreCheckImageFile(const QString& path);

} // namespace firmware
