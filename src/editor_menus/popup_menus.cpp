// The item tables below are the layout the ladder window's item dispatch expects, one table per coil
// family; the contact side has one layout whose captions and states follow the cell.
#include "editor_menus/popup_menus.h"

#include "editor/cell_commands.h"
#include "editor/editor_state.h"
#include "editor/element_codes.h"
#include "editor_menus/command_states.h"
#include "model/app_state.h"
#include "model/main_frame.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/popup_menu.h"
#include "runtime/run_state.h"

#include <QAction>

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// One caption in the four languages, in the order of the language columns.
struct Caption {
    const char* english;
    const char* portuguese;
    const char* polish;
    const char* spanish;
};

const char* inLanguage(const Caption& caption) {
    switch (model::appState().LanguageOffset) {
    case model::kPolishOffset:
        return caption.polish;
    case model::kPortugueseOffset:
        return caption.portuguese;
    case model::kSpanishOffset:
        return caption.spanish;
    default:
        return caption.english;
    }
}

QAction* cellItem(int index) {
    return model::MainWindow()->mnuEditProperties[std::size_t(index)];
}

// A caption of "-" turns the item into a separator line, any other caption back into a command. A
// separator carries no text: the menu style would draw it at the line's left edge.
void setCaption(int index, const char* text) {
    QAction* item = cellItem(index);
    const QString caption = QString::fromUtf8(text);
    const bool separator = caption == QLatin1String("-");
    item->setSeparator(separator);
    item->setText(separator ? QString() : caption);
}

