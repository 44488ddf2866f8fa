// What a click, a mouse move or a key on a cell of the ladder window does: select the cell, place the
// palette's element, draw wires and links with the mouse, announce with the mouse pointer what a click
// would do, delete from the keyboard, and carry out the command chosen in the cell's popup menu. While a
// simulation runs the cells only select. A handler that meets an error ends quietly with what it has done.
#include "editor/after_edit.h"
#include "editor/cell_commands.h"
#include "editor/cell_drawing.h"
#include "editor/cell_picture.h"
#include "editor/cell_selection.h"
#include "editor/editor_state.h"
#include "editor/element_properties.h"
#include "editor/grid_operations.h"
#include "editor/ladder_window.h"
#include "editor/mouse_pointers.h"
#include "editor/tool_placing.h"
#include "editor/undo_commands.h"
#include "model/block_usage.h"
#include "model/main_frame.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/input_codes.h"
#include "platform/popup_menu.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>

#include <exception>

namespace {

using editor::editorState;

constexpr int16_t kNoRung = -1;
constexpr int16_t kLeftBit = 1, kUpBit = 2, kRightBit = 4, kDownBit = 8;
constexpr int kLineAbove = -model::kCellsPerLine, kLineBelow = model::kCellsPerLine;

bool running() {
    return runtime::runState().SimulationRunning;
}

bool toolChosen() {
    return model::paletteState().SelectedTool != model::kNoTool;
}

int16_t& gridCell(int index) {
    if (index < 0 || index >= model::kLadderCells)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return model::program().LadderGrid[index];
}

template <typename Body> void quietly(Body body) {
    try {
        body();
    } catch (const std::exception&) {
        // Cell handlers end without a message; what was changed so far stays changed.
    }
}

// The cursor on a visible contact, connection or coil, as the page model maps it to the grid.
void cursorToContact(int16_t index) {
    editor::EditorState& s = editorState();
    s.CurrentLineStart = int16_t((s.TopLine + index / 3) * model::kCellsPerLine);
    s.CurrentCellIndex = int16_t(s.CurrentLineStart + 3 * (index % 3));
}

void cursorToConnection(int16_t index) {
    cursorToContact(index);
    editorState().CurrentCellIndex += 2;
}

void cursorToCoil(int16_t line) {
    editor::EditorState& s = editorState();
    s.CurrentLineStart = int16_t((s.TopLine + line) * model::kCellsPerLine);
    s.CurrentCellIndex = int16_t(s.CurrentLineStart + model::kCoilCodeCell);
}

void showElementPopupMenu() {
    model::callIfConnected(model::windowLinks().ShowElementPopupMenu);
}

void disableClipboardCommands() {
    model::callIfConnected(model::windowLinks().DisableClipboardCommands);
}

QAction* popupItem(int index) {
    model::MainFrameItems* frame = model::MainWindow();
    return frame ? frame->mnuEditProperties[index] : nullptr;
}

// Elements whose block has a parameter window; a coil adds the text messages.
bool isPropertiesElement(int16_t code, bool inCoil) {
    switch (code) {
    case model::kAnalogA:
    case model::kCounterC:
    case model::kHourMeterH:
    case model::kCompareP:
    case model::kTimerT:
    case model::kAnalogAClosed:
    case model::kCounterCClosed:
    case model::kHourMeterHClosed:
    case model::kComparePClosed:
    case model::kTimerTClosed:
    case model::kTimeSwitch:
    case model::kTimeSwitchClosed:
        return true;
    case model::kTextMessageX:
    case model::kTextMessageXClosed:
        return inCoil;
    default:
        return false;
    }
}

// Bands of a cell picture: the middle fifth across (vertical links) and down (wires), both bounds strict;
// each bound is the single-precision product the comparison uses.
struct Bands {
    float left, right, top, middle, bottom;
};

Bands bandsOf(const editor::CellPicture& picture) {
    const float W = float(picture.ScaleWidth()), H = float(picture.ScaleHeight());
    return {float(0.4 * W), float(0.6 * W), float(0.4 * H), float(0.5 * H), float(0.6 * H)};
}

bool inVerticalBand(const Bands& b, float X) {
    return X > b.left && X < b.right;
}

bool inHorizontalBand(const Bands& b, float Y) {
    return Y > b.top && Y < b.bottom;
}

// A vertical link joins a down bit in one line's connection cell with the up bit twelve cells below; a
// click sets or clears the pair together, as the clicked cell has it.
void switchVerticalLink(int cell, int16_t bit, int partnerOffset, int16_t partnerBit) {
    int16_t& own = gridCell(cell);
    const bool had = own & bit;
    own = int16_t(had ? own & ~bit : own | bit);
    const int partner = cell + partnerOffset;
    if (partner < 0 || partner >= model::kLadderCells)
        return;
    int16_t& other = gridCell(partner);
    other = int16_t(had ? other & ~partnerBit : other | partnerBit);
}

void writeCoilFunction(int16_t function) {
    editor::RecordUndo();
    gridCell(editorState().CurrentCellIndex - 1) = function;
}

void lineDelete(Form1& window) {
    editor::DeleteRung();
    window.SelectRung(kNoRung);
}

void lineInsert(Form1& window) {
    editor::InsertRung();
    window.SelectRung(kNoRung);
}

// An output coil's menu checks the one of its four functions just chosen.
void checkOnlyOutputItem(int chosen) {
    for (int i = 0; i < 4; ++i)
        if (QAction* item = popupItem(i))
            platform::setMenuMark(*item, i == chosen);
}

void checkPlainCoilOfAuxRelay() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    platform::setMenuMark(*frame->mnuEditProperties[10], true);
    for (const auto* entries :
         {&frame->mnuEditLevRetNonRet, &frame->mnuEditSetRetNonRet, &frame->mnuEditResetRetNonRet})
        for (QAction* entry : *entries)
            platform::setMenuMark(*entry, false);
}

