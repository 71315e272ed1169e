/*
 * Builds synthetic threshold tests, runs them through analyseThresholdTrend() and checks what the
 * drawing functions make of the result. Two kinds of paint device serve: a white QImage, whose
 * pixels are probed at places taken from the geometry the drawing call returns, and a
 * TextRecorder, whose recorded texts are compared with the strings of the text functions. Most
 * trends start in series(), which gives the same values on each run, so marks, shades and dots can
 * be predicted. The last test writes a real PDF and counts its pages.
 */
#include "display/colours.h"
#include "display/fonts.h"
#include "model/thresholdpattern.h"
#include "pdfpages.h"
#include "results/thresholdtrenddrawing.h"

#include "textrecorder.h"
#include "thresholdfixtures.h"
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextItem>

#include <QtTest>

#include <cmath>

namespace {

// Handed to each analysis here as the lower end of the range, in dB. A location below it is
// labelled with the whole number, so 11.2 appears as "<11" in stillBelowFloorHatched().
constexpr double Floor = 11.2;

/// The 24-2 locations of a right eye at 30 dB; (15, 3) and (15, -3) lie at the blind spot.
std::vector<ThresholdValue> pattern242()
{
    return patternValues(ThresholdPattern(ThresholdGrid::Central24_2, 1));
}

/// How one location of a series changes: dbPerYear from 30 dB, or fixed values per test.
struct Change
{
    // In degrees, matched against the locations' own coordinates. A place that is not on the grid
    // changes nothing and raises no error, so a mistyped one shows up only as a missing effect in
    // the drawing.
    QPointF place;
    double dbPerYear = 0;
    bool belowFloor = false; ///< below the range in every test
};

// Small fixed noise, so that the fits are not perfect.
constexpr double Noise[] = {0.2, -0.2, 0.0, 0.2, -0.2, 0.1, 0.0, -0.1};

/// Tests 120 days apart; the tests at the indexes in failed failed their checks and read 10 dB.
std::vector<ThresholdTest> series(int count, const QList<Change> &changes,
                                  const QList<int> &failed = {})
{
    std::vector<ThresholdTest> tests;
    // A fixed start in UTC keeps the spacing exact: no change to or from summer time can shift a
    // test's day.
    const QDateTime first(QDate(2025, 1, 10), QTime(10, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        const QDateTime start = first.addDays(120 * i);
        ThresholdTest test{start, QStringLiteral("t%1.ovfx.json").arg(i), !failed.contains(i),
                           pattern242()};
        // Time since the first test, so test 0 keeps its 30 dB. Test 5 lies 600 days on, or 1.64
        // years; at -2 dB per year it has lost 3.29 dB and reads 30 + 0.1 - 3.29 = 26.8 dB.
        const double years = double(first.daysTo(start)) / 365.25;
        for (ThresholdValue &v : test.values) {
            // Replaces the pattern's own value. The noise is the same at all locations of a test
            // and its eight values add up to zero; from the ninth test on it repeats.
            v.db = 30 + Noise[i % 8];
            for (const Change &c : changes)
                if (c.place == QPointF(v.xDeg, v.yDeg)) {
                    v.db += c.dbPerYear * years;
                    // Only the flag says that a location is below the range; its dB value stays
                    // near 30. A test that relies on this flag therefore shows that the flag
                    // counts, not the number.
                    v.belowFloor = c.belowFloor;
                }
            // Comes after the changes so that a failed test reads a flat 10 dB even where a
            // decline was asked for. So low a value would pull a fit down visibly if the test were
            // not left out.
            if (!test.usable)
                v.db = 10;
        }
        tests.push_back(test);
    }
    return tests;
}

// Three neighbours in one row, 6 degrees apart, above the horizontal midline and on the other side
// from the blind spot. The tests that need a worsening put their decline here.
const QList<QPointF> Arc{QPointF(-21, 9), QPointF(-15, 9), QPointF(-9, 9)};

QList<Change> declineAt(const QList<QPointF> &places, double dbPerYear)
{
    QList<Change> changes;
    for (const QPointF &p : places)
        changes << Change{p, dbPerYear};
    return changes;
}

// Fixed patterns, so the texts do not depend on the machine's locale. The same object goes to the
// drawing and to testLines(), which lets pageFits() compare the two.
const DateTimeFormats Formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("HH:mm")};

// RGB32 has no transparency: pixel() returns opaque values, which can be compared directly with
// those of qRgb() and the colour constants.
QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colours::White);
    return image;
}

