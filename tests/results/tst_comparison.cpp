/*
 * Checks how exported results are read, compared and put into words, without a window. Most tests
 * describe a result as an OvfxFixture, turn it into export bytes, parse those into a
 * ComparedResult and hand several of them to compareResults(); the Comparison that comes back is
 * then checked for its verdict, map, trend and texts. Tests of refusals feed altered bytes or real
 * files instead. The random series skips the files and builds its results directly. The two tests
 * that measure memory have to run first, because the peak they read never falls again within the
 * process.
 */
#include "faultyfiles.h"
#include "ovfxfixtures.h"
#include "results/comparison.h"
#include "results/ovfxexport.h"
#include "results/resultfile.h"
#include "workedexample.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Cell = ComparedResult::Cell;

// Sends the fixture through the real writer and reader, so the comparison tests work on what a
// file would give. A refused fixture ends the program, since a function that returns a value
// cannot leave through QVERIFY. Every result gets the same file name; a test that needs names sets
// them afterwards.
ComparedResult parsed(const OvfxFixture &fixture)
{
    const ReadResult read =
        parseComparedResult(pomerandOvfx(fixture), QStringLiteral("t.ovfx.json"));
    if (!read.result)
        qFatal("fixture refused: %s", qPrintable(read.refusal));
    return *read.result;
}

/// One result of a series: its day, the cells it missed and whether its checks failed.
struct SeriesResult
{
    int day;
    QList<QPoint> missed;
    bool failed = false;
};

// The results keep the default grid of 8 by 6 cells and differ only in day, misses and checks, so
// whatever the comparison reports comes from these.
Comparison compareSeries(const QList<SeriesResult> &series, const QString &eye = "right")
{
    std::vector<ComparedResult> results;
    for (const SeriesResult &s : series) {
        OvfxFixture f;
        f.eye = eye;
        f.start = ovfxStart(s.day);
        f.missed = s.missed;
        // Both flags are set together: a result can fail its checks only if it had them.
        f.checks = s.failed;
        f.reliabilityFailed = s.failed;
        results.push_back(parsed(f));
    }
    return compareResults(std::move(results));
}

// An L of three touching cells on the 8 by 6 grid. All lie above the midline between rows 2 and 3
// and clear of both blind-spot cells' columns for the right eye, 5 and 6, so the rule can take
// them for a cluster.
const QList<QPoint> Cluster{QPoint(1, 1), QPoint(2, 1), QPoint(1, 2)};

// Fixed formats keep the expected texts independent of the locale of the machine. Day 1 comes out
// as 2026/12/01 10:03:27.
const DateTimeFormats Formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};

/// The highest memory the process has held so far, in bytes.
qint64 peakMemory()
{
    // Starts as zero, so a failed call reads as a peak of 0. On Linux ru_maxrss is given in
    // kilobytes, hence the factor of 1024. It is a high-water mark: memory that was freed still
    // counts.
    struct rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

/// A result made without a file: cells of columns by 3/4 rows, all seen but the missed ones.
ComparedResult made(int columns, int day, const std::vector<bool> &missed)
{
    // Fills in what a comparison needs and leaves the rest at its defaults, which is far quicker
    // than writing and parsing an export for each of thousands of results.
    ComparedResult r;
    r.fileName = QStringLiteral("%1.ovfx.json").arg(day);
    // Day 0 is the start of day 1, and each further day gives another start time, so results of
    // one series are never taken for the same test.
    r.start = ovfxStart(1).addDays(day);
    r.columns = columns;
    r.rows = columns * 3 / 4;
    r.sizeItem = QStringLiteral("1/8");
    r.brightnessItem = QStringLiteral("白");
    // The cells lie row by row: column c of row r is at c + r * columns. The flags in missed use
    // the same order and may be fewer than the cells, never more; cells without a flag stay seen.
    r.cells.assign(size_t(r.columns * r.rows), ComparedResult::Seen);
    for (size_t i = 0; i < missed.size(); ++i)
        if (missed[i])
            r.cells[i] = ComparedResult::Missed;
    return r;
}

// Qt Test compares values of one type, and the expected columns hold QList<int>, so the vectors
// are converted before they are compared.
QList<int> indices(const std::vector<int> &values)
{
    return QList<int>(values.begin(), values.end());
}

} // namespace

// Qt Test keeps table values as QVariant, so a type of this program has to be declared as a
// metatype before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(QList<SeriesResult>)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(CellChange)
Q_DECLARE_METATYPE(ComparedResult::Cell)
Q_DECLARE_METATYPE(ChangeMark)

class TestComparison : public QObject
{
    Q_OBJECT
private slots:
    // First, while the process has not yet held much memory: they read its peak.
    void largeFile_memoryNearItsSize();
    void load_farTooLargeRefusedUnread();
    void readsCells();
    void readsCells_laterShowingKeepsMiss_data();
    void readsCells_laterShowingKeepsMiss();
    void readsStopped_data();
    void readsStopped();
    void blindSpotCells_data();
    void blindSpotCells();
    void blindSpotArea_inDegrees_data();
    void blindSpotArea_inDegrees();
    void cellStates_data();
    void cellStates();
    void clusters_data();
    void clusters();
    void rule_data();
    void rule();
    void rule_randomMissesRarelyAlarm_data();
    void rule_randomMissesRarelyAlarm();
    void map_latestUsableAgainstBaseline_data();
    void map_latestUsableAgainstBaseline();
    void trendAndTimes();
    void orderedByStart();
    void sameTest_countedOnce();
    void listOrder_baselineAndLatestFirst();
    void refusals_data();
    void refusals();
    void sizeLimit_data();
    void sizeLimit();
    void load_refusals_data();
    void load_refusals();
    void load_namedPipeRefusedAtOnce();
    void texts_data();
    void texts();
};

// A large export is read point by point: the reading takes less memory than the file itself
// on top of its bytes, where a whole JSON document takes several times the file.
void TestComparison::largeFile_memoryNearItsSize()
{
    OvfxFixture f;
    f.start = ovfxStart(1);
    // The document is made with an empty list of points and a grid of 200 by 150. Qt's JSON
    // objects are values: own is a copy, and its changes count only once it has been inserted into
    // the document again.
    QJsonObject document = ovfxDocument(f);
    document.insert(QStringLiteral("points"), QJsonArray());
    QJsonObject own = document.value(QStringLiteral("extensions"))
                          .toObject()
                          .value(QStringLiteral("org.pomerand"))
                          .toObject();
    own.insert(QStringLiteral("gridColumns"), 200);
    own.insert(QStringLiteral("gridRows"), 150);
    document.insert(QStringLiteral("extensions"),
                    QJsonObject{{QStringLiteral("org.pomerand"), own}});
    const QByteArray frame = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // The searched text is 11 bytes long, so at is the place just behind the opening bracket.
    const qsizetype at = frame.indexOf("\"points\": [") + 11;
    // A text that was not found gives -1 + 11 = 10, and one at the very start, before the
    // document's brace, would give 11. Both are ruled out.
    QVERIFY(at > 11);

    // Every cell of the densest grid shown twice, about 16 MB written as the export does;
    // built as text, so that no document of it is ever held.
    const int showings = 2;
    // A template in bytes, indented as the export is. The two marks are replaced by column and row
    // for each point.
    const QByteArray point = "        {\n"
                             "            \"_column\": %1,\n"
                             "            \"_kind\": \"grid\",\n"
                             "            \"_row\": %2,\n"
                             "            \"detected\": true,\n"
                             "            \"eccentricityDeg\": 12.345,\n"
                             "            \"meridianDeg\": 123.456,\n"
                             "            \"responseTimeMs\": 450,\n"
                             "            \"stimulusKey\": \"mark\"\n"
                             "        }";
    QByteArray bytes;
    // The 4 is the most a point can grow: two bytes for the comma and line break, and one each
    // when a two-byte mark becomes a three-digit number such as 199 or 149. With the full size
    // reserved the array never moves, which would raise the peak before the measurement.
    bytes.reserve(frame.size() + qsizetype(200 * 150 * showings) * (point.size() + 4));
    bytes += frame.left(at);
    for (int i = 0; i < 200 * 150 * showings; ++i) {
        if (i > 0)
            bytes += ",\n";
        // The second round starts again at cell 0 when i reaches 30000. Cell 205, for example, is
        // column 5 of row 1.
        const int cell = i % (200 * 150);
        // replace() changes the array it is called on, so each point starts from a fresh copy of
        // the template.
        bytes += QByteArray(point)
                     .replace("%1", QByteArray::number(cell % 200))
                     .replace("%2", QByteArray::number(cell / 200));
    }
    bytes += frame.mid(at);
    // The file has to be large enough for the measurement to mean something, yet within the limit,
    // or it would be refused before a point was read.
    QVERIFY(bytes.size() > 12 * 1024 * 1024);
    QVERIFY(bytes.size() <= MaxComparedFileBytes);

    // Taken once the bytes are complete. They are part of this figure, so the difference below is
    // what the reading needs on top of them.
    const qint64 before = peakMemory();
    const ReadResult read = parseComparedResult(bytes, QStringLiteral("large.ovfx.json"));
    const qint64 used = peakMemory() - before;
    QVERIFY2(read.result, qPrintable(read.refusal));
    // 30000 cells came from 60000 points: showing a cell twice adds to the marks shown, not to the
    // cells.
    QCOMPARE(int(read.result->cells.size()), 200 * 150);
    QCOMPARE(read.result->shownMarks, 200 * 150 * showings);
    QVERIFY(std::all_of(read.result->cells.begin(), read.result->cells.end(),
                        [](Cell c) { return c == Cell::Seen; }));
    qInfo("file %.1f MB, memory used in reading it %.1f MB", bytes.size() / 1048576.0,
          used / 1048576.0);
    // The limit is the size of the file itself. A reader that held all points as JSON values at
    // once would go beyond it.
    QVERIFY2(used < bytes.size(), qPrintable(QString::number(used)));
}

