/*
 * Tests how a test record becomes an exported JSON document, when exporting is refused and how the
 * bytes reach the disk. Tests of single values build a record by hand with recordWith, while tests
 * of whole runs drive a TestRun through runScripted with a fake clock and export run.record().
 * Either way the bytes from ovfxExport are parsed again with exportObject, so the checks look at
 * what a reader of the file would see. Expected points are compared with the list of ticks that
 * runScripted returns, index by index, so that list has to stay in the order shown. Expected
 * angles and sizes are figures worked out by hand, not results of the exporter's own functions.
 */
#include "faultyfiles.h"
#include "model/testpattern.h"
#include "results/ovfxexport.h"
#include "results/reliability.h"
#include "run/testrun.h"
#include "scriptedtest.h"
#include "testrunsetup.h"
#include "workedexample.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>
#include <QtTest>

#include <cmath>

namespace {

// A fixed id and version, so that wholeTest_pointsAreTheTicks can look for these very strings in
// the output. freshOvfxExportInfo gives a new id at each call and is tested by itself at the end.
const OvfxExportInfo Info{QStringLiteral("0b5f8a4e-2d7c-4e1a-9c3b-6f2e8d4a1c70"),
                          QStringLiteral("9.9")};

// 32 by 24 cm: the viewing distance is 8 cm / tan 15 degrees = 8 (2 + sqrt 3) cm.
const double Width = 32;
// Together with Width this puts the cross at (16, 12) and the corners 20 cm from it, since 16, 12
// and 20 form a right triangle. The expected angles below rest on these two numbers.
const double Height = 24;

// Goes through the written bytes instead of any structure in memory, so rounding and text encoding
// are part of what is compared.
QJsonObject exportOf(const TestRecord &record)
{
    return exportObject(ovfxExport(record, Info));
}

// A missing key or a value of another type yields an empty object at each step, so a wrong path
// does not crash but surfaces in the comparison that follows.
QJsonObject ownExtension(const QJsonObject &exported)
{
    return exported.value(QStringLiteral("extensions"))
        .toObject()
        .value(QStringLiteral("org.pomerand"))
        .toObject();
}

// Gives an empty array when the key is missing. Callers therefore compare the size before they
// loop, as a loop over nothing would pass.
QJsonArray pointsOf(const QJsonObject &exported)
{
    return exported.value(QStringLiteral("points")).toArray();
}

// An ended right-eye test on the 32 by 24 cm area, 8 by 6 cells, with the given presentations.
TestRecord recordWith(const QList<Presentation> &presentations)
{
    // The fields have to agree with one another: the eye, size and brightness are items in the
    // wording of the user interface, and sizeIdx 8 belongs to size 1/8. Tests that change one of a
    // pair change the other too.
    TestRecord record;
    record.settings.eye = QStringLiteral("右目");
    record.settings.columns = 8;
    record.settings.rows = 6;
    record.settings.size = QStringLiteral("1/8");
    record.settings.sizeIdx = 8;
    record.settings.brightness = QStringLiteral("白");
    record.settings.intervalMs = 2000;
    // 32 cm at 96 pixels per inch are 32 / 2.54 * 96 = 1209.4 pixels, and 24 cm are 907.1, so the
    // pixel size fits the size in cm. Tests with their own resolution or screen overwrite it.
    record.areaPixels = QSize(1209, 907);
    record.widthCm = Width;
    record.heightCm = Height;
    record.screenResolution = QSize(96, 96);
    record.screenPixels = QRect(0, 0, 1920, 1080);
    record.areaOnScreen = QPoint(300, 90);
    // The offset of nine hours is fixed here, so the result does not depend on the time zone of
    // the machine that runs the tests.
    record.start = QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27), QTimeZone(9 * 3600));
    record.end = record.start.addSecs(60);
    record.ending = TestEnding::Completed;
    record.presentations = presentations;
    return record;
}

// The cell stays (0, 0) whatever the place. An exporter that worked out angles from the cell
// instead of from placeCm would give the same angle for each row of points_anglesOfPlaces and fail
// there.
Presentation gridMarkAt(const QPointF &placeCm, const QSizeF &areaCm = QSizeF(Width, Height))
{
    Presentation shown;
    shown.column = 0;
    shown.row = 0;
    shown.areaCm = areaCm;
    shown.placeCm = placeCm;
    return shown;
}

// How each kind of tick is written, as the reader of the files expects it.
struct KindForm
{
    // The value of the point's _kind key, which is the one key that tells all five kinds apart.
    QString kind;
    // Names the entry of the stimuli array that the point refers to. Cells shown again and retests
    // share the mark of the grid.
    QString stimulusKey;
    // This flag and repeat are written to a point just when true. The test therefore compares both
    // the value and whether the key is there.
    bool catchTrial;
    bool repeat;
    // Whether the point carries _column and _row. A blind-spot check and a blank tick belong to no
    // cell of the grid.
    bool cell;
};

// The table of expected forms is written out here by hand and independent of the exporter. There
// is no default label, so a compiler that checks switches over enums can point out a new kind that
// has no form yet.
KindForm formOf(PresentationKind kind)
{
    switch (kind) {
    case PresentationKind::Grid:
        return {"grid", "mark", false, false, true};
    case PresentationKind::Fixation:
        return {"fixation", "fixation-check", true, false, false};
    // Only a mark in the blind spot is a catch trial, which a click makes a fixation loss; only
    // the retest of a missed cell is a repeat. Blank ticks and cells shown again are told by
    // _kind alone.
    case PresentationKind::Blank:
        return {"blank", "blank", false, false, false};
    case PresentationKind::Reshown:
        return {"reshown", "mark", false, false, true};
    case PresentationKind::Retest:
        return {"retest", "mark", false, true, true};
    }
    // Reached just for a value outside the enum. The empty kind then differs from any of the five
    // names above, so a comparison with a written point fails.
    return {};
}

} // namespace

// Lets a TestStart travel through QVariant, which the data table of wholeTest_pointsAreTheTicks
// needs for its setup column. The macro specialises a Qt template and so has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(TestStart)

// Compares a computed figure with one worked out by hand to so many places.
#define COMPARE_NEAR(actual, expected, tolerance)                                                  \
    do {                                                                                           \
        const double value = (actual);                                                             \
        QVERIFY2(std::abs(value - (expected)) <= (tolerance),                                      \
                 qPrintable(QString::number(value, 'g', 17)));                                     \
    } while (false)

class TestOvfxExport : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds the tests through the private slots. A slot with the suffix _data fills a table
    // first, and the slot of the same name without the suffix then runs once for each row, so the
    // two names must match exactly.
    void meridian_roundsBeforeTheRemainder_data();
    void meridian_roundsBeforeTheRemainder();
    void points_anglesOfPlaces_data();
    void points_anglesOfPlaces();
    void calibration_fromTheBlindSpotStep_data();
    void calibration_fromTheBlindSpotStep();
    void screen_wholeScreenAndTheCrossOnIt_data();
    void screen_wholeScreenAndTheCrossOnIt();
    void createdAt_keepsTheOffset_data();
    void createdAt_keepsTheOffset();
    void wholeTest_pointsAreTheTicks_data();
    void wholeTest_pointsAreTheTicks();
    void stoppedTest_dropsTheMarkOnScreen_data();
    void stoppedTest_dropsTheMarkOnScreen();
    void checks_addCatchTrialsAndReliability_data();
    void checks_addCatchTrialsAndReliability();
    void resize_placesFromTheAreaThen_data();
    void resize_placesFromTheAreaThen();
    void save_wholeOrNothing_data();
    void save_wholeOrNothing();
    void refusal_saysWhyNothingIsWritten_data();
    void refusal_saysWhyNothingIsWritten();
    // Has no _data slot and therefore runs once.
    void freshInfo_newIdEachTime();
};