// Rounds down to the pixel that contains the point. A plain cast would round towards zero and take
// -0.4 for pixel 0, hiding a place that lies outside the image.
QRgb pixelAt(const QImage &image, QPointF p)
{
    return image.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
}

// Returns a reference into trend, so the trend must outlive its use. An unknown place ends the
// whole program, since a test that asks for one is itself mistaken.
const LocationTrend &at(const ThresholdTrend &trend, QPointF place)
{
    for (const LocationTrend &l : trend.locations)
        if (QPointF(l.xDeg, l.yDeg) == place)
            return l;
    qFatal("no location at %g, %g", place.x(), place.y());
}

} // namespace

// Lets the two types be columns of a test table. The macro has to stand at global scope, outside
// the unnamed namespace, because it specialises a template of Qt's.
Q_DECLARE_METATYPE(QList<Change>)
Q_DECLARE_METATYPE(ThresholdGrid)

class TestThresholdTrendDrawing : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once per row and reads the
    // columns by name with QFETCH.
    void shade_data();
    void shade();
    void gridsFitTheFrame_data();
    void gridsFitTheFrame();
    void worseningMarked_data();
    void worseningMarked();
    void lossShadedAtItsPlace();
    void blindSpotRinged();
    void stillBelowFloorHatched();
    void dotsOpenForLeftOutTests();
    void slopeTextUnderPlot_data();
    void slopeTextUnderPlot();
    void slopeTextBreaksBeforeInterval();
    void pageFits_data();
    void pageFits();
    void pageIsOnePdfPage();
};

// The rows take both ends of each band, so a limit that moves by one dB fails: 0 and gains are
// white, then come -1 to -2, -3 to -5, -6 to -9, and -10 or worse.
void TestThresholdTrendDrawing::shade_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("grey");
    QTest::newRow("+5") << 5 << 0xff;
    QTest::newRow("0") << 0 << 0xff;
    QTest::newRow("-1") << -1 << 0xe0;
    QTest::newRow("-2") << -2 << 0xe0;
    QTest::newRow("-3") << -3 << 0xb8;
    QTest::newRow("-5") << -5 << 0xb8;
    QTest::newRow("-6") << -6 << 0x90;
    QTest::newRow("-9") << -9 << 0x90;
    QTest::newRow("-10") << -10 << 0x68;
    QTest::newRow("-25") << -25 << 0x68;
}

void TestThresholdTrendDrawing::shade()
{
    QFETCH(int, change);
    QFETCH(int, grey);
    QCOMPARE(changeMapShade(change), qRgb(grey, grey, grey));
}

void TestThresholdTrendDrawing::gridsFitTheFrame_data()
{
    QTest::addColumn<ThresholdGrid>("grid");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("extent");
    QTest::addColumn<QString>("title");
    QTest::newRow("24-2 right") << ThresholdGrid::Central24_2 << 1 << 30.0
                                << QStringLiteral("右目 24-2 閾値検査の経過");
    QTest::newRow("24-2 left") << ThresholdGrid::Central24_2 << -1 << 30.0
                               << QStringLiteral("左目 24-2 閾値検査の経過");
    QTest::newRow("10-2 right") << ThresholdGrid::Central10_2 << 1 << 10.0
                                << QStringLiteral("右目 10-2 閾値検査の経過");
    QTest::newRow("10-2 left") << ThresholdGrid::Central10_2 << -1 << 10.0
                               << QStringLiteral("左目 10-2 閾値検査の経過");
}

