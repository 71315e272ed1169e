#include "display/testarea.h"
#include "results/printlayout.h"

#include "textrecorder.h"
#include "workedexample.h"
#include <QPaintEngine>
#include <QPainter>

#include <QtTest>

namespace {

// The worked example's report with its two misses.
const QStringList ExampleReport = workedExampleReport();

QFont reportFont(int pixelSize)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPixelSize(pixelSize);
    return font;
}

// A printer of the given resolution; the screen's does not matter here.
Geometry printerGeometry(int resX, int resY)
{
    Geometry g;
    g.PrinterResX = resX;
    g.PrinterResY = resY;
    return g;
}

struct Patch
{
    QRect rect;
    QRgb colour;
};

// The first pixel inside region where the image differs from white with the patches painted
// over it in order, or an empty text when they agree.
QString firstDifference(const QImage &image, const QRect &region, const QList<Patch> &patches)
{
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            QRgb expected = colours::White;
            for (const Patch &patch : patches)
                if (patch.rect.contains(x, y))
                    expected = patch.colour;
            if (image.pixel(x, y) != expected)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(image.pixel(x, y), 8, 16)
                    .arg(expected, 8, 16);
        }
    }
    return {};
}

// A thin cross with arms of arm pixels on each side of the centre, centre pixel left out.
QList<Patch> thinCross(const QPoint &c, int arm)
{
    return {{QRect(c.x() - arm, c.y(), arm, 1), colours::Black},
            {QRect(c.x() + 1, c.y(), arm, 1), colours::Black},
            {QRect(c.x(), c.y() - arm, 1, arm), colours::Black},
            {QRect(c.x(), c.y() + 1, 1, arm), colours::Black}};
}

// The red fixation cross, 3 pixels wide, with arms of a across and b down around c.
QList<Patch> fixationCross(const QPoint &c, int a, int b)
{
    return {{QRect(c.x() - a + 1, c.y() - 1, 2 * a - 1, 3), colours::Red},
            {QRect(c.x() - 1, c.y() - b + 1, 3, 2 * b - 1), colours::Red}};
}

// A white page of the given size with the picture print drawn on it.
struct PrintedPage
{
    PrintedPage(const QSize &size, const Geometry &geometry, const QStringList &misses,
                int side = 0, int columns = 20, int rows = 15, int sizeIdx = 40)
        : image(size, QImage::Format_RGB32)
    {
        image.fill(colours::White);
        QPainter painter(&image);
        ok = drawResultPicturePage(painter, size, geometry, reportFont(12), ExampleReport, misses,
                                   side, columns, rows, sizeIdx, &layout);
    }
    QImage image;
    PictureLayout layout;
    bool ok = false;
};

} // namespace

class TestPrintLayout : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void headerRows_data();
    void headerRows();
    void footer();

    void page_headerAndFooterText();
    void page_frame();
    void page_marks_data();
    void page_marks();
    void page_stopsAtDamagedMissLine_data();
    void page_stopsAtDamagedMissLine();

    void lines_positions();
    void lines_longLineWraps();
    void lines_newPageWhenFull_data();
    void lines_newPageWhenFull();
    void lines_failedNewPageEndsPrint();
    void notes_betweenHeaderAndFrame_data();
    void notes_betweenHeaderAndFrame();
    void notes_missSeenAgainGrey();
    void notes_textPrintFollowsTheReport_data();
    void notes_textPrintFollowsTheReport();
};