// A file far beyond any export is refused with the damaged-file message without being read:
// reading it would have raised the memory the process holds by its size.
void TestComparison::load_farTooLargeRefusedUnread()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The first file is a sound export, so the refusal can come from the large one alone, and its
    // name in the message confirms that.
    const QString good = dir.filePath(QStringLiteral("good.ovfx.json"));
    OvfxFixture f;
    f.start = ovfxStart(1);
    QVERIFY(writeOvfx(good, pomerandOvfx(f)));
    const QString large = dir.filePath(QStringLiteral("large.ovfx.json"));
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A file with a hole: it takes no room on the disk.
    QVERIFY(file.resize(200 * 1024 * 1024));
    file.close();

    // Measured after the files were made, so that only the loading counts.
    const qint64 before = peakMemory();
    const ComparisonLoad load = loadComparison({good, large});
    QVERIFY(!load.comparison);
    QCOMPARE(load.refusal, QStringLiteral("データが異常です\nlarge.ovfx.json"));
    // The file is 200 MB, so reading even a tenth of it into memory would break the limit of 16
    // MB.
    QVERIFY(peakMemory() - before < 16 * 1024 * 1024);
}

// Pins the rule for a cell that has several points: among grid points one miss is enough,
// whichever comes first, while the points of the checks change nothing in either direction.
void TestComparison::readsCells_laterShowingKeepsMiss_data()
{
    QTest::addColumn<bool>("firstSeen"); // the cell's grid point
    QTest::addColumn<QString>("kind");   // of the point after it at the same cell
    QTest::addColumn<bool>("laterSeen");
    QTest::addColumn<Cell>("cell");
    QTest::newRow("missed, then seen at a later grid point")
        << false << "grid" << true << Cell::Missed;
    QTest::newRow("seen, then missed at a later grid point")
        << true << "grid" << false << Cell::Missed;
    QTest::newRow("seen twice") << true << "grid" << true << Cell::Seen;
    // The checks' points are no grid points, whatever they answer.
    QTest::newRow("missed, then seen at its retest") << false << "retest" << true << Cell::Missed;
    QTest::newRow("seen, then missed when shown again") << true << "reshown" << false << Cell::Seen;
}

void TestComparison::readsCells_laterShowingKeepsMiss()
{
    QFETCH(bool, firstSeen);
    QFETCH(QString, kind);
    QFETCH(bool, laterSeen);
    const QPoint at(3, 2);
    OvfxFixture f;
    f.start = ovfxStart(1);
    if (!firstSeen)
        f.missed = {at};
    // The fixture writes one grid point for the cell. The later one is added to the finished
    // document, at the end of the list, so it is read after the first.
    QJsonObject document = ovfxDocument(f);
    QJsonArray points = document.value(QStringLiteral("points")).toArray();
    QJsonObject later{{QStringLiteral("stimulusKey"), QStringLiteral("mark")},
                      {QStringLiteral("meridianDeg"), 0},
                      {QStringLiteral("eccentricityDeg"), 10},
                      {QStringLiteral("detected"), laterSeen},
                      {QStringLiteral("_kind"), kind},
                      {QStringLiteral("_column"), at.x()},
                      {QStringLiteral("_row"), at.y()}};
    // Points of the checks carry the repeat flag; a second grid point goes without it, so that it
    // looks like an ordinary showing.
    if (kind != QLatin1String("grid"))
        later.insert(QStringLiteral("repeat"), true);
    points.append(later);
    document.insert(QStringLiteral("points"), points);
    const ReadResult read =
        parseComparedResult(QJsonDocument(document).toJson(), QStringLiteral("t.ovfx.json"));
    QVERIFY2(read.result, qPrintable(read.refusal));
    // QTEST compares the value with the column of that name in the current row. With a cell missed
    // first and seen at a later grid point, the expected value is still Missed.
    QTEST(read.result->at(at.x(), at.y()), "cell");
    // The other cells keep what their one point says.
    QCOMPARE(read.result->at(4, 2), Cell::Seen);
}

void TestComparison::readsStopped_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("planned"); // written into the file; 0 for none
    QTest::addColumn<QJsonObject>("dropped");
    QTest::addColumn<int>("shownMarks");
    QTest::addColumn<int>("plannedMarks");
    QTest::addColumn<QString>("mark"); // what the list of results adds

    const QJsonObject gridMark{{"column", 5}, {"row", 0}};
    // A completed test on the 8 by 6 grid shows 48 marks. No planned number is written, so it
    // reads as 0 and the list adds nothing about an interruption.
    QTest::newRow("completed") << false << 0 << QJsonObject() << 48 << 0 << "";
    // Five judged, the sixth on screen when the user stopped.
    QTest::newRow("stopped at the sixth of 48")
        << true << 48 << gridMark << 6 << 48 << "  [中断: 予定の48点中6点を表示]";
    // Without a planned number the text falls back to the marks shown, here the five judged and
    // the one on screen.
    QTest::newRow("stopped, planned marks not written")
        << true << 0 << gridMark << 6 << 0 << "  [中断: 6点を表示]";
    // A dropped fixation mark is not one of the grid's, so it is not added to the five judged
    // points.
    QTest::newRow("stopped at a fixation check") << true << 48 << QJsonObject{{"kind", "fixation"}}
                                                 << 5 << 48 << "  [中断: 予定の48点中5点を表示]";
    // An empty object stands for a file without a dropped mark, and the count stays at five.
    QTest::newRow("stopped with nothing on screen")
        << true << 48 << QJsonObject() << 5 << 48 << "  [中断: 予定の48点中5点を表示]";
}

void TestComparison::readsStopped()
{
    QFETCH(bool, stopped);
    QFETCH(int, planned);
    QFETCH(QJsonObject, dropped);
    QFETCH(QString, mark);
    OvfxFixture f;
    f.start = ovfxStart(1);
    // Cells 5 to 47 in row order are left out: 5 is column 5 of row 0 and 47 is column 7 of row 5.
    // The five judged ones are the start of row 0, and the grid mark in the table is the next
    // cell.
    if (stopped)
        for (int i = 5; i < 48; ++i)
            f.untested << QPoint(i % 8, i / 8);
    f.stopped = stopped;
    f.planned = planned;
    QJsonObject document = ovfxDocument(f);
    QJsonObject own = document.value(QStringLiteral("extensions"))
                          .toObject()
                          .value(QStringLiteral("org.pomerand"))
                          .toObject();
    // The entry is set or removed in both cases, so that the row decides what the file says and
    // not what the fixture wrote.
    if (dropped.isEmpty())
        own.remove(QStringLiteral("droppedMark"));
    else
        own.insert(QStringLiteral("droppedMark"), dropped);
    document.insert(QStringLiteral("extensions"),
                    QJsonObject{{QStringLiteral("org.pomerand"), own}});
    const ReadResult read =
        parseComparedResult(QJsonDocument(document).toJson(), QStringLiteral("t.ovfx.json"));
    QVERIFY2(read.result, qPrintable(read.refusal));
    QCOMPARE(read.result->stopped, stopped);
    QTEST(read.result->shownMarks, "shownMarks");
    QTEST(read.result->plannedMarks, "plannedMarks");

    // A completed result of the next day serves as the second one of the comparison. Its line must
    // not pick up the note about the interruption.
    OvfxFixture later;
    later.start = ovfxStart(2);
    const Comparison c = compareResults({*read.result, parsed(later)});
    const QStringList lines = comparisontext::resultLines(c, Formats);
    // The cells counted are those tested outside the blind spot: 48 less 4 is 44 for the completed
    // test. None of the five judged cells in row 0 lies there, so the stopped test counts all 5.
    // As the first of two results it is the baseline.
    QCOMPARE(
        lines.at(0),
        QStringLiteral("2026/12/01 10:03:27  認識できなかった点 0/%1 (0.0%)  t.ovfx.json  [基準]")
                .arg(stopped ? 5 : 44) +
            mark);
    QVERIFY(!lines.at(1).contains(QStringLiteral("中断")));
}

