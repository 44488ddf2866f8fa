/*
 * Lets the user choose which pages of ten lines to print. The constructor builds the boxes and
 * buttons in code; showing the dialog, or either select button, then sets the boxes through
 * setExistingPages, which takes the number of pages from the shared print state. The two closing
 * buttons record the choice there in PrintCancelled before the dialog ends. UpdateSelectButtons
 * follows each change of the boxes.
 */
#include "print/print_pages_form.h"

#include "model/lang_string.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/window_placement.h"
#include "print/print_state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>

namespace {

constexpr int kLeftColumnBoxes = 13;

QString pageCaption(int index) {
    const int page = index + 1;
    const QString gap = page == 5 ? QStringLiteral(" ") : QStringLiteral("  ");
    return QStringLiteral("Page -%1%2(Lines %3 to %4)")
        .arg(page)
        .arg(gap)
        .arg(10 * index + 1)
        .arg(10 * index + 10);
}

QPushButton* button(QWidget* parent, const char* name, int16_t stringId, double left) {
    auto* b = new QPushButton(model::GetLangString(stringId), parent);
    b->setObjectName(QString::fromLatin1(name));
    platform::setGeometryTwips(*b, left, 4560, 1575, 435);
    return b;
}

} // namespace

print_pages_form::print_pages_form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("print_pages_form"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    platform::setGeometryTwips(*this, 0, 0, 7080, 5565);
    setFixedSize(size());
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::setGeometryTwips(*Frame1, 120, 60, 6840, 4380);
    for (int i = 0; i < kPageBoxes; ++i) {
        auto* box = new QCheckBox(pageCaption(i), Frame1);
        box->setObjectName(platform::controlName(QStringLiteral("Check1"), i));
        const bool left = i < kLeftColumnBoxes;
        // Box 12 is the last of the left column, in row 12; box 13 starts the right one at row 0.
        const int row = left ? i : i - kLeftColumnBoxes;
        platform::setGeometryTwips(*box, left ? 240 : 3480, 240 + 315 * row, 3120, 285);
        // `clicked` comes from the user only, so setChecked in setExistingPages does not fire it
        // for box after box.
        connect(box, &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
        Check1[i] = box;
    }
    Command1 = button(this, "Command1", 4091, 120);
    Command4 = button(this, "Command4", 4092, 1860);
    Command3 = button(this, "Command3", 4084, 3600);
    Command2 = button(this, "Command2", 4085, 5340);
    Command3->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &print_pages_form::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &print_pages_form::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &print_pages_form::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &print_pages_form::Command2_Click);
    // Comes last because it updates the select buttons from the boxes, and all of them must exist
    // by then.
    Form_Load();
}

void print_pages_form::Form_Load() {
    setWindowTitle(model::GetLangString(4132));
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    UpdateSelectButtons();
    platform::CentreOnOwner(*this);
}

// With 7 pages, boxes 0 to 6 are enabled and take `checked`; the rest are disabled and cleared, so
// no check survives from a longer program.
void print_pages_form::setExistingPages(bool checked) {
    const int pages = print::printState().PrintPageCount;
    for (int i = 0; i < kPageBoxes; ++i) {
        Check1[i]->setEnabled(i < pages);
        Check1[i]->setChecked(i < pages && checked);
    }
    UpdateSelectButtons();
}

void print_pages_form::Form_Activate() {
    setExistingPages(true);
}

void print_pages_form::Command1_Click() {
    setExistingPages(true);
}

void print_pages_form::Command4_Click() {
    setExistingPages(false);
}

void print_pages_form::Check1_Click(int) {
    UpdateSelectButtons();
}

// Pages are enabled from the first box on without gaps, so the number of enabled boxes also bounds
// the second loop. With no pages both buttons are disabled.
void print_pages_form::UpdateSelectButtons() {
    int enabled = 0;
    for (QCheckBox* box : Check1)
        enabled += box->isEnabled() ? 1 : 0;
    int checked = 0;
    for (int i = 0; i < enabled; ++i)
        checked += Check1[i]->isChecked() ? 1 : 0;
    Command1->setEnabled(checked < enabled);
    Command4->setEnabled(checked > 0);
}

void print_pages_form::Command3_Click() {
    print::printState().PrintCancelled = 0;
    hide();
    done(QDialog::Accepted);
}

void print_pages_form::Command2_Click() {
    print::printState().PrintCancelled = 1;
    hide();
    done(QDialog::Rejected);
}

// Esc and the close box leave as Cancel does.
void print_pages_form::reject() {
    Command2_Click();
}

// The event is ignored so that the dialog ends through the Cancel path, which sets PrintCancelled,
// and not by Qt's own close.
void print_pages_form::closeEvent(QCloseEvent* event) {
    event->ignore();
    Command2_Click();
}
