// The embedded data picker. Only blocks the ladder uses are offered, and analog inputs only on models
// with a DC supply and for the configured expansion modules. The value embedded for a counter, timer or
// hour meter is the one of the data option radio that is checked and visible. Choosing a kind or a block
// shows that block's options with the first one checked, so what OK embeds is always what the dialog shows
// and never a code left from another block or an earlier opening.
#include "textmsg/embedded_data_picker.h"

#include "model/block_fields.h"
#include "model/block_usage.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "textmsg/message_cells.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace textmsg {

namespace {

constexpr int kHelpContextId = 119;
// Larger than the highest option of any kind, so the range check in acceptBlockChoice also catches
// the case of no option.
constexpr uint8_t kNoDataOption = 255;
const QString kTitle = QStringLiteral("Quorvel Software");

QString lang(int id) {
    return model::GetLangString(int16_t(id));
}

// Matches exact model codes. A model missing from this list has its analog choice greyed out.
bool hasDcSupply(int16_t model) {
    for (int code : {1, 3, 6, 7, 9, 11, 13, 15})
        if (model == code)
            return true;
    return false;
}

// The -1 that chosenTimerMode returns without a valid timer falls outside the range and counts as
// a single preset.
bool twoPresetMode(int mode) {
    return mode >= 3 && mode <= 7;
}

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// assignment.
template <typename Widget>
Widget* place(Widget* widget, const char* name, double left, double top, double width, double height) {
    widget->setObjectName(QString::fromLatin1(name));
    platform::setGeometryTwips(*widget, left, top, width, height);
    return widget;
}

// Needs the used bits to be up to date, so model::MarkUsedBlocks comes first. Entries are 1-based:
// a used row 4 is listed as "5".
void fillUsedBlocks(QComboBox& list, const auto& table) {
    for (size_t block = 0; block < table.size(); ++block)
        if (table[block][0] & model::kBlockUsedBit)
            list.addItem(QString::number(block + 1));
    // A combo box selects its first entry by itself when filled. Clearing that keeps currentText
    // empty until the user picks, which is how the other methods recognise a missing choice.
    list.setCurrentIndex(-1);
}

} // namespace

