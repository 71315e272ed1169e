#include "fonts.h"

#include <QStringList>

static QFont tahoma()
{
    QFont font;
    // Tahoma carries no Japanese glyphs; the IPA Gothic faces fill in for it.
    font.setFamilies(QStringList() << QStringLiteral("Tahoma") << QStringLiteral("IPAPGothic")
                                   << QStringLiteral("IPAGothic"));
    return font;
}

QFont windowFont(int pixelSize)
{
    QFont font = tahoma();
    font.setPixelSize(pixelSize);
    return font;
}

QFont reportFont()
{
    QFont font = tahoma();
    font.setPointSize(10);
    return font;
}
