#include "faultyfiles.h"
#include "ovfxfixtures.h"
#include "results/comparison.h"
#include "results/resultfile.h"
#include "workedexample.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using Cell = ComparedResult::Cell;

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

Comparison compareSeries(const QList<SeriesResult> &series, const QString &eye = "right")
{
    std::vector<ComparedResult> results;
    for (const SeriesResult &s : series) {
        OvfxFixture f;
        f.eye = eye;
        f.start = ovfxStart(s.day);
        f.missed = s.missed;
        f.checks = s.failed;
        f.reliabilityFailed = s.failed;
        results.push_back(parsed(f));
    }
    return compareResults(std::move(results));
}

const QList<QPoint> Cluster{QPoint(1, 1), QPoint(2, 1), QPoint(1, 2)};

} // namespace

Q_DECLARE_METATYPE(QList<SeriesResult>)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(CellChange)
Q_DECLARE_METATYPE(ComparedResult::Cell)

class TestComparison : public QObject
{
    Q_OBJECT
private slots:
    void readsCells();
    void blindSpotCells_data();
    void blindSpotCells();
    void cellStates_data();
    void cellStates();
    void rule_data();
    void rule();
    void trendAndTimes();
    void orderedByStart();
    void refusals_data();
    void refusals();
    void load_refusals_data();
    void load_refusals();
    void load_namedPipeRefusedAtOnce();
    void texts_data();
    void texts();
};

// What the export says of a cell is what the comparison reads: points of kind grid only, at
// their column and row, a miss where detected is false.
void TestComparison::readsCells()
{
    OvfxFixture f;
    f.eye = "left";
    f.start = QDateTime(QDate(2026, 12, 15), QTime(14, 3, 27), QTimeZone(-5 * 3600));
    f.missed = {QPoint(0, 0), QPoint(7, 5)};
    f.untested = {QPoint(3, 0), QPoint(4, 5)};
    // The checks put points of other kinds in, one of them missed in the blind spot.
    f.checks = true;
    const ComparedResult r = parsed(f);
    QCOMPARE(r.side, 1);
    QCOMPARE(r.columns, 8);
    QCOMPARE(r.rows, 6);
    QCOMPARE(r.start, QDateTime(QDate(2026, 12, 15), QTime(19, 3, 27), QTimeZone::utc()));
    QCOMPARE(r.start.offsetFromUtc(), -5 * 3600);
    QCOMPARE(r.reliabilityFailed, false);
    int counts[3] = {};
    for (const Cell cell : r.cells)
        ++counts[cell];
    QCOMPARE(counts[Cell::Untested], 2);
    QCOMPARE(counts[Cell::Missed], 2);
    QCOMPARE(counts[Cell::Seen], 48 - 4);
    QCOMPARE(r.at(0, 0), Cell::Missed);
    QCOMPARE(r.at(7, 5), Cell::Missed);
    QCOMPARE(r.at(3, 0), Cell::Untested);
    QCOMPARE(r.at(2, 3), Cell::Seen);
}

void TestComparison::blindSpotCells_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QRect>("cells"); // the cells under the square, both corners included
    // On 8 by 6 the square sits on the corner of four cells.
    QTest::newRow("8 by 6, right eye") << 0 << 8 << QRect(QPoint(5, 2), QPoint(6, 3));
    QTest::newRow("8 by 6, left eye") << 1 << 8 << QRect(QPoint(1, 2), QPoint(2, 3));
    // An odd number of rows has one row across the middle.
    QTest::newRow("20 by 15, right eye") << 0 << 20 << QRect(QPoint(14, 7), QPoint(15, 7));
    QTest::newRow("20 by 15, left eye") << 1 << 20 << QRect(QPoint(4, 7), QPoint(5, 7));
    // The square's edges fall on cell edges here: the cells beyond only touch it.
    QTest::newRow("200 by 150, right eye") << 0 << 200 << QRect(QPoint(148, 73), QPoint(151, 76));
    // No grid of the program, but a file may hold it: column 110 ends where the square begins,
    // a sum that comes out a little over in floating point.
    QTest::newRow("150 by 112, right eye") << 0 << 150 << QRect(QPoint(111, 54), QPoint(113, 57));
}

