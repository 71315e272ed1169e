#pragma once

// Timing shared by the benchmarks. A round runs every work once, and the work that goes first
// moves on by one from round to round, so that none always meets the caches and the allocator
// as the one before left them. Ratios are taken within a round: both sides of a ratio ran under
// the same load of the machine, which on a busy machine moves far more than the work does.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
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

/// Milliseconds of every work in every round after the warm-up rounds: result[work][round].
inline std::vector<std::vector<double>> timeRounds(const std::vector<Work> &works, int warmupRounds,
                                                   int rounds)
{
    const size_t n = works.size();
    std::vector<std::vector<double>> ms(n);
    QElapsedTimer timer;
    for (int round = 0; round < warmupRounds + rounds; ++round)
        for (size_t k = 0; k < n; ++k) {
            const size_t w = (size_t(round) + k) % n;
            timer.start();
            works[w].run();
            const double elapsed = timer.nsecsElapsed() / 1e6;
            if (round >= warmupRounds)
                ms[w].push_back(elapsed);
        }
    return ms;
}

/// The median over the rounds of ours / theirs, each ratio from one round.
inline double medianRatio(const std::vector<double> &ours, const std::vector<double> &theirs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(ours[i] / theirs[i]);
    return median(ratios);
}

/// Prints the median of every work and its median ratio to the first work.
inline void printTimes(const std::vector<Work> &works, const std::vector<std::vector<double>> &ms)
{
    for (size_t w = 0; w < works.size(); ++w) {
        std::printf("  %-44s median %8.3f ms", works[w].name, median(ms[w]));
        if (w > 0)
            std::printf("   x%5.2f of the first", medianRatio(ms[w], ms[0]));
        std::printf("\n");
    }
}

/// Prints a goal: the figure beside its limit (at most, or below when strict), and whether it
/// is met. unit is "x" for a ratio.
inline bool printGoal(const char *what, double value, double limit, const char *unit,
                      bool strict = false)
{
    const bool met = strict ? value < limit : value <= limit;
    std::printf("GOAL %-52s %7.2f %-2s  (goal %s %5.2f %s)  %s\n", what, value, unit,
                strict ? "< " : "<=", limit, unit, met ? "met" : "NOT MET");
    return met;
}

} // namespace bench
