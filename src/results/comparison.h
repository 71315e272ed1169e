#pragma once

#include "display/resultpicture.h"
#include "results/report.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Comparing results of one eye, read from the OVFX files Pomerand exports.
//
// Cells compare by column and row: the blind-spot step scales the viewing distance with the
// test area, so a cell of a given grid falls at about the same visual angle on any monitor.
//
// Definitions, for results ordered by their start time (equal times keep the order in which the
// files were chosen):
// - A cell is tested by a result when the file has a point of kind "grid" at it; missed when
//   such a point was not answered (detected false), seen when all of them were answered.
// - Blind-spot cells are those that the grey blind-spot square of the result picture covers in
//   part or whole, on a 4:3 test area (blindSpotSquare); a cell it only touches is not one.
//   They are left out of every count, the trend and the rule below.
// - The change map sets the latest result against the one just before it (the previous):
//   new miss = seen in the previous, missed in the latest; persistent miss = missed in both;
//   recovered = missed in the previous, seen in the latest; seen in both = nothing; not tested
//   in one of the two (or in both) = not compared, left out of every count.
// - The rule for a change runs on the results whose reliability checks passed (a file whose
//   extension says reliabilityFailed true is shown but left out). The first two of them are
//   the baseline; a cell is baseline-seen when both tested it and neither missed it. A later
//   result's miss at a baseline-seen cell is a candidate. A cell repeats on k results in a row
//   when it is a candidate in each of the last k results of the rule, the latest included.
//   Three or more cells repeating on two in a row: a possible change; on three in a row: a
//   stronger suspicion. Fewer than three results for the rule: no verdict.
// - The trend gives, for every result, the share of its tested cells outside the blind spot
//   that it missed; "k of n" gives, for every cell outside the blind spot, in how many of the
//   results that tested it (n) it was missed (k).

/// One result read from a Pomerand OVFX file.
struct ComparedResult
{
    /// What a result says about one cell.
    enum Cell : unsigned char
    {
        Untested,
        Seen,
        Missed,
    };

    QString fileName; ///< the file's name without its folder, for messages and the window
    QDateTime start;  ///< the test's start, with the offset the file gives
    int side = 0;     ///< 0 right eye, 1 left eye, as the eye box's items
    int columns = 0;  ///< grid columns
    int rows = 0;     ///< grid rows
    bool reliabilityFailed = false; ///< its reliability checks crossed their cut-offs
    bool checksOn = false;          ///< the test ran with the reliability checks
    bool stopped = false;           ///< the user stopped the test before its end
    int plannedMarks = 0;           ///< grid marks a stopped test planned; 0 when not stated
    std::vector<Cell> cells;        ///< column + row * columns

    Cell at(int column, int row) const { return cells[size_t(column + row * columns)]; }
};

/// A result, or why a file gives none: a message for the user that names the file.
struct ReadResult
{
    std::optional<ComparedResult> result;
    QString refusal;
};

/// The result in bytes of an OVFX file that Pomerand wrote; fileName names it in a refusal.
ReadResult parseComparedResult(const QByteArray &bytes, const QString &fileName);

/// Reads the regular file at path as parseComparedResult does; a file that cannot be read
/// is refused with the system's reason.
ReadResult readComparedResult(const QString &path);

/// How a cell of the latest result stands against the previous one.
enum class CellChange : unsigned char
{
    SeenBoth,
    NewMiss,
    PersistentMiss,
    Recovered,
    NotCompared, ///< not tested by one of the two
    BlindSpot,   ///< under the blind-spot square
};

/// What the rule for a change says.
enum class Verdict
{
    TooFew,   ///< fewer than three results for the rule
    NoChange, ///< no three cells repeat
    Possible, ///< three or more cells repeat on two results in a row
    Strong,   ///< three or more cells repeat on three results in a row
};

/// One result's point of the trend.
struct TrendPoint
{
    QDateTime start;
    int tested = 0; ///< cells tested outside the blind spot
    int missed = 0; ///< of these, cells missed
    bool reliabilityFailed = false;

    /// missed / tested; 0 when nothing was tested.
    double share() const { return tested > 0 ? double(missed) / tested : 0.0; }
};

/// Two or more results of one eye and grid set against each other.
struct Comparison
{
    int side = 0;
    int columns = 0;
    int rows = 0;
    std::vector<ComparedResult> results; ///< by start time, the latest last

    std::vector<CellChange> changes; ///< latest against previous, column + row * columns
    int newMisses = 0;
    int persistentMisses = 0;
    int recovered = 0;

    Verdict verdict = Verdict::TooFew;
    int ruleResults = 0;       ///< results the rule ran on
    int leftOut = 0;           ///< results left out of the rule for their reliability
    std::vector<int> repeated; ///< cells repeating on two or more in a row, column + row * columns

    std::vector<TrendPoint> trend; ///< one per result, in order
    std::vector<int> missedTimes;  ///< k per cell; 0 for blind-spot cells
    std::vector<int> testedTimes;  ///< n per cell; 0 for blind-spot cells

    /// The trend and "k of n" are shown from three results on.
    bool showsTrend() const { return results.size() >= 3; }
    /// The shape each cell gets on the change map.
    std::vector<ChangeMark> changeMarks() const;
};

/// Whether the blind-spot square of side covers the cell in part, on a 4:3 test area.
bool underBlindSpot(int side, int columns, int rows, int column, int row);

/// Compares results of one eye and grid, two or more, in any order.
Comparison compareResults(std::vector<ComparedResult> results);

/// Reads the files at paths and compares them; on the first file that is refused, or when
/// fewer than two are given, no comparison and the message to show.
struct ComparisonLoad
{
    std::optional<Comparison> comparison;
    QString refusal;
};
ComparisonLoad loadComparison(const QStringList &paths);

/// Texts of a comparison as the window and the printout show them.
namespace comparisontext {

/// "右目 横8分割,縦6分割 3件の結果の比較"
QString title(const Comparison &comparison);
/// Which two results the map sets against each other, with their dates.
QString mapCaption(const Comparison &comparison, const DateTimeFormats &formats);
/// The three counts under the map, one line each.
QStringList counts(const Comparison &comparison);
/// What the map's shapes mean, one line each.
QStringList legend();
/// The verdict line.
QString verdict(const Comparison &comparison);
/// The advice that goes with the verdict; empty where there is none.
QString advice(const Comparison &comparison);
/// Says which results were left out of the rule for their reliability; empty when none.
QString leftOutNote(const Comparison &comparison, const DateTimeFormats &formats);
/// One line per result: date, share missed and file name, marked when left out of the rule.
QStringList resultLines(const Comparison &comparison, const DateTimeFormats &formats);
/// Heading of the trend plot, saying what an open dot stands for when there is one.
QString trendCaption(const Comparison &comparison);
/// Heading of the "k of n" map.
QString timesCaption();

} // namespace comparisontext
