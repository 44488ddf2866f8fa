#!/usr/bin/env python3
"""Draws the controller's LCD font: 322 glyphs in 9 x 16 dot cells, written as the C++ table
src/engine/lcd_font.cpp, and a preview sheet PNG (16 glyphs a row, each cell framed) to look at.

Usage: make_font.py [output.cpp] [preview.png]

Codes 32..127 are ASCII in a 5 x 7 face set in the 8-dot-wide part of the cell; the other codes are the
firmware's symbols, drawn below by rule. A cell is a list of 16 rows of 9 dots, row 0 on top."""

import os
import struct
import sys
import zlib

W, H = 9, 16
GLYPHS = 322
TOP = 4  # first dot row of an upper-case letter

# 5 x 7 letters, rows top to bottom. Letters marked in DESCENDERS sit two rows lower.
FACE = {
    ' ': ".....|.....|.....|.....|.....|.....|.....",
    '!': "..#..|..#..|..#..|..#..|..#..|.....|..#..",
    '"': ".#.#.|.#.#.|.#.#.|.....|.....|.....|.....",
    '#': ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",
    '$': "..#..|.####|#.#..|.###.|..#.#|####.|..#..",
    '%': "##...|##..#|...#.|..#..|.#...|#..##|...##",
    '&': ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#",
    "'": "..#..|..#..|.#...|.....|.....|.....|.....",
    '(': "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ')': ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
    '*': ".....|..#..|#.#.#|.###.|#.#.#|..#..|.....",
    '+': ".....|..#..|..#..|#####|..#..|..#..|.....",
    ',': ".....|.....|.....|.....|.##..|..#..|.#...",
    '-': ".....|.....|.....|#####|.....|.....|.....",
    '.': ".....|.....|.....|.....|.....|.##..|.##..",
    '/': ".....|....#|...#.|..#..|.#...|#....|.....",
    '0': ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    '1': "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    '2': ".###.|#...#|....#|...#.|..#..|.#...|#####",
    '3': "#####|...#.|..#..|...#.|....#|#...#|.###.",
    '4': "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    '5': "#####|#....|####.|....#|....#|#...#|.###.",
    '6': "..##.|.#...|#....|####.|#...#|#...#|.###.",
    '7': "#####|....#|...#.|..#..|.#...|.#...|.#...",
    '8': ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    '9': ".###.|#...#|#...#|.####|....#|...#.|.##..",
    ':': ".....|.##..|.##..|.....|.##..|.##..|.....",
    ';': ".....|.##..|.##..|.....|.##..|..#..|.#...",
    '<': "...#.|..#..|.#...|#....|.#...|..#..|...#.",
    '=': ".....|.....|#####|.....|#####|.....|.....",
    '>': ".#...|..#..|...#.|....#|...#.|..#..|.#...",
    '?': ".###.|#...#|....#|...#.|..#..|.....|..#..",
    '@': ".###.|#...#|....#|.##.#|#.#.#|#.#.#|.###.",
    'A': ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    'B': "####.|#...#|#...#|####.|#...#|#...#|####.",
    'C': ".###.|#...#|#....|#....|#....|#...#|.###.",
    'D': "###..|#..#.|#...#|#...#|#...#|#..#.|###..",
    'E': "#####|#....|#....|####.|#....|#....|#####",
    'F': "#####|#....|#....|####.|#....|#....|#....",
    'G': ".###.|#...#|#....|#.###|#...#|#...#|.####",
    'H': "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    'I': ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    'J': "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    'K': "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    'L': "#....|#....|#....|#....|#....|#....|#####",
    'M': "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    'N': "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    'O': ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    'P': "####.|#...#|#...#|####.|#....|#....|#....",
    'Q': ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    'R': "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    'S': ".####|#....|#....|.###.|....#|....#|####.",
    'T': "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    'U': "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    'V': "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    'W': "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    'X': "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    'Y': "#...#|#...#|#...#|.#.#.|..#..|..#..|..#..",
    'Z': "#####|....#|...#.|..#..|.#...|#....|#####",
    '[': ".###.|.#...|.#...|.#...|.#...|.#...|.###.",
    '\\': ".....|#....|.#...|..#..|...#.|....#|.....",
    ']': ".###.|...#.|...#.|...#.|...#.|...#.|.###.",
    '^': "..#..|.#.#.|#...#|.....|.....|.....|.....",
    '_': ".....|.....|.....|.....|.....|.....|#####",
    '`': ".#...|..#..|...#.|.....|.....|.....|.....",
    'a': ".....|.....|.###.|....#|.####|#...#|.####",
    'b': "#....|#....|#.##.|##..#|#...#|#...#|####.",
    'c': ".....|.....|.###.|#....|#....|#...#|.###.",
    'd': "....#|....#|.##.#|#..##|#...#|#...#|.####",
    'e': ".....|.....|.###.|#...#|#####|#....|.###.",
    'f': "..##.|.#..#|.#...|###..|.#...|.#...|.#...",
    'g': ".####|#...#|#...#|#...#|.####|....#|.###.",
    'h': "#....|#....|#.##.|##..#|#...#|#...#|#...#",
    'i': "..#..|.....|.##..|..#..|..#..|..#..|.###.",
    'j': "...#.|.....|..##.|...#.|...#.|#..#.|.##..",
    'k': "#....|#....|#..#.|#.#..|##...|#.#..|#..#.",
    'l': ".##..|..#..|..#..|..#..|..#..|..#..|.###.",
    'm': ".....|.....|##.#.|#.#.#|#.#.#|#...#|#...#",
    'n': ".....|.....|#.##.|##..#|#...#|#...#|#...#",
    'o': ".....|.....|.###.|#...#|#...#|#...#|.###.",
    'p': "####.|#...#|#...#|#...#|####.|#....|#....",
    'q': ".####|#...#|#...#|#...#|.####|....#|....#",
    'r': ".....|.....|#.##.|##..#|#....|#....|#....",
    's': ".....|.....|.####|#....|.###.|....#|####.",
    't': ".#...|.#...|###..|.#...|.#...|.#..#|..##.",
    'u': ".....|.....|#...#|#...#|#...#|#..##|.##.#",
    'v': ".....|.....|#...#|#...#|#...#|.#.#.|..#..",
    'w': ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",
    'x': ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    'y': "#...#|#...#|#...#|#...#|.####|....#|.###.",
    'z': ".....|.....|#####|...#.|..#..|.#...|#####",
    '{': "...#.|..#..|..#..|.#...|..#..|..#..|...#.",
    '|': "..#..|..#..|..#..|..#..|..#..|..#..|..#..",
    '}': ".#...|..#..|..#..|...#.|..#..|..#..|.#...",
    '~': ".....|.....|.#...|#.#.#|...#.|.....|.....",
    '\x7f': "#####|#...#|#...#|#...#|#...#|#...#|#####",
}
DESCENDERS = set("gpqy")

