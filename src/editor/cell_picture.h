#pragma once
// The two kinds of control the ladder cells are made of. A cell picture is a picture box in pixel scale:
// a drawing that stays until it is cleared (persistent drawing) on a back colour word (&HBBGGRR), which
// the editor also reads to tell which cell is highlighted. A cell label is a windowless label: plain text
// on a transparent ground, with mouse events of its own. Both report mouse and key events in the numbers
// the ladder window's handlers compare with (platform/input_codes.h), X and Y in the control's pixels, and
// in the order those handlers rely on: MouseDown, MouseUp, Click (left button only), and DblClick in place
// of the second press of a double click.
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdint>

class QMouseEvent;

namespace editor {

// The colour of a colour word &HBBGGRR.
QColor colourOfWord(uint32_t word);

class CellPicture : public QWidget {
    Q_OBJECT
  public:
    explicit CellPicture(QWidget* parent = nullptr);

    uint32_t BackColor() const { return backColor_; }
    // Sets the back colour and clears the drawing to it.
    void clearTo(uint32_t backColour);
    // The inner size in pixels, the coordinate range of the drawing.
    int ScaleWidth() const { return width(); }
    int ScaleHeight() const { return height(); }
    // The persistent drawing; whoever draws on it calls update() afterwards.
    QImage& drawing() { return drawing_; }
    const QImage& drawing() const { return drawing_; }

  signals:
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Click();
    void DblClick();
    void KeyDown(int16_t KeyCode, int16_t Shift);
    void KeyUp(int16_t KeyCode, int16_t Shift);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    uint32_t backColor_ = 0xFFFFFF;
    QImage drawing_;
    bool inDoubleClick_ = false;
};

class CellLabel : public QLabel {
    Q_OBJECT
  public:
    explicit CellLabel(QWidget* parent = nullptr);

  signals:
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Click();
    void DblClick();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool inDoubleClick_ = false;
};

} // namespace editor