// Every location's square of the program's own grids lies inside the frame, apart from its
// neighbours, and the title names the eye and the grid.
void TestThresholdTrendDrawing::gridsFitTheFrame()
{
    QFETCH(ThresholdGrid, grid);
    QFETCH(int, side);
    QFETCH(double, extent);
    QFETCH(QString, title);
    const ThresholdPattern pattern(grid, side);
    std::vector<ThresholdTest> tests;
    for (int i = 0; i < 2; ++i) {
        ThresholdTest test{QDateTime(QDate(2025, 1, 1 + i), QTime(9, 0), QTimeZone::utc()),
                           QStringLiteral("t.ovfx.json"),
                           true,
                           {}};
        // All locations read 30 dB in both tests, so the outcome depends on the grid and the eye
        // alone. The blind spot flag is carried over from the pattern.
        for (const FieldLocation &f : pattern.locations())
            test.values.push_back({f.degrees.x(), f.degrees.y(), 30, false, f.blindSpot});
        tests.push_back(test);
    }
    const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(trendpagetext::title(trend, side), title);
    QImage image = whiteImage(500, 500);
    QPainter painter(&image);
    const ChangeMapGeometry g =
        drawThresholdChangeMap(painter, image.rect(), trend, windowFont(11), 1);
    painter.end();
    QCOMPARE(g.extentDeg, extent);
    // place() gives the centre of a location's square, so half a side is taken off to get its
    // corner. The whole square must be inside, not just its centre.
    for (const LocationTrend &l : trend.locations) {
        const QPointF at = g.place(l.xDeg, l.yDeg);
        const QRectF cell(at - QPointF(g.cellPixels, g.cellPixels) / 2,
                          QSizeF(g.cellPixels, g.cellPixels));
        QVERIFY(QRectF(g.square).contains(cell));
    }
    // Takes the grid's first two locations as neighbours in one row, the second to the right of
    // the first. Their distance has to exceed a square's side, which leaves a gap between them.
    const QPointF a = g.place(trend.locations[0].xDeg, trend.locations[0].yDeg);
    const QPointF b = g.place(trend.locations[1].xDeg, trend.locations[1].yDeg);
    QVERIFY(b.x() - a.x() > g.cellPixels);

    // Every label, the one centred on the frame's right-hand edge included, is whole inside.
    TextRecorder device(QSize(500, 500));
    QPainter texts(&device);
    const QFont font = windowFont(11);
    drawThresholdChangeMap(texts, QRect(0, 0, 500, 500), trend, font, 1);
    // Measured for the recording device, so that the widths match the resolution the labels were
    // drawn at. An origin is a text's left end; adding its advance gives the right end to hold
    // against the 500 pixels.
    const QFontMetricsF metrics(font, &device);
    texts.end();
    QVERIFY(!device.items().empty());
    for (const TextItem &item : device.items()) {
        QVERIFY2(item.origin.x() >= 0 &&
                     item.origin.x() + metrics.horizontalAdvance(item.text) <= 500,
                 qPrintable(item.text));
    }
}

// Five and four tests with the same decline lie on either side of the number a regression needs.
// The slow decline has enough tests but must stay unmarked because of its rate.
void TestThresholdTrendDrawing::worseningMarked_data()
{
    QTest::addColumn<int>("tests");
    QTest::addColumn<QList<Change>>("changes");
    QTest::addColumn<int>("marked");
    QTest::newRow("three-location decline, six tests") << 6 << declineAt(Arc, -2.0) << 3;
    QTest::newRow("three-location decline, five tests") << 5 << declineAt(Arc, -2.0) << 3;
    QTest::newRow("decline, four tests: no regression") << 4 << declineAt(Arc, -2.0) << 0;
    QTest::newRow("stable") << 6 << QList<Change>() << 0;
    QTest::newRow("slow decline") << 6 << declineAt(Arc, -0.5) << 0;
}