# 3 x 7 digits for the two-digit element numbers squeezed into one cell.
NARROW = ["###|#.#|#.#|#.#|#.#|#.#|###", ".#.|##.|.#.|.#.|.#.|.#.|###", "###|..#|..#|###|#..|#..|###",
          "###|..#|..#|###|..#|..#|###", "#.#|#.#|#.#|###|..#|..#|..#", "###|#..|#..|###|..#|..#|###",
          "###|#..|#..|###|#.#|#.#|###", "###|..#|..#|.#.|.#.|.#.|.#.", "###|#.#|#.#|###|#.#|#.#|###",
          "###|#.#|#.#|###|..#|..#|###"]

# Small pictures, each 7 rows by up to 8 dots, set at row TOP like a letter.
PICTURES = {
    26: ".###...|#...#..|#...#..|#######|###.###|###.###|#######",  # locked
    27: ".###...|#...#..|....#..|#######|###.###|###.###|#######",  # unlocked
    146: ".#####.|#..#..#|#..#..#|#..###.|#.....#|#.....#|.#####.",  # time switch: a clock face
    147: "..###..|.#####.|#######|#######|#######|.#####.|..###..",  # input on / coil energised
    148: "..###..|.#...#.|#.....#|#.....#|#.....#|.#...#.|..###..",  # input off / plain coil
    149: "..###..|.#.#.#.|#..#..#|#..#..#|#..#..#|.#.#.#.|..###..",  # toggle coil
    244: "#######|#######|#######|#######|#######|#######|#######",  # output on
    245: "#######|#.....#|#.....#|#.....#|#.....#|#.....#|#######",  # output off
    30: "#......|.##....|...##..|.....##|...##..|.##....|#.#####",  # greater or equal
    31: "......#|....##.|..##...|##.....|..##...|....##.|#####.#",  # less or equal
    154: ".....#.|....#..|#######|...#...|#######|.#.....|#......",  # not equal
}


def blank():
    return [[0] * W for _ in range(H)]


def stamp(cell, art, left, top):
    for r, row in enumerate(art.split('|')):
        for c, dot in enumerate(row):
            if dot == '#' and 0 <= top + r < H and 0 <= left + c < W:
                cell[top + r][left + c] = 1
    return cell


def letter(ch):
    top = TOP + 2 if ch in DESCENDERS else TOP
    return stamp(blank(), FACE[ch], 1, top)


def invert(cell):
    """Inverse video over the 8 x 12 cursor area, so that neighbouring inverse cells keep a gap."""
    for r in range(2, 14):
        for c in range(8):
            cell[r][c] ^= 1
    return cell


