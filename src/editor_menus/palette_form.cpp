/*
 * Builds and runs the palette window: a toolbar of element families beside a panel with a module
 * picker, element rows with comment boxes and a relay pager. Family, module and pager changes go
 * into the shared palette state and on to FillElementPalette, which writes the rows back through
 * showRow. A click on a row turns the current key and the row's position into the tool's element
 * code and operand. The constructor publishes the window's entry points as links and the
 * destructor clears them. Form_Load has to follow construction, because it scales the finished
 * controls and makes the first fill.
 */
#include "editor_menus/palette_form.h"

#include "editor/cell_picture.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor_menus/palette_filling.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/model_ui.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/text_helpers.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "runtime/palette_check_marks.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

#include <cmath>
#include <span>

namespace {

// The key identifies the button in lookups, while image names its picture in ImageList1, and the
// two can differ: "Text Display" uses the picture "Text". The same key spelling has to appear in
// familyKeyOfElement, or SelectFunctionTool finds no button.
struct FamilyButton {
    const char* key;
    int tooltip;
    const char* image;
    int16_t family;
    int helpId;
    int note; // string id of the family's note, 0 for none
};

// The toolbar's family buttons top to bottom; Undo and Redo press a button again by its position.
constexpr FamilyButton kFamilyButtons[] = {
    {"Inputs", 4189, "Inputs", model::kInputsFamily, 40, 0},
    {"Relay Outputs", 4190, "Relay Outputs", model::kOutputsFamily, 50, 0},
    {"Auxilury Relay", 4069, "Auxilary Relays", model::kAuxRelaysFamily, 60, 0},
    {"Counters", 4045, "Counters", model::kCountersFamily, 80, 0},
    {"Timers", 4066, "Timers", model::kTimersFamily, 70, 0},
    {"Real Time Clock", 4071, "Real Time Clock", model::kTimeSwitchesFamily, 90, 0},
    {"Compare Counters", 4068, "Compare Counters", model::kCompareFamily, 100, 0},
    {"Analog Functions", 4070, "Analog Functions", model::kAnalogFamily, 110, 4281},
    {"Text Display", 4133, "Text", model::kTextMessagesFamily, 119, 0},
    {"Z Keys", 4072, "Z Keys", model::kZKeysFamily, 130, 4280},
    {"Hour Meter", 4303, "Hour Meter", model::kHourMetersFamily, 21, 0},
};
constexpr int kPaletteHelpId = 30;
// In twips. With the details shut, the window starts this far from the right edge of the frame's
// client area but is 720 wide, so its last 120 twips run past that edge.
constexpr double kToolbarWidth = 600;
// The width at which the ladder window shows its whole page and keeps it.
constexpr double kFullLadderWidth = 15250;

QString languageString(int id) {
    return model::LanguageTextOrEmpty(id);
}

// Gives nullptr for a key without a family, such as the separator's empty one; SelectFamilyByKey
// then falls back to the general help page and shows no note.
const FamilyButton* familyOfKey(const QString& key) {
    for (const FamilyButton& button : kFamilyButtons)
        if (key == QLatin1String(button.key))
            return &button;
    return nullptr;
}

// A toolbar image: the family's short name on a tile, or an arrow for Show and Hide.
QIcon drawnImage(const QString& text, QColor tile) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tile);
    painter.setPen(Qt::black);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// The keys must match the image column of kFamilyButtons. A lookup of a key that is absent here
// yields an empty icon, and the button would show no picture.
QHash<QString, QIcon> drawImageList1() {
    const std::pair<const char*, const char*> tiles[] = {
        {"Inputs", "I"},
        {"Relay Outputs", "Q"},
        {"Timers", "T"},
        {"Counters", "C"},
        {"Real Time Clock", "RTC"},
        {"Z Keys", "Z"},
        {"Auxilary Relays", "M"},
        {"Compare Counters", "P"},
        {"Analog Functions", "A"},
        {"Text", "X"},
        {"Hour Meter", "H"},
    };
    QHash<QString, QIcon> images;
    for (const auto& [key, text] : tiles)
        images.insert(QString::fromLatin1(key), drawnImage(QString::fromLatin1(text), QColor(0, 0, 128)));
    // These two are looked up by the very word that setButtonKey stores as the button's key.
    images.insert(QStringLiteral("Show"), drawnImage(QStringLiteral("<<"), QColor(96, 96, 96)));
    images.insert(QStringLiteral("Hide"), drawnImage(QStringLiteral(">>"), QColor(96, 96, 96)));
    return images;
}

QPixmap drawCheck() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 2.5));
    painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 3)}));
    return pixmap;
}

// ImageList2's "Properties" pointer over the row labels: an arrow with a small sheet of properties.
QCursor drawPropertiesPointer() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::black);
    painter.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 20),
                                   QPointF(10, 19), QPointF(7, 12), QPointF(12, 12)}));
    painter.drawRect(QRectF(14, 14, 14, 16));
    // The four lines fall at heights 18, 21, 24 and 27, inside the sheet that spans 14 to 30.
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(17, 18 + 3 * line), QPointF(25, 18 + 3 * line));
    // The hot spot (1, 1) is the arrow's tip, so the pointer acts where it points.
    return QCursor(pixmap, 1, 1);
}

