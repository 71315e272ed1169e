#include "imagedigest.h"
#include "results/printlayout.h"
#include "workedexample.h"

#include <QPainter>
#include <QtTest>

// The picture print painted into an image at a printer's resolution, against digests of the
// pages as this program has printed them so far. The frame and all inside it are compared; the
// header and footer text are left out, as their glyphs depend on the fonts installed.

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

} // namespace

class TestPrintGolden : public QObject
{
    Q_OBJECT
private slots:
    void page_data();
    void page();
};

void TestPrintGolden::page_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sizeIdx");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QByteArray>("digest");

    QTest::newRow("801x1000 at 300, 20 columns, right eye")
        << QSize(801, 1000) << QPoint(300, 300) << 0 << 20 << 40
        << QStringList{missText(0, 0), missText(5, 7), missText(19, 14)} << true
        << QByteArray("527fbe899d988e9e8de02489c2b836dd394368b6");
    QTest::newRow("801x1000 at 300x600, left eye")
        << QSize(801, 1000) << QPoint(300, 600) << 1 << 20 << 24
        << QStringList{missText(19, 14), missText(0, 0)} << true
        << QByteArray("7b1a90e84edbd6142b40a3d3e33871c6254fec07");
    QTest::newRow("landscape 1754x1240 at 150, every cell of 200 columns")
        << QSize(1754, 1240) << QPoint(150, 150) << 0 << 200 << 200 << everyCellScattered(200, 150)
        << true << QByteArray("6a2b3a5340c2e172778896cf7be27eddd9f26272");
    QTest::newRow("portrait 1240x1754 at 150, cells beyond the grid")
        << QSize(1240, 1754) << QPoint(150, 150) << 1 << 8 << 8
        << QStringList{missText(8, 3), missText(-1, 5), missText(7, 5)} << true
        << QByteArray("60645af188cfb01fabd03f98f44df61644a17e83");
    QTest::newRow("small page, no misses")
        << QSize(201, 400) << QPoint(300, 300) << 0 << 20 << 40 << QStringList{} << true
        << QByteArray("252c5681791bb18679ea307ba56fd64210913d80");
    QTest::newRow("damaged line stops the crosses")
        << QSize(801, 1000) << QPoint(300, 300) << 0 << 20 << 40
        << QStringList{missText(2, 3), QStringLiteral("    7,"), missText(10, 10)} << false
        << QByteArray("65460457a20af08fb0a5f683337ee5e38913f218");
}

void TestPrintGolden::page()
{
    QFETCH(QSize, page);
    QFETCH(QPoint, resolution);
    QFETCH(int, side);
    QFETCH(int, columns);
    QFETCH(int, sizeIdx);
    QFETCH(QStringList, misses);
    QFETCH(bool, drawn);
    QFETCH(QByteArray, digest);
    Geometry g;
    g.PrinterResX = resolution.x();
    g.PrinterResY = resolution.y();
    QImage image(page, QImage::Format_RGB32);
    image.fill(Qt::white);
    PictureLayout layout;
    {
        QPainter painter(&image);
        QCOMPARE(drawResultPicturePage(painter, page, g, QFont(), workedExampleReport(), misses,
                                       side, columns, columns * 3 / 4, sizeIdx, &layout),
                 drawn);
    }
    // The frame's lines are 2 pixels wide, so its right line reaches to w + 1; the footer
    // begins on its bottom line.
    const QRect frameAndMarks(0, layout.org.y(), layout.w + 2, layout.h);
    QCOMPARE(imageDigest(image, frameAndMarks), digest);
}

QTEST_MAIN(TestPrintGolden)
#include "tst_printgolden.moc"