// Angles are rounded to three decimals first and brought into the range from 0 up to 360
// afterwards. In the other order 359.9996 would pass the remainder unchanged and then round to
// 360.
void TestOvfxExport::meridian_roundsBeforeTheRemainder_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("meridian");
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("90") << 90.0 << 90.0;
    QTest::newRow("180") << 180.0 << 180.0;
    // Both signs of a half turn have to give one meridian, since atan2 can return either for a
    // place left of the cross.
    QTest::newRow("-180") << -180.0 << 180.0;
    QTest::newRow("-90") << -90.0 << 270.0;
    QTest::newRow("359.9996 rounds to 360, which is 0") << 359.9996 << 0.0;
    QTest::newRow("-0.0004 rounds to 0") << -0.0004 << 0.0;
    QTest::newRow("359.9994 stays below 360") << 359.9994 << 359.999;
    // Rounds to -0.001, and adding a turn gives 359.999. It is the counterpart of -0.0004, which
    // is close enough to 0 to lose its sign before the turn is added.
    QTest::newRow("-0.0006") << -0.0006 << 359.999;
    // A turn more is 326.30993, which at three decimals is 326.31.
    QTest::newRow("-33.69007") << -33.69007 << 326.31;
    QTest::newRow("beyond a turn") << 720.25 << 0.25;
}

void TestOvfxExport::meridian_roundsBeforeTheRemainder()
{
    QFETCH(double, degrees);
    QFETCH(double, meridian);
    const double written = ovfxMeridian(degrees);
    // The very double of the three-decimal number, as a reader parsing the text would get it.
    QCOMPARE(written, meridian);
    // The range is half open: 360 must not appear, because the same direction is written as 0.
    QVERIFY(written >= 0 && written < 360);
}

// Places count downwards from the top, while meridians count anticlockwise from the right. A place
// with a smaller y than the cross is therefore at 90 degrees, and the vertical difference has to
// change sign on the way.
void TestOvfxExport::points_anglesOfPlaces_data()
{
    QTest::addColumn<QPointF>("place"); // in cm from the top-left corner of the 32 by 24 area
    QTest::addColumn<double>("meridian");
    QTest::addColumn<double>("eccentricity");
    // The cross is at (16, 12); a place 8 cm from it lies where the calibration square did, at
    // 15 degrees.
    QTest::newRow("the cross") << QPointF(16, 12) << 0.0 << 0.0;
    // The distance from the eye is 8 (2 + sqrt 3) = 29.856 cm, and 8 / 29.856 = 0.26795 is the
    // tangent of 15 degrees.
    QTest::newRow("right of the cross") << QPointF(24, 12) << 0.0 << 15.0;
    QTest::newRow("above the cross") << QPointF(16, 4) << 90.0 << 15.0;
    QTest::newRow("left of the cross") << QPointF(8, 12) << 180.0 << 15.0;
    QTest::newRow("below the cross") << QPointF(16, 20) << 270.0 << 15.0;
    // 16 cm right and 12 cm up give atan(12 / 16) = 36.87 degrees. The place is 20 cm from the
    // cross, so the eccentricity is atan(20 / 29.856) = 33.817 degrees.
    QTest::newRow("top-right corner") << QPointF(32, 0) << 36.87 << 33.817;
    QTest::newRow("bottom-left corner") << QPointF(0, 24) << 216.87 << 33.817;
    // atan2 gives -0.0004 degrees: 0, not 360.
    QTest::newRow("a hair below the right") << QPointF(26, 12 + 7e-5) << 0.0 << 18.518;
}

void TestOvfxExport::points_anglesOfPlaces()
{
    QFETCH(QPointF, place);
    QFETCH(double, meridian);
    QFETCH(double, eccentricity);
    const QJsonArray points = pointsOf(exportOf(recordWith({gridMarkAt(place)})));
    // Exactly one presentation went in and the test had ended normally, so one point must come
    // out. Checking this first keeps a missing point from being read as one at 0 degrees, which
    // the row for the cross would accept.
    QCOMPARE(points.size(), 1);
    const QJsonObject point = points.at(0).toObject();
    QCOMPARE(point.value(QStringLiteral("meridianDeg")).toDouble(), meridian);
    QCOMPARE(point.value(QStringLiteral("eccentricityDeg")).toDouble(), eccentricity);
}

// The rows vary width, resolution, size and brightness together. The expected values are given to
// six decimals where they are no closed formula, which sets the tolerance of the comparisons.
void TestOvfxExport::calibration_fromTheBlindSpotStep_data()
{
    QTest::addColumn<double>("width"); // cm, with a height of three quarters of it
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("brightness");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("pixelsPerDegree");
    QTest::addColumn<double>("sizeDeg");
    QTest::addColumn<double>("intensity");
    QTest::addColumn<double>("pixelsPerDegreeAtCentre");
    // The distance is W / 4 / tan 15 degrees = W (2 + sqrt 3) / 4. The factor is the blind-spot
    // step's, a quarter of the width for 15 degrees; next to the cross one degree spans
    // tan 1 degree of the distance, 2.3 % less.
    const double root3 = std::sqrt(3.0);
    // A quarter of 30.48 cm at 96 ppi is 288 pixels for 15 degrees, or 19.2 per degree. The mark
    // is an eighth of the width, 3.81 cm, seen from 28.438 cm: 2 atan(1.905 / 28.438) = 7.6647
    // degrees.
    QTest::newRow("worked example's area, 1/8 灰１")
        << 30.48 << QSize(96, 96) << "1/8" << QStringLiteral("灰１") << 7.62 * (2 + root3)
        << 288 / 15.0 << 7.664728 << 192 / 255.0 << 18.761238;
    // A quarter of the width is 10 cm or 433.07 pixels, and a fifteenth of that is 28.871. The
    // mark of 1 cm is seen from 37.32 cm, which gives 2 atan(0.5 / 37.32) = 1.535 degrees.
    QTest::newRow("40 cm at 110 ppi, 1/40 白")
        << 40.0 << QSize(110, 110) << "1/40" << QStringLiteral("白") << 10 * (2 + root3)
        << 28.871391 << 1.535144 << 1.0 << 28.211617;
    // Degrees count along the width: the vertical resolution plays no part.
    QTest::newRow("32 cm at 96 by 120 ppi, 1/200 灰２")
        << 32.0 << QSize(96, 120) << "1/200" << QStringLiteral("灰２") << 8 * (2 + root3)
        << 20.157480 << 0.307046 << 128 / 255.0 << 19.696838;
}