// The element code's family button, or nothing for a code of no family.
const char* familyKeyOfElement(int16_t code) {
    struct Range {
        int16_t first, last;
        const char* key;
    };
    // Both ends of a range count. Each family but the time switches has its second codes 26 above
    // the first, so 73 and 99 both lead to Inputs; 146 and 156 lie 10 apart. A code in a gap, such
    // as 82, matches nothing.
    static constexpr Range ranges[] = {
        {65, 65, "Analog Functions"},
        {91, 91, "Analog Functions"},
        {67, 67, "Counters"},
        {93, 93, "Counters"},
        {72, 72, "Hour Meter"},
        {98, 98, "Hour Meter"},
        {73, 76, "Inputs"},
        {99, 102, "Inputs"},
        {77, 77, "Auxilury Relay"},
        {103, 103, "Auxilury Relay"},
        {80, 80, "Compare Counters"},
        {106, 106, "Compare Counters"},
        {81, 81, "Relay Outputs"},
        {85, 87, "Relay Outputs"},
        {107, 107, "Relay Outputs"},
        {111, 113, "Relay Outputs"},
        {84, 84, "Timers"},
        {110, 110, "Timers"},
        {88, 88, "Text Display"},
        {114, 114, "Text Display"},
        {90, 90, "Z Keys"},
        {116, 116, "Z Keys"},
        {146, 146, "Real Time Clock"},
        {156, 156, "Real Time Clock"},
    };
    for (const Range& range : ranges)
        if (code >= range.first && code <= range.last)
            return range.key;
    return nullptr;
}

QPixmap drawModule(const QString& text) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(QColor(220, 220, 220));
    painter.setPen(Qt::black);
    painter.drawRect(QRect(4, 4, 23, 23));
    painter.drawText(QRect(4, 4, 24, 24), Qt::AlignCenter, text);
    return pixmap;
}

// The parent owns the new widget, so the form keeps plain pointers and deletes nothing itself.
// Positions are in twips relative to that parent.
template <typename W>
W* placed(QWidget* parent, const QString& name, double left, double top, double width, double height) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    platform::setGeometryTwips(*widget, left, top, width, height);
    return widget;
}

// The name "Text1" with index 3 gives "Text1(3)".
QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Placing, showing, hiding and closing must act on the MDI sub-window where there is one; moving
// the inner widget would only shift it within that frame.
QWidget* outerWindow(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

double frameClientWidthTwips() {
    model::MainFrameItems* frame = model::MainWindow();
    return frame && frame->mdiArea ? platform::pixelsToTwips(frame->mdiArea->width()) : 0;
}

// Gives 0 without a main frame. The callers take 1300 off and raise the result to at least 480, so
// the palette never gets a negative height.
double frameHeightTwips() {
    model::MainFrameItems* frame = model::MainWindow();
    return frame ? platform::pixelsToTwips(frame->window().height()) : 0;
}

// Setting the check from code does not emit the action's triggered signal, so this only marks the
// menu item and does not act as a click on it.
void checkFunctionToolbox(bool checked) {
    if (model::MainFrameItems* frame = model::MainWindow())
        if (QAction* toolbox = frame->item(QStringLiteral("mnuViewFuncSelector")))
            toolbox->setChecked(checked);
}

} // namespace

namespace editor_menus {

PaletteBox::PaletteBox(QWidget* parent) : QLabel(parent) {
    // Without this the label would not paint its Window colour, and setBackColor would have no
    // visible effect.
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setBackColor(0xFFFFFF);
}

void PaletteBox::setBackColor(uint32_t colour) {
    backColor_ = colour;
    QPalette shades = palette();
    shades.setColor(QPalette::Window, editor::colourOfWord(colour));
    setPalette(shades);
}

// The mouse button is not tested, so releasing the right one counts as a click as well.
void PaletteBox::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    emit Click();
}

// Returns a reference so that the form's constructor and destructor can set the pointer. It is
// null while no palette exists, and users have to test for that.
Form2*& PaletteWindow() {
    static Form2* window = nullptr;
    return window;
}

} // namespace editor_menus

Form2::Form2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("I/O Function Selector"));
    setProperty("HelpContextID", kPaletteHelpId);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // buildToolbar takes its icons from this list, so it has to be filled first.
    ImageList1 = drawImageList1();
    buildToolbar();
    VScroll1 = placed<QScrollBar>(this, QStringLiteral("VScroll1"), 2950, 1755, 195, 4190);
    VScroll1->setOrientation(Qt::Vertical);
    // Four pages, 0 to 3, of 16 rows each leave room for 64 relays.
    VScroll1->setRange(0, 3);
    VScroll1->setPageStep(1);
    // The panel and the boxes it groups are picture boxes: the window's scaling moves and sizes them with
    // the controls they hold.
    picDetailControls = placed<QFrame>(this, QStringLiteral("picDetailControls"), 600, 0, 3090, 9135);
    platform::setControlTypeName(*picDetailControls, QStringLiteral("PictureBox"));
    buildModulePicker();
    buildRows();
    buildPanelFoot();
    // The pager was created before the panel that overlaps it, and later siblings stack on top, so
    // it has to be raised to be seen and clicked.
    VScroll1->raise();
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    // FillElementPalette writes through this pointer, so it is set only after all the controls it
    // touches have been built.
    editor_menus::PaletteWindow() = this;
    connectLinks();
}