void setPointer(QWidget& control, const char* key) {
    editor::setMousePointer(control, QString::fromLatin1(key));
}

} // namespace

void Form1::showCellPopupMenu() {
    model::MainFrameItems* frame = model::MainWindow();
    QMenu* menu = frame ? frame->menu(QStringLiteral("mnuEdit")) : nullptr;
    if (menu)
        platform::PopupMenu(*menu, QCursor::pos());
}

void Form1::ContactClick(int16_t Index, int16_t Button) {
    quietly([&] {
        editor::EditorState& s = editorState();
        cursorToContact(Index);
        s.CellIsCoil = 0;
        showElementPopupMenu();
        const double scale = editor::DrawingScale();
        if (Button == platform::vbLeftButton) {
            if (running()) {
                show_new_contact_selection(Index);
            } else if (!toolChosen()) {
                DeselectPresentCell();
                s.SelCellKind = model::kContactCell;
                s.SelCellIndex = Index;
                SelectCell(model::kContactCell, Index);
            } else {
                editor::RepaintSelectedCell();
                DeselectPresentCell();
                s.SelCellKind = model::kContactCell;
                s.SelCellIndex = Index;
                editor::ShowContactCell(Index, editor::HighlightColour, scale);
                editor::PlaceToolElement();
                SelectCell(s.SelCellKind, s.SelCellIndex);
            }
        } else if (Button == platform::vbRightButton) {
            if (running() || !toolChosen()) {
                show_new_contact_selection(Index);
            } else {
                editor::RepaintSelectedCell();
                s.SelCellKind = model::kContactCell;
                s.SelCellIndex = Index;
                editor::ShowContactCell(Index, editor::HighlightColour, scale);
            }
            cursorToContact(Index);
            // The first contact of a line has no connection before it to join.
            if (Index % 3 == 0)
                if (QAction* joiningLink = popupItem(4))
                    joiningLink->setEnabled(false);
            showCellPopupMenu();
        }
    });
}

void Form1::CoilClick(int16_t Index, int16_t Button) {
    quietly([&] {
        editor::EditorState& s = editorState();
        s.CellIsCoil = 1;
        showElementPopupMenu();
        const double scale = editor::DrawingScale();
        if (Button == platform::vbLeftButton) {
            if (running() || !toolChosen()) {
                show_new_coil_selection(Index);
            } else {
                s.SelCellKind = model::kCoilCell;
                s.SelCellIndex = Index;
                editor::ShowCoilCell(Index, editor::HighlightColour, scale);
                cursorToCoil(Index);
                editor::PlaceToolElement();
                SelectCell(s.SelCellKind, s.SelCellIndex);
            }
            cursorToCoil(Index);
            showElementPopupMenu();
        } else if (Button == platform::vbRightButton) {
            if (running() || !toolChosen()) {
                show_new_coil_selection(Index);
            } else {
                s.SelCellKind = model::kCoilCell;
                s.SelCellIndex = Index;
                editor::ShowCoilCell(Index, editor::HighlightColour, scale);
            }
            cursorToCoil(Index);
            showElementPopupMenu();
            showCellPopupMenu();
        }
    });
}

