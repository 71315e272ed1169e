#include "comparison.h"

#include "model/testpattern.h"
#include "results/resultfile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QString Damaged = QStringLiteral("データが異常です");

QString refusal(const QString &text, const QString &fileName)
{
    return text + QLatin1Char('\n') + fileName;
}

ReadResult refused(const QString &text, const QString &fileName)
{
    return {std::nullopt, refusal(text, fileName)};
}

// A JSON number that is a whole number from least to most: JSON writes 3 and 3.0 alike.
bool wholeNumber(const QJsonValue &value, int least, int most, int *number)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(d >= least && d <= most) || d != std::floor(d))
        return false;
    *number = static_cast<int>(d);
    return true;
}

// An RFC 3339 date-time, which must carry its offset from UTC ("Z" or +hh:mm / -hh:mm);
// an invalid QDateTime otherwise. Qt's ISO reader would also take a local time without one.
QDateTime rfc3339(const QJsonValue &value)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?"
                       "(?:([Zz])|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!value.isString() || !m.hasMatch())
        return {};
    const auto number = [&m](int i) { return m.captured(i).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const int second = number(6);
    // A leap second is allowed; it is taken as the first moment of the next minute.
    const QTime time(number(4), number(5), std::min(second, 59),
                     m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt());
    int offset = 0;
    if (m.capturedLength(8) == 0) {
        if (number(10) > 23 || number(11) > 59)
            return {};
        offset =
            (number(10) * 60 + number(11)) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    if (!date.isValid() || !time.isValid() || second > 60)
        return {};
    QDateTime when(date, time, QTimeZone(offset));
    return second == 60 ? when.addSecs(1) : when;
}

QString eyeText(int side)
{
    return options::sideItems().value(side);
}

} // namespace

ReadResult parseComparedResult(const QByteArray &bytes, const QString &fileName)
{
    // A result file of the text format starts with its tag and the word for result; its first
    // line is short, so a few bytes of it are decoded the way the load decodes the whole.
    const LineList head = decodeResultFile(bytes.left(64));
    if (!head.isEmpty() && head.first().startsWith(u"Pomerand結果"))
        return refused(QStringLiteral("テキスト形式の結果ファイルは比較できません。このファイルには"
                                      "認識できなかった点しか記録されていないため、検査した点が"
                                      "分かりません。OVFX形式で書き出した結果を選んで下さい。"),
                       fileName);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refused(QStringLiteral("ファイルが壊れているか、OVFX形式ではありません"), fileName);
    const QJsonObject top = document.object();
    if (top.value(QLatin1String("software")).toObject().value(QLatin1String("name")) !=
        QLatin1String("Pomerand"))
        return refused(QStringLiteral("本ソフトで書き出したOVFXファイルではありません"), fileName);

    const QJsonValue version = top.value(QLatin1String("ovfxVersion"));
    const QJsonObject own = top.value(QLatin1String("extensions"))
                                .toObject()
                                .value(QLatin1String("org.pomerand"))
                                .toObject();
    const QJsonValue format = own.value(QLatin1String("formatVersion"));
    if (!version.isString() || !format.isDouble())
        return refused(Damaged, fileName);
    static const QRegularExpression knownVersion(QStringLiteral("^0\\.5\\.[0-9]+$"));
    if (!knownVersion.match(version.toString()).hasMatch() || format.toDouble() != 1)
        return refused(QStringLiteral("対応していない版のOVFXファイルです"), fileName);

    ComparedResult result;
    result.fileName = fileName;
    const QJsonValue eye = top.value(QLatin1String("test")).toObject().value(QLatin1String("eye"));
    if (eye == QLatin1String("right"))
        result.side = 0;
    else if (eye == QLatin1String("left"))
        result.side = 1;
    else
        return refused(Damaged, fileName);
    // No grid of the program is larger; a larger one would only be a damaged number.
    if (!wholeNumber(own.value(QLatin1String("gridColumns")), 1, 200, &result.columns) ||
        !wholeNumber(own.value(QLatin1String("gridRows")), 1, 150, &result.rows))
        return refused(Damaged, fileName);
    result.start = rfc3339(top.value(QLatin1String("createdAt")));
    if (!result.start.isValid())
        return refused(Damaged, fileName);
    result.reliabilityFailed = own.value(QLatin1String("reliabilityFailed")).toBool(false);
    result.checksOn = own.value(QLatin1String("reliabilityChecks")).toBool(false);
    result.stopped = own.value(QLatin1String("stopped")).toBool(false);
    result.plannedMarks = own.value(QLatin1String("plannedMarks")).toInt(0);

    const QJsonValue points = top.value(QLatin1String("points"));
    if (!points.isArray())
        return refused(Damaged, fileName);
    result.cells.assign(size_t(result.columns) * size_t(result.rows), ComparedResult::Untested);
    for (const QJsonValue &value : points.toArray()) {
        if (!value.isObject())
            return refused(Damaged, fileName);
        const QJsonObject point = value.toObject();
        if (point.value(QLatin1String("_kind")) != QLatin1String("grid"))
            continue;
        int column = 0;
        int row = 0;
        const QJsonValue detected = point.value(QLatin1String("detected"));
        if (!wholeNumber(point.value(QLatin1String("_column")), 0, result.columns - 1, &column) ||
            !wholeNumber(point.value(QLatin1String("_row")), 0, result.rows - 1, &row) ||
            !detected.isBool())
            return refused(Damaged, fileName);
        ComparedResult::Cell &cell = result.cells[size_t(column + row * result.columns)];
        // A cell shown more than once counts as missed if any showing of it was missed.
        if (!detected.toBool())
            cell = ComparedResult::Missed;
        else if (cell == ComparedResult::Untested)
            cell = ComparedResult::Seen;
    }
    return {std::move(result), QString()};
}

