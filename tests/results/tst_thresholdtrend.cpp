/*
 * Checks the trend analysis of a series of threshold tests, from the Student t functions at the
 * bottom up to the Japanese texts at the top. The statistics and fitLine are held against closed
 * forms, tables and reference figures; the analysis is then run on made-up series. series() turns
 * days, failed tests and changed places into ThresholdTest objects, analyseThresholdTrend reduces
 * them to a ThresholdTrend, and the tests read its locations, means, verdict and change map. The
 * expected figures depend on the fixed noise table and the start date, so altering either calls
 * for new ones.
 */
#include "results/studentt.h"
#include "results/thresholdtrend.h"

#include "thresholdfixtures.h"
#include <QRandomGenerator>

#include <QtTest>

#include <cmath>

// Reference figures: the slopes, standard errors, one-sided p-values and 95 % intervals below
// were computed by tests/results/trend_reference.py (python3, standard library only), which
// fits with statistics.linear_regression, takes the slope's error from the raw-sum normal
// matrix and integrates the t density by Simpson's rule, so it shares no code or algorithm with
// the program's incomplete-beta continued fraction. Rerun it to check them. The quantiles of
// studentQuantile are those printed in standard tables of Student's t.

namespace {

// Stands in for a below-range reading once it is passed to analyseThresholdTrend. Expected figures
// contain it: a fall from a baseline of 19.5 dB to below the range is 11.2 - 19.5 = -8.3, shown as
// -8.
constexpr double Floor = 11.2; // about the screen's floor in dB, as the threshold test gives

/// The 24-2 locations of a right eye at 30 dB; (15, 3) and (15, -3) lie at the blind spot.
std::vector<ThresholdValue> pattern242()
{
    return patternValues(ThresholdPattern(ThresholdGrid::Central24_2, 1));
}

// Counts days of exactly 24 hours from 10 January 2025, 10:00. UTC keeps daylight saving out of
// it, so day 120 is 10 May at 10:00 sharp, as testLines expects.
QDateTime onDay(double day)
{
    return QDateTime(QDate(2025, 1, 10), QTime(10, 0), QTimeZone::utc())
        .addMSecs(qint64(std::llround(day * 86400000.0)));
}

/// How a location's sensitivity goes, in the usable tests of a series; the same in the script.
enum class Profile
{
    Stable,  ///< 30 dB
    Decline, ///< 30 dB falling 2 dB/year
    Back,    ///< falling 3 dB/year, back to 30 dB at the sixth usable test
    Late,    ///< falling 2.5 dB/year, the fifth usable test 1.5 dB high
};

/// The fixed noise of each usable test, in dB.
constexpr double Noise[] = {0.2, -0.2, 0.0, 0.2, -0.2, 0.1};

// k counts the usable tests and indexes Noise, so it must stay within 0 to 5, while days sets the
// time on the slope. Decline with k = 3 on day 360 gives 30 - 2 * 0.9856 + 0.2 = 28.23 dB.
double profileDb(Profile profile, int k, double days)
{
    const double years = days / 365.25;
    switch (profile) {
    case Profile::Stable:
        break;
    case Profile::Decline:
        return 30 - 2 * years + Noise[k];
    case Profile::Back:
        return k == 5 ? 30 + Noise[k] : 30 - 3 * years + Noise[k];
    case Profile::Late:
        return 30 - 2.5 * years + Noise[k] + (k == 4 ? 1.5 : 0);
    }
    return 30 + Noise[k];
}

// Places not named in a Changed stay stable. If one is named twice, series() uses the later
// profile.
struct Changed
{
    QPointF place;
    Profile profile;
};

/// Tests on the days given; those at the indexes in failed failed their checks and read 10 dB
/// everywhere, which would show as a steep fall wherever they were used.
std::vector<ThresholdTest> series(const QList<int> &days, const QList<int> &failed,
                                  const QList<Changed> &changed)
{
    std::vector<ThresholdTest> tests;
    // Advances with the usable tests alone, so that inserting a failed test does not shift the
    // noise of later ones. With days 0, 120, 240, 300, 360 and index 3 failed, day 360 still gets
    // Noise[3], as it does in the series without the failed test.
    int k = 0;
    for (int i = 0; i < days.size(); ++i) {
        ThresholdTest test{onDay(days[i]), QStringLiteral("t%1.ovfx.json").arg(i),
                           !failed.contains(i), pattern242()};
        for (ThresholdValue &v : test.values) {
            Profile profile = Profile::Stable;
            for (const Changed &c : changed)
                if (c.place == QPointF(v.xDeg, v.yDeg))
                    profile = c.profile;
            v.db = test.usable ? profileDb(profile, k, days[i]) : 10;
        }
        k += test.usable;
        tests.push_back(test);
    }
    return tests;
}

// Returns a reference into trend, so trend must outlive it. A missing place is a mistake in the
// test itself; qFatal ends the program and does not come back, which is why no return follows the
// loop.
const LocationTrend &at(const ThresholdTrend &trend, QPointF place)
{
    for (const LocationTrend &l : trend.locations)
        if (QPointF(l.xDeg, l.yDeg) == place)
            return l;
    qFatal("no location at %g, %g", place.x(), place.y());
}

// Keeps the order of trend.locations. verdict() compares this list as a whole, so the expected
// places have to be written in that order, here from left to right along a row.
QList<QPointF> worseningPlaces(const ThresholdTrend &trend)
{
    QList<QPointF> places;
    for (const LocationTrend &l : trend.locations)
        if (l.worsening)
            places << QPointF(l.xDeg, l.yDeg);
    return places;
}

QList<Changed> changedAt(const QList<QPointF> &places, Profile profile)
{
    QList<Changed> changed;
    for (const QPointF &p : places)
        changed << Changed{p, profile};
    return changed;
}

// The tolerance scales with the expected value, so a p of 8e-05 is held as closely as a slope of
// -2. For an expected 0 the scale is 1e-300, which in practice asks for equality.
bool near(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::max(std::fabs(expected), 1e-300);
}

// A macro, because QVERIFY2 returns from the function it stands in: a failure has to leave the
// test slot itself, not a helper. It also lets the message name the expression. actual appears
// twice in the expansion, so it must have no side effects.
#define COMPARE_NEAR(actual, expected, relative)                                                   \
    QVERIFY2(near(actual, expected, relative), qPrintable(QStringLiteral("%1 is %2, expected %3")  \
                                                              .arg(#actual)                        \
                                                              .arg(actual, 0, 'g', 12)             \
                                                              .arg(expected, 0, 'g', 12)))

// Three neighbours in one row, the smallest group for which the verdict rows below expect a
// suspicion. Arc and Other share no place, so a row can let one group worsen first and the other
// later.
const QList<QPointF> Arc{QPointF(-21, 9), QPointF(-15, 9), QPointF(-9, 9)};
const QList<QPointF> Other{QPointF(-21, -9), QPointF(-15, -9), QPointF(-9, -9)};
const QList<QPointF> BlindSpot{QPointF(15, 3), QPointF(15, -3)};
// Six dates give one evaluation with all six tests and an earlier one with five; mid(0, 5) cuts
// the series back to that earlier state.
const QList<int> Days{0, 120, 240, 360, 480, 600};
const QList<int> UnequalDays{0, 20, 200, 230, 600, 610};

} // namespace

// addColumn and QFETCH carry these types in a QVariant, which needs the declaration. It has to
// stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(QList<Changed>)
Q_DECLARE_METATYPE(TrendVerdict)

class TestThresholdTrend : public QObject
{
    Q_OBJECT
private slots:
    void studentQuantile_data();
    void studentQuantile();
    void studentCdf_data();
    void studentCdf();
    void incompleteBeta_data();
    void incompleteBeta();
    void fitLine_data();
    void fitLine();
    void fitLine_none();
    void worsening_data();
    void worsening();
    void locationFit_data();
    void locationFit();
    void verdict_data();
    void verdict();
    void failedTestLeftOut();
    void changeMap_data();
    void changeMap();
    void floorValues();
    void meanSlope_data();
    void meanSlope();
    void noiseGivesNoVerdict_data();
    void noiseGivesNoVerdict();
    void orderedByStart();
    void differentLocationsRefused();
    void texts_data();
    void texts();
    void testLines();
};

void TestThresholdTrend::studentQuantile_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("df");
    QTest::addColumn<double>("t"); // from standard tables, six decimals
    QTest::newRow("0.975, 1") << 0.975 << 1.0 << 12.706205;
    QTest::newRow("0.975, 3") << 0.975 << 3.0 << 3.182446;
    QTest::newRow("0.975, 4") << 0.975 << 4.0 << 2.776445;
    QTest::newRow("0.975, 10") << 0.975 << 10.0 << 2.228139;
    QTest::newRow("0.975, 30") << 0.975 << 30.0 << 2.042272;
    QTest::newRow("0.99, 3") << 0.99 << 3.0 << 4.540703;
    QTest::newRow("0.995, 3") << 0.995 << 3.0 << 5.840909;
    QTest::newRow("0.95, 5") << 0.95 << 5.0 << 2.015048;
    // Mirrors the row for 0.99: the distribution is symmetric about 0, so the same t comes back
    // with its sign changed. The next row does the same for 0.975 with 4 degrees of freedom.
    QTest::newRow("0.01, 3") << 0.01 << 3.0 << -4.540703;
    QTest::newRow("0.025, 4") << 0.025 << 4.0 << -2.776445;
}

