// The image file and the retentive file, byte by byte: what start-up reads and writes, the two guarded
// copies of the retentive counts, their repair and their loss, and the hour-meter record.
#include "engine_fixture.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace enginetest {
namespace {

using FilesTest = EngineTest;

// Gives an empty vector when the range runs past the end, so a file that is too short fails the
// comparison with the expected bytes instead of being read out of bounds. With a length of 0 at
// the very end of the file the result is also empty.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t offset, size_t length) {
    if (bytes.size() < offset + length)
        return {};
    return std::vector<uint8_t>(bytes.begin() + long(offset), bytes.begin() + long(offset + length));
}

// The file doubles from 4206 to 8412 bytes. Bytes 8408 and 8409 lie beyond what the file held
// before start-up, so the address 1, low byte first, can only come from the engine. The 0x05
// handed to writeImage must reach Memory.config[4] unchanged.
TEST_F(FilesTest, StartUpGrowsTheToolsImageFileWithACorrectedModbusAddress) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    writeImage(program, false, 0x05);
    ASSERT_EQ(ReadFile(imagePath()).size(), 4206u);
    start();
    std::vector<uint8_t> file = ReadFile(imagePath());
    ASSERT_EQ(file.size(), 8412u);
    EXPECT_EQ(file[8408], 1);
    EXPECT_EQ(file[8409], 0);
    EXPECT_EQ(Memory.config[4], 0x05) << "expansion modules A and C";
    EXPECT_EQ(Memory.program[0], 0);
    EXPECT_EQ(Slice(file, 16, kImageSize), std::vector<uint8_t>(program.bytes.begin(), program.bytes.end()))
        << "the program region is not rewritten";
}

// The file already has its full size, so the address is the only thing start-up could want to
// correct, and comparing the whole file shows a change to any byte.
TEST_F(FilesTest, AValidModbusAddressIsLeftAsItIs) {
    writeImage(Program{});
    std::vector<uint8_t> file = ReadFile(imagePath());
    file.resize(8412, 0);
    // 247 is the highest device address Modbus allows, so this is the edge of the valid range.
    file[8408] = 247;
    WriteFile(imagePath(), file);
    start();
    EXPECT_EQ(ReadFile(imagePath()), file);
}

TEST_F(FilesTest, AMissingImageFileIsCreatedAndItsZeroProgramDoesNotRun) {
    start();
    std::vector<uint8_t> file = ReadFile(imagePath());
    ASSERT_EQ(file.size(), 8412u);
    // The zero check stops at byte 8395, short of the tail that holds the address, because byte
    // 8408 is set to 1 even in a new file.
    for (size_t i = 0; i < 8396; ++i)
        ASSERT_EQ(file[i], 0) << "byte " << i;
    EXPECT_EQ(file[8408], 1);
    EXPECT_EQ(::Run.rungCount, kRungCount) << "zero rungs are not empty rungs";
    // An explicit start is refused too: the run bit stays clear and at least one error is counted,
    // because a rung of zero bytes differs from a rung of empty cells.
    StartRun();
    EXPECT_FALSE(::Run.runFlags & kRunBit);
    EXPECT_GT(::Run.errorCount, 0);
}

// Input n drives counter n from rung n - 1, so one bit of an input mask steers one counter. The
// last argument of counter() makes it retentive; without it a counter gets no place in the file.
Program ThreeRetentiveCounters() {
    Program program;
    for (int c = 1; c <= 3; ++c)
        program.rung(c - 1, I(uint8_t(c)), 0, C(uint8_t(c))).counter(c, 100, 1, 1, 0, true);
    return program;
}

