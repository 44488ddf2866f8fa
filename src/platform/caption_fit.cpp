/*
 * Shrinks the fonts of captions too wide for their controls. The window pass visits each child
 * widget, the control pass picks the measurement for its type, and all of them end in
 * fitCaptionToWidth, the one place that changes a font. Sizes only go down, so a caption shortened
 * later does not regain its earlier size.
 */
#include "platform/caption_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

QString shownCaption(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the marker and takes the next character as it is: "&Open" gives "Open" and "R&&D"
        // gives "R&D". A lone "&" at the end is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

namespace {

// A label that wraps or draws rich text lays its text out over lines; its width is not one line's.
bool isOneLineLabel(const QLabel& label) {
    return !label.wordWrap() && label.pixmap().isNull() && label.textFormat() != Qt::RichText &&
           !(label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

void fitLabelCaption(QLabel& label, double floorPoints) {
    if (label.text().trimmed().isEmpty() || !isOneLineLabel(label))
        return;
    const int width = label.contentsRect().width() - 2 * label.margin();
    // QLabel treats "&" as an access key marker only when it has a buddy; otherwise the sign is
    // drawn and must be measured.
    fitCaptionToWidth(label, label.buddy() ? shownCaption(label.text()) : label.text(), width, floorPoints);
}

void fitIndicatorCaption(QAbstractButton& button, QStyle::SubElement contents, double floorPoints) {
    if (button.text().isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // The style decides how much room the indicator leaves for the text.
    const QRect space = button.style()->subElementRect(contents, &option, &button);
    fitCaptionToWidth(button, shownCaption(button.text()), space.width(), floorPoints);
}

} // namespace

void fitCaptionToWidth(QWidget& control, const QString& text, int width, double floorPoints) {
    QFont font = control.font();
    // A font set in pixels reports a point size of -1, so it cannot be stepped and stays as it is.
    if (font.pointSizeF() <= 0)
        return;
    // The next size is tested before it is taken: with floor 7, a 7.25 font may drop to 7, but one
    // at 7.1 stays.
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() - 0.25 >= floorPoints)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (font != control.font())
        control.setFont(font);
}

void fitButtonCaption(QWidget& button, double floorPoints) {
    auto* push = qobject_cast<QPushButton*>(&button);
    if (!push)
        return;
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    const QRect face = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    fitCaptionToWidth(button, shownCaption(push->text()), face.width(), floorPoints);
}

void fitControlCaption(QWidget& control, double floorPoints) {
    if (auto* label = qobject_cast<QLabel*>(&control))
        fitLabelCaption(*label, floorPoints);
    else if (auto* radio = qobject_cast<QRadioButton*>(&control))
        fitIndicatorCaption(*radio, QStyle::SE_RadioButtonContents, floorPoints);
    else if (auto* check = qobject_cast<QCheckBox*>(&control))
        fitIndicatorCaption(*check, QStyle::SE_CheckBoxContents, floorPoints);
    else
        fitButtonCaption(control, floorPoints);
}

void fitWindowCaptions(QWidget& window, double floorPoints) {
    for (QWidget* control : window.findChildren<QWidget*>())
        fitControlCaption(*control, floorPoints);
}

} // namespace platform
