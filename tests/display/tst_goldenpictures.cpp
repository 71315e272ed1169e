#include "display/testarea.h"
#include "imagedigest.h"
#include "model/targetmask.h"

#include <QtTest>

// Whole test-area pictures against digests of the pictures as this program has drawn them so
// far: any pixel that changes, anywhere, fails the row.

namespace {

QString missText(int column, int row)
{
    return QString::asprintf("%5d,%5d", column, row);
}

// Every cell of the grid once, in an order that jumps about as a random-order test does.
QStringList everyCellScattered(int columns, int rows)
{
    const int cells = columns * rows;
    QStringList lines;
    for (int i = 0; i < cells; ++i) {
        const int cell = static_cast<int>((qint64(i) * 7919) % cells);
        lines << missText(cell % columns, cell / columns);
    }
    return lines;
}

Geometry screen(int resX, int resY)
{
    Geometry g;
    g.MonitorResX = resX;
    g.MonitorResY = resY;
    return g;
}

} // namespace

class TestGoldenPictures : public QObject
{
    Q_OBJECT
private slots:
    void resultPicture_data();
    void resultPicture();
    void maskView_data();
    void maskView();
    void rebuild_data();
    void rebuild();
};

void TestGoldenPictures::resultPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sizeIdx");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QByteArray>("digest");

    QTest::newRow("800x600, 20 columns, right eye")
        << QSize(800, 600) << QPoint(96, 96) << 0 << 20 << 20
        << QStringList{missText(2, 3), missText(19, 14), missText(0, 0), missText(10, 7)} << true
        << QByteArray("812c730547be70ec5588c500279cdc78f203121d");
    QTest::newRow("1141x856, 8 columns, left eye")
        << QSize(1141, 856) << QPoint(96, 96) << 1 << 8 << 8
        << QStringList{missText(0, 0), missText(7, 5), missText(3, 2)} << true
        << QByteArray("4c85343bbb502e7e9e0b43ac001c4e75ea25c487");
    QTest::newRow("1141x856, every cell of 200 columns")
        << QSize(1141, 856) << QPoint(96, 96) << 0 << 200 << 200 << everyCellScattered(200, 150)
        << true << QByteArray("f09fc3984e6a64f22d8f55f01006e2177c844e66");
    QTest::newRow("715x536 at 120x144, cells beyond the grid")
        << QSize(715, 536) << QPoint(120, 144) << 1 << 40 << 10
        << QStringList{missText(40, 3), missText(-1, 29), QStringLiteral("   -2,   31"),
                       QStringLiteral("00007,00004"), QStringLiteral("    7,    4 x")}
        << true << QByteArray("c4cee7592cffdf2dfde8bd4e71d1b6e17d7ac9b7");
    QTest::newRow("988x741, no misses, left eye")
        << QSize(988, 741) << QPoint(96, 96) << 1 << 100 << 50 << QStringList{} << true
        << QByteArray("7f990fe77314d6d0ee6528398af2cb030182aef1");
    QTest::newRow("damaged line stops the crosses")
        << QSize(800, 600) << QPoint(96, 96) << 0 << 20 << 20
        << QStringList{missText(2, 3), QStringLiteral("    a,    4"), missText(10, 10)} << false
        << QByteArray("b42935f6a0417e2a2a3f1b33217a8ab3b1830fb3");
}

void TestGoldenPictures::resultPicture()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, resolution);
    QFETCH(int, side);
    QFETCH(int, columns);
    QFETCH(int, sizeIdx);
    QFETCH(QStringList, misses);
    QFETCH(bool, drawn);
    QFETCH(QByteArray, digest);
    const Geometry g = screen(resolution.x(), resolution.y());
    TestArea area(g);
    area.rebuild(size);
    QCOMPARE(area.DrawResultPicture(side, columns, columns * 3 / 4, sizeIdx, misses), drawn);
    QCOMPARE(imageDigest(area.image()), digest);
}

void TestGoldenPictures::maskView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("region");
    QTest::addColumn<bool>("thinning");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("800x600, 20 columns, whole field")
        << QSize(800, 600) << QPoint(96, 96) << 20 << 0 << false
        << QByteArray("3347f9dd19066fd80a9e5fee12e19b34e8a32ee4");
    QTest::newRow("1141x856, 200 columns, thinned")
        << QSize(1141, 856) << QPoint(96, 96) << 200 << 0 << true
        << QByteArray("360bd920b9f9be523a150d0192fe50fb6a5d0af2");
    QTest::newRow("715x536 at 120x144, 100 columns, upper half")
        << QSize(715, 536) << QPoint(120, 144) << 100 << 1 << false
        << QByteArray("fb778bc95df71d9b1dc9f023e54093efe53a3aaa");
}

void TestGoldenPictures::maskView()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, resolution);
    QFETCH(int, columns);
    QFETCH(int, region);
    QFETCH(bool, thinning);
    QFETCH(QByteArray, digest);
    const Geometry g = screen(resolution.x(), resolution.y());
    TestArea area(g);
    area.rebuild(size);
    TargetMask mask = emptyMask();
    ApplyRegionPreset(mask, columns, columns * 3 / 4, region, 0, thinning);
    area.ViewCheckedTargets(mask, columns, columns * 3 / 4);
    QCOMPARE(imageDigest(area.image()), digest);
}

void TestGoldenPictures::rebuild_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("1141x856") << QSize(1141, 856) << QPoint(96, 96)
                              << QByteArray("48307389cd2042bab3a3677329d162683ad334e6");
    QTest::newRow("715x536 at 120x144") << QSize(715, 536) << QPoint(120, 144)
                                        << QByteArray("44eed5ce561a6024c08f496908a8f722421b3118");
}

void TestGoldenPictures::rebuild()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, resolution);
    QFETCH(QByteArray, digest);
    const Geometry g = screen(resolution.x(), resolution.y());
    TestArea area(g);
    area.rebuild(size);
    QCOMPARE(imageDigest(area.image()), digest);
}

QTEST_MAIN(TestGoldenPictures)
#include "tst_goldenpictures.moc"
