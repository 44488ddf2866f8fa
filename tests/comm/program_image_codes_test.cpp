// The byte-order functions and the two code tables of the program image: element families and coil
// functions, each against its inverse.
#include "comm/endian_conv.h"
#include "comm/program_image.h"
#include "model/program_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace comm;

// The swapped values are written as signed numbers: 0x00FF becomes 0xFF00, which is -256 in 16
// bits. The list includes values whose sign changes in the swap and two, 0 and -1, that swap to
// themselves.
TEST(EndianConv, SwapsBytes) {
    struct Case {
        int16_t value;
        int32_t swapped;
    };
    for (const Case& c : std::vector<Case>{{0x00FF, -256},
                                           {int16_t(0x8000), 0x0080},
                                           {-1, -1},
                                           {0x1234, 0x3412},
                                           {0, 0},
                                           {0x7F00, 0x007F}}) {
        EXPECT_EQ(SwapBytes16(c.value), c.swapped) << c.value;
        // The result is narrowed to int16_t before it is swapped back, since the function takes 16
        // bits.
        EXPECT_EQ(SwapBytes16(int16_t(SwapBytes16(c.value))), c.value) << "twice gives back " << c.value;
    }
    // 99999 is 0x0001869F, so its low byte 0x9F moves to the top and sets the sign bit. The
    // reversed value is therefore negative and must be compared as unsigned to be read as hex.
    EXPECT_EQ(uint32_t(ReverseBytes32(99999)), 0x9F860100u);
    EXPECT_LT(ReverseBytes32(99999), 0);
    EXPECT_EQ(ReverseBytes32(ReverseBytes32(-123456789)), -123456789);
}

// With the flag true the most significant byte comes first, with false the least significant. The
// four fields lie ten bytes apart, so none can overwrite another.
TEST(ProgramImageFields, MultiByteFieldsFollowTheSwapFlag) {
    DeviceImage image{};
    putWord(image, 10, 0x1234, true);
    putWord(image, 20, 0x1234, false);
    putLong(image, 30, 0x01020304, true);
    putLong(image, 40, 0x01020304, false);
    EXPECT_EQ(std::vector<int>(image.begin() + 10, image.begin() + 12), (std::vector<int>{0x12, 0x34}));
    EXPECT_EQ(std::vector<int>(image.begin() + 20, image.begin() + 22), (std::vector<int>{0x34, 0x12}));
    EXPECT_EQ(std::vector<int>(image.begin() + 30, image.begin() + 34), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(image.begin() + 40, image.begin() + 44), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(wordAt(image, 10, true), 0x1234);
    EXPECT_EQ(wordAt(image, 10, false), 0x3412) << "read with the other flag: every field comes back swapped";
    EXPECT_EQ(longAt(image, 40, false), 0x01020304);
}

// One element family with its program codes and the image code of its open contact. A closed
// contact's image code is the open one plus 1, which the tests compute instead of storing it.
struct Family {
    const char* name;
    // X has no closed form, so image code 31, the one after its 30, is free for H, whose pair is
    // 31 and 32.
    int16_t open, closed; // closed -1: none
    uint8_t image;
};

// The open codes of the one-letter names are the ASCII codes of those letters, and the closed
// codes lie 26 higher. TS breaks both patterns with 146 and 156, so the mapping cannot be reduced
// to one sum.
const std::vector<Family> kFamilies = {
    {"I", 73, 99, 0},   {"J", 74, 100, 2},  {"K", 75, 101, 4},    {"L", 76, 102, 6},  {"Z", 90, 116, 8},
    {"T", 84, 110, 10}, {"C", 67, 93, 12},  {"TS", 146, 156, 14}, {"A", 65, 91, 16},  {"P", 80, 106, 18},
    {"M", 77, 103, 20}, {"Q", 81, 107, 22}, {"U", 85, 111, 24},   {"V", 86, 112, 26}, {"W", 87, 113, 28},
    {"X", 88, -1, 30},  {"H", 72, 98, 31},
};

TEST(ProgramImageCodes, ElementFamiliesMapBothWays) {
    for (const Family& f : kFamilies) {
        EXPECT_EQ(ElementCodeToImage(f.open), f.image) << f.name;
        EXPECT_EQ(ImageToElementCode(f.image), f.open) << f.name;
        if (f.closed >= 0) {
            EXPECT_EQ(ElementCodeToImage(f.closed), f.image + 1) << f.name << " closed";
            EXPECT_EQ(ImageToElementCode(uint8_t(f.image + 1)), f.closed) << f.name << " closed";
        }
    }
    // 128 and 133 are no elements but grid cells, the empty cell and the joining link, and pass
    // through unchanged both ways.
    EXPECT_EQ(ElementCodeToImage(128), 128);
    EXPECT_EQ(ElementCodeToImage(133), 133);
    EXPECT_EQ(ImageToElementCode(128), 128);
    EXPECT_EQ(ImageToElementCode(133), 133);
}

// Going to the image, 0 is also the code of an open I, so a caller cannot tell an unknown code
// from that contact. Going back, 0 is no program code and does mark an unknown one.
TEST(ProgramImageCodes, CodesOutsideTheTableBecomeZero) {
    // 114 is 88 + 26, the code a closed X would have if the pattern held for it.
    for (int16_t code : {int16_t(0), int16_t(1), int16_t(114), int16_t(200), int16_t(-1), int16_t(999)})
        EXPECT_EQ(ElementCodeToImage(code), 0) << code;
    // 33 is the first code past the closed H at 32; 127 and 129 are the neighbours of 128.
    for (int code : {33, 34, 100, 127, 129, 255})
        EXPECT_EQ(ImageToElementCode(uint8_t(code)), 0) << code;
}

TEST(ProgramImageCodes, EveryImageCodeOfTheTableIsTheImageOfExactlyOneProgramCode) {
    // An int counter, because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int image = 0; image < 256; ++image) {
        const int16_t program = ImageToElementCode(uint8_t(image));
        // Zero marks a code outside the table. Image code 0 itself is still tested, since it maps
        // to 73.
        if (program != 0) {
            EXPECT_EQ(ElementCodeToImage(program), image) << image;
        }
    }
}

