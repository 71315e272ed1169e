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
#include <functional>
#include <vector>

namespace {

constexpr int Columns = 200;
constexpr int Rows = 150;
constexpr int SizeIdx = 200;
constexpr int Warmup = 3;
constexpr int Runs = 41;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msOf(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// Runs the bare work and each of ours in turn, round after round, so that every ratio compares
// runs made under the same load of the machine; prints the medians and the median ratio.
void compare(const char *bareName, const std::function<void()> &bare,
             const std::vector<std::pair<const char *, std::function<void()>>> &ours)
{
    for (int i = 0; i < Warmup; ++i) {
        bare();
        for (const auto &run : ours)
            run.second();
    }
    std::vector<double> bareMs;
    std::vector<std::vector<double>> oursMs(ours.size());
    std::vector<std::vector<double>> ratios(ours.size());
    for (int i = 0; i < Runs; ++i) {
        bareMs.push_back(msOf(bare));
        for (size_t k = 0; k < ours.size(); ++k) {
            oursMs[k].push_back(msOf(ours[k].second));
            ratios[k].push_back(oursMs[k].back() / bareMs.back());
        }
    }
    std::printf("%-20s median %7.3f ms\n", bareName, median(bareMs));
    for (size_t k = 0; k < ours.size(); ++k)
        std::printf("%-20s median %7.3f ms   ratio to bare, median of %d rounds %5.2f\n",
                    ours[k].first, median(oursMs[k]), Runs, median(ratios[k]));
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
    const auto bareLoad = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("bare read failed");
        QStringDecoder decoder("windows-31j");
        const QString text = decoder.decode(file.readAll());
        if (text.size() < Columns * Rows * 11)
            fail("bare decode too short");
    };
    const auto loadWithPicture = [&] {
        const ResultFileCheck check = readAndCheck();
        if (!area.DrawResultPicture(0, check.columns, Rows, check.sizeValue, check.misses))
            fail("picture failed");
    };

    const auto save = [&] {
        QString reason;
        if (!saveResultFile(path, lines, &reason))
            fail("save failed:", reason);
    };
    const QString joined = reportText(lines);
    const auto bareSave = [&] {
        QStringEncoder encoder("windows-31j");
        const QByteArray bytes = encoder.encode(joined);
        QFile file(barePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("bare write failed");
    };

    std::printf("%d lines, %lld bytes, %d rounds\n", int(lines.size()),
                static_cast<long long>(QFile(path).size()), Runs);
    compare("bare read + decode", bareLoad,
            {{"load (file only)", readAndCheck}, {"load (with picture)", loadWithPicture}});
    compare("bare encode + write", bareSave, {{"save", save}});
    return 0;
}
