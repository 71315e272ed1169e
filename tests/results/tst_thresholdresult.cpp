/*
 * Checks the text report, the pictures and the printed page made from the results of one threshold
 * test. Small helpers give each location of a ThresholdPattern the same value, and a test then
 * changes single entries by index, so the results stay parallel to the pattern. Text functions are
 * compared with exact Japanese lines, while drawing functions paint into a white QImage whose
 * pixels are read back once the painter has ended. The page tests join the two: report lines go
 * into drawThresholdPage, and the layout it returns tells where to look for ink.
 */
#include "display/stimulusscale.h"
#include "pdfpages.h"
#include "results/thresholdresult.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

LocationResult value(double db, bool belowRange = false)
{
    LocationResult result;
    result.estimateDb = db;
    result.belowRange = belowRange;
    result.finished = true;
    return result;
}

/// Every location at db, except the ones named.
QList<LocationResult> flat(const ThresholdPattern &pattern, double db)
{
    QList<LocationResult> results;
    for (int i = 0; i < pattern.size(); ++i)
        results << value(db);
    return results;
}

// Gives the index shared by the pattern and its results, or -1 for a place that is not in the
// grid. -1 must not reach results[], so callers have to name one of the grid's own places.
int indexOf(const ThresholdPattern &pattern, const QPointF &degrees)
{
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern.at(i).degrees == degrees)
            return i;
    return -1;
}

ThresholdResultInfo sampleInfo()
{
    ThresholdResultInfo info;
    info.eye = QStringLiteral("右目");
    info.when = QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27));
    info.distancePixels = 1865.6;
    info.presentations = 243;
    info.durationMs = 307999;
    return info;
}

const DateTimeFormats Formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};

} // namespace

class TestThresholdResult : public QObject
{
    Q_OBJECT
private slots:
    void testTime_data();
    void testTime();
    void stoppedLine_data();
    void stoppedLine();
    void report();
    void reportMarksBelowRangeAndBlindSpot();
    void meanLeavesOutBlindSpot();
    void reliabilityWithoutRetest();
    void grey_data();
    void grey();
    void greyscaleDarkerWhereLessSensitive();
    void mapRingsBlindSpotOnly();
    void mapShowsValues();
    void mapPointAxes_data();
    void mapPointAxes();
    void page_data();
    void page();
    void pagePdf();
};

void TestThresholdResult::testTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // Time is cut, not rounded: 999 ms gives 00秒, and 307999 ms is 307 whole seconds, thus 5分07秒.
    // Minutes run on past an hour, so 3600000 ms stays 60分00秒.
    QTest::newRow("zero") << qint64(0) << "0分00秒";
    QTest::newRow("just under a second") << qint64(999) << "0分00秒";
    QTest::newRow("five minutes seven") << qint64(307999) << "5分07秒";
    QTest::newRow("an hour") << qint64(3600000) << "60分00秒";
}

void TestThresholdResult::testTime()
{
    QFETCH(qint64, ms);
    QTEST(testTimeText(ms), "text");
}

void TestThresholdResult::stoppedLine_data()
{
    QTest::addColumn<int>("finished");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("line");
    const QString cut = QStringLiteral("残りの点の値は、停止までの応答による途中の推定です。");
    QTest::newRow("ran to its end") << 54 << false << QString();
    QTest::newRow("stopped early")
        << 31 << true
        << "途中で停止したテストです。予定の 54 個の点のうち 31 個の測定を終えました。" + cut;
    QTest::newRow("stopped before any finished")
        << 0 << true
        << "途中で停止したテストです。予定の 54 個の点のうち 0 個の測定を終えました。" + cut;
}

// Counts the locations whose measurement finished, out of the whole pattern.
void TestThresholdResult::stoppedLine()
{
    QFETCH(int, finished);
    QFETCH(bool, stopped);
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    QList<LocationResult> results = flat(pattern, 28);
    // Sets the flag on the first locations and clears it on the others; with 31, indexes 0 to 30
    // count. The two locations of the blind spot are among the 54, so they count here although the
    // mean leaves them out.
    for (int i = 0; i < results.size(); ++i)
        results[i].finished = i < finished;
    QTEST(thresholdStoppedLine(results, stopped), "line");
}

