#pragma once
// The ladder window: ten of the program's 250 lines at a time, drawn as a page of cell pictures (three
// contacts, three connections and one coil per line) under a vertical scroll bar whose value is the first
// visible line. The page is only a view: every cell picture shows the grid cell that the page model maps
// it to, and the editor's cursor names a grid cell, so scrolling moves the highlight with the page while
// the cursor stays on its ladder cell. What a click or key does to a cell is in cell_editing.cpp, how a
// cell is drawn in cell_drawing.cpp.
#include "editor/cell_commands.h"
#include "editor/editor_state.h"
#include "platform/mouse_wheel_hook.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QKeyEvent;
class QTimer;

namespace editor {
class CellLabel;
class CellPicture;
} // namespace editor

class Form1 : public QWidget, public platform::MouseWheelTarget {
    Q_OBJECT

  public:
    static constexpr int kVisibleLines = 10;
    static constexpr int kPageCells = 30; // contacts, and connections, of a page
    static constexpr int16_t kLastTopLine = editor::kLastTopLine;

    // Creating the window builds its controls at their design places; Form_Load loads it.
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Events of the window.
    void Form_Load();
    void Form_Resize();
    void Form_Activate();
    void Form_Deactivate();
    void Form_KeyDown(int16_t KeyCode, int16_t Shift);
    void Form_Unload();
    void VScroll1_Change();
    void HScroll1_Change();
    void tmrScroller_Timer();
    void BlinkTimer_Timer();

    // Public operations of the window.
    void menu_prog_errs_Click();
    void SelectCell(int16_t kind, int16_t index);
    void DeselectPresentCell();
    void show_new_contact_selection(int16_t index);
    void show_new_connect_selection(int16_t index);
    void show_new_coil_selection(int16_t index);
    void SelectRung(int16_t line);
    void Diselect_NumberBar();
    void MouseWheel(int32_t& MouseKeys, int32_t& Rotation, int32_t& Xpos, int32_t& Ypos) override;

    // Cell editing: clicks, keys and the popup commands of the cells.
    void ContactClick(int16_t Index, int16_t Button);
    void CoilClick(int16_t Index, int16_t Button);
    void Pict_contact_Click(int16_t Index);
    void Pict_coil_Click(int16_t Index);
    void Pict_coil_KeyUp(int16_t Index, int16_t KeyCode, int16_t Shift);
    void mnuEditProperties_Click(int16_t Index);

