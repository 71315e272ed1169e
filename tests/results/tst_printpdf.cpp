/*
 * Prints a worked example report to PDF and reads the bytes back, so that the finished file is
 * judged and not just the return values of the drawing calls. Two tests print through QPrinter;
 * the other two draw on the writer of a PdfFile in the order open, draw, commit. Of these, one
 * replaces an earlier file, and the other takes rows that pair a file system fault with the
 * expected errno text and checks that the folder is left as it was.
 */
#include "display/fonts.h"
#include "faultyfiles.h"
#include "pdfpages.h"
#include "results/pdffile.h"
#include "results/printlayout.h"
#include "workedexample.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The worked example with one miss, at (2, 1).
const QStringList ExampleReport = workedExampleReport().mid(0, 7)
                                  << QStringLiteral("    2,    1")
                                  << QStringLiteral("    1 個の点が認識できませんでした");

// Gives an empty array when the file cannot be opened. Where a caller looks for %PDF or for the
// earlier bytes, that comparison then fails by itself.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Draws the picture print of the example on a fresh A4 page of writer.
bool drawPicture(QPdfWriter &writer)
{
    // The resolution comes first because the geometry and the page size in pixels are both taken
    // from it below. The empty margins make the paint rectangle the whole sheet.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    Geometry geometry;
    geometry.PrinterResX = writer.resolution();
    geometry.PrinterResY = writer.resolution();
    const QSize page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
    PictureLayout layout;
    QPainter painter;
    // Index 7 of the report is the miss that follows the seven header lines. end() has to succeed
    // before the caller commits, since it completes the document; if an earlier step fails, the
    // painter is ended by its destructor on return.
    return painter.begin(&writer) &&
           drawResultPicturePage(painter, page, geometry, reportFont(), ExampleReport,
                                 {ExampleReport.at(7)}, 0, 8, 6, 8, &layout) &&
           painter.end();
}

// What keeps a PDF file from being written.
enum class Fault
{
    FullDisk,       ///< not one page of the file system is free
    NearlyFullDisk, ///< one page is free, less than the document needs
    ReadOnly,       ///< the file system is mounted read-only
    SizeLimit,      ///< RLIMIT_FSIZE lets no file grow past 1000 bytes
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestPrintPdf : public QObject
{
    Q_OBJECT
private slots:
    void picture_onePage();
    void text_pagesFollowNewPageCalls_data();
    void text_pagesFollowNewPageCalls();
    void pdfFile_replacesEarlierFile();
    void pdfFile_faultyFileSystem_keepsEarlierFile_data();
    void pdfFile_faultyFileSystem_keepsEarlierFile();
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
    // Ending the painter writes the rest of the document, so the file is read back after this and
    // not before.
    QVERIFY(painter.end());

    // The frame fits the printable area and the footer begins on its bottom line.
    QVERIFY(layout.w > 0 && layout.w < page.width());
    QVERIFY(layout.org.y() + layout.h < page.height());
    // Whole-number division: a width of 1001 would give 3003 / 4 = 750, so the height must be
    // rounded down in the same way.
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
    // Gives 300 different cells, columns 0 to 19 and rows 0 to 14: i = 45 becomes column 5, row 2.
    // With the seven header lines and the summary that makes 308 lines, which the row expects to
    // overflow one page.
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
    // begin() opens the first page without a call, so the file has one page more than this counts.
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

void TestPrintPdf::pdfFile_replacesEarlierFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.pdf"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QVERIFY(earlier.write(QByteArray(100000, 'x')) == 100000);
    earlier.close();

    PdfFile file(path);
    QVERIFY2(file.open(), qPrintable(file.errorString()));
    QVERIFY(drawPicture(file.writer()));
    QVERIFY2(file.commit(), qPrintable(file.errorString()));
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(pdfPageCount(pdf), 1);
    // Hidden and system entries are listed too, so a temporary file left beside the target would
    // be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("picture.pdf")});
}

void TestPrintPdf::pdfFile_faultyFileSystem_keepsEarlierFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("earlier"); // a file of that name is there already
    QTest::addColumn<int>("reason");   // the errno whose text the failure must give
    QTest::newRow("full disk, over an earlier file") << Fault::FullDisk << true << ENOSPC;
    QTest::newRow("full disk, new name") << Fault::FullDisk << false << ENOSPC;
    QTest::newRow("disk fills up during the write, over an earlier file")
        << Fault::NearlyFullDisk << true << ENOSPC;
    QTest::newRow("read-only file system, over an earlier file")
        << Fault::ReadOnly << true << EROFS;
    QTest::newRow("read-only file system, new name") << Fault::ReadOnly << false << EROFS;
    QTest::newRow("size limit, new name") << Fault::SizeLimit << false << EFBIG;
}

void TestPrintPdf::pdfFile_faultyFileSystem_keepsEarlierFile()
{
    QFETCH(Fault, fault);
    QFETCH(bool, earlier);
    QFETCH(int, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two pages: the earlier file takes one of them.
    const DiskFolder disk = makeDiskFolder(dir.path(), fault != Fault::SizeLimit ? 2 * 4096 : 0);
    if (!disk.skip.isEmpty())
        QSKIP(qPrintable(disk.skip));
    QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
    const QString folder = disk.path;
    const QString path = QDir(folder).filePath(QStringLiteral("picture.pdf"));
    const QByteArray earlierBytes("%PDF earlier print");
    QStringList files;
    if (earlier) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlierBytes), earlierBytes.size());
        files << QStringLiteral("picture.pdf");
    }
    // The fault is set up after the earlier file is written, since neither a full nor a read-only
    // file system would take it. NearlyFullDisk needs no step here: the earlier file already holds
    // one of the two pages.
    if (fault == Fault::FullDisk) {
        QVERIFY2(disk.tmpfs->fill(QDir(folder).filePath(QStringLiteral("filler"))),
                 qPrintable(disk.tmpfs->errorString()));
        files.prepend(QStringLiteral("filler"));
    } else if (fault == Fault::ReadOnly) {
        QVERIFY2(disk.tmpfs->remountReadOnly(), qPrintable(disk.tmpfs->errorString()));
    }

    PdfFile file(path);
    bool written = false;
    {
        // RLIMIT_FSIZE holds for the whole process, so the limit lives just in this block and is
        // destroyed before the checks run. For the other faults the pointer stays null.
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == Fault::SizeLimit) {
            limit = std::make_unique<FileSizeLimit>(1000);
            QVERIFY(limit->isSet());
        }
        // The chain stops at the first step that fails, so commit() is not reached after a failed
        // open or a failed drawing. The test leaves open which step it is and asks for the
        // system's own error text afterwards.
        written = file.open() && drawPicture(file.writer()) && file.commit();
    }
    QVERIFY(!written);
    QCOMPARE(file.errorString(), qt_error_string(reason));
    if (earlier)
        QCOMPARE(readAll(path), earlierBytes);
    else
        QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
}

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
