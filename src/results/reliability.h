#pragma once

#include "model/linelist.h"
#include "run/checkplan.h"
#include "run/testrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

/// How many checks of one kind were judged, and how many of them went wrong (or, for the
/// retest, how many misses were missed again).
struct CheckTally
{
    int failed = 0;
    int judged = 0;
};

/// The reliability checks of one test, counted from its record.
struct ReliabilitySummary
{
    bool checksOn = false;      ///< the test ran with the checks; without them all is 0
    CheckTally fixationLosses;  ///< clicks during a mark in the blind spot
    CheckTally falsePositives;  ///< clicks during a tick that showed nothing
    CheckTally falseNegatives;  ///< answered cells not clicked when shown again
    CheckTally confirmedMisses; ///< missed cells missed again in the retest
    int answered = 0;           ///< judged presentations the user answered, late ones included
    int lateAnswers = 0;        ///< of them, those answered just after the next tick (see respond)
};

/// Cut-offs of the three kinds that judge the user, in percent of their checks.
inline constexpr int FixationLossPercent = 20;
inline constexpr int FalsePositivePercent = 15;
inline constexpr int FalseNegativePercent = 33;

/// The error rate of a careful user, and the share of such a user's tests that may at most be
/// judged unreliable by one kind of check.
inline constexpr double CarefulErrorRate = 0.03;
inline constexpr double MostFalseAlarms = 0.05;

/// The chance that at least failures of judged checks go wrong when each goes wrong at rate on
/// its own: the exact binomial sum from failures to judged.
double chanceOfAtLeast(int failures, int judged, double rate);

/// Failures among judged checks of a kind with a cut-off of percent at which the kind fails:
/// more than percent of judged, and at least so many that a careful user (CarefulErrorRate)
/// reaches them in no more than MostFalseAlarms of tests. 0 below MinimumJudgedChecks, where
/// no verdict is given.
int failureLimit(int percent, int judged);

/// The kind's failures reached its limit (see failureLimit).
bool kindFailed(const CheckTally &tally, int percent);

/// The counts of the record's judged checks; a presentation dropped by a stop is not counted.
ReliabilitySummary summarizeChecks(const TestRecord &record);

/// Some kind of check reached its limit: fixation losses, false positives or false negatives.
/// Such a result is not to be trusted.
bool checksFailed(const ReliabilitySummary &summary);

/// Clicks came late often: at least three, and a tenth or more of all answers, came just after
/// the next tick.
bool clicksOftenLate(const ReliabilitySummary &summary);

/// The sentence that says the result may not be reliable.
inline constexpr QStringView UnreliableWarning =
    u"この結果は信頼できない可能性があります。休憩してから、もう一度テストして下さい。";

/// Lines of the report window's panel: each kind with its count, rate and limit, the failed one
/// marked, then the verdict and plain advice; none when the test ran without the checks.
QStringList reliabilityLines(const ReliabilitySummary &summary);

/// For each miss line, whether its cell was seen when shown again at the retest; empty when the
/// record has no checks (a loaded result, or a test without them).
QList<bool> seenOnRetest(const TestRecord &record, const LineList &misses);
