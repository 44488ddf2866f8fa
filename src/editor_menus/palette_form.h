#pragma once
// The function selector palette: a vertical toolbar of element families, a module picker for the inputs
// and relay outputs, and 16 element rows with a check mark and a comment box each. Choosing a row makes
// its element the tool that the ladder window places into the next cell clicked. The window lives as long
// as the frame: closing it only hides it, and it goes with the frame.
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QWidget>

#include <array>
#include <cstdint>

class QAction;
class QActionGroup;
class QCloseEvent;
class QResizeEvent;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;

namespace editor_menus {

// A picture box or label of the palette: a back colour word (&HBBGGRR) and a click.
class PaletteBox : public QLabel {
    Q_OBJECT
  public:
    explicit PaletteBox(QWidget* parent = nullptr);
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t colour);

  signals:
    void Click();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    uint32_t backColor_ = 0xFFFFFF;
};

} // namespace editor_menus

class Form2 : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRows = 16;
    static constexpr int kButtons = 13; // 11 families, a separator, Show/Hide

    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    QToolBar* toolBarIOFunction = nullptr;
    QActionGroup* familyGroup = nullptr;
    // toolBarIOFunction's buttons 1 to 13 by position; the key of each is its data().
    std::array<QAction*, kButtons> Buttons{};
    QHash<QString, QIcon> ImageList1;
    QScrollBar* VScroll1 = nullptr;
    QFrame* picDetailControls = nullptr;
    QFrame* Picture6 = nullptr;
    std::array<editor_menus::PaletteBox*, 4> Picture5{};
    std::array<QLabel*, 4> ModuleLabels{}; // Label3 to Label6
    std::array<editor_menus::PaletteBox*, 3> Label1{};
    QFrame* Picture8 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QLabel*, kRows> CheckMark{};
    std::array<editor_menus::PaletteBox*, kRows> Picture2{};
    std::array<editor_menus::PaletteBox*, kRows> lblElement{};
    std::array<QLineEdit*, kRows> Text1{};
    QPushButton* Command1 = nullptr;
    QLabel* picNote = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* Label7 = nullptr;

    void Form_Load();
    void Form_Activate();
    void p3_common(int16_t Index);
    void Picture5_Click(int16_t Index);
    void p5_common(int16_t Index);
    void toolBarIOFunction_ButtonClick(QAction* Button);
    void ShowDetails(bool bDetail);
    // Keeps the window within its size limits and the ladder window beside it.
    void Form_Resize();
    // Presses the family button of an element code and shows that family; the module and the detail panel
    // stay as they are.
    void SelectFunctionTool(int16_t ToolElement);
    void DisableDefaultContexMenu();
    void EnableDefaultContexMenu();
    void Form_Unload();
    // The frame's closing: the one close that unloads the palette instead of hiding it.
    void UnloadWithFrame();
    void OpenToolBar();
    void Command1_Click();
    void VScroll1_Change();
    void Text1_Change(int16_t Index);
    // True when the key is kept; "," and "&" are dropped.
    bool Text1_KeyPress(int16_t Index, int16_t KeyAscii);

    // The button keyed so, or null.
    QAction* buttonByKey(const QString& key) const;
    static QString keyOf(const QAction* button);
    bool hasCheckMark(int row) const;
    // Writes one element row as the fill does: label, comment (without storing it back), enabled box.
    void showRow(int row, const QString& label, const QString& comment, bool element);
    // Shows the marks of runtime::paletteCheckMarks().
    void ShowCheckMarks();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool resizing_ = false;
    int pagerLeft_ = -1; // the relay pager's place once the window is scaled
    bool unloading_ = false;
    void fitLadderWindowBeside(double paletteLeft);
    void keepPagerInside();
    void buildToolbar();
    void buildModulePicker();
    void buildRows();
    void buildPanelFoot();
    void connectLinks();
    void connectModelLinks();
    void SelectFamilyByKey(const QString& key);
    void setButtonKey(QAction* button, const QString& key);
    void hideAndWidenLadder();
};

namespace editor_menus {

// The palette window while it exists, else null.
Form2*& PaletteWindow();

} // namespace editor_menus
