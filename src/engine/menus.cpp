// The menu tree of the controller's keypad and the part of the main loop that runs it: one key a pass,
// offered as an event to the menu, ladder, screen and error-list handlers in turn, then the action of the
// node in force. A node is a constant record; what a key does at a node is the event in its key table.
#include "engine/ui_state.h"

// Runs the keypad menus as a state machine over the constant MenuTree, with Ui.currentNode as the
// state. RunMenus takes a waiting key, looks up its event in the node's key table and offers it to
// the handlers; these move the cursor or change the node. RunCurrentAction then calls the function
// belonging to an action node, again on each pass, so a one-time action has to move to another
// node itself. Ui is shared with the ladder and parameter screens, which reuse the same cursor
// fields, so whoever changes the node also sets the cursor.
EngineUi Ui;

namespace {

// The index is the key code and 0 means that the key does nothing at that node.
constexpr uint8_t kMenuKeys[8] = {0, kMenuEsc, kMenuUp, 0, 0, 0, kMenuEnter, kMenuDown};
// For menus that have to be left through one of their items, since no key raises the back event.
constexpr uint8_t kMenuNoEsc[8] = {0, 0, kMenuUp, 0, 0, 0, kMenuEnter, kMenuDown};
constexpr uint8_t kScreenKeys[8] = {16, 17, 18, 19, 20, 21, 22, 23};
// LadderKey subtracts kLadderEvents from these to get the key back, so they must stay consecutive
// and in key order.
constexpr uint8_t kLadderKeys[8] = {8, 9, 10, 11, 12, 13, 14, 15};
constexpr uint8_t kNoKeys[8] = {};

// An array cannot initialise an array member, so the macro spells out the eight elements.
#define KEYS(table)                                                                                          \
    { table[0], table[1], table[2], table[3], table[4], table[5], table[6], table[7] }

} // namespace