// The worsening locations are the black squares, and only they: a pixel near a square's corner,
// clear of its text, is black exactly there.
void TestThresholdTrendDrawing::worseningMarked()
{
    QFETCH(int, tests);
    QFETCH(QList<Change>, changes);
    QFETCH(int, marked);
    const ThresholdTrend trend = analyseThresholdTrend(series(tests, changes), Floor);
    QVERIFY(trend.refusal.isEmpty());
    QImage image = whiteImage(640, 600);
    QPainter painter(&image);
    const ChangeMapGeometry g =
        drawThresholdChangeMap(painter, image.rect(), trend, windowFont(11), 1);
    painter.end();
    // The probes sit 0.4 of a side from the centre, so 0.1 of a side from the edge. Above 20
    // pixels that is more than 2 pixels, enough to keep clear of a blurred border.
    QVERIFY(g.cellPixels > 20);

    int black = 0;
    // This loop ties the picture to the analysis, and the count and the last loop tie it to the
    // input: with three black squares in all and the three places of Arc black, no other place can
    // be. The last loop probes the opposite corner, so a partly filled square fails too.
    for (const LocationTrend &l : trend.locations) {
        const QPointF corner = g.place(l.xDeg, l.yDeg) + QPointF(-0.4, -0.4) * g.cellPixels;
        const bool isBlack = pixelAt(image, corner) == colours::Black;
        QVERIFY2(isBlack == l.worsening,
                 qPrintable(QStringLiteral("at %1, %2").arg(l.xDeg).arg(l.yDeg)));
        black += isBlack;
    }
    QCOMPARE(black, marked);
    for (const QPointF &p : Arc)
        QCOMPARE(pixelAt(image, g.place(p.x(), p.y()) + QPointF(0.4, 0.4) * g.cellPixels) ==
                     colours::Black,
                 marked > 0);
}

// A loss of 4 dB at one location, seen on a map of two tests, is shaded for 3-5 dB at that
// place, and a gain is left white.
void TestThresholdTrendDrawing::lossShadedAtItsPlace()
{
    // Three tests are too few for a regression, so no square turns black and hides its shade. At
    // these two places the earlier tests read 30.2 and 29.8 dB: measured from either or from their
    // mean, 26 rounds to a change of -4 and 33 to +3.
    auto tests = series(3, {});
    for (ThresholdValue &v : tests[2].values) {
        if (QPointF(v.xDeg, v.yDeg) == QPointF(-9, -15))
            v.db = 26;
        if (QPointF(v.xDeg, v.yDeg) == QPointF(9, 21))
            v.db = 33;
    }
    const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(*at(trend, QPointF(-9, -15)).change, -4);
    QCOMPARE(*at(trend, QPointF(9, 21)).change, 3);
    QImage image = whiteImage(640, 600);
    QPainter painter(&image);
    const ChangeMapGeometry g =
        drawThresholdChangeMap(painter, image.rect(), trend, windowFont(11), 1);
    painter.end();
    const QPointF offset = QPointF(-0.4, -0.4) * g.cellPixels;
    QCOMPARE(pixelAt(image, g.place(-9, -15) + offset), changeMapShade(-4));
    QCOMPARE(pixelAt(image, g.place(9, 21) + offset), colours::White);
    // The mirror image of the loss across the horizontal midline: it would be the shaded one if up
    // and down were exchanged.
    QCOMPARE(pixelAt(image, g.place(-9, 15) + offset), colours::White);
    // The place worked out from the frame alone: left is left and up is up, as the person sees.
    const double scale = g.square.width() / (2 * g.extentDeg);
    // Does not use place(), whose own mistake would otherwise go unseen. With an extent of 30 the
    // point (-9, -15) lies 21/60 of the width from the left and 45/60 of the height from the top;
    // y is added because pixels count downwards while degrees count upwards.
    const QPointF lowerLeft(g.square.left() + (g.extentDeg - 9) * scale,
                            g.square.top() + (g.extentDeg + 15) * scale);
    QCOMPARE(pixelAt(image, lowerLeft + offset), changeMapShade(-4));
}

