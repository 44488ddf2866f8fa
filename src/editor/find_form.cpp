// The window keeps one search at a time: FirstFoundIndex is -1 before the first match, which the next
// press validates and searches for; afterwards it holds the first match's cell, which ends the round.
#include "editor/find_form.h"

#include "editor/cell_selection.h"
#include "editor/editor_state.h"
#include "editor/find_module.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace {

// The window's design size in twips, used to centre it before scaling.
constexpr double kWidth = 6525, kHeight = 1530;
// An element's operand is its number plus this base.
constexpr int16_t kOperandOfNumber = 209;

// Language string numbers for the button's two captions and the four messages of a search.
constexpr int16_t kFindCaption = 4128;
constexpr int16_t kFindNextCaption = 4129;
constexpr int16_t kNoCategory = 4228;
constexpr int16_t kInvalidNumber = 4229;
constexpr int16_t kNotFound = 4230;
constexpr int16_t kWholeDocument = 4231;

QLabel* designLabel(QWidget* parent, const char* name, const char* text, const char* tag, double left,
                    double top, double width) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    platform::setTag(*label, QString::fromLatin1(tag));
    platform::setGeometryTwips(*label, left, top, width, 255);
    return label;
}

// Shows a language string with an OK button; the icon tells a plain notice from a refused input.
void tell(int16_t id, int icon) {
    platform::MsgBox(model::GetLangString(id), platform::vbOKOnly | icon, model::AppTitle);
}

} // namespace

