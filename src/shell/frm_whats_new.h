#pragma once
// The feature comparison window: nineteen features in two columns, the other controller series and this
// one, each with a tick or a cross. It takes its texts from the string table itself and is not scaled; the
// rows near the bottom move with the language, whose texts wrap differently. When the window is lower
// than its contents, a scroll bar moves them.
#include <QDialog>

#include <array>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
class QScrollBar;

namespace platform {
class LineControl;
}

class frmWhatsNew : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRows = 19;

    // Creating the window loads it.
    explicit frmWhatsNew(QWidget* parent = nullptr);

    QWidget* frameMain = nullptr;
    QLabel* lblFeature = nullptr;
    platform::LineControl* Line1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblKestrin = nullptr;
    QLabel* lblOrbel = nullptr;
    std::array<QLabel*, kRows> Label1{};
    std::array<QLabel*, kRows> Label2{};
    // The buttons of row r are element r (in Frame1) and kRows + r (in Frame2) of the tick array Command1
    // or of the cross array Command2; the other array has no element there.
    std::array<QPushButton*, 2 * kRows> Command1{};
    std::array<QPushButton*, 2 * kRows> Command2{};
    QScrollBar* VScroll1 = nullptr;

    void Form_Load();
    void Form_Resize();
    void Command1_Click(int index);
    void VScroll1_Change();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildRow(int row);
    void placeLanguageDependentRows();
};