void TestThresholdResult::report()
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    const QStringList lines =
        thresholdReportLines(sampleInfo(), pattern, flat(pattern, 30.4), Formats);
    QCOMPARE(lines.size(), 5 + 54 + 3 + 1);
    QCOMPARE(lines.at(0), QStringLiteral("Pomerand結果 (右目)"));
    QCOMPARE(lines.at(1), QStringLiteral("日時:2024/04/15 14:03:27"));
    QCOMPARE(lines.at(2), QStringLiteral("検査: 閾値検査 24-2"));
    QCOMPARE(lines.at(3), QStringLiteral("視距離: 1866 [pixel]"));
    QCOMPARE(lines.at(4), QStringLiteral("各点の感度 x[°], y[°], 感度[dB]"));
    // Row by row from the top: the first location is (-9, 21).
    QCOMPARE(lines.at(5), QStringLiteral("   -9,   21,   30"));
    QCOMPARE(lines.at(5 + 54), QStringLiteral("平均感度: 30.4 dB (盲点を除く52点)"));
    QCOMPARE(lines.at(6 + 54), QStringLiteral("呈示回数: 243"));
    QCOMPARE(lines.at(7 + 54), QStringLiteral("検査時間: 5分07秒"));
    QCOMPARE(lines.last(),
             QStringLiteral("この値はこの画面での推定値で、較正された視野計の値ではありません。"));
}

void TestThresholdResult::reportMarksBelowRangeAndBlindSpot()
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, -1);
    QList<LocationResult> results = flat(pattern, 28);
    const int low = indexOf(pattern, QPointF(-3, 3));
    const int blind = indexOf(pattern, QPointF(-15, -3));
    QVERIFY(low >= 0 && blind >= 0);
    QVERIFY(pattern.at(blind).blindSpot);
    results[low] = value(4, true);
    results[blind] = value(2, true);
    const QStringList lines = thresholdReportLines(sampleInfo(), pattern, results, Formats);
    QCOMPARE(lines.at(5 + low), QStringLiteral("   -3,    3,  <11"));
    QCOMPARE(lines.at(5 + blind), QStringLiteral("  -15,   -3,  <11 盲点"));
    int marked = 0;
    for (const QString &line : lines)
        marked += line.endsWith(QStringLiteral(" 盲点"));
    // The other blind spot location, (-15, 3), kept its 28 dB from flat() and is marked as well:
    // the mark follows the place and not the value.
    QCOMPARE(marked, 2);
    // Two locations are below the range but one is counted, because the count covers the same 52
    // locations as the mean.
    QVERIFY(lines.at(5 + 54).endsWith(QStringLiteral(" dB (盲点を除く52点, うち<11が1点)")));
}

void TestThresholdResult::meanLeavesOutBlindSpot()
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    QList<LocationResult> results = flat(pattern, 30);
    // Averaged over all 54 locations, two values of 0 dB would give 52 * 30 / 54 = 28.9, so a mean
    // of 30.0 shows that they are left out. The bracket that closes right after 52点 shows that
    // they add no <11 count either.
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern.at(i).blindSpot)
            results[i] = value(0, true);
    QVERIFY(thresholdSummaryLines(sampleInfo(), pattern, results)
                .first()
                .startsWith(QStringLiteral("平均感度: 30.0 dB (盲点を除く52点)")));
}

void TestThresholdResult::reliabilityWithoutRetest()
{
    ReliabilitySummary summary;
    QVERIFY(thresholdReliabilityLines(summary).isEmpty());
    summary.checksOn = true;
    // Ten checks of a kind are enough for a verdict; five of ten false negatives fail.
    summary.fixationLosses = {1, 10};
    summary.falsePositives = {0, 20};
    summary.falseNegatives = {5, 10};
    const QStringList lines = thresholdReliabilityLines(summary);
    // Three rates in a fixed order, then the warning, which is there because the false negatives
    // fail. Nothing is said of a retest, since the summary was given none.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("固視不良")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("偽陽性")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("偽陰性")));
    QCOMPARE(lines.at(3), UnreliableWarning.toString());
}

void TestThresholdResult::grey_data()
{
    QTest::addColumn<double>("db");
    QTest::addColumn<bool>("below");
    QTest::addColumn<int>("grey");
    // Grey rises in proportion from black at 0 dB to white at 35 dB and stops there: 17.5 / 35 *
    // 255 = 127.5, rounded to 128, while 39 dB still gives 255. Below the range the estimate is
    // ignored, so even 20 dB gives black.
    QTest::newRow("below range") << 20.0 << true << 0;
    QTest::newRow("0 dB") << 0.0 << false << 0;
    QTest::newRow("17.5 dB") << 17.5 << false << 128;
    QTest::newRow("35 dB") << 35.0 << false << 255;
    QTest::newRow("above 35") << 39.0 << false << 255;
}