frmFind::frmFind(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    platform::setTag(*this, QStringLiteral("4088"));
    setModal(false);

    Frame2 = new QGroupBox(QStringLiteral("Find What "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    platform::setTag(*Frame2, QStringLiteral("4020"));
    platform::setGeometryTwips(*Frame2, 120, 120, 4260, 1290);

    // The controls sit on the window at their design places; the frame only draws around them.
    Label4 = designLabel(this, "Label4", "Ca&tegory :", "4021", 240, 510, 960);
    cmbFind = new QComboBox(this);
    cmbFind->setObjectName(QStringLiteral("cmbFind"));
    cmbFind->setEditable(false);
    // The list is filled from the search table itself, so each entry is a text that findCategoryOf
    // recognises.
    for (const editor::FindCategory& category : editor::findCategories())
        cmbFind->addItem(QString::fromLatin1(category.text));
    // Adding the first entry to an empty combo box selects it. Clearing that makes the user choose
    // a category, and pressing Find without one gives the no-category message.
    cmbFind->setCurrentIndex(-1);
    platform::setGeometryTwips(*cmbFind, 1200, 480, 1128, 315);
    Label4->setBuddy(cmbFind);

    Label5 = designLabel(this, "Label5", "&Number :", "4022", 2400, 540, 1140);
    txtFindVal = new QLineEdit(this);
    txtFindVal->setObjectName(QStringLiteral("txtFindVal"));
    // Two characters are enough for the largest number, 64, and keep the typed value well inside
    // int16_t.
    txtFindVal->setMaxLength(2);
    platform::setGeometryTwips(*txtFindVal, 3600, 480, 585, 315);
    // Lets eventFilter see this box's keys and focus changes before the box does.
    txtFindVal->installEventFilter(this);
    Label5->setBuddy(txtFindVal);

    btnFind = new QPushButton(model::GetLangString(kFindCaption), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setDefault(true);
    platform::setGeometryTwips(*btnFind, 4656, 180, 1665, 570);

    btnClose = new QPushButton(QStringLiteral("&Cancel"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    platform::setTag(*btnClose, QStringLiteral("4085"));
    // An auto-default button takes over Enter while it has the focus; without this, Enter could
    // cancel instead of find.
    btnClose->setAutoDefault(false);
    platform::setGeometryTwips(*btnClose, 4656, 820, 1665, 540);

    // The signals are connected after the list is filled, so that filling it neither starts a
    // search nor moves the focus. Their handlers use btnFind and txtFindVal, which exist by now.
    connect(btnFind, &QPushButton::clicked, this, &frmFind::btnFind_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmFind::btnClose_Click);
    connect(cmbFind, &QComboBox::currentIndexChanged, this, [this] {
        startNewSearch();
        txtFindVal->setFocus();
    });
    connect(txtFindVal, &QLineEdit::textChanged, this, &frmFind::startNewSearch);

    // Comes last because translating and scaling work on the finished controls.
    Form_Load();
}

void frmFind::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    const platform::ScreenInfo screen = platform::screen();
    // Centres the window on the screen in twips. At 15 twips to the pixel, a screen 1920 pixels
    // wide is 28800 twips, so the left edge is (28800 - 6525) / 2 = 11137.5.
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - kHeight) / 2, kWidth, kHeight);
    startNewSearch();
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    // Fixed only after both scalings, so that the final size is the one held.
    setFixedSize(size());
}

void frmFind::Form_Activate() {
    cmbFind->setFocus();
}

void frmFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Forgets the first match, so the next press validates the input again. The ladder's cursor stays
// where it is, and the new search goes on from there. Runs whenever the category or the number
// changes.
void frmFind::startNewSearch() {
    FirstFoundIndex = -1;
    btnFind->setText(model::GetLangString(kFindCaption));
}

// Fills SearchCategory and SearchNumber for the search. After a refusal SearchNumber may hold a
// number without the operand base, which does no harm because FirstFoundIndex is still -1 and the
// next press comes through here again.
bool frmFind::CheckFindInput() {
    SearchCategory = cmbFind->currentText();
    const std::optional<editor::FindCategory> category = editor::findCategoryOf(SearchCategory);
    if (!category) {
        tell(kNoCategory, platform::vbInformation);
        return false;
    }
    // Text that is no number, including an empty box, converts to 0 and is refused below. Pasted
    // text does not pass the key filter, so the range has to be tested here.
    const double typed = txtFindVal->text().toDouble();
    SearchNumber = int16_t(std::nearbyint(typed));
    if (SearchNumber <= 0 || SearchNumber > category->largestNumber) {
        tell(kInvalidNumber, platform::vbExclamation);
        return false;
    }
    // From here on the member holds an operand, not the typed number: 1 becomes 210 and 64 becomes
    // 273.
    SearchNumber = int16_t(SearchNumber + kOperandOfNumber);
    return true;
}

// One search from the cell after the cursor, wrapping once to the start of the program. The cursor moves
// only onto a match, so a search that finds nothing leaves the next edit on the cell still highlighted.
bool frmFind::searchStep() {
    // Starting one cell further on keeps the search from finding the cursor's own cell at once.
    // The second pass from 0 does include that cell, so an element used in one place is found
    // again there.
    const int16_t after = int16_t(editor::editorState().CurrentCellIndex + 1);
    return editor::FindAndSelectElement(SearchCategory, SearchNumber, -1, after) ||
           editor::FindAndSelectElement(SearchCategory, SearchNumber, -1, 0);
}

void frmFind::btnFind_Click() {
    // Later presses skip the check because a change to either input resets FirstFoundIndex to -1.
    // With matches at cells 40 and 900 and the cursor on 100, the first press finds 900, the
    // second wraps to 40, and the third reaches 900 again and ends the round.
    const bool firstPress = FirstFoundIndex == -1;
    if (firstPress && !CheckFindInput())
        return;
    if (!searchStep()) {
        tell(kNotFound, platform::vbInformation);
        startNewSearch();
        return;
    }
    const int16_t found = editor::editorState().CurrentCellIndex;
    if (firstPress) {
        FirstFoundIndex = found;
        btnFind->setText(model::GetLangString(kFindNextCaption));
    } else if (found == FirstFoundIndex) {
        // The round is over with the cursor back on the first match; the next press starts a new
        // round from that cell.
        startNewSearch();
        tell(kWholeDocument, platform::vbInformation);
    }
}

void frmFind::btnClose_Click() {
    close();
}

void frmFind::Form_QueryUnload() {
    editor::FindHighlightedCell();
    editor::ReselectHighlightedCell();
}

// Cancel, Esc and UnloadFindWindow all arrive here through close(), so the cursor is put back on
// each of these ways out.
void frmFind::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
    // Deletion waits for the event loop, as the window is still handling its own event. The
    // pointer that openFindWindow keeps then turns null by itself, and the next Find builds a new
    // window.
    deleteLater();
}

// Esc closes the window as its Cancel button does.
void frmFind::reject() {
    // The base class would hide the dialog without a close event, so closeEvent would neither put
    // the cursor back nor delete the window.
    close();
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key. A 5 passes, a letter is dropped, and Ctrl+V passes because
    // its text is a control character.
    if (watched == txtFindVal && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type no character (arrows, Delete, Tab, Enter, Esc) keep their work, so that Enter
        // finds and Esc closes from this box too; every character but a digit is dropped.
        if (!text.isEmpty() && text[0].isPrint() && editor::DigitKeyFilter(int16_t(text[0].unicode())) == 0)
            return true;
    }
    // The filter runs before the box handles the focus event, and a mouse click that gave the
    // focus would clear a selection made now. The queued call selects the text after both are
    // done.
    if (watched == txtFindVal && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtFindVal, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

namespace editor {
namespace {

QPointer<frmFind>& openFindWindow() {
    static QPointer<frmFind> window;
    return window;
}

} // namespace

frmFind* FindWindow() {
    return openFindWindow().data();
}

void ShowFindWindow(QWidget* owner) {
    QPointer<frmFind>& window = openFindWindow();
    // The owner counts only when a new window is built; a window already open keeps its first
    // owner.
    if (!window)
        window = new frmFind(owner);
    window->show();
    window->raise();
    window->activateWindow();
}

void UnloadFindWindow() {
    if (frmFind* window = FindWindow())
        window->close();
}

} // namespace editor