// Each node: flags (items, protected), parent, text, four item kinds and payloads (a node, an action code
// or a screen type), and the event each key 0..7 raises there. A node whose first item is an action runs
// that action on every pass while it is current.
const MenuNode MenuTree[kNodes] = {
    /* kRootMenu */ {4,
                     kNoNode,
                     kTextRootMenu,
                     {1, 1, 1, 1},
                     {kProgramMenu, kStartMenu, kBrowseParametersNode, kUtilitiesMenu},
                     KEYS(kMenuKeys)},
    /* kProgramMenu */
    {4 | kProtected,
     kRootMenu,
     kTextProgramMenu,
     {1, 1, 1, 1},
     {kLadderEditNode, kDeleteMenu, kTransferMenu, kModbusNode},
     KEYS(kMenuKeys)},
    /* kStartMenu */
    {2, kRootMenu, kTextStartMenu, {1, 1, 0, 0}, {kRunDisplayNode, kResetNode, 0, 0}, KEYS(kMenuKeys)},
    /* kBrowseParametersNode */
    {1 | kProtected,
     kParameterExitMenu,
     kTextNone,
     {2, 0, 0, 0},
     {kActionBrowseParameters, 0, 0, 0},
     KEYS(kNoKeys)},
    /* kUtilitiesMenu */
    {4 | kProtected,
     kRootMenu,
     kTextUtilitiesMenu,
     {3, 3, 3, 3},
     {kScreenClock, kScreenPasswordOn, kScreenModules, kScreenBacklight},
     KEYS(kMenuKeys)},
    /* kParameterExitMenu */
    {3,
     kRootMenu,
     kTextExitMenu,
     {1, 1, 1, 0},
     {kBrowseParametersNode, kSaveProgramNode, kExitProgramNode, 0},
     KEYS(kMenuNoEsc)},
    /* kSettingsExitMenu */
    {3,
     kRootMenu,
     kTextExitMenu,
     {1, 1, 1, 0},
     {kSettingsScreenNode, kSaveSettingsNode, kExitSettingsNode, 0},
     KEYS(kMenuNoEsc)},
    /* kSettingsScreenNode */
    {1, kUtilitiesMenu, kTextNone, {2, 0, 0, 0}, {kActionParameterScreen, 0, 0, 0}, KEYS(kScreenKeys)},
    /* kBrowseScreenNode */
    {1 | kProtected,
     kParameterExitMenu,
     kTextNone,
     {2, 0, 0, 0},
     {kActionParameterScreen, 0, 0, 0},
     KEYS(kScreenKeys)},
    /* kModbusNode */
    {1, kProgramMenu, kTextNone, {2, 0, 0, 0}, {kActionModbusSettings, 0, 0, 0}, KEYS(kNoKeys)},
    /* kZKeyScreenNode */
    {1, kNoNode, kTextNone, {2, 0, 0, 0}, {kActionParameterScreen, 0, 0, 0}, {0, 0, 0, 0, 20, 0, 0, 0}},
    /* kScreenNode */
    {1, kLadderEditNode, kTextNone, {2, 0, 0, 0}, {kActionParameterScreen, 0, 0, 0}, KEYS(kScreenKeys)},
    /* kRunningMenu */
    {4,
     kRunDisplayNode,
     kTextRunningMenu,
     {1, 1, 1, 1},
     {kPauseNode, kStopNode, kBrowseParametersNode, kLadderRunNode},
     KEYS(kMenuKeys)},
    /* kPauseNode */
    {1, kRunDisplayNode, kTextNone, {2, 0, 0, 0}, {kActionPauseProgram, 0, 0, 0}, KEYS(kNoKeys)},
    /* kStopNode */
    {1, kRunDisplayNode, kTextNone, {2, 0, 0, 0}, {kActionStopProgram, 0, 0, 0}, KEYS(kNoKeys)},
    /* kResetNode */ {1, kNoNode, kTextReset, {2, 0, 0, 0}, {kActionResetAndRun, 0, 0, 0}, KEYS(kNoKeys)},
    /* kRunDisplayNode */
    {1,
     kRunningMenu,
     kTextRunDisplay,
     {3, 0, 0, 0},
     {kScreenRunDisplay, 0, 0, 0},
     {0, kZKeyEvent, kMenuUp, 0, 0, 0, 0, kMenuDown}},
    /* kProgramEditMenu */
    {4,
     kRootMenu,
     kTextProgramEditMenu,
     {1, 1, 1, 1},
     {kEditProgramNode, kSaveProgramNode, kExitProgramNode, kErrorListNode},
     KEYS(kMenuNoEsc)},
    /* kLadderEditNode */
    {1, kProgramEditMenu, kTextNone, {2, 0, 0, 0}, {kActionLadderView, 0, 0, 0}, KEYS(kLadderKeys)},
    /* kLadderRunNode */
    {1 | kProtected,
     kRunningMenu,
     kTextNone,
     {2, 0, 0, 0},
     {kActionLadderView, 0, 0, 0},
     {0, 9, 10, 0, 12, 0, 0, 15}},
    /* kEditProgramNode */
    {1,
     kProgramMenu,
     kTextNone,
     {2, 0, 0, 0},
     {kActionEditProgram, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, kMenuEnter, 0}},
    /* kSaveProgramNode */
    {1, kRootMenu, kTextNone, {2, 0, 0, 0}, {kActionSaveProgramAndExit, 0, 0, 0}, KEYS(kNoKeys)},
    /* kExitProgramNode */
    {1, kRootMenu, kTextNone, {2, 0, 0, 0}, {kActionExitProgramEdit, 0, 0, 0}, KEYS(kNoKeys)},
    /* kSaveSettingsNode */
    {1, kRootMenu, kTextNone, {2, 0, 0, 0}, {kActionSaveSettingsAndExit, 0, 0, 0}, KEYS(kNoKeys)},
    /* kExitSettingsNode */
    {1, kRootMenu, kTextNone, {2, 0, 0, 0}, {kActionExitSettings, 0, 0, 0}, KEYS(kNoKeys)},
    /* kErrorListNode */
    {1,
     kLadderEditNode,
     kTextNone,
     {2, 0, 0, 0},
     {kActionShowErrors, 0, 0, 0},
     {0, kErrorEsc, kErrorUp, 0, 0, 0, 0, kErrorDown}},
    /* kDeleteMenu */
    {1,
     kProgramMenu,
     kTextDelete,
     {1, 0, 0, 0},
     {kDeleteNode, 0, 0, 0},
     {0, kMenuEsc, 0, 0, 0, 0, kMenuEnter, 0}},
    /* kDeleteNode */
    {1, kProgramMenu, kTextDelete, {2, 0, 0, 0}, {kActionDeleteProgram, 0, 0, 0}, KEYS(kNoKeys)},
    /* kDeleteAllMenu */
    {1,
     kRootMenu,
     kTextDeleteAll,
     {1, 0, 0, 0},
     {kDeleteAllNode, 0, 0, 0},
     {0, kMenuEsc, 0, 0, 0, 0, kMenuEnter, 0}},
    /* kDeleteAllNode */
    {1, kRootMenu, kTextDeleteAll, {2, 0, 0, 0}, {kActionDeleteAll, 0, 0, 0}, KEYS(kNoKeys)},
    /* kTransferMenu */
    {3,
     kRootMenu,
     kTextTransferMenu,
     {1, 1, 1, 0},
     {kCardToDeviceNode, kDeviceToCardNode, kDeleteCardNode, 0},
     KEYS(kMenuKeys)},
    /* kCardToDeviceNode */
    {1, kTransferMenu, kTextCardToDevice, {2, 0, 0, 0}, {kActionCardToDevice, 0, 0, 0}, KEYS(kNoKeys)},
    /* kDeviceToCardNode */
    {1, kTransferMenu, kTextDeviceToCard, {2, 0, 0, 0}, {kActionDeviceToCard, 0, 0, 0}, KEYS(kNoKeys)},
    /* kDeleteCardNode */
    {1, kTransferMenu, kTextCardToDevice, {2, 0, 0, 0}, {kActionDeleteCard, 0, 0, 0}, KEYS(kNoKeys)},
    /* kOperationFailedNode */
    {1, kTransferMenu, kTextOperationFailed, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, kMenuEsc, 0, 0, 0, 0, 0, 0}},
};