// The same function gets a different image code on different elements: 82 is 3 on output 81, 2 on
// counter 67, and 1 on timer 84 and hour meter 72. Functions that do not fit the element give 0,
// which is also the code of 148 on an output.
TEST(ProgramImageCodes, CoilFunctionsToImageByTheCoilElement) {
    struct Case {
        int16_t function, element;
        uint8_t image;
    };
    const std::vector<Case> cases = {
        {148, 81, 0}, {149, 81, 1},    {83, 81, 2},     {82, 81, 3},  {82, 67, 2},  {82, 84, 1},
        {82, 72, 1},  {82, 77, 3},     {150, 77, 4},    {151, 77, 5}, {152, 77, 6}, {150, 81, 0},
        {151, 84, 0}, {152, 67, 0},    {84, 84, 0},     {67, 67, 0},  {69, 72, 0},  {68, 67, 1},
        {65, 72, 2},  {128, 128, 128}, {133, 133, 133}, {0, 81, 0},   {200, 77, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoilFunctionToImage(c.function, c.element), c.image) << c.function << " on " << c.element;
}

// The element is passed here as its image code, such as 10 for a timer, while CoilFunctionToImage
// takes the program code 84. Mixing the two up would pick the wrong column.
TEST(ProgramImageCodes, ImageCoilFunctionsToProgramByTheCoilElement) {
    // Columns: timer (10), counter (12), hour meter (31), any other element (22, an output).
    struct Row {
        uint8_t image;
        int16_t timer, counter, hourMeter, other;
    };
    // Codes 0 to 2 depend on the element, and from 3 on every column agrees. Unknown codes such as
    // 7 become 0.
    const std::vector<Row> rows = {
        {0, 84, 67, 69, 148},    {1, 82, 68, 82, 149},      {2, 83, 82, 65, 83},
        {3, 82, 82, 82, 82},     {4, 150, 150, 150, 150},   {5, 151, 151, 151, 151},
        {6, 152, 152, 152, 152}, {128, 128, 128, 128, 128}, {133, 133, 133, 133, 133},
        {7, 0, 0, 0, 0},         {200, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ImageToCoilFunction(r.image, 10), r.timer) << int(r.image);
        EXPECT_EQ(ImageToCoilFunction(r.image, 12), r.counter) << int(r.image);
        EXPECT_EQ(ImageToCoilFunction(r.image, 31), r.hourMeter) << int(r.image);
        EXPECT_EQ(ImageToCoilFunction(r.image, 22), r.other) << int(r.image);
    }
}

// Whatever a coil holds, its image code survives a trip through the program: the image never changes
// on a second transfer of a program read back from a controller.
TEST(ProgramImageCodes, CoilImageCodesAreStableThroughTheProgram) {
    // Covers all 256 function values on each family, including those that make no sense there.
    // They may change on the first trip, but their image code must not: 150 on output 81 gives 0,
    // comes back as 148, and gives 0 again.
    for (const Family& f : kFamilies)
        for (int function = 0; function < 256; ++function) {
            // f.open and f.image name the same element, once in each numbering.
            const uint8_t image = CoilFunctionToImage(int16_t(function), f.open);
            const int16_t back = ImageToCoilFunction(image, f.image);
            EXPECT_EQ(CoilFunctionToImage(back, f.open), image) << function << " on " << f.name;
        }
}

TEST(ProgramImageCodes, OnlyTheListedCoilCombinationsChangeOnTheWayBack) {
    struct Case {
        int16_t function, element, comesBack;
    };
    // A function changes when two of them share an image code. On a counter both 2 and 3 read back
    // as 82, so 83 cannot survive there.
    const std::vector<Case> cases = {
        {150, 81, 148}, {151, 81, 148}, {152, 81, 148}, // retentive forms travel only on M
        {150, 84, 84},  {151, 67, 67},  {152, 72, 69},  // and come back as the element's image-0 function
        {83, 67, 82},                                   // S on a counter comes back as R
        {148, 81, 148}, {149, 85, 149}, {83, 84, 83},   {82, 84, 82},   {82, 67, 82},   {68, 67, 68},
        {65, 72, 65},   {69, 72, 69},   {150, 77, 150}, {151, 77, 151}, {152, 77, 152}, {82, 77, 82},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ImageToCoilFunction(CoilFunctionToImage(c.function, c.element), ElementCodeToImage(c.element)),
            c.comesBack)
            << c.function << " on " << c.element;
}

} // namespace
