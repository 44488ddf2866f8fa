// The program areas and the configuration block through the controller emulator, on a pseudo-terminal
// and on loopback TCP: whole transfers, a fault in the first, a middle and the last piece, Stop between
// pieces, short reads, and what the scratch file keeps.
#include "comm/area_transfer.h"
#include "comm/device_requests.h"
#include "comm/image_conversion.h"
#include "comm/link_state.h"
#include "link_fixture.h"
#include "model/program_model.h"
#include "support/program_compare.h"
#include "support/program_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace comm;
using linktest::Bytes;
using linktest::EmulatorTransport;
using linktest::Fault;
using model::program;

const QString kInvalidResponse = QStringLiteral("Invalid response from device.");

// Starts from a cleared program and sets a few entries in each kind of block, so that a lost,
// shifted or swapped piece shows up in a comparison.
model::ProgramData sampleProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    const int16_t rung[12] = {73, 210, 132, 110, 211, 128, 128, 128, 128, 82, 67, 211};
    // A ladder line takes 12 cells, so the rung lands at cells 0, 84, 168 and so on, with the
    // lines between left cleared.
    for (int line = 0; line < model::kLadderLines; line += 7)
        std::copy(std::begin(rung), std::end(rung), p.LadderGrid.begin() + line * 12);
    p.TimerParams[3] = {1, 0x01, 5, 0, 0, 3, 0, 0, 1, 2, 5};
    p.CounterParams[15] = {0x71, 9, 9, 9, 9, 9, 0, 0, 3, 0, 0, 6, 5, 5, 3, 5};
    p.AnalogParams[11] = {0x41, 1, 44, 0x84, 4, 45};
    p.TextMessageData[15].fill('Q');
    p.AnalogScalingParams[7] = {1, 0, 1, 0, 0, 0, 0, 45, 0, 0, 5, 0, 0};
    return p;
}

// The swap value must match the one later given to ImageToProgram, or the program read back would
// not equal sampleProgram. The round trip uses true for both.
DeviceImage sampleImage(bool swap = true) {
    DeviceImage image{};
    buildProgramImage(sampleProgram(), image, swap);
    return image;
}

Bytes ladderOf(const DeviceImage& image) {
    return Bytes(image.begin(), image.begin() + kLadderAreaSize);
}

// The block data runs from its offset to the end of the image, behind the ladder that ladderOf
// takes from the front.
Bytes blockDataOf(const DeviceImage& image) {
    return Bytes(image.begin() + kSfbAreaOffset, image.end());
}

// The area writes among the requests the emulator received, as (phase, sequence, count).
std::vector<std::array<int, 3>> areaWrites(const testsupport::ControllerEmulator& emulator, uint8_t area) {
    // In a request, byte 1 is the function code (101 for an area write), byte 2 the phase, byte 3
    // the area, byte 4 the sequence and byte 5 the count. The size is checked first, so that short
    // requests are skipped and not indexed past their end.
    std::vector<std::array<int, 3>> pieces;
    for (const Bytes& request : emulator.requests())
        if (request.size() > 6 && request[1] == 101 && request[3] == area)
            pieces.push_back({request[2], request[4], request[5]});
    return pieces;
}