void TestThresholdTrend::studentQuantile()
{
    QFETCH(double, p);
    QFETCH(double, df);
    QFETCH(double, t);
    // Half a unit in the sixth decimal, which is the precision of the table. The way back through
    // cdf is held to 1e-5 only, because it starts from the rounded t.
    QVERIFY2(std::fabs(studentt::quantile(p, df) - t) < 5e-7,
             qPrintable(QString::number(studentt::quantile(p, df), 'f', 9)));
    COMPARE_NEAR(studentt::cdf(t, df), p, 1e-5);
}

void TestThresholdTrend::studentCdf_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("df");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("density");
    // One and two degrees of freedom have closed forms: 1/2 + atan(t)/pi and 1/(pi (1 + t^2))
    // (Cauchy), 1/2 + t / (2 sqrt(2 + t^2)) and (2 + t^2)^(-3/2).
    const double pi = std::acos(-1.0);
    for (const double t : {-30.0, -3.0, -0.5, 0.0, 0.5, 3.0})
        QTest::addRow("df 1, t %g", t)
            << t << 1.0 << 0.5 + std::atan(t) / pi << 1 / (pi * (1 + t * t));
    // At t = -100 the closed form gives a p of about 0.00005. An absolute tolerance of 1e-6 would
    // let that be wrong by 2 %, so studentCdf compares relatively and the far tail is tested as
    // strictly as the middle.
    for (const double t : {-100.0, -4.0, -1.0, 2.0, 7.0})
        QTest::addRow("df 2, t %g", t)
            << t << 2.0 << 0.5 + t / (2 * std::sqrt(2 + t * t)) << std::pow(2 + t * t, -1.5);
    // As df grows the distribution nears the standard normal: P(Z <= -2.32634787) = 0.01.
    const double z = -2.32634787;
    QTest::newRow("df 1e9") << z << 1e9 << 0.01 << std::exp(-z * z / 2) / std::sqrt(2 * pi);
}

void TestThresholdTrend::studentCdf()
{
    QFETCH(double, t);
    QFETCH(double, df);
    QFETCH(double, p);
    QFETCH(double, density);
    COMPARE_NEAR(studentt::cdf(t, df), p, 1e-6);
    COMPARE_NEAR(studentt::density(t, df), density, 1e-6);
}

