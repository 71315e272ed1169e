#pragma once

#include "model/linelist.h"

#include <QtTest>

/// How a failed comparison shows a list of lines: each line quoted, one after the other.
inline char *toString(const LineList &lines)
{
    QByteArray text = "LineList(";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += '"' + lines.at(i).toUtf8() + '"';
    }
    text += ')';
    return qstrdup(text.constData());
}
