// The item layouts that the ladder window's item dispatch expects, as tables: one for the contact side,
// whose delete caption and states follow the cell, and one of the coil families, each with its own head
// items followed by part of one tail that all of them share. The captions are string-table entries; where
// like items of two families read differently in one language, each wording has an id of its own.
#include "editor_menus/popup_menus.h"

#include "editor/cell_commands.h"
#include "editor/editor_state.h"
#include "editor/element_codes.h"
#include "editor_menus/command_states.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/popup_menu.h"
#include "runtime/run_state.h"

#include <QAction>

#include <array>
#include <initializer_list>
#include <span>
#include <utility>

namespace {

// String ids of the captions. Polish has English texts for them, all but a timer's trigger input and
// the clipboard commands.
enum CaptionId : int16_t {
    kSeparator = 0, // no text: the item is a separator line
    kNormallyOpen = 600,
    kNormallyClosed = 601,
    kDeleteEmptyCell = 602,
    kDeleteConnection = 603,
    kDeleteContact = 604,
    kJoiningLink = 605,
    kDeleteCoil = 610,
    kDeleteCoilSecondWording = 611,
    kLineDelete = 612,
    kLineDeleteSecondWording = 613,
    kLineInsert = 614,
    kProperties = 615,
    kStateChange = 620,
    kAuxRelayStateChange = 621,
    kLevelChange = 622,
    kBistableSet = 623,
    kBistableReset = 624,
    kAuxRelayBistableReset = 625,
    kTimerTrigger = 630,
    kTextMessageTrigger = 631,
    kTimerReset = 632,
    kResetInput = 633,
    kHourMeterReset = 634,
    kCountingInput = 635,
    kDirectionInput = 636,
    kEnableInput = 637,
    kResetAllInput = 638,
    kCut = 650,
    kCopy = 651,
    kPaste = 652,
};

QAction* cellItem(int index) {
    return model::MainWindow()->mnuEditProperties[std::size_t(index)];
}

// A separator carries no text: the menu style would draw it at the line's left edge.
void setSeparator(int index) {
    QAction* item = cellItem(index);
    item->setSeparator(true);
    item->setText(QString());
}

// Any caption turns a separator back into a command.
void setCaption(int index, const QString& text) {
    QAction* item = cellItem(index);
    item->setSeparator(false);
    item->setText(text);
}

void setCaptionOfId(int index, int16_t id) {
    if (id == kSeparator)
        setSeparator(index);
    else
        setCaption(index, model::captionText(id));
}

void setVisibleRange(int first, int last, bool visible) {
    for (int index = first; index <= last; ++index)
        cellItem(index)->setVisible(visible);
}

void setEnabled(std::initializer_list<int> indexes, bool enabled) {
    for (int index : indexes)
        cellItem(index)->setEnabled(enabled);
}

void uncheck(std::initializer_list<int> indexes) {
    for (int index : indexes)
        platform::setMenuMark(*cellItem(index), false);
}

bool simulationRunning() {
    return runtime::runState().SimulationRunning;
}

int16_t gridCell(int index) {
    if (index < 0 || index >= model::kLadderCells)
        return model::kEmptyCell;
    return model::program().LadderGrid[std::size_t(index)];
}

// ---- Contact side ----

bool isOneOf(int16_t code, std::initializer_list<int16_t> codes) {
    for (int16_t c : codes)
        if (c == code)
            return true;
    return false;
}

bool isNormallyOpen(int16_t code) {
    return code != model::kTextMessageX && editor::IsNormallyOpenCode(code);
}

bool isNormallyClosed(int16_t code) {
    return code != model::kTextMessageXClosed && editor::isNormallyClosedCode(code);
}

bool hasParameterDialog(int16_t code) {
    return isOneOf(code, {model::kAnalogA, model::kCounterC, model::kHourMeterH, model::kCompareP,
                          model::kTimerT, model::kTextMessageX, model::kAnalogAClosed, model::kCounterCClosed,
                          model::kHourMeterHClosed, model::kComparePClosed, model::kTimerTClosed,
                          model::kTextMessageXClosed, model::kTimeSwitch, model::kTimeSwitchClosed});
}

struct ContactItem {
    int index;
    int16_t caption;
    editor::CellCommand command = editor::CellCommand::None;
};

// The contact layout: each item's caption and the command it carries.
constexpr ContactItem kContactItems[] = {
    {0, kNormallyOpen, editor::CellCommand::NormallyOpen},
    {1, kNormallyClosed, editor::CellCommand::NormallyClosed},
    {2, kSeparator},
    {3, kDeleteContact, editor::CellCommand::DeleteElement},
    {4, kJoiningLink, editor::CellCommand::JoiningLink},
    {5, kSeparator},
    {6, kLineDelete, editor::CellCommand::LineDelete},
    {7, kLineInsert, editor::CellCommand::LineInsert},
    {8, kSeparator},
    {9, kProperties, editor::CellCommand::Properties},
};

// The delete item names what the cell holds.
int16_t contactCaption(const ContactItem& item, int16_t code) {
    if (item.command != editor::CellCommand::DeleteElement)
        return item.caption;
    if (code == model::kEmptyCell)
        return kDeleteEmptyCell;
    if (code == model::kJoiningLink)
        return kDeleteConnection;
    return kDeleteContact;
}

void setContactItems(int16_t code) {
    for (const ContactItem& item : kContactItems) {
        setCaptionOfId(item.index, contactCaption(item, code));
        editor::setCellItemCommand(*cellItem(item.index), {item.command, 0});
    }
}

// ---- Coil side ----

// When an item is enabled; separators keep the state they have. The tail's Properties item takes its
// family's rule.
enum class Enabled : uint8_t { notRunning, always, never, byFamily };

struct CoilItem {
    int16_t caption;
    Enabled enabled = Enabled::notRunning;
    editor::CellItemCommand command{};
};

// The tail's delete items read in one of two Spanish wordings, by family.
enum class Wording : uint8_t { first, second };

struct TailItem {
    std::array<int16_t, 2> caption; // by Wording
    Enabled enabled = Enabled::notRunning;
    editor::CellItemCommand command{};
};

// Every family ends its menu with part of this tail.
constexpr TailItem kTail[] = {
    {{kSeparator, kSeparator}},
    {{kDeleteCoil, kDeleteCoilSecondWording}, Enabled::notRunning, {editor::CellCommand::DeleteElement}},
    {{kSeparator, kSeparator}},
    {{kLineDelete, kLineDeleteSecondWording}, Enabled::notRunning, {editor::CellCommand::LineDelete}},
    {{kLineInsert, kLineInsert}, Enabled::notRunning, {editor::CellCommand::LineInsert}},
    {{kSeparator, kSeparator}},
    {{kProperties, kProperties}, Enabled::byFamily, {editor::CellCommand::Properties}},
};
constexpr std::span<const TailItem> kWholeTail{kTail};
constexpr std::span<const TailItem> kTailWithoutProperties = kWholeTail.first(5);
constexpr std::span<const TailItem> kLineItems = kWholeTail.subspan(3, 2);

// One menu for the four outputs: the coil functions on items 0 to 3, in the order of their check marks.
constexpr CoilItem kOutputHead[] = {
    {kStateChange, Enabled::notRunning, {editor::CellCommand::OutputFunction, model::kCoilStateChange}},
    {kLevelChange, Enabled::notRunning, {editor::CellCommand::OutputFunction, model::kCoilLevelNonRetentive}},
    {kBistableSet, Enabled::notRunning, {editor::CellCommand::OutputFunction, model::kCoilSetNonRetentive}},
    {kBistableReset,
     Enabled::notRunning,
     {editor::CellCommand::OutputFunction, model::kCoilResetNonRetentive}},
};

// Items 11 to 13 of the auxiliary relay open the retentive sub-menus.
constexpr CoilItem kAuxRelayHead[] = {
    {kAuxRelayStateChange, Enabled::notRunning, {editor::CellCommand::PlainAuxRelayCoil}},
    {kLevelChange},
    {kBistableSet},
    {kAuxRelayBistableReset},
};

constexpr CoilItem kTimerHead[] = {
    {kTimerTrigger, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilTrigger}},
    {kTimerReset, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
};

// A text message's inputs are fixed, so its input items only show what the coil is.
constexpr CoilItem kTextMessageHead[] = {
    {kTextMessageTrigger, Enabled::never, {editor::CellCommand::CoilFunction, model::kCoilTrigger}},
    {kResetInput, Enabled::never, {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
};

constexpr CoilItem kCounterHead[] = {
    {kCountingInput, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilCount}},
    {kResetInput, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
    {kDirectionInput, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilDirection}},
};

constexpr CoilItem kHourMeterHead[] = {
    {kEnableInput, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilEnable}},
    {kHourMeterReset,
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
    {kResetAllInput, Enabled::notRunning, {editor::CellCommand::CoilFunction, model::kCoilResetAll}},
};

struct CoilFamily {
    int16_t code; // the four outputs share Q's menu
    int firstItem;
    std::span<const CoilItem> head;
    std::span<const TailItem> tail;
    Wording wording;
    Enabled properties; // the rule of its Properties item, where its tail has one
    bool retentiveSubMenus;
};

constexpr CoilFamily kCoilFamilies[] = {
    {model::kOutputQ, 0, kOutputHead, kTailWithoutProperties, Wording::first, Enabled::always, false},
    {model::kAuxRelayM, 10, kAuxRelayHead, kTailWithoutProperties, Wording::second, Enabled::always, true},
    {model::kTimerT, 0, kTimerHead, kWholeTail, Wording::first, Enabled::always, false},
    {model::kTextMessageX, 0, kTextMessageHead, kWholeTail, Wording::first, Enabled::notRunning, false},
    {model::kCounterC, 0, kCounterHead, kWholeTail, Wording::first, Enabled::always, false},
    {model::kHourMeterH, 0, kHourMeterHead, kWholeTail, Wording::second, Enabled::always, false},
    {model::kEmptyCell, 0, {}, kLineItems, Wording::second, Enabled::always, false},
};

void setCoilItem(int index, int16_t caption, Enabled enabled, editor::CellItemCommand command) {
    setCaptionOfId(index, caption);
    editor::setCellItemCommand(*cellItem(index), command);
    if (caption != kSeparator)
        cellItem(index)->setEnabled(enabled == Enabled::always ||
                                    (enabled == Enabled::notRunning && !simulationRunning()));
}

// Sets the family's items in item order.
void setCoilItems(const CoilFamily& family) {
    int index = family.firstItem;
    for (const CoilItem& item : family.head)
        setCoilItem(index++, item.caption, item.enabled, item.command);
    for (const TailItem& item : family.tail) {
        const Enabled enabled = item.enabled == Enabled::byFamily ? family.properties : item.enabled;
        setCoilItem(index++, item.caption[std::size_t(family.wording)], enabled, item.command);
    }
}

bool isOutput(int16_t code) {
    return isOneOf(code, {model::kOutputQ, model::kOutputU, model::kOutputV, model::kOutputW});
}

// The item among 0 to 3 that names the coil function of a block or output coil; -1 for none.
int checkedCoilItem(int16_t code, int16_t function) {
    if (isOutput(code)) {
        switch (function) {
        case model::kCoilStateChange:
            return 0;
        case model::kCoilLevelNonRetentive:
        case model::kCoilLevelRetentive:
            return 1;
        case model::kCoilSetNonRetentive:
        case model::kCoilSetRetentive:
            return 2;
        case model::kCoilResetNonRetentive:
        case model::kCoilResetRetentive:
            return 3;
        default:
            return -1;
        }
    }
    if (code == model::kCounterC)
        return function == model::kCoilCount               ? 0
               : function == model::kCoilResetNonRetentive ? 1
               : function == model::kCoilDirection         ? 2
                                                           : -1;
    if (code == model::kTimerT)
        return function == model::kCoilTrigger ? 0 : function == model::kCoilResetNonRetentive ? 1 : -1;
    if (code == model::kHourMeterH)
        return function == model::kCoilEnable              ? 0
               : function == model::kCoilResetNonRetentive ? 1
               : function == model::kCoilResetAll          ? 2
                                                           : -1;
    return -1;
}

void uncheckRetentiveEntries() {
    model::MainFrameItems* frame = model::MainWindow();
    for (const auto* entries :
         {&frame->mnuEditLevRetNonRet, &frame->mnuEditSetRetNonRet, &frame->mnuEditResetRetNonRet})
        for (QAction* entry : *entries)
            platform::setMenuMark(*entry, false);
}

void setCoilCheckMarks(int16_t code, int16_t function) {
    if (code == model::kAuxRelayM) {
        platform::setMenuMark(*cellItem(10), function == model::kCoilStateChange);
        uncheck({11, 12, 13});
        if (function != model::kCoilStateChange)
            uncheckRetentiveEntries();
        return;
    }
    uncheck({0, 1, 2, 3});
    const int checked = checkedCoilItem(code, function);
    if (checked >= 0)
        platform::setMenuMark(*cellItem(checked), true);
}

// The sub-menu entry, retentive (0) or plain (1), that carries the auxiliary relay's function.
void checkRetentiveEntry(int16_t function) {
    model::MainFrameItems* frame = model::MainWindow();
    std::array<QAction*, 2>* entries = nullptr;
    int entry = 0;
    switch (function) {
    case model::kCoilLevelRetentive:
    case model::kCoilLevelNonRetentive:
        entries = &frame->mnuEditLevRetNonRet;
        entry = function == model::kCoilLevelRetentive ? 0 : 1;
        break;
    case model::kCoilSetRetentive:
    case model::kCoilSetNonRetentive:
        entries = &frame->mnuEditSetRetNonRet;
        entry = function == model::kCoilSetRetentive ? 0 : 1;
        break;
    case model::kCoilResetRetentive:
    case model::kCoilResetNonRetentive:
        entries = &frame->mnuEditResetRetNonRet;
        entry = function == model::kCoilResetRetentive ? 0 : 1;
        break;
    default:
        return;
    }
    platform::setMenuMark(*(*entries)[std::size_t(entry)], true);
    platform::setMenuMark(*(*entries)[std::size_t(1 - entry)], false);
}

const CoilFamily* coilFamilyOf(int16_t code) {
    const int16_t familyCode = isOutput(code) ? int16_t(model::kOutputQ) : code;
    for (const CoilFamily& family : kCoilFamilies)
        if (family.code == familyCode)
            return &family;
    return nullptr;
}

// A family on the later items hides the first ones, which the element popup menu has just shown, and
// shows its own, which the build has hidden. Past its last item nothing of an earlier menu stays.
void buildCoilFamily(const CoilFamily& family, int16_t function) {
    const int end = family.firstItem + int(family.head.size() + family.tail.size());
    if (family.firstItem > 0) {
        setVisibleRange(0, family.firstItem - 1, false);
        setVisibleRange(family.firstItem, end - 1, true);
    }
    if (family.retentiveSubMenus)
        uncheckRetentiveEntries();
    setCoilItems(family);
    setVisibleRange(end, 18, false);
    if (family.retentiveSubMenus)
        checkRetentiveEntry(function);
}

void setClipboardCaptions() {
    model::MainFrameItems* frame = model::MainWindow();
    static constexpr std::pair<const char*, int16_t> captions[] = {
        {"mnuEditCut", kCut},
        {"mnuEditCopy", kCopy},
        {"mnuEditPaste", kPaste},
    };
    for (const auto& [name, id] : captions)
        frame->item(QString::fromLatin1(name))->setText(model::captionText(id));
}

// Every build starts with no item carrying a command, so a row that a layout leaves out runs nothing, and
// with no check mark, so that a mark shows only what the cell is: choosing an item marks it in passing, and
// the same item is another command in the next cell's layout.
void clearCellCommands() {
    for (QAction* item : model::MainWindow()->mnuEditProperties) {
        editor::setCellItemCommand(*item, {});
        platform::setMenuMark(*item, false);
    }
    uncheckRetentiveEntries();
}

} // namespace

namespace editor_menus {

void ShowElementPopupMenu() {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    for (int index = 0; index <= 9; ++index) {
        setCaption(index, QString());
        cellItem(index)->setEnabled(true);
        cellItem(index)->setVisible(true);
    }
    frame->item(QStringLiteral("mnuEditBar3"))->setVisible(true);
    setClipboardCaptions();
    EnableClipboardCommands(true);
    const int16_t side = editor::editorState().CellIsCoil;
    if (side == 0)
        BuildContactPopupMenu();
    else if (side == 1)
        BuildCoilPopupMenu();
}

void SetContactCheckMarks(int16_t code) {
    uncheck({0, 1});
    if (isNormallyOpen(code)) {
        platform::setMenuMark(*cellItem(0), true);
        uncheck({1, 2});
    } else if (isNormallyClosed(code)) {
        platform::setMenuMark(*cellItem(1), true);
        uncheck({0, 2});
    }
}

void BuildContactPopupMenu() {
    if (!model::MainWindow())
        return;
    const int16_t cellIndex = editor::editorState().CurrentCellIndex;
    const int16_t code = gridCell(cellIndex);
    clearCellCommands();
    uncheck({0, 1, 2, 3});
    setVisibleRange(10, 18, false);
    if (code == model::kEmptyCell) {
        setEnabled({0, 1}, false);
        setEnabled({3, 4}, true);
    } else if (code == model::kJoiningLink) {
        setEnabled({0, 1}, false);
        setEnabled({3}, true);
        setEnabled({4}, false);
    } else {
        setEnabled({0, 1, 3}, true);
        SetContactCheckMarks(code);
        setEnabled({4}, true);
    }
    setContactItems(code);
    setEnabled({6, 7, 9}, true);
    if (!hasParameterDialog(code))
        setEnabled({9}, false);
    if (cellIndex % model::kCellsPerLine == 0)
        setEnabled({4}, false);
    if (simulationRunning())
        for (int index = 0; index <= 8; ++index)
            cellItem(index)->setEnabled(false);
}

void BuildCoilPopupMenu() {
    if (!model::MainWindow())
        return;
    const int16_t cellIndex = editor::editorState().CurrentCellIndex;
    const int16_t code = gridCell(cellIndex);
    const int16_t function = gridCell(cellIndex - 1);
    clearCellCommands();
    setVisibleRange(10, 18, false);
    setCoilCheckMarks(code, function);
    const CoilFamily* family = coilFamilyOf(code);
    if (!family) {
        // No coil of any family: nothing of it is offered.
        setVisibleRange(0, 18, false);
        return;
    }
    buildCoilFamily(*family, function);
}

void connectEditMenuLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.ShowElementPopupMenu = [] { editor_menus::ShowElementPopupMenu(); };
    links.EnableClipboardCommands = [](bool enabled) { editor_menus::EnableClipboardCommands(enabled); };
    links.DisableClipboardCommands = [] { editor_menus::DisableClipboardCommands(); };
    links.EnableMainCommands = [](bool enabled) { editor_menus::EnableMainCommands(enabled); };
}

void disconnectEditMenuLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.ShowElementPopupMenu = nullptr;
    links.EnableClipboardCommands = nullptr;
    links.DisableClipboardCommands = nullptr;
    links.EnableMainCommands = nullptr;
}

} // namespace editor_menus
