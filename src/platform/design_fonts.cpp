/*
 * Registers Qt font substitutions from one table of family and face pairs, then sets the
 * application font.
 */
#include "platform/design_fonts.h"

#include "platform/forms.h"

#include <QApplication>
#include <QFont>

namespace platform {

QList<DesignFace> designFaces() {
    // Both members point to string literals, so they stay valid after the returned list is gone.
    return {{"MS Sans Serif", "Liberation Sans"},
            {"Microsoft Sans Serif", "Liberation Sans"},
            {"Tahoma", "Liberation Sans"},
            {"Verdana", "DejaVu Sans"}};
}

void useDesignFonts() {
    for (const DesignFace& f : designFaces())
        QFont::insertSubstitutions(QString::fromLatin1(f.family),
                                   {QString::fromLatin1(f.face), QStringLiteral("DejaVu Sans")});
    QApplication::setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
}

} // namespace platform
