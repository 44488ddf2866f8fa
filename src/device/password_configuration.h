#pragma once
// Password Configuration: the password entry on its own, opened from the Device Utilities window of the
// programs whose controllers keep two password levels. It is as wide as one level's column and widens
// for both levels side by side.
#include "device/password_entry.h"

#include <QDialog>

class QLabel;
class QPushButton;
namespace platform {
class LineControl;
}

namespace device {

class frmSetRstPasswordConf : public QDialog, public PasswordEntry {
    Q_OBJECT
  public:
    explicit frmSetRstPasswordConf(QWidget* parent = nullptr);

    QLabel* Label3;
    platform::LineControl* Line1;
    platform::LineControl* Line2;
    QPushButton* cmdComPortSett;
    QPushButton* Command3;

    void Form_Load();
    void ArrangeCompact();
    void EnableControls(bool blnEnabled) override;
    void cmdComPortSett_Click();
    void Command3_Click();

    // Closing is refused while an operation runs, whatever asks for it.
    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void placePasswordEntry(int16_t choice) override;
    void returnToRestingArrangement() override { ArrangeCompact(); }

  private:
    bool operationRuns() const;
    void setWindowWidth(double width);
    void setLinesTo(double right);
    static void widenToCaption(QPushButton& button);
};

} // namespace device
