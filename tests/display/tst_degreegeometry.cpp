/*
 * Checks the conversion from visual angles in degrees to pixels of a test area, from the viewing
 * distance up to whole spots of real patterns. Qt Test calls each slot ending in _data first, then
 * runs the slot of the same name once per row of that table. Every run builds its own
 * DegreeGeometry from an area size, so no state passes between rows and their order is free.
 * Expected places and diameters come from the tangent formulas worked out here, while the spot
 * bounds are held against the class's own pixel test.
 */
#include "display/degreegeometry.h"
#include "model/thresholdpattern.h"

#include <QtTest>

#include <cmath>

// Lets addColumn and QFETCH carry the enumeration as a column type; the macro has to stand at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(ThresholdGrid)

namespace {

constexpr double Pi = 3.14159265358979323846;

double tanDegrees(double degrees)
{
    return std::tan(degrees * Pi / 180);
}

// The tolerance is absolute and holds for each axis. It absorbs rounding from the different order
// of operations in the expected values, yet is far below a visible shift.
bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// Four decimals, so a failure by less than about 0.0001 pixel can print two equal points.
QString text(const QPointF &p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4);
}

} // namespace

// A slot and its table are paired by name alone, so renaming one means renaming the other.
class TestDegreeGeometry : public QObject
{
    Q_OBJECT

private slots:
    void viewingDistance_data();
    void viewingDistance();
    void place_data();
    void place();
    void spotDiameter_data();
    void spotDiameter();
    void spotBoundsHoldExactlyTheSpotsPixels_data();
    void spotBoundsHoldExactlyTheSpotsPixels();
    void everyLocationFitsWithItsWholeSpot_data();
    void everyLocationFitsWithItsWholeSpot();
};

void TestDegreeGeometry::viewingDistance_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("distance");
    // (W / 4) / tan 15°, worked by hand.
    QTest::newRow("640x480") << QSize(640, 480) << 597.1281292;
    QTest::newRow("1024x768") << QSize(1024, 768) << 955.4050067;
    // The quarter width is 160.25 here. Rounded down to 160 it would give the 597.128 of the first
    // row, far outside the tolerance.
    QTest::newRow("641x481") << QSize(641, 481) << 598.0611419;
}

void TestDegreeGeometry::viewingDistance()
{
    QFETCH(QSize, area);
    QFETCH(double, distance);
    const DegreeGeometry geometry(area);
    QVERIFY(std::abs(geometry.viewingDistance() - distance) < 1e-6);
    QCOMPARE(geometry.viewingDistance(), blindSpotViewingDistance(area.width()));
    // Whole-number halves: 641x481 has its cross at (320, 240), not at (320.5, 240.5).
    QCOMPARE(geometry.cross(), QPoint(area.width() / 2, area.height() / 2));
}

void TestDegreeGeometry::place_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPointF>("degrees");
    QTest::addColumn<QPointF>("pixels");
    // The distance for the rows 640 wide, about 597.128; 640 / 4 is exact even in integers.
    const double d = 640 / 4 / tanDegrees(15);
    QTest::newRow("cross") << QSize(640, 480) << QPointF(0, 0) << QPointF(320, 240);
    // The calibration square's centre: a quarter of the width beside the cross.
    QTest::newRow("15 right") << QSize(640, 480) << QPointF(15, 0) << QPointF(480, 240);
    QTest::newRow("15 left") << QSize(640, 480) << QPointF(-15, 0) << QPointF(160, 240);
    QTest::newRow("15 up: screen rows grow down")
        << QSize(640, 480) << QPointF(0, 15) << QPointF(320, 80);
    // The cross is rounded down but the offset keeps its fraction: 240 + 160.25 gives y = 400.25.
    QTest::newRow("15 down, odd size")
        << QSize(641, 481) << QPointF(0, -15) << QPointF(320, 240 + 641 / 4.0);
    // Along the diagonal at e = √200°, not tan 10° on each axis.
    const double r = d * tanDegrees(std::sqrt(200.0)) / std::sqrt(2.0);
    // With e = 14.142°, the radius is about 150.46 and r about 106.39, so the place is near
    // (426.39, 133.61). Taking tan 10° on each axis would give 105.29 instead.
    QTest::newRow("diagonal") << QSize(640, 480) << QPointF(10, 10) << QPointF(320 + r, 240 - r);
    const double e = std::hypot(27.0, 3.0);
    const double r27 = d * tanDegrees(e);
    // The radius for e = 27.166° is about 306.44, shared out in the ratio of the angles: the place
    // is near (15.44, 273.84), close to the left edge.
    QTest::newRow("(-27, -3)") << QSize(640, 480) << QPointF(-27, -3)
                               << QPointF(320 - r27 * 27 / e, 240 + r27 * 3 / e);
}

void TestDegreeGeometry::place()
{
    QFETCH(QSize, area);
    QFETCH(QPointF, degrees);
    QFETCH(QPointF, pixels);
    const QPointF found = DegreeGeometry(area).place(degrees);
    QVERIFY2(near(found, pixels), qPrintable(text(found) + " != " + text(pixels)));
}