void TestThresholdResult::grey()
{
    QFETCH(double, db);
    QFETCH(bool, below);
    QTEST(sensitivityGrey(value(db, below)), "grey");
}

void TestThresholdResult::greyscaleDarkerWhereLessSensitive()
{
    const ThresholdPattern pattern(ThresholdGrid::Central10_2, 1);
    QList<LocationResult> results = flat(pattern, 30);
    const int low = indexOf(pattern, QPointF(-5, 3));
    results[low] = value(12);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawThresholdGreyscale(painter, image.rect(), pattern, results);
    }
    const QRectF area = image.rect();
    // Three pixels off the location's centre is still inside its square, so the sample shows its
    // own grey and not a neighbour's. The 10 is the extent of the field in degrees and has to suit
    // the 10-2 grid.
    const QPoint lowPlace = mapPoint(area, 10, QPointF(-5, 3)).toPoint() + QPoint(3, 3);
    const QPoint normalPlace = mapPoint(area, 10, QPointF(5, 3)).toPoint() + QPoint(3, 3);
    const int lowGrey = sensitivityGrey(results.at(low));
    QCOMPARE(image.pixel(lowPlace), qRgb(lowGrey, lowGrey, lowGrey));
    const int normal = sensitivityGrey(value(30));
    QCOMPARE(image.pixel(normalPlace), qRgb(normal, normal, normal));
    QVERIFY(lowGrey < normal);
    // Outside the field the ground stays white.
    QCOMPARE(image.pixel(mapPoint(area, 10, QPointF(9, 9)).toPoint()), qRgb(255, 255, 255));
}

void TestThresholdResult::mapRingsBlindSpotOnly()
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawThresholdMap(painter, image.rect(), pattern, flat(pattern, 30));
    }
    const QRectF area = image.rect();
    // Counts pixels of exactly the ring's mid-grey within 20 pixels of a location. With 600 pixels
    // for 64 degrees, 20 pixels are about 2.1 degrees, so the neighbours 6 degrees (56 pixels)
    // away stay outside the window.
    const auto ringPixels = [&](const QPointF &degrees) {
        const QPoint centre = mapPoint(area, 30, degrees).toPoint();
        int grey = 0;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx)
                if (image.pixel(centre + QPoint(dx, dy)) == qRgb(128, 128, 128))
                    ++grey;
        return grey;
    };
    QVERIFY(ringPixels(QPointF(15, 3)) > 20);
    QVERIFY(ringPixels(QPointF(15, -3)) > 20);
    QCOMPARE(ringPixels(QPointF(-15, 3)), 0);
    QCOMPARE(ringPixels(QPointF(9, 3)), 0);
}

void TestThresholdResult::mapShowsValues()
{
    // A location's value draws ink at its place; one left empty draws none.
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    QList<LocationResult> results = flat(pattern, 30);
    // Draws the whole map afresh and returns the number of dark pixels around one location
    // together with the cut-out itself. The count shows that something is written there; the
    // cut-out lets two different texts be told apart.
    const auto inkAt = [&](const QList<LocationResult> &shown, const QPointF &degrees) {
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            drawThresholdMap(painter, image.rect(), pattern, shown);
        }
        const QPoint centre = mapPoint(image.rect(), 30, degrees).toPoint();
        QImage cell = image.copy(QRect(centre - QPoint(20, 20), QSize(41, 41)));
        int ink = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                ink += qGray(cell.pixel(x, y)) < 100;
        return std::make_pair(ink, cell);
    };
    const auto thirty = inkAt(results, QPointF(-21, -3));
    QVERIFY(thirty.first > 10);
    results[indexOf(pattern, QPointF(-21, -3))] = value(0, true);
    const auto below = inkAt(results, QPointF(-21, -3));
    QVERIFY(below.first > 10);
    QVERIFY(thirty.second != below.second);
}

void TestThresholdResult::mapPointAxes_data()
{
    QTest::addColumn<QPointF>("degrees");
    QTest::addColumn<QPointF>("pixel");
    // 400 square, extent 30 plus 2 margin: 6.25 pixels a degree; y up.
    QTest::newRow("centre") << QPointF(0, 0) << QPointF(200, 200);
    // 16 degrees are 16 * 6.25 = 100 pixels, added to the centre at 200. In the next row the same
    // 100 are taken off y, because image rows count downwards. 32 degrees, extent and margin
    // together, reach the corner.
    QTest::newRow("right") << QPointF(16, 0) << QPointF(300, 200);
    QTest::newRow("up") << QPointF(0, 16) << QPointF(200, 100);
    QTest::newRow("left down") << QPointF(-32, -32) << QPointF(0, 400);
}