void TestOvfxExport::calibration_fromTheBlindSpotStep()
{
    QFETCH(double, width);
    QFETCH(QSize, resolution);
    QFETCH(QString, size);
    QFETCH(QString, brightness);
    QFETCH(double, distance);
    QFETCH(double, pixelsPerDegree);
    QFETCH(double, sizeDeg);
    QFETCH(double, intensity);
    QFETCH(double, pixelsPerDegreeAtCentre);
    TestRecord record = recordWith({});
    record.widthCm = width;
    // Keeps the 4:3 shape for each width. The single expected value for maxEccentricityDeg below
    // holds just for this shape.
    record.heightCm = width * 3 / 4;
    record.screenResolution = resolution;
    // These pixels do not match the width and resolution on purpose of the check: 30.48 cm at 96
    // ppi would be 1152. A factor worked out from them would be 1000 / 4 / 15 = 16.67 instead of
    // 19.2, so the comparison shows which source was used.
    record.areaPixels = QSize(1000, 750);
    // An empty rectangle stands for a screen that is not known. The position is cleared with it,
    // as it has no screen to refer to.
    record.screenPixels = QRect();
    record.areaOnScreen = QPoint();
    record.settings.size = size;
    // The numeric value has to follow the text, or the record would hold two different sizes and
    // the label and sizeDeg could disagree.
    record.settings.sizeIdx = options::sizeValue(size);
    record.settings.brightness = brightness;
    const QJsonObject exported = exportOf(record);

    const QJsonObject setup = exported.value(QStringLiteral("calibration"))
                                  .toObject()
                                  .value(QStringLiteral("setup"))
                                  .toObject();
    QCOMPARE(setup.value(QStringLiteral("type")).toString(), QStringLiteral("screen"));
    const QJsonObject screen = setup.value(QStringLiteral("screen")).toObject();
    // The distance is compared far more closely than the rest because its expected value is
    // computed from the square root of 3 and not typed in with six decimals.
    COMPARE_NEAR(screen.value(QStringLiteral("viewingDistanceCm")).toDouble(), distance, 1e-9);
    COMPARE_NEAR(screen.value(QStringLiteral("pixelsPerDegree")).toDouble(), pixelsPerDegree, 1e-6);
    COMPARE_NEAR(ownExtension(exported).value(QStringLiteral("pixelsPerDegreeAtCentre")).toDouble(),
                 pixelsPerDegreeAtCentre, 1e-6);
    // The corner of a 4:3 area lies at the same angle whatever its size.
    COMPARE_NEAR(screen.value(QStringLiteral("maxEccentricityDeg")).toDouble(), 33.817062, 1e-6);
    // Without a screen in the record the test area stands for it.
    QCOMPARE(screen.value(QStringLiteral("screenWidthPx")).toInt(), 1000);
    QCOMPARE(screen.value(QStringLiteral("screenHeightPx")).toInt(), 750);
    // The default of -1 tells a missing key from a written 0. The same device is used below
    // wherever 0 is the expected value.
    QCOMPARE(screen.value(QStringLiteral("fixationOffsetPx")).toInt(-1), 0);

    const QJsonArray stimuli = exported.value(QStringLiteral("stimuli")).toArray();
    // Without reliability checks the mark is the sole stimulus. With them there are three, as
    // checks_addCatchTrialsAndReliability expects.
    QCOMPARE(stimuli.size(), 1);
    const QJsonObject mark = stimuli.at(0).toObject();
    QCOMPARE(mark.value(QStringLiteral("key")).toString(), QStringLiteral("mark"));
    COMPARE_NEAR(mark.value(QStringLiteral("sizeDeg")).toDouble(), sizeDeg, 1e-6);
    QCOMPARE(mark.value(QStringLiteral("intensity")).toDouble(), intensity);
    QCOMPARE(mark.value(QStringLiteral("label")).toString(), size + QLatin1Char(' ') + brightness);
    // Intensity is a share of full brightness, such as 192 / 255 for the lighter grey. The setup
    // above holds no measured luminance, so none may be claimed in the file.
    QVERIFY(!mark.contains(QStringLiteral("luminanceCdM2")));
}

// The cross is the middle of the area: its top-left corner plus half its size, minus the corner of
// the screen. The offset is the cross's x minus half the screen width.
void TestOvfxExport::screen_wholeScreenAndTheCrossOnIt_data()
{
    QTest::addColumn<QRect>("screen");     // as the platform gives it; empty: not known
    QTest::addColumn<QRect>("area");       // the test area on the desktop
    QTest::addColumn<QSize>("screenSize"); // written as screenWidthPx and screenHeightPx
    QTest::addColumn<QPointF>("cross");    // from the screen's top-left corner
    QTest::addColumn<double>("offset");    // fixationOffsetPx: negative is left of the centre
    // The cross is at 100 + 500 = 600 and 60 + 375 = 435. Half the screen is 960, and 600 - 960 =
    // -360.
    QTest::newRow("left of the centre") << QRect(0, 0, 1920, 1080) << QRect(100, 60, 1000, 750)
                                        << QSize(1920, 1080) << QPointF(600, 435) << -360.0;
    QTest::newRow("right of the centre") << QRect(0, 0, 1920, 1080) << QRect(1200, 200, 640, 480)
                                         << QSize(1920, 1080) << QPointF(1520, 440) << 560.0;
    // Desktop coordinates run on from one screen to the next, so the screen's own left edge has to
    // come off: 2100 - 1920 + 400 = 580, and 580 - 640 = -60. Without that step the cross would
    // lie beyond the screen's width.
    QTest::newRow("on a screen right of another")
        << QRect(1920, 0, 1280, 1024) << QRect(2100, 100, 800, 600) << QSize(1280, 1024)
        << QPointF(580, 400) << -60.0;
    // Half of 1001 is 500.5 and half of 1365 is 682.5, so the offset is 510.5 - 682.5 = -172.
    // Halving in integers, as QRect::center does, would lose the half pixels.
    QTest::newRow("odd sizes, half pixels") << QRect(0, 0, 1365, 768) << QRect(10, 20, 1001, 751)
                                            << QSize(1365, 768) << QPointF(510.5, 395.5) << -172.0;
    // With the area standing for the screen its place on the desktop is left out. The cross is at
    // half of 1000 by 750, and not at 550 by 415.
    QTest::newRow("no screen known: the test area stands for it")
        << QRect() << QRect(50, 40, 1000, 750) << QSize(1000, 750) << QPointF(500, 375) << 0.0;
}

void TestOvfxExport::screen_wholeScreenAndTheCrossOnIt()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, area);
    QFETCH(QSize, screenSize);
    QFETCH(QPointF, cross);
    QFETCH(double, offset);
    TestRecord record = recordWith({});
    record.screenPixels = screen;
    // Given in desktop coordinates, the same system as the screen rectangle. The exporter makes it
    // relative to the screen.
    record.areaOnScreen = area.topLeft();
    record.areaPixels = area.size();
    const QJsonObject exported = exportOf(record);
    const QJsonObject written = exported.value(QStringLiteral("calibration"))
                                    .toObject()
                                    .value(QStringLiteral("setup"))
                                    .toObject()
                                    .value(QStringLiteral("screen"))
                                    .toObject();
    QCOMPARE(written.value(QStringLiteral("screenWidthPx")).toDouble(), screenSize.width());
    QCOMPARE(written.value(QStringLiteral("screenHeightPx")).toDouble(), screenSize.height());
    // No row expects -1, so this default makes a missing key fail in the row where the offset is 0
    // as well.
    QCOMPARE(written.value(QStringLiteral("fixationOffsetPx")).toDouble(-1), offset);

    const QJsonObject own = ownExtension(exported);
    const QJsonArray onScreen = own.value(QStringLiteral("fixationOnScreenPx")).toArray();
    // Checked before the elements are read, since reading past the end of a QJsonArray gives an
    // undefined value that turns into 0.
    QCOMPARE(onScreen.size(), 2);
    QCOMPARE(QPointF(onScreen.at(0).toDouble(), onScreen.at(1).toDouble()), cross);
    QCOMPARE(own.value(QStringLiteral("areaWidthPx")).toInt(), area.width());
    QCOMPARE(own.value(QStringLiteral("areaHeightPx")).toInt(), area.height());
    // A reader is told that angles are no pixels over the factor.
    QVERIFY(own.value(QStringLiteral("angles")).toString().contains(u"arctangent"));
}