void TestPrintLayout::layout_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("M");
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("S");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("after");
    QTest::addColumn<QPoint>("frameTopLeft");
    QTest::addColumn<QPoint>("frameBottomRight");
    QTest::addColumn<int>("footerHeight");
    QTest::addColumn<int>("footerTop");

    // A4 at 600 pixels per inch.
    QTest::newRow("portrait 4960 x 7016")
        << QSize(4960, 7016) << 7016 << 140 << 154 << QList<int>{154, 308, 462, 616}
        << QSize(4959, 6091) << QSize(4959, 3719) << QPoint(0, 924) << QPoint(4959, 4643) << 70
        << 4643;
    QTest::newRow("landscape 7016 x 4960")
        << QSize(7016, 4960) << 7016 << 140 << 154 << QList<int>{154, 308, 462, 616}
        << QSize(7015, 4035) << QSize(5380, 4035) << QPoint(0, 924) << QPoint(5380, 4959) << 70
        << 4959;
    // 800 by 600 below a header of 6 * 17 pixels.
    QTest::newRow("exactly 4:3 keeps both sides")
        << QSize(801, 703) << 801 << 16 << 17 << QList<int>{17, 34, 51, 68} << QSize(800, 600)
        << QSize(800, 600) << QPoint(0, 102) << QPoint(800, 702) << 8 << 702;
    QTest::newRow("a pixel wider shrinks the width")
        << QSize(802, 703) << 802 << 16 << 17 << QList<int>{17, 34, 51, 68} << QSize(801, 600)
        << QSize(800, 600) << QPoint(0, 102) << QPoint(800, 702) << 8 << 702;
    // 802 * 3 / 4 = 601.5: truncated, not rounded.
    QTest::newRow("height truncated")
        << QSize(803, 1000) << 1000 << 20 << 22 << QList<int>{22, 44, 66, 88} << QSize(802, 867)
        << QSize(802, 601) << QPoint(0, 132) << QPoint(802, 733) << 10 << 733;
}

void TestPrintLayout::layout()
{
    QFETCH(QSize, page);
    QFETCH(int, M);
    QFETCH(int, headerHeight);
    QFETCH(int, S);
    QFETCH(QList<int>, tops);
    QFETCH(QSize, before);
    QFETCH(QSize, after);
    QFETCH(QPoint, frameTopLeft);
    QFETCH(QPoint, frameBottomRight);
    QFETCH(int, footerHeight);
    QFETCH(int, footerTop);

    const Geometry g = printerGeometry(600, 600);
    const PictureLayout l = pictureLayout(page, g);
    QCOMPARE(l.M, M);
    QCOMPARE(l.headerHeight, headerHeight);
    QCOMPARE(l.S, S);
    QCOMPARE(QList<int>(l.headerTops.begin(), l.headerTops.end()), tops);
    QCOMPARE(l.areaBeforeFit, before);
    QCOMPARE(QSize(l.w, l.h), after);
    QCOMPARE(l.org, frameTopLeft);
    QCOMPARE(l.org + QPoint(l.w, l.h), frameBottomRight);
    QCOMPARE(l.footerHeight, footerHeight);
    QCOMPARE(l.footerTop, footerTop);
    // The printed test area in cm converts back to the same pixels.
    QCOMPARE(l.printWidthCm, after.width() * 2.54 / 600);
    QCOMPARE(l.printHeightCm, after.height() * 2.54 / 600);
    QCOMPARE(g.CmToPixelsX(true, l.printWidthCm), after.width());
}

void TestPrintLayout::headerRows_data()
{
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("worked example")
        << ExampleReport
        << QStringList{QStringLiteral("Pomerand結果 (右目) 日時:2024/04/15 14:03:27"),
                       QStringLiteral("画面サイズ:横   30[cm],縦   23[cm]"),
                       QStringLiteral("横   8分割,縦   6分割"),
                       QStringLiteral("表示: 灰１   表示サイズ: 1/8")};
    QTest::newRow("four lines only")
        << ExampleReport.mid(0, 4)
        << QStringList{QStringLiteral("Pomerand結果 (右目) 日時:2024/04/15 14:03:27"),
                       QStringLiteral("画面サイズ:横   30[cm],縦   23[cm]"),
                       QStringLiteral("横   8分割,縦   6分割"), QStringLiteral("   ")};
    QTest::newRow("empty report") << QStringList{}
                                  << QStringList{QStringLiteral(" "), QString(), QString(),
                                                 QStringLiteral("   ")};
}

void TestPrintLayout::headerRows()
{
    QFETCH(QStringList, report);
    QFETCH(QStringList, rows);
    QCOMPARE(pictureHeaderRows(report), rows);
}

void TestPrintLayout::footer()
{
    QCOMPARE(pictureFooter(), QStringLiteral("「Pomerandプログラム」により出力されました。 "
                                             "Copyright (C) Pomerand 開発チーム"));
}

