/*
 * Watches the whole application's events for a plain F1 press and turns it into a help page. The
 * filter looks for a topic from the widget that receives the key up to its window, opens that page
 * and swallows the key; a press without a topic goes on to the widget.
 */
#include "platform/help_key.h"

#include "platform/forms.h"
#include "platform/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <optional>

namespace platform {
namespace {

constexpr const char* kContextProperty = "HelpContextID";

// The topic of the nearest widget from `widget` up to its window that carries one.
std::optional<int> helpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant context = w->property(kContextProperty);
        // A topic of 0 counts as set and opens the contents page; only a missing property sends
        // the search on to the parent.
        if (context.isValid())
            return context.toInt();
        // Tested after the property, so the window's own topic counts but a dialog does not take
        // its owner's.
        if (w->isWindow())
            break;
    }
    return std::nullopt;
}

bool isHelpPress(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers chords =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return key.key() == Qt::Key_F1 && !(key.modifiers() & chords) && !key.isAutoRepeat();
}

class HelpKey : public QObject {
  public:
    explicit HelpKey(QApplication& application) : QObject(&application) {
        setObjectName(QStringLiteral("platform.HelpKey"));
        application.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Application filters also see events for objects that are not widgets, and the cast below
        // holds only for widgets.
        if (!isHelpPress(*event) || !watched->isWidgetType())
            return false;
        const std::optional<int> context = helpContextOf(static_cast<QWidget*>(watched));
        if (!context)
            return false;
        if (!openHelp(*context))
            MsgBox(lastHelpError(), vbCritical);
        // The key is used up even when the page was missing, as the user has had the error box.
        return true;
    }
};

} // namespace

void InstallHelpKey(QApplication& application) {
    if (!application.findChild<QObject*>(QStringLiteral("platform.HelpKey"), Qt::FindDirectChildrenOnly))
        new HelpKey(application);
}

} // namespace platform