// The blind spot's locations carry a black ring at the left of their square; others do not.
void TestThresholdTrendDrawing::blindSpotRinged()
{
    // A stable series, because a worsening location's black square would pass for a ring.
    const ThresholdTrend trend = analyseThresholdTrend(series(6, {}), Floor);
    QImage image = whiteImage(640, 600);
    QPainter painter(&image);
    const ChangeMapGeometry g =
        drawThresholdChangeMap(painter, image.rect(), trend, windowFont(11), 1);
    painter.end();
    const auto ringed = [&](QPointF place) {
        const QPointF centre = g.place(place.x(), place.y());
        // Walks across the outer left part of the square, since the ring is thin and its exact
        // radius is not returned. For squares under 100 pixels a step is less than a pixel, so
        // none is skipped.
        for (double dx = 0.40; dx <= 0.49; dx += 0.01)
            if (pixelAt(image, centre - QPointF(dx * g.cellPixels, 0)) == colours::Black)
                return true;
        return false;
    };
    QVERIFY(ringed(QPointF(15, 3)));
    QVERIFY(ringed(QPointF(15, -3)));
    // One neighbour of the blind spot, and the place opposite it on the other side of the vertical
    // midline, which would be ringed if the eyes were exchanged.
    QVERIFY(!ringed(QPointF(21, 3)));
    QVERIFY(!ringed(QPointF(-15, 3)));
}

// A location below the range in the baseline and the latest test is hatched and says 「<11」,
// not a number.
void TestThresholdTrendDrawing::stillBelowFloorHatched()
{
    const QPointF low(-3, -3);
    const ThresholdTrend trend = analyseThresholdTrend(series(3, {Change{low, 0, true}}), Floor);
    QVERIFY(at(trend, low).stillBelowFloor);
    QImage image = whiteImage(640, 600);
    QPainter painter(&image);
    const ChangeMapGeometry g =
        drawThresholdChangeMap(painter, image.rect(), trend, windowFont(11), 1);
    painter.end();
    // Counts the pixels of exactly the hatching's grey in an 8 by 8 patch near the upper left
    // corner. A single probe could fall between two lines of the hatching.
    const auto greyIn = [&](QPointF place) {
        const QPointF centre = g.place(place.x(), place.y());
        int grey = 0;
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                grey += pixelAt(image, centre + QPointF(-0.4, -0.4) * g.cellPixels +
                                           QPointF(dx, dy)) == colours::Grey;
        return grey;
    };
    QVERIFY(greyIn(low) > 0);
    QCOMPARE(greyIn(QPointF(3, -3)), 0);
    QCOMPARE(thresholdtrendtext::changeLabel(at(trend, low)), QStringLiteral("<11"));
}

// Tests of the regression are filled dots, tests left out open ones: black and white centres,
// each inside a black ring.
void TestThresholdTrendDrawing::dotsOpenForLeftOutTests()
{
    // Two of the seven tests failed, which leaves five, just enough for the regression.
    const ThresholdTrend trend =
        analyseThresholdTrend(series(7, declineAt(Arc, -2.0), {2, 5}), Floor);
    QCOMPARE(trend.leftOut, 2);
    QVERIFY(trend.meanFit);
    QImage image = whiteImage(700, 400);
    QPainter painter(&image);
    const MeanPlotGeometry g =
        drawMeanSensitivityPlot(painter, image.rect(), trend, windowFont(11), Formats, 1);
    painter.end();
    QCOMPARE(g.dots.size(), size_t(7));
    for (size_t i = 0; i < g.dots.size(); ++i) {
        QVERIFY(g.plot.contains(g.dots[i].toPoint()));
        // Dots and means share their index, with left-out tests included in both, so dot i belongs
        // to test i.
        QCOMPARE(pixelAt(image, g.dots[i]) == colours::Black, trend.means[i].usable);
        bool ring = false;
        // Searches from 0.6 to 1.2 radii to the right of the centre, so the ring is found whatever
        // its width. In a filled dot the filling already satisfies this; the search matters for
        // the open ones.
        for (double dx = 0.6; dx <= 1.2; dx += 0.1)
            ring |= pixelAt(image, g.dots[i] + QPointF(dx * g.dotRadius, 0)) == colours::Black;
        QVERIFY(ring);
    }
    // The failed tests read 10 dB: their dots lie lowest.
    QVERIFY(g.dots[2].y() > g.dots[1].y() + 10);
}

void TestThresholdTrendDrawing::slopeTextUnderPlot_data()
{
    QTest::addColumn<int>("tests");
    QTest::addColumn<bool>("slope");
    QTest::newRow("six tests over 20 months") << 6 << true;
    QTest::newRow("four tests") << 4 << false;
}