// Header rows and footer with their top-left corners where the layout puts them, in their
// own character heights.
void TestPrintLayout::page_headerAndFooterText()
{
    const QSize page(4960, 7016);
    TextRecorder device(page);
    PictureLayout l;
    {
        QPainter painter(&device);
        QVERIFY(drawResultPicturePage(painter, page, printerGeometry(600, 600), reportFont(13),
                                      ExampleReport, {}, 0, 8, 6, 8, &l));
    }
    const QList<TextItem> lines = device.lines();
    QCOMPARE(lines.size(), 5);
    const QStringList headerRows = pictureHeaderRows(ExampleReport);
    const qreal headerAscent = QFontMetricsF(reportFont(140), &device).ascent();
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(lines.at(i).text, headerRows.at(i));
        QCOMPARE(lines.at(i).origin, QPointF(0, l.headerTops[i] + headerAscent));
        QCOMPARE(lines.at(i).pixelSize, 140);
    }
    QCOMPARE(lines.at(4).text, pictureFooter());
    QCOMPARE(lines.at(4).origin,
             QPointF(0, 4643 + QFontMetricsF(reportFont(70), &device).ascent()));
    QCOMPARE(lines.at(4).pixelSize, 70);
}

// 801 by 1000 pixels: the frame is 800 by 600 from (0, 132), its line 2 pixels thick, inside
// along the top and left and outside along the right and bottom.
void TestPrintLayout::page_frame()
{
    const PrintedPage p(QSize(801, 1000), printerGeometry(300, 300), {});
    QVERIFY(p.ok);
    QCOMPARE(p.layout.org, QPoint(0, 132));
    QCOMPARE(QSize(p.layout.w, p.layout.h), QSize(800, 600));
    for (const QPoint &corner : {QPoint(0, 132), QPoint(800, 132), QPoint(800, 732), QPoint(0, 732),
                                 QPoint(1, 133), QPoint(800, 733)})
        QVERIFY2(p.image.pixel(corner) == colours::Black, qPrintable(QDebug::toString(corner)));
    for (int x = 0; x <= 800; ++x) {
        QCOMPARE(p.image.pixel(x, 132), colours::Black);
        QCOMPARE(p.image.pixel(x, 133), colours::Black);
        QCOMPARE(p.image.pixel(x, 732), colours::Black);
    }
    for (int x = 1; x <= 800; ++x)
        QCOMPARE(p.image.pixel(x, 733), colours::Black);
    for (int y = 132; y <= 732; ++y) {
        QCOMPARE(p.image.pixel(0, y), colours::Black);
        QCOMPARE(p.image.pixel(1, y), colours::Black);
        QCOMPARE(p.image.pixel(800, y), colours::Black);
    }
    // Nothing above the first header row, which begins one line step down.
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 801; ++x)
            QCOMPARE(p.image.pixel(x, y), colours::White);
    const auto inkInRows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 801; ++x)
                if (p.image.pixel(x, y) == colours::Black)
                    return true;
        return false;
    };
    for (int top : p.layout.headerTops)
        QVERIFY(inkInRows(top, top + 22));
    QVERIFY(inkInRows(734, 734 + 10));
}

void TestPrintLayout::page_marks_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("resY");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("sizeIdx");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("fixationArms");
    QTest::addColumn<QList<QPoint>>("crosses");
    QTest::addColumn<int>("arm");

    // Frame 800 by 600 from (0, 132): a 20 by 15 cell is 40 pixels, the square 16 (17 filled),
    // the fixation cross's arms 8 around (400, 432).
    QTest::newRow("right eye, miss in the top-left cell")
        << QSize(801, 1000) << 300 << 0 << 40 << QStringList{QStringLiteral("    0,    0")}
        << QRect(592, 424, 17, 17) << QPoint(400, 432) << QPoint(8, 8)
        << QList<QPoint>{QPoint(800 / 40, 132 + 600 / 30)} << 10;
    // A mark of 1/24 is 33 pixels, so the arms are 16, not the 17 of half its width rounded.
    QTest::newRow("left eye, miss in the bottom-right cell")
        << QSize(801, 1000) << 300 << 1 << 24 << QStringList{QStringLiteral("   19,   14")}
        << QRect(192, 424, 17, 17) << QPoint(400, 432) << QPoint(8, 8)
        << QList<QPoint>{QPoint(780, 132 + 580)} << 16;
    // Twice the pixels per inch down: the square and the fixation cross stay square on paper,
    // twice as many pixels high, while a miss's arms keep the same pixels both ways.
    QTest::newRow("printer with taller resolution")
        << QSize(801, 1000) << 600 << 0 << 40
        << QStringList{QStringLiteral("    0,    0"), QStringLiteral("    5,    7")}
        << QRect(592, 416, 17, 33) << QPoint(400, 432) << QPoint(8, 16)
        << QList<QPoint>{QPoint(20, 152), QPoint(220, 432)} << 10;
    // Frame 200 by 150 from (0, 48): the square of 4 pixels is raised to 5 (6 filled).
    QTest::newRow("small page, square at its minimum")
        << QSize(201, 400) << 300 << 0 << 40 << QStringList{} << QRect(148, 121, 6, 6)
        << QPoint(100, 123) << QPoint(2, 2) << QList<QPoint>{} << 0;
}

