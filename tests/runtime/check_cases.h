#pragma once
// Cases of the program check: a small ladder program built line by line, and the exact rows the errors
// panel must show for it in each interface language. Lines and element numbers are written as the user
// sees them (1-based); every case starts from a clean program whose blocks are set up so that only what
// the case builds can give a row.
#include "model/app_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/error_list.h"
#include "runtime/program_check.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace checkcases {

// Element codes and coil functions by the letters the user sees.
constexpr int16_t I = 73, J = 74, Q = 81, U = 85, V = 86, M = 77, T = 84, C = 67, A = 65, P = 80, H = 72,
                  X = 88, Z = 90, Clock = 146;
constexpr int16_t kClosed = 26;
constexpr int16_t Contactor = 148, Remote = 149, RemoteRet = 150, Set = 83, SetRet = 151, Reset = 82,
                  ResetRet = 152, Trigger = 84, Count = 67, Direction = 68, Enable = 69, ResetAll = 65;
// Direction bits of a connection cell.
constexpr int16_t L = 1, Up = 2, R = 4, Down = 8;

struct Element {
    int16_t code;
    int number;
};

inline model::ProgramData& program() {
    return model::program();
}

inline int16_t& cellAt(int line, int cell) {
    return program().LadderGrid[std::size_t((line - 1) * model::kCellsPerLine + cell)];
}

inline void contact(int line, int position, Element e) {
    cellAt(line, 3 * (position - 1)) = e.code;
    cellAt(line, 3 * (position - 1) + 1) = int16_t(209 + e.number);
}

inline void joiningLink(int line, int position) {
    cellAt(line, 3 * (position - 1)) = 133;
    cellAt(line, 3 * (position - 1) + 1) = 133;
}

inline void link(int line, int position, int16_t bits) {
    cellAt(line, 3 * (position - 1) + 2) = int16_t(128 + bits);
}

inline void coil(int line, int16_t function, Element e) {
    cellAt(line, 9) = function;
    cellAt(line, 10) = e.code;
    cellAt(line, 11) = int16_t(209 + e.number);
}

// A well-formed rung: the contacts from position 1 on, joining links in the positions left over, every
// connection linking left and right, and the coil.
inline void rung(int line, std::initializer_list<Element> contacts, int16_t function, Element coilElement) {
    int position = 1;
    for (const Element& e : contacts)
        contact(line, position++, e);
    for (; position <= 3; ++position)
        joiningLink(line, position);
    for (int k = 1; k <= 3; ++k)
        link(line, k, L | R);
    coil(line, function, coilElement);
}

// A DC model with an LCD and all three modules, non-zero presets and days, and analog blocks that compare
// V1 with the reference value: a program with no ladder gives no row.
inline void startCleanProgram() {
    model::ProgramData& p = program();
    p = model::ProgramData{};
    p.LadderGrid.fill(model::kEmptyCell);
    p.ControllerModel = 1;
    p.ExpansionPresent = {1, 1, 1};
    for (auto& timer : p.TimerParams)
        timer[6] = 1;
    for (auto& meter : p.HourMeterParams)
        meter[5] = 1;
    for (auto& clock : p.TimeSwitchParams) {
        clock[1] = 1;
        clock[2] = 7;
    }
    for (auto& analog : p.AnalogParams)
        analog[3] = 0x82;
}

enum class Where { None, Contact1, Contact2, Contact3, Connection1, Connection2, Connection3, Coil };

// A text in the four interfaces; a missing version is the English one.
struct Said {
    const char* english;
    const char* portuguese = nullptr;
    const char* spanish = nullptr;
    const char* polish = nullptr;
};

struct Row {
    const char* line; // "--" for none
    Where where;
    Said description;
};

struct Case {
    const char* name;
    std::function<void()> build;
    std::vector<Row> rows;
};

struct Interface {
    int16_t offset;
    const char* name;
};
constexpr std::array<Interface, 4> kInterfaces = {
    {{0, "English"}, {900, "Portuguese (BR)"}, {1800, "Polish"}, {2700, "Spanish"}}};

inline QString inInterface(const Said& said, int16_t offset) {
    const char* text = offset == 900    ? said.portuguese
                       : offset == 1800 ? said.polish
                       : offset == 2700 ? said.spanish
                                        : said.english;
    return QString::fromUtf8(text ? text : said.english);
}

// The location texts of the panel, as the user reads them in each interface.
inline QString locationText(Where where, int16_t offset) {
    switch (where) {
    case Where::None:
        return QStringLiteral("--");
    case Where::Contact1:
        return inInterface({"Contact-1", "Contato-1", "Contacto-1", "Styk-1"}, offset);
    case Where::Contact2:
        return inInterface({"Contact-2", "Contato-2", "Contacto-2", "Styk-2"}, offset);
    case Where::Contact3:
        return inInterface({"Contact-3", "Contato-3", "Contacto-3", "Styk-3"}, offset);
    case Where::Connection1:
        return inInterface({"Connection-1", "Conexao-1", "Conexión-1", "Połączenie-1"}, offset);
    case Where::Connection2:
        return inInterface({"Connection-2", "Conexao-2", "Conexión-2", "Połączenie-2"}, offset);
    case Where::Connection3:
        return inInterface({"Connection-3", "Conexao-3", "Conexión-3", "Połączenie-3"}, offset);
    case Where::Coil:
        return inInterface({"Coil", "Bobina", "Bobina", "Cewka"}, offset);
    }
    return {};
}

inline std::string shown(const runtime::ErrorRow& row) {
    return (row.kind + QStringLiteral(" | ") + row.line + QStringLiteral(" | ") + row.location +
            QStringLiteral(" | ") + row.description)
        .toStdString();
}

// Builds the case's program afresh in every interface, checks it and compares the panel's rows.
inline void expectRowsInEveryInterface(const Case& c) {
    for (const Interface& language : kInterfaces) {
        SCOPED_TRACE(std::string(c.name) + ", " + language.name);
        startCleanProgram();
        c.build();
        model::appState().LanguageOffset = language.offset;
        runtime::CheckProgram();
        std::vector<std::string> expected;
        for (const Row& row : c.rows)
            expected.push_back(shown({QStringLiteral("Error"), QString::fromLatin1(row.line),
                                      locationText(row.where, language.offset),
                                      inInterface(row.description, language.offset)}));
        std::vector<std::string> actual;
        for (const runtime::ErrorRow& row : runtime::errorList().rows)
            actual.push_back(shown(row));
        EXPECT_EQ(actual, expected);
    }
}

class ProgramCheck : public testing::Test {
  protected:
    void SetUp() override { startCleanProgram(); }
    // Other suites of this program start from the defaults: English, no rows, no links.
    void TearDown() override {
        model::appState() = model::AppState{};
        model::windowLinks() = model::WindowLinks{};
        runtime::errorList() = runtime::ErrorList{};
        model::program() = model::ProgramData{};
    }
};

} // namespace checkcases