namespace {

// An index outside the tree falls back to the root menu, so callers may read the record without a
// check of their own.
const MenuNode& NodeRecord(uint8_t node) {
    return MenuTree[node < kNodes ? node : uint8_t(kRootMenu)];
}

// The count sits in the low four bits of the flags. Limiting it to 1 to 4 matches the four item
// slots and keeps "count - 1" from going below zero.
uint8_t ItemCount(uint8_t node) {
    uint8_t count = NodeRecord(node).flags & 0x0F;
    return count < 1 ? 1 : count > 4 ? 4 : count;
}

bool PasswordIsSet() {
    return Memory.config[2] != 0;
}

// A key is offered to one handler at a time; the first that knows its event keeps it.
bool Offer(uint8_t event) {
    // The order matters: a handler returns at once when eventHandled is set, so an event that
    // changes the node is not acted on twice in one pass.
    MenuKey(event);
    LadderKey(event);
    ParameterKey(event);
    ErrorListKey(event);
    return Ui.eventHandled != 0;
}

uint8_t TakeKey() {
    // State 1 means that a key is waiting. Moving to state 2 makes sure that one press is taken
    // once; 0xFF is above 7 and so counts as no key in OfferKey.
    if (Run.keyState != 1)
        return 0xFF;
    Run.keyState = 2;
    Run.lastKey = Run.keyCode;
    return Run.keyCode;
}

void OfferKey(uint8_t key) {
    // Cleared on every pass, with or without a key, so that eventTaken tells the ladder view about
    // this pass alone.
    Ui.eventHandled = 0;
    Ui.eventTaken = false;
    if (key > 7)
        return;
    uint8_t event = NodeRecord(Ui.currentNode).keyEvent[key];
    if (event == 0 || !Offer(event))
        return;
    Ui.eventTaken = true;
    // A handler may have started a timed message; the node's text would overwrite it.
    if (!Ui.holding)
        ShowCurrentNodeText();
}

void CloseLockedMessage() {
    if (!Ui.lockedShown)
        return;
    // The text is put up again on each pass until the countdown ends, so nothing else drawn
    // meanwhile stays on the display.
    if (Run.countdown[kLockedCountdown] != 0) {
        LcdShowTextId(kTextParameterLocked);
        return;
    }
    Ui.lockedShown = false;
    // The locked block was asked for from a text message: the run display comes back.
    if (Ui.runParamFlags & 2) {
        Ui.runParamFlags &= uint8_t(~2);
        // GoBack from the running menu leads to its parent, the run display node, and opens that
        // node's screen.
        MakeCurrent(kRunningMenu);
        GoBack();
        return;
    }
    LeaveScreen();
    ShowCurrentNodeText();
}

void CloseScreenOpenedFromMessage() {
    // The hold countdown closes the screen if it was opened from a message and is still the
    // current one; after any other node change nothing happens.
    if ((Ui.runParamFlags & 2) && Run.countdown[kRunParamHold] == 0 && Ui.currentNode == kBrowseScreenNode) {
        LeaveScreen();
        ShowCurrentNodeText();
    }
}

void OpenNoFunctionsMessage() {
    ShowTimedMessage(kTextNoFunctions, 2000, nullptr);
}

// Continuation of the message in ReportNoErrors. It leaves the error list node, whose action would
// otherwise start the check again.
void ShowNoErrorThenEditMenu() {
    MakeCurrent(kProgramEditMenu);
    ShowCurrentNodeText();
}

// The failure node has no action and knows just the Esc key, so the message stays until the user
// goes back to the transfer menu.
void FailCardOperation() {
    MakeCurrent(kOperationFailedNode);
    ShowCurrentNodeText();
}

} // namespace

