#include "app/fonts.h"
#include "pdfpages.h"
#include "results/printlayout.h"
#include "workedexample.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The worked example with one miss, at (2, 1).
const QStringList ExampleReport = workedExampleReport().mid(0, 7)
                                  << QStringLiteral("    2,    1")
                                  << QStringLiteral("    1 個の点が認識できませんでした");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestPrintPdf : public QObject
{
    Q_OBJECT
private slots:
    void picture_onePage();
    void text_pagesFollowNewPageCalls_data();
    void text_pagesFollowNewPageCalls();
};

void TestPrintPdf::picture_onePage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    Geometry geometry;
    geometry.PrinterResX = printer.resolution();
    geometry.PrinterResY = printer.resolution();
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    PictureLayout layout;
    QPainter painter;
    QVERIFY(painter.begin(&printer));
    QVERIFY(drawResultPicturePage(painter, page, geometry, reportFont(), ExampleReport,
                                  {ExampleReport.at(7)}, 0, 8, 6, 8, &layout));
    QVERIFY(painter.end());

    // The frame fits the printable area and the footer begins on its bottom line.
    QVERIFY(layout.w > 0 && layout.w < page.width());
    QVERIFY(layout.org.y() + layout.h < page.height());
    QCOMPARE(layout.w * 3 / 4, layout.h);

    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPageCount(pdf), 1);
}

void TestPrintPdf::text_pagesFollowNewPageCalls_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("manyPages");
    QTest::newRow("worked example") << ExampleReport << false;
    QStringList many = ExampleReport.mid(0, 7);
    for (int i = 0; i < 300; ++i)
        many << QString::asprintf("%5d,%5d", i % 20, i / 20);
    many << QStringLiteral("  300 個の点が認識できませんでした");
    QTest::newRow("300 misses") << many << true;
}

void TestPrintPdf::text_pagesFollowNewPageCalls()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, manyPages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    int newPages = 0;
    QPainter painter;
    QVERIFY(painter.begin(&printer));
    printTextLines(painter, page, reportFont(), lines, [&] {
        ++newPages;
        return printer.newPage();
    });
    QVERIFY(painter.end());

    QCOMPARE(newPages > 0, manyPages);
    QCOMPARE(pdfPageCount(readAll(path)), newPages + 1);
}

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
