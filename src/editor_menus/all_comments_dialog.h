#pragma once
// The dialog in which every element comment of the program is read and edited at once: one tab per
// element family, a grid of element names and comments, and a text box laid over the comment cell being
// edited. It edits copies; Apply and OK write them into the program, Cancel and Escape drop them.
#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class QEvent;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

class frmAllComments : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kFamilies = 17;

    // Creating the dialog loads it; it is meant to be shown once and then destroyed.
    explicit frmAllComments(QWidget* parent = nullptr);

    QTabBar* tabComments = nullptr;
    QFrame* tabBody = nullptr;
    QTableWidget* grdComment = nullptr;
    QLineEdit* txtComment = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // One copy per family, in the order of the tabs as designed.
    std::array<std::vector<QString>, kFamilies> CommentCopies;
    // 1-based, in the tab strip's current tabs.
    int16_t SelectedTabIndex = 0;
    int16_t ShownTabIndex = 0;

    void Form_Load();
    void ShowComment(int16_t TabIndex);
    void StoreComment(int16_t TabIndex);
    void LoadCommentCopies();
    void SaveCommentCopies();
    void SetApplyEnabled(bool enabled);

    void OKButton_Click();
    void ApplyButton_Click();
    void CancelButton_Click();
    void tabComments_Click();
    void grdComment_EnterCell();
    void grdComment_LeaveCell(int row, int column);
    void grdComment_Scroll();
    void txtComment_Change();
    // True when the character is kept; "," and "&" are dropped.
    bool txtComment_KeyPress(int16_t KeyAscii);

    // The design key of the tab at a 1-based index ("Input I", "Timers"), empty outside the strip.
    QString tabKeyAt(int16_t TabIndex) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildTabs();
    void buildGrid();
    void buildButtons();
    void removeMissingTabs();
    void removeTab(const char* key);
    void setColumnWidths();
    // The family (index into CommentCopies) of the tab at a 1-based index, or -1.
    int familyOfTab(int16_t TabIndex) const;
    bool isCommentCell(int row, int column) const;
    void hideCommentBox();
};