// Counts reads (100) as well as writes (101), so a false result means that the area was not
// touched in either direction.
bool sentAnyAreaRequest(const testsupport::ControllerEmulator& emulator, uint8_t area) {
    for (const Bytes& request : emulator.requests())
        if (request.size() > 3 && (request[1] == 100 || request[1] == 101) && request[3] == area)
            return true;
    return false;
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray scratchFile() {
    QFile file(scratchFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Link state, progress and program are shared globals that outlive a test, so SetUp puts them back
// to a known start each time. The parameter is the transport the emulator is opened on.
class AreaTransfer : public linktest::LinkTest, public testing::WithParamInterface<EmulatorTransport> {
  protected:
    void SetUp() override {
        linktest::LinkTest::SetUp();
        linkState() = LinkState{};
        transferProgress() = TransferProgress{};
        program() = testsupport::clearedProgram();
    }
    void TearDown() override {
        // Drops the Changed callback, which holds a pointer to this fixture, before the fixture is
        // destroyed.
        transferProgress() = TransferProgress{};
        linktest::LinkTest::TearDown();
    }
    // Runs `action` after each piece as the transfer window's progress bar sees it.
    void afterEachPiece(std::function<void(int piece)> action) {
        transferProgress().TransferFormOpen = true;
        // The action is captured by copy, because the callback runs during the transfer, after
        // afterEachPiece has returned.
        transferProgress().Changed = [this, action] {
            // Changed may fire without progress, so a piece is counted when Value has grown past
            // the last one seen. A test that resets the progress must therefore zero lastValue and
            // pieces too, or the pieces of its next transfer would be missed or misnumbered.
            if (transferProgress().Value > lastValue) {
                lastValue = transferProgress().Value;
                action(++pieces);
            }
        };
    }
    float lastValue = 0;
    int pieces = 0;
};

// Writes both areas, checks the emulator's memory and the pieces on the wire, then reads all of it
// back and compares it as an image, as a program and in the scratch file.
TEST_P(AreaTransfer, TheProgramGoesToTheControllerAndComesBackWhole) {
    auto& emulator = open(GetParam());
    const DeviceImage image = sampleImage();
    ASSERT_TRUE(WriteLadderArea(image));
    ASSERT_TRUE(WriteSfbArea(image));
    EXPECT_EQ(emulator.controller.ladder, ladderOf(image));
    EXPECT_EQ(emulator.controller.blockData, blockDataOf(image));
    // The first piece has phase 4, the middle ones 1 and the last one 3, with sequences counted
    // from 1. Fifteen pieces of 200 make the 3000 bytes of the ladder; the block data below is 5 x
    // 200 + 190 = 1190 bytes.
    std::vector<std::array<int, 3>> ladderPieces{{4, 1, 200}};
    for (int s = 2; s <= 14; ++s)
        ladderPieces.push_back({1, s, 200});
    ladderPieces.push_back({3, 15, 200});
    EXPECT_EQ(areaWrites(emulator, 2), ladderPieces);
    EXPECT_EQ(areaWrites(emulator, 3),
              (std::vector<std::array<int, 3>>{
                  {4, 1, 200}, {1, 2, 200}, {1, 3, 200}, {1, 4, 200}, {1, 5, 200}, {3, 6, 190}}));

    // The image starts zeroed, so what matches the sent image afterwards was brought by the two
    // reads.
    DeviceImage back{};
    ASSERT_TRUE(ReadLadderArea(back));
    ASSERT_TRUE(ReadSfbArea(back));
    EXPECT_EQ(back, image);
    // The result goes into the shared program(), which SetUp had cleared, so the comparison cannot
    // pass on data left from before.
    ImageToProgram(back, true);
    testsupport::expectSameContent(program(), sampleProgram());
    EXPECT_EQ(scratchFile().left(kImageSize),
              QByteArray(reinterpret_cast<const char*>(image.data()), kImageSize));
}

TEST_P(AreaTransfer, AFaultThatOutlastsTheAttemptsEndsTheWriteAtItsPiece) {
    // A fault in the replies: the controller has taken every piece it answered, the last one included.
    struct Case {
        const char* name;
        int failingPiece; // 1-based
    };
    // Three bad replies use up the three attempts of one piece. For the middle case they are
    // queued when piece 7 is done, so they hit the first sending of piece 8 and both its retries.
    for (const Case& c : {Case{"first", 1}, Case{"middle", 8}, Case{"last", 15}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a new emulator with an empty request log, and piece counters that start
        // from zero again.
        link.reset();
        transferProgress() = TransferProgress{};
        lastValue = 0;
        pieces = 0;
        auto& emulator = open(GetParam());
        const Bytes before = emulator.controller.ladder;
        // Piece 1 has no earlier piece to trigger the fault, so it is queued before the transfer
        // starts. The callback below then never matches, because its count begins at 1 and it
        // would wait for 0.
        if (c.failingPiece == 1)
            emulator.injectFault(Fault::BadCrc, 3);
        afterEachPiece([&](int piece) {
            if (piece == c.failingPiece - 1)
                emulator.injectFault(Fault::BadCrc, 3);
        });
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        EXPECT_FALSE(WriteLadderArea(sampleImage()));
        // The three failed attempts lead to one message, not one each.
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kInvalidResponse});
        const auto writes = areaWrites(emulator, 2);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back()[1], c.failingPiece) << "no piece after the failing one is sent";
        // The last piece is left out because it completes the write: the emulator has stored the
        // ladder by the time its reply is damaged. Up to piece 14 nothing may be committed.
        if (c.failingPiece < 15) {
            EXPECT_EQ(emulator.controller.ladder, before) << "the controller never takes a partial ladder";
            EXPECT_EQ(emulator.controller.committedWrites, 0);
        }
    }
}

TEST_P(AreaTransfer, ATransientFaultInAMiddlePieceIsSentAgainAsARepeat) {
    auto& emulator = open(GetParam());
    // The fault is queued after piece 2 and spoils one reply, that of piece 3, so the second
    // sending gets through.
    afterEachPiece([&](int piece) {
        if (piece == 2)
            emulator.injectFault(Fault::BadCrc, 1);
    });
    ASSERT_TRUE(WriteSfbArea(sampleImage()));
    EXPECT_EQ(emulator.controller.blockData, blockDataOf(sampleImage()));
    const auto writes = areaWrites(emulator, 3);
    // Six pieces and one repeat make seven. Both sendings of piece 3 carry sequence 3, but the
    // phase changes from 1 to 2, which marks the second as a repeat.
    ASSERT_EQ(writes.size(), 7u);
    EXPECT_EQ(writes[2], (std::array<int, 3>{1, 3, 200}));
    EXPECT_EQ(writes[3], (std::array<int, 3>{2, 3, 200}));
}

TEST_P(AreaTransfer, StopBetweenPiecesEndsTheWrite) {
    auto& emulator = open(GetParam());
    // The flag is raised between pieces 3 and 4. Piece 4 must not go out, and as the closing piece
    // never arrives, the controller commits nothing.
    afterEachPiece([](int piece) {
        if (piece == 3)
            linkState().CommAbortFlag = true;
    });
    EXPECT_FALSE(WriteLadderArea(sampleImage()));
    EXPECT_EQ(areaWrites(emulator, 2).size(), 3u);
    EXPECT_EQ(emulator.controller.committedWrites, 0);
    EXPECT_EQ(transferProgress().Maximum, 4390);
}

TEST_P(AreaTransfer, AShortReadFailsAndBringsNoOldBytes) {
    auto& emulator = open(GetParam());
    // An earlier transfer left its bytes in the scratch file.
    ASSERT_TRUE(WriteLadderArea(sampleImage()));
    // The controller announces 14 pieces, so 14 x 200 = 2800 bytes arrive where 3000 are needed.
    // The scratch file still holds a full ladder from the write above, whose last 200 bytes must
    // not fill the gap.
    emulator.controller.ladder.assign(3000, 0x55);
    emulator.controller.announcedPieces = 14;
    DeviceImage image{};
    // The filler makes a partial copy visible: a failed read has to leave each byte at 0xAA.
    image.fill(0xAA);
    const DeviceImage before = image;
    EXPECT_FALSE(ReadLadderArea(image));
    EXPECT_EQ(image, before);
    // Five pieces bring at most 1000 of the 1190 bytes of block data.
    emulator.controller.announcedPieces = 5;
    EXPECT_FALSE(ReadSfbArea(image));
    EXPECT_EQ(image, before);
}

// A piece that answers with a function code of no known length is held to no length by the link; the count
// it claims must not take the read past its bytes.
TEST_P(AreaTransfer, APieceClaimingMoreBytesThanItCarriesFailsTheRead) {
    auto& emulator = open(GetParam());
    // The opening request is answered properly with 15 pieces to come. Each later reply has the
    // unknown function code 0x42 and claims 200 bytes, although it ends right after the count.
    emulator.setAreaReadHandler(kAreaLadder, [](const Bytes& q) -> std::optional<Bytes> {
        if (q[2] == kPhaseSingle)
            return Bytes{q[0], AreaRead, 0, kAreaLadder, 15, 0};
        return Bytes{q[0], 0x42, q[2], kAreaLadder, 0, 200};
    });
    DeviceImage image{};
    image.fill(0xAA);
    const DeviceImage before = image;
    EXPECT_FALSE(ReadLadderArea(image));
    EXPECT_EQ(image, before);
}

TEST_P(AreaTransfer, StopBetweenReadPiecesLeavesTheImageAlone) {
    auto& emulator = open(GetParam());
    // The ladder is filled with a value other than zero, so a piece copied into the zeroed image
    // before the stop would show.
    emulator.controller.ladder.assign(3000, 0x31);
    afterEachPiece([](int piece) {
        if (piece == 4)
            linkState().CommAbortFlag = true;
    });
    DeviceImage image{};
    EXPECT_FALSE(ReadLadderArea(image));
    EXPECT_EQ(image, DeviceImage{});
}

// Model 1 uses the short record of 8 bytes and model 9 the long one of 11. Each case reads the
// block, changes one field, writes it back and checks that the record of the other kind was left
// alone.
TEST_P(AreaTransfer, TheControllersModelChoosesTheConfigurationRecord) {
    struct Case {
        uint8_t model;
        Bytes block;
    };
    for (const Case& c : {Case{1, {0x04, 0xD2, 0x02, 1, 0x05, 7, 8, 9}},
                          Case{9, {0x04, 0xD2, 0x02, 2, 0x83, 7, 0x16, 0x2E, 2, 0xAA, 0xBB}}}) {
        link.reset();
        auto& emulator = open(GetParam());
        emulator.controller.modelCode = c.model;
        emulator.controller.configuration = c.block;
        ConfigShort shortRecord;
        ConfigLong longRecord;
        // Marks both records with values of their own, so that a read which cleared or filled the
        // wrong one would be noticed.
        shortRecord.Unused = {1, 2, 3};
        longRecord.Unused5 = 42;
        const ConfigShort shortBefore = shortRecord;
        const ConfigLong longBefore = longRecord;
        ASSERT_TRUE(ReadDeviceConfiguration(shortRecord, longRecord)) << int(c.model);
        if (c.model < 8) {
            const auto bytes = configBytes(shortRecord);
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), c.block);
            EXPECT_EQ(longRecord, longBefore);
        } else {
            const auto bytes = configBytes(longRecord);
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), c.block);
            EXPECT_EQ(shortRecord, shortBefore);
        }
        // The mode is byte 3 of the block in both layouts. It is cleared in both records because
        // the model decides which one is sent.
        shortRecord.BacklightMode = longRecord.BacklightMode = 0;
        // With the controller's copy zeroed, the other bytes can match the original block only if
        // the write sent them all.
        emulator.controller.configuration.assign(c.block.size(), 0);
        ASSERT_TRUE(WriteDeviceConfiguration(shortRecord, longRecord));
        Bytes expected = c.block;
        expected[3] = 0;
        EXPECT_EQ(emulator.controller.configuration, expected);
        EXPECT_FALSE(scratchFile().contains(QByteArray("\x04\xD2", 2))) << "the password stays off the disk";
    }
}