// The local time and its offset have to be written as they were at the start, never converted to
// UTC. Qt's own ISO format ends a UTC time in Z, so the rows with offset 0 also pin down the
// numeric form.
void TestOvfxExport::createdAt_keepsTheOffset_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("createdAt");
    const QDate date(2026, 12, 15);
    QTest::newRow("+09:00") << QDateTime(date, QTime(14, 3, 27), QTimeZone(9 * 3600))
                            << "2026-12-15T14:03:27+09:00";
    QTest::newRow("offset 0 is +00:00, not Z")
        << QDateTime(date, QTime(5, 3, 27), QTimeZone(0)) << "2026-12-15T05:03:27+00:00";
    QTest::newRow("UTC is +00:00, not Z")
        << QDateTime(date, QTime(5, 3, 27), Qt::UTC) << "2026-12-15T05:03:27+00:00";
    // An offset that is negative and no whole hour: -(3 * 3600 + 1800) = -12600 seconds. Hours and
    // minutes share the one sign, so the result is -03:30 and not -04:30 or -03:-30.
    QTest::newRow("-03:30") << QDateTime(date, QTime(1, 33, 27), QTimeZone(-(3 * 3600 + 1800)))
                            << "2026-12-15T01:33:27-03:30";
    QTest::newRow("-10:00, a day earlier than in UTC")
        << QDateTime(date, QTime(19, 3, 27), QTimeZone(-10 * 3600)) << "2026-12-15T19:03:27-10:00";
    // Rounding 27.999 seconds would give 28. The expected 27 shows that the fraction is dropped.
    QTest::newRow("milliseconds cut off")
        << QDateTime(date, QTime(14, 3, 27, 999), QTimeZone(9 * 3600))
        << "2026-12-15T14:03:27+09:00";
    // The offset is the one in force on the date of the test. The same zone is at -05:00 in
    // winter, so a fixed offset for the zone would be wrong here.
    QTest::newRow("a zone in summer time")
        << QDateTime(QDate(2024, 7, 1), QTime(9, 0), QTimeZone("America/New_York"))
        << "2024-07-01T09:00:00-04:00";
}

void TestOvfxExport::createdAt_keepsTheOffset()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, createdAt);
    TestRecord record = recordWith({});
    record.start = start;
    // Ten seconds later than the start, so that writing the end by mistake would show up in the
    // text.
    record.end = start.addSecs(10);
    QCOMPARE(exportOf(record).value(QStringLiteral("createdAt")).toString(), createdAt);
}

// The second row changes nearly all settings against the first, so that a value fixed in the
// exporter or taken from the wrong field differs in at least one of them.
void TestOvfxExport::wholeTest_pointsAreTheTicks_data()
{
    QTest::addColumn<TestStart>("setup");
    QTest::addColumn<QList<QPoint>>("missed");
    QTest::addColumn<QString>("eye");
    QTest::addColumn<double>("intensity");
    QTest::newRow("worked example, right eye")
        << workedExampleStart() << QList<QPoint>{{0, 0}, {7, 5}} << "right" << 192 / 255.0;
    TestStart left = workedExampleStart();
    left.header.eye = QStringLiteral("左目");
    // Belongs to the eye in the header: -1 is the left eye, whose blind spot lies left of the
    // cross. Both have to change together.
    left.side = -1;
    left.header.brightness = QStringLiteral("白");
    left.header.size = QStringLiteral("1/20");
    left.sizeIdx = 20;
    left.randomOrder = true;
    // The region and thinning are settings that the export passes on. The mask handed to the run
    // is still the whole grid, so the row has 48 marks like the first.
    left.region = QStringLiteral("内側");
    left.thinning = true;
    left.intervalMs = 3000;
    // Two different numbers, so that swapping horizontal and vertical in screenResolutionPpi would
    // be noticed.
    left.screenResolution = QSize(110, 96);
    QTest::newRow("left eye, random order")
        << left << QList<QPoint>{{3, 0}, {3, 1}, {3, 4}} << "left" << 1.0;
}

