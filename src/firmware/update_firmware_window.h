#pragma once
// The firmware update window: pick a ".qzvx" file, see its version and build date, and Start writes it into
// the connected controller; Stop ends a running update. While an update runs the window stays open: a
// close or Esc asks first, and only a Yes stops the update, after which the window closes.
#include "firmware/update_link.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace firmware {

// The instructions of the help panel, naming the key that the model uses to enter its boot loader.
QString InstructionsHtml(bool okKey);

class frmUpdateFirmware : public QDialog {
    Q_OBJECT

  public:
    // Creating the window loads it.
    explicit frmUpdateFirmware(QWidget* parent = nullptr);
    ~frmUpdateFirmware() override;

    void SetBinFileName(const QString& BinFileName) { FirmwareFilePath = BinFileName; }

    void Form_Load();
    void BrowseBinFile_Click();
    void WriteHexFileButton_Click();
    void StopButton_Click();
    void Command1_Click();
    void Check1_Click();
    // True when the close is cancelled.
    bool Form_QueryUnload();

    bool updateRunning() const { return running_; }
    UpdateLink& updateLink() { return *link_; }

    QLabel* Label8 = nullptr;
    QLineEdit* txtBinFile = nullptr;
    QPushButton* BrowseBinFile = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblDateTime = nullptr;
    QLabel* lblNote = nullptr;
    QProgressBar* prgBar = nullptr;
    QPushButton* WriteHexFileButton = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* Check1 = nullptr;
    QTextEdit* RichTextBox1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkErase = nullptr;
    QCheckBox* chkProgram = nullptr;
    QCheckBox* chkVerify = nullptr;
    QCheckBox* chkBlank = nullptr;

    QString FirmwareFilePath;

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void setIdle(bool idle);
    bool startChecksPass();
    bool connectLinkOrTell();
    void runUpdate();
    void showInstructions();

    std::unique_ptr<UpdateLink> link_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    double heightTwips_ = 0;
};

} // namespace firmware