void Form1::Pict_contact_MouseDown(int16_t Index, int16_t Button, int16_t, float, float Y) {
    quietly([&] {
        SelectRung(kNoRung);
        show_new_contact_selection(Index);
        if (Button == platform::vbLeftButton && !running() && !toolChosen())
            joiningLinkClick(Index, Y);
        else
            ContactClick(Index, Button);
    });
}

void Form1::Pict_contact_Click(int16_t Index) {
    quietly([&] {
        if (running()) {
            ContactClick(Index, platform::vbLeftButton);
            return;
        }
        editorState().CellIsCoil = 0;
        showElementPopupMenu();
    });
}

void Form1::Lab_contact_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    quietly([&] {
        SelectRung(kNoRung);
        ContactClick(Index, Button);
        Pict_contact.at(Index)->setFocus();
    });
}

void Form1::Lab_contact_Click(int16_t Index) {
    quietly([&] {
        ContactClick(Index, platform::vbLeftButton);
        Pict_contact.at(Index)->setFocus();
    });
}

void Form1::Lab_contact_DblClick(int16_t) {
    quietly([] { editor::ShowElementProperties(); });
}

void Form1::Lab_coil_DblClick(int16_t) {
    quietly([] { editor::ShowElementProperties(); });
}

// The first press on an element label after a scroll or a re-activation only ends that grace.
void Form1::lblElement_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    quietly([&] {
        SelectRung(kNoRung);
        if (IgnoreNextCellClick) {
            IgnoreNextCellClick = false;
            return;
        }
        ContactClick(Index, Button);
        Pict_contact.at(Index)->setFocus();
    });
}

void Form1::Pict_coil_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    quietly([&] {
        SelectRung(kNoRung);
        CoilClick(Index, Button);
    });
}

void Form1::Pict_coil_Click(int16_t Index) {
    quietly([&] {
        if (running()) {
            CoilClick(Index, platform::vbLeftButton);
            return;
        }
        editorState().CellIsCoil = 1;
        showElementPopupMenu();
    });
}

void Form1::Pict_coil1_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    quietly([&] {
        SelectRung(kNoRung);
        CoilClick(Index, Button);
        Pict_coil.at(Index)->setFocus();
    });
}

void Form1::Lab_coil_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    quietly([&] {
        SelectRung(kNoRung);
        CoilClick(Index, Button);
        Pict_coil.at(Index)->setFocus();
    });
}

void Form1::Lab_coil_Click(int16_t Index) {
    quietly([&] {
        CoilClick(Index, platform::vbLeftButton);
        Pict_coil.at(Index)->setFocus();
    });
}

void Form1::lblOPElement_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    quietly([&] {
        SelectRung(kNoRung);
        if (IgnoreNextCellClick) {
            IgnoreNextCellClick = false;
            return;
        }
        CoilClick(Index, Button);
        Pict_coil.at(Index)->setFocus();
    });
}

void Form1::Pict_connect_MouseUp(int16_t Index, int16_t Button, int16_t, float X, float Y) {
    quietly([&] { connectionClick(Index, Button, X, Y); });
}