void TestOvfxExport::wholeTest_pointsAreTheTicks()
{
    QFETCH(TestStart, setup);
    QFETCH(QList<QPoint>, missed);
    QFETCH(QString, eye);
    QFETCH(double, intensity);
    // With the area of 1152 by 864 pixels at (200, 150) the cross is at 200 + 576 = 776 and 150 +
    // 432 = 582, the fixationOnScreenPx expected below.
    setup.screenPixels = QRect(0, 0, 1600, 1200);
    setup.areaOnScreen = QPoint(200, 150);
    Script script;
    script.clicks = [&missed](const TickOutcome &tick) {
        return !missed.contains(QPoint(tick.column, tick.row));
    };
    // Each tick gets its own response time, from 300 to 629 ms, which is well within the interval.
    // A time attached to the neighbouring point would therefore be found.
    script.responseMs = [](int tick) { return 300 + 7 * tick; };
    TestRun run;
    FakeClock clock;
    const QList<TickOutcome> ticks = runScripted(run, clock, wholeMask(8), setup, script);
    // Eight columns by six rows, each cell shown once. The tick that finds the queue empty shows
    // nothing and is not in this list, though it counts for the duration.
    QCOMPARE(ticks.size(), 48);

    const QByteArray bytes = ovfxExport(run.record(), Info);
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(bytes.contains(setup.header.brightness.toUtf8()));
    const QJsonObject exported = exportObject(bytes);
    QCOMPARE(exported.value(QStringLiteral("ovfxVersion")).toString(), QStringLiteral("0.5.0"));
    QCOMPARE(exported.value(QStringLiteral("id")).toString(), Info.id);
    const QJsonObject software = exported.value(QStringLiteral("software")).toObject();
    QCOMPARE(software.value(QStringLiteral("name")).toString(), QStringLiteral("Pomerand"));
    QCOMPARE(software.value(QStringLiteral("version")).toString(), Info.softwareVersion);

    const QJsonObject test = exported.value(QStringLiteral("test")).toObject();
    QCOMPARE(test.value(QStringLiteral("type")).toString(), QStringLiteral("static"));
    QCOMPARE(test.value(QStringLiteral("eye")).toString(), eye);
    QCOMPARE(test.value(QStringLiteral("strategy")).toString(), QStringLiteral("screening"));
    QCOMPARE(test.value(QStringLiteral("pattern")).toString(), QStringLiteral("custom"));
    // 48 marks and the tick that found the queue empty.
    QCOMPARE(test.value(QStringLiteral("durationSeconds")).toDouble(),
             49 * setup.intervalMs / 1000.0);
    // A mark stays on screen until the next tick replaces it. Its duration is thus the whole
    // interval, and the pause between two marks is 0.
    QCOMPARE(test.value(QStringLiteral("stimulusDurationMs")).toInt(), setup.intervalMs);
    QCOMPARE(test.value(QStringLiteral("interStimulusIntervalMs")).toInt(-1), 0);

    const QJsonArray stimuli = exported.value(QStringLiteral("stimuli")).toArray();
    QCOMPARE(stimuli.size(), 1);
    QCOMPARE(stimuli.at(0)[QStringLiteral("intensity")].toDouble(), intensity);

    // One point per mark, in the order shown; detected exactly where the user clicked.
    const QJsonArray points = pointsOf(exported);
    // Guards the loop, which reads ticks at the same index.
    QCOMPARE(points.size(), ticks.size());
    for (int i = 0; i < points.size(); ++i) {
        const QJsonObject point = points.at(i).toObject();
        const QPoint cell(ticks.at(i).column, ticks.at(i).row);
        const bool clicked = !missed.contains(cell);
        QCOMPARE(point.value(QStringLiteral("stimulusKey")).toString(), QStringLiteral("mark"));
        QCOMPARE(point.value(QStringLiteral("_kind")).toString(), QStringLiteral("grid"));
        QCOMPARE(QPoint(point.value(QStringLiteral("_column")).toInt(-1),
                        point.value(QStringLiteral("_row")).toInt(-1)),
                 cell);
        // The default is the opposite of what is expected, so a missing detected key fails for
        // clicked and missed cells alike.
        QCOMPARE(point.value(QStringLiteral("detected")).toBool(!clicked), clicked);
        // A missed mark has no response time at all. Writing 0 instead would look like an
        // immediate answer.
        QCOMPARE(point.contains(QStringLiteral("responseTimeMs")), clicked);
        if (clicked)
            QCOMPARE(point.value(QStringLiteral("responseTimeMs")).toInt(), 300 + 7 * i);
        QVERIFY(!point.contains(QStringLiteral("catchTrial")));
        QVERIFY(!point.contains(QStringLiteral("repeat")));
    }
    // Reads the points back into grid cells and compares the missed ones with the run's own list
    // of misses, so the file and the result shown to the user cannot drift apart.
    const GridPoints grid = gridPointsOf(exported);
    QCOMPARE(grid.missed, cellsOfMisses(run.misses()));

    QVERIFY(!exported.contains(QStringLiteral("reliability")));
    QVERIFY(!exported.contains(QStringLiteral("reliabilityIndices")));
    const QJsonObject own = ownExtension(exported);
    // The object is compared as a whole, so an unexpected extra key fails as well as a missing
    // one. The entries that read from own itself are merely required to exist in this place; their
    // content is checked elsewhere. The area in pixels stays 1152 by 864 in both rows, although
    // the second has a resolution of 110.
    const QJsonObject expected{
        {"formatVersion", 1},
        {"gridColumns", 8},
        {"gridRows", 6},
        {"cellWidthCm", 30.48 / 8},
        {"cellHeightCm", 22.86 / 6},
        {"areaWidthCm", 30.48},
        {"areaHeightCm", 22.86},
        {"screenResolutionPpi",
         QJsonArray{setup.screenResolution.width(), setup.screenResolution.height()}},
        {"sizeItem", setup.header.size},
        {"brightnessItem", setup.header.brightness},
        {"region", setup.region},
        {"thinning", setup.thinning},
        {"randomOrder", setup.randomOrder},
        {"intervalMs", setup.intervalMs},
        {"stopped", false},
        {"reliabilityChecks", false},
        {"viewingDistance", own.value(QStringLiteral("viewingDistance"))},
        {"areaWidthPx", 1152},
        {"areaHeightPx", 864},
        {"fixationOnScreenPx", QJsonArray{776, 582}},
        {"pixelsPerDegreeAtCentre", own.value(QStringLiteral("pixelsPerDegreeAtCentre"))},
        {"angles", own.value(QStringLiteral("angles"))},
    };
    QCOMPARE(own, expected);
    QVERIFY(own.value(QStringLiteral("viewingDistance")).toString().contains(u"not measured"));
}

// A stop comes one second after the last tick at an interval of two seconds. Three ticks and a
// stop thus last 3 * 2 + 1 = 7 seconds, and a stop before the first tick lasts 1.
void TestOvfxExport::stoppedTest_dropsTheMarkOnScreen_data()
{
    QTest::addColumn<bool>("checks");
    QTest::addColumn<int>("stopAfter");  // ticks shown; -1 to the end
    QTest::addColumn<int>("stopAtKind"); // stop during the first tick of this kind; -1 none
    QTest::addColumn<QJsonObject>("droppedMark"); // empty: none written
    QTest::addColumn<double>("seconds");
    const int none = -1;
    QTest::newRow("before the first tick") << false << 0 << none << QJsonObject() << 1.0;
    // In order the cells run along the row first, so the third mark is at column 2 of row 0.
    QTest::newRow("during the third mark")
        << false << 3 << none << QJsonObject{{"column", 2}, {"row", 0}} << 7.0;
    // 48 marks and the closing tick make 49 intervals of two seconds. Nothing was interrupted, so
    // no dropped mark is written.
    QTest::newRow("run to the end") << false << -1 << none << QJsonObject() << 98.0;
    // Which tick is the first of its kind is not known here. The stop position and the seconds in
    // such rows are placeholders, which the test replaces after a trial run.
    QTest::newRow("during a blind-spot check") << true << -1 << int(PresentationKind::Fixation)
                                               << QJsonObject{{"kind", "fixation"}} << 0.0;
    QTest::newRow("during a blank tick")
        << true << -1 << int(PresentationKind::Blank) << QJsonObject{{"kind", "blank"}} << 0.0;
    QTest::newRow("during a re-shown cell")
        << true << -1 << int(PresentationKind::Reshown) << QJsonObject{{"kind", "reshown"}} << 0.0;
}

void TestOvfxExport::stoppedTest_dropsTheMarkOnScreen()
{
    QFETCH(bool, checks);
    QFETCH(int, stopAfter);
    QFETCH(int, stopAtKind);
    QFETCH(QJsonObject, droppedMark);
    QFETCH(double, seconds);
    TestStart setup = workedExampleStart();
    setup.reliabilityChecks = checks;
    Script script;
    script.stopAfter = stopAfter;
    // Rows that stop at a kind first play the whole test to find the tick. The trial run and the
    // real one need the same setup and seed, or the position found would belong to another
    // sequence.
    if (stopAtKind >= 0) {
        // The same seed gives the same ticks: find the first of that kind in a whole run.
        TestRun dry;
        FakeClock dryClock;
        const QList<TickOutcome> all = runScripted(dry, dryClock, wholeMask(8), setup);
        const auto found = std::find_if(all.begin(), all.end(), [&](const TickOutcome &tick) {
            return int(tick.kind) == stopAtKind;
        });
        // The table asks for kinds that must occur with the checks switched on. Without this guard
        // the iterator would be read past the end if one did not.
        QVERIFY(found != all.end());
        // An index counts from 0 while stopAfter counts ticks, so one is added and the tick found
        // becomes the last one shown. If it has index 4, the run stops after 5 ticks and lasts 5 *
        // 2 + 1 = 11 seconds.
        script.stopAfter = static_cast<int>(found - all.begin()) + 1;
        // A cell shown again is named in the dropped mark with its cell besides its kind. The cell
        // depends on the sequence and can be filled in just now.
        if (found->kind == PresentationKind::Reshown) {
            droppedMark.insert(QStringLiteral("column"), found->column);
            droppedMark.insert(QStringLiteral("row"), found->row);
        }
        seconds = (script.stopAfter * 2000 + 1000) / 1000.0;
    }
    TestRun run;
    FakeClock clock;
    const QList<TickOutcome> ticks = runScripted(run, clock, wholeMask(8), setup, script);

    const QJsonObject exported = exportObject(ovfxExport(run.record(), Info));
    const QJsonObject own = ownExtension(exported);
    const bool stopped = stopAfter >= 0 || stopAtKind >= 0;
    QCOMPARE(own.value(QStringLiteral("stopped")).toBool(!stopped), stopped);
    QCOMPARE(own.value(QStringLiteral("droppedMark")).toObject(), droppedMark);
    // An absent key also reads as an empty object, so this extra check makes sure that nothing is
    // written when no mark was dropped.
    QCOMPARE(own.contains(QStringLiteral("droppedMark")), !droppedMark.isEmpty());
    QCOMPARE(exported.value(QStringLiteral("test"))[QStringLiteral("durationSeconds")].toDouble(),
             seconds);
    // The mark on screen at the stop was neither seen nor missed: it is no point.
    const QJsonArray points = pointsOf(exported);
    // The last tick is taken off for a stopped test. The lower bound of 0 is for the stop before
    // the first tick, where the list is empty and the difference would be -1.
    QCOMPARE(points.size(), stopped ? std::max<qsizetype>(ticks.size() - 1, 0) : ticks.size());
    // The remaining points keep the positions of their ticks, which shows that the last one was
    // dropped and not one in the middle.
    for (int i = 0; i < points.size(); ++i)
        QCOMPARE(points.at(i)[QStringLiteral("_kind")].toString(), formOf(ticks.at(i).kind).kind);
}