ReadResult readComparedResult(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(path, &bytes, &reason))
        return refused(QStringLiteral("ファイルを読み込めませんでした。\n") + reason, name);
    return parseComparedResult(bytes, name);
}

bool underBlindSpot(int side, int columns, int rows, int column, int row)
{
    // Any 4:3 area gives the same cells; the one used is 4 by 3.
    constexpr double Width = 4;
    constexpr double Height = 3;
    const BlindSpotSquare square = blindSpotSquare(Width, Height, side);
    const double half = square.edge / 2;
    const double cellWidth = Width / columns;
    const double cellHeight = Height / rows;
    // A square edge on a cell's edge only touches it; the margin keeps rounding from
    // turning that into an overlap.
    constexpr double Margin = 1e-9;
    return column * cellWidth < square.centreX + half - Margin &&
           square.centreX - half < (column + 1) * cellWidth - Margin &&
           row * cellHeight < square.centreY + half - Margin &&
           square.centreY - half < (row + 1) * cellHeight - Margin;
}

std::vector<ChangeMark> Comparison::changeMarks() const
{
    std::vector<ChangeMark> marks(changes.size(), ChangeMark::None);
    for (size_t i = 0; i < changes.size(); ++i) {
        switch (changes[i]) {
        case CellChange::SeenBoth:
            break;
        case CellChange::NewMiss:
            marks[i] = ChangeMark::NewMiss;
            break;
        case CellChange::PersistentMiss:
            marks[i] = ChangeMark::PersistentMiss;
            break;
        case CellChange::Recovered:
            marks[i] = ChangeMark::Recovered;
            break;
        case CellChange::NotCompared:
        case CellChange::BlindSpot:
            marks[i] = ChangeMark::NotCompared;
            break;
        }
    }
    return marks;
}