void InitialiseUserInterface() {
    // Resets the whole state first; the fields below are the ones whose idle value has to be set
    // explicitly.
    Ui = EngineUi{};
    Ui.screenReturnNode = kNoNode;
    Ui.passwordTargetNode = kNoNode;
    Ui.selectedMessage = 255;
    LcdClear();
    Ui.currentNode = Ui.previousNode = kRootMenu;
}

// Changes the node and nothing else: the cursor, previousNode and the displayed text are left to
// the caller.
void MakeCurrent(uint8_t node) {
    Ui.currentNode = node < kNodes ? node : uint8_t(kRootMenu);
}

void ShowCurrentNodeText() {
    uint8_t text = NodeRecord(Ui.currentNode).text;
    // Nodes without a text draw their own content, so the display is left alone for them.
    if (text != kTextNone)
        LcdShowTextId(text);
}

// The first item decides; the payload of that item is then the action code.
bool IsActionNode(uint8_t node) {
    return NodeRecord(node).itemKind[0] == kItemAction;
}

// Finds the item to put the cursor on when returning to a menu: for the utilities menu under the
// root menu it gives 3. Returns 0xFF if no submenu item leads to the node.
uint8_t ItemLeadingTo(uint8_t menu, uint8_t node) {
    const MenuNode& record = NodeRecord(menu);
    for (int i = 0; i < ItemCount(menu); ++i)
        if (record.itemKind[i] == kItemSubmenu && record.payload[i] == node)
            return uint8_t(i);
    return 0xFF;
}

void ReturnToRootMenu(uint8_t line) {
    MakeCurrent(kRootMenu);
    // Forgets the way taken, so that returnHint is not derived from an earlier visit to the
    // parameter browser.
    Ui.previousNode = kRootMenu;
    Ui.cursorRow = line;
    Ui.cursorColumn = 0;
    ShowCurrentNodeText();
}

// ---- Timed messages -------------------------------------------------------------------------------

void ShowTimedMessage(uint8_t text, uint32_t milliseconds, Continuation then) {
    // There is a single message slot: a second call replaces the first together with its
    // continuation. The caller carries on immediately; the waiting is done by HoldingTimedMessage.
    LcdShowTextId(text);
    // Sends the whole text now, because the caller may go on to slow work before the next refresh
    // step.
    LcdFullRefresh();
    Ui.holding = true;
    Ui.holdStart = PlatformTickCount();
    Ui.holdMillis = milliseconds;
    Ui.holdThen = then;
}

// While a message is held a pass does nothing else; once its time is up the recorded step runs and the
// node in force shows its text again.
bool HoldingTimedMessage() {
    if (!Ui.holding)
        return false;
    if (PlatformTickCount() - Ui.holdStart < Ui.holdMillis)
        return true;
    // The hold and the stored continuation are cleared before the call, so the continuation can
    // start a message of its own without having it wiped out here.
    Ui.holding = false;
    // Makes an open ladder view redraw itself over the message.
    Ui.viewStale = true;
    Continuation then = Ui.holdThen;
    Ui.holdThen = nullptr;
    if (then)
        then();
    else
        ShowCurrentNodeText();
    return false;
}

// ---- The pass -------------------------------------------------------------------------------------

void RunMenus() {
    // The key comes first, so the two closing steps below see the node it led to.
    OfferKey(TakeKey());
    if (Run.zKeyMode)
        RunZKeyMode();
    CloseScreenOpenedFromMessage();
    CloseLockedMessage();
}