    // Events of the cell controls.
    void Pict_contact_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_contact_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_contact_KeyDown(int16_t Index, int16_t KeyCode, int16_t Shift);
    void Pict_contact_KeyUp(int16_t Index, int16_t KeyCode, int16_t Shift);
    void Lab_contact_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Lab_contact_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Lab_contact_Click(int16_t Index);
    void Lab_contact_DblClick(int16_t Index);
    void lblElement_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_connect_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_connect_MouseUp(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_connect_KeyDown(int16_t Index, int16_t KeyCode, int16_t Shift);
    void Pict_coil_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_coil_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Pict_coil_KeyDown(int16_t Index, int16_t KeyCode, int16_t Shift);
    void Pict_coil1_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Lab_coil_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Lab_coil_MouseMove(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Lab_coil_Click(int16_t Index);
    void Lab_coil_DblClick(int16_t Index);
    void lblOPElement_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);

    // Line comments: the boxes' filter, their own keys and how their edits reach the program.
    QString FindSpecialCharacter(const QString& text);
    void Text1_Change(int16_t Index);
    // True when the key was the box's own (its clipboard keys and select-all) or was refused.
    bool Text1_KeyDown(int16_t Index, int16_t KeyCode, int16_t Shift);
    bool Text1_KeyPress(int16_t Index, const QKeyEvent& key);
    void Text1_GotFocus(int16_t Index);
    void Text1_KeyUp(int16_t Index);
    void Text1_LostFocus(int16_t Index);

    // Print-footer mode: the project information under the grid edited in place.
    void ShowFooter();
    void ShowControls(int16_t bShow);

    // The rung-number bar and files dropped on the window.
    void Command2_GotFocus(int16_t Index);
    void Command2_MouseUp(int16_t Index, int16_t Button);
    void OLEDragDrop(const QMimeData& Data);

    // Controls, named as the code reaches them by name (platform::findControl).
    QWidget* Picture4 = nullptr;   // the page
    QWidget* picRungNum = nullptr; // the rung-number bar
    QPushButton* Command1 = nullptr;
    std::array<QPushButton*, kVisibleLines> Command2{};
    QWidget* picHScroll = nullptr; // the horizontally scrolled part of the page
    std::array<QLabel*, 8> Command3{};
    std::array<editor::CellPicture*, kPageCells> Pict_contact{};
    std::array<editor::CellLabel*, kPageCells> lblElement{};
    std::array<editor::CellLabel*, kPageCells> Lab_contact{};
    std::array<editor::CellPicture*, kPageCells> Pict_connect{};
    std::array<editor::CellPicture*, kVisibleLines> Pict_coil{};
    std::array<editor::CellPicture*, kVisibleLines> Pict_coil1{};
    std::array<editor::CellLabel*, kVisibleLines> lblOPElement{};
    std::array<editor::CellLabel*, kVisibleLines> Lab_coil{};
    std::array<QPlainTextEdit*, kVisibleLines> Text1{};
    QWidget* Picture1 = nullptr;       // the print-footer panel
    std::array<QLineEdit*, 6> Text2{}; // footer fields by ProjectInfo entry; 4 is the date picker's place
    std::array<QLabel*, 6> Label4{};
    QDateEdit* DTPPrintDate = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command4 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QTimer* tmrScroller = nullptr;
    QTimer* BlinkTimer = nullptr;

    // The window's own state.
    int16_t SelectedRung = -1;        // visible line selected as a whole, -1 none
    bool IgnoreNextCellClick = false; // the next label press or connection release only selects
    bool FirstActivation = false;
    bool ResizeInProgress = false;
    QString CommentTextBefore; // the comment box text the filter falls back to

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildPage();
    void buildRungNumberBar();
    void buildHeadings();
    void buildCells();
    void buildCommentBoxes();
    void buildScrollBarsAndTimers();
    void buildFooterPanel();
    void connectCommentBoxes();
    void connectRungNumberBar();
    void acceptDroppedFiles();
    bool rungButtonEvent(int16_t index, QEvent& event);
    bool fileDropEvent(QEvent& event);
    bool commentBoxEvent(int16_t index, QEvent& event);
    void enterFooterMode();
    void leaveFooterMode();
    void restoreEditingAfterFooter();
    void connectCellEvents();
    void connectLinks();
    void disconnectLinks();
    // The picture showing visible cell `index` of a model::CellKind; null when there is none.
    editor::CellPicture* cellPicture(int16_t kind, int16_t index) const;
    void watchKeysOfControls();
    void followMdiActivation();

    void PaintRung(int16_t line, int16_t state);
    void SetCellHelpContext();
    void scrollDown();
    void scrollUp();
    void navigateContactsOrConnections(int16_t KeyCode);
    void navigateCoils(int16_t KeyCode);
    void selectOfKind(int16_t kind, int16_t index);
    void applyScreenFonts();
    void showPanelsOfLoad();

    // The cell edits behind the clicks and keys.
    void joiningLinkClick(int16_t Index, float Y);
    void connectionClick(int16_t Index, int16_t Button, float X, float Y);
    void cellKeyDown(int16_t KeyCode, int16_t Shift);
    editor::CellItemCommand cellItemCommandAt(int16_t Index) const;
    void runCellCommand(int16_t Index);
    void showCellPopupMenu();

    // The window as the frame arranges it: its MDI sub-window, or itself when it stands alone.
    QWidget& frameWindow();
    QPointer<QMdiSubWindow> activeSubWindow_;
    bool settingCommentText_ = false;
    using FooterTexts = std::array<QString, 6>;
    FooterTexts footerPanelTexts() const; // the panel's values as ProjectInfo 0 to 5 keeps them
    FooterTexts footerTextsShown_;
    bool footerPanelFilled_ = false;
    struct FooterSavedVisibility {
        bool PaletteVisible = false;
        bool ErrorsPanelVisible = false;
        bool ToolbarVisible = false;
    } footerSavedVisibility_;
};

namespace editor {

// The one ladder window; null until the start-up creates it.
Form1*& LadderWindow();

} // namespace editor