// What the export says of a cell is what the comparison reads: points of kind grid only, at
// their column and row, a miss where detected is false.
void TestComparison::readsCells()
{
    OvfxFixture f;
    f.eye = "left";
    // An offset of five hours behind UTC puts 14:03:27 at 19:03:27 UTC, which shows whether the
    // offset in the file is respected.
    f.start = QDateTime(QDate(2026, 12, 15), QTime(14, 3, 27), QTimeZone(-5 * 3600));
    f.missed = {QPoint(0, 0), QPoint(7, 5)};
    f.untested = {QPoint(3, 0), QPoint(4, 5)};
    // The checks put points of other kinds in, one of them missed in the blind spot.
    f.checks = true;
    const ComparedResult r = parsed(f);
    // Side 1 is the left eye and 0 the right one.
    QCOMPARE(r.side, 1);
    QCOMPARE(r.columns, 8);
    QCOMPARE(r.rows, 6);
    // Two QDateTime values are equal when they name the same moment, whatever their offsets. The
    // next line therefore checks separately that the file's own offset was kept.
    QCOMPARE(r.start, QDateTime(QDate(2026, 12, 15), QTime(19, 3, 27), QTimeZone::utc()));
    QCOMPARE(r.start.offsetFromUtc(), -5 * 3600);
    QCOMPARE(r.reliabilityFailed, false);
    // One counter for each of the three cell states, with the state itself as the index.
    int counts[3] = {};
    for (const Cell cell : r.cells)
        ++counts[cell];
    QCOMPARE(counts[Cell::Untested], 2);
    QCOMPARE(counts[Cell::Missed], 2);
    // 48 cells less two missed and two untested. The cells under the blind spot are included here:
    // the reading keeps what the file says, and it is the comparison that sets them apart.
    QCOMPARE(counts[Cell::Seen], 48 - 4);
    QCOMPARE(r.at(0, 0), Cell::Missed);
    QCOMPARE(r.at(7, 5), Cell::Missed);
    QCOMPARE(r.at(3, 0), Cell::Untested);
    QCOMPARE(r.at(2, 3), Cell::Seen);
}

void TestComparison::blindSpotCells_data()
{
    // The expected rectangles follow from the distances below and the width of a cell.
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QRect>("cells"); // the cells the area touches, both corners included
    // On a 4 by 3 area the viewing distance is 1 / tan 15 degrees: the area runs from
    // 2 + d tan 12.75 = 2.844 to 2 + d tan 18.25 = 3.231 across, from 1.5 - d tan 2.25 = 1.353
    // to 1.5 + d tan 5.25 = 1.843 down; the left eye's mirrors it, from 0.769 to 1.156.
    QTest::newRow("8 by 6, right eye") << 0 << 8 << QRect(QPoint(5, 2), QPoint(6, 3));
    QTest::newRow("8 by 6, left eye") << 1 << 8 << QRect(QPoint(1, 2), QPoint(2, 3));
    // A cell is a third of a unit wide here: 2.844 and 3.231 fall into columns 8 and 9, while
    // 1.353 and 1.843 fall into rows 4 and 5.
    QTest::newRow("12 by 9, right eye") << 0 << 12 << QRect(QPoint(8, 4), QPoint(9, 5));
    QTest::newRow("20 by 15, right eye") << 0 << 20 << QRect(QPoint(14, 6), QPoint(16, 9));
    QTest::newRow("20 by 15, left eye") << 1 << 20 << QRect(QPoint(3, 6), QPoint(5, 9));
    QTest::newRow("40 by 30, right eye") << 0 << 40 << QRect(QPoint(28, 13), QPoint(32, 18));
    // With cells of 0.02 the same area spans columns 142 to 161 and rows 67 to 92, so it holds
    // many cells on a fine grid and only four on the coarse one of 8 by 6.
    QTest::newRow("200 by 150, right eye") << 0 << 200 << QRect(QPoint(142, 67), QPoint(161, 92));
}

// The area is set in degrees through the distance the export writes, whatever the width.
void TestComparison::blindSpotArea_inDegrees_data()
{
    // Two widths are tried because the area in centimetres grows with the width while its angles
    // have to stay the same.
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<int>("side");
    QTest::newRow("30.48 cm, right eye") << 30.48 << 0;
    QTest::newRow("30.48 cm, left eye") << 30.48 << 1;
    QTest::newRow("52 cm, right eye") << 52.0 << 0;
}

void TestComparison::blindSpotArea_inDegrees()
{
    QFETCH(double, widthCm);
    QFETCH(int, side);
    const double heightCm = widthCm * 3 / 4;
    const QRectF area = blindSpotArea(widthCm, heightCm, side);
    const double d = blindSpotViewingDistance(widthCm);
    constexpr double Pi = 3.14159265358979323846;
    // Turns a distance from the centre back into the angle it is seen under, the reverse of what
    // the area was built with.
    const auto degrees = [d](double cm) { return std::atan(cm / d) * 180 / Pi; };
    // Temporal: to the right for the right eye; below the cross: down the area.
    const double sign = side == 0 ? 1 : -1;
    // The edge nearer the centre is the left one for the right eye and the right one for the left
    // eye. Multiplying by the sign makes both distances positive, so one expectation serves both
    // eyes.
    const double nearX = side == 0 ? area.left() : area.right();
    const double farX = side == 0 ? area.right() : area.left();
    // The expected angles run from 12.75 to 18.25 degrees sideways, from 2.25 above to 5.25 below.
    // The tolerance allows for rounding in the tangent and its inverse and nothing more.
    QVERIFY(qAbs(degrees(sign * (nearX - widthCm / 2)) - 12.75) < 1e-9);
    QVERIFY(qAbs(degrees(sign * (farX - widthCm / 2)) - 18.25) < 1e-9);
    QVERIFY(qAbs(degrees(heightCm / 2 - area.top()) - 2.25) < 1e-9);
    QVERIFY(qAbs(degrees(area.bottom() - heightCm / 2) - 5.25) < 1e-9);
}

void TestComparison::blindSpotCells()
{
    QFETCH(int, side);
    QFETCH(int, columns);
    QFETCH(QRect, cells);
    const int rows = columns * 3 / 4;
    // Starts as a null rectangle, so the first cell found defines it and later ones widen it.
    QRect found;
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (underBlindSpot(side, columns, rows, c, r)) {
                found |= QRect(c, r, 1, 1);
                ++count;
            }
    QCOMPARE(found, cells);
    // The united rectangle alone would hide gaps. Only if the number of cells equals its area, 2
    // by 2 for the 8 by 6 grid, is it filled completely.
    QCOMPARE(count, cells.width() * cells.height());
}

void TestComparison::cellStates_data()
{
    QTest::addColumn<QString>("eye");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<Cell>("before");
    QTest::addColumn<Cell>("latest");
    QTest::addColumn<CellChange>("change");
    QTest::addColumn<QList<int>>("counts"); // new, persistent, recovered

    // Lies outside the blind spot of either eye, columns 1 and 2 for the left and 5 and 6 for the
    // right, so the states themselves decide the outcome.
    const QPoint open(3, 4);
    QTest::newRow("seen in both") << "right" << open << Cell::Seen << Cell::Seen
                                  << CellChange::SeenBoth << QList<int>{0, 0, 0};
    QTest::newRow("new miss") << "right" << open << Cell::Seen << Cell::Missed
                              << CellChange::NewMiss << QList<int>{1, 0, 0};
    QTest::newRow("persistent miss") << "right" << open << Cell::Missed << Cell::Missed
                                     << CellChange::PersistentMiss << QList<int>{0, 1, 0};
    QTest::newRow("recovered") << "right" << open << Cell::Missed << Cell::Seen
                               << CellChange::Recovered << QList<int>{0, 0, 1};
    // A cell needs an answer in both results. A miss without an earlier answer is neither new nor
    // persistent, and it is left out of all three counts.
    QTest::newRow("missed, not tested before") << "right" << open << Cell::Untested << Cell::Missed
                                               << CellChange::NotCompared << QList<int>{0, 0, 0};
    QTest::newRow("missed before, not tested now")
        << "right" << open << Cell::Missed << Cell::Untested << CellChange::NotCompared
        << QList<int>{0, 0, 0};
    QTest::newRow("tested by neither") << "right" << open << Cell::Untested << Cell::Untested
                                       << CellChange::NotCompared << QList<int>{0, 0, 0};
    // The blind spot goes before every other state: a cell there is marked as such and never
    // counted, whatever the two results say.
    QTest::newRow("blind spot, missed in both")
        << "right" << QPoint(5, 2) << Cell::Missed << Cell::Missed << CellChange::BlindSpot
        << QList<int>{0, 0, 0};
    QTest::newRow("blind spot, newly missed")
        << "right" << QPoint(6, 3) << Cell::Seen << Cell::Missed << CellChange::BlindSpot
        << QList<int>{0, 0, 0};
    QTest::newRow("blind spot, recovered") << "right" << QPoint(5, 3) << Cell::Missed << Cell::Seen
                                           << CellChange::BlindSpot << QList<int>{0, 0, 0};
    QTest::newRow("left eye's blind spot") << "left" << QPoint(1, 2) << Cell::Seen << Cell::Missed
                                           << CellChange::BlindSpot << QList<int>{0, 0, 0};
    // The same column is an ordinary cell in the other eye, so the miss counts. This catches an
    // area that is not mirrored.
    QTest::newRow("right eye's blind-spot cell in a left eye")
        << "left" << QPoint(6, 2) << Cell::Seen << Cell::Missed << CellChange::NewMiss
        << QList<int>{1, 0, 0};
}

