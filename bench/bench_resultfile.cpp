// Times loading and saving a result file of 30000 misses (every cell of a 200 by 150 grid)
// against the bare reading and writing of the same bytes, and prints medians and ratios.
// Load: read, decode, split and check, and then also draw the result picture, against
// QFile::readAll and one decode. Save: encode and write through QSaveFile, against one encode of
// the already joined text and a plain QFile write.

#include "display/geometry.h"
#include "display/testarea.h"
#include "model/testpattern.h"
#include "results/report.h"
#include "results/resultfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Columns = 200;
constexpr int Rows = 150;
constexpr int SizeIdx = 200;
constexpr int Warmup = 3;
constexpr int Runs = 41;

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

template <typename F> double timeRuns(F run)
{
    for (int i = 0; i < Warmup; ++i)
        run();
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < Runs; ++i) {
        timer.start();
        run();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(std::move(ms));
}

[[noreturn]] void fail(const char *what, const QString &reason = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(reason));
    std::exit(1);
}

QStringList everyCellMissed()
{
    const ReportHeader header{QStringLiteral("右目"),
                              QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
                              30.48,
                              22.86,
                              Columns,
                              Rows,
                              QStringLiteral("灰１"),
                              QStringLiteral("1/200")};
    QStringList lines =
        headerLines(header, {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")});
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            lines << missText(c, r);
    return lines << summaryLine(Columns * Rows);
}

void report(const char *name, double ours, double bare)
{
    std::printf("%-20s ours median %8.3f ms   bare median %8.3f ms   ratio %5.2f\n", name, ours,
                bare, ours / bare);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("result.txt"));
    const QString barePath = dir.filePath(QStringLiteral("bare.txt"));
    const LineList lines = everyCellMissed();
    QString error;
    if (!saveResultFile(path, lines, &error))
        fail("save failed:", error);

    Geometry geometry; // 96 pixels per inch
    TestArea area(geometry);
    // The test area exists before a load; the load only draws on it.
    area.rebuild(QSize(1141, 856));

    // The file alone, then the whole load with the result picture on a 1141 by 856 area.
    auto readAndCheck = [&] {
        LineList read;
        QString reason;
        if (!readResultFile(path, &read, &reason))
            fail("read failed:", reason);
        ResultFileCheck check =
            checkResultFile(read, options::columnsItems(), options::sizeItems());
        if (check.error != LoadError::None || check.misses.size() != Columns * Rows)
            fail("check failed:", loadErrorMessage(check.error));
        return check;
    };
    const double loadFile = timeRuns(readAndCheck);
    const double load = timeRuns([&] {
        const ResultFileCheck check = readAndCheck();
        if (!area.DrawResultPicture(0, check.columns, Rows, check.sizeValue, check.misses))
            fail("picture failed");
    });
    const double bareLoad = timeRuns([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("bare read failed");
        QStringDecoder decoder("windows-31j");
        const QString text = decoder.decode(file.readAll());
        if (text.size() < Columns * Rows * 11)
            fail("bare decode too short");
    });

    const double save = timeRuns([&] {
        QString reason;
        if (!saveResultFile(path, lines, &reason))
            fail("save failed:", reason);
    });
    const QString joined = reportText(lines);
    const double bareSave = timeRuns([&] {
        QStringEncoder encoder("windows-31j");
        const QByteArray bytes = encoder.encode(joined);
        QFile file(barePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("bare write failed");
    });

    std::printf("%d lines, %lld bytes, %d runs each\n", int(lines.size()),
                static_cast<long long>(QFile(path).size()), Runs);
    report("load (file only)", loadFile, bareLoad);
    report("load (with picture)", load, bareLoad);
    report("save", save, bareSave);
    return 0;
}
