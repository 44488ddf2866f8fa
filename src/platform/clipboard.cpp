// The record travels as UTF-8 bytes under its one format.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

void setClipboardRecord(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kLadderRecordFormat), text.toUtf8());
    clipboard->setMimeData(data);
}

QString clipboardRecord() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Without the record format the result is empty, just as for a stored empty text, so callers
    // cannot tell the two apart.
    if (!data || !data->hasFormat(QString::fromLatin1(kLadderRecordFormat)))
        return {};
    return QString::fromUtf8(data->data(QString::fromLatin1(kLadderRecordFormat)));
}

} // namespace platform