void TestThresholdTrend::incompleteBeta_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // I_x(a, 1) = x^a, I_x(1, b) = 1 - (1 - x)^b, I_1/2(a, a) = 1/2.
    QTest::newRow("a 2.5, b 1, x 0.3") << 2.5 << 1.0 << 0.3 << std::pow(0.3, 2.5);
    QTest::newRow("a 1, b 4, x 0.9") << 1.0 << 4.0 << 0.9 << 1 - std::pow(0.1, 4);
    QTest::newRow("a 1, b 0.5, x 0.2") << 1.0 << 0.5 << 0.2 << 1 - std::sqrt(0.8);
    QTest::newRow("a 7, b 7, x 0.5") << 7.0 << 7.0 << 0.5 << 0.5;
    QTest::newRow("x 0") << 3.0 << 2.0 << 0.0 << 0.0;
    QTest::newRow("x 1") << 3.0 << 2.0 << 1.0 << 1.0;
}

void TestThresholdTrend::incompleteBeta()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, x);
    QFETCH(double, expected);
    // The tolerance is absolute, since the row for x = 0 expects 0 and a relative one would leave
    // no room there.
    QVERIFY2(std::fabs(studentt::incompleteBeta(a, b, x) - expected) < 1e-12,
             qPrintable(QString::number(studentt::incompleteBeta(a, b, x), 'g', 15)));
}

void TestThresholdTrend::fitLine_data()
{
    QTest::addColumn<QList<double>>("days");
    QTest::addColumn<QList<double>>("db");
    // In the first row the days lie up to 240 either side of their mean, and the slope is -732 /
    // 144000 dB a day, which times 365.25 is -1.8566875 dB/year. The line passes the mean, 28.8
    // dB, at day 240 and so 28.8 + 1.22 = 30.02 at day 0, the intercept.
    QTest::addColumn<double>("slope"); // dB/year
    QTest::addColumn<double>("intercept");
    QTest::addColumn<double>("error");
    QTest::addColumn<double>("p");
    // The interval is the slope less and plus its error times the 0.975 quantile of t with n - 2
    // degrees of freedom. In the first row that is 3.182446 * 0.0766 = 0.2438, so it runs from
    // -2.1005 to -1.6129.
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Rows of FITS in trend_reference.py, with its figures.
    QTest::newRow("five, every 120 days")
        << QList<double>{0, 120, 240, 360, 480} << QList<double>{30.0, 29.4, 28.9, 28.1, 27.6}
        << -1.8566875 << 30.02 << 0.0765993618745 << 7.695645607e-05 << -2.100460856
        << -1.612914144;
    QTest::newRow("six, unequal spacing")
        << QList<double>{0, 35, 190, 420, 800, 830} << QList<double>{28, 28.5, 27, 26.5, 25, 26}
        << -1.18613093962 << 28.0646579455 << 0.238715262468 << 0.003828980085 << -1.848910762
        << -0.5233511176;
    // The slope is steeper than -1 dB/year, but the scatter is large: p is 0.088 and the interval
    // reaches above zero.
    QTest::newRow("steep but noisy")
        << QList<double>{0, 180, 365, 550, 730} << QList<double>{30, 28, 29.5, 26.5, 27.5}
        << -1.29784263959 << 29.5969543147 << 0.73528070341 << 0.08786560157 << -3.637833998
        << 1.042148718;
    // This row and the next differ by 0.1 dB in three values and have the same slope, yet p moves
    // from 0.0081 to 0.0147 and so crosses the 0.01 limit of isWorsening.
    QTest::newRow("p just under 1 %")
        << QList<double>{0, 120, 240, 360, 480} << QList<double>{30, 29, 29.2, 27.8, 27.6}
        << -1.82625 << 29.92 << 0.371952393907 << 0.008088932216 << -3.009968522 << -0.6425314783;
    QTest::newRow("p just over 1 %")
        << QList<double>{0, 120, 240, 360, 480} << QList<double>{30, 28.9, 29.3, 27.7, 27.6}
        << -1.82625 << 29.9 << 0.464940492384 << 0.01468524744 << -3.305898152 << -0.3466018478;
    // The interval includes zero although p is below 5 %. p is one-sided, while the interval
    // leaves 2.5 % on each side, so a p of 0.031 is not small enough to keep zero out.
    QTest::newRow("p between 1 % and 5 %")
        << QList<double>{0, 182, 365, 547, 730} << QList<double>{30, 28.5, 29, 27, 27.5}
        << -1.30017642319 << 29.6985745631 << 0.444471059951 << 0.03061839185 << -2.714681706
        << 0.1143288594;
    // Hardly any scatter makes p tiny, but the slope does not reach -1 dB/year, so a line like
    // this does not count as worsening.
    QTest::newRow("significant but shallow")
        << QList<double>{0, 365, 730, 1096, 1461} << QList<double>{30, 29.2, 28.4, 27.6, 26.9}
        << -0.779893063104 << 29.9795726031 << 0.0115473973609 << 3.576393204e-06 << -0.8166420352
        << -0.743144091;
    // p is one-sided towards a decline, so a clear rise gives a value near 1 and not a small one.
    QTest::newRow("ten, rising") << QList<double>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}
                                 << QList<double>{20, 21, 20.5, 22, 21.5, 23, 22, 23.5, 24, 23}
                                 << 1.42779545455 << 20.2909090909 << 0.251055057283 << 0.9997694245
                                 << 0.8488614543 << 2.006729455;
    QTest::newRow("floor values as 11.2")
        << QList<double>{0, 120, 240, 360, 480} << QList<double>{20, 17, 14, 11.2, 11.2}
        << -7.122375 << 19.36 << 1.056141777 << 0.003329510167 << -10.4834895 << -3.761260504;
}