// Keeps a reference to the caller's string, which must outlive the dialog. The controls have to be
// created before Form_Load fills and hides them.
dlgSoftMsgEmbeddedData::dlgSoftMsgEmbeddedData(QString& embeddedChar, QWidget* parent)
    : QDialog(parent), gstrEmbeddedChar(embeddedChar) {
    setObjectName(QStringLiteral("dlgSoftMsgEmbeddedData"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    createControls();
    Form_Load();
}

void dlgSoftMsgEmbeddedData::createControls() {
    setWindowTitle(lang(4115));
    const double rowTop = 240, rowPitch = 540;
    for (int i = 0; i < 6; ++i) {
        Label1[i] = new QLabel(QStringLiteral("&%1.").arg(i + 1), this);
        Label1[i]->setObjectName(platform::controlName(QStringLiteral("Label1"), i));
        platform::setGeometryTwips(*Label1[i], 120, rowTop + rowPitch * i + 45, 300, 255);
    }
    kindGroup = new QButtonGroup(this);
    const std::array<std::pair<const char*, int>, 6> kinds{{{"optCounter", 4067},
                                                            {"optTimer", 4066},
                                                            {"optAnalog", 4070},
                                                            {"optHourMeter", 4303},
                                                            {"optDate", 4050},
                                                            {"optTime", 4051}}};
    std::array<QRadioButton*, 6> options{};
    for (int i = 0; i < 6; ++i) {
        options[i] = place(new QRadioButton(lang(kinds[i].second), this), kinds[i].first, 480,
                           rowTop + rowPitch * i, 1920, 345);
        // The digit with the ampersand is a shortcut: Alt+1 on the label reaches the counter radio
        // through this link.
        Label1[i]->setBuddy(options[i]);
        kindGroup->addButton(options[i]);
        // Clicked is sent for the user's clicks and not for a setChecked in code. The pointer is
        // copied into the lambda because the array is local.
        connect(options[i], &QRadioButton::clicked, this,
                [this, option = options[i]] { optKind_Click(option); });
    }
    optCounter = options[0];
    optTimer = options[1];
    optAnalog = options[2];
    optHourMeter = options[3];
    optDate = options[4];
    optTime = options[5];
    // Addresses of the members, so one loop can create all four. They follow the order of the
    // first four kinds, which puts each list on the row of its radio; date and time need none.
    const std::array<std::pair<const char*, QComboBox**>, 4> lists{{{"cmbCounterNo", &cmbCounterNo},
                                                                    {"cmbTimerNo", &cmbTimerNo},
                                                                    {"cmbAnalogNo", &cmbAnalogNo},
                                                                    {"cmbHourMeterNo", &cmbHourMeterNo}}};
    for (int i = 0; i < 4; ++i) {
        *lists[i].second = place(new QComboBox(this), lists[i].first, 2460, rowTop + rowPitch * i, 1260, 345);
        (*lists[i].second)->setEnabled(false);
    }
    // Activated comes only from the user, and also when the same entry is picked again, which then
    // checks the first option anew. The analog list is not connected, as an analog input has no
    // data options.
    connect(cmbCounterNo, &QComboBox::activated, this, &dlgSoftMsgEmbeddedData::cmbCounterNo_Click);
    connect(cmbTimerNo, &QComboBox::activated, this, &dlgSoftMsgEmbeddedData::cmbTimerNo_Click);
    connect(cmbHourMeterNo, &QComboBox::activated, this, &dlgSoftMsgEmbeddedData::cmbHourMeterNo_Click);

    Frame1 = place(new QGroupBox(lang(4052), this), "Frame1", 3900, 180, 1740, 1800);
    // An exclusive group: checking one option unchecks the others, and one of them stays checked
    // even while hidden.
    dataGroup = new QButtonGroup(this);
    Option1 = place(new QRadioButton(Frame1), "Option1", 180, 360, 1440, 345);
    Option2 = place(new QRadioButton(Frame1), "Option2", 180, 840, 1440, 345);
    Option3 = place(new QRadioButton(Frame1), "Option3", 180, 1320, 1440, 345);
    for (QRadioButton* option : {Option1, Option2, Option3})
        dataGroup->addButton(option);

    OKButton = place(new QPushButton(lang(4084), this), "OKButton", 2880, 3480, 1275, 375);
    OKButton->setDefault(true);
    CancelButton = place(new QPushButton(lang(4085), this), "CancelButton", 4320, 3480, 1275, 375);
    connect(OKButton, &QPushButton::clicked, this, &dlgSoftMsgEmbeddedData::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &dlgSoftMsgEmbeddedData::CancelButton_Click);
}

void dlgSoftMsgEmbeddedData::Form_Load() {
    setWindowIcon(QIcon(QStringLiteral(":/pictures/QUORVEL.svg")));
    setProperty("HelpContextID", kHelpContextId);
    SetSoftMessageParams();
    hideDataOptions();
    platform::setGeometryTwips(*this, 0, 0, 5790, 4365);
    // Has to follow the sizing above, because half the dialog's own size is subtracted from the
    // screen's centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Marks the used blocks before the lists are filled from them. Emptying the token here means that
// a dialog closed without a choice hands back "".
void dlgSoftMsgEmbeddedData::SetSoftMessageParams() {
    model::MarkUsedBlocks();
    gstrEmbeddedChar.clear();
    const model::ProgramData& program = model::program();
    fillUsedBlocks(*cmbCounterNo, program.CounterParams);
    fillUsedBlocks(*cmbTimerNo, program.TimerParams);
    fillUsedBlocks(*cmbHourMeterNo, program.HourMeterParams);
    const bool analog = hasDcSupply(program.ControllerModel);
    Label1[2]->setEnabled(analog);
    optAnalog->setEnabled(analog);
    cmbAnalogNo->setEnabled(false);
    // Leaves the analog list empty, with its radio and label disabled.
    if (!analog)
        return;
    // The input's digit must stay the second character of each entry, since OKButton_Click reads
    // it from there.
    cmbAnalogNo->addItems({QStringLiteral("V1 BASE"), QStringLiteral("V2 BASE")});
    const char* const modules[3][2]{
        {"V3 EXT A", "V4 EXT A"}, {"V5 EXT B", "V6 EXT B"}, {"V7 EXT C", "V8 EXT C"}};
    // Each module adds its own fixed pair, whatever the others are: with only the second one
    // present the list holds V1, V2, V5 and V6.
    for (int m = 0; m < 3; ++m)
        if (program.ExpansionPresent[m] == 1)
            cmbAnalogNo->addItems({QString::fromLatin1(modules[m][0]), QString::fromLatin1(modules[m][1])});
    cmbAnalogNo->setCurrentIndex(-1);
}

// Hides the radios one by one as well as the frame, and leaves their checked state alone. This is
// why checkedDataOption tests for hidden radios.
void dlgSoftMsgEmbeddedData::hideDataOptions() {
    for (QWidget* control : std::initializer_list<QWidget*>{Option1, Option2, Option3, Frame1})
        control->hide();
}

void dlgSoftMsgEmbeddedData::checkFirstDataOption() {
    Option1->setChecked(true);
}

void dlgSoftMsgEmbeddedData::optKind_Click(QRadioButton* option) {
    cmbCounterNo->setEnabled(option == optCounter);
    cmbTimerNo->setEnabled(option == optTimer);
    cmbAnalogNo->setEnabled(option == optAnalog);
    cmbHourMeterNo->setEnabled(option == optHourMeter);
    // The options on show belong to the block of the kind chosen: a block chosen earlier in its list
    // brings its own options back, and a kind without a block has none to show yet. A click on the kind
    // already chosen keeps the option the user checked.
    if (option == kindChosen)
        return;
    // Null until the first click, so the first kind chosen always passes the test above.
    kindChosen = option;
    hideDataOptions();
    // Runs the list's own handler as if its entry had just been picked; it returns at once when
    // the list has no choice. Analog, date and time leave the frame hidden.
    if (option == optCounter)
        cmbCounterNo_Click();
    else if (option == optTimer)
        cmbTimerNo_Click();
    else if (option == optHourMeter)
        cmbHourMeterNo_Click();
}

void dlgSoftMsgEmbeddedData::cmbCounterNo_Click() {
    if (cmbCounterNo->currentText().isEmpty())
        return;
    Frame1->show();
    Option1->show();
    Option2->show();
    // A counter has only the codes 0 and 1, the limit that OKButton_Click passes for it.
    Option3->hide();
    Option1->setText(lang(4047));
    Option2->setText(lang(4116));
    checkFirstDataOption();
}

// Gives the mode of the timer picked in the list, or -1 without a valid number. The entry "3"
// reads row 2, as the table counts from zero.
int dlgSoftMsgEmbeddedData::chosenTimerMode() const {
    bool ok = false;
    const int number = cmbTimerNo->currentText().toInt(&ok);
    if (!ok || number < 1 || number > model::kTimers)
        return -1;
    return model::program().TimerParams[number - 1][model::TimerField::Mode];
}

void dlgSoftMsgEmbeddedData::cmbTimerNo_Click() {
    if (cmbTimerNo->currentText().isEmpty())
        return;
    Frame1->show();
    for (QRadioButton* option : {Option1, Option2, Option3})
        option->show();
    // In these modes the radios stand for the codes 2, 1 and 0 from top to bottom; otherwise the
    // two shown are 0 and 1. checkedDataOption does the translation, so captions and codes must be
    // changed together.
    if (twoPresetMode(chosenTimerMode())) {
        Option1->setText(lang(4134));
        Option2->setText(lang(4118));
        Option3->setText(lang(4119));
    } else {
        Option1->setText(lang(4117));
        Option2->setText(lang(4118));
        Option3->hide();
    }
    checkFirstDataOption();
}

void dlgSoftMsgEmbeddedData::cmbHourMeterNo_Click() {
    if (cmbHourMeterNo->currentText().isEmpty())
        return;
    Frame1->show();
    for (QRadioButton* option : {Option1, Option2, Option3})
        option->show();
    Option1->setText(lang(4047));
    Option2->setText(lang(4319));
    Option3->setText(lang(4320));
    checkFirstDataOption();
}

uint8_t dlgSoftMsgEmbeddedData::checkedDataOption() const {
    // Asks isHidden and not isVisible, because only an explicit hide counts; a dialog not yet on
    // screen would make every control invisible.
    if (Frame1->isHidden())
        return kNoDataOption;
    // The timer list keeps its entry after another kind is chosen, so the mode counts only while
    // the timer radio is checked.
    const bool twoPresets = optTimer->isChecked() && twoPresetMode(chosenTimerMode());
    if (Option1->isChecked() && !Option1->isHidden())
        return twoPresets ? 2 : 0;
    if (Option2->isChecked() && !Option2->isHidden())
        return 1;
    if (Option3->isChecked() && !Option3->isHidden())
        return twoPresets ? 0 : 2;
    return kNoDataOption;
}

// Shared by the three kinds that have numbered blocks. A missing number or option shows a message
// and returns false with the token untouched. Hour meter 4 with the third option ends in token(4,
// 2).
bool dlgSoftMsgEmbeddedData::acceptBlockChoice(QComboBox& list, int16_t missingNumberText, int highestOption,
                                               QString (*token)(int, int)) {
    if (list.currentText().isEmpty()) {
        platform::MsgBox(lang(missingNumberText), platform::vbInformation + platform::vbOKOnly, kTitle);
        return false;
    }
    const uint8_t option = checkedDataOption();
    if (option > highestOption) {
        platform::MsgBox(lang(4246), platform::vbOKOnly, kTitle);
        return false;
    }
    gstrEmbeddedChar = token(list.currentText().toInt(), option);
    return true;
}

// A failed check returns before accept, so the dialog stays open for another try. With no kind
// checked it closes with the empty token set on loading.
void dlgSoftMsgEmbeddedData::OKButton_Click() {
    if (optCounter->isChecked()) {
        if (!acceptBlockChoice(*cmbCounterNo, 4245, 1, CounterToken))
            return;
    } else if (optTimer->isChecked()) {
        if (!acceptBlockChoice(*cmbTimerNo, 4247, 2, TimerToken))
            return;
    } else if (optHourMeter->isChecked()) {
        if (!acceptBlockChoice(*cmbHourMeterNo, 4318, 2, HourMeterToken))
            return;
    } else if (optAnalog->isChecked()) {
        if (cmbAnalogNo->currentText().isEmpty()) {
            platform::MsgBox(lang(4248), platform::vbInformation + platform::vbOKOnly, kTitle);
            return;
        }
        // "V7 EXT C" passes on the character 7.
        gstrEmbeddedChar = AnalogToken(cmbAnalogNo->currentText().at(1));
    } else if (optDate->isChecked()) {
        gstrEmbeddedChar = DateToken();
    } else if (optTime->isChecked()) {
        gstrEmbeddedChar = TimeToken();
    }
    accept();
}

// The token is still empty here, since it is written only on the way to accept.
void dlgSoftMsgEmbeddedData::CancelButton_Click() {
    reject();
}

} // namespace textmsg
