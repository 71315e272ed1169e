/*
 * Reads exported results, decides whether they can be compared and works out what changed between
 * the tests. loadResultsComparison tries each file as a screening result and then as a threshold
 * export, and refuses the whole choice at the first file that does not fit. Screening results go
 * through compareResults, which sorts them, drops repeats and fills the change map, the verdict
 * and the trend; threshold tests go to analyseThresholdTrend. Failures travel as refusal text
 * beside an empty optional. The comparisontext functions word the finished Comparison and count on
 * its results and trend having the same order and length.
 */
#include "comparison.h"

#include "display/stimulusscale.h"
#include "model/testpattern.h"
#include "results/resultfile.h"
#include "results/thresholdovfx.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // Written as a negated range so that a NaN is turned away too, and tested before the cast so
    // that the value fits an int. From 0 to 7, 3.0 passes, while 3.5, -1 and 8 fail.
    if (!(d >= least && d <= most) || d != std::floor(d))
        return false;
    *number = static_cast<int>(d);
    return true;
}

// An RFC 3339 date-time, which must carry its offset from UTC ("Z" or +hh:mm / -hh:mm);
// an invalid QDateTime otherwise. Qt's ISO reader would also take a local time without one.
QDateTime rfc3339(const QJsonValue &value)
{
    // Groups 1 to 3 hold the date, 4 to 6 the time, 7 the fraction, 8 the Z and 9 to 11 a numeric
    // offset; the code below reads them by these numbers. A match has either group 8 or groups 9
    // to 11.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?"
                       "(?:([Zz])|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!value.isString() || !m.hasMatch())
        return {};
    const auto number = [&m](int i) { return m.captured(i).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Kept apart from the time, which is built with at most 59, so that 60 can still be told from
    // 59 below. The fraction is cut or padded to milliseconds: .5 gives 500, .12345 gives 123 and
    // none gives 0.
    const int second = number(6);
    // A leap second is allowed; it is taken as the first moment of the next minute.
    const QTime time(number(4), number(5), std::min(second, 59),
                     m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt());
    int offset = 0;
    if (m.capturedLength(8) == 0) {
        if (number(10) > 23 || number(11) > 59)
            return {};
        // Seconds east of UTC: +09:00 gives (9 * 60 + 0) * 60 = 32400, and -03:30 gives -12600.
        // With a Z the offset stays 0.
        offset =
            (number(10) * 60 + number(11)) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    if (!date.isValid() || !time.isValid() || second > 60)
        return {};
    // 23:59:60Z is built as 23:59:59Z and moved on by one second to 00:00:00Z of the next day.
    QDateTime when(date, time, QTimeZone(offset));
    return second == 60 ? when.addSecs(1) : when;
}

QString eyeText(int side)
{
    return options::sideItems().value(side);
}

// A scan of JSON text that finds where values begin and end without building them, so that
// the points of a large file can be decoded one at a time: a whole document takes several
// times its bytes. Whatever lies inside a value is checked when Qt decodes it.
class JsonScan
{
public:
    // Keeps a pointer into bytes, not a copy: the array must outlive the scan unchanged, and
    // findPoints must be given the same array, since its positions count from the start of both.
    explicit JsonScan(const QByteArray &bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    /// The top level as an object whose key "points", once and only there, holds an array:
    /// where that array lies and where each of its elements does. False for anything else.
    bool findPoints(const QByteArray &bytes, qsizetype *begin, qsizetype *end,
                    std::vector<std::pair<qsizetype, qsizetype>> *elements) const
    {
        *begin = -1;
        qsizetype i = skipSpace(0, m_size);
        if (i >= m_size || m_data[i] != '{')
            return false;
        i = skipSpace(i + 1, m_size);
        // Each pass takes one key, its colon and its value, then goes on after a comma or ends at
        // the closing brace. A comma right before the brace leaves the loop and gives false, which
        // sends the document to the whole decoding.
        while (i < m_size && m_data[i] == '"') {
            const qsizetype keyEnd = valueEnd(i, m_size);
            if (keyEnd < 0)
                return false;
            const bool points = isPointsKey(bytes, i, keyEnd);
            i = skipSpace(keyEnd, m_size);
            if (i >= m_size || m_data[i] != ':')
                return false;
            i = skipSpace(i + 1, m_size);
            const qsizetype valueStop = valueEnd(i, m_size);
            if (valueStop < 0)
                return false;
            if (points) {
                // A second key of this name, or a value that is no array, gives false as well.
                // elements may be partly filled by then, so it is of use only after true.
                if (*begin >= 0 || m_data[i] != '[' || !splitArray(i, valueStop, elements))
                    return false;
                *begin = i;
                *end = valueStop;
            }
            // Whatever follows the closing brace is not looked at here; it remains in the text
            // that decodeDocument gives to Qt.
            i = skipSpace(valueStop, m_size);
            if (i < m_size && m_data[i] == ',')
                i = skipSpace(i + 1, m_size);
            else
                return i < m_size && m_data[i] == '}' && *begin >= 0;
        }
        return false;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    qsizetype skipSpace(qsizetype i, qsizetype limit) const
    {
        while (i < limit && isSpace(m_data[i]))
            ++i;
        return i;
    }

    // Past the value that starts at i, before limit; -1 where none ends there. Brackets are
    // counted without matching their kinds and a number or literal runs to the next delimiter:
    // Qt refuses the value later if it is not one.
    qsizetype valueEnd(qsizetype i, qsizetype limit) const
    {
        if (i >= limit)
            return -1;
        const char first = m_data[i];
        if (first == '"') {
            for (++i; i < limit; ++i) {
                if (m_data[i] == '"')
                    return i + 1;
                // The character after a backslash is stepped over, so an escaped quote does not
                // end the string.
                if (m_data[i] == '\\')
                    ++i;
            }
            return -1;
        }
        if (first == '{' || first == '[') {
            // Strings are jumped as a whole, so brackets inside them do not count: in [{"a":"]"}]
            // the depth goes 1, 2, 1, 0 and the value ends at the last bracket. Nesting costs a
            // counter and no recursion, however deep it is; the call for a string goes one level
            // down.
            qsizetype depth = 0;
            while (i < limit) {
                const char c = m_data[i];
                if (c == '"') {
                    i = valueEnd(i, limit);
                    if (i < 0)
                        return -1;
                    continue;
                }
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return i + 1;
                ++i;
            }
            return -1;
        }
        // A run of no characters gives -1, which covers a delimiter standing where a value should
        // start. A zero byte ends the run too, because strchr finds the terminator of its list.
        const qsizetype start = i;
        while (i < limit && !isSpace(m_data[i]) && !std::strchr(",:]}[{\"", m_data[i]))
            ++i;
        return i > start ? i : -1;
    }

    // begin is the opening bracket and end lies one past the closing one; the pairs added are a
    // first position and one past the last. For the text [1, 23] with begin 0 and end 7 they are
    // (1, 2) and (4, 6).
    bool splitArray(qsizetype begin, qsizetype end,
                    std::vector<std::pair<qsizetype, qsizetype>> *elements) const
    {
        const qsizetype close = end - 1;
        // An array with nothing but space in it succeeds without adding elements.
        qsizetype i = skipSpace(begin + 1, close);
        if (i == close)
            return true;
        for (;;) {
            const qsizetype stop = valueEnd(i, close);
            if (stop < 0)
                return false;
            elements->emplace_back(i, stop);
            i = skipSpace(stop, close);
            if (i == close)
                return true;
            if (m_data[i] != ',')
                return false;
            // After a comma a value has to follow: at the closing bracket valueEnd finds no room
            // and gives -1, so a trailing comma makes the split fail.
            i = skipSpace(i + 1, close);
        }
    }

    bool isPointsKey(const QByteArray &bytes, qsizetype begin, qsizetype end) const
    {
        const QByteArrayView key(m_data + begin + 1, end - begin - 2);
        if (!key.contains('\\'))
            return key == "points";
        // An escaped key is decoded as Qt would decode it.
        const QJsonDocument decoded = QJsonDocument::fromJson(
            QByteArray("[") + bytes.mid(begin, end - begin) + QByteArray("]"));
        return decoded.array().at(0).toString() == QLatin1String("points");
    }

    const char *m_data;
    qsizetype m_size;
};

// What the comparison needs of one point of the file.
struct PointFields
{
    // False for an element that is no object, at which parseComparedResult refuses the file.
    bool object = false;
    // Only for a grid point are the three values below filled in; parseComparedResult passes over
    // the others.
    bool grid = false;
    QJsonValue column;
    QJsonValue row;
    QJsonValue detected;
};

// Nothing is checked here beyond the kind. A missing key reads as an undefined value, which
// parseComparedResult refuses later through wholeNumber or isBool.
PointFields pointFields(const QJsonValue &value)
{
    PointFields fields;
    fields.object = value.isObject();
    if (!fields.object)
        return fields;
    const QJsonObject point = value.toObject();
    fields.grid = point.value(QLatin1String("_kind")) == QLatin1String("grid");
    if (fields.grid) {
        fields.column = point.value(QLatin1String("_column"));
        fields.row = point.value(QLatin1String("_row"));
        fields.detected = point.value(QLatin1String("detected"));
    }
    return fields;
}

// The document's top-level object without its points, and the points as PointFields; false
// when the bytes are no JSON object. The points are decoded one by one where the text allows;
// a document the scan does not follow is decoded whole, as any JSON reader would.
bool decodeDocument(const QByteArray &bytes, QJsonObject *top, bool *pointsArray,
                    std::vector<PointFields> *points)
{
    const JsonScan scan(bytes);
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<std::pair<qsizetype, qsizetype>> elements;
    if (scan.findPoints(bytes, &begin, &end, &elements)) {
        // The points array is replaced by an empty one, so Qt checks all the text around it at
        // little cost: {"a":1,"points":[...],"b":2} is decoded as {"a":1,"points":[],"b":2}.
        QJsonParseError error{};
        const QJsonDocument rest =
            QJsonDocument::fromJson(bytes.left(begin) + QByteArray("[]") + bytes.mid(end), &error);
        if (error.error != QJsonParseError::NoError || !rest.isObject())
            return false;
        points->reserve(elements.size());
        // An element is wrapped in brackets because a JSON document is decoded here as an array or
        // object, while an element may be a bare number. Its document is released before the next
        // one is made, so what piles up is the small PointFields.
        for (const auto &[first, stop] : elements) {
            const QJsonDocument element = QJsonDocument::fromJson(
                QByteArray("[") + bytes.mid(first, stop - first) + QByteArray("]"), &error);
            // A failure is final here, without a second try on the whole document, which holds the
            // same bad element.
            if (error.error != QJsonParseError::NoError)
                return false;
            points->push_back(pointFields(element.array().at(0)));
        }
        *top = rest.object();
        // Removed so that top looks the same as on the other way, where take pulls the points out.
        top->remove(QLatin1String("points"));
        *pointsArray = true;
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *top = document.object();
    // A missing key or a value of another type leaves pointsArray false and points empty; the
    // decoding still succeeds, and parseComparedResult refuses the file later.
    const QJsonValue all = top->take(QLatin1String("points"));
    *pointsArray = all.isArray();
    for (const QJsonValue &value : all.toArray())
        points->push_back(pointFields(value));
    return true;
}

// The cells the blind spot's area touches, one flag per cell.
std::vector<bool> blindSpotCells(int side, int columns, int rows)
{
    // Cells are numbered row by row, as in the other per-cell vectors here: with 8 columns, column
    // 3 of row 2 is cell 3 + 2 * 8 = 19.
    std::vector<bool> blind(size_t(columns) * size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            blind[size_t(c + r * columns)] = underBlindSpot(side, columns, rows, c, r);
    return blind;
}

QString joinedNames(const QStringList &names)
{
    return names.join(QStringLiteral("、"));
}

} // namespace

// The checks go from what kind of file this is to what it holds, so that the first one to fail
// gives the most telling message. Size and text format come before JSON, then the writing program,
// then the version, and last the single fields.
ReadResult parseComparedResult(const QByteArray &bytes, const QString &fileName)
{
    // Tested here as well as in readComparedResult, because loadResultsComparison passes bytes it
    // has read itself.
    if (bytes.size() > MaxComparedFileBytes)
        return refused(Damaged, fileName);
    // A result file of the text format starts with its tag and the word for result; its first
    // line is short, so a few bytes of it are decoded the way the load decodes the whole.
    const LineList head = decodeResultFile(bytes.left(64));
    if (!head.isEmpty() && head.first().startsWith(u"Pomerand結果"))
        return refused(QStringLiteral("テキスト形式の結果ファイルは比較できません。このファイルには"
                                      "認識できなかった点しか記録されていないため、検査した点が"
                                      "分かりません。OVFX形式で書き出した結果を選んで下さい。"),
                       fileName);

    QJsonObject top;
    bool pointsArray = false;
    std::vector<PointFields> points;
    if (!decodeDocument(bytes, &top, &pointsArray, &points))
        return refused(QStringLiteral("ファイルが壊れているか、OVFX形式ではありません"), fileName);
    // A step of the chain that is missing or no object yields an empty object, so the name
    // compares unequal and the file is refused without separate tests.
    if (top.value(QLatin1String("software")).toObject().value(QLatin1String("name")) !=
        QLatin1String("Pomerand"))
        return refused(QStringLiteral("本ソフトで書き出したOVFXファイルではありません"), fileName);

    // A value of the wrong type counts as damage, a well-formed one that is not known as an
    // unsupported version. 0.5.0 and 0.5.12 are taken, 0.6.0 is not, and formatVersion has to be
    // 1.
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
    // side is 0 for the right eye and 1 for the left, the index eyeText looks up and blindSpotArea
    // is given.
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
    // compareResults sorts by this moment and tells repeated exports by it, so a result without a
    // valid one cannot be used.
    result.start = rfc3339(top.value(QLatin1String("createdAt")));
    if (!result.start.isValid())
        return refused(Damaged, fileName);
    const QJsonValue size = own.value(QLatin1String("sizeItem"));
    const QJsonValue brightness = own.value(QLatin1String("brightnessItem"));
    if (!size.isString() || !brightness.isString())
        return refused(Damaged, fileName);
    result.sizeItem = size.toString();
    result.brightnessItem = brightness.toString();
    // For these three flags a missing or non-boolean value counts as false, so a file without
    // reliabilityFailed is used for the verdict like one that passed.
    result.reliabilityFailed = own.value(QLatin1String("reliabilityFailed")).toBool(false);
    result.checksOn = own.value(QLatin1String("reliabilityChecks")).toBool(false);
    result.stopped = own.value(QLatin1String("stopped")).toBool(false);

    if (!pointsArray)
        return refused(Damaged, fileName);
    result.cells.assign(size_t(result.columns) * size_t(result.rows), ComparedResult::Untested);
    for (const PointFields &point : points) {
        if (!point.object)
            return refused(Damaged, fileName);
        // Passed over before the column and row are looked at, since pointFields leaves them unset
        // for other kinds.
        if (!point.grid)
            continue;
        int column = 0;
        int row = 0;
        if (!wholeNumber(point.column, 0, result.columns - 1, &column) ||
            !wholeNumber(point.row, 0, result.rows - 1, &row) || !point.detected.isBool())
            return refused(Damaged, fileName);
        // Counts showings, not cells: a cell shown twice adds two.
        ++result.shownMarks;
        // The order of the showings does not matter. Missed overwrites Seen, while a later Seen
        // finds the cell no longer Untested and leaves Missed in place.
        ComparedResult::Cell &cell = result.cells[size_t(column + row * result.columns)];
        // A cell shown more than once counts as missed if any showing of it was missed.
        if (!point.detected.toBool())
            cell = ComparedResult::Missed;
        else if (cell == ComparedResult::Untested)
            cell = ComparedResult::Seen;
    }
    if (result.stopped) {
        // The mark a stop took off the screen was shown, though never judged.
        const QJsonValue dropped = own.value(QLatin1String("droppedMark"));
        // A dropped mark that carries the key kind is not added to the count.
        if (dropped.isObject() && !dropped.toObject().contains(QLatin1String("kind")))
            ++result.shownMarks;
        int planned = 0;
        // The plan is raised to what was shown if it is lower, so that resultLines does not report
        // more marks shown than planned: 40 planned and 42 shown gives 42. A number outside 1 to
        // the count of cells is passed over, and the file is still accepted.
        if (wholeNumber(own.value(QLatin1String("plannedMarks")), 1, result.columns * result.rows,
                        &planned))
            result.plannedMarks = std::max(planned, result.shownMarks);
    }
    return {std::move(result), QString()};
}

ReadResult readComparedResult(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Looked at before reading, so that a file far beyond any export is neither read nor held.
    if (info.isFile() && info.size() > MaxComparedFileBytes)
        return refused(Damaged, name);
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(path, &bytes, &reason))
        return refused(QStringLiteral("ファイルを読み込めませんでした。\n") + reason, name);
    return parseComparedResult(bytes, name);
}

// Lays the grid and the blind spot's rectangle over the same area and tests whether they overlap
// on both axes. columns and rows must be at least 1, as they divide.
bool underBlindSpot(int side, int columns, int rows, int column, int row)
{
    // Any 4:3 area gives the same cells; the one used is 4 by 3.
    constexpr double Width = 4;
    constexpr double Height = 3;
    const QRectF spot = blindSpotArea(Width, Height, side);
    // With 10 columns a cell is 0.4 wide. A spot from 1.5 to 1.9 would overlap column 3 (1.2 to
    // 1.6) and column 4 (1.6 to 2.0), but not column 5, which begins at 2.0.
    const double cellWidth = Width / columns;
    const double cellHeight = Height / rows;
    // An edge of the area on a cell's edge only touches it; the margin keeps rounding from
    // turning that into an overlap.
    constexpr double Margin = 1e-9;
    return column * cellWidth < spot.right() - Margin &&
           spot.left() < (column + 1) * cellWidth - Margin &&
           row * cellHeight < spot.bottom() - Margin &&
           spot.top() < (row + 1) * cellHeight - Margin;
}

// Flags the candidates that belong to a group of at least ClusterCells touching cells, diagonals
// included. The upper and lower halves of the field are searched apart, so a group does not reach
// across the horizontal midline.
std::vector<bool> clusteredCells(const std::vector<bool> &candidates, int columns, int rows)
{
    const size_t cells = size_t(columns) * size_t(rows);
    std::vector<bool> clustered(cells);
    // A row lies above the midline when its centre does not lie below it, and below when its
    // centre does not lie above: with an odd number of rows, the middle one is in both halves.
    const auto inHalf = [rows](int row, bool upper) {
        // Compares the row's centre, row + 0.5, with rows / 2 in whole numbers. Of 6 rows, row 2
        // (5 <= 6) is in the upper half and row 3 (7 >= 6) in the lower; of 5 rows, row 2 gives 5
        // on both sides and is in both.
        return upper ? 2 * row + 1 <= rows : 2 * row + 1 >= rows;
    };
    for (const bool upper : {true, false}) {
        // Fresh for each half, so that cells of a shared middle row can join a group in either.
        // The result only gains flags, so the second pass does not undo the first.
        std::vector<bool> visited(cells);
        std::vector<int> group;
        std::vector<int> stack;
        for (size_t start = 0; start < cells && start < candidates.size(); ++start) {
            if (!candidates[start] || visited[start] || !inHalf(int(start) / columns, upper))
                continue;
            group.clear();
            // Collects the group with a stack of its own instead of recursion. A cell is marked as
            // visited when it is pushed, not when it is popped; otherwise two neighbours could
            // push it twice and the group would count too large.
            stack.assign(1, int(start));
            visited[start] = true;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                group.push_back(at);
                const int column = at % columns;
                const int row = at / columns;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int c = column + dc;
                        const int r = row + dr;
                        // Neighbours off the grid or across the midline are skipped. The cell
                        // itself, at offset 0 and 0, falls out below because it is already
                        // visited.
                        if (c < 0 || c >= columns || r < 0 || r >= rows || !inHalf(r, upper))
                            continue;
                        const size_t next = size_t(c + r * columns);
                        if (candidates[next] && !visited[next]) {
                            visited[next] = true;
                            stack.push_back(int(next));
                        }
                    }
                }
            }
            // A group that is too small is dropped whole. With a limit of 3 in a grid of 6 rows,
            // two cells in row 2 and one below them in row 3 make groups of two and one, and no
            // cell is flagged.
            if (group.size() >= size_t(ClusterCells))
                for (const int cell : group)
                    clustered[size_t(cell)] = true;
        }
    }
    return clustered;
}

std::vector<ChangeMark> Comparison::changeMarks() const
{
    // Cells seen in all the compared tests keep None and get no mark.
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
    // Comes last because it overwrites the mark the change map gave. The cells concerned were seen
    // in both baseline tests and missed in the latest, so Repeated takes the place of NewMiss.
    for (const int cell : verdictCells)
        if (size_t(cell) < marks.size())
            marks[size_t(cell)] = ChangeMark::Repeated;
    return marks;
}

std::vector<int> Comparison::listOrder() const
{
    // Baseline first, then the latest, then the rest by time. Of five results where number 1
    // failed its reliability check, the baseline is 0 and 2 and the latest 4, so the order is 0,
    // 2, 4, 1, 3. Without a baseline it is plain time order.
    std::vector<int> order = baseline;
    if (mapLatest >= 0)
        order.push_back(mapLatest);
    for (int i = 0; i < int(results.size()); ++i)
        if (std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);
    return order;
}

// Expects results of the same eye and grid, which the loaders check with screeningMismatch: the
// first result's columns and rows are used to index the cells of all of them.
Comparison compareResults(std::vector<ComparedResult> results)
{
    Comparison c;
    if (results.empty())
        return c;
    // Stable, so that exports with the same start keep the order in which they were chosen and the
    // first of them is the one kept below.
    std::stable_sort(
        results.begin(), results.end(),
        [](const ComparedResult &a, const ComparedResult &b) { return a.start < b.start; });
    // One test exported twice differs only in its id: the first chosen counts.
    bool grouped = false;
    for (ComparedResult &result : results) {
        // Looking at the last kept result is enough, because the sort has put equal starts next to
        // each other. The moments are compared, so one written with another UTC offset is still
        // equal.
        if (!c.results.empty() && c.results.back().start == result.start &&
            c.results.back().side == result.side) {
            // The first repeat opens a group with the kept file's name, and further ones join it:
            // three exports a, b and c of one test give the single group a, b, c.
            if (!grouped)
                c.duplicates.push_back(QStringList{c.results.back().fileName});
            grouped = true;
            c.duplicates.back() << result.fileName;
            continue;
        }
        grouped = false;
        c.results.push_back(std::move(result));
    }
    c.side = c.results.front().side;
    c.columns = c.results.front().columns;
    c.rows = c.results.front().rows;
    const size_t cells = size_t(c.columns) * size_t(c.rows);
    const std::vector<bool> blind = blindSpotCells(c.side, c.columns, c.rows);

    // Indices into c.results, in time order, of the results that did not fail the reliability
    // check. The baseline, the map and the verdict rest on these; the trend further down takes all
    // results.
    std::vector<int> usable;
    for (int i = 0; i < int(c.results.size()); ++i)
        if (!c.results[size_t(i)].reliabilityFailed)
            usable.push_back(i);
    c.ruleResults = int(usable.size());
    c.leftOut = int(c.results.size() - usable.size());

    c.changes.assign(cells, CellChange::NotCompared);
    if (usable.size() >= 2) {
        // Two baseline tests need a third to compare with them, so with two usable results the
        // baseline is the first alone. The latest is therefore not part of its own baseline.
        c.baseline.assign(usable.begin(), usable.begin() + (usable.size() >= 3 ? 2 : 1));
        c.mapLatest = usable.back();
        const ComparedResult &latest = c.results[size_t(c.mapLatest)];
        for (size_t i = 0; i < cells; ++i) {
            CellChange &change = c.changes[i];
            if (blind[i]) {
                // Skips the counting below, so the blind spot adds to none of the three totals.
                change = CellChange::BlindSpot;
                continue;
            }
            // A cell is compared when the latest and all baseline tests tested it, and it counts
            // as missed before when any baseline test missed it. Baseline seen and missed, latest
            // seen: Recovered. Same baseline, latest missed: PersistentMiss.
            bool tested = latest.cells[i] != ComparedResult::Untested;
            bool missedBefore = false;
            for (const int b : c.baseline) {
                const ComparedResult::Cell was = c.results[size_t(b)].cells[i];
                tested = tested && was != ComparedResult::Untested;
                missedBefore = missedBefore || was == ComparedResult::Missed;
            }
            const bool missedNow = latest.cells[i] == ComparedResult::Missed;
            if (!tested)
                change = CellChange::NotCompared;
            else if (!missedBefore)
                change = missedNow ? CellChange::NewMiss : CellChange::SeenBoth;
            else
                change = missedNow ? CellChange::PersistentMiss : CellChange::Recovered;
            // The comparisons add 0 or 1, so a cell raises at most one of the totals.
            c.newMisses += change == CellChange::NewMiss;
            c.persistentMisses += change == CellChange::PersistentMiss;
            c.recovered += change == CellChange::Recovered;
        }
    }

    if (c.ruleResults >= ResultsForPossible) {
        std::vector<bool> twice(cells);
        std::vector<bool> thrice(cells);
        for (size_t i = 0; i < cells; ++i) {
            const auto state = [&](size_t k) { return c.results[size_t(usable[k])].cells[i]; };
            // Seen in both of the first two usable tests is the entry condition, so a cell missed
            // or untested in either cannot support a verdict.
            if (blind[i] || state(0) != ComparedResult::Seen || state(1) != ComparedResult::Seen)
                continue;
            // Counts the misses from the latest test backwards, stops at the first test that saw
            // or did not test the cell, and leaves the two baseline tests out. After a seen
            // baseline, seen-missed-missed gives 2, missed-seen-missed gives 1 and three misses
            // give 3.
            int run = 0;
            for (size_t k = usable.size(); k > 2 && state(k - 1) == ComparedResult::Missed; --k)
                ++run;
            // Kept before any grouping, so this list also holds lone cells that verdictCells
            // leaves out.
            if (run >= 2)
                c.repeated.push_back(int(i));
            twice[i] = run >= 2;
            thrice[i] = run >= 3;
        }
        // The two sets are grouped separately: for Strong, the cells missed three times running
        // must form a large enough group by themselves. Where only some cells of a group reach
        // three misses, the verdict can stay at Possible.
        const std::vector<bool> possible = clusteredCells(twice, c.columns, c.rows);
        const std::vector<bool> strong = clusteredCells(thrice, c.columns, c.rows);
        // The cells behind the verdict are those missed twice running, also when it is Strong, so
        // the marked area does not shrink as the verdict rises.
        for (size_t i = 0; i < cells; ++i)
            if (possible[i])
                c.verdictCells.push_back(int(i));
        c.verdict = std::find(strong.begin(), strong.end(), true) != strong.end() ? Verdict::Strong
                    : !c.verdictCells.empty() ? Verdict::Possible
                                              : Verdict::NoChange;
    }

    c.missedTimes.assign(cells, 0);
    c.testedTimes.assign(cells, 0);
    // Results left out of the verdict are included here and carry their flag in the trend point.
    // One point is added per result, in the same order, as resultLines reads both by one index.
    for (const ComparedResult &result : c.results) {
        TrendPoint point{result.start, 0, 0, result.reliabilityFailed};
        for (size_t i = 0; i < cells; ++i) {
            // Untested cells and the blind spot are left out of both numbers, so a point's total
            // can be lower than the number of cells.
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

namespace {

QString fewerText()
{
    return QStringLiteral("比較するには結果を2つ以上選んで下さい");
}

// Why next cannot be compared with first; empty when it can.
QString screeningMismatch(const ComparedResult &first, const ComparedResult &next)
{
    if (next.side != first.side || next.columns != first.columns || next.rows != first.rows)
        return refusal(QStringLiteral("目または分割数が異なる結果は比較できません"), next.fileName);
    // Compared as the text in the file, so two spellings of one size or brightness count as
    // different.
    if (next.sizeItem != first.sizeItem || next.brightnessItem != first.brightnessItem)
        return refusal(QStringLiteral("マークのサイズまたは明るさが異なる結果は比較できません"),
                       next.fileName);
    return QString();
}

// Needs at least two results, which the callers see to by refusing shorter choices. The number is
// tested again after compareResults, because repeats may have left one; all files then belong to
// one test and there is exactly one group of duplicates to name.
ComparisonLoad compareLoaded(std::vector<ComparedResult> results)
{
    Comparison comparison = compareResults(std::move(results));
    if (comparison.results.size() < 2)
        return {std::nullopt, refusal(QStringLiteral("同じ検査の結果です。") + fewerText(),
                                      joinedNames(comparison.duplicates.front()))};
    return {std::move(comparison), QString()};
}

// The threshold test in bytes when they are an export of this program's threshold test, in a
// version it reads; *isThreshold says whether they claim to be one at all.
std::optional<ThresholdFile> readOwnThresholdExport(const QByteArray &bytes, bool *isThreshold)
{
    *isThreshold = false;
    // Leaves *isThreshold false, so the caller reports the refusal from the screening read
    // instead.
    if (bytes.size() > MaxThresholdFileBytes)
        return std::nullopt;
    // Bytes that are no JSON object give an empty object here, and the tests below then fail
    // without a check of their own.
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    const QJsonObject own = top.value(QLatin1String("extensions"))
                                .toObject()
                                .value(QLatin1String("org.pomerand"))
                                .toObject();
    // The same versions as parseComparedResult takes; the two have to be changed together.
    static const QRegularExpression knownVersion(QStringLiteral("^0\\.5\\.[0-9]+$"));
    *isThreshold =
        top.value(QLatin1String("software")).toObject().value(QLatin1String("name")) ==
            QLatin1String("Pomerand") &&
        knownVersion.match(top.value(QLatin1String("ovfxVersion")).toString()).hasMatch() &&
        own.value(QLatin1String("formatVersion")).toDouble() == 1 &&
        own.value(QLatin1String("testKind")) == QLatin1String("threshold");
    if (!*isThreshold)
        return std::nullopt;
    // An empty result after *isThreshold was set means the file claims to be a threshold export
    // but cannot be read, which the caller reports as damage.
    return readThresholdOvfx(bytes, nullptr);
}

ResultsComparisonLoad refusedComparison(const QString &text)
{
    return {std::nullopt, std::nullopt, text};
}

// files must not be empty and must agree in side and pattern, as loadResultsComparison has
// checked; both are taken from the first.
ResultsComparisonLoad compareThresholdFiles(std::vector<ThresholdFile> files)
{
    ThresholdComparison comparison;
    comparison.side = files.front().side;
    comparison.pattern = files.front().pattern;
    // The same test exported more than once has the same start moment: the first counts.
    std::vector<ThresholdTest> tests;
    // Runs parallel to tests: names[k] lists the files that hold tests[k], the first chosen in
    // front.
    std::vector<QStringList> names;
    for (ThresholdFile &file : files) {
        // Searches all tests kept so far, because the files come in the order they were chosen and
        // not by time.
        const auto same = std::find_if(tests.begin(), tests.end(), [&file](const auto &test) {
            return test.start == file.test.start;
        });
        if (same != tests.end()) {
            names[size_t(same - tests.begin())] << file.test.fileName;
            continue;
        }
        // The name is taken before the test is moved away below.
        names.push_back({file.test.fileName});
        // A stopped test stays in the comparison, marked as not usable for the analysis.
        if (file.stopped)
            file.test.usable = false;
        tests.push_back(std::move(file.test));
    }
    for (const QStringList &group : names)
        if (group.size() > 1)
            comparison.duplicates.push_back(group);
    // A single test left means all the files were exports of it, so the first group names them
    // all.
    if (tests.size() < 2)
        return refusedComparison(refusal(QStringLiteral("同じ検査の結果です。") + fewerText(),
                                         joinedNames(names.front())));
    comparison.trend = analyseThresholdTrend(std::move(tests), brightestDecibels());
    // The analysis can refuse as well; its text is passed on as it is, without a file name.
    if (!comparison.trend.refusal.isEmpty())
        return refusedComparison(comparison.trend.refusal);
    return {std::nullopt, std::move(comparison), QString()};
}

} // namespace

// Takes screening results alone; a threshold export ends with the refusal from the screening read.
ComparisonLoad loadComparison(const QStringList &paths)
{
    if (paths.size() < 2)
        return {std::nullopt, fewerText()};
    std::vector<ComparedResult> results;
    for (const QString &path : paths) {
        ReadResult read = readComparedResult(path);
        if (!read.result)
            return {std::nullopt, read.refusal};
        // The first file is compared with itself and passes. Later ones are compared with the
        // first only, which is enough because the test is for equality.
        const QString mismatch =
            screeningMismatch(results.empty() ? *read.result : results.front(), *read.result);
        if (!mismatch.isEmpty())
            return {std::nullopt, mismatch};
        results.push_back(std::move(*read.result));
    }
    return compareLoaded(std::move(results));
}

// Reads each file once and tries its bytes as both kinds. A choice is refused as a whole at the
// first file that fails or does not match, so either every path is used or nothing is compared.
ResultsComparisonLoad loadResultsComparison(const QStringList &paths)
{
    if (paths.size() < 2)
        return refusedComparison(fewerText());
    std::vector<ComparedResult> screening;
    std::vector<ThresholdFile> thresholds;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        // Tested before reading, so that an oversized file is not loaded into memory.
        if (info.isFile() && info.size() > MaxComparedFileBytes)
            return refusedComparison(refusal(Damaged, name));
        QByteArray bytes;
        QString reason;
        if (!readRegularFile(path, &bytes, &reason))
            return refusedComparison(
                refusal(QStringLiteral("ファイルを読み込めませんでした。\n") + reason, name));
        ReadResult read = parseComparedResult(bytes, name);
        std::optional<ThresholdFile> threshold;
        if (!read.result) {
            bool isThreshold = false;
            // Reached after the screening read has failed. Its refusal is shown unless the file
            // claims to be a threshold export, in which case the message is about damage.
            threshold = readOwnThresholdExport(bytes, &isThreshold);
            if (!isThreshold)
                return refusedComparison(read.refusal);
            if (!threshold)
                return refusedComparison(refusal(Damaged, name));
            threshold->test.fileName = name;
        }
        // Keeps one of the two lists empty throughout, so the choice after the loop is clear. Each
        // path that gets through adds one entry, and the list in use ends up with at least two.
        if ((!screening.empty() && threshold) || (!thresholds.empty() && !threshold))
            return refusedComparison(refusal(
                QStringLiteral("スクリーニングの結果と閾値検査の結果は比較できません"), name));
        if (!threshold) {
            const QString mismatch = screeningMismatch(
                screening.empty() ? *read.result : screening.front(), *read.result);
            if (!mismatch.isEmpty())
                return refusedComparison(mismatch);
            screening.push_back(std::move(*read.result));
            continue;
        }
        if (!thresholds.empty() && threshold->side != thresholds.front().side)
            return refusedComparison(
                refusal(QStringLiteral("目または分割数が異なる結果は比較できません"), name));
        if (!thresholds.empty() && threshold->pattern != thresholds.front().pattern)
            return refusedComparison(
                refusal(QStringLiteral("24-2と10-2の結果は比較できません"), name));
        thresholds.push_back(std::move(*threshold));
    }
    if (!thresholds.empty())
        return compareThresholdFiles(std::move(thresholds));
    ComparisonLoad load = compareLoaded(std::move(screening));
    // The refusal is passed along either way; it is empty when there is a comparison.
    return {std::move(load.comparison), std::nullopt, load.refusal};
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
    // Without a map, a lone result gets no caption, while two or more get the reason: fewer than
    // two of them passed the reliability check.
    if (comparison.mapLatest < 0)
        return comparison.results.size() < 2
                   ? QString()
                   : QStringLiteral("信頼性の確認で基準を超えなかった結果が2回分ないため、"
                                    "図では比べていません");
    QStringList baseline;
    for (const int i : comparison.baseline)
        baseline << dateTimeText(comparison.results[size_t(i)].start, formats);
    // False when newer results failed the reliability check. With results 0 to 4 and number 4
    // failed, the map shows number 3, and the caption calls it the latest usable one.
    const bool last = comparison.mapLatest + 1 == int(comparison.results.size());
    // Both texts go in through one arg call, so a percent sign in the first cannot be taken for a
    // place marker by the second.
    return (last ? QStringLiteral("最新の結果 (%1) と基準 (%2) の比較")
                 : QStringLiteral("判定に使える最新の結果 (%1) と基準 (%2) の比較"))
        .arg(dateTimeText(comparison.results[size_t(comparison.mapLatest)].start, formats),
             baseline.join(QStringLiteral("、")));
}

QStringList counts(const Comparison &comparison)
{
    QStringList lines{
        QStringLiteral("新たに認識できなかった点: %1").arg(comparison.newMisses),
        QStringLiteral("続けて認識できなかった点: %1").arg(comparison.persistentMisses),
        QStringLiteral("認識できるようになった点: %1").arg(comparison.recovered)};
    // These cells are part of the new misses above, not an addition: 5 new misses of which 3 carry
    // the verdict show as 5 and 3.
    if (!comparison.verdictCells.empty())
        lines
            << QStringLiteral("変化の判定の根拠になった点: %1").arg(comparison.verdictCells.size());
    return lines;
}

QStringList legend()
{
    return {QStringLiteral("黒い四角に白の×: 変化の判定の根拠になった点 (基準のあと続けて"
                           "認識できなかった、隣り合う3点以上のまとまり)"),
            QStringLiteral("太い黒の×: 新たに認識できなかった点"),
            QStringLiteral("細い灰色の×: 続けて認識できなかった点"),
            QStringLiteral("○: 認識できるようになった点"),
            QStringLiteral("・: 比べられない点 (どれかで検査していない点、盲点の範囲にかかる点)"),
            QStringLiteral("灰色の枠: 盲点の範囲 (幅5.5°、高さ7.5°)")};
}

QString verdict(const Comparison &comparison)
{
    switch (comparison.verdict) {
    case Verdict::TooFew:
        // Says why there are too few when some were left out: of five results with two failed,
        // three count, and a bare demand for four would puzzle the user.
        return comparison.leftOut > 0
                   ? QStringLiteral(
                         "変化の判定には、信頼性の確認で基準を超えなかった結果が4回分以上必要です")
                   : QStringLiteral("変化の判定には4回分以上の結果が必要です");
    case Verdict::NoChange:
        return QStringLiteral("くり返し現れる変化は見られません");
    case Verdict::Possible:
        return QStringLiteral("変化の可能性があります");
    case Verdict::Strong:
        return QStringLiteral("変化の疑いが強くなっています");
    }
    return QString();
}

QString needsNote(const Comparison &comparison)
{
    // Goes by the results that count for the verdict, not by all those chosen. Enough for the
    // strong verdict gives no note, enough for the possible one a note on the strong one, and
    // fewer the full explanation.
    if (comparison.ruleResults >= ResultsForStrong)
        return QString();
    if (comparison.ruleResults == ResultsForPossible)
        return QStringLiteral("変化の疑いが強いかどうかの判定には5回分以上の結果が必要です。");
    return QStringLiteral("最初の2回分を基準とするため、「変化の可能性があります」の判定には"
                          "4回分以上、「変化の疑いが強くなっています」の判定には5回分以上の"
                          "結果が必要です。");
}

QString advice(const Comparison &comparison)
{
    // The windows hide a label whose text is empty, so with too few results there is no advice,
    // and the verdict and the needs note stand alone.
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
    // Reads the flag of every result, and with none flagged the text is empty and its label
    // hidden.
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

QString duplicatesNote(const Comparison &comparison)
{
    return duplicatesNote(comparison.duplicates);
}

// Takes the bare groups so that the threshold window, which has no Comparison, can use it too.
// Each group gives one sentence; no groups give an empty text.
QString duplicatesNote(const std::vector<QStringList> &duplicates)
{
    QString note;
    for (const QStringList &names : duplicates)
        note += QStringLiteral("同じ検査の結果が重ねて選ばれたため、1回分として数えています (%1)。")
                    .arg(joinedNames(names));
    return note;
}

QStringList resultLines(const Comparison &comparison, const DateTimeFormats &formats)
{
    QStringList lines;
    for (size_t i = 0; i < comparison.results.size(); ++i) {
        const ComparedResult &result = comparison.results[i];
        // Relies on compareResults having added one trend point per result in the same order.
        const TrendPoint &point = comparison.trend[i];
        // The file name goes in with the last arg call: put in earlier, a name containing %1 would
        // have that part replaced by a later one.
        QString line = QStringLiteral("%1  認識できなかった点 %2/%3 (%4%)  %5")
                           .arg(dateTimeText(result.start, formats))
                           .arg(point.missed)
                           .arg(point.tested)
                           .arg(QString::number(point.share() * 100, 'f', 1), result.fileName);
        const auto &baseline = comparison.baseline;
        // The marks are matched by index into results, so one line can carry several, such as the
        // latest and a stopped test. With no map, mapLatest matches no line.
        if (std::find(baseline.begin(), baseline.end(), int(i)) != baseline.end())
            line += QStringLiteral("  [基準]");
        if (int(i) == comparison.mapLatest)
            line += QStringLiteral("  [最新]");
        // With a known plan the line gives planned and shown marks, for instance 40 of 76 shown;
        // without one it gives the shown marks alone.
        if (result.stopped)
            line += result.plannedMarks > 0
                        ? QStringLiteral("  [中断: 予定の%1点中%2点を表示]")
                              .arg(result.plannedMarks)
                              .arg(result.shownMarks)
                        : QStringLiteral("  [中断: %1点を表示]").arg(result.shownMarks);
        if (result.reliabilityFailed)
            line += QStringLiteral("  [判定に使用せず]");
        lines << line;
    }
    return lines;
}

QString moreResults(int count)
{
    return QStringLiteral("ほか%1件").arg(count);
}

QString trendCaption(const Comparison &comparison)
{
    QString caption = QStringLiteral("認識できなかった点の割合の推移 (盲点の範囲にかかる点を除く)");
    if (comparison.leftOut > 0)
        caption += QStringLiteral("  白抜きの点: 変化の判定に使っていない結果");
    return caption;
}

QString timesCaption()
{
    return QStringLiteral("点ごとの認識できなかった回数 (回数/検査した回数)");
}

} // namespace comparisontext
