#include "platform/caption_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double kDesignPoints = 8.25;
const QString kLong = QStringLiteral("Ustawienia portu komunikacyjnego");

QFont designFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(kDesignPoints);
    return font;
}

int advance(const QWidget& w, const QString& text) {
    return QFontMetrics(w.font()).horizontalAdvance(text);
}

// The room a label, an option or a check box gives its text, as its style lays it out.
int textRoom(QWidget& w) {
    if (auto* label = qobject_cast<QLabel*>(&w))
        return label->contentsRect().width() - 2 * label->margin();
    auto* button = qobject_cast<QAbstractButton*>(&w);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle::SubElement contents = qobject_cast<QRadioButton*>(&w) ? QStyle::SE_RadioButtonContents
                                        : qobject_cast<QCheckBox*>(&w)  ? QStyle::SE_CheckBoxContents
                                                                        : QStyle::SE_PushButtonContents;
    return button->style()->subElementRect(contents, &option, button).width();
}

struct Case {
    const char* what;
    std::function<QWidget*(QWidget&)> make;
    QString shown; // the text as drawn, without the mnemonic's "&"
    int width;     // the control's width in pixels
    bool shrinks;  // whether the font must become smaller
};

// Every kind of control a window fits: a caption that runs long is set smaller until it fits its own
// room, one that fits keeps the design size.
TEST(CaptionFit, EachControlSetsALongCaptionSmallerUntilItFitsItsOwnRoom) {
    const Case cases[] = {
        {"long label", [](QWidget& p) { return new QLabel(kLong, &p); }, kLong, 150, true},
        {"short label", [](QWidget& p) { return new QLabel(QStringLiteral("Czas"), &p); }, "Czas", 150,
         false},
        {"label with a buddy shows no &",
         [](QWidget& p) {
             auto* l = new QLabel(QStringLiteral("&Ustawienia portu komunikacyjnego"), &p);
             l->setBuddy(&p);
             return l;
         },
         kLong, 150, true},
        {"long option", [](QWidget& p) { return new QRadioButton(QStringLiteral("&Automatyczny"), &p); },
         "Automatyczny", 80, true},
        {"long check box", [](QWidget& p) { return new QCheckBox(QStringLiteral("Przesunięcie czasu"), &p); },
         "Przesunięcie czasu", 110, true},
        {"long button",
         [](QWidget& p) { return new QPushButton(QStringLiteral("Ustawienia portu &komunikacyjnego"), &p); },
         kLong, 155, true},
        {"short button", [](QWidget& p) { return new QPushButton(QStringLiteral("&Zamknij"), &p); },
         "Zamknij", 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        QWidget* control = c.make(window);
        control->setFont(designFont());
        control->setGeometry(0, 0, c.width, 20);
        ASSERT_EQ(advance(*control, c.shown) > textRoom(*control), c.shrinks) << "the case does not test it";
        platform::fitWindowCaptions(window);
        EXPECT_LE(advance(*control, c.shown), textRoom(*control));
        EXPECT_GE(control->font().pointSizeF(), platform::kReadableFloorPoints);
        EXPECT_EQ(control->font().pointSizeF() < kDesignPoints, c.shrinks);
    }
}

// A text that cannot fit even at the floor stops there; a label that lays its text out over lines, and
// one that shows a picture, keep their size.
TEST(CaptionFit, StopsAtTheFloorAndLeavesTextsOverLinesAlone) {
    QWidget window;
    auto* tooLong = new QLabel(kLong, &window);
    auto* wrapped = new QLabel(kLong, &window);
    wrapped->setWordWrap(true);
    auto* rich = new QLabel(QStringLiteral("<b>") + kLong + QStringLiteral("</b>"), &window);
    for (QLabel* l : {tooLong, wrapped, rich}) {
        l->setFont(designFont());
        l->setGeometry(0, 0, 40, 40);
    }
    platform::fitWindowCaptions(window);
    EXPECT_DOUBLE_EQ(tooLong->font().pointSizeF(), platform::kReadableFloorPoints);
    EXPECT_DOUBLE_EQ(wrapped->font().pointSizeF(), kDesignPoints);
    EXPECT_DOUBLE_EQ(rich->font().pointSizeF(), kDesignPoints);
}

// A caption as it is drawn where its access key is marked: what a tool tip shows of a menu caption.
TEST(ShownCaption, TheAccessKeyMarkIsNotShownAndADoubledOneShowsOnce) {
    struct Row {
        const char* caption;
        const char* shown;
    };
    const Row rows[] = {
        {"&New", "New"},      {"With &PC", "With PC"},
        {"F&1", "F1"},        {"Save && Exit", "Save & Exit"},
        {"&&&Open", "&Open"}, {"Trailing &", "Trailing &"},
        {"Plain", "Plain"},   {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::shownCaption(QString::fromUtf8(row.caption)), QString::fromUtf8(row.shown))
            << row.caption;
}

} // namespace