def number(n):
    if n < 10:
        return letter(str(n))
    cell = blank()
    stamp(cell, NARROW[n // 10], 1, TOP)
    return stamp(cell, NARROW[n % 10], 5, TOP)


def link(bits):
    """A ladder wire cell: bit 1 to the left, 2 up, 4 to the right, 8 down, meeting at the cell's middle."""
    cell = blank()
    mid_r, mid_c = 8, 4
    if bits & 1:
        for c in range(0, mid_c + 1):
            cell[mid_r][c] = 1
    if bits & 4:
        for c in range(mid_c, W):
            cell[mid_r][c] = 1
    if bits & 2:
        for r in range(0, mid_r + 1):
            cell[r][mid_c] = 1
    if bits & 8:
        for r in range(mid_r, H):
            cell[r][mid_c] = 1
    return cell


def arrow_half(rising, filled):
    """One half of an arrow key picture: a diagonal that rises to the right (or falls), outlined or solid
    on its lower side; two halves side by side or stacked make the four arrows."""
    cell = blank()
    for i in range(8):
        r = (13 - i) if rising else (2 + i)
        r2 = r + (1 if rising else 0)
        for rr in (r, min(r2, 13)):
            cell[rr][i] = 1
        if filled:
            for rr in range(r, 14):
                cell[rr][i] = 1
    return cell


def with_bar(cell):
    for c in range(1, 8):
        cell[TOP + 8][c] = 1
    return cell


def draw(code):
    if 32 <= code <= 127:
        return letter(chr(code))
    if code == 0:  # the browse cursor: a solid 8 x 12 block
        return invert(blank())
    if code == 28:  # the connection cursor: a chequered block
        cell = blank()
        for r in range(2, 14):
            for c in range(8):
                cell[r][c] = (r + c) & 1
        return cell
    if code == 29:
        return letter(':')
    if code in PICTURES:
        return stamp(blank(), PICTURES[code], 1, TOP)
    if code in (2, 8):
        return arrow_half(False, code == 8)
    if code in (3, 150):
        return arrow_half(True, code == 150)
    if code in (4, 6):
        return arrow_half(True, code == 6)
    if code in (5, 7):
        return arrow_half(False, code == 7)
    if 129 <= code <= 143:
        return link(code - 128)
    if code in (151, 152, 153):
        return invert(letter("ABC"[code - 151]))
    if code == 156:  # the inverted time switch
        return invert(draw(146))
    if code == 157:
        return with_bar(draw(148))
    if code == 158:
        return with_bar(letter('S'))
    if code == 159:
        return with_bar(letter('R'))
    if 209 <= code <= 241:
        return number(code - 209)
    if 169 <= code <= 201:
        return invert(number(code - 169))
    if 256 <= code <= 287:
        return number(code - 223)
    if 290 <= code <= 321:
        return invert(number(code - 257))
    return blank()  # 1, 128 and the unused codes


def column_bytes(cell):
    """Byte 2k is column k's upper 8 dots, byte 2k + 1 its lower 8 dots; bit 0 is the top dot."""
    out = []
    for k in range(W):
        for half in (0, 1):
            b = 0
            for i in range(8):
                if cell[8 * half + i][k]:
                    b |= 1 << i
            out.append(b)
    return out


def write_cpp(path, glyphs):
    lines = [
        "// The LCD font: 322 glyphs of 9 x 16 dots, drawn by tools/engine-font/make_font.py (edit the script,",
        "// not this file). Byte 2k of a glyph is column k's upper 8 dots and byte 2k + 1 its lower 8 dots, bit 0",
        "// the top dot; codes 32..127 are ASCII, the others the firmware's symbols.",
        '#include "engine/ui_state.h"',
        "",
        "// clang-format off",
        "const uint8_t LcdGlyphTable[kLcdGlyphs][kLcdGlyphBytes] = {",
    ]
    for code, cell in enumerate(glyphs):
        data = ", ".join(str(b) for b in column_bytes(cell))
        lines.append(f"    {{{data}}}, // {code}")
    lines.append("};")
    lines.append("// clang-format on")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgb_rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_preview(path, glyphs, scale=3, per_row=16):
    """Each glyph at `scale`, on a grey cell with a one-dot white gap, 16 codes a row from code 0."""
    cw, ch = (W + 1) * scale, (H + 1) * scale
    rows = (len(glyphs) + per_row - 1) // per_row
    width, height = per_row * cw, rows * ch
    img = [[255] * (3 * width) for _ in range(height)]
    for code, cell in enumerate(glyphs):
        gx, gy = (code % per_row) * cw, (code // per_row) * ch
        for r in range(H):
            for c in range(W):
                v = 0 if cell[r][c] else 200
                for dy in range(scale):
                    row = img[gy + r * scale + dy]
                    for dx in range(scale):
                        x = 3 * (gx + c * scale + dx)
                        row[x:x + 3] = [v, v, v]
    write_png(path, width, height, img)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    cpp = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "engine", "lcd_font.cpp")
    png = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "preview.png")
    glyphs = [draw(code) for code in range(GLYPHS)]
    write_cpp(cpp, glyphs)
    write_preview(png, glyphs)


if __name__ == "__main__":
    main()