// Each row sets how a simulated user answers each kind of tick, next to the counts and rates that
// must follow. The first and third rows both reach 58 true positives, but by different ways.
void TestOvfxExport::checks_addCatchTrialsAndReliability_data()
{
    QTest::addColumn<int>("missedRow"); // grid marks of this row not clicked; -1 none
    QTest::addColumn<bool>("fixation"); // the user clicks the mark in the blind spot
    QTest::addColumn<bool>("blank");    // the user clicks when nothing is shown
    QTest::addColumn<bool>("retest");   // the user clicks a missed cell shown again
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<QList<int>>(
        "indices"); // presented, false positive, ISI presses, true positive
    QTest::addColumn<QJsonObject>("reliability");
    QTest::addColumn<bool>("failed");
    const QString method = QStringLiteral("blind-spot");
    // 48 cells: ten blind-spot checks, ten blanks, ten cells shown again. Every mark clicked is a
    // true positive: grid marks, cells shown again and retests.
    QTest::newRow("clicks only marks")
        << -1 << false << false << true << -1 << QList<int>{10, 0, 0, 58}
        << QJsonObject{{"fixationLossRate", 0.0},
                       {"falsePositiveRate", 0.0},
                       {"falseNegativeRate", 0.0},
                       {"fixationMethod", method}}
        << false;
    // Row 0 has eight cells, so 40 grid marks and ten cells shown again make 50. Clicks on the
    // mark in the blind spot count in the second index and raise the fixation loss rate, while
    // falsePositiveRate concerns blank ticks and stays 0.
    QTest::newRow("eye leaves the cross, misses row 0 twice")
        << 0 << true << false << false << -1 << QList<int>{10, 10, 0, 50}
        << QJsonObject{{"fixationLossRate", 1.0},
                       {"falsePositiveRate", 0.0},
                       {"falseNegativeRate", 0.0},
                       {"fixationMethod", method}}
        << true;
    // The eight cells missed in row 2 are clicked at their retest: 40 + 10 + 8 = 58. Ten clicks at
    // ten blank ticks give a false positive rate of 1, which marks the test as failed.
    QTest::newRow("clicks at every blank")
        << 2 << false << true << true << -1 << QList<int>{10, 0, 10, 58}
        << QJsonObject{{"fixationLossRate", 0.0},
                       {"falsePositiveRate", 1.0},
                       {"falseNegativeRate", 0.0},
                       {"fixationMethod", method}}
        << true;
    // No check was judged: no rate can be given.
    QTest::newRow("stopped at the first tick")
        << -1 << true << true << true << 1 << QList<int>{0, 0, 0, 0}
        << QJsonObject{{"fixationMethod", method}} << false;
}

