#pragma once

#include "run/testrecord.h"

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
};

/// Fewest checks of one kind for its rate to be judged at all.
inline constexpr int MinimumJudgedChecks = 5;

/// The counts of the record's judged checks; a presentation dropped by a stop is not counted.
ReliabilitySummary summarizeChecks(const TestRecord &record);

/// Some kind with at least MinimumJudgedChecks checks reached its limit: fixation losses 20 %,
/// false positives 15 %, false negatives 33 %. Such a result is not to be trusted.
bool checksFailed(const ReliabilitySummary &summary);

/// The sentence that says the result may not be reliable.
inline constexpr QStringView UnreliableWarning =
    u"この結果は信頼できない可能性があります。休憩してから、もう一度テストして下さい。";

/// Lines of the report window's panel: the four counts, then UnreliableWarning when the checks
/// failed; none when the test ran without the checks.
QStringList reliabilityLines(const ReliabilitySummary &summary);