// Inside the frame the page holds the square, the fixation cross and the miss crosses, drawn
// in that order, and nothing else.
void TestPrintLayout::page_marks()
{
    QFETCH(QSize, page);
    QFETCH(int, resY);
    QFETCH(int, side);
    QFETCH(int, sizeIdx);
    QFETCH(QStringList, misses);
    QFETCH(QRect, square);
    QFETCH(QPoint, centre);
    QFETCH(QPoint, fixationArms);
    QFETCH(QList<QPoint>, crosses);
    QFETCH(int, arm);

    const PrintedPage p(page, printerGeometry(300, resY), misses, side, 20, 15, sizeIdx);
    QVERIFY(p.ok);
    QList<Patch> expected{{square, colours::Grey}};
    expected += fixationCross(centre, fixationArms.x(), fixationArms.y());
    for (const QPoint &c : crosses)
        expected += thinCross(c, arm);
    const QRect inside(2, p.layout.org.y() + 2, p.layout.w - 2, p.layout.h - 2);
    const QString diff = firstDifference(p.image, inside, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestPrintLayout::page_stopsAtDamagedMissLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::newRow("sound") << "    7,    4" << true;
    QTest::newRow("text after character 11") << "    7,    4 x" << true;
    QTest::newRow("letter in column") << "    a,    4" << false;
    QTest::newRow("row missing") << "    7," << false;
    QTest::newRow("empty") << "" << false;
}

void TestPrintLayout::page_stopsAtDamagedMissLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const PrintedPage p(QSize(801, 1000), printerGeometry(300, 300),
                        {QStringLiteral("    2,    3"), line, QStringLiteral("   10,   10")});
    QCOMPARE(p.ok, valid);
    // Crosses of cells (2, 3) and (10, 10), centred at (100, 272) and (420, 552).
    QCOMPARE(p.image.pixel(101, 272), colours::Black);
    QCOMPARE(p.image.pixel(421, 552), valid ? colours::Black : colours::White);
}

void TestPrintLayout::lines_positions()
{
    TextRecorder device(QSize(800, 1000));
    const QFont font = reportFont(20);
    const QFontMetrics fm(font, &device);
    const qreal ascent = QFontMetricsF(font, &device).ascent();
    const QStringList lines{QStringLiteral("first"), QString(), QStringLiteral("after empty"),
                            QStringLiteral("日本語の行"), QStringLiteral("last")};
    {
        QPainter painter(&device);
        printTextLines(painter, QSize(800, 1000), font, lines, [] { return true; });
    }
    const QList<TextItem> printed = device.lines();
    QCOMPARE(printed.size(), 4);
    const auto height = [&](const QString &text) {
        return fm.size(Qt::TextSingleLine, text).height();
    };
    // Tops: 0; then the text's height and 2 more; an empty line moves by the font's height.
    const int top1 = 0;
    const int top3 = top1 + height(lines[0]) + 2 + fm.height();
    const int top4 = top3 + height(lines[2]) + 2;
    const int top5 = top4 + height(lines[3]) + 2;
    const QList<int> tops{top1, top3, top4, top5};
    for (int i = 0; i < printed.size(); ++i) {
        QCOMPARE(printed.at(i).text, lines.at(i == 0 ? 0 : i + 1));
        QCOMPARE(printed.at(i).origin, QPointF(0, tops.at(i) + ascent));
    }
}

