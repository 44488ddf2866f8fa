// The controller's own display and keypad as the engine runs them: the LCD controller, the text buffer
// it shows, the menu tree, the screens and the ladder view. All of it is one struct in static storage,
// cleared at start-up; every table the screens read is constant data of the library.
#pragma once

#include "engine/engine_state.h"

#include <stdint.h>

// ---- LCD and font ---------------------------------------------------------------------------------
constexpr int kLcdGlyphs = 322, kLcdGlyphBytes = 18;
extern const uint8_t LcdGlyphTable[kLcdGlyphs][kLcdGlyphBytes];

constexpr int kLcdLines = 4, kLcdCells = 12, kLcdTextCells = kLcdLines * kLcdCells;
constexpr int kSideAreaColumn = 108, kSideAreaBytes = 21;
constexpr uint32_t kDotOn = 0x000000, kDotOff = 0xE9E9E9;

// Glyph codes with a fixed role on the screens.
enum Glyph : uint16_t {
    kGlyphCursor = 0,
    kGlyphSelectCursor = 1,
    kGlyphLocked = 26,
    kGlyphUnlocked = 27,
    kGlyphConnectCursor = 28,
    kGlyphColon = 29,
    kGlyphBlank = 128,
    kGlyphInverseDigit = 169,
    kGlyphPlainDigit = 209,
};

// Text messages in the program image: 16 records of 3 lines by 12 cells.
constexpr int kTextMessageBase = 3572, kTextMessageBytes = 36, kTextMessages = 16;

// ---- Menu tree ------------------------------------------------------------------------------------
enum Node : uint8_t {
    kRootMenu,
    kProgramMenu,
    kStartMenu,
    kBrowseParametersNode,
    kUtilitiesMenu,
    kParameterExitMenu,
    kSettingsExitMenu,
    kSettingsScreenNode,
    kBrowseScreenNode,
    kModbusNode,
    kZKeyScreenNode,
    kScreenNode,
    kRunningMenu,
    kPauseNode,
    kStopNode,
    kResetNode,
    kRunDisplayNode,
    kProgramEditMenu,
    kLadderEditNode,
    kLadderRunNode,
    kEditProgramNode,
    kSaveProgramNode,
    kExitProgramNode,
    kSaveSettingsNode,
    kExitSettingsNode,
    kErrorListNode,
    kDeleteMenu,
    kDeleteNode,
    kDeleteAllMenu,
    kDeleteAllNode,
    kTransferMenu,
    kCardToDeviceNode,
    kDeviceToCardNode,
    kDeleteCardNode,
    kOperationFailedNode,
    kNodes,
    kNoNode = 255,
};

enum ItemKind : uint8_t { kItemNone, kItemSubmenu, kItemAction, kItemScreen };

struct MenuNode {
    uint8_t flags; // low 4 bits: items; bit 7: protected
    uint8_t parent;
    uint8_t text;
    uint8_t itemKind[4];
    uint8_t payload[4];
    uint8_t keyEvent[8];
};
constexpr uint8_t kProtected = 0x80;
extern const MenuNode MenuTree[kNodes];

// Texts the library shows, in the order of the text table.
enum Text : uint8_t {
    kTextNone,
    kTextRootMenu,
    kTextProgramMenu,
    kTextStartMenu,
    kTextUtilitiesMenu,
    kTextRunningMenu,
    kTextProgramEditMenu,
    kTextExitMenu,
    kTextDelete,
    kTextDeleteAll,
    kTextTransferMenu,
    kTextCardToDevice,
    kTextDeviceToCard,
    kTextOperationFailed,
    kTextReset,
    kTextRunDisplay,
    kTextSaving,
    kTextInitialising,
    kTextLineOverflow,
    kTextNoError,
    kTextErrorLine,
    kTextNoFunctions,
    kTextParameterLocked,
    kTextInvalidPassword,
    kTextPasswordEnabled,
    kTextPasswordDisabled,
    kTextElementTableError,
    kTexts,
};
extern const char* const LcdTexts[kTexts];

// Key codes from the host and the events the handlers take.
enum Key : uint8_t { kKeyRight, kKeyEsc, kKeyUp, kKeyDelete, kKeyInsert, kKeyLeft, kKeyEnter, kKeyDown };
constexpr uint8_t kMenuEsc = 1, kMenuUp = 2, kMenuEnter = 6, kMenuDown = 7;
constexpr uint8_t kLadderEvents = 8, kScreenEvents = 16, kZKeyEvent = 25;
constexpr uint8_t kErrorEsc = 32, kErrorUp = 33, kErrorDown = 34;

