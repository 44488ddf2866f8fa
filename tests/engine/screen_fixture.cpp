// The keypad driver, the text reader and the golden pictures of the screen tests.
#include "screen_fixture.h"

#include <cstdlib>
#include <fstream>

namespace enginetest {

namespace {

bool IsCursor(uint16_t code) {
    return code == kGlyphCursor || code == kGlyphSelectCursor || code == kGlyphConnectCursor;
}

// Makes a line read the same in both blink phases. The glyph test matters because the cell may
// have been repainted since the cursor was drawn, and then its own content counts.
uint16_t ShownCell(int line, int column) {
    uint16_t code = LcdCell(line, column);
    if (Ui.blinkPhase && IsCursor(code) && line == Ui.blinkRow && column == Ui.blinkColumn)
        return Ui.blinkSavedCell;
    return code;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers the four kind letters as well.
void Chunk(std::string& png, const char* kind, const std::string& data) {
    PutU32(png, uint32_t(data.size()));
    std::string body = std::string(kind, 4) + data;
    png += body;
    PutU32(png, Crc32(body));
}

// A zlib stream of stored blocks: no compressor needed, and the bytes depend on the picture only.
std::string StoredZlib(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t at = 0;
    // Runs at least once, so empty input still gives a final block of length 0. The glass picture
    // is 64 * 18 = 1152 bytes and fits one block.
    do {
        // A stored block gives its length in 16 bits, hence the limit; the length goes out low
        // byte first, followed by its complement.
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        out.push_back(char(n & 0xFF));
        out.push_back(char(n >> 8));
        out.push_back(char(~n & 0xFF));
        out.push_back(char((~n >> 8) & 0xFF));
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(out, (b << 16) | a);
    return out;
}

} // namespace

std::string LcdLine(int line) {
    std::string text;
    for (int c = 0; c < kLcdCells; ++c) {
        // One cell can become several characters, code 138 for example "[138]", so positions in
        // the returned string are not columns.
        uint16_t code = ShownCell(line, c);
        if (code == kGlyphBlank)
            text += ' ';
        else if (code >= 32 && code < 127)
            text += char(code);
        else
            text += "[" + std::to_string(code) + "]";
    }
    return text;
}

std::string LcdScreen() {
    return LcdLine(0) + "|" + LcdLine(1) + "|" + LcdLine(2) + "|" + LcdLine(3);
}

std::string GlassPng() {
    constexpr int width = 129, height = 64, rowBytes = (width + 7) / 8;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto& row = Fake().glass[size_t(y + 8)];
        for (int k = 0; k < rowBytes; ++k) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                int x = 8 * k + bit;
                // Bits past dot 128 stay 0, and testing x first keeps the row index in range. A 1
                // bit is a dot that is not kDotOn, with the top byte of the colour ignored.
                bool lit = x < width && (row[size_t(x)] & 0xFFFFFFu) != kDotOn;
                if (lit)
                    byte = uint8_t(byte | (0x80 >> bit));
            }
            raw.push_back(char(byte));
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutU32(header, width);
    PutU32(header, height);
    // The explicit length keeps the zero bytes, which would end a plain literal: 1 bit per pixel,
    // palette colour, standard compression and filter, no interlace.
    header += std::string("\x01\x03\x00\x00\x00", 5);
    Chunk(png, "IHDR", header);
    // Index 0, a set dot, is black; index 1 is light grey.
    Chunk(png, "PLTE", std::string("\x00\x00\x00\xE9\xE9\xE9", 6));
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", "");
    return png;
}

::testing::AssertionResult GlassMatchesGolden(const std::string& name) {
    std::string path = std::string(QUORVEL_TEST_DATA) + "/" + name + ".png";
    std::string png = GlassPng();
    // The value is not looked at: being set is enough, and nothing is compared in that run.
    if (std::getenv("QUORVEL_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << png;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << "no golden picture " << path;
    std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares file bytes, not pixels, so a change to the encoder above also invalidates the
    // stored pictures.
    if (golden != png) {
        std::ofstream(std::string(::testing::TempDir()) + name + ".actual.png", std::ios::binary) << png;
        return ::testing::AssertionFailure() << "the glass differs from " << path << "; it is written to "
                                             << ::testing::TempDir() << name << ".actual.png";
    }
    return ::testing::AssertionSuccess();
}

void ScreenTest::boot(const Program& program, uint8_t expansions) {
    writeImage(program, false, expansions);
    start(1);
    pass();
}

void ScreenTest::press(uint8_t key) {
    SIMBRIX_NAME(SetNewKeyCode)(key);
    pass();
    SIMBRIX_NAME(ResetNewKeyCode)(key);
    pass();
}

void ScreenTest::keys(std::initializer_list<uint8_t> sequence) {
    for (uint8_t key : sequence)
        press(key);
}

// Rounds up to whole ticks: wait(120) makes three and moves the clock by 150. The tick moves
// before the timer fires, so the handler sees the new time.
void ScreenTest::wait(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 50) {
        Fake().tick += 50;
        Fake().fireTimer();
        pass();
    }
}

void ScreenTest::repaint() {
    LcdFullRefresh();
}

} // namespace enginetest
