#pragma once
// The analog scaling dialog frmAnalogScaling: for each analog input V1 to V8 the value at 10 V (maximum),
// the value at 0 V (minimum) and the number of decimals shown, one tab per module. Inputs of an absent
// expansion module are set back to the default range when the dialog opens. OK checks and stores all
// eight channels at once.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class QToolButton;

namespace blocks {

class NumberBox;

// The preview of a box's text with `decimals` decimals: five digits at least with "." before the last
// ones and the sign in front (1000 with 2 is 010.00). With no decimals the text itself, or while the
// maximum is typed the number it reads as (007 shows 7). Empty for a text that is no number.
QString ScalingPreview(const QString& text, int decimals, bool typingMaximum);
// The box when the user leaves it: 0 for zero, an empty box or "-" alone; the range ends beyond them.
QString ScalingBoxOnLeave(const QString& text);
// The value a box holds for the checks at OK: empty and "-" alone are 0; nothing for a misplaced sign.
std::optional<double> ScalingBoxValue(const QString& text);
// A whole value into a record's sign byte and five digits (fields `sign` to `sign` + 5).
void StoreScalingValue(int value, std::array<uint8_t, 13>& record, int sign);

// Two small arrows beside a box: each click steps its value by one within -32768 to 32767.
class UpDownButtons : public QWidget {
    Q_OBJECT
  public:
    UpDownButtons(NumberBox& buddy, QWidget* parent);
    void step(int by);

  signals:
    void Change();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    NumberBox& buddy_;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

class frmAnalogScaling : public QDialog {
    Q_OBJECT
  public:
    explicit frmAnalogScaling(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void btnOk_Click();
    void tabModule_Click();

    QTabBar* tabModule = nullptr;
    std::array<QGroupBox*, 4> moduleFrames{}; // frmBase, frmExtA, frmExtB, frmExtC
    std::array<NumberBox*, 8> txtMax{};
    std::array<NumberBox*, 8> txtMin{};
    std::array<UpDownButtons*, 8> UpDown1{};
    std::array<UpDownButtons*, 8> UpDown2{};
    std::array<QComboBox*, 8> cboDecimalPoint{};
    std::array<QLabel*, 8> lblMax{};
    std::array<QLabel*, 8> lblMin{};
    QPushButton* btnOk = nullptr;
    QPushButton* Command2 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildChannelRow(int channel, QGroupBox* frame, int row);
    void showPreviews(int channel, bool typingMaximum);
    void loadChannelPair(int first);
    bool rangeCheckPasses();
    bool signCheckPasses();
    void storeAllChannels();

    bool activated_ = false;
};

} // namespace blocks
