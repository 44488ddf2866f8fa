#include "editor/model_dialog.h"

#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/main_frame.h"
#include "model/model_ui.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "runtime/program_check.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

constexpr double kWidth = 11970, kHeight = 3810;
constexpr int kHelpContext = 390;
constexpr int kRows = 5, kColumns = 6;
constexpr int16_t kLastSelectableModel = 3;
constexpr uint32_t kWhite = 0xFFFFFF;

// How wide each column is against the plainest one, and how much higher the header row is than a model row.
constexpr std::array<double, kColumns> kColumnFactors = {2, 1, 1.5, 2, 2, 1.5};
constexpr double kHeaderRowFactor = 1.4;
constexpr double kColumnUnits = 10; // the sum of kColumnFactors

constexpr std::array<int16_t, kColumns - 1> kHeaderIds = {346, 4106, 4107, 4108, 4109};

// One row per model, in the order of the model codes: model, display, supply, digital inputs, analog
// inputs, program lines.
constexpr std::array<std::array<int16_t, kColumns>, kRows - 1> kModelIds = {{
    {4110, 374, 139, 157, 159, 375},
    {4111, 374, 140, 158, 160, 375},
    {4324, 376, 139, 157, 159, 375},
    {4325, 376, 140, 158, 160, 375},
}};

// The model names are the same in every language; a band that lacks one shows the English name
// instead of an error box.
QString modelName(int16_t id) {
    return model::LanguageTextOrEmpty(id);
}

// The columns share the grid's width and the rows its height in the proportions above, so that every
// model and the whole of every header show without scrolling; a header too long for its column wraps
// onto the second line that the higher header row leaves room for.
void fitGridToItsSize(QTableWidget& grid) {
    const int frame = 2 * grid.frameWidth();
    const double unit = (grid.width() - frame) / kColumnUnits;
    for (int column = 0; column < kColumns; ++column)
        grid.setColumnWidth(column, int(std::floor(unit * kColumnFactors[std::size_t(column)])));
    const double height = grid.height() - frame;
    double rowHeight = height / (kRows - 1 + kHeaderRowFactor);
    int headerHeight = int(std::floor(rowHeight * kHeaderRowFactor));
    // Two lines of text and the grid line under them, whatever the proportion gives.
    const int twoLines = 2 * QFontMetrics(grid.font()).lineSpacing() + 2;
    if (headerHeight < twoLines) {
        headerHeight = twoLines;
        rowHeight = (height - headerHeight) / (kRows - 1);
    }
    grid.setRowHeight(0, headerHeight);
    for (int row = 1; row < kRows; ++row)
        grid.setRowHeight(row, int(std::floor(rowHeight)));
}

QTableWidgetItem* fixedCell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    // Not enabled: the arrow keys and the mouse stay on the model rows.
    cell->setFlags(Qt::NoItemFlags);
    cell->setBackground(QApplication::palette().color(QPalette::Button));
    cell->setForeground(QApplication::palette().color(QPalette::ButtonText));
    return cell;
}

constexpr Qt::Alignment kLeftTop = Qt::AlignLeft | Qt::AlignTop;

QAction* frameItem(const char* name) {
    model::MainFrameItems* frame = model::MainWindow();
    return frame ? frame->item(QString::fromLatin1(name)) : nullptr;
}

void showDeviceScreenItems(bool visible) {
    for (const char* name : {"mnuViewTextDisplay", "mnuViewBar3"})
        if (QAction* item = frameItem(name))
            item->setVisible(visible);
}

} // namespace