void setVisible(std::initializer_list<int> indexes, bool visible) {
    for (int index : indexes)
        cellItem(index)->setVisible(visible);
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

// The contact side reads in English under the Polish setting.
const char* contactCaption(const char* english, const char* portuguese, const char* spanish) {
    return inLanguage({english, portuguese, english, spanish});
}

void setContactDeleteCaption(int16_t code) {
    if (code == model::kEmptyCell)
        setCaption(3, contactCaption("De&lete", "E&xcluir", "&Borrar"));
    else if (code == model::kJoiningLink)
        setCaption(3, contactCaption("De&lete Connection", "E&xcluir", "Eliminar Cone&xión"));
    else
        setCaption(3, contactCaption("De&lete Contact", "excluir contato", "E&liminar Contacto"));
}

// The contact layout's commands, by item.
void setContactCommands() {
    using editor::CellCommand;
    static constexpr std::pair<int, CellCommand> commands[] = {
        {0, CellCommand::NormallyOpen}, {1, CellCommand::NormallyClosed}, {3, CellCommand::DeleteElement},
        {4, CellCommand::JoiningLink},  {6, CellCommand::LineDelete},     {7, CellCommand::LineInsert},
        {9, CellCommand::Properties},
    };
    for (const auto& [index, command] : commands)
        editor::setCellItemCommand(*cellItem(index), {command, 0});
}

void setContactCaptions() {
    setCaption(0, contactCaption("Normall&y Open ", "Normalmente &Aberto ", "Normalmente &Abierto"));
    setCaption(1, contactCaption("Normally Clo&se", "Normalmente &Fechado", "Normalmente &Cerrado"));
    for (int separator : {2, 5, 8})
        setCaption(separator, "-");
    setCaption(4, contactCaption("&Joining Link", "&Unir Link", "&Unir Enlace"));
    setCaption(6, contactCaption("Line &Delete", "&Excluir Linha", "&Eliminar línea"));
    setCaption(7, contactCaption("Line &Insert", "&Inserir Linha", "&Insertar línea"));
    setCaption(9, contactCaption("Pr&operties", "Pr&opriedades", "Pr&opiedades"));
}

// ---- Coil side ----

enum class Enabled : uint8_t { separator, notRunning, always, never };

struct CoilItem {
    int index;
    Caption caption;
    Enabled enabled;
    editor::CellItemCommand command{};
};

constexpr Caption kSeparator{"-", "-", "-", "-"};

// One menu for the four outputs: the coil functions on items 0 to 3, in the order of their check marks.
const CoilItem kOutputItems[] = {
    {0,
     {"State C&hange: Contactor", "Estado Mudança: Contator", "State C&hange: Contactor",
      "Cambio de estado : Contactor"},
     Enabled::notRunning,
     {editor::CellCommand::OutputFunction, model::kCoilStateChange}},
    {1,
     {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote", "Le&vel Change: Remote Control",
      "Cambiar ni&vel : Control remoto"},
     Enabled::notRunning,
     {editor::CellCommand::OutputFunction, model::kCoilLevelNonRetentive}},
    {2,
     {"Bistable: &Set", "Biestável: Configurar", "Bistable: &Set", "Biestable : &Set"},
     Enabled::notRunning,
     {editor::CellCommand::OutputFunction, model::kCoilSetNonRetentive}},
    {3,
     {"Bistable: R&eset", "Biestável: reset", "Bistable: R&eset", "Biestable : R&eset"},
     Enabled::notRunning,
     {editor::CellCommand::OutputFunction, model::kCoilResetNonRetentive}},
    {4, kSeparator, Enabled::separator},
    {5,
     {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"},
     Enabled::notRunning,
     {editor::CellCommand::DeleteElement}},
    {6, kSeparator, Enabled::separator},
    {7,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {8,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
};

// The auxiliary relay's own layout on items 10 to 18: items 11 to 13 open the retentive sub-menus.
const CoilItem kAuxRelayItems[] = {
    {10,
     {"State C&hange: Contactor", "Estado Mudança: Contator", "State C&hange: Contactor",
      "&Cambio de estado : Contactor"},
     Enabled::notRunning,
     {editor::CellCommand::PlainAuxRelayCoil}},
    {11,
     {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote", "Le&vel Change: Remote Control",
      "Cambiar ni&vel : Control remoto"},
     Enabled::notRunning},
    {12,
     {"Bistable: &Set", "Biestável: Configurar", "Bistable: &Set", "Biestable : &Set"},
     Enabled::notRunning},
    {13,
     {"Bistable: R&eset", "Biestável: Repor", "Bistable: R&eset", "Biestable : R&eset"},
     Enabled::notRunning},
    {14, kSeparator, Enabled::separator},
    {15,
     {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "E&liminar bobina"},
     Enabled::notRunning,
     {editor::CellCommand::DeleteElement}},
    {16, kSeparator, Enabled::separator},
    {17,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "Eli&minar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {18,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
};

const CoilItem kTimerItems[] = {
    {0,
     {"Tri&gger Input", "Entrada de Disparo", "&Trigger Input", "Entrada T"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilTrigger}},
    {1,
     {"R&eset Input", "Entrada de Reset", "R&eset Input", "R&eset entrada"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
    {2, kSeparator, Enabled::separator},
    {3,
     {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"},
     Enabled::notRunning,
     {editor::CellCommand::DeleteElement}},
    {4, kSeparator, Enabled::separator},
    {5,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {6,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
    {7, kSeparator, Enabled::separator},
    {8,
     {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"},
     Enabled::always,
     {editor::CellCommand::Properties}},
};

// A text message's inputs are fixed, so its input items only show what the coil is.
const CoilItem kTextMessageItems[] = {
    {0,
     {"&Trigger Input", "Entrada de Disparo", "&Trigger Input", "Entrada T"},
     Enabled::never,
     {editor::CellCommand::CoilFunction, model::kCoilTrigger}},
    {1,
     {"R&eset Input", "Entrada de Reset", "R&eset Input", "Re&set entrada"},
     Enabled::never,
     {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
    {2, kSeparator, Enabled::separator},
    {3,
     {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"},
     Enabled::notRunning,
     {editor::CellCommand::DeleteElement}},
    {4, kSeparator, Enabled::separator},
    {5,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {6,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
    {7, kSeparator, Enabled::separator},
    {8,
     {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"},
     Enabled::notRunning,
     {editor::CellCommand::Properties}},
};

const CoilItem kCounterItems[] = {
    {0,
     {"Co&unting Input", "Entrada do Co&ntador", "Co&unting Input", "Entrada co&ntador"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilCount}},
    {1,
     {"R&eset Input", "Entrada de Reset", "R&eset Input", "Re&set entrada"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
    {2,
     {"Di&rection Input", "Direção Entrada de", "Di&rection Input", "Entrada d&irección"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilDirection}},
    {3, kSeparator, Enabled::separator},
    {4,
     {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "Eliminar &Bobina"},
     Enabled::notRunning,
     {editor::CellCommand::DeleteElement}},
    {5, kSeparator, Enabled::separator},
    {6,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "&Eliminar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {7,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
    {8, kSeparator, Enabled::separator},
    {9,
     {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"},
     Enabled::always,
     {editor::CellCommand::Properties}},
};

const CoilItem kHourMeterItems[] = {
    {0,
     {"E&nable Input", "E&nable Input", "E&nable Input", "E&ntrada de habilitación"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilEnable}},
    {1,
     {"R&eset Input", "Entrada de Re&set", "R&eset Input", "Reset entrada"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilResetNonRetentive}},
    {2,
     {"Reset &All Input", "Reset &All Input", "Reset &All Input", "Restablecer todo de entr&ada"},
     Enabled::notRunning,
     {editor::CellCommand::CoilFunction, model::kCoilResetAll}},
    {3, kSeparator, Enabled::separator},
    {4,
     {"De&lete Coil", "Excluir &Bobina", "De&lete Coil", "E&liminar bobina"},
     Enabled::notRunning,
     {editor::CellCommand::DeleteElement}},
    {5, kSeparator, Enabled::separator},
    {6,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "Eli&minar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {7,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
    {8, kSeparator, Enabled::separator},
    {9,
     {"Pr&operties", "Pr&opriedades", "Pr&operties", "Pr&opiedades"},
     Enabled::always,
     {editor::CellCommand::Properties}},
};

const CoilItem kEmptyCoilItems[] = {
    {0,
     {"Line &Delete", "&Excluir Linha", "Line &Delete", "Eli&minar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineDelete}},
    {1,
     {"Line &Insert", "&Inserir Linha", "Line &Insert", "&Insertar línea"},
     Enabled::notRunning,
     {editor::CellCommand::LineInsert}},
};

template <std::size_t N> void setCoilItems(const CoilItem (&items)[N]) {
    for (const CoilItem& item : items) {
        setCaption(item.index, inLanguage(item.caption));
        editor::setCellItemCommand(*cellItem(item.index), item.command);
        switch (item.enabled) {
        case Enabled::separator:
            break;
        case Enabled::notRunning:
            cellItem(item.index)->setEnabled(!simulationRunning());
            break;
        case Enabled::always:
            cellItem(item.index)->setEnabled(true);
            break;
        case Enabled::never:
            cellItem(item.index)->setEnabled(false);
            break;
        }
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

void buildAuxRelayItems(int16_t function) {
    setVisibleRange(0, 9, false);
    setVisibleRange(10, 18, true);
    uncheckRetentiveEntries();
    setCoilItems(kAuxRelayItems);
    checkRetentiveEntry(function);
}

void setClipboardCaptions() {
    model::MainFrameItems* frame = model::MainWindow();
    static const std::pair<const char*, Caption> captions[] = {
        {"mnuEditCut", {"Cu&t", "Recor&tar", "Wytnij", "Cortar"}},
        {"mnuEditCopy", {"&Copy", "&Copiar", "Kopiuj", "Copiar"}},
        {"mnuEditPaste", {"&Paste", "Co&lar", "Wstaw", "Pegar"}},
    };
    for (const auto& [name, caption] : captions)
        frame->item(QString::fromLatin1(name))->setText(QString::fromUtf8(inLanguage(caption)));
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
        setCaption(index, "");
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
    setContactDeleteCaption(code);
    setContactCaptions();
    setContactCommands();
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
    if (isOutput(code)) {
        setCoilItems(kOutputItems);
        setVisible({9, 10, 11, 12}, false);
    } else if (code == model::kAuxRelayM) {
        buildAuxRelayItems(function);
    } else if (code == model::kTimerT) {
        setCoilItems(kTimerItems);
        setVisible({9, 10, 11, 12}, false);
    } else if (code == model::kTextMessageX) {
        setCoilItems(kTextMessageItems);
        setVisible({9, 10, 11, 12}, false);
    } else if (code == model::kCounterC) {
        setCoilItems(kCounterItems);
        setVisible({10, 11, 12}, false);
    } else if (code == model::kHourMeterH) {
        setCoilItems(kHourMeterItems);
        setVisible({10, 11, 12}, false);
    } else if (code == model::kEmptyCell) {
        setCoilItems(kEmptyCoilItems);
        setVisibleRange(2, 18, false);
    } else {
        // No coil of any family: nothing of it is offered.
        setVisibleRange(0, 18, false);
    }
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