void TestPrintLayout::lines_longLineWraps()
{
    const QSize page(200, 1000);
    TextRecorder device(page);
    const QFont font = reportFont(20);
    const QFontMetrics fm(font, &device);
    const qreal ascent = QFontMetricsF(font, &device).ascent();
    const QString longLine = QStringLiteral("0123456789").repeated(5);
    {
        QPainter painter(&device);
        printTextLines(painter, page, font, {longLine, QStringLiteral("next")},
                       [] { return true; });
    }
    const QList<TextItem> printed = device.lines();
    QVERIFY(printed.size() >= 3);
    QString joined;
    int top = 0;
    for (int i = 0; i + 1 < printed.size(); ++i) {
        const QString piece = printed.at(i).text;
        joined += piece;
        QCOMPARE(printed.at(i).origin, QPointF(0, top + ascent));
        top += fm.size(Qt::TextSingleLine, piece).height() + 2;
        // Each piece fits, and one more character would not.
        QVERIFY(fm.horizontalAdvance(piece) <= page.width());
        if (joined.size() < longLine.size())
            QVERIFY(fm.horizontalAdvance(longLine.mid(joined.size() - piece.size(),
                                                      piece.size() + 1)) > page.width());
    }
    QCOMPARE(joined, longLine);
    QCOMPARE(printed.last().text, QStringLiteral("next"));
    QCOMPARE(printed.last().origin, QPointF(0, top + ascent));
}

void TestPrintLayout::lines_newPageWhenFull_data()
{
    QTest::addColumn<int>("stepsHigh");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("newPages");
    QTest::addColumn<int>("linesPerPage");
    // A page 5 steps high less a pixel takes 3 lines: after them the position lies lower than
    // the page height less two steps. At exactly 5 steps, the 4th line still begins there.
    QTest::newRow("3 lines a page, 7 lines") << 5 << -1 << 7 << 2 << 3;
    QTest::newRow("3 lines a page, 6 lines: no empty last page") << 5 << -1 << 6 << 1 << 3;
    QTest::newRow("3 lines a page, 3 lines") << 5 << -1 << 3 << 0 << 3;
    QTest::newRow("4 lines a page, 9 lines") << 5 << 0 << 9 << 2 << 4;
}

void TestPrintLayout::lines_newPageWhenFull()
{
    QFETCH(int, stepsHigh);
    QFETCH(int, extra);
    QFETCH(int, lineCount);
    QFETCH(int, newPages);
    QFETCH(int, linesPerPage);

    const QFont font = reportFont(20);
    TextRecorder probe(QSize(1, 1));
    const int step = QFontMetrics(font, &probe).size(Qt::TextSingleLine, "line").height() + 2;
    const QSize page(800, stepsHigh * step + extra);
    TextRecorder device(page);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i)
        lines << QStringLiteral("line");
    // How many lines had been printed at each change of page.
    QList<int> printedBefore;
    {
        QPainter painter(&device);
        printTextLines(painter, page, font, lines, [&] {
            printedBefore << int(device.items().size());
            return true;
        });
    }
    QCOMPARE(printedBefore.size(), newPages);
    for (int i = 0; i < printedBefore.size(); ++i)
        QCOMPARE(printedBefore.at(i), (i + 1) * linesPerPage);
    const QList<TextItem> printed = device.lines();
    // Lines printed on the same page have distinct tops, so lines() keeps them all apart.
    QCOMPARE(printed.size(), lineCount);
    const qreal ascent = QFontMetricsF(font, &device).ascent();
    for (int i = 0; i < lineCount; ++i)
        QCOMPARE(printed.at(i).origin.y(), (i % linesPerPage) * step + ascent);
}

void TestPrintLayout::lines_failedNewPageEndsPrint()
{
    const QFont font = reportFont(20);
    TextRecorder probe(QSize(1, 1));
    const int step = QFontMetrics(font, &probe).size(Qt::TextSingleLine, "line").height() + 2;
    // One line a page: after it the position lies lower than the page height less two steps.
    const QSize page(800, 3 * step - 1);
    TextRecorder device(page);
    int calls = 0;
    {
        QPainter painter(&device);
        printTextLines(painter, page, font, QStringList(10, QStringLiteral("line")), [&] {
            ++calls;
            return false;
        });
    }
    QCOMPARE(calls, 1);
    QCOMPARE(device.items().size(), 1);
}

