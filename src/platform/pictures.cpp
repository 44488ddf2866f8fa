/*
 * Renders SVG drawings from the resources into pixmaps, anew on each call; an icon is built by
 * repeating that at several square sizes.
 */
#include "platform/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace platform {
namespace {

QString resourcePathOf(const QString& key) {
    return QStringLiteral(":/pictures/%1.svg").arg(key);
}

} // namespace

QPixmap picture(const QString& key, QSize size) {
    QSvgRenderer renderer(resourcePathOf(key));
    if (!renderer.isValid())
        return QPixmap();
    // A zero or negative side counts as empty too.
    if (size.isEmpty())
        size = renderer.defaultSize();
    if (size.isEmpty())
        return QPixmap();
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPixmap pixmap(size);
    // A new pixmap holds undefined pixels, so parts the drawing leaves bare would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon pictureIcon(const QString& key) {
    QIcon icon;
    // Each side is drawn from the vectors, so small icons are not shrunken bitmaps.
    for (const int side : {16, 24, 32, 48}) {
        const QPixmap p = picture(key, QSize(side, side));
        if (p.isNull())
            return QIcon();
        icon.addPixmap(p);
    }
    return icon;
}

} // namespace platform