// Builds one guarded copy: four bytes per count, lowest byte first, then a 16-bit sum that starts
// at 5. For {1, 2, 3} the sum is 5 + 6 = 11, stored as 0x0B 0x00. Because of the 5, a block of
// zero bytes does not pass as a valid copy. A sumAdjust other than 0 spoils the sum and leaves the
// counts as they are.
std::vector<uint8_t> CounterCopy(std::initializer_list<int32_t> counts, int sumAdjust = 0) {
    std::vector<uint8_t> bytes;
    uint16_t sum = 5;
    for (int32_t count : counts)
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(uint8_t(uint32_t(count) >> (8 * i)));
            sum = uint16_t(sum + bytes.back());
        }
    sum = uint16_t(sum + sumAdjust);
    bytes.push_back(uint8_t(sum));
    bytes.push_back(uint8_t(sum >> 8));
    return bytes;
}

// Copy 1 begins at byte 20 and copy 2 at byte 86, which leaves copy 1 at most 66 bytes; a longer
// one would be cut off by the resize. A shorter one is padded with zeros. With an empty copy2 the
// file ends at byte 86.
std::vector<uint8_t> RetentiveFile(const std::vector<uint8_t>& copy1, const std::vector<uint8_t>& copy2) {
    std::vector<uint8_t> file(20, 0xEE);
    file.insert(file.end(), copy1.begin(), copy1.end());
    file.resize(86, 0);
    file.insert(file.end(), copy2.begin(), copy2.end());
    return file;
}

TEST_F(FilesTest, CountingWritesBothGuardedCopiesOfTheRetentiveCounts) {
    load(ThreeRetentiveCounters());
    // The zero masks let the inputs fall, so that the next mask counts as a new pulse. 0x07 steps
    // all three counters, 0x06 steps C2 and C3, and 0x04 steps C3 alone, which gives 1, 2 and 3
    // with the sum 5 + 6 = 0x0B.
    for (uint8_t mask : {0x07, 0x00, 0x06, 0x00, 0x04, 0x00})
        inputs(mask);
    std::vector<uint8_t> file = ReadFile(retentivePath());
    std::vector<uint8_t> expected = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x0B, 0x00};
    EXPECT_EQ(Slice(file, 20, 14), expected);
    EXPECT_EQ(Slice(file, 86, 14), expected);
    EXPECT_FALSE(std::filesystem::exists(folder / "RET.LAD"));
}

// One state of the file before start-up and what must come of it. The copies are raw bytes, sum
// included, so that a case can hold a damaged or a cut one.
struct RestoreCase {
    const char* name;
    std::vector<uint8_t> copy1, copy2;
    std::vector<int32_t> counts;
    // True when copy 2 must equal copy 1 after start-up; false when copy 2 must still hold the
    // bytes the case wrote.
    bool copy2Repaired;
};

class RestoreTest : public EngineTest, public ::testing::WithParamInterface<RestoreCase> {};

// The retentive file has to be in place before start(), which reads it. The image is written with
// false so that the controller stays in STOP; what the file holds afterwards is then the work of
// start-up and not of counting.
TEST_P(RestoreTest, StartUpRestoresTheRetentiveCounters) {
    const RestoreCase& c = GetParam();
    WriteFile(retentivePath(), RetentiveFile(c.copy1, c.copy2));
    writeImage(ThreeRetentiveCounters(), false);
    start();
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(::Run.counters[n].count, c.counts[n]) << "C" << n + 1;
    EXPECT_EQ(::Run.counters[0].value, uint32_t(c.counts[0]));
    std::vector<uint8_t> file = ReadFile(retentivePath());
    if (c.copy2Repaired)
        EXPECT_EQ(Slice(file, 86, 14), c.copy1);
    else
        EXPECT_EQ(Slice(file, 86, c.copy2.size()), c.copy2);
}

