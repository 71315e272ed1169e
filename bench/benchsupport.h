#pragma once

// Timing shared by the benchmarks. A round runs every work once, and the work that goes first
// moves on by one from round to round, so that none always meets the caches and the allocator
// as the one before left them. Ratios are taken within a round, so that both sides of a ratio
// ran under the same load of the machine. Each run is timed twice: by the wall clock, which is
// what a user waits, and by the CPU time of the thread, which leaves out the time that other
// processes of a busy machine take while the work waits for a processor.

#include "display/geometry.h"

#include <QElapsedTimer>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Work
{
    const char *name;
    std::function<void()> run;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// Milliseconds of every work in every round after the warm-up rounds: wall[work][round] and
/// cpu[work][round].
struct Timings
{
    std::vector<std::vector<double>> wall;
    std::vector<std::vector<double>> cpu;
};

inline Timings timeRounds(const std::vector<Work> &works, int warmupRounds, int rounds)
{
    const size_t n = works.size();
    Timings t{std::vector<std::vector<double>>(n), std::vector<std::vector<double>>(n)};
    QElapsedTimer timer;
    for (int round = 0; round < warmupRounds + rounds; ++round)
        for (size_t k = 0; k < n; ++k) {
            const size_t w = (size_t(round) + k) % n;
            const double cpuStart = threadCpuMs();
            timer.start();
            works[w].run();
            const double wall = timer.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs() - cpuStart;
            if (round >= warmupRounds) {
                t.wall[w].push_back(wall);
                t.cpu[w].push_back(cpu);
            }
        }
    return t;
}

/// The median over the rounds of ours / theirs, each ratio from one round.
inline double medianRatio(const std::vector<double> &ours, const std::vector<double> &theirs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(ours[i] / theirs[i]);
    return median(ratios);
}

/// Prints the medians and the fastest runs of every work.
inline void printTimes(const std::vector<Work> &works, const Timings &t)
{
    std::printf("  %-50s %21s %21s\n", "", "wall clock, ms", "thread CPU, ms");
    std::printf("  %-50s %10s %10s %10s %10s\n", "", "median", "fastest", "median", "fastest");
    for (size_t w = 0; w < works.size(); ++w)
        std::printf("  %-50s %10.3f %10.3f %10.3f %10.3f\n", works[w].name, median(t.wall[w]),
                    *std::min_element(t.wall[w].begin(), t.wall[w].end()), median(t.cpu[w]),
                    *std::min_element(t.cpu[w].begin(), t.cpu[w].end()));
}

/// Prints the median ratio of two works by both clocks; a ratio that has no goal.
inline void printRatio(const char *what, const Timings &t, size_t ours, size_t theirs)
{
    std::printf("     %-50s wall %6.2f x   CPU %6.2f x\n", what,
                medianRatio(t.wall[ours], t.wall[theirs]), medianRatio(t.cpu[ours], t.cpu[theirs]));
}

/// Prints a goal: the figure beside its limit (at most, or below when strict), and whether it
/// is met. unit is "x" for a ratio.
inline bool printGoal(const char *what, double value, double limit, const char *unit,
                      bool strict = false)
{
    const bool met = strict ? value < limit : value <= limit;
    std::printf("GOAL %-62s %7.2f %-2s  (goal %s %5.2f %s)  %s\n", what, value, unit,
                strict ? "< " : "<=", limit, unit, met ? "met" : "NOT MET");
    return met;
}

/// A goal that two works be within a ratio, judged by the median ratio of rounds on each
/// clock.
inline void printRatioGoal(const char *what, const Timings &t, size_t ours, size_t theirs,
                           double limit)
{
    const std::string base(what);
    printGoal((base + ", wall clock").c_str(), medianRatio(t.wall[ours], t.wall[theirs]), limit,
              "x");
    printGoal((base + ", thread CPU").c_str(), medianRatio(t.cpu[ours], t.cpu[theirs]), limit, "x");
}

/// A test area as the main window fits it into a screen's work area.
struct FittedArea
{
    const char *screen;
    QRect workArea;
    QSize size; ///< of the test area, in pixels
};

/// The test areas of a 1280 by 1024 and a 1920 by 1080 screen, each with a 40-pixel task bar
/// at the bottom. The window's outer size less its test area is taken as 16 by 118 pixels: the
/// menu, tool and status bars are 77 pixels high without a window frame, and a title bar and
/// borders make up the rest.
inline std::vector<FittedArea> fittedAreas()
{
    const QSize initSize(16, 118);
    std::vector<FittedArea> areas{{"1280x1024", QRect(0, 0, 1280, 984), {}},
                                  {"1920x1080", QRect(0, 0, 1920, 1040), {}}};
    for (FittedArea &area : areas)
        area.size =
            fitMainWindow(area.workArea, initSize, initSize + QSize(640, 480)).frame.size() -
            initSize;
    return areas;
}

} // namespace bench