void TestComparison::blindSpotCells()
{
    QFETCH(int, side);
    QFETCH(int, columns);
    QFETCH(QRect, cells);
    const int rows = columns * 3 / 4;
    QRect found;
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (underBlindSpot(side, columns, rows, c, r)) {
                found |= QRect(c, r, 1, 1);
                ++count;
            }
    QCOMPARE(found, cells);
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

    const QPoint open(3, 4);
    QTest::newRow("seen in both") << "right" << open << Cell::Seen << Cell::Seen
                                  << CellChange::SeenBoth << QList<int>{0, 0, 0};
    QTest::newRow("new miss") << "right" << open << Cell::Seen << Cell::Missed
                              << CellChange::NewMiss << QList<int>{1, 0, 0};
    QTest::newRow("persistent miss") << "right" << open << Cell::Missed << Cell::Missed
                                     << CellChange::PersistentMiss << QList<int>{0, 1, 0};
    QTest::newRow("recovered") << "right" << open << Cell::Missed << Cell::Seen
                               << CellChange::Recovered << QList<int>{0, 0, 1};
    QTest::newRow("missed, not tested before") << "right" << open << Cell::Untested << Cell::Missed
                                               << CellChange::NotCompared << QList<int>{0, 0, 0};
    QTest::newRow("missed before, not tested now")
        << "right" << open << Cell::Missed << Cell::Untested << CellChange::NotCompared
        << QList<int>{0, 0, 0};
    QTest::newRow("tested by neither") << "right" << open << Cell::Untested << Cell::Untested
                                       << CellChange::NotCompared << QList<int>{0, 0, 0};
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
    const size_t at = size_t(cell.x() + cell.y() * 8);
    QCOMPARE(c.changes.at(at), change);
    QCOMPARE((QList<int>{c.newMisses, c.persistentMisses, c.recovered}), counts);
    // Every other cell was seen in both.
    for (size_t i = 0; i < c.changes.size(); ++i) {
        if (i == at)
            continue;
        const bool blind = underBlindSpot(eye == "left", 8, 6, int(i % 8), int(i / 8));
        QCOMPARE(c.changes[i], blind ? CellChange::BlindSpot : CellChange::SeenBoth);
    }
    QCOMPARE(c.verdict, Verdict::TooFew);
}

void TestComparison::rule_data()
{
    QTest::addColumn<QList<SeriesResult>>("series");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<int>("repeated"); // cells repeating on two or more in a row

    const QList<QPoint> blindSpot{QPoint(5, 2), QPoint(6, 2), QPoint(5, 3)};
    QTest::newRow("two results: no verdict")
        << QList<SeriesResult>{{1, {}}, {2, Cluster}} << Verdict::TooFew << 0 << 0;
    QTest::newRow("three, the cluster once")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}} << Verdict::NoChange << 0 << 0;
    QTest::newRow("four, the cluster twice: possible")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}} << Verdict::Possible
        << 0 << 3;
    QTest::newRow("five, the cluster three times: strong")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}, {5, Cluster}}
        << Verdict::Strong << 0 << 3;
    QTest::newRow("five, isolated single misses") << QList<SeriesResult>{{1, {}},
                                                                         {2, {QPoint(7, 0)}},
                                                                         {3, {QPoint(0, 0)}},
                                                                         {4, {QPoint(7, 5)}},
                                                                         {5, {QPoint(3, 4)}}}
                                                  << Verdict::NoChange << 0 << 0;
    QTest::newRow("five, two cells repeat") << QList<SeriesResult>{{1, {}},
                                                                   {2, {}},
                                                                   {3, Cluster.mid(0, 2)},
                                                                   {4, Cluster.mid(0, 2)},
                                                                   {5, Cluster.mid(0, 2)}}
                                            << Verdict::NoChange << 0 << 2;
    QTest::newRow("four, the cluster twice but not in a row")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, {}}, {5, Cluster}}
        << Verdict::NoChange << 0 << 0;
    QTest::newRow("the cluster twice, then seen again")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}, {5, {}}}
        << Verdict::NoChange << 0 << 0;
    QTest::newRow("the cluster shifts by a cell")
        << QList<SeriesResult>{{1, {}},
                               {2, {}},
                               {3, Cluster},
                               {4, {QPoint(2, 2), QPoint(3, 1), QPoint(2, 3)}}}
        << Verdict::NoChange << 0 << 0;
    QTest::newRow("repeats under the blind spot")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, blindSpot}, {4, blindSpot}, {5, blindSpot}}
        << Verdict::NoChange << 0 << 0;
    QTest::newRow("repeats where the baseline missed")
        << QList<SeriesResult>{{1, {}}, {2, Cluster}, {3, Cluster}, {4, Cluster}, {5, Cluster}}
        << Verdict::NoChange << 0 << 0;
    QTest::newRow("latest failed its checks: left out")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster, true}}
        << Verdict::NoChange << 1 << 0;
    QTest::newRow("a failed one between is skipped")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, {}, true}, {5, Cluster}}
        << Verdict::Possible << 1 << 3;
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
    const Comparison c = compareSeries(series);
    QCOMPARE(c.verdict, verdict);
    QCOMPARE(c.leftOut, leftOut);
    QCOMPARE(c.ruleResults, int(series.size()) - leftOut);
    QCOMPARE(int(c.repeated.size()), repeated);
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
    QCOMPARE(c.trend[0].missed, 1);
    QCOMPARE(c.trend[1].missed, 0);
    QVERIFY(c.trend[1].reliabilityFailed);
    QCOMPARE(c.trend[2].missed, 2);
    QCOMPARE(c.trend[2].share(), 2.0 / 44);
    QCOMPARE(c.trend[2].start, ovfxStart(3));
    // k of n, every result counting, the failed one too.
    QCOMPARE(c.missedTimes[0], 2);
    QCOMPARE(c.testedTimes[0], 3);
    QCOMPARE(c.missedTimes[1], 1);
    QCOMPARE(c.missedTimes[2 + 8 * 3], 0);
    QCOMPARE(c.testedTimes[2 + 8 * 3], 3);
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
    QCOMPARE(partly.testedTimes[4 + 8 * 4], 1);
    QCOMPARE(partly.missedTimes[4 + 8 * 4], 1);
    QCOMPARE(partly.trend[0].tested, 43);
    QCOMPARE(partly.trend[1].tested, 44);
}

