/*
 * Captures a window as an image and prints it as large as the page's width or height allows,
 * keeping its proportions. PrintFormImage joins the two steps and shows a failure of either in a
 * message box.
 */
#include "print/picture_print.h"

#include "model/app_identity.h"
#include "platform/forms.h"
#include "print/print_state.h"

#include <QPixmap>
#include <QWidget>

#include <stdexcept>

namespace print {

namespace {

constexpr double kPictureTop = 200;
constexpr int kCaptureWait = 5;

} // namespace

QImage GrabFormImage(QWidget& form) {
    QImage image = form.grab(QRect(QPoint(0, 0), form.size())).toImage();
    if (image.isNull())
        throw std::runtime_error("The window could not be captured.");
    return image;
}

void PrintPictureScaled(PrintSurface& printer, const QImage& picture) {
    // The orientation comes first because the page sizes read below depend on it; a square picture
    // prints in portrait.
    printer.setOrientation(picture.width() > picture.height() ? kLandscape : kPortrait);
    const double ratio = double(picture.width()) / picture.height();
    const double pageWidth = printer.ScaleWidth();
    const double pageHeight = printer.ScaleHeight();
    double width = pageWidth, height = pageWidth / ratio;
    // On a page of 10000 by 15000, a ratio of 2 gives 10000 by 5000, while 0.5 is limited by the
    // height and gives 7500 by 15000.
    if (ratio < pageWidth / pageHeight) {
        height = pageHeight;
        width = pageHeight * ratio;
    }
    printer.PaintPicture(picture, 0, kPictureTop, width, height);
}

void PrintFormImage(QWidget& form, PrintSurface& printer) {
    try {
        const QImage picture = GrabFormImage(form);
        waitForPrintTimer(kCaptureWait);
        PrintPictureScaled(printer, picture);
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbExclamation, model::AppTitle);
    }
}

} // namespace print