void TestThresholdTrend::fitLine()
{
    QFETCH(QList<double>, days);
    QFETCH(QList<double>, db);
    QFETCH(double, slope);
    QFETCH(double, intercept);
    QFETCH(double, error);
    QFETCH(double, p);
    QFETCH(double, low);
    QFETCH(double, high);
    std::vector<double> years;
    for (const double d : days)
        years.push_back(d / 365.25);
    // The :: is needed, because inside the class the plain name means the test slot. The times
    // passed are years of 365.25 days, the factor contained in the reference slopes.
    const auto fit = ::fitLine(years, std::vector<double>(db.begin(), db.end()));
    QVERIFY(fit);
    QCOMPARE(fit->n, int(days.size()));
    COMPARE_NEAR(fit->slope, slope, 1e-9);
    COMPARE_NEAR(fit->intercept, intercept, 1e-9);
    COMPARE_NEAR(fit->slopeError, error, 1e-9);
    COMPARE_NEAR(fit->pDecline, p, 1e-6);
    COMPARE_NEAR(fit->low95, low, 1e-8);
    COMPARE_NEAR(fit->high95, high, 1e-8);
}

void TestThresholdTrend::fitLine_none()
{
    // There is no line for two points, which leave nothing to estimate the error from, for equal
    // times, which have no slope, or for lists of unequal length. The result is then empty and not
    // a slope of zero, so callers have to test it before use.
    QVERIFY(!::fitLine({0, 1}, {30, 29}));
    QVERIFY(!::fitLine({0.5, 0.5, 0.5}, {30, 29, 28}));
    QVERIFY(!::fitLine({0, 1, 2}, {30, 29}));
    // A perfect fit has no error; its p says which way it goes.
    const auto falling = ::fitLine({0, 0.5, 1, 2}, {30, 29, 28, 26});
    QVERIFY(falling);
    QCOMPARE(falling->slope, -2.0);
    QCOMPARE(falling->pDecline, 0.0);
    QCOMPARE(falling->low95, -2.0);
    // Without scatter the t statistic would divide by zero, and for a level line it would be 0 /
    // 0. p then goes by direction alone: 0 for a fall, 0.5 for a level line and 1 for a rise.
    QCOMPARE(::fitLine({0, 0.5, 1}, {30, 30, 30})->pDecline, 0.5);
    QCOMPARE(::fitLine({0, 0.5, 1}, {28, 29, 30})->pDecline, 1.0);
}

void TestThresholdTrend::worsening_data()
{
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("p");
    QTest::addColumn<bool>("worsening");
    // Both limits must be met: a slope of -1 dB/year or steeper, with -1 itself included, and a p
    // below 0.01, with 0.01 itself excluded. A rise fails however small its p is.
    QTest::newRow("-1 dB/year, p 0.0099") << -1.0 << 0.0099 << true;
    QTest::newRow("-0.999 dB/year, p 0") << -0.999 << 0.0 << false;
    QTest::newRow("-1 dB/year, p 0.01") << -1.0 << 0.01 << false;
    QTest::newRow("-5 dB/year, p 0.0101") << -5.0 << 0.0101 << false;
    QTest::newRow("-5 dB/year, p 0.001") << -5.0 << 0.001 << true;
    QTest::newRow("+5 dB/year, p 0") << 5.0 << 0.0 << false;
}

void TestThresholdTrend::worsening()
{
    QFETCH(double, slope);
    QFETCH(double, p);
    QFETCH(bool, worsening);
    LinearFit fit;
    fit.slope = slope;
    fit.pDecline = p;
    QCOMPARE(isWorsening(fit), worsening);
}

// A location's line in a whole series: dates to years, failed tests left out, as the script.
void TestThresholdTrend::locationFit_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<int>("profile");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("error");
    QTest::addColumn<double>("p");
    QTest::addColumn<bool>("worsening");
    const auto d = Days;
    const auto u = UnequalDays;
    const int decline = int(Profile::Decline);
    // Rows of SERIES in trend_reference.py, with its figures.
    QTest::newRow("decline, five tests") << d.mid(0, 5) << QList<int>() << decline << -2.12175
                                         << 0.210877185822 << 0.0010452368 << true;
    // The noise alone slopes by -0.0261 dB/year, as the stable row shows, so the decline comes to
    // -2 - 0.0261 = -2.0261. The error equals that of the stable row, since adding an exact line
    // adds no scatter.
    QTest::newRow("decline, six tests") << d << QList<int>() << decline << -2.02608928571
                                        << 0.148689432376 << 8.397941575e-05 << true;
    // The failed test on day 300 reads 10 dB and would bend the line sharply. The figures equal
    // those of the row above because it is left out of the fit.
    QTest::newRow("decline, six tests and a failed one")
        << QList<int>{0, 120, 240, 300, 360, 480, 600} << QList<int>{3} << decline << -2.02608928571
        << 0.148689432376 << 8.397941575e-05 << true;
    QTest::newRow("unequal days, five tests")
        << u.mid(0, 5) << QList<int>() << decline << -2.12237757732 << 0.159909114772
        << 0.0004621548782 << true;
    QTest::newRow("unequal days, six tests") << u << QList<int>() << decline << -2.04455890386
                                             << 0.121809193395 << 3.691778028e-05 << true;
    // Worsening with five tests but no longer with six: the sixth value is back at 30.1 dB, which
    // turns -3.1 dB/year into -0.9 with a p of 0.27. verdict_data uses this profile for a fall
    // that does not last.
    QTest::newRow("falls then back, five tests")
        << d.mid(0, 5) << QList<int>() << int(Profile::Back) << -3.12175 << 0.210877185822
        << 0.000334384813 << true;
    QTest::newRow("falls then back, six tests")
        << d << QList<int>() << int(Profile::Back) << -0.883232142857 << 1.29976111477
        << 0.2670448512 << false;
    // The reverse of the rows above: the fifth value is 1.5 dB high and keeps p at 0.017, above
    // the limit, and the sixth brings it down to 0.0027. Such a place worsens in the latest
    // evaluation but not in the one before it.
    QTest::newRow("late fall, five tests") << d.mid(0, 5) << QList<int>() << int(Profile::Late)
                                           << -1.708625 << 0.459596171247 << 0.01693083297 << false;
    QTest::newRow("late fall, six tests") << d << QList<int>() << int(Profile::Late) << -2.13475
                                          << 0.388656745054 << 0.002676974416 << true;
    QTest::newRow("stable, six tests")
        << d << QList<int>() << int(Profile::Stable) << -0.0260892857143 << 0.148689432376
        << 0.4346205404 << false;
}

