#pragma once
// The world of the ladder window tests: a cleared program, the cursor, palette, run and print state at
// rest, the design screen, and the window itself, either alone (created and loaded as the start-up loads
// it) or inside the main frame started from a command line.
#include "editor/cell_drawing.h"
#include "editor/cell_picture.h"
#include "editor/cell_selection.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/undo_commands.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/view_mode.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/screen.h"
#include "print/print_state.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace laddertest {

inline model::ProgramData& program() {
    return model::program();
}

inline void setCell(int line, int column, int16_t value) {
    program().LadderGrid[line * model::kCellsPerLine + column] = value;
}

inline int16_t cellAt(int line, int column) {
    return program().LadderGrid[line * model::kCellsPerLine + column];
}

inline QRgb rgbOfWord(uint32_t word) {
    return editor::colourOfWord(word).rgb();
}

// The colours as the drawing's pixels hold them.
inline const QRgb kLineRgb = rgbOfWord(0xFF0000);
inline const QRgb kWhiteRgb = rgbOfWord(0xFFFFFF);
inline const QRgb kBlackRgb = rgbOfWord(0x000000);
inline const QRgb kGreyRgb = rgbOfWord(0xE0E0E0);
inline const QRgb kCoilRgb = rgbOfWord(0xFFFFC0);
inline const QRgb kHighlightRgb = rgbOfWord(0xC0C000);

// Whether any pixel of the column x between the rows holds the colour; a pen of two pixels covers the row
// of its line and the one above it.
inline bool columnHas(const QImage& image, int x, int fromY, int toY, QRgb colour) {
    for (int y = std::max(0, fromY); y <= std::min(image.height() - 1, toY); ++y)
        if (image.pixel(x, y) == colour)
            return true;
    return false;
}

inline bool rowHas(const QImage& image, int y, int fromX, int toX, QRgb colour) {
    for (int x = std::max(0, fromX); x <= std::min(image.width() - 1, toX); ++x)
        if (image.pixel(x, y) == colour)
            return true;
    return false;
}

inline int countOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// What the window reads beyond the shared state at rest (reset before every test): a cleared program and
// no undo history.
inline void resetEditorWorld() {
    program() = testsupport::clearedProgram();
    editor::ResetUndoHistory();
    // The frame's load makes the version folder's Undo root; the window alone finds it made.
    model::CreateFolderPath(model::undoRootPath());
}

// The ladder window on its own, loaded with an empty program and shown.
class LadderWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorWorld();
        window = std::make_unique<Form1>();
        window->Form_Load();
        window->show();
    }
    void TearDown() override {
        window.reset();
        editor::ResetUndoHistory();
    }

    // The page drawn afresh from the grid, without the program check.
    void refresh() { editor::RefreshLadderPage(0); }

    void setEditMode(int item) {
        auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
        for (int i = 0; i < 3; ++i)
            checked[i] = i == item;
    }

    // Puts the cursor on a visible cell with the page at a top line, as a user reaching it would.
    void selectAt(int topLine, int16_t kind, int16_t index) {
        window->VScroll1->setValue(topLine);
        window->SelectCell(kind, index);
    }

    static QImage drawingOf(const editor::CellPicture& picture) { return picture.drawing(); }
    static QImage renderOf(QWidget& widget) { return widget.grab().toImage(); }

    std::unique_ptr<Form1> window;
};

// Writes Config.ini with the language chosen, so that the start-up asks nothing.
inline void writeSettledConfig() {
    QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
    QFile file(model::ConfigFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
}

inline int closeSplash(QDialog& dialog) {
    auto& splash = dynamic_cast<opening_form&>(dialog);
    splash.SplashTimer_Timer();
    return splash.result();
}

// The whole program started from a command line: the frame with the ladder window in it.
class LadderInFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorWorld();
        model::openFileHooks().EndProcess = [] { FAIL() << "the start-up ended the process"; };
    }
    void TearDown() override {
        delete shell::mainFrame();
        model::openFileHooks().EndProcess = nullptr;
        model::ReleaseProgramFiles(program().ProgramFilePath);
        editor::ResetUndoHistory();
    }

    bool startWith(const QString& commandLine) {
        writeSettledConfig();
        testsupport::ScriptedModals modals;
        modals.then(closeSplash);
        return shell::Main(commandLine);
    }

    static Form1& ladder() { return *editor::LadderWindow(); }
    static frmMain& frame() { return *shell::mainFrame(); }
    static QString programPath(const QString& name) { return testsupport::homeFolder() + u'/' + name; }
};

} // namespace laddertest
