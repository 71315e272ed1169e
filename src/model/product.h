#pragma once

#include <QString>

/// The maker's notice of rights, shown in the about box and under every picture print.
inline QString makersNotice()
{
    return QStringLiteral("Copyright (C) Pomerand 開発チーム");
}

/// The program's version, "1.0", as the build states it.
QString productVersion();