Comparison compareResults(std::vector<ComparedResult> results)
{
    Comparison c;
    if (results.empty())
        return c;
    std::stable_sort(
        results.begin(), results.end(),
        [](const ComparedResult &a, const ComparedResult &b) { return a.start < b.start; });
    c.side = results.front().side;
    c.columns = results.front().columns;
    c.rows = results.front().rows;
    c.results = std::move(results);
    const size_t cells = size_t(c.columns) * size_t(c.rows);
    std::vector<bool> blind(cells);
    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.columns; ++col)
            blind[size_t(col + r * c.columns)] = underBlindSpot(c.side, c.columns, c.rows, col, r);

    c.changes.assign(cells, CellChange::NotCompared);
    if (c.results.size() >= 2) {
        const ComparedResult &before = c.results[c.results.size() - 2];
        const ComparedResult &latest = c.results.back();
        for (size_t i = 0; i < cells; ++i) {
            const auto was = before.cells[i];
            const auto is = latest.cells[i];
            CellChange &change = c.changes[i];
            if (blind[i])
                change = CellChange::BlindSpot;
            else if (was == ComparedResult::Untested || is == ComparedResult::Untested)
                change = CellChange::NotCompared;
            else if (was == ComparedResult::Seen)
                change = is == ComparedResult::Seen ? CellChange::SeenBoth : CellChange::NewMiss;
            else
                change = is == ComparedResult::Missed ? CellChange::PersistentMiss
                                                      : CellChange::Recovered;
            c.newMisses += change == CellChange::NewMiss;
            c.persistentMisses += change == CellChange::PersistentMiss;
            c.recovered += change == CellChange::Recovered;
        }
    }

    std::vector<const ComparedResult *> rule;
    for (const ComparedResult &result : c.results)
        if (!result.reliabilityFailed)
            rule.push_back(&result);
    c.ruleResults = int(rule.size());
    c.leftOut = int(c.results.size() - rule.size());
    if (rule.size() >= 3) {
        int twice = 0;
        int thrice = 0;
        for (size_t i = 0; i < cells; ++i) {
            if (blind[i] || rule[0]->cells[i] != ComparedResult::Seen ||
                rule[1]->cells[i] != ComparedResult::Seen)
                continue;
            int run = 0;
            for (size_t k = rule.size(); k > 2 && rule[k - 1]->cells[i] == ComparedResult::Missed;
                 --k)
                ++run;
            if (run >= 2) {
                ++twice;
                c.repeated.push_back(int(i));
            }
            thrice += run >= 3;
        }
        c.verdict = thrice >= 3  ? Verdict::Strong
                    : twice >= 3 ? Verdict::Possible
                                 : Verdict::NoChange;
    }

    c.missedTimes.assign(cells, 0);
    c.testedTimes.assign(cells, 0);
    for (const ComparedResult &result : c.results) {
        TrendPoint point{result.start, 0, 0, result.reliabilityFailed};
        for (size_t i = 0; i < cells; ++i) {
            if (blind[i] || result.cells[i] == ComparedResult::Untested)
                continue;
            const bool missed = result.cells[i] == ComparedResult::Missed;
            ++point.tested;
            point.missed += missed;
            ++c.testedTimes[i];
            c.missedTimes[i] += missed;
        }
        c.trend.push_back(point);
    }
    return c;
}

ComparisonLoad loadComparison(const QStringList &paths)
{
    if (paths.size() < 2)
        return {std::nullopt, QStringLiteral("比較するには結果を2つ以上選んで下さい")};
    std::vector<ComparedResult> results;
    for (const QString &path : paths) {
        ReadResult read = readComparedResult(path);
        if (!read.result)
            return {std::nullopt, read.refusal};
        const ComparedResult &first = results.empty() ? *read.result : results.front();
        if (read.result->side != first.side || read.result->columns != first.columns ||
            read.result->rows != first.rows)
            return {std::nullopt,
                    refusal(QStringLiteral("目または分割数が異なる結果は比較できません"),
                            read.result->fileName)};
        results.push_back(std::move(*read.result));
    }
    return {compareResults(std::move(results)), QString()};
}

