#pragma once
// The world of the grid editing tests: a cleared program with its undo folders, the cursor and the palette
// at rest, no simulation, and stand-ins for the ladder window, the palette and the parameter windows that
// log what the operations asked of them, in order.
#include "editor/editor_state.h"
#include "model/palette_state.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "runtime/run_state.h"
#include "support/program_compare.h"
#include "support/program_fixtures.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gridtest {

using model::program;

inline std::string hex(uint32_t colour) {
    return QString::number(colour, 16).toStdString();
}

inline const char* dialogName(model::BlockDialog dialog) {
    switch (dialog) {
    case model::BlockDialog::timer_form:
        return "timer_form";
    case model::BlockDialog::counter_form:
        return "counter_form";
    case model::BlockDialog::analog_form:
        return "analog_form";
    case model::BlockDialog::frmTimeswitchBlock:
        return "frmTimeswitchBlock";
    case model::BlockDialog::run_text_form:
        return "run_text_form";
    case model::BlockDialog::compare_form:
        return "compare_form";
    case model::BlockDialog::HourMeterFrm:
        return "HourMeterFrm";
    }
    return "?";
}

// What the windows would do, reduced to what the operations can observe: the scroll bar moves the page
// (its change event sets TopLine, as the ladder window's does), pictures have back colours, the palette
// has sixteen comment boxes and category buttons.
struct FakeWindows {
    std::vector<std::string> log;
    std::vector<std::array<int16_t, model::kLadderCells>> gridAtRefresh;
    std::map<std::pair<int, int>, uint32_t> backColours; // (picture array, index); others are white
    bool focusFails = false;
    QString paletteKey;
    std::array<QString, 16> paletteBoxes;
    int paletteScroll = 0;
    std::vector<int> pressedButtons; // 1-based
    int buttonCount = 12;
    // Runs while a modal parameter window is open, as the user's changes in it.
    std::function<void()> whileDialogOpen;

    void note(std::string entry) { log.push_back(std::move(entry)); }

    // Only the entries of the log that start with one of the prefixes.
    std::vector<std::string> entries(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            for (const char* prefix : prefixes)
                if (entry.rfind(prefix, 0) == 0) {
                    out.push_back(entry);
                    break;
                }
        return out;
    }

    void connect() {
        model::WindowLinks& l = model::windowLinks();
        l.RefreshLadderPage = [this](bool check) {
            note("RefreshLadderPage " + std::to_string(check));
            gridAtRefresh.push_back(program().LadderGrid);
        };
        l.VScroll1Value = [] { return int(editor::editorState().TopLine); };
        l.SetVScroll1 = [this](int value) {
            note("SetVScroll1 " + std::to_string(value));
            editor::editorState().TopLine = int16_t(value);
        };
        l.DeselectPresentCell = [this] { note("DeselectPresentCell"); };
        l.SelectCell = [this](int16_t kind, int16_t index) {
            note("SelectCell " + std::to_string(kind) + " " + std::to_string(index));
        };
        l.show_new_contact_selection = [this](int16_t i) {
            note("show_new_contact_selection " + std::to_string(i));
        };
        l.show_new_connect_selection = [this](int16_t i) {
            note("show_new_connect_selection " + std::to_string(i));
        };
        l.show_new_coil_selection = [this](int16_t i) {
            note("show_new_coil_selection " + std::to_string(i));
        };
        l.Pict_contact_Click = [this](int i) { note("Pict_contact_Click " + std::to_string(i)); };
        l.Pict_coil_Click = [this](int i) { note("Pict_coil_Click " + std::to_string(i)); };
        l.CellPictureBackColour = [this](int16_t array, int16_t index) {
            const auto found = backColours.find({array, index});
            return found == backColours.end() ? uint32_t(0xFFFFFF) : found->second;
        };
        l.FocusCellPicture = [this](int16_t array, int16_t index) {
            note("Focus " + std::to_string(array) + " " + std::to_string(index));
            return !focusFails;
        };
        l.ShowContactCell = [this](int16_t i, uint32_t c) {
            note("ShowContactCell " + std::to_string(i) + " " + hex(c));
        };
        l.ShowConnectionCell = [this](int16_t i, uint32_t c) {
            note("ShowConnectionCell " + std::to_string(i) + " " + hex(c));
        };
        l.ShowCoilCell = [this](int16_t i, uint32_t c) {
            note("ShowCoilCell " + std::to_string(i) + " " + hex(c));
        };
        l.DisableClipboardCommands = [this] { note("DisableClipboardCommands"); };
        l.RefreshCommentLabels = [this] { note("RefreshCommentLabels"); };
        l.RefreshErrorsPanel = [this] { note("RefreshErrorsPanel"); };
        l.PaletteKey = [this] { return paletteKey; };
        // A box written while FillingTextBoxes is clear would store its text again: the log tells them apart.
        l.SetPaletteCommentBox = [this](int box, const QString& text) {
            note((editor::editorState().FillingTextBoxes ? "Filled box " : "Box ") + std::to_string(box) +
                 " " + text.toStdString());
            paletteBoxes.at(size_t(box)) = text;
        };
        l.PaletteVScrollValue = [this] { return paletteScroll; };
        l.SetPaletteRowBackColour = [this](int row, uint32_t c) {
            note("PaletteRow " + std::to_string(row) + " " + hex(c));
        };
        l.PaletteButtonCount = [this] { return buttonCount; };
        l.PaletteButtonPressed = [this](int button) {
            return std::find(pressedButtons.begin(), pressedButtons.end(), button) != pressedButtons.end();
        };
        l.ShowBlockDialog = [this](model::BlockDialog dialog, bool modal) {
            note(std::string("ShowBlockDialog ") + dialogName(dialog) + (modal ? " modal" : " modeless"));
            if (modal && whileDialogOpen)
                whileDialogOpen();
        };
        l.UnloadBlockDialog = [this](model::BlockDialog dialog) {
            note(std::string("UnloadBlockDialog ") + dialogName(dialog));
        };
    }
};