void TestThresholdTrendDrawing::slopeTextUnderPlot()
{
    QFETCH(int, tests);
    QFETCH(bool, slope);
    const ThresholdTrend trend = analyseThresholdTrend(series(tests, declineAt(Arc, -2.0)), Floor);
    QCOMPARE(bool(trend.meanFit), slope);
    const QString expected = thresholdtrendtext::meanSlope(trend);
    QCOMPARE(expected.contains(QStringLiteral("95%信頼区間")), slope);

    // Wide enough for the slope's text to stay on one line, so it can be compared unbroken.
    TextRecorder device(QSize(2000, 500));
    QPainter painter(&device);
    const MeanPlotGeometry g =
        drawMeanSensitivityPlot(painter, QRect(0, 0, 2000, 500), trend, windowFont(11), Formats, 1);
    painter.end();
    QVERIFY(g.slopeText.top() > g.plot.bottom());
    QVERIFY(g.slopeText.bottom() <= 500);
    QCOMPARE(device.linesWithin(g.slopeText.top(), g.slopeText.bottom()).join(QString()), expected);
    // Nothing else is written there, and the text stands nowhere above it.
    for (const TextItem &item : device.items())
        if (item.origin.y() < g.slopeText.top())
            QVERIFY(!expected.contains(item.text) || item.text.size() < 4);
}

// Under a plot too narrow for the slope's line, its interval goes on a line of its own.
void TestThresholdTrendDrawing::slopeTextBreaksBeforeInterval()
{
    const ThresholdTrend trend = analyseThresholdTrend(series(6, declineAt(Arc, -2.0)), Floor);
    const QString text = thresholdtrendtext::meanSlope(trend);
    // The position of the space before the bracket. The first line ends before it and the second
    // starts after it, so the space itself is not drawn at the break.
    const int cut = int(text.indexOf(QStringLiteral(" (95%")));
    QVERIFY(cut > 0);
    const QString first = text.left(cut);
    const QString second = text.mid(cut + 1);
    TextRecorder device(QSize(2000, 500));
    const QFont font = windowFont(11);
    const QFontMetrics metrics(font, &device);
    // Room for the longer of the two parts plus one line height to spare. The check that follows
    // makes sure the undivided text does not fit, as otherwise no break would be needed.
    const int width =
        std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second)) +
        metrics.height();
    QVERIFY(width < metrics.horizontalAdvance(text));
    QPainter painter(&device);
    const MeanPlotGeometry g =
        drawMeanSensitivityPlot(painter, QRect(0, 0, width, 500), trend, font, Formats, 1);
    painter.end();
    QCOMPARE(device.linesWithin(g.slopeText.top(), g.slopeText.bottom()),
             QStringList({first, second}));
}

void TestThresholdTrendDrawing::pageFits_data()
{
    QTest::addColumn<QSize>("page"); // printable area in pixels
    QTest::addColumn<int>("tests");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<bool>("cut"); // the list is too long for the page
    // A4 and Letter with 6.35 mm margins, at 150 and 300 pixels per inch.
    const QSize a4_150(1240 - 75, 1754 - 75);
    const QSize letter_150(1275 - 75, 1650 - 75);
    const QSize a4_300(2480 - 150, 3508 - 150);
    const QSize letter_300(2550 - 150, 3300 - 150);
    QTest::newRow("A4, 150, six") << a4_150 << 6 << QList<int>{2} << false;
    QTest::newRow("Letter, 150, six") << letter_150 << 6 << QList<int>{2} << false;
    QTest::newRow("A4, 300, six") << a4_300 << 6 << QList<int>{} << false;
    QTest::newRow("Letter, 300, six") << letter_300 << 6 << QList<int>{3} << false;
    QTest::newRow("A4, 150, twelve") << a4_150 << 12 << QList<int>{4, 9} << false;
    QTest::newRow("A4, 150, eighty") << a4_150 << 80 << QList<int>{4, 9} << true;
    QTest::newRow("Letter, 300, eighty") << letter_300 << 80 << QList<int>{} << true;
    // Two tests give no slope, so the page has to hold together with the shorter text as well.
    QTest::newRow("Letter, 150, two") << letter_150 << 2 << QList<int>{} << false;
}

