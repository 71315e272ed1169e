// Times the mask view of the densest grid on the test areas the main window fits into common
// screens, side by side with a bare QPainter::drawLines of the same lines with the same pens in
// the same rounds, and prints the goal: the mask view at most 1.3 times the bare drawing.

#include "benchsupport.h"
#include "display/geometry.h"
#include "display/testarea.h"
#include "model/targetmask.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Columns = MaxColumns;
constexpr int Rows = MaxRows;
constexpr int Warmup = 3;
constexpr int Rounds = 31;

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

struct Case
{
    std::string name;
    std::string bareName;
    TestArea *area;
    const TargetMask *mask;
    std::vector<PenRun> runs;
    QImage bare;
};

} // namespace

int main()
{
    Geometry g; // 96 pixels per inch
    TargetMask all = emptyMask();
    CheckAllTargets(all, Columns, Rows);
    // Inner half thinned to a checkerboard: the pen changes at nearly every cell.
    TargetMask mix = emptyMask();
    ApplyRegionPreset(mix, Columns, Rows, 3, 0, true);
    const struct
    {
        const char *name;
        const TargetMask &mask;
    } masks[] = {{"all cells in range", all}, {"inner half, thinned", mix}};

    std::vector<std::unique_ptr<TestArea>> areas;
    std::vector<Case> cases;
    const std::vector<bench::FittedArea> fitted = bench::fittedAreas();
    for (const bench::FittedArea &f : fitted) {
        areas.push_back(std::make_unique<TestArea>(g));
        TestArea *area = areas.back().get();
        area->rebuild(f.size);
        const std::string size =
            std::to_string(f.size.width()) + "x" + std::to_string(f.size.height());
        for (const auto &m : masks)
            cases.push_back({"mask view " + size + ", " + m.name,
                             "bare drawLines " + size + ", " + m.name, area, &m.mask,
                             markerLines(g, *area, m.mask), QImage(f.size, QImage::Format_RGB32)});
    }

    std::vector<bench::Work> works;
    for (Case &c : cases) {
        Case *p = &c;
        works.push_back(
            {c.name.c_str(), [p] { p->area->ViewCheckedTargets(*p->mask, Columns, Rows); }});
        works.push_back({c.bareName.c_str(), [p] { bareDrawLines(p->bare, p->runs); }});
    }

    std::printf("%dx%d grid; %d rounds, the order of the works rotated from round to round\n",
                Columns, Rows, Rounds);
    for (const bench::FittedArea &f : fitted)
        std::printf("test area %dx%d: fitted into the %dx%d work area of a %s screen\n",
                    f.size.width(), f.size.height(), f.workArea.width(), f.workArea.height(),
                    f.screen);
    const bench::Timings t = bench::timeRounds(works, Warmup, Rounds);
    bench::printTimes(works, t);
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string goal = cases[i].name + " / bare";
        bench::printRatioGoal(goal.c_str(), t, 2 * i, 2 * i + 1, 1.3);
    }
    return 0;
}
