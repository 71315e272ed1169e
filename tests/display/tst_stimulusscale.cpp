/*
 * Checks the conversion from grey levels to decibels and back. A spot's strength is its luminance
 * above the background's, and decibels fall as the spot gets brighter. The way back picks the
 * dimmest grey that is at least as strong as wanted and stays within the ends of the range, so
 * most wanted values give a grey slightly stronger than asked for.
 */
#include "display/stimulusscale.h"

#include <QtTest>

#include <cmath>

class TestStimulusScale : public QObject
{
    Q_OBJECT

private slots:
    void decibelsOfGreyLevels_data();
    void decibelsOfGreyLevels();
    void backgroundIsAboutTenCandelas();
    void rangeEndsAreWhiteAndOneLevelAboveBackground();
    void belowRangeTextNamesTheBrightestSpotsWholeDecibels();
    void greyForWantedDecibels_data();
    void greyForWantedDecibels();
    void greyForDecibels_everyLevelFindsItself();
    void greyForDecibels_isTheDimmestStrongEnough();
};

void TestStimulusScale::decibelsOfGreyLevels_data()
{
    QTest::addColumn<int>("grey");
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("decibels");
    // ΔL = 250·((g/255)^2.2 - (59/255)^2.2) cd/m², dB = 10·log10(3183 / ΔL), worked by hand.
    QTest::newRow("white") << 255 << 240.0132 << 11.2260;
    QTest::newRow("one above background") << 60 << 0.376180 << 39.2744;
    QTest::newRow("two above background") << 61 << 0.759960 << 36.2205;
    QTest::newRow("middle grey") << 128 << 44.8931 << 18.5066;
    QTest::newRow("67") << 67 << 3.22361 << 29.9449;
    QTest::newRow("200") << 200 << 136.5065 << 13.6768;
}

void TestStimulusScale::decibelsOfGreyLevels()
{
    QFETCH(int, grey);
    QFETCH(double, increment);
    QFETCH(double, decibels);
    // Increments run from 0.38 to 240, so their tolerance is relative; one fixed tolerance would
    // be too loose for the dim levels or too tight for white.
    QVERIFY2(std::abs(spotIncrement(grey) - increment) < 1e-3 * increment,
             qPrintable(QString::number(spotIncrement(grey), 'f', 6)));
    QVERIFY2(std::abs(spotDecibels(grey) - decibels) < 5e-4,
             qPrintable(QString::number(spotDecibels(grey), 'f', 6)));
}

void TestStimulusScale::backgroundIsAboutTenCandelas()
{
    QVERIFY(std::abs(greyLuminance(BackgroundGrey) - 9.9868) < 1e-3);
    // Against 0.0 the fuzzy comparison of QCOMPARE accepts only an exact zero. A zero increment
    // has no finite decibels, which is why the range starts one level higher.
    QCOMPARE(spotIncrement(BackgroundGrey), 0.0);
    QCOMPARE(greyLuminance(255), WhiteLuminance);
}

void TestStimulusScale::rangeEndsAreWhiteAndOneLevelAboveBackground()
{
    QCOMPARE(brightestDecibels(), spotDecibels(255));
    QCOMPARE(dimmestDecibels(), spotDecibels(60));
    // std::lround returns long and QCOMPARE wants equal types, hence 11L.
    QCOMPARE(std::lround(brightestDecibels()), 11L);
    QCOMPARE(std::lround(dimmestDecibels()), 39L);
    for (int grey = DimmestGrey; grey < BrightestGrey; ++grey)
        QVERIFY2(spotDecibels(grey) > spotDecibels(grey + 1), qPrintable(QString::number(grey)));
}

void TestStimulusScale::belowRangeTextNamesTheBrightestSpotsWholeDecibels()
{
    QCOMPARE(BelowRangeText.toString(), QStringLiteral("<11"));
    QCOMPARE(QStringLiteral("<%1").arg(std::floor(brightestDecibels())), BelowRangeText.toString());
}

void TestStimulusScale::greyForWantedDecibels_data()
{
    QTest::addColumn<double>("wanted");
    QTest::addColumn<int>("grey");
    QTest::newRow("far stronger than white") << -5.0 << 255;
    QTest::newRow("just stronger than white") << 11.2 << 255;
    QTest::newRow("white exactly") << 11.226014982518379 << 255;
    QTest::newRow("30 dB: 67 is 29.94") << 30.0 << 67;
    // 67 gives 29.94 dB, just too weak for 29.9, so the next brighter level is taken.
    QTest::newRow("29.9: 68 is 29.39") << 29.9 << 68;
    // Written in full because the limit is sharp: rounded down, the value would ask for more than
    // 61 gives and the answer would be 62.
    QTest::newRow("36.2205: 61 is 36.2205") << 36.220460243931555 << 61;
    QTest::newRow("39: 61") << 39.0 << 61;
    QTest::newRow("dimmest exactly") << 39.274407604687596 << 60;
    QTest::newRow("weaker than the dimmest") << 40.0 << 60;
    QTest::newRow("middle grey's strength") << 18.5066 << 128;
}

void TestStimulusScale::greyForWantedDecibels()
{
    QFETCH(double, wanted);
    QFETCH(int, grey);
    QCOMPARE(greyForDecibels(wanted), grey);
}

void TestStimulusScale::greyForDecibels_everyLevelFindsItself()
{
    for (int grey = DimmestGrey; grey <= BrightestGrey; ++grey)
        QCOMPARE(greyForDecibels(spotDecibels(grey)), grey);
}

void TestStimulusScale::greyForDecibels_isTheDimmestStrongEnough()
{
    // The loop stays inside the range, as the checks below do not hold at its ends. Below 11.23 dB
    // even white is too weak, and above 39.27 the answer is 60, whose neighbour 59 is the
    // background itself.
    for (double wanted = 11.5; wanted < 39; wanted += 0.37) {
        const int grey = greyForDecibels(wanted);
        QVERIFY(spotDecibels(grey) <= wanted);
        QVERIFY(spotDecibels(grey - 1) > wanted);
    }
}

QTEST_MAIN(TestStimulusScale)
#include "tst_stimulusscale.moc"
