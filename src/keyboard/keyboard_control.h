#pragma once
// The on-screen keyboard a host window places on itself. A click on a character key forms a key code from
// the key and the Shift and Caps latches, looks its character up and then raises Click; the host asks
// ShowAlpha for the character while it handles the event. The Back key raises Back instead.
#include "keyboard/key_button.h"
#include "keyboard/key_table.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <vector>

class QGroupBox;

namespace keyboard {

class KeyboardControl : public QWidget {
    Q_OBJECT

  public:
    // Types from the key table installed beside the library.
    explicit KeyboardControl(QWidget* parent = nullptr);
    // Types from the given table.
    KeyboardControl(KeyTable table, QWidget* parent);

    Q_INVOKABLE void b02_Click();
    Q_INVOKABLE void c03_Click();
    Q_INVOKABLE void d04_Click();
    Q_INVOKABLE void e05_Click();
    Q_INVOKABLE void f06_Click();
    Q_INVOKABLE void g07_Click();
    Q_INVOKABLE void h08_Click();
    Q_INVOKABLE void i09_Click();
    Q_INVOKABLE void j10_Click();
    Q_INVOKABLE void k11_Click();
    Q_INVOKABLE void l12_Click();
    Q_INVOKABLE void m13_Click();
    Q_INVOKABLE void n14_Click();
    Q_INVOKABLE void o15_Click();
    Q_INVOKABLE void p16_Click();
    Q_INVOKABLE void q17_Click();
    Q_INVOKABLE void r18_Click();
    Q_INVOKABLE void s19_Click();
    Q_INVOKABLE void t20_Click();
    Q_INVOKABLE void u21_Click();
    Q_INVOKABLE void Set_Control_According_To_Resolution();
    Q_INVOKABLE void v22_Click();
    Q_INVOKABLE void w23_Click();
    Q_INVOKABLE void x24_Click();
    Q_INVOKABLE void y25_Click();
    Q_INVOKABLE void z26_Click();
    Q_INVOKABLE QString SearchKey(QString strmTextToSearch);
    Q_INVOKABLE QString ShowAlpha() const;
    // Throws std::invalid_argument for a position outside a non-empty text and std::overflow_error for
    // position 32,767.
    Q_INVOKABLE QString BackSpace(QString strmText, qint16 imCursorPosition) const;
    Q_INVOKABLE void cmdShift2_Click();
    Q_INVOKABLE QVariant UpperCase(QString strCaption);
    Q_INVOKABLE QVariant LowerCase(QString strCaption);

    bool shiftOn() const { return ShiftOn; }
    bool capsOn() const { return CapsOn; }
    double scaleFactor() const { return ScaleFactor; }
    KeyButton* key(const QString& name) const;
    const std::vector<KeyButton*>& keys() const { return keys_; }
    QGroupBox* frame() const { return frameVirtualKeyboard; }

  signals:
    void Click();
    void Back();

  private:
    void createFrameAndKeys();
    void connectKey(KeyButton& key);

    void applyCaptions(bool upperCaseLetters, const QString& strCaption);
    void cmdShift_Click();
    void cmdCaps_Click();
    void cmdBack_Click();

    void clickCharacterKey(KeyButton& key);
    QString letterKeyCode(const KeyButton& key) const;
    QString digitKeyCode(const KeyButton& key) const;
    QString symbolKeyCode(const KeyButton& key) const;
    void clickKeyNamed(const char* name);
    void recordInScratchFile(const QString& character) const;

    KeyTable keyTable_;
    QGroupBox* frameVirtualKeyboard = nullptr;
    std::vector<KeyButton*> keys_;
    bool ShiftOn = false;
    bool CapsOn = false;
    QString LastCharacter;
    double ScaleFactor = 1;
};

} // namespace keyboard
