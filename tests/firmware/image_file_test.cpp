// Firmware image files built byte by byte from their layout: valid, truncated, corrupt and wrong-format
// files through the readers that the update window runs when the user picks a file.
#include "firmware/image_file.h"

#include "platform/forms.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using firmware::ImageFormat;

// The mark is part of the file, so its length shifts the offsets of what follows. The marks used
// here have three characters.
QByteArray header(QByteArrayView mark, const QByteArray& rest) {
    QByteArray bytes(mark.data(), mark.size());
    bytes += rest;
    return bytes;
}

// Date 21/7/14, time 9:5:30, version "02.10.017", compatibility 7, 3, 0, 9.
QByteArray commonHeader(QByteArrayView mark = "ZAV", uint8_t c0 = 7) {
    // After the 3 bytes of the mark come six date and time bytes at 3 to 8, the version text at 9
    // to 17 and the compatibility bytes at 18 to 21, 22 bytes in all.
    QByteArray rest;
    for (int b : {21, 7, 14, 9, 5, 30})
        rest.append(static_cast<char>(b));
    rest += "02.10.017";
    // The conversion gives the braced list a single element type, without which the loop would not
    // compile.
    for (int b : {int(c0), 3, 0, 9})
        rest.append(static_cast<char>(b));
    return header(mark, rest);
}

// The sum of the data bytes plus 5, high byte first, then two zero bytes. For 128 bytes of 0xFF it
// is 5 + 32640 = 32645, stored as 127 and 133, so the sum of one record fits in two bytes.
QByteArray checkFieldOf(const QByteArray& data) {
    int sum = 5;
    for (char b : data)
        sum += static_cast<uint8_t>(b);
    QByteArray field;
    field.append(static_cast<char>(sum / 256));
    field.append(static_cast<char>(sum % 256));
    field.append(2, '\0');
    return field;
}

// A complete new-format file: every record carries its own pattern and a correct check field.
QByteArray newImage() {
    QByteArray bytes = commonHeader("NEW");
    // Pads the 22 header bytes to 64, where the first record starts.
    bytes.append(64 - bytes.size(), '\x5A');
    // Each record has 128 data bytes, 4 of check field and 6 more that the sum leaves out. 64 +
    // 768 * 138 gives a file of 106048 bytes, the length that the cut and extended files below
    // miss.
    for (int k = 0; k < 768; ++k) {
        QByteArray data;
        for (int i = 0; i < 128; ++i)
            data.append(static_cast<char>((k * 7 + i * 13) & 0xFF));
        bytes += data + checkFieldOf(data) + QByteArray(6, '\x11');
    }
    return bytes;
}

// Writes the length as 16 bits, low byte first, and then the data. The length is not taken from
// the data, so a record can state one that does not match: -3 is written as 0xFD, 0xFF with
// nothing after it.
void appendRecord(QByteArray& file, int16_t length, const QByteArray& data = {}) {
    file.append(static_cast<char>(length & 0xFF));
    file.append(static_cast<char>((length >> 8) & 0xFF));
    file += data;
}

struct OldFile {
    QByteArray bytes;
    // The data of the records joined without their lengths, which is what extraction should
    // produce.
    QByteArray payload;
};

// A whole old-format file: 256-byte records while a record may still start, with an empty and a negative
// length record early on, which carry no bytes.
OldFile oldImage() {
    OldFile file{commonHeader(), {}};
    appendRecord(file.bytes, 0);
    appendRecord(file.bytes, -3);
    // The limit applies to where a record starts, not to where it ends. Records of 258 bytes
    // follow the first 26 bytes, so the last one starts at 66074 and the file ends at 66332, with
    // 257 records and 65792 bytes of payload.
    for (int r = 0; file.bytes.size() < 66106; ++r) {
        QByteArray data;
        for (int i = 0; i < 256; ++i)
            data.append(static_cast<char>((r + i) & 0xFF));
        appendRecord(file.bytes, 256, data);
        file.payload += data;
    }
    return file;
}