void TestOvfxExport::checks_addCatchTrialsAndReliability()
{
    QFETCH(int, missedRow);
    QFETCH(bool, fixation);
    QFETCH(bool, blank);
    QFETCH(bool, retest);
    QFETCH(int, stopAfter);
    QFETCH(QList<int>, indices);
    QFETCH(QJsonObject, reliability);
    QFETCH(bool, failed);
    TestStart setup = workedExampleStart();
    setup.randomOrder = true;
    setup.reliabilityChecks = true;
    Script script;
    script.stopAfter = stopAfter;
    // The kinds are answered separately, as a retest shows a cell of the missed row again and must
    // not follow the rule for the grid marks.
    script.clicks = [&](const TickOutcome &tick) {
        switch (tick.kind) {
        case PresentationKind::Grid:
            return tick.row != missedRow;
        case PresentationKind::Fixation:
            return fixation;
        case PresentationKind::Blank:
            return blank;
        case PresentationKind::Reshown:
            return true;
        case PresentationKind::Retest:
            return retest;
        }
        return false;
    };
    TestRun run;
    // The order is random, so a fixed seed, set before the run starts, makes each execution of the
    // test play the same sequence.
    run.seed(3);
    FakeClock clock;
    const QList<TickOutcome> ticks = runScripted(run, clock, wholeMask(8), setup, script);
    const QJsonObject exported = exportObject(ovfxExport(run.record(), Info));

    const QJsonArray stimuli = exported.value(QStringLiteral("stimuli")).toArray();
    // With the checks switched on all three stimuli are listed, even in the row that stops before
    // any of them was judged. Their order is fixed, as the lines below take them by position.
    QCOMPARE(stimuli.size(), 3);
    const QJsonObject mark = stimuli.at(0).toObject();
    const QJsonObject fixationCheck = stimuli.at(1).toObject();
    const QJsonObject nothing = stimuli.at(2).toObject();
    QCOMPARE(fixationCheck.value(QStringLiteral("key")).toString(),
             QStringLiteral("fixation-check"));
    QCOMPARE(fixationCheck.value(QStringLiteral("label")).toString(), QStringLiteral("盲点"));
    // The mark in the blind spot is the calibration square, a fiftieth of the width: 0.6096 of
    // 30.48 cm.
    COMPARE_NEAR(fixationCheck.value(QStringLiteral("sizeDeg")).toDouble(), 1.228142, 1e-6);
    // The blind-spot mark is shown in the brightness chosen for the test, and just its size is its
    // own.
    QCOMPARE(fixationCheck.value(QStringLiteral("intensity")), mark.value("intensity"));
    QCOMPARE(nothing.value(QStringLiteral("key")).toString(), QStringLiteral("blank"));
    QCOMPARE(nothing.value(QStringLiteral("label")).toString(), QStringLiteral("表示なし"));
    // Nothing is shown, so the intensity is 0, while sizeDeg repeats that of the mark. The default
    // of -1 makes sure that the 0 was written.
    QCOMPARE(nothing.value(QStringLiteral("intensity")).toDouble(-1), 0.0);
    QCOMPARE(nothing.value(QStringLiteral("sizeDeg")), mark.value("sizeDeg"));

    const QJsonArray points = pointsOf(exported);
    // A stopped run has one tick more than it has points. Both still line up by index, since the
    // dropped tick is the last.
    const qsizetype judged = stopAfter < 0 ? ticks.size() : ticks.size() - 1;
    QCOMPARE(points.size(), judged);
    QList<QJsonArray> confirmed;
    // The indices as a reader counts them from the points: catch trials and those seen, clicks
    // where nothing was shown, and marks seen that were no catch trial.
    QList<int> fromPoints{0, 0, 0, 0};
    for (int i = 0; i < points.size(); ++i) {
        const QJsonObject point = points.at(i).toObject();
        const bool seen = point.value(QStringLiteral("detected")).toBool();
        if (point.value(QStringLiteral("catchTrial")).toBool()) {
            ++fromPoints[0];
            // Adds 1 for a point that was seen and 0 otherwise, as bool converts to int.
            fromPoints[1] += seen;
        } else if (point.value(QStringLiteral("stimulusKey")).toString() ==
                   QLatin1String("blank")) {
            fromPoints[2] += seen;
        } else {
            fromPoints[3] += seen;
        }
        const TickOutcome &tick = ticks.at(i);
        const KindForm form = formOf(tick.kind);
        QCOMPARE(point.value(QStringLiteral("_kind")).toString(), form.kind);
        QCOMPARE(point.value(QStringLiteral("stimulusKey")).toString(), form.stimulusKey);
        QCOMPARE(point.value(QStringLiteral("catchTrial")).toBool(), form.catchTrial);
        // Reading a missing key as bool gives false, the same as a written false. Testing for the
        // key itself pins down that the flag is left out when it does not apply.
        QCOMPARE(point.contains(QStringLiteral("catchTrial")), form.catchTrial);
        QCOMPARE(point.value(QStringLiteral("repeat")).toBool(), form.repeat);
        QCOMPARE(point.contains(QStringLiteral("repeat")), form.repeat);
        QCOMPARE(point.contains(QStringLiteral("_column")), form.cell);
        QCOMPARE(point.contains(QStringLiteral("_row")), form.cell);
        if (form.cell)
            QCOMPARE(QPoint(point.value(QStringLiteral("_column")).toInt(),
                            point.value(QStringLiteral("_row")).toInt()),
                     QPoint(tick.column, tick.row));
        if (tick.kind == PresentationKind::Blank) {
            // A blank tick has no place, but both angles are still written, as 0. The defaults of
            // -1 would reveal missing keys.
            QCOMPARE(point.value(QStringLiteral("eccentricityDeg")).toDouble(-1), 0.0);
            QCOMPARE(point.value(QStringLiteral("meridianDeg")).toDouble(-1), 0.0);
        }
        if (tick.kind == PresentationKind::Fixation)
            QCOMPARE(point.value(QStringLiteral("eccentricityDeg")).toDouble(), 15.0);
        // Collects the expected confirmed misses from the points themselves. A retest takes place
        // for a cell missed before, so one not detected here has been missed twice.
        if (tick.kind == PresentationKind::Retest && !point.value("detected").toBool())
            confirmed << QJsonArray{tick.column, tick.row};
    }

    const QJsonObject counts = exported.value(QStringLiteral("reliabilityIndices")).toObject();
    // The braces contain commas that the macro would take for separate arguments, hence the
    // additional parentheses around the list.
    QCOMPARE((QList<int>{counts.value(QStringLiteral("catchTrialsPresented")).toInt(-1),
                         counts.value(QStringLiteral("catchTrialsFalsePositive")).toInt(-1),
                         counts.value(QStringLiteral("falsePositiveIsiPresses")).toInt(-1),
                         counts.value(QStringLiteral("truePositiveResponses")).toInt(-1)}),
             indices);
    // The written totals and a count over the points have to agree, so a reader can check one
    // against the other.
    QCOMPARE(fromPoints, indices);
    QCOMPARE(exported.value(QStringLiteral("reliability")).toObject(), reliability);

    const QJsonObject own = ownExtension(exported);
    QCOMPARE(own.value(QStringLiteral("reliabilityChecks")).toBool(), true);
    QCOMPARE(own.value(QStringLiteral("reliabilityFailed")).toBool(!failed), failed);
    // This flag is written for false too, unlike those of the points. A reader can so tell a
    // passed check from a test without checks.
    QCOMPARE(own.contains(QStringLiteral("reliabilityFailed")), true);
    // Missed at the grid mark and again at the retest, in the order of the retest.
    QList<QJsonArray> listed;
    for (const QJsonValue &cell : own.value(QStringLiteral("confirmedMisses")).toArray())
        listed << cell.toArray();
    QCOMPARE(listed, confirmed);
    // One row of the grid has eight cells, all missed twice when the user skips the retest as
    // well. A cell clicked at its retest is not confirmed and leaves the list empty.
    QCOMPARE(listed.size(), missedRow >= 0 && !retest ? 8 : 0);
    // An empty list must still be written as an array. The loop above could not tell it from a
    // missing key.
    QVERIFY(own.value(QStringLiteral("confirmedMisses")).isArray());
}

// Compares what follows a change of the window with what does not: cells move with the area, while
// the blind spot and the distance from the eye keep the values of the start.
void TestOvfxExport::resize_placesFromTheAreaThen_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("fixation"); // the blind-spot mark, else the grid mark of cell (4, 3)
    QTest::addColumn<QSizeF>("area");   // at the ticks; 32 by 24 cm at the start
    QTest::addColumn<double>("meridian");
    QTest::addColumn<double>("eccentricity");
    // Cell (4, 3) of 8 by 6 is half a cell right of and below the cross, whatever the area; the
    // distance stays that of the start, 8 (2 + sqrt 3) cm.
    QTest::newRow("cell, as at the start") << 1 << false << QSizeF(32, 24) << 315.0 << 5.412;
    // The cells are now 5 cm wide and the centre is 3.536 cm from the cross, which gives 6.753
    // degrees. Scaling the distance with the area would have left the angle at 5.412.
    QTest::newRow("cell, area grown") << 1 << false << QSizeF(40, 30) << 315.0 << 6.753;
    QTest::newRow("cell, area shrunk") << 1 << false << QSizeF(24, 18) << 315.0 << 4.064;
    // The blind spot keeps its 8 cm from the cross, where the calibration found 15 degrees.
    QTest::newRow("right eye's blind spot, area grown")
        << 1 << true << QSizeF(40, 30) << 0.0 << 15.0;
    QTest::newRow("left eye's blind spot, area shrunk")
        << -1 << true << QSizeF(24, 18) << 180.0 << 15.0;
}