// Copy 1 wins whenever its sum is right, even over a valid copy 2 with other counts, and copy 2 is
// then brought into line. Copy 2 counts only when copy 1 fails: {4, 5, 6} needs the sum 20 and the
// adjusted copy says 21. When both fail, the counters start at 0 and copy 2 is left alone. In
// file_too_short, copy 1 reads as a count of 1 with a stored sum of 0 where 6 is needed, and copy
// 2 is not there at all.
INSTANTIATE_TEST_SUITE_P(
    Copies, RestoreTest,
    ::testing::Values(
        RestoreCase{"both_good", CounterCopy({1, 2, 3}), CounterCopy({1, 2, 3}), {1, 2, 3}, false},
        RestoreCase{"copy2_stale", CounterCopy({4, 5, 6}), CounterCopy({1, 2, 3}), {4, 5, 6}, true},
        RestoreCase{"copy1_damaged", CounterCopy({4, 5, 6}, 1), CounterCopy({7, 8, 9}), {7, 8, 9}, false},
        RestoreCase{"both_damaged", CounterCopy({4, 5, 6}, 1), CounterCopy({7, 8, 9}, -1), {0, 0, 0}, false},
        RestoreCase{"file_too_short", {1, 0, 0}, {}, {0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The record has a place for each counter set up as retentive, whether a rung uses it or not. C1
// takes the first four bytes with 0, C3 the next four with 1, and C2, which is not retentive,
// takes none. The sum is 5 + 1 = 6.
TEST_F(FilesTest, AnUnusedRetentiveCounterKeepsItsPlaceInTheRecord) {
    Program program;
    program.rung(0, I(1), 0, C(3)).counter(1, 9, 1, 1, 0, true).counter(3, 9, 1, 1, 0, true);
    load(program);
    inputs(0x01);
    inputs(0x00);
    std::vector<uint8_t> expected = {0, 0, 0, 0, 1, 0, 0, 0, 6, 0};
    EXPECT_EQ(Slice(ReadFile(retentivePath()), 20, 10), expected) << "C1 (unused) first, then C3";
    // Reading must follow the same layout as writing: if the reader passed over the unused C1, the
    // count of C3 would come from the wrong place.
    start();
    EXPECT_EQ(::Run.counters[2].count, 1);
    EXPECT_EQ(::Run.counters[0].count, 0);
}

// Without retentive counters the engine must not leave a file behind either, so the test looks at
// the folder as well as at the counts.
TEST_F(FilesTest, NoRetentiveCounterAndNoFileLeaveEveryCounterAtZero) {
    Program program;
    program.rung(0, I(1), 0, C(1)).counter(1, 5, 1, 1);
    writeImage(program);
    start();
    for (const CounterRun& counter : ::Run.counters)
        EXPECT_EQ(counter.count, 0);
    EXPECT_FALSE(std::filesystem::exists(retentivePath()));
}

TEST_F(FilesTest, ClearedRetentiveCountersStartFromZeroNextTime) {
    Program program;
    program.rung(0, I(1), 0, C(1)).rung(1, I(2), 0, C(2));
    program.counter(1, 100, 1, 1, 0, true).counter(2, 100, 1, 1, 0, true);
    load(program);
    inputs(0x03);
    inputs(0x00);
    // Shows that there was a count to clear; otherwise the zeros below would prove nothing.
    ASSERT_EQ(::Run.counters[1].count, 1);
    ClearRetentiveCounters();
    std::vector<uint8_t> file = ReadFile(retentivePath());
    // A cleared copy is a record without counts: its sum, 5, comes first and zeros fill the rest
    // of the 66 bytes. Read again as two counters it would hold the counts 5 and 0 with a stored
    // sum of 0 where 10 is needed, so the 5 cannot come back as a count.
    std::vector<uint8_t> cleared(66, 0);
    cleared[0] = 5;
    EXPECT_EQ(Slice(file, 20, 66), cleared);
    EXPECT_EQ(Slice(file, 86, 66), cleared);
    start();
    EXPECT_EQ(::Run.counters[0].count, 0);
    EXPECT_EQ(::Run.counters[1].count, 0);
}

// I1 runs H2, and I2 resets it through coil function 1. The record holds four bytes of total and
// four of trip for the one meter in the program, followed by the same kind of sum as the counters
// have.
TEST_F(FilesTest, HourMetersWriteTheirTotalsThenTripsInBothCopies) {
    Program program;
    program.rung(0, I(1), 0, H(2)).rung(1, I(2), 1, H(2)).hourMeter(2, 0, 10);
    load(program);
    inputs(0x01);
    // The extra 50 ms carry the meter past the 72nd second, so the expected total does not hang on
    // the last tick.
    hold(72050);
    // I1 stays on while I2 resets the meter, which shows that the reset clears the trip and keeps
    // the total.
    inputs(0x03);
    std::vector<uint8_t> file = ReadFile(retentivePath());
    std::vector<uint8_t> expected = {72, 0, 0, 0, 0, 0, 0, 0, 77, 0};
    EXPECT_EQ(Slice(file, 188, 10), expected) << "total 72 s, trip reset to 0, sum 5 + 72";
    EXPECT_EQ(Slice(file, 222, 10), expected);
    ClearRetentiveHourMeters();
    file = ReadFile(retentivePath());
    EXPECT_EQ(file[188], 5);
    // The sum of an empty record is the 5 at byte 188; the 32 bytes up to the second copy at byte
    // 222 must be zero.
    EXPECT_EQ(Slice(file, 190, 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(::Run.meters[1].totalSeconds, 0u);
}

TEST(RetentivePath, IsNamedAfterTheImageBesideIt) {
    struct Row {
        const char* image;
        const char* retentive;
    } rows[] = {
        {"/home/u/plant/pump.LAD", "/home/u/plant/pump.RET"},
        {"pump.LAD", "pump.RET"},
        {"/a/b.c/noext", "/a/b.c/noext.RET"},
        {"/a/.hidden", "/a/.hidden.RET"},
        {"/a/odd.ret", "/a/odd.ret.RET"},
        {"/a/", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RetentivePathFor(row.image), row.retentive) << row.image;
}

TEST_F(FilesTest, TwoProgramsInOneFolderKeepTheirOwnRetentiveCounts) {
    Program program;
    program.rung(0, I(1), 0, C(1)).counter(1, 100, 1, 1, 0, true);
    load(program);
    inputs(0x01);
    inputs(0x00);
    // Only the image moves. The retentive file keeps its old name, so it belongs to the image
    // written under that name next and not to other.LAD.
    std::filesystem::rename(imagePath(), folder / "other.LAD");
    writeImage(program);
    InitialiseDLL((folder / "other.LAD").c_str(), 1);
    EXPECT_EQ(::Run.counters[0].count, 0) << "other.LAD has no retentive file yet";
    InitialiseDLL(imagePath().c_str(), 1);
    EXPECT_EQ(::Run.counters[0].count, 1);
}

// What another user who shares the program's folder can plant under the name of the image or the
// retentive file. The file a link names, the FIFO it names and the file a dangling link names lie in a
// folder of their own.
enum class Planted { LinkToFile, LinkToFifo, DanglingLink, Fifo };

struct PlantedCase {
    const char* name;
    Planted kind;
};

constexpr PlantedCase kPlantedCases[] = {{"a link to a file", Planted::LinkToFile},
                                         {"a link to a FIFO", Planted::LinkToFifo},
                                         {"a dangling link", Planted::DanglingLink},
                                         {"a FIFO", Planted::Fifo}};

const std::vector<uint8_t> kOtherText = {'n', 'o', 't', ' ', 'y', 'o', 'u', 'r', 's'};

// plant() lays out the other user's folder and puts one kind of obstacle under the engine's file
// name; expectUntouched() checks both afterwards. The two must be given the same name and kind.
class PlantedFilesTest : public EngineTest {
  protected:
    std::filesystem::path others() const { return folder / "others"; }
    std::filesystem::path otherFile() const { return others() / "file"; }
    std::filesystem::path otherFifo() const { return others() / "fifo"; }
    std::filesystem::path missing() const { return others() / "missing"; }

    // Needs a folder emptied beforehand, because mkfifo and create_symlink fail on a name that
    // exists. An ASSERT in here leaves only this helper, not the test that called it.
    void plant(const std::filesystem::path& name, Planted kind) {
        std::filesystem::create_directories(others());
        WriteFile(otherFile(), kOtherText);
        // The read-only mode also serves as a mark: expectUntouched() looks for exactly 0444.
        ASSERT_EQ(::chmod(otherFile().c_str(), 0444), 0);
        ASSERT_EQ(::mkfifo(otherFifo().c_str(), 0666), 0);
        switch (kind) {
        case Planted::LinkToFile:
            std::filesystem::create_symlink(otherFile(), name);
            break;
        case Planted::LinkToFifo:
            std::filesystem::create_symlink(otherFifo(), name);
            break;
        case Planted::DanglingLink:
            std::filesystem::create_symlink(missing(), name);
            break;
        case Planted::Fifo:
            ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
            break;
        }
    }

    void expectUntouched(const std::filesystem::path& name, Planted kind) {
        EXPECT_EQ(ReadFile(otherFile()), kOtherText) << "the file the link names was written";
        struct stat info {};
        // lstat looks at the name itself and does not follow a link, so a file replaced by a link
        // shows up here. The mask drops the file type and keeps the permission bits.
        ASSERT_EQ(::lstat(otherFile().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u) << "its mode changed";
        EXPECT_FALSE(std::filesystem::exists(missing())) << "the file a dangling link names was made";
        EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(otherFifo())));
        // symlink_status does not follow the link either, so a planted name that was removed and
        // made anew as a plain file gives the wrong type.
        const std::filesystem::file_status status = std::filesystem::symlink_status(name);
        EXPECT_EQ(status.type(), kind == Planted::Fifo ? std::filesystem::file_type::fifo
                                                       : std::filesystem::file_type::symlink);
    }

    // Runs `work` aside, so that an engine that waits on a FIFO fails the test instead of hanging it.
    static bool endsWithin(std::function<void()> work) {
        // The promise is shared with the thread, because after a timeout this function returns
        // while the detached thread may still set it. For the same reason `work` is captured by
        // copy.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ended = done->get_future();
        std::thread([done, work] {
            work();
            done->set_value();
        }).detach();
        return ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    }
};

// The engine passes over an image file it may not use as over a missing one it cannot make: the controller
// starts on nothing, and nothing of the other user's is read, written or made.
TEST_F(PlantedFilesTest, AnImageFilePlantedAsALinkOrAFifoIsNeitherFollowedNorWaitedOn) {
    for (const PlantedCase& c : kPlantedCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty folder, since plant() makes the same names each time.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        plant(imagePath(), c.kind);
        ASSERT_TRUE(endsWithin([this] { start(); })) << "the engine waited on the image file";
        EXPECT_EQ(Memory.program[0], 0);
        expectUntouched(imagePath(), c.kind);
        // Stops the tick of this case before the next one empties the folder and starts the engine
        // again.
        SIMBRIX_NAME(EndDLLTimer)();
    }
}

TEST_F(PlantedFilesTest, ARetentiveFilePlantedAsALinkOrAFifoKeepsNoCountsAndTouchesNothing) {
    for (const PlantedCase& c : kPlantedCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        plant(retentivePath(), c.kind);
        // Loading and counting both run under the time limit, because the retentive file is opened
        // at start-up as well as when a count changes.
        ASSERT_TRUE(endsWithin([this] {
            load(ThreeRetentiveCounters());
            for (uint8_t mask : {0x07, 0x00})
                inputs(mask);
        })) << "the engine waited on the retentive file";
        EXPECT_EQ(::Run.counters[0].count, 1) << "the counters count on";
        expectUntouched(retentivePath(), c.kind);
        SIMBRIX_NAME(EndDLLTimer)();
    }
}

} // namespace
} // namespace enginetest
