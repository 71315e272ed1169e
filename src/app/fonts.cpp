#include "fonts.h"

#include <QStringList>

QFont windowFont(int pixelSize)
{
    QFont font;
    // Tahoma carries no Japanese glyphs; the IPA Gothic faces fill in for it.
    font.setFamilies(QStringList() << QStringLiteral("Tahoma") << QStringLiteral("IPAPGothic")
                                   << QStringLiteral("IPAGothic"));
    font.setPixelSize(pixelSize);
    return font;
}