// Everything lies on the page: nothing is painted beyond it, the parts follow one another
// without overlapping, the pictures keep a useful size, and every test is listed or counted.
void TestThresholdTrendDrawing::pageFits()
{
    QFETCH(QSize, page);
    QFETCH(int, tests);
    QFETCH(QList<int>, failed);
    QFETCH(bool, cut);
    const ThresholdTrend trend =
        analyseThresholdTrend(series(tests, declineAt(Arc, -2.0), failed), Floor);
    const int margin = 40;
    // The border catches stray painting. On an image of just the page's size, anything beyond the
    // edge would be clipped and go unnoticed.
    QImage image = whiteImage(page.width() + 2 * margin, page.height() + 2 * margin);
    QPainter painter(&image);
    painter.translate(margin, margin);
    const TrendPageLayout l =
        drawThresholdTrendPage(painter, page, reportFont(), trend, 1, Formats);
    painter.end();

    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x < margin || y < margin || x >= margin + page.width() ||
                y >= margin + page.height())
                QVERIFY2(image.pixel(x, y) == colours::White,
                         qPrintable(QStringLiteral("painted outside at %1, %2").arg(x).arg(y)));

    // A third of the page's width is the least useful size: 388 pixels on A4 at 150 per inch.
    QVERIFY(l.changeMap.height() >= page.width() / 3);
    QVERIFY(l.meanPlot.height() >= page.width() / 3);
    QVERIFY(!l.changeMap.intersects(l.meanPlot));
    QVERIFY(QRect(QPoint(0, 0), page).contains(l.changeMap));
    QVERIFY(QRect(QPoint(0, 0), page).contains(l.meanPlot));
    QVERIFY(l.verdictTop > l.changeMap.bottom());
    QVERIFY(l.listTop > l.verdictTop);
    QVERIFY(l.bottom <= l.footerTop);
    QCOMPARE(l.footerBottom, page.height());
    QVERIFY(l.testsListed > 0);
    QCOMPARE(l.testsListed < tests, cut);

    // The texts that must be there are there, on the page.
    TextRecorder device(page);
    QPainter text(&device);
    drawThresholdTrendPage(text, page, reportFont(), trend, 1, Formats);
    text.end();
    // Wrapped lines are joined without their spaces, which a wrap may drop.
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression("\\s")); };
    const QString all = squeezed(device.linesWithin(0, page.height()).join(QString()));
    QVERIFY(all.contains(squeezed(thresholdtrendtext::verdict(trend))));
    QVERIFY(all.contains(squeezed(trendpagetext::advice(trend))));
    QVERIFY(all.contains(squeezed(thresholdtrendtext::meanSlope(trend))));
    const QStringList lines = thresholdtrendtext::testLines(trend, Formats);
    for (int i = 0; i < l.testsListed; ++i)
        QVERIFY2(all.contains(squeezed(lines.at(i))), qPrintable(lines.at(i)));
    // The note counts the tests that are not listed. With a full list the number would be 0, and
    // then no such note may appear.
    QCOMPARE(all.contains(QStringLiteral("ほか%1件").arg(tests - l.testsListed)), cut);
    for (const TextItem &item : device.items())
        QVERIFY(item.origin.y() <= page.height() && item.origin.x() >= 0 &&
                item.origin.x() < page.width());
}

void TestThresholdTrendDrawing::pageIsOnePdfPage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trend.pdf"));
    const ThresholdTrend trend = analyseThresholdTrend(series(6, declineAt(Arc, -2.0)), Floor);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        // Asked for after the page size and resolution are set, because the printable area in
        // pixels depends on both.
        const QSize page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
        QPainter painter(&writer);
        const TrendPageLayout l =
            drawThresholdTrendPage(painter, page, reportFont(), trend, 1, Formats);
        QVERIFY(l.bottom <= l.footerTop);
        QVERIFY(painter.end());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(pdfPageCount(file.readAll()), 1);
}

// Creates the application object that fonts and text painting need. The class is declared in this
// source file, so moc's output is included below it, where the declaration is already known.
QTEST_MAIN(TestThresholdTrendDrawing)
#include "tst_thresholdtrenddrawing.moc"