enum Action : uint8_t {
    kActionRunProgram,
    kActionResetAndRun,
    kActionLadderView,
    kActionParameterScreen,
    kActionSaveProgramAndExit,
    kActionSaveSettingsAndExit,
    kActionExitSettings,
    kActionExitProgramEdit,
    kActionShowErrors,
    kActionDeleteProgram,
    kActionEditProgram,
    kActionPcToDevice,
    kActionNone12,
    kActionDeviceToPc,
    kActionCardToDevice,
    kActionDeviceToCard,
    kActionPauseProgram,
    kActionStopProgram,
    kActionBrowseParameters,
    kActionModbusSettings,
    kActionDeleteCard,
    kActionDeleteAll,
};

// ---- Screens --------------------------------------------------------------------------------------
enum ScreenType : uint8_t {
    kScreenTimer = 1,
    kScreenCounter = 2,
    kScreenTimeSwitch = 3,
    kScreenAnalog = 4,
    kScreenCompare = 5,
    kScreenClock = 7,
    kScreenHourMeter = 8,
    kScreenModules = 9,
    kScreenBacklight = 10,
    kScreenPasswordOn = 11,
    kScreenPasswordOff = 12,
    kScreenModbus = 13,
    kScreenRunDisplay = 14,
    kScreenZKeys = 15,
    kScreenTypes = 16,
};

// One field of a screen: where it stands, how its value is read, shown and edited, and when it is shown.
struct Field {
    uint8_t line;
    uint8_t place; // low 4 bits: column; high 4 bits: the controlling field's value that shows it
    uint8_t kind;
    uint8_t width; // low 4 bits: cells; bit 7: block parameter; bit 6: not editable during RUN
    uint16_t minimum;
    uint16_t maximum; // kinds 0 and 21: the flag's mask
    uint8_t control;  // bit 7: live; bit 6: conditional; low 6 bits: the controlling field
    uint8_t label;
    uint8_t length; // label length, or for kinds 12, 13 and 18 the cell after the decimal point
};
constexpr uint8_t kBlockParameter = 0x80, kNotInRun = 0x40;
constexpr uint8_t kLive = 0x80, kConditional = 0x40;
constexpr int kMaxFields = 21;
// The second generation's time switches keep their days as weekday masks (Monday bit 0 .. Sunday bit 6):
// such a field shows one cell per day and its edit ticks the day under the cursor.
constexpr uint8_t kKindDayMask = 22;
constexpr int kWeekdays = 7;

struct Screen {
    uint8_t fieldCount;
    const Field* fields;
    const char* layout;
};
extern const Screen ScreenTable[kScreenTypes];
extern const uint8_t LabelTable[];
extern const int kLabelTableSize;

// ScreenFlags.
constexpr uint8_t kScreenPainted = 1, kScreenEventSeen = 2, kFromBrowser = 0x40, kScreenChanged = 0x80;

// A timed message's continuation: what the menu does once the hold has run out.
typedef void (*Continuation)();

// ---- The state ------------------------------------------------------------------------------------
struct EngineUi {
    // LCD controller and its refresh.
    uint16_t lcdOriginX, lcdOriginY;
    uint8_t lcdRowBase, lcdColumn;
    uint8_t refreshPage, refreshX, refreshRow, refreshCell;

    // Text buffer and cursor blink.
    uint16_t lcdText[kLcdTextCells];
    uint16_t blinkPhase;
    uint8_t blinkRow, blinkColumn;
    uint16_t blinkSavedCell;

    // Menus.
    uint8_t currentNode, previousNode, screenReturnNode, passwordTargetNode;
    uint8_t cursorRow, cursorColumn;
    uint8_t eventHandled;
    bool eventTaken;
    uint8_t returnHint;
    bool lockedShown;
    uint16_t passwordEntry;
    uint8_t passwordFailures;

    // A timed message on hold.
    bool holding;
    uint32_t holdStart, holdMillis;
    Continuation holdThen;

    // Screens.
    uint8_t screenType;
    uint8_t blockFamily, blockNumber;
    uint8_t fieldIndex, fieldCount;
    uint8_t* fieldValue[kMaxFields];
    bool fieldEditing;
    uint8_t screenFlags;
    uint8_t editDigits[8];
    uint8_t editCount, editCursor;
    uint32_t editMin, editMax, editValue;
    uint8_t runParamFlags;
    uint8_t unitChanged;
    uint8_t oldUnit[kHourMeters];
    uint8_t fieldAux[kMaxFields];   // per field: the counter or channel whose decimals it shows
    uint8_t scratch[kMaxFields][4]; // values a field shows that live nowhere else
    uint8_t ladderCell;             // the ladder editor's cursor cell while a block screen is open
    uint8_t messageBlockFamily, messageBlockNumber, messagePreset;