void TestComparison::cellStates()
{
    QFETCH(QString, eye);
    QFETCH(QPoint, cell);
    QFETCH(Cell, before);
    QFETCH(Cell, latest);
    QFETCH(CellChange, change);
    QFETCH(QList<int>, counts);
    // Builds a result that differs from a fully seen one in the single cell under test. For a seen
    // cell neither list is filled.
    const auto fixture = [&](Cell state, int day) {
        OvfxFixture f;
        f.eye = eye;
        f.start = ovfxStart(day);
        if (state == Cell::Missed)
            f.missed = {cell};
        if (state == Cell::Untested)
            f.untested = {cell};
        return parsed(f);
    };
    // Given latest first: the order is the start time's.
    const Comparison c = compareResults({fixture(latest, 20), fixture(before, 10)});
    // The grid has 8 columns, so the open cell (3, 4) is at 3 + 4 * 8 = 35.
    const size_t at = size_t(cell.x() + cell.y() * 8);
    QCOMPARE(c.changes.at(at), change);
    // The inner parentheses are needed: the commas between the braces would otherwise split the
    // macro's arguments.
    QCOMPARE((QList<int>{c.newMisses, c.persistentMisses, c.recovered}), counts);
    // Every other cell was seen in both.
    for (size_t i = 0; i < c.changes.size(); ++i) {
        if (i == at)
            continue;
        // The comparison yields true for the left eye, which converts to side 1.
        const bool blind = underBlindSpot(eye == "left", 8, 6, int(i % 8), int(i / 8));
        QCOMPARE(c.changes[i], blind ? CellChange::BlindSpot : CellChange::SeenBoth);
    }
    // Two results are too few for a verdict whatever the cell did.
    QCOMPARE(c.verdict, Verdict::TooFew);
}

// A cluster needs at least three candidates joined by sides or corners, all within one half of the
// grid. The rows try each part of this on its own, and the result names the cells that belong to a
// cluster, not just whether there is one.
void TestComparison::clusters_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QPoint>>("candidates");
    QTest::addColumn<QList<QPoint>>("clustered");

    // 8 by 6: the midline runs between rows 2 and 3.
    QTest::newRow("three in a row")
        << 8 << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}} << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}};
    QTest::newRow("two side by side") << 8 << QList<QPoint>{{1, 0}, {2, 0}} << QList<QPoint>{};
    QTest::newRow("corner to corner")
        << 8 << QList<QPoint>{{1, 0}, {2, 1}, {3, 2}} << QList<QPoint>{{1, 0}, {2, 1}, {3, 2}};
    QTest::newRow("a cell apart") << 8 << QList<QPoint>{{1, 0}, {3, 0}, {5, 0}} << QList<QPoint>{};
    QTest::newRow("a knight's move apart")
        << 8 << QList<QPoint>{{1, 0}, {2, 0}, {4, 1}} << QList<QPoint>{};
    // All three touch, but two lie above the midline and one below it, so neither half has enough.
    QTest::newRow("across the midline")
        << 8 << QList<QPoint>{{2, 2}, {3, 2}, {2, 3}} << QList<QPoint>{};
    QTest::newRow("below the midline")
        << 8 << QList<QPoint>{{2, 3}, {3, 3}, {2, 4}} << QList<QPoint>{{2, 3}, {3, 3}, {2, 4}};
    // The cell below touches the cluster above but is not taken into it, since it is in the other
    // half.
    QTest::newRow("three above and one below") << 8 << QList<QPoint>{{2, 1}, {3, 2}, {2, 2}, {2, 3}}
                                               << QList<QPoint>{{2, 1}, {3, 2}, {2, 2}};
    QTest::newRow("along the right edge")
        << 8 << QList<QPoint>{{7, 3}, {7, 4}, {7, 5}} << QList<QPoint>{{7, 3}, {7, 4}, {7, 5}};
    // In row order (7, 0) is index 7 and (0, 1) is index 8. They are neighbours in the vector but
    // not on the grid, so a search by index alone would join them.
    QTest::newRow("wrapping round the edge is no joining")
        << 8 << QList<QPoint>{{7, 0}, {0, 1}, {1, 1}} << QList<QPoint>{};
    QTest::newRow("two clusters and a stray")
        << 8 << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {7, 4}, {4, 0}}
        << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {7, 4}};
    // 12 by 9: row 4 lies across the midline and belongs to both halves.
    QTest::newRow("in the middle row")
        << 12 << QList<QPoint>{{3, 4}, {4, 4}, {5, 4}} << QList<QPoint>{{3, 4}, {4, 4}, {5, 4}};
    QTest::newRow("the middle row with the half above")
        << 12 << QList<QPoint>{{3, 3}, {4, 4}, {5, 4}} << QList<QPoint>{{3, 3}, {4, 4}, {5, 4}};
    // The middle row may join either half but does not connect them: with the row above there are
    // two cells and with the row below also two, and neither makes three.
    QTest::newRow("one above, one in, one below the middle row")
        << 12 << QList<QPoint>{{3, 3}, {3, 4}, {3, 5}} << QList<QPoint>{};
}

void TestComparison::clusters()
{
    QFETCH(int, columns);
    QFETCH(QList<QPoint>, candidates);
    QFETCH(QList<QPoint>, clustered);
    const int rows = columns * 3 / 4;
    // All flags start as false, in the same row order that clusteredCells() uses for its answer.
    std::vector<bool> flags(size_t(columns * rows));
    for (const QPoint &p : candidates)
        flags[size_t(p.x() + p.y() * columns)] = true;
    const std::vector<bool> found = clusteredCells(flags, columns, rows);
    QCOMPARE(int(found.size()), columns * rows);
    QList<QPoint> cells;
    for (int i = 0; i < columns * rows; ++i)
        if (found[size_t(i)])
            cells << QPoint(i % columns, i / columns);
    // The found cells come out in row order, so the expected ones are sorted the same way. The
    // table can then list them in any order.
    std::sort(clustered.begin(), clustered.end(), [columns](const QPoint &a, const QPoint &b) {
        return a.x() + a.y() * columns < b.x() + b.y() * columns;
    });
    QCOMPARE(cells, clustered);
}

void TestComparison::rule_data()
{
    QTest::addColumn<QList<SeriesResult>>("series");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<int>("repeated"); // cells repeating on two or more in a row

    // Three touching cells of the right eye's blind spot. Anywhere else they would be a cluster.
    const QList<QPoint> blindSpot{QPoint(5, 2), QPoint(6, 2), QPoint(5, 3)};
    QTest::newRow("two results: no verdict")
        << QList<SeriesResult>{{1, {}}, {2, Cluster}} << Verdict::TooFew << 0 << 0;
    // Two results are the baseline: the third alone can repeat nothing.
    QTest::newRow("three, the cluster once")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}} << Verdict::TooFew << 0 << 0;
    // The second result belongs to the baseline, so only the third could count as a later miss.
    QTest::newRow("three, the cluster twice: still too few")
        << QList<SeriesResult>{{1, {}}, {2, Cluster}, {3, Cluster}} << Verdict::TooFew << 0 << 0;
    // The smallest series that can give a verdict: two results as baseline and two later ones with
    // the same three cells missed.
    QTest::newRow("four, the cluster twice: possible")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}} << Verdict::Possible
        << 0 << 3;
    // One more repeat at the end raises the verdict to strong. The number of repeating cells stays
    // at three, because it counts cells and not repeats.
    QTest::newRow("five, the cluster three times: strong")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}, {5, Cluster}}
        << Verdict::Strong << 0 << 3;
    QTest::newRow("five, isolated single misses") << QList<SeriesResult>{{1, {}},
                                                                         {2, {QPoint(7, 0)}},
                                                                         {3, {QPoint(0, 0)}},
                                                                         {4, {QPoint(7, 5)}},
                                                                         {5, {QPoint(3, 4)}}}
                                                  << Verdict::NoChange << 0 << 0;
    // Two cells repeat three times, but without a third neighbour they make no cluster. The count
    // of repeating cells shows that they were noticed.
    QTest::newRow("five, two cells repeat") << QList<SeriesResult>{{1, {}},
                                                                   {2, {}},
                                                                   {3, Cluster.mid(0, 2)},
                                                                   {4, Cluster.mid(0, 2)},
                                                                   {5, Cluster.mid(0, 2)}}
                                            << Verdict::NoChange << 0 << 2;
    // The fourth result sees all the cells between two misses, so nothing repeats on results that
    // follow each other.
    QTest::newRow("four, the cluster twice but not in a row")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, {}}, {5, Cluster}}
        << Verdict::NoChange << 0 << 0;
    // The repeats have to reach up to the latest result. Once the cells are seen again, earlier
    // repeats no longer count.
    QTest::newRow("the cluster twice, then seen again")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}, {5, {}}}
        << Verdict::NoChange << 0 << 0;
    // The later misses form a group near the first but share none of its cells. The rule goes by
    // single cells, so a group that moves repeats nothing.
    QTest::newRow("the cluster shifts by a cell")
        << QList<SeriesResult>{{1, {}},
                               {2, {}},
                               {3, Cluster},
                               {4, {QPoint(2, 2), QPoint(3, 1), QPoint(2, 3)}}}
        << Verdict::NoChange << 0 << 0;
    QTest::newRow("repeats under the blind spot")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, blindSpot}, {4, blindSpot}, {5, blindSpot}}
        << Verdict::NoChange << 0 << 0;
    // The second result is in the baseline and already missed these cells, so the later misses are
    // not a change.
    QTest::newRow("repeats where the baseline missed")
        << QList<SeriesResult>{{1, {}}, {2, Cluster}, {3, Cluster}, {4, Cluster}, {5, Cluster}}
        << Verdict::NoChange << 0 << 0;
    // Without the failed result three are left, and the cluster is missed in only one of them.
    QTest::newRow("latest failed its checks: left out, too few")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster, true}}
        << Verdict::TooFew << 1 << 0;
    // The cells repeat and are counted, but none touches another, so they give no verdict.
    QTest::newRow("four, three cells apart")
        << QList<SeriesResult>{{1, {}},
                               {2, {}},
                               {3, {QPoint(0, 0), QPoint(4, 0), QPoint(7, 5)}},
                               {4, {QPoint(0, 0), QPoint(4, 0), QPoint(7, 5)}}}
        << Verdict::NoChange << 0 << 3;
    QTest::newRow("four, three corner to corner")
        << QList<SeriesResult>{{1, {}},
                               {2, {}},
                               {3, {QPoint(1, 0), QPoint(2, 1), QPoint(3, 2)}},
                               {4, {QPoint(1, 0), QPoint(2, 1), QPoint(3, 2)}}}
        << Verdict::Possible << 0 << 3;
    QTest::newRow("four, three across the midline")
        << QList<SeriesResult>{{1, {}},
                               {2, {}},
                               {3, {QPoint(2, 2), QPoint(3, 2), QPoint(2, 3)}},
                               {4, {QPoint(2, 2), QPoint(3, 2), QPoint(2, 3)}}}
        << Verdict::NoChange << 0 << 3;
    QTest::newRow("four, three below the midline")
        << QList<SeriesResult>{{1, {}},
                               {2, {}},
                               {3, {QPoint(2, 4), QPoint(3, 4), QPoint(3, 5)}},
                               {4, {QPoint(2, 4), QPoint(3, 4), QPoint(3, 5)}}}
        << Verdict::Possible << 0 << 3;
    // All three cells are missed in the last two results, which is enough for a possible change.
    // Over the last three only two of them are, one short of the cluster that a strong verdict
    // needs.
    QTest::newRow("five, only two cells of the cluster three times")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster.mid(0, 2)}, {4, Cluster}, {5, Cluster}}
        << Verdict::Possible << 0 << 3;
    // Leaving out the failed result makes the third and fifth neighbours in the series. Its empty
    // list of misses therefore does not break the repeat.
    QTest::newRow("a failed one between is skipped")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, {}, true}, {5, Cluster}}
        << Verdict::Possible << 1 << 3;
    // The baseline moves to the second and third results. Had the failed one been used, its misses
    // would have made the cluster look old.
    QTest::newRow("a failed first one is no baseline")
        << QList<SeriesResult>{{1, Cluster, true}, {2, {}}, {3, {}}, {4, Cluster}, {5, Cluster}}
        << Verdict::Possible << 1 << 3;
    QTest::newRow("three, one failed: too few")
        << QList<SeriesResult>{{1, {}}, {2, {}, true}, {3, Cluster}} << Verdict::TooFew << 1 << 0;
}