// A release on a connection cell switches a vertical link in the middle band across it, a wire segment in
// the middle band down it, and nothing in its corners; the page is redrawn and checked in every case but
// a link beyond the first or last program line.
void Form1::connectionClick(int16_t Index, int16_t, float X, float Y) {
    SelectRung(kNoRung);
    if (IgnoreNextCellClick) {
        IgnoreNextCellClick = false;
        if (!running()) {
            show_new_connect_selection(Index);
            disableClipboardCommands();
        }
        return;
    }
    if (running())
        return;
    disableClipboardCommands();
    show_new_connect_selection(Index);
    cursorToConnection(Index);
    const int cell = editorState().CurrentCellIndex;
    const Bands b = bandsOf(*Pict_connect.at(Index));
    if (inVerticalBand(b, X)) {
        if (Y < b.middle) {
            if (Index < 3 && VScroll1->value() == 0)
                return;
            editor::RecordUndo();
            switchVerticalLink(cell, kUpBit, kLineAbove, kDownBit);
        } else {
            if (Index > 26 && VScroll1->value() == kLastTopLine)
                return;
            editor::RecordUndo();
            switchVerticalLink(cell, kDownBit, kLineBelow, kUpBit);
        }
    } else if (inHorizontalBand(b, Y)) {
        editor::RecordUndo();
        int16_t& bits = gridCell(cell);
        bits ^= X <= b.left ? kLeftBit : kRightBit;
    }
    editor::RefreshLadderPage(-1);
    SelectCell(editorState().SelCellKind, editorState().SelCellIndex);
}

// A left press across the middle of an empty second or third contact lays a joining link through it
// and wires it to both connections; on a joining link it takes the link away and leaves the wires.
void Form1::joiningLinkClick(int16_t Index, float Y) {
    show_new_contact_selection(Index);
    if (Index % 3 == 0 || !inHorizontalBand(bandsOf(*Pict_contact.at(Index)), Y))
        return;
    const int cell = editorState().CurrentCellIndex;
    int16_t& code = gridCell(cell);
    if (code == model::kJoiningLink) {
        editor::RecordUndo();
        code = model::kEmptyCell;
        gridCell(cell + 1) = model::kEmptyCell;
    } else if (code == model::kEmptyCell) {
        editor::RecordUndo();
        code = model::kJoiningLink;
        gridCell(cell + 1) = model::kJoiningLink;
        gridCell(cell - 1) |= kRightBit;
        gridCell(cell + 2) |= kLeftBit;
    } else {
        return;
    }
    editor::RefreshLadderPage(-1);
    DeselectPresentCell();
    SelectCell(editorState().SelCellKind, editorState().SelCellIndex);
}

void Form1::Pict_contact_MouseMove(int16_t Index, int16_t, int16_t, float, float Y) {
    quietly([&] {
        editor::CellPicture& picture = *Pict_contact.at(Index);
        if (running()) {
            setPointer(picture, "Arrow");
        } else if (toolChosen()) {
            setPointer(picture, "Arrow Contact");
        } else {
            const bool joinable =
                inHorizontalBand(bandsOf(picture), Y) && Index % 3 != 0 && lblElement.at(Index)->isHidden();
            setPointer(picture, joinable ? "Horizontal Line" : "Arrow");
        }
    });
}

void Form1::Pict_connect_MouseMove(int16_t Index, int16_t, int16_t, float X, float Y) {
    quietly([&] {
        editor::CellPicture& picture = *Pict_connect.at(Index);
        const Bands b = bandsOf(picture);
        if (running())
            setPointer(picture, "Arrow");
        else if (toolChosen())
            setPointer(picture, "Arrow Not Allowed");
        else if (inVerticalBand(b, X))
            setPointer(picture, "Vertical Line");
        else
            setPointer(picture, inHorizontalBand(b, Y) ? "Horizontal Line" : "Arrow");
    });
}

void Form1::Pict_coil_MouseMove(int16_t Index, int16_t, int16_t, float, float) {
    quietly([&] { setPointer(*Pict_coil.at(Index), toolChosen() ? "Arrow Coil" : "Arrow"); });
}

void Form1::Lab_contact_MouseMove(int16_t Index, int16_t, int16_t, float, float) {
    quietly([&] {
        editor::CellLabel& label = *Lab_contact.at(Index);
        if (toolChosen()) {
            setPointer(label, "Arrow Contact");
            return;
        }
        const int cell = (editorState().TopLine + Index / 3) * model::kCellsPerLine + 3 * (Index % 3);
        setPointer(label, isPropertiesElement(gridCell(cell), false) ? "Properties" : "Arrow");
    });
}

void Form1::Lab_coil_MouseMove(int16_t Index, int16_t, int16_t, float, float) {
    quietly([&] {
        editor::CellLabel& label = *Lab_coil.at(Index);
        if (toolChosen()) {
            setPointer(label, "Arrow Coil");
            return;
        }
        const int cell = (editorState().TopLine + Index) * model::kCellsPerLine + model::kCoilCodeCell;
        setPointer(label, isPropertiesElement(gridCell(cell), true) ? "Properties" : "Arrow");
    });
}

