/*
 * Drives the main form without a user and judges the result by single pixels of the test area's
 * image and by the target widget's size, picture and position. Each test builds its own platform
 * and form, so no state passes from one to the next. Tests that read the area first show the form
 * with an area of 800 by 600, because the pixel positions they use hold only for that size.
 */
#include "app/Unit1.h"
#include "display/markimage.h"
#include "display/testareawidget.h"
#include "mainwindowtesting.h"
#include "scriptedplatform.h"

#include <QComboBox>
#include <QtTest>

namespace {

// Test-area pixel of the centre of cell (c, r) plus an offset, on the 800 by 600 area.
QRgb cellPixel(const TFormMain &form, int c, int r, int dx = 0, int dy = 0)
{
    // Cells are 40 pixels wide and high here, 20 columns by 15 rows. Cell (3, 7) has its centre at
    // (140, 300). After a resize this sum no longer fits.
    return form.testArea().image().pixel(c * 40 + 20 + dx, r * 40 + 20 + dy);
}

} // namespace

// Qt Test runs the private slots in order. One ending in _data fills the table for the slot of the
// same name, which then runs once per row.
class TestDrawingWindow : public QObject
{
    Q_OBJECT
private slots:
    void maskView_followsRegion();
    void band_redrawsOnlyOnHit();
    void resize_dropsTheView();
    void setTargetSize_data();
    void setTargetSize();
    void setTargetSize_keepsPictureWhenUnchanged();
    void moveTargetTo_centres_data();
    void moveTargetTo_centres();
    void resultPicture_eyeAndBadLine();
};

void TestDrawingWindow::maskView_followsRegion()
{
    // Declared before the form, so it is destroyed after the form that was built on it.
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    choose(ui(form).CBoxRegion, 1); // upper rows 0-7
    // The arm of a marker, 2 pixels right of a cell centre (arms reach 4 pixels).
    QCOMPARE(cellPixel(form, 3, 7, 2), colours::White);
    QCOMPARE(cellPixel(form, 3, 8, 2), colours::Black);
    // No ticks: the view starts from a black area with the cross.
    QCOMPARE(form.testArea().image().pixel(form.testArea().CenterPos.x(), 0), colours::Black);
}

void TestDrawingWindow::band_redrawsOnlyOnHit()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    // The grey tick at the top of the centre column serves as a tell-tale: a redraw of the view
    // wipes it to black.
    const QRgb tick = form.testArea().image().pixel(form.testArea().CenterPos.x(), 0);
    QCOMPARE(tick, colours::Grey);
    // A band holding no cell centre draws nothing: the ticks stay.
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(21, 21));
    // The centre of cell (0, 0) is at (20, 20) and the next ones are 40 pixels on, so a band from
    // 21 to 30 misses them all.
    QTest::mouseMove(ui(form).ImgMain, QPoint(30, 30));
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(form.testArea().image().pixel(form.testArea().CenterPos.x(), 0), colours::Grey);
    // One that holds a centre redraws, even though the cell was set already.
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(ui(form).ImgMain, QPoint(30, 30));
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(form.testArea().image().pixel(form.testArea().CenterPos.x(), 0), colours::Black);
    QCOMPARE(cellPixel(form, 0, 0, 2), colours::White);
}

void TestDrawingWindow::resize_dropsTheView()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    form.ViewCheckedTargets();
    // Shows that the view was there; without this the black pixel after the resize would prove
    // nothing.
    QCOMPARE(cellPixel(form, 3, 3, 2), colours::White);
    form.resize(form.size() + QSize(40, 30));
    // The new size may arrive only once events are handled, so this waits for it. Cells are then
    // 840 / 20 = 42 pixels, with centres at 42 * c + 21.
    QTRY_COMPARE(form.testArea().image().size(), QSize(840, 630));
    QCOMPARE(form.testArea().image().pixel(3 * 42 + 21 + 2, 3 * 42 + 21), colours::Black);
    QCOMPARE(form.testArea().image().pixel(form.testArea().CenterPos.x(), 0), colours::Grey);
}

