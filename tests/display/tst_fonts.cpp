/*
 * Checks which font families fontFamilies() picks from a list of installed ones. The full list
 * comes back when Tahoma is present in any letter case, or when none of the three is; otherwise a
 * single IPA face is chosen.
 */
#include "display/fonts.h"

#include <QtTest>

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void fontFamilies_data();
    void fontFamilies();
};

void TestFonts::fontFamilies_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"Tahoma", "IPAPGothic", "IPAGothic"};
    QTest::newRow("Tahoma and both IPA faces")
        << QStringList{"DejaVu Sans", "IPAGothic", "Tahoma", "IPAPGothic"} << all;
    QTest::newRow("Tahoma alone") << QStringList{"Tahoma"} << all;
    QTest::newRow("Tahoma, named otherwise") << QStringList{"tahoma", "IPAGothic"} << all;
    // IPAPGothic wins although IPAGothic stands first, so the order of the installed list does not
    // decide.
    QTest::newRow("both IPA faces")
        << QStringList{"DejaVu Sans", "IPAGothic", "IPAPGothic"} << QStringList{"IPAPGothic"};
    QTest::newRow("IPA Gothic only")
        << QStringList{"IPAGothic", "DejaVu Sans"} << QStringList{"IPAGothic"};
    QTest::newRow("none of them") << QStringList{"DejaVu Sans"} << all;
    QTest::newRow("no fonts") << QStringList{} << all;
}

void TestFonts::fontFamilies()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, expected);
    QCOMPARE(::fontFamilies(installed), expected);
}

QTEST_GUILESS_MAIN(TestFonts)
#include "tst_fonts.moc"
