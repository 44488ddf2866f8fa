#pragma once
// The "Line" control: a straight line drawn on its container. Its ends X1, Y1, X2, Y2 are kept
// in twips in the container's coordinates, as windows design them; the widget itself only covers the box
// around the two ends and paints the line inside it, and never reaches past its container, which would not
// show that part anyway. It takes no mouse input, so clicks reach the window below it.
#include <QColor>
#include <QWidget>

namespace platform {

class LineControl : public QWidget {
    Q_OBJECT
  public:
    explicit LineControl(QWidget* parent = nullptr);

    double X1() const { return x1_; }
    double Y1() const { return y1_; }
    double X2() const { return x2_; }
    double Y2() const { return y2_; }
    void setX1(double twips);
    void setY1(double twips);
    void setX2(double twips);
    void setY2(double twips);
    void setEnds(double x1, double y1, double x2, double y2);

    QColor BorderColor() const { return color_; }
    void setBorderColor(const QColor& color);
    // In pixels: a line keeps its thickness whatever the twips scale.
    int BorderWidth() const { return width_; }
    void setBorderWidth(int pixels);

    // The ends in the container's pixels.
    QPoint startPixel() const;
    QPoint endPixel() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void coverEnds();

    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    QColor color_ = Qt::black;
    int width_ = 1;
};

} // namespace platform