void TestComparison::rule()
{
    QFETCH(QList<SeriesResult>, series);
    QFETCH(Verdict, verdict);
    QFETCH(int, leftOut);
    QFETCH(int, repeated);
    // compareSeries() uses the right eye unless told otherwise, which is the eye the table's
    // blind-spot cells are chosen for.
    const Comparison c = compareSeries(series);
    QCOMPARE(c.verdict, verdict);
    QCOMPARE(c.leftOut, leftOut);
    // Each result is either used by the rule or left out, so the two numbers add up to the series.
    QCOMPARE(c.ruleResults, int(series.size()) - leftOut);
    QCOMPARE(int(c.repeated.size()), repeated);
}

void TestComparison::rule_randomMissesRarelyAlarm_data()
{
    QTest::addColumn<int>("columns");
    // The rows follow from the columns at 3 to 4. With 12 and 20 columns there are 9 and 15 rows,
    // so grids with a middle row across the midline are tried as well.
    for (const int columns : {8, 12, 16, 20, 40})
        QTest::newRow(qPrintable(QStringLiteral("%1 by %2").arg(columns).arg(columns * 3 / 4)))
            << columns;
}

// Seeded series of four results in which every cell is missed at random one time in twenty:
// the rule seldom takes that for a change. The same series with three neighbouring cells that
// were seen in the baseline and are missed in both later results: the rule finds them.
void TestComparison::rule_randomMissesRarelyAlarm()
{
    QFETCH(int, columns);
    const int rows = columns * 3 / 4;
    const size_t cells = size_t(columns * rows);
    constexpr int Series = 1000;
    // The seed is fixed for each grid, and this generator gives the same numbers everywhere, so a
    // failure can be repeated and the counts do not vary between runs.
    std::mt19937 random(std::mt19937::result_type(20261215 + columns));
    // One in twenty of the generator's range.
    const auto missed = [&random] { return random() < std::mt19937::max() / 20; };
    int alarms = 0;
    int found = 0;
    for (int n = 0; n < Series; ++n) {
        std::vector<std::vector<bool>> misses(4, std::vector<bool>(cells));
        for (std::vector<bool> &result : misses)
            for (size_t i = 0; i < cells; ++i)
                result[i] = missed();
        std::vector<ComparedResult> series;
        for (int k = 0; k < 4; ++k)
            series.push_back(made(columns, k, misses[size_t(k)]));
        // True adds one. None of these series has an implanted change, so any verdict but NoChange
        // is a false alarm.
        alarms += compareResults(series).verdict != Verdict::NoChange;

        // An L of three cells within one half, clear of the blind spot, placed at random.
        int column = 0;
        int row = 0;
        // Looks at the current row through the reference, so it judges against the corner being
        // tried. On 6 rows, row 2 gives 5 < 6 and row 3 gives 7 > 6, which are different halves.
        // On 9 rows, row 4 gives 9 on both sides and counts as a part of its own, so the L never
        // mixes the middle row with another.
        const auto inside = [&](int c, int r) {
            return !underBlindSpot(0, columns, rows, c, r) &&
                   (2 * row + 1 < rows) == (2 * r + 1 < rows) &&
                   (2 * row + 1 > rows) == (2 * r + 1 > rows);
        };
        // Draws again until all three cells fit. The ranges stop one short of the last column and
        // row, so the neighbours to the right and below always exist.
        do {
            column = int(random() % unsigned(columns - 1));
            row = int(random() % unsigned(rows - 1));
        } while (!inside(column, row) || !inside(column + 1, row) || !inside(column, row + 1));
        for (const QPoint &p :
             {QPoint(column, row), QPoint(column + 1, row), QPoint(column, row + 1)}) {
            const size_t i = size_t(p.x() + p.y() * columns);
            // Overwrites whatever chance put there: seen in the two results of the baseline,
            // missed in the two later ones. The remaining cells keep their random misses.
            for (int k = 0; k < 4; ++k)
                series[size_t(k)].cells[i] = k < 2 ? Cell::Seen : Cell::Missed;
        }
        const Comparison c = compareResults(series);
        const QList<int> cellsBehind = indices(c.verdictCells);
        // All three cells have to be among those behind the verdict. Others may be there too,
        // since a random miss next to the L can repeat and join it, so the test asks for
        // containment and not for equality.
        found += c.verdict == Verdict::Possible && cellsBehind.contains(column + row * columns) &&
                 cellsBehind.contains(column + 1 + row * columns) &&
                 cellsBehind.contains(column + (row + 1) * columns);
    }
    qInfo("%d by %d: %d false alarms in %d series (%.2f%%), the cluster found in %d", columns, rows,
          alarms, Series, 100.0 * alarms / Series, found);
    // At most 50 alarms in 1000 series are accepted, one in twenty.
    QVERIFY2(alarms <= Series / 20, qPrintable(QString::number(alarms)));
    // The implanted cluster has to be found every time, since nothing random can turn its six
    // misses into anything else.
    QCOMPARE(found, Series);
}

void TestComparison::map_latestUsableAgainstBaseline_data()
{
    QTest::addColumn<QList<SeriesResult>>("series");
    // Positions in the series after sorting by start time, counted from 0.
    QTest::addColumn<QList<int>>("baseline");
    QTest::addColumn<int>("mapLatest");
    QTest::addColumn<CellChange>("change"); // of cell (1, 1)
    QTest::addColumn<ChangeMark>("mark");
    QTest::addColumn<QList<int>>("counts"); // new, persistent, recovered
    QTest::addColumn<QString>("caption");

    const QList<QPoint> one{QPoint(1, 1)};
    // The cell counts as a new miss, and yet its mark is Repeated, because the verdict rests on
    // it. The counts go by the change and not by the mark.
    QTest::newRow("four, the cluster twice: the cells behind the verdict stand out")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}} << QList<int>{0, 1}
        << 3 << CellChange::NewMiss << ChangeMark::Repeated << QList<int>{3, 0, 0}
        << "最新の結果 (2026/12/04 10:03:27) と基準 (2026/12/01 10:03:27、2026/12/02 10:03:27) "
           "の比較";
    // The map stops at index 2. With three usable results there is no verdict, so the cell keeps
    // the plain mark of a new miss.
    QTest::newRow("the latest failed its checks: the one before is shown")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, {}, true}} << QList<int>{0, 1}
        << 2 << CellChange::NewMiss << ChangeMark::NewMiss << QList<int>{3, 0, 0}
        << "判定に使える最新の結果 (2026/12/03 10:03:27) と基準 (2026/12/01 10:03:27、"
           "2026/12/02 10:03:27) の比較";
    // One miss anywhere in the baseline is enough for a later miss to count as persistent.
    QTest::newRow("missed in one result of the baseline and at the latest")
        << QList<SeriesResult>{{1, one}, {2, {}}, {3, one}} << QList<int>{0, 1} << 2
        << CellChange::PersistentMiss << ChangeMark::PersistentMiss << QList<int>{0, 1, 0}
        << "最新の結果 (2026/12/03 10:03:27) と基準 (2026/12/01 10:03:27、2026/12/02 10:03:27) "
           "の比較";
    // The same holds for a recovery: missed once in the baseline and seen now.
    QTest::newRow("missed in the baseline, seen at the latest")
        << QList<SeriesResult>{{1, {}}, {2, one}, {3, {}}} << QList<int>{0, 1} << 2
        << CellChange::Recovered << ChangeMark::Recovered << QList<int>{0, 0, 1}
        << "最新の結果 (2026/12/03 10:03:27) と基準 (2026/12/01 10:03:27、2026/12/02 10:03:27) "
           "の比較";
    // With two results the second has to serve as the latest, so the baseline shrinks to one.
    QTest::newRow("two: the first is the baseline")
        << QList<SeriesResult>{{1, {}}, {2, one}} << QList<int>{0} << 1 << CellChange::NewMiss
        << ChangeMark::NewMiss << QList<int>{1, 0, 0}
        << "最新の結果 (2026/12/02 10:03:27) と基準 (2026/12/01 10:03:27) の比較";
    QTest::newRow("a failed first one is no baseline")
        << QList<SeriesResult>{{1, one, true}, {2, {}}, {3, {}}, {4, one}} << QList<int>{1, 2} << 3
        << CellChange::NewMiss << ChangeMark::NewMiss << QList<int>{1, 0, 0}
        << "最新の結果 (2026/12/04 10:03:27) と基準 (2026/12/02 10:03:27、2026/12/03 10:03:27) "
           "の比較";
    // A single usable result leaves nothing to compare with: the baseline is empty, the latest is
    // -1, and the caption gives the reason in place of dates.
    QTest::newRow("two, one failed: nothing compared")
        << QList<SeriesResult>{{1, {}}, {2, one, true}} << QList<int>{} << -1
        << CellChange::NotCompared << ChangeMark::NotCompared << QList<int>{0, 0, 0}
        << "信頼性の確認で基準を超えなかった結果が2回分ないため、図では比べていません";
}

