/*
 * Replaces the string ids a window was designed with by texts of the current language.
 * TranslateForm sets the window title, lets a FormWalk go through the child objects depth first,
 * and finally handles the tags of the main toolbar. Each replacement goes through assignTextOfId,
 * which leaves the existing text alone when no id or entry is found. Ids in tags survive a run,
 * but those in menu texts and tool tips are overwritten, so a later call cannot translate these
 * again.
 */
#include "model/form_translation.h"

#include "model/lang_string.h"
#include "model/number_text.h"
#include "model/run_time_error.h"
#include "platform/caption_fit.h"
#include "platform/forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace model {
namespace {

// The text of the id that `carrier` holds, when it holds one and the current language has its entry.
std::optional<QString> textOfId(const QString& carrier) {
    // The conversion reports a number it cannot take by throwing; catching that here keeps one odd
    // text from stopping the translation of the whole window.
    try {
        const int16_t id = model::ToInt16(model::LeadingNumber(carrier));
        if (id <= 0)
            return std::nullopt;
        return model::LanguageText(id);
    } catch (const model::RunTimeError&) {
        return std::nullopt;
    }
}

template <typename Assign> void assignTextOfId(const QString& carrier, Assign assign) {
    if (const std::optional<QString> text = textOfId(carrier))
        assign(*text);
}

// A drop-down may hang on the action or only on the tool button that shows it, so both are tried.
// An action without such a button gives null, which the cast passes on.
QMenu* dropDownOf(QToolBar& toolbar, QAction& button) {
    if (QMenu* menu = button.menu())
        return menu;
    if (auto* toolButton = qobject_cast<QToolButton*>(toolbar.widgetForAction(&button)))
        return toolButton->menu();
    return nullptr;
}

void translateToolbar(QToolBar& toolbar) {
    for (QAction* button : toolbar.actions()) {
        // Drop-down items take their id from the tag, unlike items of the window's menus, which
        // carry it in their text.
        if (QMenu* dropDown = dropDownOf(toolbar, *button))
            for (QAction* item : dropDown->actions())
                assignTextOfId(platform::tag(*item), [item](const QString& t) { item->setText(t); });
        assignTextOfId(button->toolTip(),
                       [button](const QString& t) { button->setToolTip(platform::shownCaption(t)); });
    }
}

// A control's caption, where its kind has one.
void assignCaption(QObject& control, const QString& text) {
    // QAbstractButton also covers check boxes and option buttons. A control of none of these kinds
    // is left as it is.
    if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(&control))
        box->setTitle(text);
}

void translateCaptionFromTag(QObject& control) {
    assignTextOfId(platform::tag(control), [&control](const QString& t) { assignCaption(control, t); });
}

void translateOtherControl(QObject& control) {
    translateCaptionFromTag(control);
    if (auto* widget = qobject_cast<QWidget*>(&control))
        assignTextOfId(widget->toolTip(),
                       [widget](const QString& t) { widget->setToolTip(platform::shownCaption(t)); });
}

// Walks one window once. The drop-down menus of all its toolbars are gathered before the walk
// starts, because such a menu can be met among the children before its toolbar and must already be
// recognised. The set holds plain pointers, so the walk must not outlive the window's menus.
class FormWalk {
  public:
    explicit FormWalk(QWidget& form) {
        for (QToolBar* toolbar : form.findChildren<QToolBar*>())
            for (QAction* button : toolbar->actions())
                if (QMenu* dropDown = dropDownOf(*toolbar, *button))
                    dropDowns_.insert(dropDown);
    }

    void visitChildrenOf(QObject& parent) {
        // The child list is walked in place, so whatever visit() calls may change texts but must
        // not add or remove children of this parent.
        for (QObject* child : parent.children())
            visit(*child);
    }

  private:
    bool isMenuOfTheWindow(const QObject* object) const {
        if (qobject_cast<const QMenuBar*>(object))
            return true;
        const auto* menu = qobject_cast<const QMenu*>(object);
        return menu && !dropDowns_.contains(menu);
    }

    // A menu's own action is its title, translated with the menu.
    bool isMenuItem(const QAction& action) const {
        // Such an action is a child of its menu and shares its title, so without this test the
        // title just translated would be read again as if it carried an id.
        if (const auto* owner = qobject_cast<const QMenu*>(action.parent());
            owner && owner->menuAction() == &action)
            return false;
        // An action shown only in a toolbar or its drop-down is no menu item here, and its text
        // stays.
        const QList<QObject*> shownIn = action.associatedObjects();
        return std::any_of(shownIn.begin(), shownIn.end(),
                           [this](QObject* o) { return isMenuOfTheWindow(o); });
    }

    void translateMenu(QObject& control) {
        if (auto* menu = qobject_cast<QMenu*>(&control)) {
            assignTextOfId(menu->title(), [menu](const QString& t) { menu->setTitle(t); });
            // Submenus and items that are children of this menu are reached through this call.
            visitChildrenOf(*menu);
        } else if (auto* action = qobject_cast<QAction*>(&control); action && isMenuItem(*action)) {
            assignTextOfId(action->text(), [action](const QString& t) { action->setText(t); });
        }
    }

    void visit(QObject& control) {
        // Owned windows are left out, but a QMenu counts as a window in Qt too and has to be let
        // through.
        if (auto* widget = qobject_cast<QWidget*>(&control);
            widget && widget->isWindow() && !qobject_cast<QMenu*>(widget))
            return;
        if (auto* menu = qobject_cast<QMenu*>(&control); menu && dropDowns_.contains(menu))
            return;
        const QString type = platform::controlTypeName(control);
        if (type == QLatin1String("Menu")) {
            translateMenu(control);
            return;
        }
        if (type == QLatin1String("Toolbar")) {
            // Returning without visiting the children keeps the toolbar's buttons from being
            // handled a second time as ordinary controls.
            if (auto* toolbar = qobject_cast<QToolBar*>(&control))
                translateToolbar(*toolbar);
            return;
        }
        if (type == QLatin1String("Label") || type == QLatin1String("CommandButton"))
            translateCaptionFromTag(control);
        else
            translateOtherControl(control);
        visitChildrenOf(control);
    }

    QSet<const QMenu*> dropDowns_;
};

void translateMainToolbarTags(QWidget& form) {
    auto* toolbar = form.findChild<QToolBar*>(QStringLiteral("toolbarMain"));
    if (!toolbar)
        return;
    // Runs after the walk, so where a button has ids in both its tool tip and its tag, the text of
    // the tag is the one that stays.
    for (QAction* button : toolbar->actions())
        assignTextOfId(platform::tag(*button),
                       [button](const QString& t) { button->setToolTip(platform::shownCaption(t)); });
}

} // namespace

void TranslateForm(QWidget& form) {
    assignTextOfId(platform::tag(form), [&form](const QString& t) { form.setWindowTitle(t); });
    FormWalk(form).visitChildrenOf(form);
    translateMainToolbarTags(form);
}

} // namespace model
