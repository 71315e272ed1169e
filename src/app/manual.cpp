#include "manual.h"

#include <QDir>
#include <QFileInfo>

QString manualPath(const QString &programDir)
{
    const QString fileName = QStringLiteral("pomerand-manual.html");
    const QDir dir(programDir);
    const QString installed =
        QDir::cleanPath(dir.filePath(QStringLiteral(POMERAND_MANUAL_FROM_BIN "/") + fileName));
    // A build tree has no share/ beside the program; an installed program has no manual in bin/.
    const QString beside = dir.filePath(fileName);
    if (!QFileInfo::exists(installed) && QFileInfo::exists(beside))
        return beside;
    return installed;
}

QString manualNotOpenedMessage(const QString &path)
{
    return QStringLiteral("マニュアルを開けるプログラムが見つかりませんでした。\n"
                          "マニュアルは次の場所にあります。ブラウザで開いて下さい。\n") +
           QDir::toNativeSeparators(path);
}