    // Ladder view.
    uint16_t ladderLine, ladderTop;
    uint8_t editState, selectedElement;
    bool ladderViewOpen, programEditMode;
    bool viewStale; // a held message covered the view: draw it again
    uint8_t lineNumberPixels[2][kSideAreaBytes];

    // Text messages.
    uint8_t selectedMessage, selectedOrdinal, activeCount;
    bool reselect, messagesSuspended;

    // Run display and Z keys.
    uint8_t moduleIndex, moduleCount, moduleList[3], shownModule;
    uint8_t suspendRequest, rememberedMessage;
    bool messageShown, moduleViewFlag, zKeysFromLadder;
};
extern EngineUi Ui;

inline bool IsRunningNow() {
    return (Run.runFlags & kRunBit) != 0;
}
inline bool IsPausedNow() {
    return (Run.pauseFlags & kPauseBit) != 0;
}
inline uint16_t& LcdCell(int line, int column) {
    return Ui.lcdText[line * kLcdCells + column];
}

// ---- lcd.cpp --------------------------------------------------------------------------------------
void LcdWrite(uint8_t kind, uint8_t byte);
void LcdCommand(uint8_t byte);
void LcdRefreshStep();
void LcdFullRefresh();
uint8_t GlyphByte(uint16_t code, int column, int half);

// ---- text.cpp -------------------------------------------------------------------------------------
void LcdShowText(const char* text);
void LcdShowTextId(uint8_t text);
void LcdClear();
void BlinkCursor();
void NoteBlinkCell();
void FormatNumber16(uint16_t* cells, uint16_t value, int width);
void FormatNumber32(uint16_t* cells, uint32_t value, int width);
void FormatNumberPoint(uint16_t* cells, uint32_t value, int width, int point);
void FormatDigitsPoint(uint16_t* cells, const uint8_t* digits, int width, int point);
void FormatDigits(uint16_t* cells, const uint8_t* digits, int count);
void SplitDigits(uint8_t* digits, uint32_t value, int width, bool hasPoint);
uint32_t JoinDigits(const uint8_t* digits, int width, bool hasPoint);

// ---- menus.cpp ------------------------------------------------------------------------------------
void InitialiseUserInterface();
void RunMenus();
void RunCurrentAction();
bool HoldingTimedMessage();
void ShowTimedMessage(uint8_t text, uint32_t milliseconds, Continuation then);
void ShowCurrentNodeText();
void MakeCurrent(uint8_t node);
void MenuKey(uint8_t event);
void ErrorListKey(uint8_t event);
void EnterItem();
void GoBack();
void OpenScreenItem(uint8_t menu, uint8_t type, uint8_t returnNode);
bool IsActionNode(uint8_t node);
uint8_t ItemLeadingTo(uint8_t menu, uint8_t node);
void ShowErrorList();
void ReportNoErrors();
void ReturnToRootMenu(uint8_t line);

// ---- screens.cpp ----------------------------------------------------------------------------------
void ParameterScreen();
void ParameterKey(uint8_t event);
void LeaveScreen();
bool SelectBlock(bool confirm);
void PaintScreen();
void RefreshLiveFields();
bool PaintField(int index);
void NextField(int direction);
uint32_t ReadFieldValue(int index);
void WriteFieldValue(int index, uint32_t value);
bool FieldIsVisible(int index);
void BrowseParameters();
void RescaleHourMeters();
void SetUpFields();

// ---- block_screens.cpp ----------------------------------------------------------------------------
void SetUpBlockFields();
uint8_t ScreenTypeOfFamily(uint8_t family);

// ---- settings.cpp ---------------------------------------------------------------------------------
void SetUpSettingsFields();
bool SaveSettingsScreen();
void SaveSettingsAndExit();
void ExitSettings();
void ModbusSettings();
void LimitDayToMonth();

// ---- run_display.cpp ------------------------------------------------------------------------------
void SetUpRunDisplayFields();
void SetUpZKeyFields();
bool PaintRunDisplayField(int index);
bool RunDisplayKey(uint8_t key);
void ShowModule();
void CountExpansionModules();
void RunZKeyMode();
void EndZKeyMode();
void SwitchZKeysOn();

// ---- messages.cpp ---------------------------------------------------------------------------------
void ScheduleTextMessages();
void RenderTextMessage();
void StartTextMessages();
const uint8_t* TextMessageRecord(int n);

// ---- ladder_view.cpp ------------------------------------------------------------------------------
void LadderView();
void LadderKey(uint8_t event);
void RenderLadderRows();
void DrawLineNumber();
void ResetLadderView();
void NextLine();
void PreviousLine();
void EditProgram();
void SaveProgramAndExit();
void ExitProgramEdit();
void DeleteProgram();
void DeleteAll();
void PlaceLadderOnRung(uint16_t rung);
