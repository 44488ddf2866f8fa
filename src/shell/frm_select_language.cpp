/*
 * Lets the user pick the interface language and keeps the answer in the shared application state.
 * The constructor builds the controls and then runs Form_Load, which preselects a row of the
 * choice table and stores its offset at once. OK stores the selected offset and closes; closeEvent
 * then runs Form_Unload, which writes the configuration, and ends the dialog with its result. The
 * combo box is filled in table order, so an index into the table is also an index into the box.
 */
#include "shell/frm_select_language.h"

#include "model/app_state.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/host.h"
#include "platform/line_control.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "shell/config_ini.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

#include <iterator>

namespace {

constexpr double kWidth = 3705, kHeight = 1545;

// Each choice in English and in its own words, with the desktop language that preselects it.
struct LanguageChoice {
    const char* text;
    int16_t offset;
    const char* desktopLanguage;
};
constexpr LanguageChoice kChoices[] = {
    {"English / Inglês", model::kEnglishOffset, "en"},
    {"Portuguese( BR ) / Português (BR)", model::kPortugueseOffset, "pt"},
    {"Polish / Polski", model::kPolishOffset, "pl"},
    {"Spanish / Español", model::kSpanishOffset, "es"},
};

// The desktop's language where the program has it, else English.
int choiceOfDesktopLanguage() {
    const QString language = platform::messagesLanguage();
    for (int i = 0; i < int(std::size(kChoices)); ++i)
        if (language == QLatin1String(kChoices[i].desktopLanguage))
            return i;
    // Without a match the first row is taken, so English has to stay first in kChoices.
    return 0;
}

// One line of the etched rule above the button.
platform::LineControl* ruleLine(QWidget* parent, const QString& name, const QColor& color, double x2,
                                int width) {
    auto* line = new platform::LineControl(parent);
    line->setObjectName(name);
    line->setBorderColor(color);
    line->setBorderWidth(width);
    line->setEnds(120, 810, x2, 810);
    return line;
}

} // namespace

frmSelectLanguage::frmSelectLanguage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(QStringLiteral("Language / Idioma"));

    cmbLanguage = new QComboBox(this);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    cmbLanguage->setEditable(false);
    // The offset travels as the item's data, and Form_Load and cmdOK_Click read it back from there
    // rather than from the row number.
    for (const LanguageChoice& choice : kChoices)
        cmbLanguage->addItem(QString::fromUtf8(choice.text), int(choice.offset));
    platform::setGeometryTwips(*cmbLanguage, 413, 210, 2865, 315);

    Line2 = ruleLine(this, QStringLiteral("Line2"), palette().color(QPalette::Dark), 3585, 1);
    Line3 = ruleLine(this, QStringLiteral("Line3"), Qt::white, 3570, 2);
    // The dark line lies over the wider white one: together they make an etched rule.
    Line2->raise();

    cmdOK = new QPushButton(QStringLiteral("OK / Aprovação"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    platform::setGeometryTwips(*cmdOK, 1118, 900, 1572, 468);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectLanguage::cmdOK_Click);

    Form_Load();
}

void frmSelectLanguage::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    const platform::ScreenInfo screen = platform::screen();
    const double top = (platform::pixelsToTwips(screen.height) - kHeight) / 2;
    const double left = (platform::pixelsToTwips(screen.width) - kWidth) / 2;
    platform::setGeometryTwips(*this, left, top, kWidth, kHeight);
    setFixedSize(size());
    cmbLanguage->setCurrentIndex(choiceOfDesktopLanguage());
    // Closing by the close box keeps this preselected offset even if another row was picked, since
    // only cmdOK_Click reads the box again.
    model::appState().LanguageOffset = int16_t(cmbLanguage->currentData().toInt());
    okPressed_ = false;
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
}

void frmSelectLanguage::cmdOK_Click() {
    model::appState().LanguageOffset = int16_t(cmbLanguage->currentData().toInt());
    // Must be set before close(), which runs closeEvent at once, where the flag decides both
    // LanguageDialogDone and the dialog's result.
    okPressed_ = true;
    close();
}

void frmSelectLanguage::Form_Unload() {
    model::appState().LanguageDialogDone = okPressed_ ? 1 : 0;
    shell::WriteConfigFile();
}

void frmSelectLanguage::reject() {}

// The base handler is not called: it closes a dialog through reject(), which does nothing here, so
// the window would stay open.
void frmSelectLanguage::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    done(okPressed_ ? Accepted : Rejected);
}