void TestThresholdTrend::locationFit()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<int>, failed);
    QFETCH(int, profile);
    QFETCH(double, slope);
    QFETCH(double, error);
    QFETCH(double, p);
    QFETCH(bool, worsening);
    const QPointF place(-15, 9);
    const ThresholdTrend trend =
        analyseThresholdTrend(series(days, failed, {Changed{place, Profile(profile)}}), Floor);
    const LocationTrend &location = at(trend, place);
    QVERIFY(location.fit);
    QCOMPARE(location.fit->n, int(days.size() - failed.size()));
    COMPARE_NEAR(location.fit->slope, slope, 1e-9);
    COMPARE_NEAR(location.fit->slopeError, error, 1e-9);
    COMPARE_NEAR(location.fit->pDecline, p, 1e-6);
    QCOMPARE(location.worsening, worsening);
}

void TestThresholdTrend::verdict_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<QList<Changed>>("changed");
    QTest::addColumn<TrendVerdict>("verdict");
    QTest::addColumn<QList<QPointF>>("worsening");
    // Locations that worsen both with all usable tests and without the latest one. With five
    // usable tests the earlier evaluation would have four, too few to judge, so the count is 0
    // there.
    QTest::addColumn<int>("bothTimes");
    const QList<int> none;
    const QList<QPointF> nowhere;
    const auto arc = changedAt(Arc, Profile::Decline);
    QTest::newRow("stable, six tests")
        << Days << none << QList<Changed>() << TrendVerdict::NoChange << nowhere << 0;
    QTest::newRow("decline at three, four tests")
        << Days.mid(0, 4) << none << arc << TrendVerdict::TooFew << nowhere << 0;
    // Three worsening locations are enough for a possible change. The next row adds a sixth test,
    // the same three worsen again, and the verdict becomes strong.
    QTest::newRow("decline at three, five tests")
        << Days.mid(0, 5) << none << arc << TrendVerdict::Possible << Arc << 0;
    QTest::newRow("decline at three, six tests")
        << Days << none << arc << TrendVerdict::Strong << Arc << 3;
    // Both locations are listed, and both worsen twice, but there is still no verdict: two are too
    // few, however often they repeat.
    QTest::newRow("decline at two, six tests")
        << Days << none << changedAt(Arc.mid(0, 2), Profile::Decline) << TrendVerdict::NoChange
        << Arc.mid(0, 2) << 2;
    // Four places decline here, but the two in the blind spot enter neither the list nor the
    // count. If they did, the row would pass the limit of three.
    QTest::newRow("decline at two and the blind spot")
        << Days << none << changedAt(Arc.mid(0, 2) + BlindSpot, Profile::Decline)
        << TrendVerdict::NoChange << Arc.mid(0, 2) << 2;
    QTest::newRow("unequal days, five tests")
        << UnequalDays.mid(0, 5) << none << arc << TrendVerdict::Possible << Arc << 0;
    QTest::newRow("unequal days, six tests")
        << UnequalDays << none << arc << TrendVerdict::Strong << Arc << 3;
    QTest::newRow("a failed test in the middle")
        << QList<int>{0, 120, 240, 300, 360, 480, 600} << QList<int>{3} << arc
        << TrendVerdict::Strong << Arc << 3;
    // Five tests are handed over, but the minimum applies to the usable ones, and four remain.
    QTest::newRow("a failed test leaves four") << QList<int>{0, 120, 240, 300, 360} << QList<int>{3}
                                               << arc << TrendVerdict::TooFew << nowhere << 0;
    QTest::newRow("falls then back")
        << Days << none << changedAt(Arc, Profile::Back) << TrendVerdict::NoChange << nowhere << 0;
    // These places worsen with six tests and not with five, so none worsens both times and the
    // verdict stays at possible.
    QTest::newRow("late fall") << Days << none << changedAt(Other, Profile::Late)
                               << TrendVerdict::Possible << Other << 0;
    // Three locations worsened at the previous evaluation and three others now: not the same
    // locations twice, so no stronger suspicion.
    QTest::newRow("worsening moves to other locations")
        << Days << none << changedAt(Arc, Profile::Back) + changedAt(Other, Profile::Late)
        << TrendVerdict::Possible << Other << 0;
}

void TestThresholdTrend::verdict()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<int>, failed);
    QFETCH(QList<Changed>, changed);
    QFETCH(TrendVerdict, verdict);
    QFETCH(QList<QPointF>, worsening);
    QFETCH(int, bothTimes);
    const ThresholdTrend trend = analyseThresholdTrend(series(days, failed, changed), Floor);
    QCOMPARE(trend.verdict, verdict);
    QCOMPARE(worseningPlaces(trend), worsening);
    QCOMPARE(trend.worseningNow, int(worsening.size()));
    QCOMPARE(trend.worseningBothTimes, bothTimes);
    QCOMPARE(trend.usableTests, int(days.size() - failed.size()));
    QCOMPARE(trend.leftOut, int(failed.size()));
}