class ImageFiles : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The state of the last picked file is shared by the whole process and would otherwise
        // carry over from test to test.
        firmware::qzvFileState() = {};
    }

    // The folder name contains a space, so the readers are also tried on such a path. The file is
    // closed when this returns, which puts its bytes on disk before a reader opens it. A second
    // write under the same name replaces the first.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.path() + "/firmware files/" + name;
        QDir().mkpath(folder.path() + "/firmware files");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns nullopt when the scratch file cannot be opened, which keeps a missing file apart
    // from an empty one.
    static std::optional<QByteArray> extracted() {
        QFile file(firmware::ExtractedImageFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    QTemporaryDir folder;
};

TEST(RecordCheckField, IsTheHexDigitPairsOfTheValue) {
    struct Case {
        int32_t value;
        firmware::CheckField field;
    };
    // The value is written in hexadecimal with at least four digits and split into pairs from the
    // left, with unused places left 0. So 5 is 00 05, and 0x12345 splits into 12, 34 and a lone 5.
    // A negative value shows its 32-bit pattern.
    for (const Case& c :
         {Case{5, {0, 5, 0, 0}}, Case{32645, {127, 133, 0, 0}}, Case{0, {0, 0, 0, 0}},
          Case{255, {0, 255, 0, 0}}, Case{0x1234, {0x12, 0x34, 0, 0}}, Case{0x12345, {0x12, 0x34, 0x05, 0}},
          Case{0x12345678, {0x12, 0x34, 0x56, 0x78}}, Case{-1, {255, 255, 255, 255}}})
        EXPECT_EQ(firmware::ExtractByteFromLong(c.value), c.field) << c.value;
    // The sum starts at 5, so a record of zeros gives 5 and not 0.
    EXPECT_EQ(firmware::RecordCheckField(QByteArray(128, '\xFF')), (firmware::CheckField{127, 133, 0, 0}));
    EXPECT_EQ(firmware::RecordCheckField(QByteArray(128, '\0')), (firmware::CheckField{0, 5, 0, 0}));
}

TEST_F(ImageFiles, HeaderReadersShowTheVersionAndBuildTimeAsTheFileHoldsThem) {
    QByteArray bytes = commonHeader();
    // The version text starts at byte 9, so this replaces its fifth character.
    bytes[9 + 4] = '\0';
    const QString path = write("header only.qzvx", bytes);
    const QString version = firmware::ReadImageVersion(path);
    EXPECT_EQ(version.size(), 9) << "a 0 byte is a character of the version too";
    // The expected text is joined from parts, because a literal would end at the 0 character.
    EXPECT_EQ(version, QString("02.1") + QChar(0) + ".017");
    EXPECT_EQ(firmware::qzvFileState().ImageVersionText, version);
    // Numbers appear without leading zeros: minute 5 is "5", not "05".
    EXPECT_EQ(firmware::ReadImageDateTime(path), "21/7/14 9:5:30");
}

TEST_F(ImageFiles, CompatibilityAcceptsFirstBytesOneTo244AndKeepsTheBytes) {
    struct Case {
        uint8_t c0;
        uint8_t result;
    };
    // Values on both sides of each limit: 0 and 1, then 244 and 245, and 255 as the largest byte.
    for (const Case& c : {Case{0, 0}, Case{1, 255}, Case{244, 255}, Case{245, 0}, Case{255, 0}}) {
        SCOPED_TRACE(int(c.c0));
        const QString path = write("compat.qzvx", commonHeader("ZAV", c.c0));
        // Runs first because it puts the version text into the shared state. The refusal expected
        // below quotes that version.
        firmware::ReadImageVersion(path);
        testsupport::ScriptedBoxes boxes;
        // An answer is prepared just for the rows that should show a box.
        if (c.result == 0)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(firmware::CheckImageCompatibility(path), c.result);
        // The bytes are stored for a refused file as well.
        EXPECT_EQ(firmware::qzvFileState().ImageCompatBytes, (std::array<uint8_t, 4>{c.c0, 3, 0, 9}));
        // Must be an ASSERT, since the first box is read below.
        ASSERT_EQ(boxes.shown().size(), c.result == 0 ? 1u : 0u);
        if (c.result == 0) {
            const platform::MsgBoxRequest& box = boxes.shown()[0];
            EXPECT_EQ(box.prompt,
                      "Selected .QZVX files's Firmware Version is 02.10.017. Current software does "
                      "not support \nthis firmware version. \nPlease select proper .QZVX file and "
                      "try again.\n\nSee help for more detail.");
            EXPECT_EQ(box.icon(), platform::vbCritical);
            EXPECT_TRUE(box.style & platform::vbMsgBoxHelpButton);
            EXPECT_EQ(box.helpContext, 15);
            EXPECT_EQ(box.title, "Quorvel Software");
        }
    }
}

TEST_F(ImageFiles, AFileTooShortForItsHeaderOrMissingIsRefusedNamingIt) {
    // 18 bytes end right after the version text, so the compatibility bytes are missing.
    const QString shortFile = write("short.qzvx", commonHeader().left(18));
    const QString missing = folder.path() + "/no such file.qzvx";
    struct Case {
        QString path;
        const char* says;
    };
    for (const Case& c : {Case{shortFile, "too short"}, Case{missing, "Cannot read"}}) {
        SCOPED_TRACE(c.says);
        // Marker values that differ from the header's 7, 3, 0, 9, so an overwrite would be
        // noticed.
        firmware::qzvFileState().ImageCompatBytes = {9, 9, 9, 9};
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        EXPECT_EQ(firmware::CheckImageCompatibility(c.path), 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(c.path));
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(c.says)) << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(firmware::qzvFileState().ImageCompatBytes, (std::array<uint8_t, 4>{9, 9, 9, 9}))
            << "bytes that could not be read are not taken";
    }
}