Form2::~Form2() {
    if (editor_menus::PaletteWindow() == this)
        editor_menus::PaletteWindow() = nullptr;
    model::WindowLinks& links = model::windowLinks();
    // Most of these functions hold this window's address and would call into a destroyed object if
    // they stayed. A link added in connectLinks or connectModelLinks needs its own line here.
    links.ResetPalette = nullptr;
    links.Form2_Activate = nullptr;
    links.ShowPalette = nullptr;
    links.GetPressedPaletteButton = nullptr;
    links.PressPaletteButton = nullptr;
    links.ShowPaletteCheckMarks = nullptr;
    links.UnloadPalette = nullptr;
    links.Palette = nullptr;
    links.PaletteKey = nullptr;
    links.SetPaletteCommentBox = nullptr;
    links.PaletteVScrollValue = nullptr;
    links.SetPaletteRowBackColour = nullptr;
    links.PaletteButtonCount = nullptr;
    links.PaletteButtonPressed = nullptr;
    links.SelectElementFamily = nullptr;
    links.OpenToolBar = nullptr;
    links.SetModulePictureVisible = nullptr;
    links.SetModulePictureBackColour = nullptr;
    links.Picture5_Click = nullptr;
    links.EnablePaletteCategory = nullptr;
    links.SetPaletteHelpContext = nullptr;
    links.SetPaletteModelLabel = nullptr;
    model::uiHooks().clearPaletteComments = nullptr;
}

void Form2::buildToolbar() {
    toolBarIOFunction = new QToolBar(this);
    toolBarIOFunction->setObjectName(QStringLiteral("toolBarIOFunction"));
    toolBarIOFunction->setOrientation(Qt::Vertical);
    toolBarIOFunction->setIconSize(QSize(24, 24));
    platform::setGeometryTwips(*toolBarIOFunction, 0, 0, 600, 9135);
    familyGroup = new QActionGroup(this);
    // At most one family stays pressed. The Show and Hide button is left out of the group, so
    // using it does not release the pressed family.
    familyGroup->setExclusive(true);
    int position = 0;
    for (const FamilyButton& family : kFamilyButtons) {
        QAction* button =
            toolBarIOFunction->addAction(ImageList1.value(QString::fromLatin1(family.image)), {});
        button->setCheckable(true);
        button->setData(QString::fromLatin1(family.key));
        // The tool tip starts out as the digits of its string id, not as readable text.
        button->setToolTip(QString::number(family.tooltip));
        familyGroup->addAction(button);
        Buttons[std::size_t(position++)] = button;
    }
    // The separator takes a place of its own: counted from 1, as the button links count, the
    // families are 1 to 11, the separator is 12 and the Show and Hide button is 13.
    Buttons[std::size_t(position++)] = toolBarIOFunction->addSeparator();
    // One button serves for both actions. It starts as Hide, and Form_Load turns it into Show once
    // it has shut the details.
    QAction* showHide = toolBarIOFunction->addAction(ImageList1.value(QStringLiteral("Hide")), {});
    showHide->setData(QStringLiteral("Hide"));
    Buttons[std::size_t(position)] = showHide;
    connect(toolBarIOFunction, &QToolBar::actionTriggered, this,
            [this](QAction* button) { toolBarIOFunction_ButtonClick(button); });
}

