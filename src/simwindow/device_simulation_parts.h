#pragma once
// The drawn parts of the controller simulator: a picture panel that shows one of the program's pictures
// with round shapes (keys and LEDs) and the engine's LCD over it, the graphical check box of an input
// switch, and the rules of the window that need no window (model groups, the scroll bar layout).
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace simwindow {

bool isLcdModel(int16_t modelCode);
bool isDcModel(int16_t modelCode);

// A round shape drawn over a picture: a key of the keypad or an LED. `design` is its place on the picture
// at the picture's design size; `rect` the same in the panel's pixels as the panel is now, where the
// pointer is reported too.
struct Shape {
    QString name;
    QRectF design;
    QColor fill;
    QColor border;
    bool visible = true;
    QRectF rect;
};

// The hit test of a key: all four bounds inclusive, the far edges summed in 32-bit floats.
bool shapeHolds(const Shape& shape, float x, float y);

class PicturePanel : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePanel(const QString& name, QWidget* parent = nullptr);

    void setPictureKey(const QString& key);
    QString pictureKey() const { return pictureKey_; }

    Shape& addShape(const QString& name, const QRectF& design, const QColor& fill, const QColor& border,
                    bool visible);
    Shape* shape(const QString& name);
    const std::vector<Shape>& shapes() const { return shapes_; }
    void setShapeVisible(const QString& name, bool visible);
    bool isShapeVisible(const QString& name) const;

    // The size, in pixels, that the picture, its shapes and its overlay are designed at. Whatever size the
    // window gives the panel, they are stretched with it, so that a key is hit and drawn where its
    // picture shows it.
    void setDesignSize(QSizeF size);
    QSizeF designSize() const { return designSize_; }

    // A picture at design size painted over the panel's picture at its top left, kept by its owner (the
    // engine's LCD). Only the part that changed is drawn again.
    void setOverlay(const QImage* overlay) { overlay_ = overlay; }
    void overlayChanged(const QRect& changedPart);
    // The panel's pixels that show a rectangle of the overlay.
    QRect panelRectOf(const QRectF& designRect) const;

    std::function<void(int keyCode)> onKeyDown, onKeyUp;
    std::function<void(float x, float y)> onMouseDown, onMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void placeShape(Shape& shape) const;
    void updateShape(const Shape& shape);

    QString pictureKey_;
    std::vector<Shape> shapes_;
    const QImage* overlay_ = nullptr;
    QSizeF designSize_;
};

// The drawing of a picture key at a widget's size, drawn once per key and size for the whole program:
// drawing the vector picture is what a paint would otherwise spend its time on.
QPixmap cachedPicture(const QString& key, const QWidget& widget);

// A check box drawn as its picture alone; the window sets the picture by key.
class PictureCheckBox : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PictureCheckBox(const QString& name, QWidget* parent = nullptr);
    void setPictureKey(const QString& key);
    QString pictureKey() const { return pictureKey_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString pictureKey_;
};

// Geometry of the two window scroll bars, in twips, for a client area SW x SH and a diagram PW x PH.
struct ScrollBarGeometry {
    double hLeft = 0, hTop = 0, hWidth = 0;
    double vLeft = 0, vTop = 0, vHeight = 0;
    int hMax = 0, vMax = 0;
    int hSmall = 0, hLarge = 0, vSmall = 0, vLarge = 0;
};
// At every resize. vHeight is kept as given when the horizontal bar's top is not above 0.
ScrollBarGeometry layoutScrollBars(double SW, double SH, double PW, double PH, double barThickness,
                                   double vHeight);

// The first geometry before the window is shown, from the main frame's size and the taskbar; nothing
// when the taskbar lies along no edge of the screen, and the bars then stay hidden.
struct TaskbarRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<ScrollBarGeometry> fitScrollBarsToScreen(double frameWidth, double frameHeight,
                                                       const TaskbarRect& taskbar, double W, double H,
                                                       double PW, double PH, double barThickness);

// "05.23" for 523 hundredths of a volt.
QString voltageText(int hundredths);

} // namespace simwindow
