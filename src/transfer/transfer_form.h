#pragma once
// The Transfer window: PC > Device writes the program in the editor to the controller, Device > PC reads
// the controller's program into the editor. Each direction is one long conversation with the controller
// run from its button, through the gates (program check, run mode, link, detection, password, stop,
// identification, compatibility) to the two program areas and the configuration block; the link yields
// to the event loop while it waits, so Stop stays usable throughout.
#include "comm/config_block.h"
#include "comm/program_image.h"

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class transfer_form : public QDialog {
    Q_OBJECT
  public:
    explicit transfer_form(QWidget* parent = nullptr);
    ~transfer_form() override;

    QPushButton* pc_to_leg;
    QPushButton* leg_to_pc;
    QPushButton* cmd_stop;
    QGroupBox* Frame1;
    QLabel* Label1;
    QProgressBar* prgBar;
    QPushButton* Command3;
    QPushButton* Command2;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void pc_to_leg_Click();
    void leg_to_pc_Click();
    void cmd_stop_Click();
    void Command2_Click();
    void Command3_Click();
    // Stop is visible exactly while the other buttons are disabled.
    void EnableControls(bool bEnable);

    void done(int result) override;
    // Esc closes the window only when Exit could.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool sendProgram();
    bool writeImageAndBlock(int16_t modelCode);
    bool writeAreasAndBlock(const comm::DeviceImage& image, comm::ConfigShort& cfg8, comm::ConfigLong& cfg11,
                            int16_t modelCode);
    void reportWriteSuccess();
    // The one box of a failed write; `detail` names the file where a file was the cause.
    void reportWriteFailure(const QString& detail = QString());
    void receiveProgram();
    // False when the read failed or its image was refused; `refusal` then says what the image held that
    // the program cannot.
    bool readProgramIntoEditor(int16_t modelCode, QString& refusal);
    void reportReadFailure(const QString& reason = QString());
    bool passGatesBeforeIdentification();
    bool identifyController();
    bool compatibleController();
    bool savedOrDiscardedChanges();
    void deleteImageFile();
    void selectFirstContactCell();
    void showStatus(const QString& text);
    void showAreaProgress(const QString& status);
    void closeOut();
    void showProgress();
};

namespace transfer {

// Transfer > Program: the window shown modally and unloaded again.
void ShowTransferForm(QWidget* owner);

} // namespace transfer