class GridEditing : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        testsupport::ResetSharedState();
        windows = FakeWindows{};
        program() = testsupport::clearedProgram();
        ASSERT_TRUE(model::CreateFolderPath(model::undoRootPath()));
        ASSERT_TRUE(model::rebuildUndoFolders());
        windows.connect();
    }
    void TearDown() override { model::windowLinks() = model::WindowLinks{}; }

  public:
    static int16_t& cell(int line, int column) { return program().LadderGrid[line * 12 + column]; }

    static void putContact(int line, int k, int16_t code, int16_t operand) {
        cell(line, 3 * k) = code;
        cell(line, 3 * k + 1) = operand;
    }
    static void putCoil(int line, int16_t function, int16_t code, int16_t operand) {
        cell(line, 9) = function;
        cell(line, 10) = code;
        cell(line, 11) = operand;
    }

    // The cursor as a click on the cell leaves it.
    static void cursorOnContact(int line, int k) {
        editor::EditorState& s = editor::editorState();
        s.CurrentLineStart = int16_t(line * 12);
        s.CurrentCellIndex = int16_t(line * 12 + 3 * k);
        s.CellIsCoil = 0;
        s.SelCellKind = model::kContactCell;
        s.SelCellIndex = int16_t((line - s.TopLine) * 3 + k);
    }
    static void cursorOnCoil(int line) {
        editor::EditorState& s = editor::editorState();
        s.CurrentLineStart = int16_t(line * 12);
        s.CurrentCellIndex = int16_t(line * 12 + 10);
        s.CellIsCoil = 1;
        s.SelCellKind = model::kCoilCell;
        s.SelCellIndex = int16_t(line - s.TopLine);
    }

    static void chooseTool(int16_t family, int16_t code, int16_t operand, int16_t row = 2) {
        model::PaletteState& p = model::paletteState();
        p.PaletteFamily = family;
        p.ToolElementCode = code;
        p.ToolOperand = operand;
        p.SelectedTool = row;
    }

    static QStringList snapshotFiles() {
        return QDir(model::undoState().UndoFolderPath).entryList({QStringLiteral("*.undoredo")}, QDir::Files);
    }
    static int snapshots() { return int(snapshotFiles().size()); }

    static model::ProgramData newestSnapshot() {
        model::ProgramData snapshot;
        EXPECT_TRUE(
            model::loadProgramFile(snapshot, model::snapshotFilePath(model::undoState().UndoFolderPath,
                                                                     model::UndoRedoHistory().UndoAction)));
        return snapshot;
    }

    FakeWindows windows;
};

// The cells in which two grids differ, as "cell: actual != expected" lines; empty when they agree.
using testsupport::expectSameContent;
using testsupport::gridDifferences;

} // namespace gridtest
