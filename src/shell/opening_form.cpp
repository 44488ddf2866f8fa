/*
 * Builds, lays out and loads the splash in its constructor, so the timer is already running before
 * the window is shown. The timer, a click, a typed key and a rejected dialog all end in
 * closeSplash, which undoes the wait pointers and finishes the dialog. The flag loaded_ joins the
 * two halves: closing clears it, and a later show then repeats the layout and the load.
 */
#include "shell/opening_form.h"

#include "model/app_identity.h"
#include "model/form_translation.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "shell/window_placement.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr double kWidth = 6585, kHeight = 7065;
const QString kTitleTag = QStringLiteral("4042");

} // namespace

opening_form::opening_form(QWidget* mainWindow)
    : QDialog(mainWindow,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("opening_form"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Label7 = new QLabel(QStringLiteral("Quorvel Software"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label7->setFont(QFont(QStringLiteral("Times New Roman"), 18, QFont::Bold));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVersion->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    platform::setControlTypeName(*Picture1, QStringLiteral("PictureBox"));
    Picture1->setScaledContents(true);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    // A QLabel has no click or key signals, so the filter turns its raw events into the Picture1
    // handlers.
    Picture1->installEventFilter(this);

    SplashTimer = new QTimer(Picture1);
    SplashTimer->setObjectName(QStringLiteral("SplashTimer"));
    SplashTimer->setInterval(kSplashTimeMs);
    connect(SplashTimer, &QTimer::timeout, this, &opening_form::SplashTimer_Timer);

    // The layout comes first because Form_Load scales the designed sizes that it sets.
    applyDesignLayout();
    Form_Load();
}

// Returns the window to its designed, unscaled geometry, which makes it fit to be scaled again on
// a reload.
void opening_form::applyDesignLayout() {
    // Lifts the fixed size left by an earlier layout; otherwise the new geometry would be clamped
    // to it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    shell::PlaceCentredOnScreen(*this, kWidth, kHeight);
    setFixedSize(size());
    setCursor(Qt::WaitCursor);
    platform::setTag(*this, kTitleTag);
    platform::setTag(*Label7, kTitleTag);
    platform::setGeometryTwips(*Label7, -105, 0, 6695, 855);
    platform::setGeometryTwips(*lblVersion, 4020, 480, 0, 0);
    platform::setGeometryTwips(*Picture1, 0, 840, 6600, 6375);
    Picture1->setFocus();
}

void opening_form::Form_Load() {
    SplashTimer->start();
    setCursor(Qt::WaitCursor);
    if (mainWindow_)
        mainWindow_->setCursor(Qt::WaitCursor);
    platform::MeasureScreenScaleFactor();
    platform::ScaleFormForResolution(*this);
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(*this);
    lblVersion->setText(model::VersionFolderName());
    // The layout gave this label zero width and height, so it gets its size from the text here.
    lblVersion->adjustSize();
    model::TranslateForm(*this);
    // Fetched after both scalings, so the picture is asked for at the label's scaled size.
    Picture1->setPixmap(platform::picture(QStringLiteral("Splash"), Picture1->size()));
    loaded_ = true;
}

void opening_form::SplashTimer_Timer() {
    closeSplash();
}

void opening_form::Picture1_Click() {
    closeSplash();
}

void opening_form::Picture1_KeyPress(int16_t& KeyAscii) {
    (void)KeyAscii;
    closeSplash();
}

void opening_form::reject() {
    closeSplash();
}

// Can run while the splash is not shown yet; clearing loaded_ then makes showEvent restart the
// full display time.
void opening_form::closeSplash() {
    SplashTimer->stop();
    unsetCursor();
    // The QPointer is null when no main window was given and becomes null when that window is
    // destroyed.
    if (mainWindow_)
        mainWindow_->unsetCursor();
    loaded_ = false;
    done(QDialog::Accepted);
}

bool opening_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Picture1)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The click counts on release, so dragging off the picture before letting go leaves the
        // splash open.
        if (mouse->button() == Qt::LeftButton && Picture1->rect().contains(mouse->position().toPoint())) {
            Picture1_Click();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys that produce no text, such as Shift alone, do not close the splash.
        if (!typed.isEmpty()) {
            int16_t keyAscii = int16_t(typed.front().unicode());
            Picture1_KeyPress(keyAscii);
            return true;
        }
    }
    // Events not used above still reach the label itself.
    return false;
}

void opening_form::showEvent(QShowEvent* event) {
    if (!loaded_) {
        applyDesignLayout();
        Form_Load();
    }
    QDialog::showEvent(event);
}
