#include "platform/caption_fit.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

QString shownCaption(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

void fitCaptionToWidth(QWidget& control, const QString& text, int width, double floorPoints) {
    QFont font = control.font();
    if (font.pointSizeF() <= 0)
        return;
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

} // namespace platform
