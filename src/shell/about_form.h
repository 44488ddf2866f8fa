#pragma once
// The About box: the program's name, its version and a picture, closed by OK or Esc. Shift and a right
// click on the picture toggle a hidden label that scrolls up the picture and now and then changes colour.
#include <QColor>
#include <QDialog>
#include <QRandomGenerator>

#include <cstdint>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

class about_form : public QDialog {
    Q_OBJECT
  public:
    // Creating the box loads it.
    explicit about_form(QWidget* parent = nullptr);

    QLabel* Label7 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* lblEsterEgg = nullptr;
    QTimer* tmrEsterEgg = nullptr;
    QPushButton* Command1 = nullptr;

    // Ticks of tmrEsterEgg since the scrolling label last changed colour.
    int16_t EsterEggTicks = 0;

    // The colour changes draw from this source; a test seeds it to know the colours.
    void seedRandom(quint32 seed) { random_.seed(seed); }

    void Form_Load();
    void Command1_Click();
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift);
    void Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void lblEsterEgg_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void tmrEsterEgg_Timer();

    // The 16 standard colours by number, 0 black to 15 bright white.
    static QColor QBColor(int number);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Unload();
    void setEsterEggColour(const QColor& colour);

    QRandomGenerator random_{QRandomGenerator::global()->generate()};
};