void TestComparison::map_latestUsableAgainstBaseline()
{
    QFETCH(QList<SeriesResult>, series);
    QFETCH(QList<int>, counts);
    const Comparison c = compareSeries(series);
    QTEST(indices(c.baseline), "baseline");
    QTEST(c.mapLatest, "mapLatest");
    // Column 1 of row 1 on the grid with 8 columns, index 9. It belongs to Cluster and is the one
    // cell of the shorter lists.
    QTEST(c.changes.at(1 + 8), "change");
    QTEST(c.changeMarks().at(1 + 8), "mark");
    QCOMPARE((QList<int>{c.newMisses, c.persistentMisses, c.recovered}), counts);
    QTEST(comparisontext::mapCaption(c, Formats), "caption");
    // Only the cells behind a verdict get its mark.
    const std::vector<ChangeMark> marks = c.changeMarks();
    QCOMPARE(int(std::count(marks.begin(), marks.end(), ChangeMark::Repeated)),
             int(c.verdictCells.size()));
}

void TestComparison::trendAndTimes()
{
    // 48 cells, 4 of them under the blind spot: 44 counted when all are tested.
    const Comparison c = compareSeries({{1, {QPoint(0, 0), QPoint(5, 2)}},
                                        {2, {}, true},
                                        {3, {QPoint(0, 0), QPoint(1, 0), QPoint(6, 3)}}});
    QVERIFY(c.showsTrend());
    QCOMPARE(int(c.trend.size()), 3);
    QCOMPARE(c.trend[0].tested, 44);
    // The first result missed two cells, but (5, 2) lies under the blind spot and is not counted.
    // In the third result the same goes for (6, 3), which leaves two of its three.
    QCOMPARE(c.trend[0].missed, 1);
    QCOMPARE(c.trend[1].missed, 0);
    // The failed result has its point in the trend and carries a flag, so it can be told apart
    // when it is drawn.
    QVERIFY(c.trend[1].reliabilityFailed);
    QCOMPARE(c.trend[2].missed, 2);
    QCOMPARE(c.trend[2].share(), 2.0 / 44);
    QCOMPARE(c.trend[2].start, ovfxStart(3));
    // k of n, every result counting, the failed one too.
    QCOMPARE(c.missedTimes[0], 2);
    // Three tests of the corner cell and two misses. The result that failed its checks saw it, and
    // that counts as one of the three.
    QCOMPARE(c.testedTimes[0], 3);
    QCOMPARE(c.missedTimes[1], 1);
    // Column 2 of row 3 was seen every time: tested three times, missed never.
    QCOMPARE(c.missedTimes[2 + 8 * 3], 0);
    QCOMPARE(c.testedTimes[2 + 8 * 3], 3);
    // A blind-spot cell has no tests and no misses here, although the first result did miss it.
    QCOMPARE(c.testedTimes[5 + 8 * 2], 0);
    QCOMPARE(c.missedTimes[5 + 8 * 2], 0);

    // A cell left out by one result counts only the others.
    OvfxFixture a;
    a.start = ovfxStart(1);
    a.untested = {QPoint(4, 4)};
    OvfxFixture b;
    b.start = ovfxStart(2);
    b.missed = {QPoint(4, 4)};
    OvfxFixture d;
    d.start = ovfxStart(3);
    d.untested = {QPoint(4, 4)};
    const Comparison partly = compareResults({parsed(a), parsed(b), parsed(d)});
    // Of three results only the middle one tested the cell and it missed it, so this is 1 of 1 and
    // not 1 of 3.
    QCOMPARE(partly.testedTimes[4 + 8 * 4], 1);
    QCOMPARE(partly.missedTimes[4 + 8 * 4], 1);
    // The untested cell lowers the number counted for that result from 44 to 43.
    QCOMPARE(partly.trend[0].tested, 43);
    QCOMPARE(partly.trend[1].tested, 44);
}

void TestComparison::orderedByStart()
{
    // The same moment written with two offsets is one moment; the later day comes last
    // whatever order the files were chosen in.
    OvfxFixture tokyo;
    // 9:00 at nine hours ahead is 0:00 UTC, the second start is 1:00 UTC, and 23:00 the day before
    // at five hours behind is 4:00 UTC. Sorted by the written local times the order would be
    // exactly the reverse.
    tokyo.start = QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone(9 * 3600));
    tokyo.missed = {QPoint(0, 0)};
    OvfxFixture london;
    london.start = QDateTime(QDate(2026, 12, 15), QTime(1, 0), QTimeZone(0));
    OvfxFixture later;
    later.start = QDateTime(QDate(2026, 12, 14), QTime(23, 0), QTimeZone(-5 * 3600));
    later.missed = {QPoint(1, 0)};
    // Handed over with the last one first, so the order in which they were given cannot produce
    // the expected result.
    const Comparison c = compareResults({parsed(later), parsed(tokyo), parsed(london)});
    QCOMPARE(c.results[0].at(0, 0), Cell::Missed);
    QCOMPARE(c.results[1].at(0, 0), Cell::Seen);
    QCOMPARE(c.results[2].at(1, 0), Cell::Missed);
    // The first two are the baseline, which missed (0, 0).
    QCOMPARE(c.changes[0], CellChange::Recovered);
    // The cell was seen in both results of the baseline and missed in the latest one.
    QCOMPARE(c.changes[1], CellChange::NewMiss);
}

// The same test exported twice differs only in its id: it counts once, and the files are
// named. Counted twice, it would set the test against itself and give a verdict.
void TestComparison::sameTest_countedOnce()
{
    std::vector<ComparedResult> results;
    for (const int day : {1, 2, 3, 4}) {
        OvfxFixture f;
        f.start = ovfxStart(day);
        f.missed = day >= 3 ? Cluster : QList<QPoint>();
        // Each day gets its own id, so the ids can never be what makes two results one test.
        f.id = QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(day);
        ComparedResult r = parsed(f);
        r.fileName = QStringLiteral("day%1.ovfx.json").arg(day);
        results.push_back(r);
        if (day == 3) {
            // The same moment written with another offset is the same test.
            f.start = f.start.toOffsetFromUtc(0);
            // The copy has another id and another offset but the same moment and the same misses.
            // It is added directly after the original, before day 4.
            f.id = QStringLiteral("11111111-0000-4000-8000-000000000003");
            ComparedResult again = parsed(f);
            again.fileName = QStringLiteral("again.ovfx.json");
            results.push_back(again);
        }
    }
    const Comparison c = compareResults(results);
    QCOMPARE(int(c.results.size()), 4);
    // The file chosen first is kept and the later one is dropped. The pair is still named in the
    // order of choice.
    QCOMPARE(c.results[2].fileName, QStringLiteral("day3.ovfx.json"));
    QCOMPARE(int(c.duplicates.size()), 1);
    QCOMPARE(c.duplicates[0], (QStringList{"day3.ovfx.json", "again.ovfx.json"}));
    // Five results went in and four are left for the rule: two as baseline and the two with the
    // cluster, hence a possible change.
    QCOMPARE(c.ruleResults, 4);
    QCOMPARE(c.verdict, Verdict::Possible);
    QCOMPARE(comparisontext::duplicatesNote(c),
             QStringLiteral("同じ検査の結果が重ねて選ばれたため、1回分として数えています "
                            "(day3.ovfx.json、again.ovfx.json)。"));
    QCOMPARE(comparisontext::title(c), QStringLiteral("右目 横8分割,縦6分割 4件の結果の比較"));

    // Without the fourth, the test given twice would have made up the four results the rule
    // needs.
    results.pop_back();
    // Day 4 was added last, so it is the one removed. Four files remain, but day 3 is among them
    // twice and three tests are too few.
    const Comparison three = compareResults(results);
    QCOMPARE(three.ruleResults, 3);
    QCOMPARE(three.verdict, Verdict::TooFew);
    // Two different tests give an empty list. The expected 0 is written as size_t because QCOMPARE
    // wants the same type on both sides.
    QCOMPARE(compareResults({results[0], results[1]}).duplicates.size(), size_t(0));
}

