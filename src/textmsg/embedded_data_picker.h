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
    void OKButton_Click();
    void CancelButton_Click();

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
    void checkFirstDataOption();
    int chosenTimerMode() const;
    // The code of the data option whose radio is checked and visible; 255 when there is none.
    uint8_t checkedDataOption() const;
    bool acceptBlockChoice(QComboBox& list, int16_t missingNumberText, int highestOption,
                           QString (*token)(int, int));

    QString& gstrEmbeddedChar;
    QButtonGroup* kindGroup = nullptr;
    QButtonGroup* dataGroup = nullptr;
    QRadioButton* kindChosen = nullptr;
};

} // namespace textmsg