// A failed test, wherever it lies, changes nothing but the list and the plot.
void TestThresholdTrend::failedTestLeftOut()
{
    const auto arc = changedAt(Arc, Profile::Decline);
    const ThresholdTrend without = analyseThresholdTrend(series(Days, {}, arc), Floor);
    // Early, in the middle and after the last usable test: lower_bound gives the indexes 1, 3 and
    // 6. They keep the days in order and also tell series() which test is to fail.
    for (const int day : {60, 300, 700}) {
        QList<int> days = Days;
        const int index = int(std::lower_bound(days.begin(), days.end(), day) - days.begin());
        days.insert(index, day);
        const ThresholdTrend with = analyseThresholdTrend(series(days, {index}, arc), Floor);
        QCOMPARE(with.tests.size(), size_t(7));
        QCOMPARE(with.means.size(), size_t(7));
        QCOMPARE(with.means[size_t(index)].usable, false);
        // The failed test keeps its own mean, the 10 dB from series(), so that it can be shown.
        // The slopes, changes and verdict compared below must not be touched by it.
        QCOMPARE(with.means[size_t(index)].meanDb, 10.0);
        QCOMPARE(with.verdict, without.verdict);
        QCOMPARE(with.meanFit->slope, without.meanFit->slope);
        for (size_t i = 0; i < with.locations.size(); ++i) {
            QCOMPARE(with.locations[i].change, without.locations[i].change);
            QCOMPARE(with.locations[i].fit->slope, without.locations[i].fit->slope);
            QCOMPARE(with.locations[i].fit->pDecline, without.locations[i].fit->pDecline);
            QCOMPARE(with.locations[i].worsening, without.locations[i].worsening);
        }
    }
}

void TestThresholdTrend::changeMap_data()
{
    // One location's values in order: a number in dB, "<11" below the range, "f" after a
    // value for a test whose checks failed.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("hasMap");
    QTest::addColumn<QString>("label");
    // The change is the latest usable value less the mean of the first two usable ones: 25 - (30 +
    // 28) / 2 = -4. The 27 in between does not count.
    QTest::newRow("loss") << QStringList{"30", "28", "27", "25"} << true << "-4";
    // 23 - 20.5 = 2.5 becomes +3, and in the next row 27 - 29.5 = -2.5 becomes -3. A gain carries
    // a plus sign, while a change that rounds to 0 has no sign.
    QTest::newRow("gain, a half away from zero") << QStringList{"20", "21", "23"} << true << "+3";
    QTest::newRow("loss, a half away from zero") << QStringList{"30", "29", "27"} << true << "-3";
    QTest::newRow("small gain rounds to none") << QStringList{"30", "29", "29.9"} << true << "0";
    QTest::newRow("none") << QStringList{"30", "30", "30"} << true << "0";
    // Both baseline tests and the latest one are below the range, so the label says <11 instead of
    // a misleading 0. The 25 in between makes no difference.
    QTest::newRow("still below the range")
        << QStringList{"<11", "<11", "25", "<11"} << true << "<11";
    // Baseline (11.2 + 13) / 2 = 12.1, latest 11.2.
    QTest::newRow("below in one baseline test") << QStringList{"<11", "13", "<11"} << true << "-1";
    QTest::newRow("risen from below") << QStringList{"<11", "<11", "15"} << true << "+4";
    QTest::newRow("fallen below") << QStringList{"20", "19", "<11"} << true << "-8";
    // The baseline skips the failed 10 dB and takes 30 and 28. In the next row the latest test
    // failed, so 26 counts as the latest. Both come to 26 - 29 = -3.
    QTest::newRow("failed second test") << QStringList{"30", "10f", "28", "26"} << true << "-3";
    QTest::newRow("failed latest test") << QStringList{"30", "28", "26", "10f"} << true << "-3";
    // The second test is part of the baseline and the latest one too: 27 - 28.5 = -1.5, shown as
    // -2. With a single usable test there is no baseline and hence no map.
    QTest::newRow("two usable tests") << QStringList{"30", "27"} << true << "-2";
    QTest::newRow("one usable test") << QStringList{"30", "27f"} << false << "";
}

void TestThresholdTrend::changeMap()
{
    QFETCH(QStringList, values);
    QFETCH(bool, hasMap);
    QFETCH(QString, label);
    const QPointF place(3, -15);
    std::vector<ThresholdTest> tests;
    for (int k = 0; k < values.size(); ++k) {
        ThresholdTest test{onDay(100 * k), QString(), !values[k].endsWith('f'), pattern242()};
        for (ThresholdValue &v : test.values) {
            if (QPointF(v.xDeg, v.yDeg) != place)
                continue;
            v.belowFloor = values[k] == "<11";
            v.db = v.belowFloor ? -3 : QString(values[k]).remove('f').toDouble();
        }
        tests.push_back(test);
    }
    const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(trend.hasChangeMap, hasMap);
    const LocationTrend &location = at(trend, place);
    QCOMPARE(location.change.has_value(), hasMap);
    QCOMPARE(location.stillBelowFloor, label == "<11");
    QCOMPARE(thresholdtrendtext::changeLabel(location), label);
    // Every other location stays at 30 dB.
    if (hasMap)
        QCOMPARE(*at(trend, QPointF(-3, 3)).change, 0);
}

// Below-range values count as the floor; their stored number is never read.
void TestThresholdTrend::floorValues()
{
    const QPointF falling(-9, -21);
    const QPointF below(9, 21);
    std::vector<ThresholdTest> tests;
    const QStringList fall{"20", "17", "14", "<11", "<11"};
    for (int k = 0; k < 5; ++k) {
        ThresholdTest test{onDay(120 * k), QString(), true, pattern242()};
        for (ThresholdValue &v : test.values) {
            const QPointF place(v.xDeg, v.yDeg);
            if (place == below || (place == falling && fall[k] == "<11")) {
                v.belowFloor = true;
                // The stored number differs from test to test, falling by 1 dB every 120 days. If
                // it were read, the location below the range would slope by about -3 dB/year,
                // where a slope of exactly 0 is expected.
                v.db = -5 - k;
            } else if (place == falling) {
                v.db = fall[k].toDouble();
            }
        }
        tests.push_back(test);
    }
    const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    // The row "floor values as 11.2" of trend_reference.py.
    const LocationTrend &f = at(trend, falling);
    COMPARE_NEAR(f.fit->slope, -7.122375, 1e-9);
    COMPARE_NEAR(f.fit->pDecline, 0.003329510167, 1e-6);
    QVERIFY(f.worsening);
    QCOMPARE(*f.change, -7); // 11.2 - (20 + 17) / 2
    // The latest value is at the floor, but the baseline of 18.5 dB was above it, so the location
    // shows a change in dB and is not marked as still below.
    QVERIFY(!f.stillBelowFloor);
    const LocationTrend &b = at(trend, below);
    QCOMPARE(b.fit->slope, 0.0);
    QVERIFY(!b.worsening);
    QVERIFY(b.stillBelowFloor);
    // The means: 50 locations at 30 dB and two as the floor or the falling values.
    QCOMPARE(trend.means[0].meanDb, (50 * 30 + 20 + Floor) / 52);
    QCOMPARE(trend.means[4].meanDb, (50 * 30 + 2 * Floor) / 52);
}