void TestDegreeGeometry::spotDiameter_data()
{
    QTest::addColumn<QPointF>("degrees");
    QTest::addColumn<double>("diameter");
    // 2·d·tan 0.215°, larger by 1 / cos e off the line of sight; d = 597.128 for 640 wide.
    QTest::newRow("centre") << QPointF(0, 0) << 4.4814174;
    QTest::newRow("15 right") << QPointF(15, 0) << 4.4814174 / std::cos(15 * Pi / 180);
    // The eccentricity counts both axes: 4.4814 / cos 27.166° is about 5.037 pixels.
    QTest::newRow("(-27, 3)") << QPointF(-27, 3)
                              << 4.4814174 / std::cos(std::hypot(27.0, 3.0) * Pi / 180);
}

void TestDegreeGeometry::spotDiameter()
{
    QFETCH(QPointF, degrees);
    QFETCH(double, diameter);
    QVERIFY(std::abs(DegreeGeometry(QSize(640, 480)).spotDiameter(degrees) - diameter) < 1e-6);
}

void TestDegreeGeometry::spotBoundsHoldExactlyTheSpotsPixels_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPointF>("degrees");
    QTest::newRow("640 centre") << QSize(640, 480) << QPointF(0, 0);
    QTest::newRow("640 (9, 21)") << QSize(640, 480) << QPointF(9, 21);
    QTest::newRow("1277 (-27, -3)") << QSize(1277, 958) << QPointF(-27, -3);
    QTest::newRow("3840 (1, 9)") << QSize(3840, 2880) << QPointF(1, 9);
    QTest::newRow("999 (-15, 15)") << QSize(999, 749) << QPointF(-15, 15);
}

void TestDegreeGeometry::spotBoundsHoldExactlyTheSpotsPixels()
{
    QFETCH(QSize, area);
    QFETCH(QPointF, degrees);
    const DegreeGeometry geometry(area);
    const QRect bounds = geometry.spotBounds(degrees);
    // Without this, empty bounds would match a scan that finds no pixel.
    QVERIFY(!bounds.isEmpty());
    QRect covered;
    // The scan goes two pixels past the bounds on every side, so bounds that are too tight fail as
    // well as bounds that are too wide.
    for (int y = bounds.top() - 2; y <= bounds.bottom() + 2; ++y)
        for (int x = bounds.left() - 2; x <= bounds.right() + 2; ++x)
            if (geometry.inSpot(degrees, QPoint(x, y)))
                covered |= QRect(x, y, 1, 1);
    QCOMPARE(covered, bounds);
    // Its centre pixel's neighbourhood is the place: the spot is centred on it.
    const QPointF centre = geometry.place(degrees);
    // QRect's right and bottom are the last pixels inside, so columns 318 to 322 average to 320.
    // Half a pixel is allowed because the bounds are whole pixels while the place is fractional.
    QVERIFY(std::abs((bounds.left() + bounds.right()) / 2.0 - centre.x()) <= 0.5);
    QVERIFY(std::abs((bounds.top() + bounds.bottom()) / 2.0 - centre.y()) <= 0.5);
}

void TestDegreeGeometry::everyLocationFitsWithItsWholeSpot_data()
{
    QTest::addColumn<ThresholdGrid>("grid");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("area");
    // From the smallest test area the main window takes to a 4K screen's, with the odd
    // sizes that fitting a window to 4:3 by whole pixels gives.
    const QSize sizes[] = {{640, 480},   {641, 481},   {643, 482},   {800, 600},   {999, 749},
                           {1024, 768},  {1277, 958},  {1280, 960},  {1366, 1025}, {1600, 1200},
                           {1919, 1439}, {1920, 1440}, {2560, 1920}, {3840, 2880}};
    // 14 sizes, two sides and two grids make 56 rows; the name holds all three, so a failure tells
    // which combination broke.
    for (const QSize &size : sizes)
        for (int side : {1, -1}) {
            const QString name = QStringLiteral("%1x%2 %3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(side > 0 ? "right" : "left");
            QTest::newRow(qPrintable("24-2 " + name)) << ThresholdGrid::Central24_2 << side << size;
            QTest::newRow(qPrintable("10-2 " + name)) << ThresholdGrid::Central10_2 << side << size;
        }
}

void TestDegreeGeometry::everyLocationFitsWithItsWholeSpot()
{
    QFETCH(ThresholdGrid, grid);
    QFETCH(int, side);
    QFETCH(QSize, area);
    const DegreeGeometry geometry(area);
    const ThresholdPattern pattern(grid, side);
    // Reaches from (0, 0) to (639, 479) for 640x480; a spot touching column 640 fails.
    const QRect screen(QPoint(0, 0), area);
    // The blind spot is tested along with the pattern's locations, since its spot must fit as
    // well.
    QList<QPointF> places{pattern.blindSpotDegrees()};
    for (const FieldLocation &location : pattern.locations())
        places << location.degrees;
    for (const QPointF &degrees : places) {
        const QRect spot = geometry.spotBounds(degrees);
        // Emptiness is checked on its own, so a spot that covers no pixel is reported as a failure
        // too.
        QVERIFY2(!spot.isEmpty() && screen.contains(spot),
                 qPrintable(text(degrees) + QStringLiteral(" at %1,%2 %3x%4")
                                                .arg(spot.x())
                                                .arg(spot.y())
                                                .arg(spot.width())
                                                .arg(spot.height())));
    }
}

// The generated meta-object code included below needs the full class definition, so it has to stay
// after the class.
QTEST_MAIN(TestDegreeGeometry)
#include "tst_degreegeometry.moc"
