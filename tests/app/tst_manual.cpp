/*
 * Checks which manual file the help menu opens: the installed copy when it exists, else a copy
 * beside the program, and the installed path again when neither is there. Each data row names the
 * files to create in a temporary folder and the path expected back.
 */
#include "app/manual.h"

#include <QtTest>

// Where the help menu finds the manual, for a program in bin/ of a scratch tree.
class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void manualPath_data();
    void manualPath();
};

void TestManual::manualPath_data()
{
    const QString installed =
        QDir::cleanPath(QStringLiteral("bin/" POMERAND_MANUAL_FROM_BIN "/pomerand-manual.html"));
    const QString beside = QStringLiteral("bin/pomerand-manual.html");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed") << QStringList{installed} << installed;
    QTest::newRow("build tree") << QStringList{beside} << beside;
    QTest::newRow("both: the installed one") << QStringList{beside, installed} << installed;
    QTest::newRow("none: the installed place") << QStringList{} << installed;
}

void TestManual::manualPath()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("bin")));
    for (const QString &file : present) {
        QVERIFY(dir.mkpath(QFileInfo(file).path()));
        QFile manual(dir.filePath(file));
        QVERIFY(manual.open(QIODevice::WriteOnly));
    }
    // The leading :: is needed: inside this class the plain name means the test slot, which takes
    // no arguments and hides the program's function.
    QCOMPARE(::manualPath(dir.filePath(QStringLiteral("bin"))), dir.filePath(expected));
}

QTEST_GUILESS_MAIN(TestManual)
#include "tst_manual.moc"
