#pragma once
// The dialog that chooses one live value to embed in a text message: a counter, timer or hour meter of
// the ladder with the value to show, an analog input of the configured hardware, the date or the time.
// It hands its choice to the editor as an embedded-data token, "" when nothing was chosen.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace textmsg {

class dlgSoftMsgEmbeddedData : public QDialog {
    Q_OBJECT

  public:
    // `embeddedChar` is the editor's gstrEmbeddedChar, which receives the token.
    dlgSoftMsgEmbeddedData(QString& embeddedChar, QWidget* parent = nullptr);

    void SetSoftMessageParams();
    void optKind_Click(QRadioButton* option);
    void cmbCounterNo_Click();
    void cmbTimerNo_Click();
    void cmbHourMeterNo_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void OKButton_Click();
    void CancelButton_Click();

    // The data option of the radio clicked last; 255 for none, as after a change of kind or block or an
    // accepted choice. It outlives the dialog.
    static uint8_t& SelectedDataOption();

    std::array<QLabel*, 6> Label1{};
    QRadioButton* optCounter = nullptr;
    QRadioButton* optTimer = nullptr;
    QRadioButton* optAnalog = nullptr;
    QRadioButton* optHourMeter = nullptr;
    QRadioButton* optDate = nullptr;
    QRadioButton* optTime = nullptr;
    QComboBox* cmbCounterNo = nullptr;
    QComboBox* cmbTimerNo = nullptr;
    QComboBox* cmbAnalogNo = nullptr;
    QComboBox* cmbHourMeterNo = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

  private:
    void createControls();
    void Form_Load();
    void hideDataOptions();
    void resetDataOption();
    int chosenTimerMode() const;
    bool acceptBlockChoice(QComboBox& list, int16_t missingNumberText, int highestOption,
                           QString (*token)(int, int));

    QString& gstrEmbeddedChar;
    QButtonGroup* kindGroup = nullptr;
    QButtonGroup* dataGroup = nullptr;
};

} // namespace textmsg