namespace comparisontext {

QString title(const Comparison &comparison)
{
    return QStringLiteral("%1 横%2分割,縦%3分割 %4件の結果の比較")
        .arg(eyeText(comparison.side))
        .arg(comparison.columns)
        .arg(comparison.rows)
        .arg(comparison.results.size());
}

QString mapCaption(const Comparison &comparison, const DateTimeFormats &formats)
{
    const auto &results = comparison.results;
    if (results.size() < 2)
        return QString();
    return QStringLiteral("最新 (%1) と前回 (%2) の比較")
        .arg(dateTimeText(results.back().start, formats),
             dateTimeText(results[results.size() - 2].start, formats));
}

QStringList counts(const Comparison &comparison)
{
    return {QStringLiteral("新たに認識できなかった点: %1").arg(comparison.newMisses),
            QStringLiteral("続けて認識できなかった点: %1").arg(comparison.persistentMisses),
            QStringLiteral("認識できるようになった点: %1").arg(comparison.recovered)};
}

QStringList legend()
{
    return {
        QStringLiteral("太い黒の×: 新たに認識できなかった点"),
        QStringLiteral("細い灰色の×: 続けて認識できなかった点"),
        QStringLiteral("○: 認識できるようになった点"),
        QStringLiteral("・: 比べられない点 (どちらかで検査していない点、盲点の四角にかかる点)")};
}

QString verdict(const Comparison &comparison)
{
    switch (comparison.verdict) {
    case Verdict::TooFew:
        return comparison.leftOut > 0
                   ? QStringLiteral(
                         "変化の判定には、信頼性の確認で基準を超えなかった結果が3回分以上必要です")
                   : QStringLiteral("変化の判定には3回分以上の結果が必要です");
    case Verdict::NoChange:
        return QStringLiteral("くり返し現れる変化は見られません");
    case Verdict::Possible:
        return QStringLiteral("変化の可能性があります");
    case Verdict::Strong:
        return QStringLiteral("変化の疑いが強くなっています");
    }
    return QString();
}

QString advice(const Comparison &comparison)
{
    switch (comparison.verdict) {
    case Verdict::Possible:
    case Verdict::Strong:
        return QStringLiteral("同じ点が続けて認識できなくなっています。眼科の受診をお勧めします。"
                              "この比較は診断の代わりではありません。");
    case Verdict::NoChange:
        return QStringLiteral("この比較は診断の代わりではありません。見え方に気になることが"
                              "あるときは、眼科の受診をお勧めします。");
    case Verdict::TooFew:
        break;
    }
    return QString();
}

QString leftOutNote(const Comparison &comparison, const DateTimeFormats &formats)
{
    QStringList dates;
    for (const ComparedResult &result : comparison.results)
        if (result.reliabilityFailed)
            dates << dateTimeText(result.start, formats);
    if (dates.isEmpty())
        return QString();
    return QStringLiteral("信頼性の確認で基準を超えた結果 (%1) は、表示していますが変化の判定には"
                          "使っていません。")
        .arg(dates.join(QStringLiteral("、")));
}

QStringList resultLines(const Comparison &comparison, const DateTimeFormats &formats)
{
    QStringList lines;
    for (size_t i = 0; i < comparison.results.size(); ++i) {
        const ComparedResult &result = comparison.results[i];
        const TrendPoint &point = comparison.trend[i];
        QString line = QStringLiteral("%1  認識できなかった点 %2/%3 (%4%)  %5")
                           .arg(dateTimeText(result.start, formats))
                           .arg(point.missed)
                           .arg(point.tested)
                           .arg(QString::number(point.share() * 100, 'f', 1), result.fileName);
        if (result.reliabilityFailed)
            line += QStringLiteral("  [判定に使用せず]");
        lines << line;
    }
    return lines;
}

QString trendCaption(const Comparison &comparison)
{
    QString caption = QStringLiteral("認識できなかった点の割合の推移 (盲点の四角にかかる点を除く)");
    if (comparison.leftOut > 0)
        caption += QStringLiteral("  白抜きの点: 変化の判定に使っていない結果");
    return caption;
}

QString timesCaption()
{
    return QStringLiteral("点ごとの認識できなかった回数 (回数/検査した回数)");
}

} // namespace comparisontext
