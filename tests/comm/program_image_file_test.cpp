// The image file beside the program: header block, padding and image at their offsets, the path of a
// saved and of an unsaved program, and what happens when the program cannot be converted.
#include "comm/image_conversion.h"
#include "comm/program_image_file.h"
#include "model/program_model.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace comm;
using model::program;

// A file that cannot be opened gives an empty array, so a missing image shows up as a wrong size
// in the caller's assertion.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString applicationFolderImage() {
    return testsupport::homeFolder() + QStringLiteral("/.config/Brellix/QUORVEL/Only Orbel/LAD.LAD");
}

// The writer takes its data from the shared program(), so each test begins by replacing it.
class ProgramImageFile : public testing::Test {
  protected:
    void SetUp() override {
        program() = testsupport::clearedProgram();
        program().TimeSwitchParams[0] = {1, 3, 4, 12, 30, 23, 59};
        // Expansions 1 and 3 set bits 0 and 2 of the header byte, 1 + 4 = 5, which the tests look
        // for at offset 4.
        program().ExpansionPresent = {1, 0, 1};
        folder = testsupport::homeFolder() + QStringLiteral("/programs");
        QDir().mkpath(folder);
    }
    QString folder;
};

// The name has two dots on purpose: only the last suffix is replaced, so the result is
// pump.station.LAD and not pump.LAD.
TEST_F(ProgramImageFile, ASavedProgramsImageGoesBesideItBehindItsHeader) {
    program().ProgramFilePath = folder + QStringLiteral("/pump.station.h53");
    DeviceImage image{};
    WriteProgramImage(image, false);
    const QByteArray bytes = fileBytes(folder + QStringLiteral("/pump.station.LAD"));
    ASSERT_EQ(bytes.size(), 16 + kImageSize);
    // The length is given explicitly because the header begins with zero bytes, where a plain
    // string literal would end.
    EXPECT_EQ(bytes.left(16), QByteArray("\0\0\0\0\x05\0\0\0", 8) + QByteArray(8, '\0'));
    EXPECT_EQ(bytes.mid(16), QByteArray(reinterpret_cast<const char*>(image.data()), kImageSize));
    // 3256 is the first time switch in the image, and its switch-on time follows three single
    // bytes. 12:30 is the word 0x0C1E, so the low byte 0x1E comes first.
    EXPECT_EQ(bytes.mid(16 + 3256 + 3, 2), QByteArray("\x1E\x0C", 2))
        << "the simulator's file is little-endian";
    EXPECT_FALSE(QFile::exists(applicationFolderImage()));
}

TEST_F(ProgramImageFile, AnUnsavedProgramsImageIsLadInTheApplicationFolder) {
    program().ControllerModel = 9; // the long header
    DeviceImage image{};
    WriteProgramImage(image, true);
    const QByteArray bytes = fileBytes(applicationFolderImage());
    // This model's header is 22 bytes instead of 16. The expansion byte stays at offset 4, but the
    // image starts six bytes later.
    ASSERT_EQ(bytes.size(), 22 + kImageSize);
    EXPECT_EQ(bytes.left(22), QByteArray("\0\0\0\0\x05", 5) + QByteArray(17, '\0'));
    EXPECT_EQ(bytes.mid(22 + 3256 + 3, 2), QByteArray("\x0C\x1E", 2));
    // The reader needs the controller model to know the header length; with the wrong one it would
    // cut the image at the wrong place.
    const auto read = readProgramImageFile(applicationFolderImage(), 9);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->expansions, 0x05);
    EXPECT_EQ(read->image, image);
}

TEST_F(ProgramImageFile, ALongerFileKeepsItsBytesBehindTheImage) {
    program().ProgramFilePath = folder + QStringLiteral("/a.h53");
    const QString path = folder + QStringLiteral("/a.LAD");
    {
        // The inner block closes the file, and so flushes it, before the writer opens the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(9000, '\x77'));
    }
    DeviceImage image{};
    WriteProgramImage(image, false);
    const QByteArray bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 9000);
    EXPECT_EQ(bytes.mid(16, kImageSize), QByteArray(reinterpret_cast<const char*>(image.data()), kImageSize));
    // The old tail survives only if the writer overwrites in place without truncating. Readers
    // therefore cannot take the file's length as the image's length.
    EXPECT_EQ(bytes.mid(16 + kImageSize), QByteArray(9000 - 16 - kImageSize, '\x77'));
}

// The pulses take 16 bits in the image, at most 65535. The conversion has to fail before the file
// is created, or an empty or partial image would be left behind.
TEST_F(ProgramImageFile, AValueTheImageCannotHoldWritesNoFile) {
    program().ProgramFilePath = folder + QStringLiteral("/b.h53");
    program().CounterParams[0][6] = 9; // 90001 pulses
    DeviceImage image{};
    EXPECT_THROW(WriteProgramImage(image, true), ImageValueError);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/b.LAD")));
}

TEST_F(ProgramImageFile, AFolderThatCannotBeWrittenIsAnError) {
    program().ProgramFilePath = folder + QStringLiteral("/missing/c.h53");
    // With a plain file of that name in the way, the folder can neither be used nor created,
    // whatever rights the test runs with.
    QFile blocker(folder + QStringLiteral("/missing"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    DeviceImage image{};
    EXPECT_THROW(WriteProgramImage(image, true), model::RunTimeError);
}

TEST_F(ProgramImageFile, ATruncatedFileIsNotReadBack) {
    const QString path = folder + QStringLiteral("/short.LAD");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte short of the 16-byte header plus the image. A short file and an absent one both
    // give an empty result, not an exception.
    file.write(QByteArray(16 + kImageSize - 1, '\0'));
    file.close();
    EXPECT_FALSE(readProgramImageFile(path, 0).has_value());
    EXPECT_FALSE(readProgramImageFile(folder + QStringLiteral("/none.LAD"), 0).has_value());
}

TEST_F(ProgramImageFile, TheSimulatorsFileReadsBackIntoTheSameProgram) {
    program() = testsupport::clearedProgram();
    program().ProgramFilePath = folder + QStringLiteral("/sim.h53");
    // Flags, then three numbers of five digits each: preset 00123, pulses 00300 and display units
    // 01000.
    program().CounterParams[5] = {0x11, 0, 0, 1, 2, 3, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0};
    program().TextMessageData[0][0] = 'H';
    // Copied before the program is cleared below, since program() is the one shared object.
    const model::ProgramData before = program();
    DeviceImage image{};
    WriteProgramImage(image, false);
    const auto read = readProgramImageFile(folder + QStringLiteral("/sim.LAD"), before.ControllerModel);
    ASSERT_TRUE(read.has_value());
    // Cleared so that a match can come only from the image. ImageToProgram must get the same swap
    // flag the file was written with.
    program() = testsupport::clearedProgram();
    ImageToProgram(read->image, false);
    EXPECT_EQ(program().CounterParams, before.CounterParams);
    EXPECT_EQ(program().TextMessageData, before.TextMessageData);
}

} // namespace
