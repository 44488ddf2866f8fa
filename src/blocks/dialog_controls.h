#pragma once
// Small helpers with which the block dialogs build their controls: a control named as the program names
// it, placed in design twips, and captioned from the string table with its id kept for translation.
#include "model/lang_string.h"
#include "platform/forms.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace blocks {

inline QString text(int id) {
    return model::GetLangString(int16_t(id));
}

template <typename W> W* named(W* widget, const QString& name, int index = -1) {
    widget->setObjectName(platform::controlName(name, index));
    return widget;
}

inline void place(QWidget& widget, double left, double top, double width, double height) {
    platform::setGeometryTwips(widget, left, top, width, height);
}

// A caption from the string table: the id is the design caption and the tag, which translation replaces.
inline void captionFromTable(QWidget& widget, int id) {
    platform::setTag(widget, QString::number(id));
}

// A label of plain text, placed.
inline QLabel* plainLabel(const QString& caption, QWidget* parent, double left, double top, double width,
                          double height) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    place(*label, left, top, width, height);
    return label;
}

// Writes a label's text only when it differs, so an unchanged caption is never repainted.
inline void showChanged(QLabel& label, const QString& shown) {
    if (label.text() != shown)
        label.setText(shown);
}

} // namespace blocks
