#pragma once

#include <QStringList>

/// The report of a right-eye test on 8 by 6 cells of a 30.48 by 22.86 cm test area,
/// brightness "灰１", size "1/8", written at 2024/04/15 14:03:27, with the misses (0, 0)
/// and (7, 5), line by line.
inline QStringList workedExampleReport()
{
    return {QStringLiteral("Pomerand結果 (右目)"),
            QStringLiteral("日時:2024/04/15 14:03:27"),
            QStringLiteral("画面サイズ:横   30[cm],縦   23[cm]"),
            QStringLiteral("横   8分割,縦   6分割"),
            QStringLiteral("表示: 灰１"),
            QStringLiteral("表示サイズ: 1/8"),
            QStringLiteral("認識できなかった点の座標のリスト"),
            QStringLiteral("    0,    0"),
            QStringLiteral("    7,    5"),
            QStringLiteral("    2 個の点が認識できませんでした")};
}