void TestComparison::listOrder_baselineAndLatestFirst()
{
    QList<SeriesResult> series;
    for (int day = 1; day <= 7; ++day)
        series.append({day, {}, day == 1 || day == 7});
    const Comparison c = compareSeries(series);
    // Day 1 and day 7 failed their checks: the baseline is days 2 and 3, the map's latest day 6.
    QCOMPARE(indices(c.listOrder()), (QList<int>{1, 2, 5, 0, 3, 4, 6}));
    const QStringList lines = comparisontext::resultLines(c, Formats);
    QVERIFY(lines[1].endsWith(QStringLiteral("  [基準]")));
    QVERIFY(lines[2].endsWith(QStringLiteral("  [基準]")));
    QVERIFY(lines[5].endsWith(QStringLiteral("  [最新]")));
    QVERIFY(lines[6].endsWith(QStringLiteral("  [判定に使用せず]")));
    // Day 4 is usable but neither baseline nor latest, so its line has no note at all.
    QVERIFY(!lines[3].contains(QLatin1Char('[')));
    QCOMPARE(comparisontext::moreResults(93), QStringLiteral("ほか93件"));
}

void TestComparison::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString damaged = QStringLiteral("データが異常です\nx.ovfx.json");
    const QString broken =
        QStringLiteral("ファイルが壊れているか、OVFX形式ではありません\nx.ovfx.json");
    const QString older = QStringLiteral("対応していない版のOVFXファイルです\nx.ovfx.json");
    const QString textFormat = QStringLiteral(
        "テキスト形式の結果ファイルは比較できません。このファイルには認識できなかった点しか記録"
        "されていないため、検査した点が分かりません。OVFX形式で書き出した結果を選んで下さい。\n"
        "x.ovfx.json");
    OvfxFixture f;
    f.start = ovfxStart(15);
    const QJsonObject good = ovfxDocument(f);
    // Makes a copy of the sound document with one value replaced or, for an undefined value, one
    // key removed. Every other part stays sound, so the refusal must come from the change.
    const auto changed = [&good](const QString &path, const QJsonValue &value) {
        // path: keys joined by '/'; a number picks an array element.
        std::function<QJsonValue(QJsonValue, QStringList)> set = [&](QJsonValue at,
                                                                     QStringList keys) {
            // The end of the path: the new value takes the place of whatever stood there.
            if (keys.isEmpty())
                return value;
            const QString key = keys.takeFirst();
            bool index = false;
            const int i = key.toInt(&index);
            if (index) {
                QJsonArray array = at.toArray();
                // JSON arrays and objects are values, so a change deep inside has to be written
                // back at each level on the way out. For points/0/_column the point is rebuilt
                // first, then the list, then the document.
                array[i] = set(array[i], keys);
                return QJsonValue(array);
            }
            QJsonObject object = at.toObject();
            if (keys.isEmpty() && value.isUndefined())
                object.remove(key);
            else
                object[key] = set(object[key], keys);
            return QJsonValue(object);
        };
        return QJsonDocument(set(good, path.split('/')).toObject()).toJson();
    };
    // The rows that damage the text itself work on these bytes, since a JSON object could not hold
    // such a fault.
    const QByteArray bytes = QJsonDocument(good).toJson();

    QTest::newRow("the result file of the text format")
        << encodeResultFile(workedExampleReport()) << textFormat;
    // The first three bytes are the UTF-8 byte order mark. The text format is recognised in this
    // encoding too and gets its own message, not the one for a broken file.
    QTest::newRow("the same saved in UTF-8 with a mark")
        << QByteArray("\xEF\xBB\xBF") + workedExampleReport().join("\r\n").toUtf8() << textFormat;
    QTest::newRow("cut short") << bytes.left(bytes.size() / 2) << broken;
    QTest::newRow("empty") << QByteArray() << broken;
    // The bytes FF and FE never occur in UTF-8.
    QTest::newRow("not UTF-8") << QByteArray(bytes).replace("白", "\xff\xfe") << broken;
    QTest::newRow("an array at the top") << QByteArray("[1, 2]") << broken;
    QTest::newRow("from another program")
        << changed("software/name", "OtherField")
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\nx.ovfx.json");
    QTest::newRow("no software")
        << changed("software", QJsonValue::Undefined)
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\nx.ovfx.json");
    // Files of another version have a message of their own, so they are not called damaged. The
    // same goes for the version of the extension.
    QTest::newRow("OVFX 0.6") << changed("ovfxVersion", "0.6.0") << older;
    QTest::newRow("format 2 of the extension")
        << changed("extensions/org.pomerand/formatVersion", 2) << older;
    QTest::newRow("no extension") << changed("extensions", QJsonValue::Undefined) << damaged;
    QTest::newRow("eye both") << changed("test/eye", "both") << damaged;
    QTest::newRow("eye in Japanese") << changed("test/eye", "右目") << damaged;
    QTest::newRow("no columns") << changed("extensions/org.pomerand/gridColumns",
                                           QJsonValue::Undefined)
                                << damaged;
    QTest::newRow("columns 0") << changed("extensions/org.pomerand/gridColumns", 0) << damaged;
    // A number of rows has to be whole; it is refused and not rounded.
    QTest::newRow("rows 7.5") << changed("extensions/org.pomerand/gridRows", 7.5) << damaged;
    QTest::newRow("columns as text")
        << changed("extensions/org.pomerand/gridColumns", "8") << damaged;
    // Refused by its size, so that no cells are allocated for a grid as wide as the file claims.
    QTest::newRow("a grid beyond any of the program")
        << changed("extensions/org.pomerand/gridColumns", 1000000) << damaged;
    // Without an offset the moment would depend on the time zone of the machine that reads the
    // file, and the order of results with it.
    QTest::newRow("a local date") << changed("createdAt", "2026-12-15T10:03:27") << damaged;
    QTest::newRow("a date in the locale's words")
        << changed("createdAt", "2026/12/15 10:03:27") << damaged;
    QTest::newRow("no such day") << changed("createdAt", "2026-02-30T10:03:27+09:00") << damaged;
    // The columns of an 8-wide grid run from 0 to 7, so 8 is the first one outside and would land
    // in the next row.
    QTest::newRow("a grid point beyond the grid") << changed("points/0/_column", 8) << damaged;
    QTest::newRow("a grid point at row -1") << changed("points/3/_row", -1) << damaged;
    QTest::newRow("a grid point without its column")
        << changed("points/0/_column", QJsonValue::Undefined) << damaged;
    QTest::newRow("a grid point answered with text")
        << changed("points/2/detected", "no") << damaged;
    QTest::newRow("no size item") << changed("extensions/org.pomerand/sizeItem",
                                             QJsonValue::Undefined)
                                  << damaged;
    QTest::newRow("the brightness item a number")
        << changed("extensions/org.pomerand/brightnessItem", 1) << damaged;
    // What the points hold is read one point at a time; a fault in any is found as in the whole.
    QTest::newRow("two points without a comma between")
        << QByteArray(bytes).replace("},\n        {", "}\n        {") << broken;
    QTest::newRow("a point cut off at the end of the file")
        << bytes.left(bytes.lastIndexOf("\"_row\"")) << broken;
    QTest::newRow("a point not in UTF-8")
        << QByteArray(bytes).replace("\"mark\"", "\"m\xffk\"") << broken;
    // The text has two faults, and the broken JSON is the one reported. The program's name is
    // judged only in a file that is whole.
    QTest::newRow("a broken point after a foreign name")
        << QByteArray(bytes).replace("\"Pomerand\"", "\"Other\"").replace("true", "tru") << broken;
    // The escape stands for the letter o, so to a JSON reader the key is still points. The empty
    // message marks a document that has to be read as Qt reads it.
    QTest::newRow("points as an escaped key")
        << QByteArray(bytes).replace("\"points\"", "\"p\\u006fints\"") << QString();
    // Which of the two values counts is not written down here; the test asks Qt and expects the
    // same.
    QTest::newRow("points given twice")
        << QByteArray(bytes).replace("\"points\": [", "\"points\": 5, \"points\": [") << QString();
    QTest::newRow("a trailing comma after the last point")
        << QByteArray(bytes).replace("}\n    ],", "},\n    ],") << broken;
    QTest::newRow("points not a list") << changed("points", QJsonObject()) << damaged;
    // The list is sound JSON, so this is reported as wrong data and not as a broken file. The same
    // holds for a list that is an object.
    QTest::newRow("a point not an object") << changed("points/1", 5) << damaged;
}

