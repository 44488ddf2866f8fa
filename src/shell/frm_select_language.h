#pragma once
// The first-run language dialog: the four interface languages, each named in English and in its own
// words since nobody has chosen a language yet, with the desktop's language chosen to begin with. Closing it,
// by OK or by its close box, records the answer in Config.ini; only OK counts as answered, so closing it
// otherwise brings it back at the next start.
#include <QDialog>

class QCloseEvent;
class QComboBox;
class QPushButton;
namespace platform {
class LineControl;
}

class frmSelectLanguage : public QDialog {
    Q_OBJECT
  public:
    explicit frmSelectLanguage(QWidget* parent = nullptr);

    QComboBox* cmbLanguage;
    QPushButton* cmdOK;
    platform::LineControl* Line2;
    platform::LineControl* Line3;

    void Form_Load();
    void cmdOK_Click();
    void Form_Unload();

    // Esc closes nothing: the dialog has no cancel button.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool okPressed_ = false;
};