TEST_P(AreaTransfer, AConfigurationBlockOfTheWrongSizeIsRefused) {
    auto& emulator = open(GetParam());
    emulator.controller.modelCode = 2;
    // The opening reply announces one piece, and that piece carries 6 bytes where the short record
    // of model 2 needs 8. The record must then keep its earlier contents, here the 77.
    emulator.setAreaReadHandler(4, [](const Bytes& q) -> std::optional<Bytes> {
        if (q[2] == 0)
            return Bytes{q[0], 100, 0, 4, 1, 0};
        return Bytes{q[0], 100, 3, 4, 0, 6, 0x04, 0xD2, 2, 0, 0, 0};
    });
    ConfigShort shortRecord;
    ConfigLong longRecord;
    shortRecord.Password1 = 77;
    EXPECT_FALSE(ReadDeviceConfiguration(shortRecord, longRecord));
    EXPECT_EQ(shortRecord.Password1, 77);
}

// Model 16 has no record layout here, so both the read and the write stop with the same message
// before area 4 is requested.
TEST_P(AreaTransfer, AControllerOfUnknownTypeGetsNoConfigurationRequest) {
    auto& emulator = open(GetParam());
    emulator.controller.modelCode = 16;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    ConfigShort shortRecord;
    ConfigLong longRecord;
    EXPECT_FALSE(ReadDeviceConfiguration(shortRecord, longRecord));
    EXPECT_FALSE(WriteDeviceConfiguration(shortRecord, longRecord));
    EXPECT_FALSE(sentAnyAreaRequest(emulator, 4));
    const QString unsupported =
        QStringLiteral("The connected device's model is not supported in this software");
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{unsupported, unsupported}));
}