void TestThresholdTrend::meanSlope_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<bool>("given");
    const QList<int> none;
    QTest::newRow("five over 480 days") << QList<int>{0, 120, 240, 360, 480} << none << true;
    // 10 January to 10 July is six calendar months, 181 days.
    QTest::newRow("five over six months") << QList<int>{0, 45, 90, 135, 181} << none << true;
    // Here the limit falls between 180 and 181 days. Half of 365.25 days, 182.6, would refuse the
    // row above as well, so a fixed half year must not replace the calendar months.
    QTest::newRow("five a day short") << QList<int>{0, 45, 90, 135, 180} << none << false;
    QTest::newRow("four over a year") << QList<int>{0, 120, 240, 365} << none << false;
    // The five usable tests cover 150 days. The failed one on day 400 must not stretch them to the
    // span that is asked for.
    QTest::newRow("a failed test makes the span")
        << QList<int>{0, 30, 60, 90, 150, 400} << QList<int>{5} << false;
    QTest::newRow("a failed test leaves four")
        << QList<int>{0, 120, 240, 360, 480} << QList<int>{2} << false;
}

// The mean over the locations outside the blind spot, and its slope; each location's values
// are those of the row "five, every 120 days" of trend_reference.py, the blind spot's 0 dB.
void TestThresholdTrend::meanSlope()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<int>, failed);
    QFETCH(bool, given);
    const double db[] = {30.0, 29.4, 28.9, 28.1, 27.6, 27.0};
    std::vector<ThresholdTest> tests;
    int k = 0;
    for (int i = 0; i < days.size(); ++i) {
        ThresholdTest test{onDay(days[i]), QString(), !failed.contains(i), pattern242()};
        // With the 0 dB of the blind spot averaged in, the first mean would be 52 * 30 / 54 = 28.9
        // and not 30, and the slope would shrink in the same proportion. A failed test reads db[k]
        // as well, but k moves on only after a usable one.
        for (ThresholdValue &v : test.values)
            v.db = v.blindSpot ? 0 : db[k];
        k += test.usable;
        tests.push_back(test);
    }
    const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(trend.means.size(), size_t(days.size()));
    // The locations outside the blind spot share one value, so the mean has to equal that of
    // values[0], which is one of them; 1e-12 allows for rounding in the sum.
    for (size_t i = 0; i < trend.means.size(); ++i)
        QVERIFY(std::fabs(trend.means[i].meanDb - tests[i].values[0].db) < 1e-12);
    QCOMPARE(trend.meanFit.has_value(), given);
    // The reference slope and interval belong to the days of this row alone. The text shows them
    // to two decimals, so -1.8566875 reads -1.86.
    if (QTest::currentDataTag() == QLatin1String("five over 480 days")) {
        COMPARE_NEAR(trend.meanFit->slope, -1.8566875, 1e-9);
        COMPARE_NEAR(trend.meanFit->low95, -2.100460856, 1e-8);
        COMPARE_NEAR(trend.meanFit->high95, -1.612914144, 1e-8);
        QCOMPARE(thresholdtrendtext::meanSlope(trend),
                 QStringLiteral("平均感度の傾き: -1.86 dB/年 (95%信頼区間 -2.10 ～ -1.61 dB/年)"));
    }
    if (!given)
        QCOMPARE(thresholdtrendtext::meanSlope(trend),
                 QStringLiteral("平均感度の傾きには、6か月以上にわたる5回分以上の閾値検査の結果"
                                "が必要です"));
}

void TestThresholdTrend::noiseGivesNoVerdict_data()
{
    QTest::addColumn<int>("spacing"); // days between tests
    QTest::addColumn<bool>("normal"); // Gaussian with SD 2 dB, else uniform within ±2 dB
    QTest::newRow("uniform, every month") << 30 << false;
    QTest::newRow("uniform, every 4 months") << 120 << false;
    QTest::newRow("uniform, every 6 months") << 182 << false;
    QTest::newRow("normal, every 4 months") << 120 << true;
}

// A stable field of 28 dB measured six times with noise at every location: at most 5 % of
// seeded runs may give a verdict of change.
void TestThresholdTrend::noiseGivesNoVerdict()
{
    QFETCH(int, spacing);
    QFETCH(bool, normal);
    constexpr int Runs = 400;
    int verdicts = 0;
    int worsening = 0;
    for (int run = 0; run < Runs; ++run) {
        // Each run has its own fixed seed, so the noise differs between runs but is the same
        // whenever the test is executed. The limits at the end are therefore met or missed
        // repeatably.
        QRandomGenerator random(quint32(1000 + run));
        const auto noise = [&] {
            if (!normal)
                return 4 * random.generateDouble() - 2;
            // Box-Muller; 1 - u keeps the logarithm's argument above zero.
            const double u = 1 - random.generateDouble();
            const double v = random.generateDouble();
            // The square root and cosine make a standard normal value from two uniform ones, and
            // the factor 2 in front sets the standard deviation of 2 dB.
            return 2 * std::sqrt(-2 * std::log(u)) * std::cos(2 * std::acos(-1.0) * v);
        };
        std::vector<ThresholdTest> tests;
        for (int k = 0; k < 6; ++k) {
            ThresholdTest test{onDay(k * spacing), QString(), true, pattern242()};
            for (ThresholdValue &v : test.values)
                v.db = 28 + noise();
            tests.push_back(test);
        }
        const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
        // TooFew would be counted as a verdict below, since it also differs from NoChange. Six
        // usable tests are enough to judge, so it must not occur.
        QVERIFY(trend.verdict != TrendVerdict::TooFew);
        verdicts += trend.verdict != TrendVerdict::NoChange;
        worsening += trend.worseningNow;
    }
    qInfo("%s: %d of %d runs gave a verdict; %.2f worsening locations per run",
          QTest::currentDataTag(), verdicts, Runs, double(worsening) / Runs);
    QVERIFY(worsening > 0); // the noise is strong enough to reach the criterion at times
    QVERIFY2(verdicts <= Runs / 20, qPrintable(QString::number(verdicts)));
}