void Form2::buildModulePicker() {
    Picture6 = placed<QFrame>(picDetailControls, QStringLiteral("Picture6"), 80, 0, 2412, 1695);
    platform::setControlTypeName(*Picture6, QStringLiteral("PictureBox"));
    // Index 0 is the base unit and 1 to 3 are the extensions A to C. The same number is stored as
    // PaletteModule, and one less is the extension's place in ExpansionPresent.
    const double places[4][2] = {{120, 60}, {1440, 60}, {120, 900}, {1440, 900}};
    const char* pictureTexts[4] = {"B", "A", "B", "C"};
    for (int i = 0; i < 4; ++i) {
        auto* picture = placed<editor_menus::PaletteBox>(Picture6, indexed("Picture5", i), places[i][0],
                                                         places[i][1], 495, 495);
        picture->setPixmap(drawModule(QString::fromLatin1(pictureTexts[i])));
        picture->setAlignment(Qt::AlignCenter);
        picture->setCursor(Qt::PointingHandCursor);
        picture->setToolTip(QString::number(i == 0 ? 4191 : 4044));
        // A picture box: its tool tip carries the id, it has no caption to translate.
        platform::setControlTypeName(*picture, QStringLiteral("PictureBox"));
        connect(picture, &editor_menus::PaletteBox::Click, this, [this, i] { Picture5_Click(int16_t(i)); });
        Picture5[std::size_t(i)] = picture;
    }
    const double labelPlaces[4][2] = {{180, 600}, {1320, 600}, {60, 1440}, {1290, 1440}};
    const char* labelTexts[4] = {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"};
    for (int i = 0; i < 4; ++i) {
        // The names run from Label3 to Label6, hence the 3 added to the index.
        auto* label = placed<QLabel>(Picture6, QStringLiteral("Label%1").arg(i + 3), labelPlaces[i][0],
                                     labelPlaces[i][1], 1000, 255);
        label->setText(QString::fromLatin1(labelTexts[i]));
        ModuleLabels[std::size_t(i)] = label;
    }
    const double captionPlaces[3][2] = {{960, 0}, {960, -240}, {1080, 840}};
    const char* captions[3] = {"Varnelo", "Ext. A", "Ext. B"};
    const char* tips[3] = {"Main Unit", "Extension Module - A", "Extension Module - B"};
    for (int i = 0; i < 3; ++i) {
        auto* label = placed<editor_menus::PaletteBox>(Picture5[std::size_t(i)], indexed("Label1", i),
                                                       captionPlaces[i][0], captionPlaces[i][1], 735, 255);
        label->setAutoFillBackground(false);
        label->setText(QString::fromLatin1(captions[i]));
        label->setToolTip(QString::fromLatin1(tips[i]));
        connect(label, &editor_menus::PaletteBox::Click, this, [this, i] { p5_common(int16_t(i)); });
        Label1[std::size_t(i)] = label;
    }
}

void Form2::buildRows() {
    Picture8 = placed<QFrame>(picDetailControls, QStringLiteral("Picture8"), 80, 1770, 2280, 4152);
    platform::setControlTypeName(*Picture8, QStringLiteral("PictureBox"));
    Label2 = placed<QLabel>(Picture8, QStringLiteral("Label2"), 0, 0, 2280, 255);
    Label2->setText(QStringLiteral("4040"));
    platform::setTag(*Label2, QStringLiteral("4040"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAutoFillBackground(true);
    QPalette header = Label2->palette();
    header.setColor(QPalette::Window, editor::colourOfWord(0x000080));
    header.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(header);
    const QCursor propertiesPointer = drawPropertiesPointer();
    for (int i = 0; i < kRows; ++i) {
        // Row 0 starts at 240 and row 15 at 3840. Each row is 255 high on a step of 240, so
        // neighbours overlap by 15 twips and leave no gap.
        const double top = 240 + 240 * i;
        CheckMark[std::size_t(i)] = placed<QLabel>(Picture8, indexed("CheckMark", i), -30, top, 375, 255);
        auto* row = placed<editor_menus::PaletteBox>(Picture8, indexed("Picture2", i), 315, top, 1970, 255);
        platform::setControlTypeName(*row, QStringLiteral("PictureBox"));
        auto* label = placed<editor_menus::PaletteBox>(row, indexed("lblElement", i), 60, 0, 432, 312);
        // The label lets the row's own colour show through, so the whole row changes colour when
        // it is chosen as the tool.
        label->setAutoFillBackground(false);
        QFont bold(QStringLiteral("Times New Roman"));
        bold.setBold(true);
        bold.setPointSize(8);
        label->setFont(bold);
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, editor::colourOfWord(0x0040C0));
        label->setPalette(ink);
        label->setCursor(propertiesPointer);
        auto* box = placed<QLineEdit>(row, indexed("Text1", i), 540, -30, 1400, 285);
        // The limit also cuts text set from code: a longer comment in the program is shown
        // shortened, and is stored shortened once the text of its box changes.
        box->setMaxLength(50);
        // The filter brings the box's key presses and focus changes to eventFilter, which refuses
        // some characters and selects the text on entry.
        box->installEventFilter(this);
        connect(row, &editor_menus::PaletteBox::Click, this, [this, i] { p3_common(int16_t(i)); });
        connect(label, &editor_menus::PaletteBox::Click, this, [this, i] { p3_common(int16_t(i)); });
        // textChanged also fires when code sets the text, which is why showRow raises
        // FillingTextBoxes around its own writing.
        connect(box, &QLineEdit::textChanged, this, [this, i] { Text1_Change(int16_t(i)); });
        Picture2[std::size_t(i)] = row;
        lblElement[std::size_t(i)] = label;
        Text1[std::size_t(i)] = box;
    }
}

void Form2::buildPanelFoot() {
    Command1 = placed<QPushButton>(picDetailControls, QStringLiteral("Command1"), 480, 6120, 1725, 510);
    Command1->setText(QStringLiteral("4026"));
    platform::setTag(*Command1, QStringLiteral("4026"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    picNote = placed<QLabel>(picDetailControls, QStringLiteral("picNote"), 120, 7080, 480, 480);
    picNote->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // A picture box sized to its icon: the DPI scaling gives it its own size back.
    platform::setControlTypeName(*picNote, QStringLiteral("PictureBox"));
    lblNote = placed<QLabel>(picDetailControls, QStringLiteral("lblNote"), 80, 7680, 2280, 1245);
    lblNote->setWordWrap(true);
    Label7 = placed<QLabel>(picDetailControls, QStringLiteral("Label7"), 60, 30, 2295, 255);
    // Nothing in the form shows this label again; SetPaletteModelLabel only changes its text.
    Label7->hide();
}

void Form2::connectLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.Palette = [this] { return static_cast<QWidget*>(this); };
    links.Form2_Activate = [this] { Form_Activate(); };
    links.ResetPalette = [this] {
        // All four pictures are painted plain, whatever module the state holds. OpenToolBar then
        // fills the rows for Inputs and colours the module still stored, and Picture5_Click(0)
        // finally moves the choice to the base unit.
        for (editor_menus::PaletteBox* picture : Picture5)
            picture->setBackColor(editor_menus::kRowColour);
        OpenToolBar();
        Picture5_Click(0);
    };
    links.ShowPalette = [this](bool visible) {
        if (visible)
            outerWindow(this)->show();
        else
            hideAndWidenLadder();
    };
    links.GetPressedPaletteButton = [this]() -> uint8_t {
        // Positions count from 1, which leaves 0 free to mean that no button is pressed.
        for (int i = 0; i < kButtons; ++i)
            if (Buttons[std::size_t(i)]->isChecked())
                return uint8_t(i + 1);
        return 0;
    };
    links.PressPaletteButton = [this](uint8_t button) {
        if (button < 1 || button > kButtons)
            return;
        QAction* pressed = Buttons[std::size_t(button - 1)];
        pressed->setChecked(true);
        // Checking the action from code does not emit actionTriggered, so the click handler has to
        // be called by hand.
        toolBarIOFunction_ButtonClick(pressed);
    };
    links.ShowPaletteCheckMarks = [this] { ShowCheckMarks(); };
    links.UnloadPalette = [this] { UnloadWithFrame(); };
    links.PaletteKey = [] { return editor_menus::PaletteKey(); };
    links.SetPaletteCommentBox = [this](int box, const QString& text) {
        // Unless FillingTextBoxes is set, text put in a box here passes through Text1_Change and
        // becomes the element's comment in the program.
        if (box >= 0 && box < kRows)
            Text1[std::size_t(box)]->setText(text);
    };
    // isVisibleTo asks whether the pager would show if the palette did. A plain isVisible would be
    // false while the palette is hidden, and the relay page would be lost.
    links.PaletteVScrollValue = [this] { return VScroll1->isVisibleTo(this) ? VScroll1->value() : 0; };
    links.SetPaletteRowBackColour = [this](int row, uint32_t colour) {
        if (row >= 0 && row < kRows)
            Picture2[std::size_t(row)]->setBackColor(colour);
    };
    links.PaletteButtonCount = [] { return kButtons; };
    links.PaletteButtonPressed = [this](int button) {
        return button >= 1 && button <= kButtons && Buttons[std::size_t(button - 1)]->isChecked();
    };
    connectModelLinks();
    // Emptying a box runs Text1_Change too, so unless FillingTextBoxes is set the comments of the
    // elements on show are emptied in the program as well.
    model::uiHooks().clearPaletteComments = [this] {
        for (QLineEdit* box : Text1)
            box->setText(QString());
    };
}

void Form2::connectModelLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.SelectElementFamily = [](int16_t family) { editor_menus::SelectElementFamily(family); };
    links.OpenToolBar = [this] { OpenToolBar(); };
    links.SetModulePictureVisible = [this](int index, bool visible) {
        if (index >= 0 && index < 4)
            Picture5[std::size_t(index)]->setVisible(visible);
    };
    links.SetModulePictureBackColour = [this](int index, uint32_t colour) {
        if (index >= 0 && index < 4)
            Picture5[std::size_t(index)]->setBackColor(colour);
    };
    links.Picture5_Click = [this](int index) { Picture5_Click(int16_t(index)); };
    links.EnablePaletteCategory = [this](const QString& key, bool enabled) {
        // An unknown key is passed over without effect.
        if (QAction* button = buttonByKey(key))
            button->setEnabled(enabled);
    };
    links.SetPaletteHelpContext = [this](int contextId) { setProperty("HelpContextID", contextId); };
    links.SetPaletteModelLabel = [this](const QString& text) { Label7->setText(text); };
}

void Form2::Form_Load() {
    model::TranslateForm(*this);
    DisableDefaultContexMenu();
    setProperty("HelpContextID", kPaletteHelpId);
    // The outer window is placed before the scaling; ShowDetails below sets the same shut position
    // again once the controls have their final sizes.
    platform::setGeometryTwips(*outerWindow(this), frameClientWidthTwips() - 600, 0, 720,
                               std::max(480.0, frameHeightTwips() - 1300));
    platform::ScaleFormForDpi(*this);
    // Taken after the scaling, so that it is the pager's real place in pixels. keepPagerInside
    // leaves the pager alone while this value is negative.
    pagerLeft_ = VScroll1->x();
    platform::RestorePictureBoxScale(*picNote);
    // The labels go back to 8 points whatever the scaling made of their font, and then all take
    // the scaled size of the first label.
    const QSize labelSize = lblElement[0]->size();
    for (editor_menus::PaletteBox* label : lblElement) {
        QFont font = label->font();
        font.setPointSize(8);
        label->setFont(font);
        label->resize(labelSize);
    }
    ShowDetails(false);
    setButtonKey(buttonByKey(QStringLiteral("Hide")), QStringLiteral("Show"));
    checkFunctionToolbox(true);
    VScroll1->hide();
    model::PaletteState& state = model::paletteState();
    // The state is put on the base unit and family 0 before the fill, which reads its choice from
    // there and not from the pressed buttons.
    state.PaletteModule = 0;
    state.PaletteFamily = 0;
    state.SelectedTool = model::kNoTool;
    editor_menus::FillElementPalette();
    // The ladder window loaded the program, and showed its model, before this window existed.
    model::ApplyModelToUI();
}

void Form2::Form_Activate() {
    const auto& present = model::program().ExpansionPresent;
    // Picture 0, the base unit, is not touched. ExpansionPresent[0] decides about picture 1, and
    // so on up to picture 3.
    for (int i = 0; i < 3; ++i)
        Picture5[std::size_t(i + 1)]->setVisible(present[std::size_t(i)] != 0);
}

void Form2::p3_common(int16_t Index) {
    // A row past the family's last element has its label hidden, so a click there is ignored. The
    // test works relative to the form and holds even while the form itself is hidden.
    if (Index < 0 || Index >= kRows || !lblElement[std::size_t(Index)]->isVisibleTo(this))
        return;
    editor::editorState().SelCellKind = model::kNoCell;
    model::PaletteState& state = model::paletteState();
    // The former row has to be repainted while SelectedTool still names it.
    if (state.SelectedTool >= 0 && state.SelectedTool < kRows)
        Picture2[std::size_t(state.SelectedTool)]->setBackColor(editor_menus::kRowColour);
    state.SelectedTool = Index;
    Picture2[std::size_t(Index)]->setBackColor(editor_menus::kChosenColour);
    // The key holds the open code as text, so "073" gives 73.
    state.ToolElementCode = int16_t(editor_menus::PaletteKey().left(3).toInt());
    const int page = VScroll1->isVisibleTo(this) ? VScroll1->value() : 0;
    // Row 4 on relay page 2 gives kOperandBase + 36, which is the row labelled 37. For other
    // families the pager is hidden and the page counts as 0.
    state.ToolOperand = int16_t(model::kOperandBase + Index + 16 * page);
}

void Form2::Picture5_Click(int16_t Index) {
    p5_common(Index);
}

void Form2::p5_common(int16_t Index) {
    if (Index < 0 || Index > 3)
        return;
    model::PaletteState& state = model::paletteState();
    // The rows are about to show another module's elements, so the row chosen before no longer
    // stands for the same one.
    state.SelectedTool = model::kNoTool;
    if (state.PaletteModule >= 0 && state.PaletteModule <= 3)
        Picture5[std::size_t(state.PaletteModule)]->setBackColor(editor_menus::kRowColour);
    state.PaletteModule = Index;
    editor_menus::FillElementPalette();
    runtime::RefreshPaletteCheckMarks();
}

void Form2::toolBarIOFunction_ButtonClick(QAction* Button) {
    if (!Button)
        return;
    // Read once at the start, because setButtonKey below changes the button's key, and the tests
    // must go by what the button said when it was clicked.
    const QString key = keyOf(Button);
    SelectFamilyByKey(key);
    if (key == QLatin1String("Show")) {
        ShowDetails(true);
        setButtonKey(Button, QStringLiteral("Hide"));
        if (Form1* ladder = editor::LadderWindow())
            ladder->Form_Activate();
        return;
    }
    if (key == QLatin1String("Hide")) {
        ShowDetails(false);
        setButtonKey(Button, QStringLiteral("Show"));
        return;
    }
    // Show and Hide are two keys of one button, so finding Show means that the details are shut; a
    // click on a family then opens them.
    QAction* showButton = buttonByKey(QStringLiteral("Show"));
    if (!showButton)
        return; // the details are open already
    setButtonKey(showButton, QStringLiteral("Hide"));
    ShowDetails(true);
}

void Form2::SelectFamilyByKey(const QString& key) {
    // Opening or shutting the details leaves the family, its help page and its note as they are.
    if (key == QLatin1String("Hide") || key == QLatin1String("Show"))
        return;
    const FamilyButton* family = familyOfKey(key);
    if (family)
        editor_menus::SelectElementFamily(family->family);
    setProperty("HelpContextID", family ? family->helpId : kPaletteHelpId);
    // Only Analog Functions and Z Keys have a note. For the others, the one left by an earlier
    // family has to be hidden and emptied.
    const bool note = family && family->note != 0;
    picNote->setVisible(note);
    lblNote->setVisible(note);
    lblNote->setText(note ? languageString(family->note) : QString());
}

void Form2::ShowDetails(bool bDetail) {
    QWidget& window = *outerWindow(this);
    const double clientWidth = frameClientWidthTwips();
    const double height = std::max(480.0, frameHeightTwips() - 1300);
    if (bDetail) {
        Form1* ladder = editor::LadderWindow();
        const double ladderWidth = ladder ? platform::pixelsToTwips(outerWindow(ladder)->width()) : 0;
        // The palette takes what the ladder window leaves, but no less than 3120. With a client
        // width of 20000 and a ladder of 15250 it is 4750 wide; with a client width of 18000 the
        // remaining 2750 is raised to 3120, and its left edge falls at 14880.
        const double width = std::max(3120.0, std::nearbyint(clientWidth - ladderWidth));
        platform::setGeometryTwips(window, clientWidth - width, 0, width, height);
    } else {
        platform::setGeometryTwips(window, clientWidth - 600, 0, 720, height);
    }
    picDetailControls->setVisible(bDetail);
    // Called directly because a window whose size did not change gets no resize event, and the
    // ladder window would then not be fitted.
    Form_Resize();
}

void Form2::Form_Resize() {
    QWidget& window = *outerWindow(this);
    if (!window.isVisible())
        return;
    const platform::TwipsRect at = platform::geometryTwips(window);
    platform::TwipsRect kept = at;
    kept.height = std::max(kept.height, 480.0);
    // The two width tests work in sequence: a width of 400 first becomes 600 and then, being under
    // 700, 720 with the left edge set to the toolbar position. A width of 650 goes through the
    // second test only.
    if (kept.width < 480)
        kept.width = kToolbarWidth;
    if (kept.width < 700) {
        kept.width = 720;
        kept.left = frameClientWidthTwips() - kToolbarWidth;
    }
    // Setting the geometry can bring a resize event and with it this method again, so it is done
    // only when a value really differs.
    if (kept.left != at.left || kept.width != at.width || kept.height != at.height)
        platform::setGeometryTwips(window, kept.left, kept.top, kept.width, kept.height);
    // A call that arrives while the ladder window is being fitted stops here, so the fitting
    // cannot start itself over and over.
    if (resizing_)
        return;
    resizing_ = true;
    fitLadderWindowBeside(kept.left);
    resizing_ = false;
}

// On a screen too narrow for the whole ladder page, the ladder window ends where the palette begins.
void Form2::fitLadderWindowBeside(double paletteLeft) {
    Form1* ladder = editor::LadderWindow();
    if (!model::MainWindowReady() || !ladder)
        return;
    QWidget& ladderWindow = *outerWindow(ladder);
    const platform::TwipsRect at = platform::geometryTwips(ladderWindow);
    // A ladder window of 15250 or more keeps its size. A narrower one is made to end exactly at
    // the palette, which can widen it as well: at 14000 wide with the palette at 14500 it grows to
    // 14500.
    if (at.width < kFullLadderWidth && ladderWindow.isVisible())
        platform::setGeometryTwips(ladderWindow, 0, 0, paletteLeft, at.height);
}

void Form2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepPagerInside();
    Form_Resize();
}

// At the window's narrowest the relay pager would end a little beyond its right edge: it then moves left
// just far enough to show whole, and goes back to its place when the window is wider.
void Form2::keepPagerInside() {
    // In design units the pager ends at 2950 + 195 = 3145; in a window 3120 wide it moves to 2925.
    if (pagerLeft_ >= 0)
        VScroll1->move(std::min(pagerLeft_, width() - VScroll1->width()), VScroll1->y());
}

void Form2::SelectFunctionTool(int16_t ToolElement) {
    const char* key = familyKeyOfElement(ToolElement);
    if (!key)
        return;
    QAction* button = buttonByKey(QString::fromLatin1(key));
    if (!button)
        return;
    // The family is selected without going through the toolbar's click handler, so details that
    // are shut stay shut.
    button->setChecked(true);
    SelectFamilyByKey(QString::fromLatin1(key));
}

// The comment boxes offer no context menu of their own, so that their right button stays free.
void Form2::DisableDefaultContexMenu() {
    for (QLineEdit* box : Text1)
        box->setContextMenuPolicy(Qt::NoContextMenu);
}

void Form2::EnableDefaultContexMenu() {
    for (QLineEdit* box : Text1)
        box->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void Form2::Form_Unload() {
    // Gives the boxes back the context menu that Form_Load took from them.
    EnableDefaultContexMenu();
    checkFunctionToolbox(false);
}

void Form2::UnloadWithFrame() {
    // The flag has to be set before the close, since closeEvent reads it to tell unloading from
    // hiding. Closing a sub-window closes the widget inside it too, which is how the form gets the
    // event.
    unloading_ = true;
    outerWindow(this)->close();
}

// Presses Inputs as a click would: the family is selected, the rows are filled, and the details
// open if they were shut.
void Form2::OpenToolBar() {
    QAction* inputs = buttonByKey(QStringLiteral("Inputs"));
    inputs->setChecked(true);
    toolBarIOFunction_ButtonClick(inputs);
}

void Form2::Command1_Click() {
    const model::WindowLinks& links = model::windowLinks();
    model::callIfConnected(links.FindHighlightedCell);
    // The chosen row is released between the two links, so the highlighted cell is selected again
    // with no palette tool active.
    model::PaletteState& state = model::paletteState();
    if (state.SelectedTool >= 0 && state.SelectedTool < kRows) {
        Picture2[std::size_t(state.SelectedTool)]->setBackColor(editor_menus::kRowColour);
        state.SelectedTool = model::kNoTool;
    }
    model::callIfConnected(links.ReselectHighlightedCell);
}

// The pager shows only for the auxiliary relays. Selecting that family again refills the rows from
// the new page and drops the chosen tool, whose row now stands for another relay.
void Form2::VScroll1_Change() {
    editor_menus::SelectElementFamily(runtime::kAuxRelayFamily);
}

void Form2::Text1_Change(int16_t Index) {
    // While showRow fills the boxes, their changes come from the program and must not be written
    // back to it.
    if (editor::editorState().FillingTextBoxes || Index < 0 || Index >= kRows)
        return;
    const std::span<QString> comments =
        editor_menus::commentArrayOfKey(editor_menus::PaletteKey(), model::program().Comments);
    // For box 4 on relay page 2 this is 32 + 4, the comment at index 36; for other families it is
    // the box's own index.
    const std::size_t element = std::size_t(editor_menus::shownPageFirstElement() + Index);
    QLineEdit& box = *Text1[std::size_t(Index)];
    const QString kept = model::WithoutControlCharacters(box.text());
    if (kept != box.text()) {
        // A pasted line break or tab would break the comment's line in the program file.
        const int cursor = std::min(box.cursorPosition(), int(kept.size()));
        // With its signals blocked, the box can take the cleaned text without calling this method
        // again. The cursor is put back because setText moves it to the end.
        const QSignalBlocker quiet(box);
        box.setText(kept);
        box.setCursorPosition(cursor);
    }
    // A key without a comment array gives an empty span, and then nothing is stored.
    if (element < comments.size())
        comments[element] = kept;
    model::callIfConnected(model::windowLinks().RefreshCommentLabels);
}

bool Form2::Text1_KeyPress(int16_t, int16_t KeyAscii) {
    // These are the comma and the ampersand. The false answer makes eventFilter swallow the key
    // before the box sees it; any other character that arrives here marks the program as changed.
    if (KeyAscii == 44 || KeyAscii == 38)
        return false;
    model::ProgramModified() = true;
    return true;
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < kRows; ++i) {
            if (watched != Text1[std::size_t(i)])
                continue;
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys without text, such as the arrows, skip Text1_KeyPress and so do not mark the
            // program as changed. Backspace carries one control character and does.
            if (text.size() == 1 && !Text1_KeyPress(int16_t(i), int16_t(text.at(0).unicode())))
                return true;
        }
    }
    // The selection is queued, since the mouse press that gave the box its focus would otherwise
    // place the cursor afterwards and undo it.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : Text1)
            if (watched == box)
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Searched anew each time, because the key of the Show and Hide button changes while the window
// runs. Callers have to expect nullptr for the one of the two that is not in force.
QAction* Form2::buttonByKey(const QString& key) const {
    for (QAction* button : Buttons)
        if (keyOf(button) == key)
            return button;
    return nullptr;
}

QString Form2::keyOf(const QAction* button) {
    return button ? button->data().toString() : QString();
}

void Form2::setButtonKey(QAction* button, const QString& key) {
    if (!button)
        return;
    // Key and icon change together: the key decides what the next click does, and the icon tells
    // the user.
    button->setData(key);
    button->setIcon(ImageList1.value(key));
}

// The label's picture is itself the record of the mark, since ShowCheckMarks clears a mark by
// setting an empty pixmap. The row is not range-checked, so it must be from 0 to below kRows.
bool Form2::hasCheckMark(int row) const {
    const QLabel* mark = CheckMark[std::size_t(row)];
    return !mark->pixmap().isNull();
}

void Form2::showRow(int row, const QString& label, const QString& comment, bool element) {
    Picture2[std::size_t(row)]->setBackColor(editor_menus::kRowColour);
    // The label's visibility also marks the row as used: p3_common ignores clicks on a row where
    // it is hidden.
    lblElement[std::size_t(row)]->setVisible(element);
    lblElement[std::size_t(row)]->setText(label);
    bool& filling = editor::editorState().FillingTextBoxes;
    // Raised only around the writing, so that Text1_Change ignores this text but still takes what
    // the user types later.
    filling = true;
    Text1[std::size_t(row)]->setText(comment);
    Text1[std::size_t(row)]->setEnabled(element);
    filling = false;
}

void Form2::ShowCheckMarks() {
    // Drawn on the first call and then kept, because a QPixmap can be made only once the
    // application object exists.
    static const QPixmap check = drawCheck();
    const auto& marks = runtime::paletteCheckMarks().CheckMark;
    for (int row = 0; row < kRows; ++row) {
        if (marks[std::size_t(row)])
            CheckMark[std::size_t(row)]->setPixmap(check);
        else
            CheckMark[std::size_t(row)]->setPixmap(QPixmap());
    }
}

void Form2::hideAndWidenLadder() {
    QWidget* window = outerWindow(this);
    window->hide();
    checkFunctionToolbox(false);
    Form1* ladder = editor::LadderWindow();
    if (!model::MainWindowReady() || !ladder)
        return;
    QWidget* ladderWindow = outerWindow(ladder);
    const platform::TwipsRect at = platform::geometryTwips(*ladderWindow);
    // The ladder window gains the palette's width less the 120 twips by which a shut palette
    // passes the frame's edge: a shut palette 720 wide gives it 600.
    platform::setGeometryTwips(*ladderWindow, at.left, at.top,
                               platform::pixelsToTwips(window->width()) + at.width - 120, at.height);
}

// The close box and a close from code only hide the palette; the frame's closing unloads it.
void Form2::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        Form_Unload();
        event->accept();
        return;
    }
    // Refusing the close keeps the form and its links in place, so ShowPalette can bring the same
    // window back.
    event->ignore();
    hideAndWidenLadder();
}
