#pragma once
// The program-errors panel: the rows of the last program check in the grid gd1, along the bottom of the
// frame under the ladder window. It only displays; whenever the check has run, the panel refills gd1 from
// the error list. Closing it only hides it, and resizing it docks the ladder window above it. The check
// reaches it only through the model's window links.
#include <QWidget>

#include <cstdint>

class QCloseEvent;
class QResizeEvent;
class QShowEvent;
class QTableWidget;

class error_form : public QWidget {
    Q_OBJECT

  public:
    // The unload modes that QueryUnload tells apart: a close by the user, or one by code.
    static constexpr int16_t vbFormControlMenu = 0; // the window's own close command
    static constexpr int16_t vbFormCode = 1;        // an unload in the program's code
    static constexpr int16_t vbFormMDIForm = 4;     // the main frame closing

    // Creating the panel loads it, hidden, with the rows of the last check.
    explicit error_form(QWidget* parent = nullptr);
    ~error_form() override;

    QTableWidget* gd1 = nullptr;

    void Form_Load();
    void Form_Resize();
    // True when the close is cancelled: the panel hides instead of unloading.
    bool Form_QueryUnload(int16_t UnloadMode);
    void Form_Unload();

    // Refills gd1 from runtime::errorList(), one row per finding below the header.
    void ShowErrorRows();
    // Closes the panel for good, as the main frame does when it closes.
    void UnloadWithFrame();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // A window's first showing is a resize of its own: the grid is laid out for the size it is shown at.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildGrid();
    void keepMinimumSize();
    void layOutGrid();
    void dockLadderWindow();
    void keepLeftOfPalette();
    void setLadderWindowWidth(double twips);
    void setCell(int row, int column, const QString& text);

    // Lets one docking pass run at a time.
    bool ResizeInProgress = false;
    int16_t pendingUnloadMode_ = vbFormCode;
};