void RunCurrentAction() {
    // Checks the hold itself, because a key or a continuation may have started a message earlier
    // in the same pass.
    if (Ui.holding || !IsActionNode(Ui.currentNode))
        return;
    switch (NodeRecord(Ui.currentNode).payload[0]) {
    case kActionRunProgram:
        StartRun();
        break;
    case kActionResetAndRun:
        ResetAndRun();
        break;
    case kActionLadderView:
        LadderView();
        break;
    case kActionParameterScreen:
        ParameterScreen();
        break;
    case kActionSaveProgramAndExit:
        SaveProgramAndExit();
        break;
    case kActionSaveSettingsAndExit:
        SaveSettingsAndExit();
        break;
    case kActionExitSettings:
        ExitSettings();
        break;
    case kActionExitProgramEdit:
        ExitProgramEdit();
        break;
    case kActionShowErrors:
        CheckProgramErrors();
        break;
    case kActionDeleteProgram:
        DeleteProgram();
        break;
    case kActionEditProgram:
        EditProgram();
        break;
    // The three card actions share one result: the failure message.
    case kActionCardToDevice:
    case kActionDeviceToCard:
    case kActionDeleteCard:
        FailCardOperation();
        break;
    case kActionPauseProgram:
        PauseRun();
        break;
    case kActionStopProgram:
        StopRun();
        break;
    case kActionBrowseParameters:
        BrowseParameters();
        break;
    case kActionModbusSettings:
        ModbusSettings();
        break;
    case kActionDeleteAll:
        DeleteAll();
        break;
    default:
        break;
    }
}

// ---- Menu keys ------------------------------------------------------------------------------------

void MenuKey(uint8_t event) {
    if (Ui.eventHandled)
        return;
    Ui.eventHandled = 255;
    // Taken before the switch, as Enter and Esc change the current node.
    uint8_t last = uint8_t(ItemCount(Ui.currentNode) - 1);
    switch (event) {
    case kMenuUp:
        Ui.passwordFailures = 0;
        // Wraps at both ends: in a menu of four, up from 0 gives 3 and down from 3 gives 0. A row
        // beyond the last item, left by another view, is also brought back to the last.
        Ui.cursorRow = Ui.cursorRow == 0 || Ui.cursorRow > last ? last : uint8_t(Ui.cursorRow - 1);
        break;
    case kMenuDown:
        Ui.passwordFailures = 0;
        Ui.cursorRow = Ui.cursorRow >= last ? 0 : uint8_t(Ui.cursorRow + 1);
        break;
    case kMenuEnter:
        EnterItem();
        break;
    case kMenuEsc:
        GoBack();
        break;
    default:
        // Gives the event back, so that Offer can pass it to the next handler.
        Ui.eventHandled = 0;
        break;
    }
}

void OpenScreenItem(uint8_t menu, uint8_t type, uint8_t returnNode) {
    if (menu == kUtilitiesMenu && (type == kScreenPasswordOn || type == kScreenPasswordOff)) {
        // Whichever password screen was asked for, the stored setting decides: 2 selects
        // kScreenPasswordOn, anything else kScreenPasswordOff.
        type = Memory.config[2] == 2 ? kScreenPasswordOn : kScreenPasswordOff;
        Ui.passwordEntry = 0;
    }
    Ui.screenType = type;
    Ui.screenReturnNode = returnNode;
    Ui.screenFlags = 0;
    Ui.fieldEditing = false;
    // All screens share this one node; screenType tells ParameterScreen which to show, and
    // previousNode keeps the menu it came from.
    MakeCurrent(kScreenNode);
    Ui.previousNode = menu;
}

