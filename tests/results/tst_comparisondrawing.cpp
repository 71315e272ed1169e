// The comparison's pictures and its printed page: the "k of n" texts, the trend's dots and the
// list of results on a crowded page.

#include "ovfxfixtures.h"
#include "results/comparison.h"
#include "results/comparisondrawing.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

/// count results of columns by 3/4 rows a day apart, each seen everywhere but in missed; those
/// whose number is in failed crossed their checks' cut-offs.
Comparison series(int columns, int count, const QList<QPoint> &missed = {},
                  const QList<int> &failed = {})
{
    std::vector<ComparedResult> results;
    for (int i = 0; i < count; ++i) {
        ComparedResult r;
        r.fileName = QStringLiteral("%1.ovfx.json").arg(i + 1);
        r.start = ovfxStart(1).addDays(i);
        r.columns = columns;
        r.rows = columns * 3 / 4;
        r.sizeItem = QStringLiteral("1/8");
        r.brightnessItem = QStringLiteral("白");
        r.reliabilityFailed = failed.contains(i);
        r.cells.assign(size_t(r.columns * r.rows), ComparedResult::Seen);
        for (const QPoint &p : missed)
            r.cells[size_t(p.x() + p.y() * columns)] = ComparedResult::Missed;
        results.push_back(r);
    }
    return compareResults(std::move(results));
}

QImage whiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colours::White);
    return image;
}

} // namespace

class TestComparisonDrawing : public QObject
{
    Q_OBJECT
private slots:
    void timesTexts_keepToTheirCells_data();
    void timesTexts_keepToTheirCells();
    void trend_openDotsForResultsLeftOut();
    void page_listsBaselineAndLatestFirst_data();
    void page_listsBaselineAndLatestFirst();
};

void TestComparisonDrawing::timesTexts_keepToTheirCells_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size"); // of the map, in pixels at 96 per inch
    QTest::addColumn<int>("results");
    QTest::newRow("8 by 6, 3 results") << 8 << QSize(1200, 900) << 3;
    QTest::newRow("8 by 6, 100 results") << 8 << QSize(1200, 900) << 100;
    QTest::newRow("20 by 15, 100 results") << 20 << QSize(1600, 1200) << 100;
    QTest::newRow("40 by 30, 100 results") << 40 << QSize(2400, 1800) << 100;
    QTest::newRow("8 by 6, 120 results, a small map") << 8 << QSize(400, 300) << 120;
}

// Every cell of the top row missed every time: dark cells with "n/n" in white. Where a text ran
// past its cell, white would show at the edge between two cells.
void TestComparisonDrawing::timesTexts_keepToTheirCells()
{
    QFETCH(int, columns);
    QFETCH(QSize, size);
    QFETCH(int, results);
    QList<QPoint> top;
    for (int c = 0; c < columns; ++c)
        top << QPoint(c, 0);
    const Comparison c = series(columns, results, top);
    const Geometry g;
    QImage image = whiteImage(size);
    {
        QPainter painter(&image);
        drawTimesMap(painter, g,
                     {false, QPoint(0, 0), g.PixelsToCmX(size.width(), false),
                      g.PixelsToCmY(size.height(), false)},
                     c, QFont());
    }
    const QRgb dark = qRgb(64, 64, 64);
    const double cell = g.PixelsToCmX(size.width(), false) / columns;
    const int rowBottom =
        g.CmToPixelsY(false, g.PixelsToCmY(size.height(), false) / (columns * 3 / 4));
    int textPixels = 0;
    for (int k = 0; k < columns; ++k) {
        const int left = g.CmToPixelsX(false, k * cell);
        const int right = g.CmToPixelsX(false, (k + 1) * cell) - 1;
        for (int y = 0; y < rowBottom; ++y) {
            for (const int x : {left, right})
                QVERIFY2(image.pixel(x, y) == dark, qPrintable(QStringLiteral("(%1, %2) is %3")
                                                                   .arg(x)
                                                                   .arg(y)
                                                                   .arg(image.pixel(x, y), 8, 16)));
            for (int x = left; x <= right; ++x)
                textPixels += image.pixel(x, y) != dark;
        }
    }
    // The texts are there.
    QVERIFY(textPixels > 0);
}

// Results left out of the rule for their reliability are the open dots, the others filled.
void TestComparisonDrawing::trend_openDotsForResultsLeftOut()
{
    const Comparison c = series(8, 4, {QPoint(0, 0)}, {1, 3});
    QImage image = whiteImage(QSize(800, 300));
    std::vector<QPointF> dots;
    {
        QPainter painter(&image);
        dots = drawTrend(painter, image.rect(), c, QFont(), {QStringLiteral("yyyy/MM/dd"), {}}, 1);
    }
    QCOMPARE(int(dots.size()), 4);
    for (size_t i = 0; i < dots.size(); ++i) {
        const QPoint at = dots[i].toPoint();
        const QRgb expected = c.trend[i].reliabilityFailed ? colours::White : colours::Black;
        // The line runs through every centre: white there is the open dot's filling.
        QCOMPARE(image.pixel(at), expected);
    }
}

void TestComparisonDrawing::page_listsBaselineAndLatestFirst_data()
{
    QTest::addColumn<int>("results");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<bool>("counted"); // some are left off and counted
    QTest::newRow("3") << 3 << QList<int>{} << false;
    QTest::newRow("12") << 12 << QList<int>{} << false;
    QTest::newRow("30") << 30 << QList<int>{} << true;
    QTest::newRow("100, the first and the last failed") << 100 << QList<int>{0, 99} << true;
}

// A crowded page lists the baseline and the latest on the map first, then as many others as
// fit, and counts every one it leaves off.
void TestComparisonDrawing::page_listsBaselineAndLatestFirst()
{
    QFETCH(int, results);
    QFETCH(QList<int>, failed);
    QFETCH(bool, counted);
    const Comparison c = series(8, results, {}, failed);
    // A4 at 150 pixels per inch.
    const QSize page(1240, 1754);
    QImage image = whiteImage(page);
    Geometry g;
    g.PrinterResX = g.PrinterResY = 150;
    ComparisonPageLayout l;
    {
        QPainter painter(&image);
        l = drawComparisonPage(painter, page, g, QFont(), c,
                               {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")});
    }
    const std::vector<int> order = c.listOrder();
    QVERIFY(!l.listed.empty());
    QVERIFY(l.listed.size() <= order.size());
    QCOMPARE(l.listed, std::vector<int>(order.begin(), order.begin() + qsizetype(l.listed.size())));
    // The results the map compares come first.
    QVERIFY(l.listed.size() >= 3);
    QCOMPARE(l.listed[0], c.baseline[0]);
    QCOMPARE(l.listed[1], c.baseline[1]);
    QCOMPARE(l.listed[2], c.mapLatest);
    QCOMPARE(!l.more.isEmpty(), counted);
    const int left = results - int(l.listed.size());
    QCOMPARE(l.more, left > 0 ? QStringLiteral("ほか%1件").arg(left) : QString());
}

QTEST_MAIN(TestComparisonDrawing)
#include "tst_comparisondrawing.moc"
