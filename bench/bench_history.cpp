// Opens a history of 1000 kept tests: listing it without the index of summaries (the first
// opening, or after files were copied in), which reads every file, and with the index up to
// date, as every later opening does; and the history window that lists them, newest first. Two
// histories are timed: one of tests on the 8 by 6 grid and one on the 20 by 15 grid the program
// starts with, both with the reliability checks on, so that each file holds every kind of point;
// and a third with every fourth test a threshold test (24-2 and 10-2 in turn, a simulated
// person's), whose listing runs each location's ZEST again over the answers its file keeps.
// Prints the files' sizes, the times and the goal: the window open and listing in well under a
// second (at most half a second here) with the index up to date. Run it with
// QT_QPA_PLATFORM=offscreen or on a display; it takes a few minutes.

#include "benchsupport.h"
#include "model/targetmask.h"
#include "results/history.h"
#include "results/historymodel.h"
#include "results/historywindow.h"
#include "scriptedexports.h"
#include "scriptedplatform.h"
#include "thresholdfixtures.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Tests = 1000;

// A right- or left-eye test of columns by three quarters as many rows, with the checks on and
// a few misses, as a careful user makes it.
TestRecord endedTest(int columns, bool left)
{
    TestStart setup = workedExampleStart();
    setup.columns = columns;
    setup.rows = columns * 3 / 4;
    setup.header.columns = setup.columns;
    setup.header.rows = setup.rows;
    setup.header.size = QStringLiteral("1/%1").arg(columns);
    setup.sizeIdx = columns;
    setup.reliabilityChecks = true;
    if (left) {
        setup.side = -1;
        setup.header.eye = QStringLiteral("左目");
    }
    TestRun run;
    FakeClock clock;
    runScripted(run, clock, wholeMask(columns), setup,
                missingCells({{1, 1}, {2, 1}, {columns - 2, setup.rows - 3}}));
    return run.record();
}

// Keeps Tests tests a day apart in folder, every thresholdEvery-th one a threshold test
// (none when 0); the bytes written.
qint64 fillHistory(const QString &folder, int columns, int thresholdEvery)
{
    const TestRecord right = endedTest(columns, false);
    const TestRecord left = endedTest(columns, true);
    ThresholdCase ten;
    ten.grid = ThresholdGrid::Central10_2;
    ten.side = -1;
    ten.checks = true;
    ThresholdCase twentyFour;
    twentyFour.checks = true;
    const SimulatedThreshold thresholds[] = {SimulatedThreshold(twentyFour),
                                             SimulatedThreshold(ten)};
    qint64 bytes = 0;
    for (int i = 0; i < Tests; ++i) {
        KeepResult kept;
        if (thresholdEvery > 0 && i % thresholdEvery == 0) {
            const SimulatedThreshold &test = thresholds[(i / thresholdEvery) % 2];
            ThresholdResultInfo info = test.info();
            info.when = info.when.addDays(i);
            kept = keepExport(folder, info.when, test.run().pattern().side() < 0 ? 1 : 0,
                              thresholdOvfxExport(test.run(), info, {QSize(800, 600), 21.17},
                                                  freshOvfxExportInfo()));
        } else {
            TestRecord record = i % 2 ? left : right;
            record.start = record.start.addDays(i);
            record.end = record.end.addDays(i);
            kept = keepTest(folder, record);
        }
        if (!kept.ok()) {
            std::fprintf(stderr, "cannot keep: %s\n", qPrintable(kept.error));
            return -1;
        }
        bytes += QFileInfo(kept.path).size();
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("A history of %d kept tests, checks on, read from a temporary folder\n", Tests);
    bool met = true;
    struct History
    {
        int columns;
        int thresholdEvery;
    };
    for (const History history : {History{8, 0}, History{20, 0}, History{20, 4}}) {
        const int columns = history.columns;
        QTemporaryDir dir;
        if (!dir.isValid())
            return 1;
        const QString folder = dir.filePath(QStringLiteral("history"));
        const qint64 bytes = fillHistory(folder, columns, history.thresholdEvery);
        if (bytes < 0)
            return 1;
        if (history.thresholdEvery > 0)
            std::printf("\n%dx%d grid, every %dth a threshold test (24-2, 10-2)", columns,
                        columns * 3 / 4, history.thresholdEvery);
        else
            std::printf("\n%dx%d grid", columns, columns * 3 / 4);
        std::printf(": %d files, %.1f kB each, %.1f MB in all\n", Tests, bytes / 1024.0 / Tests,
                    bytes / 1048576.0);

        ScriptedPlatform platform;
        Geometry units;
        const DateTimeFormats formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
        size_t listed = 0;
        int rows = 0;
        const QString index = QDir(folder).filePath(HistoryIndexName.toString());
        size_t coldListed = 0;
        const std::vector<bench::Work> works{
            {"listing without the index: every file read",
             [&] {
                 QFile::remove(index);
                 coldListed = listHistory(folder).size();
             }},
            {"listing with the index up to date", [&] { listed = listHistory(folder).size(); }},
            {"window built, listed and sorted, with the index",
             [&] {
                 HistoryWindow window(platform, units, formats, folder, nullptr);
                 rows = window.List->model()->rowCount();
             }},
        };
        // The cold listing goes first in each round and leaves the index behind for the others.
        bench::Timings t{std::vector<std::vector<double>>(works.size()),
                         std::vector<std::vector<double>>(works.size())};
        for (int round = 0; round < 6; ++round)
            for (size_t w = 0; w < works.size(); ++w) {
                const bench::Timings one = bench::timeRounds({works[w]}, 0, 1);
                if (round > 0) {
                    t.wall[w].push_back(one.wall[0].front());
                    t.cpu[w].push_back(one.cpu[0].front());
                }
            }
        bench::printTimes(works, t);
        if (coldListed != size_t(Tests) || listed != size_t(Tests) || rows != Tests) {
            std::printf("listed %zu files and %d rows, not %d\n", listed, rows, Tests);
            return 1;
        }
        const std::string goal = "window with " + std::to_string(Tests) + " tests on " +
                                 std::to_string(columns) + " columns" +
                                 (history.thresholdEvery > 0 ? " and threshold tests" : "") +
                                 ", wall clock";
        met &= bench::printGoal(goal.c_str(), bench::median(t.wall[2]), 500, "ms");
    }
    return met ? 0 : 1;
}