void TestThresholdResult::mapPointAxes()
{
    QFETCH(QPointF, degrees);
    QTEST(mapPoint(QRectF(0, 0, 400, 400), 30, degrees), "pixel");
}

void TestThresholdResult::page_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("checks");
    // A4 at 600 dpi, and a small page that makes the text shrink.
    QTest::newRow("24-2 A4") << int(ThresholdGrid::Central24_2) << QSize(4760, 6814) << true;
    QTest::newRow("10-2 A4") << int(ThresholdGrid::Central10_2) << QSize(4760, 6814) << false;
    QTest::newRow("10-2 small") << int(ThresholdGrid::Central10_2) << QSize(600, 800) << true;
}

// Everything lands on the one page: both pictures, then every line of the text below them.
void TestThresholdResult::page()
{
    QFETCH(int, grid);
    QFETCH(QSize, page);
    QFETCH(bool, checks);
    const ThresholdPattern pattern(ThresholdGrid(grid), 1);
    const QList<LocationResult> results = flat(pattern, 25);
    const QStringList report = thresholdReportLines(sampleInfo(), pattern, results, Formats);
    ReliabilitySummary summary;
    summary.checksOn = checks;
    const QStringList reliability = thresholdReliabilityLines(summary);
    QImage image(page, QImage::Format_RGB32);
    image.fill(Qt::white);
    ThresholdPageLayout layout;
    {
        QPainter painter(&image);
        layout = drawThresholdPage(painter, page, QFont(), report, reliability, pattern, results);
    }
    const QRectF whole(QPointF(0, 0), QSizeF(page));
    QVERIFY(whole.contains(layout.map));
    QVERIFY(whole.contains(layout.greyscale));
    QVERIFY(!layout.map.intersects(layout.greyscale));
    QVERIFY(layout.text.top() >= layout.map.bottom());
    QVERIFY2(layout.text.bottom() <= page.height(),
             qPrintable(QString::number(layout.text.bottom())));
    QVERIFY(layout.fontPixels >= 6);
    // The grey-scale picture is drawn: a location's square has its grey.
    const int grey = sensitivityGrey(results.first());
    // mapExtentDegrees gives the extent that suits the row's grid, so the same sampling works for
    // 24-2 and 10-2. Two pixels off the centre stay inside the square even on the small page.
    const QPoint square =
        mapPoint(layout.greyscale, mapExtentDegrees(pattern.grid()), pattern.at(0).degrees)
            .toPoint() +
        QPoint(2, 2);
    QCOMPARE(image.pixel(square), qRgb(grey, grey, grey));
    // Ink reaches down to the last text line.
    bool inkAtEnd = false;
    // The band of the last line starts one font height above the bottom of the text, with two
    // pixels to spare, and both ends are clamped to the image. If the last line were missing, the
    // band would stay white and inkAtEnd false.
    const int lastLine = int(layout.text.bottom()) - layout.fontPixels;
    for (int y = std::max(0, lastLine - 2); y < std::min(page.height(), int(layout.text.bottom()));
         ++y)
        for (int x = 0; x < page.width() && !inkAtEnd; ++x)
            inkAtEnd = qGray(image.pixel(x, y)) < 128;
    QVERIFY(inkAtEnd);
}

void TestThresholdResult::pagePdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("threshold.pdf"));
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, -1);
    const QList<LocationResult> results = flat(pattern, 27);
    {
        // Painter and writer live in this block so that the PDF is complete before it is read.
        // They are destroyed in reverse order, the painter first; a file read earlier could lack
        // its end.
        QPdfWriter writer(path);
        writer.setResolution(300);
        QPainter painter(&writer);
        const QSize page = writer.pageLayout().paintRectPixels(300).size();
        const ThresholdPageLayout layout = drawThresholdPage(
            painter, page, QFont(), thresholdReportLines(sampleInfo(), pattern, results, Formats),
            {}, pattern, results);
        QVERIFY(layout.text.bottom() <= page.height());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPageCount(pdf), 1);
}

// Supplies main() with the Qt application object that drawing text needs. The .moc include after
// it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestThresholdResult)
#include "tst_thresholdresult.moc"
