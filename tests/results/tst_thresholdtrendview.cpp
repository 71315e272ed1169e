/*
 * Checks a threshold trend widget by what it displays: label texts, and pixels sampled from its
 * rendered images at positions taken from the geometry it reports. A synthetic left-eye series
 * goes through analyseThresholdTrend, and the result is handed to a view that is shown and exposed
 * before anything is read from it. The full series of seven tests must give the strong verdict,
 * while its first four must give the message that asks for more tests.
 */
#include "display/colours.h"
#include "results/thresholdtrendview.h"

#include <QLabel>
#include <QtTest>

#include <cmath>

namespace {

/// The 24-2 locations of a left eye in degrees, 30 dB; (-15, ±3) lie at the blind spot.
std::vector<ThresholdValue> leftEye242()
{
    std::vector<ThresholdValue> values;
    const auto row = [&values](int y, int fromX, int toX) {
        for (int x = fromX; x <= toX; x += 6)
            values.push_back({double(x), double(y), 30, false, x == -15 && std::abs(y) == 3});
    };
    // The two signs mirror the upper rows into the lower field: 4 + 6 + 8 + 9 = 27 locations a
    // half, 54 in all, two of them flagged as blind spot.
    for (const int sign : {1, -1}) {
        row(sign * 21, -9, 9);
        row(sign * 15, -15, 15);
        row(sign * 9, -21, 21);
        row(sign * 3, -21, 27);
    }
    return values;
}

// Each point must lie on the grid of leftEye242, or the lookups by coordinates would quietly match
// nothing; these are the last three of the row at y = -9.
const QList<QPointF> Declining{QPointF(9, -9), QPointF(15, -9), QPointF(21, -9)};

/// Seven tests 100 days apart, the fourth failing its checks (10 dB everywhere); the
/// declining locations lose 2.5 dB a year.
std::vector<ThresholdTest> decliningSeries()
{
    // One offset per test, added to all its locations alike, so that the values are not perfectly
    // regular.
    constexpr double Noise[] = {0.1, -0.2, 0.2, 0.0, -0.1, 0.2, -0.2};
    std::vector<ThresholdTest> tests;
    const QDateTime first(QDate(2024, 3, 1), QTime(9, 30), QTimeZone::utc());
    for (int i = 0; i < 7; ++i) {
        ThresholdTest test{first.addDays(100 * i), QStringLiteral("left-%1.ovfx.json").arg(i),
                           i != 3, leftEye242()};
        for (ThresholdValue &v : test.values) {
            v.db = 30 + Noise[i];
            // The loss follows elapsed days, not the test's index: the last test, 600 days on, is
            // lower by 2.5 * 600 / 365.25, about 4.1 dB.
            if (Declining.contains(QPointF(v.xDeg, v.yDeg)))
                v.db -= 2.5 * 100 * i / 365.25;
            // Comes last so that it overrides noise and loss: an analysis that wrongly used this
            // test would see a deep dip across the field.
            if (!test.usable)
                v.db = 10;
        }
        tests.push_back(test);
    }
    return tests;
}

const DateTimeFormats Formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("HH:mm")};

QRgb pixelAt(const QImage &image, QPointF p)
{
    // Geometry is in logical pixels but QImage::pixel counts device pixels: at a ratio of 1.5, x =
    // 10.4 becomes 15.6 and reads column 15.
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int(std::floor(p.x() * ratio)), int(std::floor(p.y() * ratio)));
}

} // namespace

class TestThresholdTrendView : public QObject
{
    Q_OBJECT
private slots:
    void showsDecliningSeries();
    void showsTooFew();
};

void TestThresholdTrendView::showsDecliningSeries()
{
    const ThresholdTrend trend = analyseThresholdTrend(decliningSeries(), 11.2);
    QCOMPARE(trend.verdict, TrendVerdict::Strong);
    ThresholdTrendView view;
    view.resize(900, 800);
    view.setTrend(trend, -1, Formats);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(view.TitleLabel->text(), QStringLiteral("左目 24-2 閾値検査の経過"));
    QCOMPARE(view.VerdictLabel->text(), QStringLiteral("変化の疑いが強くなっています"));
    QVERIFY(view.AdviceLabel->text().contains(QStringLiteral("眼科の受診をお勧めします")));
    QVERIFY(view.AdviceLabel->text().contains(QStringLiteral("診断の代わりではありません")));
    const QStringList lines = view.TestsLabel->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(lines.at(i).endsWith(QStringLiteral("[判定に使用せず]")), i == 3);

    // The map shows the declining locations black, in the lower field on the blind spot's side.
    const QImage map = view.MapView->image();
    const ChangeMapGeometry &g = view.mapGeometry();
    QVERIFY(g.cellPixels > 10);
    // The expected ratio assumes a screen whose own ratio is 1, so that only QT_SCALE_FACTOR
    // changes it.
    const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    QCOMPARE(view.MapView->devicePixelRatioF(), ratio);
    QCOMPARE(map.devicePixelRatio(), ratio);
    QCOMPARE(map.size(), view.MapView->size() * ratio);
    int black = 0;
    for (const LocationTrend &l : trend.locations) {
        // Samples up and to the left of the location's place, 8 pixels each way for a cell of 20,
        // rather than at the place itself.
        const QPointF corner = g.place(l.xDeg, l.yDeg) + QPointF(-0.4, -0.4) * g.cellPixels;
        const bool isBlack = pixelAt(map, corner) == colours::Black;
        QCOMPARE(isBlack, Declining.contains(QPointF(l.xDeg, l.yDeg)));
        black += isBlack;
    }
    QCOMPARE(black, 3);

    // The plot: six filled dots and the open one of the test left out.
    const QImage plot = view.PlotView->image();
    const MeanPlotGeometry &p = view.plotGeometry();
    // The unused test keeps its dot, so dot indices match test indices and 3 is the open one.
    QCOMPARE(p.dots.size(), size_t(7));
    for (size_t i = 0; i < p.dots.size(); ++i)
        QCOMPARE(pixelAt(plot, p.dots[i]) == colours::Black, i != 3);
    QVERIFY(p.slopeText.top() > p.plot.bottom());

    // A smaller window draws the map anew at its new size.
    const QRect before = g.square;
    view.MapView->resize(view.MapView->width() - 60, view.MapView->height() - 60);
    QVERIFY(view.mapGeometry().square.width() < before.width());
}

void TestThresholdTrendView::showsTooFew()
{
    std::vector<ThresholdTest> tests = decliningSeries();
    // Keeps tests 0 to 3, of which the last is unusable: three count, below the five the message
    // asks for.
    tests.resize(4);
    const ThresholdTrend trend = analyseThresholdTrend(tests, 11.2);
    ThresholdTrendView view;
    view.resize(900, 800);
    view.setTrend(trend, -1, Formats);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.VerdictLabel->text(), thresholdtrendtext::verdict(trend));
    QVERIFY(view.VerdictLabel->text().contains(QStringLiteral("5回分以上")));
    QVERIFY(view.AdviceLabel->text().contains(QStringLiteral("診断の代わりではありません")));
    // No regression yet: nothing on the map is black.
    const QImage map = view.MapView->image();
    const ChangeMapGeometry &g = view.mapGeometry();
    for (const LocationTrend &l : trend.locations)
        QVERIFY(pixelAt(map, g.place(l.xDeg, l.yDeg) + QPointF(-0.4, -0.4) * g.cellPixels) !=
                colours::Black);
}

QTEST_MAIN(TestThresholdTrendView)
#include "tst_thresholdtrendview.moc"
