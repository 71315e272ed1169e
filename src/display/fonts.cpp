#include "fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

QStringList fontFamilies(const QStringList &installed)
{
    const QStringList wanted{QStringLiteral("Tahoma"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("IPAGothic")};
    const auto isInstalled = [&installed](const QString &family) {
        return installed.contains(family, Qt::CaseInsensitive);
    };
    // Tahoma carries no Japanese glyphs; the IPA Gothic faces fill in for it.
    if (isInstalled(wanted.first()))
        return wanted;
    // Without it the first IPA Gothic face draws every character alone. Each face named after
    // the first makes Qt sort all installed fonts for fallbacks before the first text is laid
    // out, and a face named in vain costs a search: together a good part of the start-up.
    for (const QString &family : wanted)
        if (isInstalled(family))
            return {family};
    return wanted;
}

static QFont tahoma()
{
    static const QStringList families = [] {
        // The font database needs the windows' application object.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return fontFamilies({QStringLiteral("Tahoma")});
        return fontFamilies(QFontDatabase::families());
    }();
    QFont font;
    font.setFamilies(families);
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