void TestThresholdTrend::orderedByStart()
{
    std::vector<ThresholdTest> tests = series(Days, {}, changedAt(Arc, Profile::Decline));
    // The file names were given before the order was reversed, so t0 has to come back to the
    // front. The verdict shows that the fits and the earlier evaluation go by the sorted order
    // too, as six tests in reverse would otherwise seem to improve or lose the wrong one.
    std::reverse(tests.begin(), tests.end());
    const ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(trend.tests.front().fileName, QStringLiteral("t0.ovfx.json"));
    QCOMPARE(trend.tests.back().fileName, QStringLiteral("t5.ovfx.json"));
    QVERIFY(trend.means.front().start < trend.means.back().start);
    QCOMPARE(trend.verdict, TrendVerdict::Strong);
}

void TestThresholdTrend::differentLocationsRefused()
{
    std::vector<ThresholdTest> tests = series(Days, {}, {});
    // One location moves by two degrees while their number stays the same, which a comparison of
    // sizes would miss. The second case drops a location instead. Either way the message names the
    // file on its second line.
    tests[3].values[7].xDeg += 2;
    tests[3].fileName = QStringLiteral("moved.ovfx.json");
    ThresholdTrend trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(trend.refusal, QStringLiteral("検査点の異なる結果は比較できません\nmoved.ovfx.json"));
    QVERIFY(trend.tests.empty());
    QVERIFY(trend.locations.empty());
    tests = series(Days, {}, {});
    tests[4].values.pop_back();
    tests[4].fileName = QStringLiteral("short.ovfx.json");
    trend = analyseThresholdTrend(tests, Floor);
    QCOMPARE(trend.refusal, QStringLiteral("検査点の異なる結果は比較できません\nshort.ovfx.json"));
    QVERIFY(analyseThresholdTrend(series(Days, {}, {}), Floor).refusal.isEmpty());
}

void TestThresholdTrend::texts_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<int>>("failed");
    QTest::addColumn<QList<Changed>>("changed");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("advice");
    const QString seeADoctor =
        QStringLiteral("感度が続けて下がっている点があります。眼科の受診をお勧めします。"
                       "この比較は診断の代わりではありません。");
    const auto arc = changedAt(Arc, Profile::Decline);
    QTest::newRow("four tests") << Days.mid(0, 4) << QList<int>() << arc
                                << QStringLiteral(
                                       "変化の判定には5回分以上の閾値検査の結果が必要です")
                                << QString();
    // Four usable tests remain, as in the row above, but the text differs: five tests are at hand,
    // so it says that they must also have passed their checks. Neither row gives advice, because
    // nothing has been judged.
    QTest::newRow("five tests, one failed")
        << Days.mid(0, 5) << QList<int>{1} << arc
        << QStringLiteral(
               "変化の判定には、信頼性の確認で基準を超えなかった閾値検査の結果が5回分以上"
               "必要です")
        << QString();
    QTest::newRow("no change") << Days << QList<int>() << QList<Changed>()
                               << QStringLiteral("くり返し現れる変化は見られません")
                               << QStringLiteral("この比較は診断の代わりではありません。見え方に"
                                                 "気になることがあるときは、眼科の受診をお勧め"
                                                 "します。");
    QTest::newRow("possible") << Days.mid(0, 5) << QList<int>() << arc
                              << QStringLiteral("変化の可能性があります") << seeADoctor;
    QTest::newRow("strong") << Days << QList<int>() << arc
                            << QStringLiteral("変化の疑いが強くなっています") << seeADoctor;
}

void TestThresholdTrend::texts()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<int>, failed);
    QFETCH(QList<Changed>, changed);
    QFETCH(QString, verdict);
    QFETCH(QString, advice);
    const ThresholdTrend trend = analyseThresholdTrend(series(days, failed, changed), Floor);
    QCOMPARE(thresholdtrendtext::verdict(trend), verdict);
    QCOMPARE(thresholdtrendtext::advice(trend), advice);
}

void TestThresholdTrend::testLines()
{
    // The third test is the second usable one, so it takes Noise[1] and reads 29.8 dB. The failed
    // one between them is still listed, with its mean of 10 dB and a note that the verdict does
    // not use it.
    const ThresholdTrend trend = analyseThresholdTrend(series({0, 120, 240}, {1}, {}), Floor);
    const DateTimeFormats formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("HH:mm")};
    // The stable locations read 30 dB plus the first usable tests' noise, 0.2 and -0.2.
    QCOMPARE(thresholdtrendtext::testLines(trend, formats),
             QStringList({QStringLiteral("2025/01/10 10:00  平均感度 30.2 dB  t0.ovfx.json"),
                          QStringLiteral("2025/05/10 10:00  平均感度 10.0 dB  t1.ovfx.json  "
                                         "[判定に使用せず]"),
                          QStringLiteral("2025/09/07 10:00  平均感度 29.8 dB  t2.ovfx.json")}));
}

QTEST_MAIN(TestThresholdTrend)
#include "tst_thresholdtrend.moc"
