#pragma once
// Small helpers with which the block dialogs build their controls: a control named as the program names
// it, placed in design twips, and captioned from the string table with its id kept for translation.
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/lang_string.h"
#include "platform/forms.h"

#include <QLabel>
#include <QString>
#include <QStringList>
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
inline void place(QWidget& widget, const platform::TwipsRect& at) {
    place(widget, at.left, at.top, at.width, at.height);
}

// A caption from the string table: the id is the design caption and the tag, which translation replaces.
inline void captionFromTable(QWidget& widget, int id) {
    platform::setTag(widget, QString::number(id));
}

// The captions of a comparison of two values, which the analog and compare blocks make, and its operators
// in the order of their codes.
enum ComparisonCaptionId : int {
    kSelectionId = 4001,
    kReferenceId = 4002,
    kF1Id = 323,
    kOperatorId = 322,
    kF2Id = 324,
};
inline QStringList ComparisonOperators() {
    QStringList operators;
    for (const char* name : model::kComparisonOperators)
        operators << QString::fromLatin1(name);
    return operators;
}

// A control created with a caption from the string table, and named.
template <typename W> W* fromTable(int id, QWidget* parent, const QString& name, int index = -1) {
    W* widget = named(new W(QString::number(id), parent), name, index);
    captionFromTable(*widget, id);
    return widget;
}

// A label of plain text, placed.
inline QLabel* plainLabel(const QString& caption, QWidget* parent, double left, double top, double width,
                          double height) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    place(*label, left, top, width, height);
    return label;
}

// A framed label in which a run shows a live value, blue on white.
inline QLabel* liveValueLabel(QWidget* parent, double left, double top, double width, double height) {
    QLabel* label = plainLabel(QString(), parent, left, top, width, height);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    colours.setColor(QPalette::Window, Qt::white);
    label->setPalette(colours);
    return label;
}

// A message box with the program's title; the pressed button.
inline int tell(const QString& prompt, int style = platform::vbInformation, int helpContext = 0) {
    return platform::MsgBox(prompt, style, model::AppTitle, helpContext);
}

// Writes a label's text only when it differs, so an unchanged caption is never repainted.
inline void showChanged(QLabel& label, const QString& shown) {
    if (label.text() != shown)
        label.setText(shown);
}

} // namespace blocks