void TestDrawingWindow::setTargetSize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1 cm") << 1.0 << 1.0 << QSize(38, 38);
    // 0.01 cm is 0.4 pixels and 0.05 cm is 1.9, both raised to the minimum of 5. The next row
    // shows that each side is raised on its own.
    QTest::newRow("tiny") << 0.01 << 0.05 << QSize(5, 5);
    QTest::newRow("one side tiny") << 2.54 << 0.0 << QSize(96, 5);
}

void TestDrawingWindow::setTargetSize()
{
    QFETCH(double, width);
    QFETCH(double, height);
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.SetTargetSize(false, width, height);
    QTEST(ui(form).ImgTarget->size(), "size");
    QCOMPARE(ui(form).ImgTarget->picture().size(), ui(form).ImgTarget->size());
}

void TestDrawingWindow::setTargetSize_keepsPictureWhenUnchanged()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.SetTargetSize(false, 1.0, 1.0);
    // White marks the picture: it survives a call with the same size and is gone once the height
    // changes to 76 pixels (2 cm is 75.6).
    form.FillTarget(colours::White);
    form.SetTargetSize(false, 1.0, 1.0);
    QCOMPARE(ui(form).ImgTarget->picture().pixel(0, 0), colours::White);
    form.SetTargetSize(false, 1.0, 2.0);
    QCOMPARE(ui(form).ImgTarget->picture().size(), QSize(38, 76));
    QVERIFY(ui(form).ImgTarget->picture().pixel(0, 0) != colours::White);
}

void TestDrawingWindow::moveTargetTo_centres_data()
{
    QTest::addColumn<double>("edge");    // cm
    QTest::addColumn<QPoint>("topLeft"); // in the test area
    // 1 cm = 37.8 px, rounded to 38. An even mark of 6 pixels starts 3 before the point.
    QTest::newRow("even") << 6 * 2.54 / 96 << QPoint(35, 35);
    // Half of 7 rounds down to 3, so the mark starts at 38 - 3 = 35, like the even one. The
    // minimum of 5 starts at 38 - 2 = 36.
    QTest::newRow("odd") << 7 * 2.54 / 96 << QPoint(35, 35);
    QTest::newRow("minimum") << 0.0 << QPoint(36, 36);
}

void TestDrawingWindow::moveTargetTo_centres()
{
    QFETCH(double, edge);
    QFETCH(QPoint, topLeft);
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    form.SetTargetSize(false, edge, edge);
    form.MoveTargetTo(false, 1.0, 1.0);
    QCOMPARE(ui(form).ImgTarget->pos() - ui(form).ImgMain->pos(), topLeft);
}

void TestDrawingWindow::resultPicture_eyeAndBadLine()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    form.setTestPattern(withSize(form.testPattern(), 20));
    // The middle line has no number for its column, so drawing stops there and reports failure,
    // keeping what was drawn before it.
    form.testRun().takeMisses(QStringList{"    0,    0", "   zz,    1", "   19,   14"});
    QVERIFY(!form.DrawResultPicture());
    const QImage &image = form.testArea().image();
    QCOMPARE(image.pixel(20 + 5, 20), colours::Black);   // the miss before the bad line
    QCOMPARE(image.pixel(780 + 5, 580), colours::White); // the one after it: not drawn
    QCOMPARE(image.pixel(600, 300), colours::Grey);      // right eye: square at 3/4
    choose(ui(form).CBoxSide, 1);
    form.testRun().takeMisses(QStringList{"    0,    0", "   19,   14"});
    QVERIFY(form.DrawResultPicture());
    QCOMPARE(form.testArea().image().pixel(200, 300), colours::Grey);
    // White again where the right eye's square was, so the second picture does not keep the first
    // one's square.
    QCOMPARE(form.testArea().image().pixel(600, 300), colours::White);
    QCOMPARE(form.testArea().image().pixel(780 + 5, 580), colours::Black);
}

QTEST_MAIN(TestDrawingWindow)
#include "tst_drawingwindow.moc"