TEST_P(AreaTransfer, AScratchFileThatCannotBeWrittenFailsTheTransferWithItsError) {
    auto& emulator = open(GetParam());
    const QString folder = QFileInfo(scratchFilePath()).absolutePath();
    // Makes the parent folder alone, which leaves the folder's own name free for the blocking
    // file.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder); // a file where the application folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testsupport::ScriptedBoxes boxes;
    // Two answers are queued, as the write and the read each show an error box.
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    EXPECT_FALSE(WriteLadderArea(sampleImage()));
    // The scratch file is dealt with before the first piece goes out, so the controller sees
    // nothing of a write that fails there.
    EXPECT_FALSE(sentAnyAreaRequest(emulator, 2));
    DeviceImage image{};
    EXPECT_FALSE(ReadSfbArea(image));
    EXPECT_EQ(image, DeviceImage{});
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Path not found"));
    EXPECT_EQ(boxes.shown()[0].icon(), 0) << "a write shows its error in a plain box";
    EXPECT_EQ(boxes.shown()[1].icon(), platform::vbExclamation);
}

// Runs each test of the suite once per transport and puts the transport's name into the test name.
INSTANTIATE_TEST_SUITE_P(Links, AreaTransfer, testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const auto& info) { return std::string(linktest::transportName(info.param)); });

} // namespace
