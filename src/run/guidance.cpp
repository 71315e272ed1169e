/*
 * Builds the Japanese texts of the two steps shown before a test, with the eye names inserted.
 * guidanceSteps pairs each text with a caption and a window place, in the order the steps are
 * shown.
 */
#include "guidance.h"

// The brackets, "(参考)" and "[停止(B)]" are ASCII; the other parentheses and the plus sign
// are full-width, as the user reads them on screen.
// clang-format off
QStringList step1Lines(const QString &eye)
{
    // A comma starts a new line, while + only continues the same one; the empty QString gives a
    // blank line. With "右目" as eye, the first line reads "右目のテストを行います".
    return {
        eye + QStringLiteral("のテストを行います"),
        QString(),
        QStringLiteral("まず") + eye
            + QStringLiteral("だけで中心の赤い十字を（視野の中心にくるように）見ながら")
            + QStringLiteral("白い四角が見えなくなるように画面との距離を調整して下さい。")
            + QStringLiteral("距離の目安は、画面の幅の長さです。"),
        QStringLiteral("距離を調整できたら、[Enter]キーを押すか、[OK]をクリックしてください")
            + QStringLiteral("テストを中止する場合は、[Cancel]をクリックしてください"),
        QStringLiteral("(参考)"),
        QStringLiteral("白い四角が見えなくなるのは、目の盲点によるもので、")
            + QStringLiteral("異常ではありません。"),
    };
}

QStringList step2Lines(const QString &eye, const QString &otherEye)
{
    // Both names go into the heading alone; the lines after it are the same for either eye.
    return {
        eye + QStringLiteral("テスト（") + otherEye + QStringLiteral("は閉じるなどしたまま）"),
        QString(),
        QStringLiteral("ずっと中心の十字（＋）を見つめた状態でテストを続けてください。")
            + QStringLiteral("これから画面に小さい四角形が表示されます。")
            + QStringLiteral("表示されたことがわかったら、表示範囲内のどこでも構いませんから")
            + QStringLiteral("クリックしてください")
            + QStringLiteral("中止するときは、[停止(B)]ボタンをクリックしてください。"),
        QStringLiteral("良ければ、[Enter]キーを押すか、[OK]をクリックしてください")
            + QStringLiteral("テストを止める場合は、[Cancel]をクリックしてください"),
    };
}
// clang-format on

QList<GuidanceStep> guidanceSteps(const QString &eye, const QString &otherEye)
{
    return {{QStringLiteral("手順１"), step1Lines(eye), StepPlace::TopLeft},
            {QStringLiteral("手順２"), step2Lines(eye, otherEye), StepPlace::WorkAreaCentre}};
}