// Keys of contact and coil cells: F4 opens the properties (not with Alt, which closes windows), Delete
// deletes the element, with Shift alone the line, and Shift+Insert inserts a line.
void Form1::cellKeyDown(int16_t KeyCode, int16_t Shift) {
    switch (KeyCode) {
    case platform::vbKeyF4:
        if (!(Shift & platform::vbAltMask))
            editor::ShowElementProperties();
        break;
    case platform::vbKeyDelete:
        if (Shift == platform::vbShiftMask)
            editor::DeleteRung();
        else
            editor::DeleteElement();
        break;
    case platform::vbKeyInsert:
        if (Shift == platform::vbShiftMask)
            editor::InsertRung();
        break;
    default:
        break;
    }
}

void Form1::Pict_contact_KeyDown(int16_t, int16_t KeyCode, int16_t Shift) {
    quietly([&] { cellKeyDown(KeyCode, Shift); });
}

void Form1::Pict_coil_KeyDown(int16_t, int16_t KeyCode, int16_t Shift) {
    quietly([&] { cellKeyDown(KeyCode, Shift); });
}

// Delete empties a connection cell of all four segments; the other half of a vertical link stays.
void Form1::Pict_connect_KeyDown(int16_t, int16_t KeyCode, int16_t) {
    quietly([&] {
        if (KeyCode != platform::vbKeyDelete || running())
            return;
        editor::RecordUndo();
        gridCell(editorState().CurrentCellIndex) = model::kEmptyCell;
        editor::RefreshLadderPage(-1);
    });
}

// The Edit menu follows a cell reached with the keyboard.
void Form1::Pict_contact_KeyUp(int16_t, int16_t, int16_t) {
    quietly([] {
        if (running())
            return;
        editorState().CellIsCoil = 0;
        showElementPopupMenu();
    });
}

void Form1::Pict_coil_KeyUp(int16_t, int16_t, int16_t) {
    quietly([] {
        if (running())
            return;
        editorState().CellIsCoil = 1;
        showElementPopupMenu();
    });
}

// The command the cell item carries since the menu was last built for the cursor cell; none without a frame.
editor::CellItemCommand Form1::cellItemCommandAt(int16_t Index) const {
    const model::MainFrameItems* frame = model::MainWindow();
    if (!frame || Index < 0 || Index >= int16_t(frame->mnuEditProperties.size()))
        return {};
    return editor::cellItemCommand(*frame->mnuEditProperties[std::size_t(Index)]);
}

void Form1::runCellCommand(int16_t Index) {
    using editor::CellCommand;
    const editor::CellItemCommand item = cellItemCommandAt(Index);
    switch (item.command) {
    case CellCommand::NormallyOpen:
        editor::RecordUndo();
        editor::SetNormallyOpen();
        break;
    case CellCommand::NormallyClosed:
        editor::RecordUndo();
        editor::SetNormallyClosed();
        break;
    case CellCommand::DeleteElement:
        editor::DeleteElement();
        break;
    case CellCommand::JoiningLink:
        editor::RecordUndo();
        editor::SetJoiningLink();
        break;
    case CellCommand::LineDelete:
        lineDelete(*this);
        break;
    case CellCommand::LineInsert:
        lineInsert(*this);
        break;
    case CellCommand::Properties:
        editor::ShowElementProperties();
        break;
    case CellCommand::CoilFunction:
        writeCoilFunction(item.coilFunction);
        break;
    case CellCommand::OutputFunction:
        writeCoilFunction(item.coilFunction);
        checkOnlyOutputItem(Index);
        break;
    case CellCommand::PlainAuxRelayCoil:
        writeCoilFunction(model::kCoilStateChange);
        checkPlainCoilOfAuxRelay();
        break;
    case CellCommand::None:
        break;
    }
}

void Form1::mnuEditProperties_Click(int16_t Index) {
    quietly([&] {
        editor::FindHighlightedCell();
        runCellCommand(Index);
        if (editorState().CellIsCoil == 0) {
            editor::ReselectHighlightedCell();
            model::MarkUsedBlocks();
        } else {
            editor::RefreshAfterEdit();
        }
    });
}