void EnterItem() {
    if (Ui.lockedShown)
        return;
    Ui.screenReturnNode = kNoNode;
    Ui.passwordTargetNode = kNoNode;
    // Must be read before the node changes below. The value 2 later makes the program exit return
    // to the root menu's third item, the parameter browser.
    Ui.returnHint = Ui.previousNode == kBrowseParametersNode ? 2 : 3;
    uint8_t menu = Ui.currentNode;
    const MenuNode& record = NodeRecord(menu);
    uint8_t item = Ui.cursorRow < ItemCount(menu) ? Ui.cursorRow : 0;
    uint8_t payload = record.payload[item];
    switch (record.itemKind[item]) {
    case kItemSubmenu: {
        Ui.cursorRow = Ui.cursorColumn = 0;
        // A protected node opens directly if no password is set, if the user comes from the
        // parameter exit menu, or while the program runs; otherwise the password screen comes
        // first.
        bool open = !(NodeRecord(payload).flags & kProtected) || !PasswordIsSet() ||
                    menu == kParameterExitMenu || IsRunningNow();
        if (open) {
            MakeCurrent(payload);
            // Records the node just entered, not the menu it was entered from; the returnHint test
            // above relies on this at the next Enter.
            Ui.previousNode = Ui.currentNode;
            // The run display node has no action of its own, so its screen has to be opened here.
            if (payload == kRunDisplayNode)
                OpenScreenItem(kRunDisplayNode, NodeRecord(kRunDisplayNode).payload[0], kRunningMenu);
            return;
        }
        if (payload == kBrowseParametersNode) {
            FlagUsedBlocks();
            // With no blocks to show, asking for the password would be pointless. The cursor was
            // already set to 0 above and goes back to the chosen item.
            if (Run.noBlocksUsed) {
                Ui.cursorRow = item;
                OpenNoFunctionsMessage();
                return;
            }
        }
        Ui.passwordTargetNode = payload;
        // Passing the utilities menu as the origin triggers the choice of password screen in
        // OpenScreenItem. The target node is remembered so that the wanted node is known after the
        // entry.
        OpenScreenItem(kUtilitiesMenu, kScreenPasswordOn, kUtilitiesMenu);
        Ui.passwordTargetNode = payload;
        return;
    }
    case kItemScreen:
        OpenScreenItem(menu, payload, menu);
        return;
    default:
        return;
    }
}

// Goes to the parent and puts the cursor on the item that leads to the node just left. A node
// without a parent stays current, and while the program is paused nothing happens.
void GoBack() {
    if (IsPausedNow())
        return;
    uint8_t left = Ui.currentNode;
    Ui.previousNode = left;
    uint8_t parent = NodeRecord(left).parent;
    if (parent != kNoNode)
        MakeCurrent(parent);
    Ui.cursorRow = Ui.cursorColumn = 0;
    uint8_t item = ItemLeadingTo(Ui.currentNode, left);
    if (item != 0xFF)
        Ui.cursorRow = item;
    const MenuNode& record = NodeRecord(Ui.currentNode);
    // Some nodes show a screen rather than a text: going back from the running menu reaches the
    // run display node, whose item 0 is a screen to be opened.
    if (record.itemKind[Ui.cursorRow] == kItemScreen)
        OpenScreenItem(Ui.currentNode, record.payload[Ui.cursorRow], record.parent);
}

// ---- The error list -------------------------------------------------------------------------------

void ShowErrorList() {
    LcdClear();
    for (int e = 0; e < Run.errorCount && e < kLcdLines; ++e) {
        const char* layout = LcdTexts[kTextErrorLine];
        uint16_t* line = &LcdCell(e, 0);
        for (int c = 0; c < kLcdCells; ++c)
            line[c] = uint8_t(layout[c]);
        FormatNumber16(line + 3, Run.errors[e].code, 2);
        FormatNumber16(line + 9, uint16_t(Run.errors[e].rung + 1), 3);
    }
    NoteBlinkCell();
    PlaceLadderOnRung(Run.errors[0].rung);
    Ui.cursorRow = 0;
    Ui.cursorColumn = 0;
    MakeCurrent(kErrorListNode);
}

void ReportNoErrors() {
    if (IsRunningNow())
        return;
    ShowTimedMessage(kTextNoError, 1000, ShowNoErrorThenEditMenu);
}

void ErrorListKey(uint8_t event) {
    if (Ui.eventHandled)
        return;
    Ui.eventHandled = 255;
    // Limited to the rows on the display, so that the cursor row can serve as the index of the
    // error.
    uint8_t count = Run.errorCount < 1 ? 1 : Run.errorCount > 4 ? 4 : Run.errorCount;
    switch (event) {
    case kErrorUp:
        Ui.cursorRow = Ui.cursorRow == 0 ? uint8_t(count - 1) : uint8_t(Ui.cursorRow - 1);
        break;
    case kErrorDown:
        Ui.cursorRow = Ui.cursorRow + 1 >= count ? 0 : uint8_t(Ui.cursorRow + 1);
        break;
    case kErrorEsc: {
        uint8_t row = Ui.cursorRow < count ? Ui.cursorRow : 0;
        MakeCurrent(kLadderEditNode);
        // Opens the editor on the faulty rung. Because this marks the view as open, the program in
        // memory is kept and not read again from the image.
        PlaceLadderOnRung(Run.errors[row].rung);
        Run.errorsChecked = false;
        break;
    }
    default:
        Ui.eventHandled = 0;
        break;
    }
}
