// The controller's keypad and display as a test drives them: keys pressed and released one pass apart,
// time let pass in ticks, the text buffer read back as lines, and the LCD glass painted in full and
// compared with a small golden PNG.
#pragma once

#include "engine_fixture.h"

#include "engine/ui_state.h"

#include <string>

namespace enginetest {

// What the text buffer shows: printable codes as themselves, the blank cell as a space, any other glyph
// as [code]. The cell under a cursor in its on phase shows what the cursor covers.
std::string LcdLine(int line);
std::string LcdScreen();

// The glass as a 1-bit PNG: 129 x 64 dots, black where a dot is set.
std::string GlassPng();
// Compares the glass with tests/engine/data/<name>.png; with QUORVEL_UPDATE_GOLDEN set, writes it.
::testing::AssertionResult GlassMatchesGolden(const std::string& name);

class ScreenTest : public EngineTest {
  public:
    // A controller that starts stopped, on the root menu.
    void boot(const Program& program = Program{}, uint8_t expansions = 0);
    void press(uint8_t key);
    void keys(std::initializer_list<uint8_t> sequence);
    // Lets `ms` pass in 50 ms ticks, one main-loop pass after each.
    void wait(uint32_t ms);
    void repaint();
    std::vector<uint8_t> imageFile() { return ReadFile(imagePath()); }
    uint8_t programByte(int offset) { return imageFile().at(size_t(2 * kConfigBytes + offset)); }
};

constexpr uint8_t Right = kKeyRight, Esc = kKeyEsc, Up = kKeyUp, Del = kKeyDelete, Ins = kKeyInsert,
                  Left = kKeyLeft, Enter = kKeyEnter, Down = kKeyDown;

} // namespace enginetest
