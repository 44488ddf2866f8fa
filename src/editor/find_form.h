#pragma once
// The Find window: the user names an element by category and number, Find selects its first contact or
// coil after the cursor and Find Next the following ones, wrapping once past the end of the program, until
// the search is back at its first match. The window is modeless, so the ladder can change between presses.
#include <QDialog>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmFind : public QDialog {
    Q_OBJECT

  public:
    // Creating the window loads it.
    explicit frmFind(QWidget* parent = nullptr);

    QGroupBox* Frame2;
    QLabel* Label4;
    QComboBox* cmbFind;
    QLabel* Label5;
    QLineEdit* txtFindVal;
    QPushButton* btnFind;
    QPushButton* btnClose;

    void Form_Load();
    void Form_Activate();
    void btnFind_Click();
    void btnClose_Click();
    // The cursor goes back onto the highlighted cell of the ladder window.
    void Form_QueryUnload();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    void startNewSearch();
    bool CheckFindInput();
    bool searchStep();

    int16_t FirstFoundIndex = -1;
    int16_t SearchNumber = 0;
    QString SearchCategory;
};

namespace editor {

// The one Find window while it is open; null otherwise.
frmFind* FindWindow();
// Edit > Find: opens the window owned by `owner`, or brings the open one to the front.
void ShowFindWindow(QWidget* owner);
// A simulation's start closes the window.
void UnloadFindWindow();

} // namespace editor
