#pragma once
// The program's pictures, one drawing per key ("QUORVEL", "Splash", "Tick", ...) among the resources.
// A picture is drawn at the size its user asks for, stretched to fill it; a key without a drawing gives
// an empty picture, so a window without its picture still opens.
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace platform {

// The drawing of `key` stretched over `size` pixels; at the drawing's own size when `size` is empty.
QPixmap picture(const QString& key, QSize size = QSize());
// The drawing of `key` as a window or button icon.
QIcon pictureIcon(const QString& key);

} // namespace platform