void TestPrintLayout::notes_betweenHeaderAndFrame_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("noteHeight");
    QTest::addColumn<int>("noteStep");
    QTest::addColumn<QPoint>("frameTopLeft");
    QTest::addColumn<QSize>("frame");
    // A4 at 600 pixels per inch: rows of 87 pixels 95 apart from 5S = 770 on; the frame keeps
    // its width on a portrait page and narrows on a landscape one.
    QTest::newRow("portrait, none")
        << QSize(4960, 7016) << 0 << 87 << 95 << QPoint(0, 924) << QSize(4959, 3719);
    QTest::newRow("portrait, one")
        << QSize(4960, 7016) << 1 << 87 << 95 << QPoint(0, 1019) << QSize(4959, 3719);
    QTest::newRow("portrait, eight")
        << QSize(4960, 7016) << 8 << 87 << 95 << QPoint(0, 1684) << QSize(4959, 3719);
    QTest::newRow("landscape, eight")
        << QSize(7016, 4960) << 8 << 87 << 95 << QPoint(0, 1684) << QSize(4366, 3275);
}

// Note rows in their own smaller height between the header and the frame, which moves down
// by as many steps; without notes the page is as before.
void TestPrintLayout::notes_betweenHeaderAndFrame()
{
    QFETCH(QSize, page);
    QFETCH(int, notes);
    QFETCH(int, noteHeight);
    QFETCH(int, noteStep);
    QFETCH(QPoint, frameTopLeft);
    QFETCH(QSize, frame);
    QStringList lines;
    for (int i = 0; i < notes; ++i)
        lines << QStringLiteral("注記 %1").arg(i);
    TextRecorder device(page);
    PictureLayout l;
    {
        QPainter painter(&device);
        QVERIFY(drawResultPicturePage(painter, page, printerGeometry(600, 600), reportFont(13),
                                      ExampleReport, {}, 0, 8, 6, 8, &l, lines));
    }
    QCOMPARE(l.noteHeight, noteHeight);
    QCOMPARE(l.noteStep, noteStep);
    QCOMPARE(l.org, frameTopLeft);
    QCOMPARE(QSize(l.w, l.h), frame);
    QCOMPARE(l.footerTop, l.org.y() + l.h);
    const QList<TextItem> printed = device.lines();
    QCOMPARE(printed.size(), 4 + notes + 1);
    const qreal noteAscent = QFontMetricsF(reportFont(noteHeight), &device).ascent();
    for (int i = 0; i < notes; ++i) {
        const TextItem &row = printed.at(4 + i);
        QCOMPARE(row.text, lines.at(i));
        QCOMPARE(row.origin, QPointF(0, 5 * l.S + i * noteStep + noteAscent));
        QCOMPARE(row.pixelSize, noteHeight);
        // Each row ends above the frame.
        QVERIFY(5 * l.S + (i + 1) * noteStep <= l.org.y());
    }
    QCOMPARE(printed.last().text, pictureFooter());
}

// A miss flagged as seen when shown again prints grey, one past the flags black.
void TestPrintLayout::notes_missSeenAgainGrey()
{
    QImage image(QSize(801, 1000), QImage::Format_RGB32);
    image.fill(colours::White);
    PictureLayout l;
    {
        QPainter painter(&image);
        QVERIFY(drawResultPicturePage(painter, image.size(), printerGeometry(300, 300),
                                      reportFont(12), ExampleReport,
                                      {QStringLiteral("    0,    0"), QStringLiteral("    5,    7"),
                                       QStringLiteral("   10,   10")},
                                      0, 20, 15, 40, &l, {}, {false, true}));
    }
    // Frame 800 by 600 from (0, 132), cells of 40 pixels, arms of 10.
    QCOMPARE(l.org, QPoint(0, 132));
    QCOMPARE(image.pixel(20 + 5, 152), colours::Black);
    QCOMPARE(image.pixel(220 + 5, 432), colours::Grey);
    QCOMPARE(image.pixel(420 + 5, 552), colours::Black);
}

void TestPrintLayout::notes_textPrintFollowsTheReport_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << QStringList() << ExampleReport;
    QTest::newRow("two") << QStringList{QStringLiteral("一"), QStringLiteral("二")}
                         << (QStringList(ExampleReport)
                             << QString() << QStringLiteral("一") << QStringLiteral("二"));
}

void TestPrintLayout::notes_textPrintFollowsTheReport()
{
    QFETCH(QStringList, notes);
    QTEST(textPrintLines(ExampleReport, notes).toStringList(), "lines");
}

QTEST_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
