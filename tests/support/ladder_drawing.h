#pragma once
// Small ladders drawn cell by cell, so that a test reads as the ladder it draws: a line is three contacts,
// each followed by its connection cell, and a coil; everything not drawn stays empty.
#include "model/program_model.h"

#include <algorithm>
#include <cstdint>

namespace drawing {

struct Contact {
    int16_t code;
    int16_t operand;
};

// Elements counted from 1, as the user sees them.
inline Contact element(int16_t code, int n) {
    return {code, int16_t(model::kOperandBase + n - 1)};
}
inline Contact I(int n) {
    return element(model::kInputI, n);
}
inline Contact J(int n) {
    return element(model::kInputJ, n);
}
inline Contact T(int n) {
    return element(model::kTimerT, n);
}
inline Contact C(int n) {
    return element(model::kCounterC, n);
}
inline Contact H(int n) {
    return element(model::kHourMeterH, n);
}
inline Contact X(int n) {
    return element(model::kTextMessageX, n);
}
inline Contact M(int n) {
    return element(model::kAuxRelayM, n);
}
inline Contact Q(int n) {
    return element(model::kOutputQ, n);
}
inline Contact U(int n) {
    return element(model::kOutputU, n);
}
inline Contact V(int n) {
    return element(model::kOutputV, n);
}
inline Contact W(int n) {
    return element(model::kOutputW, n);
}
inline Contact nc(Contact c) {
    return {int16_t(c.code + model::kClosedOffset), c.operand};
}

constexpr Contact empty{model::kEmptyCell, model::kEmptyCell};
constexpr Contact wire{model::kJoiningLink, model::kJoiningLink};

// Connection cells by their links: l left, u up, r right, d down.
constexpr int16_t no = 128, lu = 131, lr = 133, ur = 134, lur = 135, ld = 137, ud = 138, lud = 139, rd = 140,
                  lrd = 141, urd = 142, lurd = 143;

struct Coil {
    int16_t function = model::kEmptyCell;
    Contact element = empty;
};
constexpr Coil noCoil{};

struct Line {
    Contact c1;
    int16_t k1;
    Contact c2;
    int16_t k2;
    Contact c3;
    int16_t k3;
    Coil coil = noCoil;
};

inline void clearLadder() {
    model::program().LadderGrid.fill(model::kEmptyCell);
}

inline void draw(int line, const Line& l) {
    int16_t* cells = model::program().LadderGrid.data() + line * model::kCellsPerLine;
    const int16_t values[model::kCellsPerLine] = {
        l.c1.code, l.c1.operand, l.k1, l.c2.code,       l.c2.operand,        l.k2,
        l.c3.code, l.c3.operand, l.k3, l.coil.function, l.coil.element.code, l.coil.element.operand};
    std::copy(std::begin(values), std::end(values), cells);
}

// A rung that carries I1 straight through to its coil.
inline Line rung(Coil coil, Contact first = I(1)) {
    return {first, lr, wire, lr, wire, lr, coil};
}

} // namespace drawing
