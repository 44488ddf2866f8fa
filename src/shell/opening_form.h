#pragma once
// The splash window: the program's name, its version and a picture, shown at start-up until its timer, a
// click on the picture or a typed key closes it. The timer runs from the moment the window loads, not from
// when it is shown, and while the splash is open the main window shows the wait pointer too.
#include <QDialog>
#include <QPointer>

#include <cstdint>

class QLabel;
class QShowEvent;
class QTimer;

class opening_form : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kSplashTimeMs = 4000;

    // Creating the window loads it. `mainWindow`, when there is one, shares the wait pointer.
    explicit opening_form(QWidget* mainWindow = nullptr);

    QLabel* Label7 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Picture1 = nullptr;
    QTimer* SplashTimer = nullptr;

    void Form_Load();
    void SplashTimer_Timer();
    void Picture1_Click();
    void Picture1_KeyPress(int16_t& KeyAscii);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closed by the window system (Alt+F4, Esc on the window), the splash still gives the pointers back.
    void reject() override;

  protected:
    // A splash that closed before it was shown is loaded afresh by the showing, as an unloaded window is.
    void showEvent(QShowEvent* event) override;

  private:
    void applyDesignLayout();
    void closeSplash();

    QPointer<QWidget> mainWindow_;
    bool loaded_ = false;
};
