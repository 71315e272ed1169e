// Times the mask view of the densest grid on a large test area against a bare
// QPainter::drawLines of the same lines with the same pens, and prints milliseconds.

#include "display/geometry.h"
#include "display/testarea.h"
#include "model/targetmask.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int Columns = MaxColumns;
constexpr int Rows = MaxRows;
constexpr int Warmup = 5;
constexpr int Runs = 200;

struct Stats
{
    double median;
    double mean;
};

Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, std::accumulate(ms.begin(), ms.end(), 0.0) / n};
}

template <typename F> Stats timeRuns(F draw)
{
    for (int i = 0; i < Warmup; ++i)
        draw();
    std::vector<double> ms;
    ms.reserve(Runs);
    QElapsedTimer timer;
    for (int i = 0; i < Runs; ++i) {
        timer.start();
        draw();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return stats(std::move(ms));
}

// One run of cells sharing a pen; runs keep the order in which the cells are drawn.
struct PenRun
{
    bool inRange;
    std::vector<QLine> lines;
};

// The markers' lines, 4 per cell, grouped into runs of the same pen. A cosmetic Qt line covers
// both ends, so each line stops one pixel short of the tip, as the test area's lines do.
std::vector<PenRun> markerLines(const Geometry &g, const TestArea &area, const TargetMask &mask)
{
    const double cw = area.ImageWidth / Columns;
    const double rh = area.ImageHeight / Rows;
    const int ax = g.CmToPixelsX(false, area.ImageWidth / 100 / 2);
    const int ay = g.CmToPixelsY(false, area.ImageHeight / 100 / 2);
    std::vector<PenRun> runs;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const bool inRange = mask[c][r];
            if (runs.empty() || runs.back().inRange != inRange)
                runs.push_back({inRange, {}});
            const int cx = g.CmToPixelsX(false, c * cw + cw / 2);
            const int cy = g.CmToPixelsY(false, r * rh + rh / 2);
            auto &lines = runs.back().lines;
            lines.emplace_back(cx, cy, cx - ax + 1, cy);
            lines.emplace_back(cx, cy, cx, cy - ay + 1);
            lines.emplace_back(cx, cy, cx + ax - 1, cy);
            lines.emplace_back(cx, cy, cx, cy + ay - 1);
        }
    return runs;
}

void bareDrawLines(QImage &image, const std::vector<PenRun> &runs)
{
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen white(Qt::white, 1);
    white.setCosmetic(true);
    QPen black(Qt::black, 3);
    black.setCapStyle(Qt::FlatCap);
    for (const PenRun &run : runs) {
        painter.setPen(run.inRange ? white : black);
        painter.drawLines(run.lines.data(), static_cast<int>(run.lines.size()));
    }
}

void report(const char *name, Stats view, Stats bare)
{
    std::printf("%-28s mask view  median %7.3f ms  mean %7.3f ms\n", name, view.median, view.mean);
    std::printf("%-28s drawLines  median %7.3f ms  mean %7.3f ms\n", "", bare.median, bare.mean);
    std::printf("%-28s ratio      median %7.3f     mean %7.3f\n", "", view.median / bare.median,
                view.mean / bare.mean);
}

} // namespace

int main()
{
    Geometry g; // 96 pixels per inch
    TestArea area(g);
    area.rebuild(QSize(1920, 1440));
    QImage bare(area.image().size(), QImage::Format_RGB32);

    TargetMask all = emptyMask();
    CheckAllTargets(all, Columns, Rows);
    // Inner half thinned to a checkerboard: the pen changes at nearly every cell.
    TargetMask mix = emptyMask();
    ApplyRegionPreset(mix, Columns, Rows, 3, 0, true);

    std::printf("%dx%d grid on a %dx%d test area, %d runs each\n", Columns, Rows, area.width(),
                area.height(), Runs);
    const struct
    {
        const char *name;
        const TargetMask &mask;
    } cases[] = {{"all cells in range", all}, {"inner half, thinned", mix}};
    for (const auto &c : cases) {
        const std::vector<PenRun> runs = markerLines(g, area, c.mask);
        const Stats view = timeRuns([&] { area.ViewCheckedTargets(c.mask, Columns, Rows); });
        const Stats drawn = timeRuns([&] { bareDrawLines(bare, runs); });
        report(c.name, view, drawn);
    }
    return 0;
}