// One row per file the user might pick: what the whole-file check makes of it, and what picking it leaves.
TEST_F(ImageFiles, OnlyAWholeFileOfEitherFormatIsAccepted) {
    const QByteArray whole = newImage();
    const OldFile old = oldImage();
    struct Case {
        const char* name;
        QByteArray bytes;
        // Empty for a file that has to be refused.
        std::optional<ImageFormat> format;
        // Words the refusal must contain. It is null for accepted files, which leave the loop
        // before it is used.
        const char* says;
    };
    // Works on its own copy, so the whole image stays intact for the other rows.
    auto withByte = [](QByteArray bytes, qsizetype at, char value) {
        bytes[at] = value;
        return bytes;
    };
    // Takes 10 bytes from the last 256-byte record, whose stated length then reaches beyond the
    // file.
    QByteArray oldCutInRecord = old.bytes.left(old.bytes.size() - 10);
    // One well-formed record of 1024 bytes. Nothing is cut short, but the file has far too little
    // payload.
    QByteArray oldShortPayload = commonHeader();
    appendRecord(oldShortPayload, 1024, QByteArray(1024, '\x01'));
    // Record n starts at 64 + 138 * (n - 1). Offset 64 + 129 is therefore the second check byte of
    // record 1, 64 + 138 * 699 + 3 the fourth data byte of record 700, and 64 + 138 * 767 the
    // first byte of record 768.
    const std::vector<Case> cases = {
        {"new format.qzvx", whole, ImageFormat::New, nullptr},
        {"old format.qzvx", old.bytes, ImageFormat::Old, nullptr},
        {"new cut by one byte.qzvx", whole.left(whole.size() - 1), std::nullopt, "106047 bytes long"},
        {"new cut in the last record's tail.qzvx", whole.left(whole.size() - 3), std::nullopt,
         "106045 bytes long"},
        {"new with a byte more.qzvx", whole + 'x', std::nullopt, "106049 bytes long"},
        {"new header only.qzvx", whole.left(64), std::nullopt, "64 bytes long"},
        {"new with bad check in record 1.qzvx", withByte(whole, 64 + 129, '\x7F'), std::nullopt,
         "record 1 of 768"},
        {"new with bad data in record 700.qzvx", withByte(whole, 64 + 138 * 699 + 3, '\x42'), std::nullopt,
         "record 700 of 768"},
        {"new with bad data in the last record.qzvx", withByte(whole, 64 + 138 * 767, '\x00'), std::nullopt,
         "record 768 of 768"},
        {"old cut in a record.qzvx", oldCutInRecord, std::nullopt, "runs past the end"},
        {"old with trailing bytes.qzvx", old.bytes + QByteArray(5, '\0'), std::nullopt,
         "5 bytes follow its last record"},
        {"old without firmware.qzvx", oldShortPayload, std::nullopt, "holds no firmware"},
        {"text file.qzvx", QByteArray("just some notes, not firmware\n"), std::nullopt, "bytes long"},
        {"empty.qzvx", QByteArray(), std::nullopt, "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        const firmware::ImageInspection inspection = firmware::InspectImageFile(path);
        EXPECT_EQ(inspection.format, c.format);
        // True for the new format alone: a sound old-format file gives false here and is still
        // extracted below.
        EXPECT_EQ(firmware::PreCheckImageFile(path), c.format == ImageFormat::New);

        // Clears what an earlier row extracted, or a refused file would seem to have left a
        // payload.
        QFile::remove(firmware::ExtractedImageFile());
        testsupport::ScriptedBoxes boxes;
        if (!c.format)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(firmware::ExtractImagePayload(path), c.format.has_value());
        EXPECT_EQ(extracted().has_value(), c.format.has_value()) << "a refused file leaves no payload";
        if (c.format) {
            EXPECT_TRUE(boxes.shown().empty());
            // Accepted files stop here, since they have neither a box nor expected words.
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString prompt = boxes.shown()[0].prompt;
        EXPECT_TRUE(prompt.contains(path)) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(c.says)) << prompt.toStdString();
        // The box shows the text of the inspection unchanged.
        EXPECT_EQ(prompt, inspection.problem);
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    }
}

TEST_F(ImageFiles, PickingAnOldFileExtractsItsPayloadAndAPickReplacesTheLastOne) {
    const OldFile old = oldImage();
    // The fixture holds 65792 bytes. If it were shorter, the comparison below would leave the last
    // blocks untested.
    ASSERT_GT(old.payload.size(), 65624) << "the fixture covers every block the old flow writes";
    EXPECT_TRUE(firmware::ExtractImagePayload(write("old.qzvx", old.bytes)));
    EXPECT_EQ(extracted(), old.payload);
    EXPECT_TRUE(firmware::ExtractImagePayload(write("new.qzvx", newImage())));
    ASSERT_TRUE(extracted().has_value()) << "a new-format pick still leaves a scratch file";
    // The second pick must not leave the first file's payload behind, or the wrong image could be
    // taken for the picked one.
    EXPECT_NE(extracted(), old.payload);
    EXPECT_TRUE(firmware::ExtractedImageFile().startsWith(testsupport::homeFolder()))
        << "the scratch file lives in the per-user folder";
}

TEST(OldPayloadWalk, StopsAtTheLastRecordThatStartsBeforeTheLimit) {
    // Three records bring the walk to a chosen offset, then one more record follows.
    auto walkTo = [](qint64 offset, int lastLength) {
        QByteArray file = commonHeader();
        // What remains for the data of the three records after the 22 header bytes and three
        // 2-byte lengths. For offset 66105 that is 66077, so the third record gets 6077 bytes.
        // Three records are needed because a 16-bit signed length ends at 32767, and two of those
        // reach just 65534.
        const qint64 spare = offset - file.size() - 3 * 2;
        appendRecord(file, 30000, QByteArray(30000, 'a'));
        appendRecord(file, 30000, QByteArray(30000, 'b'));
        appendRecord(file, static_cast<int16_t>(spare - 60000), QByteArray(spare - 60000, 'c'));
        appendRecord(file, static_cast<int16_t>(lastLength), QByteArray(lastLength, 'z'));
        return file;
    };
    struct Case {
        qint64 lastRecordAt;
        bool lastRecordRead;
    };
    // The two sides of the limit: a record that starts at 66105 is still read, one that starts at
    // 66106 is not.
    for (const Case& c : {Case{66105, true}, Case{66106, false}}) {
        SCOPED_TRACE(c.lastRecordAt);
        const QByteArray file = walkTo(c.lastRecordAt, 10);
        const firmware::OldPayload walk = firmware::WalkOldPayload(file);
        EXPECT_FALSE(walk.recordCutShort);
        // The letter z occurs in the last record alone, so finding it at the end proves that the
        // record was read.
        EXPECT_EQ(walk.bytes.endsWith(QByteArray(10, 'z')), c.lastRecordRead);
        // When the last record is read the walk ends at 66105 + 2 + 10 = 66117, the size of the
        // file. Otherwise it ends where that record starts, at 66106.
        EXPECT_EQ(walk.recordsEnd, c.lastRecordRead ? file.size() : c.lastRecordAt);
    }
}

} // namespace
