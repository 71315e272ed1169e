#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

/// Page objects of a PDF file, leaving out the page tree's "/Type /Pages".
inline int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    return int(QString::fromLatin1(pdf).count(page));
}
