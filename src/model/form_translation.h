#pragma once
// The interface language: windows are designed with string ids in their texts, and a window replaces
// them by the texts of the current language (string id + LanguageOffset) when it loads.
//
// How a window's controls carry their ids on Qt. The kinds are the controls' type names
// (platform::controlTypeName), which a window designs its controls by:
//   the window itself    its "Tag" property -> its window title
//   "Label"              a QLabel: "Tag" -> text
//   "Menu"               a QMenu of the window (id in its title) and each QAction shown in the menu bar
//                        or in such a menu (id in its text): the text that carries the id is replaced
//   "CommandButton"      a QPushButton: "Tag" -> text
//   "Toolbar"            a QToolBar: for each button (action), first the items of its drop-down menu
//                        ("Tag" -> text), then the button's tool tip (id in the tool tip -> tool tip)
//   every other kind     "Tag" -> its caption (a check box's or option button's text, a frame's title;
//                        a kind without a caption has nothing to replace), then its tool tip
// Tags are the dynamic property "Tag" (platform::setTag). The controls are visited in the order they were
// created: the window's children depth first, each before its own children. A toolbar's buttons and their
// drop-down menus belong to the toolbar; windows owned by the window translate themselves. Tab strips carry
// no ids. Besides, every button of a toolbar named "toolbarMain" gets the text of the id in its tag as its
// tool tip, which the main frame relies on for its Print and Help buttons.
//
// A text carries an id when it starts with a number that rounds to a 16-bit integer above 0. A missing
// entry, a text without an id or a number out of range leaves the design-time text: translation never
// fails. An id the current language lacks reads English (LanguageText); one that no table holds leaves
// the design-time text, which for a menu item is its id.
class QWidget;

namespace model {

void TranslateForm(QWidget& form);

} // namespace model
