#pragma once
// The links through which code below the windows reaches them: the main frame's commands and caption, the
// ladder window, the program-errors panel and the function selector palette. The links are declared here,
// under every window, and each window connects its entries when it exists; an entry without its window is
// skipped, so the model, its history and the frame's own commands work whichever windows are there (and in
// tests without any).
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace model {

// The parameter windows that the properties command opens on an element: the six block dialogs and the
// text-message window.
enum class BlockDialog : uint8_t {
    timer_form,
    counter_form,
    analog_form,
    frmTimeswitchBlock,
    run_text_form,
    compare_form,
    HourMeterFrm,
};

struct WindowLinks {
    // Main frame.
    std::function<void(const QString& caption)> SetCaption;
    std::function<void(bool undoEnabled, bool redoEnabled)> EnableUndoRedoItems;
    std::function<void(bool undoEnabled, bool redoEnabled)> EnableUndoRedoButtons;
    // Ladder window.
    std::function<void(bool withCheck)> RefreshLadderPage;
    std::function<void(int value)> SetVScroll1;
    std::function<void()> menu_prog_errs_Click;
    std::function<void()> Diselect_NumberBar;
    std::function<void()> FindHighlightedCell;
    // Selects the cell named by HighlightedCellKind and HighlightedCellIndex again.
    std::function<void()> ReselectHighlightedCell;
    std::function<void()> DeselectPresentCell;
    std::function<void(int16_t cellIndex)> SelectCellByIndex;
    std::function<void(int index)> Pict_contact_Click;
    std::function<void(int index)> mnuEditProperties_Click;
    // Enables or disables the ladder grid container Picture4.
    std::function<void(bool enabled)> EnablePicture4;
    // Starts BlinkTimer, which enables Picture4 again when it fires.
    std::function<void()> StartBlinkTimer;
    // Program check, its panel and the compiler.
    std::function<void()> RefreshErrorsPanel;
    std::function<void()> WriteCompileDump;
    // Palette.
    // File > New: the palette back on the inputs of the base unit, with every module picture white first.
    std::function<void()> ResetPalette;
    // Shows the palette, or hides it and gives its width to the ladder window once the frame is ready.
    std::function<void(bool visible)> ShowPalette;
    std::function<void()> Form2_Activate;
    std::function<uint8_t()> GetPressedPaletteButton;
    std::function<void(uint8_t button)> PressPaletteButton;
    // Shows runtime::paletteCheckMarks() in the palette's CheckMark pictures.
    std::function<void()> ShowPaletteCheckMarks;
    // The frame's unload: the palette unloads with it instead of hiding.
    std::function<void()> UnloadPalette;
    // Grows (or with a negative amount shrinks) the errors panel and the palette when the toolbar hides.
    std::function<void(int twips)> GrowPanels;

    // The windows the ladder window lays itself out against, connected by each window while it exists:
    // the ladder window keeps left of the palette and docks the errors panel under itself. Null while the
    // window does not exist.
    std::function<QWidget*()> ErrorsPanel;
    std::function<QWidget*()> Palette;
    // The ladder window, which the errors panel docks above itself when the panel is resized.
    std::function<QWidget*()> LadderWindow;
    // The editor commands of the Edit menu, which double as the cells' popup menu.
    // editor_menus::ShowElementPopupMenu: fills the element items of mnuEdit for the cell at
    // CurrentCellIndex (CellIsCoil tells the contact or coil layout).
    std::function<void()> ShowElementPopupMenu;
    // editor_menus::EnableClipboardCommands(enabled): Edit > Cut, Copy, Paste and their buttons.
    std::function<void(bool enabled)> EnableClipboardCommands;
    // editor_menus::EnableMainCommands(enabled): the frame's commands for editing (true) or for a running
    // simulation or device operation (false).
    std::function<void(bool enabled)> EnableMainCommands;

    // What the grid editing operations need of the ladder window. Visible indexes are those of the page:
    // 0..29 for contacts and connections, 0..9 for coils.
    // Form1.SelectCell(kind, index), kind a model::CellKind: puts the cursor on the visible cell and
    // highlights it.
    std::function<void(int16_t kind, int16_t index)> SelectCell;
    std::function<void(int16_t index)> show_new_contact_selection;
    std::function<void(int16_t index)> show_new_connect_selection;
    std::function<void(int16_t index)> show_new_coil_selection;
    std::function<void(int index)> Pict_coil_Click;
    // Form1.VScroll1.Value. Unconnected, the editor's TopLine stands for it (the window keeps them equal).
    std::function<int()> VScroll1Value;
    // The back colour (&HBBGGRR) of a cell picture, its array a model::PictureArray.
    std::function<uint32_t(int16_t array, int16_t index)> CellPictureBackColour;
    // Gives that cell picture the focus; false when it cannot take it.
    std::function<bool(int16_t array, int16_t index)> FocusCellPicture;
    // Draws one visible cell on the given back colour at the window's DrawingScale (editor::ShowContactCell
    // and its kin).
    std::function<void(int16_t index, uint32_t backColour)> ShowContactCell;
    std::function<void(int16_t index, uint32_t backColour)> ShowConnectionCell;
    std::function<void(int16_t index, uint32_t backColour)> ShowCoilCell;
    // editor_menus::RefreshCommentLabels: the element comments under the visible contacts and coils.
    std::function<void()> RefreshCommentLabels;
    // editor_menus::DisableClipboardCommands: a connection cell offers no cut, copy or paste.
    std::function<void()> DisableClipboardCommands;

    // What the grid editing operations need of the palette (Form2).
    // PaletteKey: the shown family's code as three digits ("073"); empty when the palette shows none.
    std::function<QString()> PaletteKey;
    // Form2.Text1(box).Text := text. The box's change handler runs as it does for typing, so it stores the
    // text unless FillingTextBoxes is set.
    std::function<void(int box, const QString& text)> SetPaletteCommentBox;
    // Form2.VScroll1.Value: the page (0..3) of the auxiliary relays shown.
    std::function<int()> PaletteVScrollValue;
    // Form2.Picture2(row).BackColor := colour, for the element rows 0..15.
    std::function<void(int row, uint32_t colour)> SetPaletteRowBackColour;
    // The buttons of Form2.toolBarIOFunction, numbered from 1, and whether button i is pressed.
    std::function<int()> PaletteButtonCount;
    std::function<bool(int button)> PaletteButtonPressed;
    // What the model dialog and model::ApplyModelToUI need of the palette (Form2).
    // editor_menus::SelectElementFamily(family): shows that family's elements in the palette again.
    std::function<void(int16_t family)> SelectElementFamily;
    // Form2.OpenToolBar: opens the palette's "Inputs" category.
    std::function<void()> OpenToolBar;
    // The module pictures Form2.Picture5(0..3): the base unit, then expansion modules A to C.
    std::function<void(int index, bool visible)> SetModulePictureVisible;
    std::function<void(int index, uint32_t colour)> SetModulePictureBackColour;
    // Form2.Picture5_Click(index): makes that module the palette's module.
    std::function<void(int index)> Picture5_Click;
    // Enables or disables the button of Form2.toolBarIOFunction with that key ("Analog Functions", ...).
    std::function<void(const QString& key, bool enabled)> EnablePaletteCategory;
    // The palette window's help context id.
    std::function<void(int contextId)> SetPaletteHelpContext;
    // Form2.Label7.Caption: the model text shown on the palette.
    std::function<void(const QString& text)> SetPaletteModelLabel;

    // The parameter windows. ShowBlockDialog shows one modal (returning when it has closed) or modeless
    // with the main frame as owner; UnloadBlockDialog unloads it, so that it loads afresh on the next show.
    std::function<void(BlockDialog dialog, bool modal)> ShowBlockDialog;
    std::function<void(BlockDialog dialog)> UnloadBlockDialog;
    // The run loop: after every scan pass the open block dialogs show the live values (false when a
    // refresh failed, so that the run ends); at the end of a run every open block dialog goes unstored.
    std::function<bool()> RefreshBlockDialogs;
    std::function<void()> UnloadAllBlockDialogs;

    // What a simulation run needs of the windows that show it.
    // The simulated-I/O window (I_O_form): its 32 input check boxes as bits (box m * 8 + n - 1 is bit
    // m * 8 + n - 1); its lamps coloured from ElementState; placing and showing it at a run's start, and
    // unloading it at the end.
    std::function<uint32_t()> SimulatedInputBoxes;
    std::function<void()> ShowOutputLamps;
    std::function<void()> ShowSimulatedIOWindow;
    std::function<void()> UnloadSimulatedIOWindow;
    // The ladder window's run colours of the visible page (false after an error it has shown).
    std::function<bool()> PaintRunStates;
    // Form1.SelectRung(line); -1 clears the rung highlight.
    std::function<void(int16_t line)> SelectRung;
    // editor::RepaintSelectedCell.
    std::function<void()> RepaintSelectedCell;
    // The main frame's View > Program Errors and View > Function Toolbox, checked and shown (true) or
    // unchecked and hidden (false).
    std::function<void(bool visible)> ShowEditorPanels;
    // The simulated LCD (the text-message window as the device screen): loaded hidden at a run's start
    // on the models that have a screen, with View > Device Screen checked (and shown only on them), shown
    // once the run goes on, refreshed at the end of every scan (false when an error interrupted it), and
    // unloaded with the item unchecked at the end.
    std::function<void()> LoadDeviceScreen;
    std::function<void()> ShowDeviceScreen;
    std::function<bool()> ShowTextMessages;
    std::function<void()> UnloadDeviceScreen;
    // The run-time parameter monitor's refresh of its selected tab: false when it failed.
    std::function<bool()> ShowRunParameters;
    // Unloads the monitor at the end of a run; connected while the monitor is open.
    std::function<void()> UnloadRunParameters;
};

WindowLinks& windowLinks();

template <typename F, typename... Args> void callIfConnected(const F& entry, Args&&... args) {
    if (entry)
        entry(std::forward<Args>(args)...);
}

} // namespace model
