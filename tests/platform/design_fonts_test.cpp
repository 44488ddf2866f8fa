// The windows' design families must land on faces with the widths their captions were sized for; DejaVu
// Sans, where fontconfig alone sends them, runs wider and cuts them.
#include "platform/design_fonts.h"
#include "platform/forms.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

const QString kCaption = QString::fromUtf8("Odczytaj zegar urządzenia");

// Measures in fractions of a pixel, so that a small difference between two families is not rounded
// away.
double captionWidth(const QString& family) {
    return QFontMetricsF(platform::designFont(family, 8.25)).horizontalAdvance(kCaption);
}

TEST(DesignFonts, EveryDesignFamilyResolvesToItsFace) {
    for (const platform::DesignFace& f : platform::designFaces()) {
        SCOPED_TRACE(f.family);
        // QFontInfo names the face the font system really picked; asking the font itself would
        // just repeat the family requested.
        EXPECT_EQ(QFontInfo(platform::designFont(QString::fromLatin1(f.family), 8.25)).family(),
                  QString::fromLatin1(f.face));
    }
}

TEST(DesignFonts, SansSerifCaptionsMeasureAsInArialNotAsInDejaVu) {
    const double arial = captionWidth(QStringLiteral("Arial"));
    // Families that end on one face give identical widths, so these two need no margin, unlike the
    // DejaVu check below.
    EXPECT_DOUBLE_EQ(captionWidth(QStringLiteral("MS Sans Serif")), arial);
    EXPECT_DOUBLE_EQ(captionWidth(QStringLiteral("Tahoma")), arial);
    EXPECT_GT(captionWidth(QStringLiteral("DejaVu Sans")), arial * 1.08);
}

TEST(DesignFonts, WindowsWithoutAFontOfTheirOwnGetTheFormsDefault) {
    const QFont font = QApplication::font();
    // The font keeps the name it was asked for, while the last check gives the face behind it.
    // Nothing is set here, so the default must be in place before the test runs.
    EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
}

TEST(DesignFonts, PolishAndPortugueseLettersAreInTheFace) {
    const QFontMetricsF metrics(QApplication::font());
    for (const QChar c : QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻãõçáéíúâêôÃÕÇ"))
        EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
}

} // namespace