void TestComparison::orderedByStart()
{
    // The same moment written with two offsets is one moment; the later day comes last
    // whatever order the files were chosen in.
    OvfxFixture tokyo;
    tokyo.start = QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone(9 * 3600));
    tokyo.missed = {QPoint(0, 0)};
    OvfxFixture london;
    london.start = QDateTime(QDate(2026, 12, 15), QTime(1, 0), QTimeZone(0));
    OvfxFixture later;
    later.start = QDateTime(QDate(2026, 12, 14), QTime(23, 0), QTimeZone(-5 * 3600));
    later.missed = {QPoint(1, 0)};
    const Comparison c = compareResults({parsed(later), parsed(tokyo), parsed(london)});
    QCOMPARE(c.results[0].at(0, 0), Cell::Missed);
    QCOMPARE(c.results[1].at(0, 0), Cell::Seen);
    QCOMPARE(c.results[2].at(1, 0), Cell::Missed);
    QCOMPARE(c.changes[0], CellChange::SeenBoth);
    QCOMPARE(c.changes[1], CellChange::NewMiss);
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
    const auto changed = [&good](const QString &path, const QJsonValue &value) {
        // path: keys joined by '/'; a number picks an array element.
        std::function<QJsonValue(QJsonValue, QStringList)> set = [&](QJsonValue at,
                                                                     QStringList keys) {
            if (keys.isEmpty())
                return value;
            const QString key = keys.takeFirst();
            bool index = false;
            const int i = key.toInt(&index);
            if (index) {
                QJsonArray array = at.toArray();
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
    const QByteArray bytes = QJsonDocument(good).toJson();

    QTest::newRow("the result file of the text format")
        << encodeResultFile(workedExampleReport()) << textFormat;
    QTest::newRow("the same saved in UTF-8 with a mark")
        << QByteArray("\xEF\xBB\xBF") + workedExampleReport().join("\r\n").toUtf8() << textFormat;
    QTest::newRow("cut short") << bytes.left(bytes.size() / 2) << broken;
    QTest::newRow("empty") << QByteArray() << broken;
    QTest::newRow("not UTF-8") << QByteArray(bytes).replace("白", "\xff\xfe") << broken;
    QTest::newRow("an array at the top") << QByteArray("[1, 2]") << broken;
    QTest::newRow("from another program")
        << changed("software/name", "OtherField")
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\nx.ovfx.json");
    QTest::newRow("no software")
        << changed("software", QJsonValue::Undefined)
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\nx.ovfx.json");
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
    QTest::newRow("rows 7.5") << changed("extensions/org.pomerand/gridRows", 7.5) << damaged;
    QTest::newRow("columns as text")
        << changed("extensions/org.pomerand/gridColumns", "8") << damaged;
    QTest::newRow("a grid beyond any of the program")
        << changed("extensions/org.pomerand/gridColumns", 1000000) << damaged;
    QTest::newRow("a local date") << changed("createdAt", "2026-12-15T10:03:27") << damaged;
    QTest::newRow("a date in the locale's words")
        << changed("createdAt", "2026/12/15 10:03:27") << damaged;
    QTest::newRow("no such day") << changed("createdAt", "2026-02-30T10:03:27+09:00") << damaged;
    QTest::newRow("a grid point beyond the grid") << changed("points/0/_column", 8) << damaged;
    QTest::newRow("a grid point at row -1") << changed("points/3/_row", -1) << damaged;
    QTest::newRow("a grid point without its column")
        << changed("points/0/_column", QJsonValue::Undefined) << damaged;
    QTest::newRow("a grid point answered with text")
        << changed("points/2/detected", "no") << damaged;
    QTest::newRow("points not a list") << changed("points", QJsonObject()) << damaged;
    QTest::newRow("a point not an object") << changed("points/1", 5) << damaged;
}

void TestComparison::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ReadResult read = parseComparedResult(bytes, QStringLiteral("x.ovfx.json"));
    QVERIFY(!read.result);
    QCOMPARE(read.refusal, message);
}

void TestComparison::load_refusals_data()
{
    QTest::addColumn<QList<QByteArray>>("files"); // named 1.ovfx.json, 2.ovfx.json, ...
    QTest::addColumn<QString>("message");

    const auto file = [](const QString &eye, int columns, int day) {
        OvfxFixture f;
        f.eye = eye;
        f.columns = columns;
        f.start = ovfxStart(day);
        return pomerandOvfx(f);
    };
    const QString differ = QStringLiteral("目または分割数が異なる結果は比較できません\n");
    QTest::newRow("one file") << QList<QByteArray>{file("right", 8, 1)}
                              << QStringLiteral("比較するには結果を2つ以上選んで下さい");
    QTest::newRow("eyes differ") << QList<QByteArray>{file("right", 8, 1), file("left", 8, 2)}
                                 << differ + "2.ovfx.json";
    QTest::newRow("grids differ") << QList<QByteArray>{file("right", 8, 1), file("right", 8, 2),
                                                       file("right", 12, 3)}
                                  << differ + "3.ovfx.json";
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
    const QString good = dir.filePath(QStringLiteral("good.ovfx.json"));
    OvfxFixture f;
    f.start = ovfxStart(1);
    QVERIFY(writeOvfx(good, pomerandOvfx(f)));
    const QString pipe = dir.filePath(QStringLiteral("pipe.ovfx.json"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the pipe block the read, this ends the wait with an empty file instead, which
    // would be refused with another message.
    const PipeWatchdog watchdog(pipe, std::chrono::seconds(3));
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

    QTest::newRow("two") << QList<SeriesResult>{{1, {}}, {2, {}}}
                         << "変化の判定には3回分以上の結果が必要です" << false << "";
    QTest::newRow("three, one failed")
        << QList<SeriesResult>{{1, {}}, {2, {}, true}, {3, {}}}
        << "変化の判定には、信頼性の確認で基準を超えなかった結果が3回分以上必要です" << false
        << "信頼性の確認で基準を超えた結果 (2026/12/02 10:03:27) は、表示していますが変化の判定には使っていません。";
    QTest::newRow("no change") << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}}
                               << "くり返し現れる変化は見られません" << false << "";
    QTest::newRow("possible") << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}}
                              << "変化の可能性があります" << true << "";
    QTest::newRow("strong")
        << QList<SeriesResult>{{1, {}}, {2, {}}, {3, Cluster}, {4, Cluster}, {5, Cluster}}
        << "変化の疑いが強くなっています" << true << "";
}

void TestComparison::texts()
{
    QFETCH(QList<SeriesResult>, series);
    QFETCH(QString, leftOut);
    const DateTimeFormats formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    const Comparison c = compareSeries(series);
    QTEST(comparisontext::verdict(c), "verdict");
    const QString advice = comparisontext::advice(c);
    QTEST(advice.contains(
              QStringLiteral("同じ点が続けて認識できなくなっています。眼科の受診をお勧めします。")),
          "advisesDoctor");
    // Never a diagnosis.
    if (!advice.isEmpty())
        QVERIFY(advice.contains(QStringLiteral("この比較は診断の代わりではありません。")));
    QCOMPARE(comparisontext::leftOutNote(c, formats), leftOut);
    QCOMPARE(comparisontext::resultLines(c, formats).size(), series.size());
}

QTEST_MAIN(TestComparison)
#include "tst_comparison.moc"