config_form::config_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("config_form"));
    setWindowTitle(QStringLiteral("Model Selection"));
    platform::setTag(*this, QStringLiteral("4043"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::setGeometryTwips(*Frame1, 120, 120, 11745, 2295);
    buildGrid();

    Frame2 = new QGroupBox(QStringLiteral("Extension modules"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    platform::setTag(*Frame2, QStringLiteral("4044"));
    platform::setGeometryTwips(*Frame2, 2105, 2640, 3060, 795);
    constexpr std::array<double, 3> kBoxLefts = {240, 1275, 2310};
    for (std::size_t i = 0; i < Check1.size(); ++i) {
        Check1[i] = new QCheckBox(QString(QChar(u'A' + int(i))), Frame2);
        Check1[i]->setObjectName(platform::controlName(QStringLiteral("Check1"), int(i)));
        platform::setGeometryTwips(*Check1[i], kBoxLefts[i], 360, 555, 255);
    }

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    platform::setTag(*Command1, QStringLiteral("4084"));
    Command1->setDefault(true);
    platform::setGeometryTwips(*Command1, 6240, 2880, 1275, 495);
    connect(Command1, &QPushButton::clicked, this, &config_form::Command1_Click);

    Command2 = new QPushButton(QStringLiteral("Ca&ncel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    platform::setTag(*Command2, QStringLiteral("4085"));
    Command2->setAutoDefault(false);
    platform::setGeometryTwips(*Command2, 8580, 2880, 1275, 495);
    connect(Command2, &QPushButton::clicked, this, &config_form::Command2_Click);

    const platform::ScreenInfo screen = platform::screen();
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - kHeight) / 2, kWidth, kHeight);
    Form_Load();
    setFixedSize(size());
}

// The grid draws its own fixed row and column as cells, so that row numbers are those of the model
// table: row 0 the header, row n the model of code n - 1.
void config_form::buildGrid() {
    gd1 = new QTableWidget(kRows, kColumns, Frame1);
    gd1->setObjectName(QStringLiteral("gd1"));
    gd1->setFont(platform::designFont(QStringLiteral("Arial"), 9.75));
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows choose the model; Tab leaves the table for the module boxes instead of walking its
    // cells, which would move the choice to the last model on the way.
    gd1->setTabKeyNavigation(false);
    gd1->horizontalHeader()->hide();
    gd1->verticalHeader()->hide();
    gd1->horizontalHeader()->setMinimumSectionSize(0);
    gd1->verticalHeader()->setMinimumSectionSize(0);
    gd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gd1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gd1->setWordWrap(true);
    platform::setGeometryTwips(*gd1, 120, 240, 11475, 1815);
}

void config_form::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    setProperty("HelpContextID", kHelpContext);
    model::ProgramData& data = model::program();
    // A code the dialog cannot show becomes the first model at once, whatever the dialog ends with.
    if (data.ControllerModel > kLastSelectableModel)
        data.ControllerModel = 0;
    fillGrid();
    gd1->setCurrentCell(data.ControllerModel + 1, 1);
    for (std::size_t i = 0; i < Check1.size(); ++i)
        Check1[i]->setChecked(data.ExpansionPresent[i] != 0);
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    // The grid's size is final only after the scaling.
    widenGrid();
}

void config_form::widenGrid() {
    fitGridToItsSize(*gd1);
}

void config_form::fillGrid() {
    gd1->setItem(0, 0, fixedCell(QString()));
    for (int column = 1; column < kColumns; ++column)
        gd1->setItem(0, column, fixedCell(model::GetLangString(kHeaderIds[std::size_t(column - 1)])));
    gd1->setRowCount(kRows);
    for (int row = 1; row < kRows; ++row) {
        const auto& ids = kModelIds[std::size_t(row - 1)];
        QTableWidgetItem* code = fixedCell(modelName(ids[0]));
        QFont bold = gd1->font();
        bold.setBold(true);
        code->setFont(bold);
        code->setTextAlignment(kLeftTop);
        gd1->setItem(row, 0, code);
        for (int column = 1; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem(model::GetLangString(ids[std::size_t(column)]));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment(kLeftTop);
            gd1->setItem(row, column, cell);
        }
    }
}

void config_form::Form_Activate() {
    gd1->setFocus();
}

void config_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Esc confirms like Enter; only Cancel and the close box leave without a change.
void config_form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Command1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void config_form::Command1_Click() {
    // A failing step ends the processing with the dialog still open; what is done stays done.
    try {
        applyChoice();
    } catch (const model::RunTimeError&) {
        return;
    }
    accept();
}

void config_form::applyChoice() {
    const model::WindowLinks& links = model::windowLinks();
    model::ProgramData& data = model::program();
    model::callIfConnected(links.FindHighlightedCell);

    const int row = gd1->currentRow();
    bool changed = row != data.ControllerModel + 1;
    for (std::size_t i = 0; i < Check1.size(); ++i)
        changed = changed || (data.ExpansionPresent[i] != 0) != Check1[i]->isChecked();
    if (changed)
        model::ProgramModified() = true;
    if (row >= 1 && row <= kRows - 1)
        data.ControllerModel = int16_t(row - 1);
    for (std::size_t i = 0; i < Check1.size(); ++i)
        data.ExpansionPresent[i] = Check1[i]->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < Check1.size(); ++i)
        model::callIfConnected(links.SetModulePictureVisible, int(i) + 1, data.ExpansionPresent[i] != 0);

    runtime::CheckProgram();
    model::callIfConnected(links.SelectElementFamily, model::paletteState().PaletteFamily);
    model::callIfConnected(links.OpenToolBar);
    for (int picture = 0; picture <= int(Check1.size()); ++picture)
        model::callIfConnected(links.SetModulePictureBackColour, picture, kWhite);
    model::callIfConnected(links.Picture5_Click, 0);
    model::ApplyModelToUI();
    model::callIfConnected(links.Diselect_NumberBar);
    model::callIfConnected(links.ReselectHighlightedCell);
    showDeviceScreenItems(model::hasDeviceScreen(data.ControllerModel));
}

void config_form::Command2_Click() {
    reject();
}