void TestOvfxExport::resize_placesFromTheAreaThen()
{
    QFETCH(int, side);
    QFETCH(bool, fixation);
    QFETCH(QSizeF, area);
    QFETCH(double, meridian);
    QFETCH(double, eccentricity);
    TestStart setup = workedExampleStart();
    // The header holds the size at the start, from which the calibration is derived. The script
    // below reports another size at the ticks.
    setup.header.widthCm = Width;
    setup.header.heightCm = Height;
    setup.side = side;
    // Blind-spot marks appear just with the checks on. The rows for a cell leave them off, so that
    // their one grid mark is the whole test.
    setup.reliabilityChecks = fixation;
    Script script;
    script.area = [area](int) { return area; };
    TestRun run;
    FakeClock clock;
    // A whole grid is needed for the ten blind-spot checks counted below. For a cell a mask of
    // that one cell is enough.
    runScripted(run, clock, fixation ? wholeMask(8) : maskOf({{4, 3}}), setup, script);

    const QJsonObject exported = exportObject(ovfxExport(run.record(), Info));
    const QString kind = fixation ? QStringLiteral("fixation") : QStringLiteral("grid");
    int found = 0;
    for (const QJsonValue &value : pointsOf(exported)) {
        if (value[QStringLiteral("_kind")].toString() != kind)
            continue;
        if (!fixation && value[QStringLiteral("_column")].toInt() != 4)
            continue;
        ++found;
        QCOMPARE(value[QStringLiteral("meridianDeg")].toDouble(), meridian);
        QCOMPARE(value[QStringLiteral("eccentricityDeg")].toDouble(), eccentricity);
    }
    // Without this count the test would pass if no point matched and the loop compared nothing.
    QCOMPARE(found, fixation ? 10 : 1);
    // The file states the test area of the start.
    QCOMPARE(ownExtension(exported).value(QStringLiteral("areaWidthCm")).toDouble(), Width);
}

void TestOvfxExport::save_wholeOrNothing_data()
{
    // The number does double duty: it selects how the failure is brought about and is the code
    // whose system text must come back as the error message.
    QTest::addColumn<int>("fault"); // 0 none, else the errno the system gives
    QTest::newRow("written") << 0;
    // RLIMIT_FSIZE: no file may grow past 100 bytes.
    QTest::newRow("size limit") << int(EFBIG);
    QTest::newRow("full disk") << int(ENOSPC);
}

// An existing file is replaced by a longer one under three conditions. On success the new bytes
// must be there, and after a failure the old ones, byte for byte. The full disk holds two files at
// the end, the export and the filler, and the others one.
void TestOvfxExport::save_wholeOrNothing()
{
    QFETCH(int, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The full disk is tried on a volume of 8192 bytes of its own, small enough to fill quickly.
    // The other rows pass 0.
    const DiskFolder disk = makeDiskFolder(dir.path(), fault == ENOSPC ? 2 * 4096 : 0);
    // A folder that cannot be set up here skips the row instead of failing it. An error during the
    // setup is a different case and fails.
    if (!disk.skip.isEmpty())
        QSKIP(qPrintable(disk.skip));
    QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
    const QString folder = disk.path;
    // An earlier export of that name, which a failed save must leave whole.
    const QString path = QDir(folder).filePath(QStringLiteral("右目.ovfx.json"));
    // Has no points, so it differs from the export of the whole run below. That makes it certain
    // which of the two is in the file afterwards.
    const QByteArray earlier = ovfxExport(recordWith({}), Info);
    QString error;
    QVERIFY2(saveOvfxFile(path, earlier, &error), qPrintable(error));
    // Comes after the first save, which still needs room, and before the second, which must find
    // none.
    if (fault == ENOSPC)
        QVERIFY2(disk.tmpfs->fill(QDir(folder).filePath(QStringLiteral("filler"))),
                 qPrintable(disk.tmpfs->errorString()));

    TestRun run;
    FakeClock clock;
    runScripted(run, clock, wholeMask(8), workedExampleStart());
    const QByteArray bytes = ovfxExport(run.record(), Info);
    bool saved = false;
    if (fault == EFBIG) {
        // The limit object lives just for this block, around the one save. The export was built
        // before and the file is read back after it.
        const FileSizeLimit limit(100);
        QVERIFY(limit.isSet());
        saved = saveOvfxFile(path, bytes, &error);
    } else {
        saved = saveOvfxFile(path, bytes, &error);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(saved, fault == 0);
    QCOMPARE(file.readAll(), fault == 0 ? bytes : earlier);
    // The reason given by the system has to reach the caller unchanged. Cleaning up after the
    // failure must not replace it with another error.
    if (fault != 0)
        QCOMPARE(error, qt_error_string(fault));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), fault == ENOSPC ? 2 : 1);
}

// Each row is a sequence of actions on one TestRun, and the message depends on the state they
// leave behind. An empty message means that exporting is allowed.
void TestOvfxExport::refusal_saysWhyNothingIsWritten_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");
    const QString noTest = OvfxNoTestMessage.toString();
    const QString loaded = OvfxLoadedResultMessage.toString();
    const QString during = OvfxDuringTestMessage.toString();
    QTest::newRow("before any test") << QStringList{} << noTest;
    QTest::newRow("a result file loaded first") << QStringList{"load"} << loaded;
    QTest::newRow("test started") << QStringList{"start"} << during;
    QTest::newRow("marks on screen") << QStringList{"start", "tick"} << during;
    // The mask has one cell, so the first tick shows it and the second finds the queue empty. The
    // test still counts as running until stop is called.
    QTest::newRow("queue ran out, window not yet stopped")
        << QStringList{"start", "tick", "tick"} << during;
    QTest::newRow("test ended") << QStringList{"start", "tick", "tick", "stop"} << QString();
    QTest::newRow("test stopped") << QStringList{"start", "tick", "stop"} << QString();
    // A test that showed no mark can be exported as well. Its file then has no points, as the
    // stopped tests above expect.
    QTest::newRow("test stopped before the first tick")
        << QStringList{"start", "stop"} << QString();
    // Loading replaces the result on display, so the record of the earlier test no longer belongs
    // to it and is refused. Starting a new test lifts this again, as the next row shows.
    QTest::newRow("result file loaded after a test")
        << QStringList{"start", "tick", "tick", "stop", "load"} << loaded;
    QTest::newRow("test after a load")
        << QStringList{"load", "start", "tick", "tick", "stop"} << QString();
}

void TestOvfxExport::refusal_saysWhyNothingIsWritten()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    TestRun run;
    for (const QString &step : steps) {
        if (step == QLatin1String("start")) {
            run.start(maskOf({{0, 0}}), workedExampleStart());
        } else if (step == QLatin1String("tick")) {
            run.tick();
        } else if (step == QLatin1String("stop")) {
            // The summary is written before the run is stopped, in both the ended and the stopped
            // case.
            run.writeSummary();
            run.stop();
        } else if (step == QLatin1String("load")) {
            // What the main window takes from a loaded result file.
            const LineList lines(workedExampleReport());
            // The misses are the two entries from index 7 of the report and are taken before the
            // report as a whole.
            run.takeMisses(LineList(workedExampleReport().mid(7, 2)));
            run.takeReport(lines);
        }
    }
    QCOMPARE(ovfxExportRefusal(run), message);
}

// Two calls in a row must not share an id, as the id tells exported files apart.
void TestOvfxExport::freshInfo_newIdEachTime()
{
    const OvfxExportInfo first = freshOvfxExportInfo();
    const OvfxExportInfo second = freshOvfxExportInfo();
    QCOMPARE(QUuid::fromString(first.id).version(), QUuid::Random);
    QVERIFY(first.id != second.id);
    // QUuid::toString adds braces by default, and QUuid::fromString accepts text with or without
    // them. The version check above would therefore not notice them.
    QVERIFY(!first.id.startsWith(QLatin1Char('{')));
    // Requires at least a major and a minor number at the start. There is no anchor at the end, so
    // further parts may follow.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+"))
                .match(first.softwareVersion)
                .hasMatch());
}

QTEST_MAIN(TestOvfxExport)
#include "tst_ovfxexport.moc"
