// Writes the kinds of OVFX document the comparison tests make into the folder given, for the
// format's validator.

#include "ovfxfixtures.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // Exit codes tell the failures apart: 2 for wrong usage, 1 for a file that could not be
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_ovfx_fixtures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QList<QPair<QString, OvfxFixture>> fixtures;
    const QList<OvfxFixture> cluster = growingCluster();
    // File names count from 1, the list from 0: the first fixture becomes cluster-1.
    for (qsizetype i = 0; i < cluster.size(); ++i)
        fixtures << qMakePair(QStringLiteral("cluster-%1").arg(i + 1), cluster.at(i));

    OvfxFixture left;
    left.eye = QStringLiteral("left");
    left.columns = 20;
    // Midnight at offset zero, while the next fixture starts one second before midnight at five
    // hours behind UTC, which is already 04:59:59 on the 16th in UTC.
    left.start = QDateTime(QDate(2026, 12, 15), QTime(0, 0), QTimeZone(0));
    left.missed = {QPoint(0, 0), QPoint(19, 14)};
    left.untested = {QPoint(10, 7), QPoint(11, 7)};
    fixtures << qMakePair(QStringLiteral("left-20"), left);

    OvfxFixture checked;
    checked.start = QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59), QTimeZone(-5 * 3600));
    checked.missed = {QPoint(3, 3)};
    checked.checks = true;
    checked.reliabilityFailed = true;
    fixtures << qMakePair(QStringLiteral("checks-failed"), checked);

    // Stopped at its sixth mark: the first five judged, the sixth dropped, the rest not shown.
    OvfxFixture stopped;
    stopped.start = ovfxStart(16);
    stopped.stopped = true;
    stopped.dropped = QPoint(5, 0);
    stopped.planned = 48;
    stopped.missed = {QPoint(1, 0)};
    // Cells are numbered row by row, eight to a row: 5 is (5, 0), the dropped mark itself, and 47
    // is (7, 5), so 43 cells are listed as untested.
    for (int i = 5; i < 48; ++i)
        stopped.untested << QPoint(i % 8, i / 8);
    fixtures << qMakePair(QStringLiteral("stopped"), stopped);

    OvfxFixture foreign;
    foreign.start = ovfxStart(15);
    foreign.software = QStringLiteral("OtherField");
    fixtures << qMakePair(QStringLiteral("foreign"), foreign);

    // The first failure ends the run, leaving the files already written in place. Names must
    // differ, as each one becomes a file name.
    for (const auto &[name, fixture] : fixtures) {
        const QString path = folder.filePath(name + QStringLiteral(".ovfx.json"));
        if (!writeOvfx(path, pomerandOvfx(fixture))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