void TestComparison::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ReadResult read = parseComparedResult(bytes, QStringLiteral("x.ovfx.json"));
    // No message: read as Qt reads the whole document, points and all.
    if (message.isEmpty()) {
        // Qt's own parser is the measure for these rows. It has to accept the text, otherwise the
        // row proves nothing about agreement.
        QJsonParseError error{};
        const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonValue points = whole.object().value(QStringLiteral("points"));
        // If Qt finds something other than a list under the key, the reader has to refuse the file
        // as wrong data. Otherwise it has to succeed with the same number of points.
        if (!points.isArray()) {
            QCOMPARE(read.refusal, QStringLiteral("データが異常です\nx.ovfx.json"));
            return;
        }
        QVERIFY2(read.result, qPrintable(read.refusal));
        QCOMPARE(read.result->shownMarks, int(points.toArray().size()));
        return;
    }
    QVERIFY(!read.result);
    QCOMPARE(read.refusal, message);
}

void TestComparison::sizeLimit_data()
{
    QTest::addColumn<qsizetype>("extra"); // bytes beyond the limit, in spaces after the export
    QTest::newRow("at the limit") << qsizetype(0);
    QTest::newRow("a byte beyond") << qsizetype(1);
}

void TestComparison::sizeLimit()
{
    QFETCH(qsizetype, extra);
    OvfxFixture f;
    f.start = ovfxStart(1);
    QByteArray bytes = pomerandOvfx(f);
    // JSON allows spaces after the document, so the file grows to an exact size while its content
    // stays valid. The refusal one byte further is then due to the size alone.
    bytes += QByteArray(MaxComparedFileBytes + extra - bytes.size(), ' ');
    QCOMPARE(bytes.size(), MaxComparedFileBytes + extra);
    const ReadResult read = parseComparedResult(bytes, QStringLiteral("x.ovfx.json"));
    QCOMPARE(bool(read.result), extra == 0);
    // A result and a refusal exclude each other: on success the message is empty.
    QCOMPARE(read.refusal,
             extra == 0 ? QString() : QStringLiteral("データが異常です\nx.ovfx.json"));
}

void TestComparison::load_refusals_data()
{
    QTest::addColumn<QList<QByteArray>>("files"); // named 1.ovfx.json, 2.ovfx.json, ...
    QTest::addColumn<QString>("message");

    // The defaults leave size and brightness equal, so a row names them only where they are what
    // differs.
    const auto file = [](const QString &eye, int columns, int day,
                         const QString &size = QStringLiteral("1/8"),
                         const QString &brightness = QStringLiteral("白")) {
        OvfxFixture f;
        f.eye = eye;
        f.columns = columns;
        f.start = ovfxStart(day);
        f.size = size;
        f.brightness = brightness;
        return pomerandOvfx(f);
    };
    const QString differ = QStringLiteral("目または分割数が異なる結果は比較できません\n");
    QTest::newRow("one file") << QList<QByteArray>{file("right", 8, 1)}
                              << QStringLiteral("比較するには結果を2つ以上選んで下さい");
    QTest::newRow("eyes differ") << QList<QByteArray>{file("right", 8, 1), file("left", 8, 2)}
                                 << differ + "2.ovfx.json";
    // The second file agrees with the first, and the message names the third, the one that departs
    // from it.
    QTest::newRow("grids differ") << QList<QByteArray>{file("right", 8, 1), file("right", 8, 2),
                                                       file("right", 12, 3)}
                                  << differ + "3.ovfx.json";
    const QString marks =
        QStringLiteral("マークのサイズまたは明るさが異なる結果は比較できません\n");
    QTest::newRow("mark sizes differ")
        << QList<QByteArray>{file("right", 8, 1), file("right", 8, 2, "1/12"), file("right", 8, 3)}
        << marks + "2.ovfx.json";
    QTest::newRow("brightness differs")
        << QList<QByteArray>{file("right", 8, 1), file("right", 8, 2),
                             file("right", 8, 3, "1/8", "灰１")}
        << marks + "3.ovfx.json";
    // Both files are sound and agree in everything, but they are one test, so only one result is
    // left. The message names both.
    QTest::newRow("one test given twice")
        << QList<QByteArray>{file("right", 8, 1), file("right", 8, 1)}
        << QStringLiteral("同じ検査の結果です。比較するには結果を2つ以上選んで下さい\n"
                          "1.ovfx.json、2.ovfx.json");
    // The third file has the wrong eye as well. The damaged one is reported, since it comes
    // earlier and cannot be compared at all.
    QTest::newRow("a damaged one among them")
        << QList<QByteArray>{file("right", 8, 1), QByteArray("{"), file("left", 8, 3)}
        << QStringLiteral("ファイルが壊れているか、OVFX形式ではありません\n2.ovfx.json");
}

void TestComparison::load_refusals()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (qsizetype i = 0; i < files.size(); ++i) {
        paths << dir.filePath(QStringLiteral("%1.ovfx.json").arg(i + 1));
        // Checked for each file, because a missing file would give a refusal too, only a different
        // one.
        QVERIFY(writeOvfx(paths.last(), files.at(i)));
    }
    const ComparisonLoad load = loadComparison(paths);
    QVERIFY(!load.comparison);
    QCOMPARE(load.refusal, message);
}

// A named pipe that nobody writes into would hold the program; it is refused at once.
void TestComparison::load_namedPipeRefusedAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A sound file goes first, so the pipe is what gets refused.
    const QString good = dir.filePath(QStringLiteral("good.ovfx.json"));
    OvfxFixture f;
    f.start = ovfxStart(1);
    QVERIFY(writeOvfx(good, pomerandOvfx(f)));
    const QString pipe = dir.filePath(QStringLiteral("pipe.ovfx.json"));
    // mkfifo() returns 0 on success. The name is encoded the way Qt encodes file names, so both
    // sides mean the same file.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the pipe block the read, this ends the wait with an empty file instead, which
    // would be refused with another message.
    const PipeWatchdog watchdog(pipe, std::chrono::seconds(3));
    // The watchdog is a named variable and lives to the end of the function, so it is active
    // during this call.
    const ComparisonLoad load = loadComparison({good, pipe});
    QVERIFY(!load.comparison);
    QCOMPARE(load.refusal,
             QStringLiteral(
                 "ファイルを読み込めませんでした。\n通常のファイルではありません\npipe.ovfx.json"));
}

void TestComparison::texts_data()
{
    QTest::addColumn<QList<SeriesResult>>("series");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("advisesDoctor");
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("needs");

    // Expected whenever fewer than four results can be used, whatever the reason: it explains the
    // numbers behind both verdicts.
    const QString allNeeded = QStringLiteral(
        "最初の2回分を基準とするため、「変化の可能性があります」の判定には4回分以上、"
        "「変化の疑いが強くなっています」の判定には5回分以上の結果が必要です。");
    QTest::newRow("two") << QList<SeriesResult>{{1, {}}, {2, {}}}
                         << "変化の判定には4回分以上の結果が必要です" << false << "" << allNeeded;
    QTest::newRow("three") << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}}
                           << "変化の判定には4回分以上の結果が必要です" << false << "" << allNeeded;
    // Three usable results are too few, as in the row above, but the sentence differs because a
    // fourth was chosen and left out. The user learns that it is the checks that are lacking and
    // which result failed them.
    QTest::newRow("four, one failed")
        << QList<SeriesResult>{{1, {}}, {2, {}, true}, {3, {}}, {4, {}}}
        << "変化の判定には、信頼性の確認で基準を超えなかった結果が4回分以上必要です" << false
        << "信頼性の確認で基準を超えた結果 (2026/12/02 10:03:27) は、表示していますが変化の判定には使っていません。"
        << allNeeded;
    // Four results allow a verdict but not the strong one, so the note about five remains.
    QTest::newRow("no change") << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, {}}}
                               << "くり返し現れる変化は見られません" << false << ""
                               << "変化の疑いが強いかどうかの判定には5回分以上の結果が必要です。";
    QTest::newRow("possible") << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}}
                              << "変化の可能性があります" << true << ""
                              << "変化の疑いが強いかどうかの判定には5回分以上の結果が必要です。";
    QTest::newRow("strong")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}, {5, Cluster}}
        << "変化の疑いが強くなっています" << true << ""
        << "";
    // Five usable results are enough for both verdicts, so nothing more is asked for even though
    // the cluster has repeated only twice.
    QTest::newRow("five, possible")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, {}}, {4, Cluster}, {5, Cluster}}
        << "変化の可能性があります" << true << ""
        << "";
}

void TestComparison::texts()
{
    QFETCH(QList<SeriesResult>, series);
    QFETCH(QString, leftOut);
    const DateTimeFormats &formats = Formats;
    const Comparison c = compareSeries(series);
    QTEST(comparisontext::needsNote(c), "needs");
    QTEST(comparisontext::verdict(c), "verdict");
    const QString advice = comparisontext::advice(c);
    // The phrase about the doctor is looked for in the advice and compared with the column, so the
    // rows without a change also prove that it is absent.
    QTEST(advice.contains(
              QStringLiteral("同じ点が続けて認識できなくなっています。眼科の受診をお勧めします。")),
          "advisesDoctor");
    // Never a diagnosis.
    if (!advice.isEmpty())
        QVERIFY(advice.contains(QStringLiteral("この比較は診断の代わりではありません。")));
    QCOMPARE(comparisontext::leftOutNote(c, formats), leftOut);
    // Left-out results have a line too, so the number of lines is that of the whole series.
    QCOMPARE(comparisontext::resultLines(c, formats).size(), series.size());
}

// As each test program has its own main(), this source is built into a program of its own; the moc
// output has to follow the class it describes.
QTEST_MAIN(TestComparison)
#include "tst_comparison.moc"
