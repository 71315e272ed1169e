#pragma once

#include "display/resultpicture.h"
#include "results/report.h"
#include "results/thresholdtrend.h"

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
// - Results with the same start moment are one test exported more than once: the first of them
//   counts, the others are named in duplicates.
// - A cell is tested by a result when the file has a point of kind "grid" at it; missed when
//   such a point was not answered (detected false), seen when all of them were answered.
// - Blind-spot cells are those that the blind spot's area touches (blindSpotArea, on a 4:3 test
//   area). They are left out of every count, the trend and the rule below.
// - Usable results are those whose reliability checks passed (a file whose extension says
//   reliabilityFailed true is shown but left out). The first two usable results are the
//   baseline; with only two usable results, the first alone.
// - The change map sets the latest usable result against the baseline: new miss = seen in every
//   result of the baseline, missed in the latest; persistent miss = missed in the baseline and
//   in the latest; recovered = missed in the baseline, seen in the latest; seen in all = nothing;
//   not tested in one of them = not compared, left out of every count. Fewer than two usable
//   results: nothing is compared.
// - The rule for a change runs on the usable results. A cell is baseline-seen when both results
//   of the baseline tested it and neither missed it. A later result's miss at a baseline-seen
//   cell is a candidate. A cell repeats on k results in a row when it is a candidate in each of
//   the last k usable results, the latest included. Cells that repeat count only as clusters:
//   three or more of them joined side by side or corner to corner within one half of the field
//   (above or below the horizontal midline; a row across the midline belongs to both halves).
//   A cluster repeating on two in a row: a possible change; on three in a row: a stronger
//   suspicion. The first needs four usable results, the second five; with fewer than four there
//   is no verdict.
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

    QString fileName;       ///< the file's name without its folder, for messages and the window
    QDateTime start;        ///< the test's start, with the offset the file gives
    int side = 0;           ///< 0 right eye, 1 left eye, as the eye box's items
    int columns = 0;        ///< grid columns
    int rows = 0;           ///< grid rows
    QString sizeItem;       ///< the size box's item the mark was shown with ("1/8")
    QString brightnessItem; ///< the brightness box's item the mark was shown with ("白")
    bool reliabilityFailed = false; ///< its reliability checks crossed their cut-offs
    bool checksOn = false;          ///< the test ran with the reliability checks
    bool stopped = false;           ///< the user stopped the test before its last mark
    int shownMarks = 0;             ///< grid marks put on screen, the one a stop dropped included
    int plannedMarks = 0;    ///< grid marks the test range held; 0 where the file does not say
    std::vector<Cell> cells; ///< column + row * columns

    Cell at(int column, int row) const { return cells[size_t(column + row * columns)]; }
};

/// Files larger than this are refused unread, in bytes. The largest export of the program,
/// the densest grid with the checks on, is about 8 MB; a file four times that is no export.
constexpr qint64 MaxComparedFileBytes = 32 * 1024 * 1024;

/// A result, or why a file gives none: a message for the user that names the file.
struct ReadResult
{
    std::optional<ComparedResult> result;
    QString refusal;
};

/// The result in bytes of an OVFX file that Pomerand wrote; fileName names it in a refusal.
/// The points are taken one at a time, so that reading takes little more memory than bytes.
ReadResult parseComparedResult(const QByteArray &bytes, const QString &fileName);

/// Reads the regular file at path as parseComparedResult does; a file that cannot be read
/// is refused with the system's reason, one larger than MaxComparedFileBytes unread.
ReadResult readComparedResult(const QString &path);

/// How a cell of the latest usable result stands against the baseline.
enum class CellChange : unsigned char
{
    SeenBoth,
    NewMiss,
    PersistentMiss,
    Recovered,
    NotCompared, ///< not tested by one of them, or fewer than two usable results
    BlindSpot,   ///< touched by the blind spot's area
};

/// What the rule for a change says.
enum class Verdict
{
    TooFew,   ///< fewer than four usable results
    NoChange, ///< no cluster repeats
    Possible, ///< a cluster repeats on two results in a row
    Strong,   ///< a cluster repeats on three results in a row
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

/// Usable results the rule needs for a possible change and for a stronger suspicion.
constexpr int ResultsForPossible = 4;
constexpr int ResultsForStrong = 5;
/// Cells that make a cluster, at the least.
constexpr int ClusterCells = 3;

/// Two or more results of one eye and grid set against each other.
struct Comparison
{
    int side = 0;
    int columns = 0;
    int rows = 0;
    std::vector<ComparedResult> results; ///< by start time, the latest last, each test once
    /// File names of each test given more than once, the one counted first; only such tests.
    std::vector<QStringList> duplicates;

    std::vector<int> baseline; ///< indices in results of the baseline, one or two; may be empty
    int mapLatest = -1;        ///< index in results of the latest usable result; -1 with no map
    std::vector<CellChange> changes; ///< latest usable against the baseline, by cell
    int newMisses = 0;
    int persistentMisses = 0;
    int recovered = 0;

    Verdict verdict = Verdict::TooFew;
    int ruleResults = 0;           ///< usable results, those the rule ran on
    int leftOut = 0;               ///< results left out of the rule for their reliability
    std::vector<int> repeated;     ///< cells repeating on two or more in a row, clustered or not
    std::vector<int> verdictCells; ///< cells of the clusters behind the verdict, ascending

    std::vector<TrendPoint> trend; ///< one per result, in order
    std::vector<int> missedTimes;  ///< k per cell; 0 for blind-spot cells
    std::vector<int> testedTimes;  ///< n per cell; 0 for blind-spot cells

    /// The trend and "k of n" are shown from three results on.
    bool showsTrend() const { return results.size() >= 3; }
    /// The shape each cell gets on the change map.
    std::vector<ChangeMark> changeMarks() const;
    /// Indices in results in the order the printout lists them: the baseline, the latest
    /// usable result, then the others by start time.
    std::vector<int> listOrder() const;
};

/// Whether the blind spot's area touches the cell of side, on a 4:3 test area.
bool underBlindSpot(int side, int columns, int rows, int column, int row);

/// The cells of candidates (one flag per cell, column + row * columns) that lie in clusters
/// of at least ClusterCells cells joined by an edge or a corner within one half of the field,
/// one flag per cell.
std::vector<bool> clusteredCells(const std::vector<bool> &candidates, int columns, int rows);

/// Compares results of one eye and grid, two or more, in any order.
Comparison compareResults(std::vector<ComparedResult> results);

/// Reads the files at paths and compares them; on the first file that is refused, or when
/// fewer than two tests are given, no comparison and the message to show.
struct ComparisonLoad
{
    std::optional<Comparison> comparison;
    QString refusal;
};
ComparisonLoad loadComparison(const QStringList &paths);

/// Threshold tests of one eye and one pattern read from their exports and set against each
/// other.
struct ThresholdComparison
{
    int side = 1;    ///< +1 right eye, -1 left eye
    QString pattern; ///< "24-2" or "10-2"
    ThresholdTrend trend;
    /// File names of each test given more than once, the one counted first; only such tests.
    std::vector<QStringList> duplicates;
};

/// Files larger than this are not read as threshold tests, in bytes. A threshold export with
/// every presentation is well under a megabyte.
constexpr qint64 MaxThresholdFileBytes = 4 * 1024 * 1024;

/// What the files chosen for a comparison give: screening results compared as loadComparison
/// does, or the exports of threshold tests set against each other; on the first file that is
/// refused, or when fewer than two tests are given, neither and the message to show.
///
/// A file is a threshold test when it is no screening result and its own part says it is one.
/// Screening results and threshold tests are not compared with each other; threshold tests
/// need one eye and one pattern. A test the user stopped is listed but left out, like one
/// whose reliability checks failed: the estimates of its unfinished locations are not final.
struct ResultsComparisonLoad
{
    std::optional<Comparison> screening;
    std::optional<ThresholdComparison> threshold;
    QString refusal;
};
ResultsComparisonLoad loadResultsComparison(const QStringList &paths);

/// Texts of a comparison as the window and the printout show them.
namespace comparisontext {

/// "右目 横8分割,縦6分割 3件の結果の比較"
QString title(const Comparison &comparison);
/// Which results the map sets against each other, with their dates.
QString mapCaption(const Comparison &comparison, const DateTimeFormats &formats);
/// The counts under the map, one line each: three, and the cells behind a verdict when any.
QStringList counts(const Comparison &comparison);
/// What the map's shapes mean, one line each.
QStringList legend();
/// The verdict line.
QString verdict(const Comparison &comparison);
/// What more results would let the rule say; empty when nothing more is needed.
QString needsNote(const Comparison &comparison);
/// The advice that goes with the verdict; empty where there is none.
QString advice(const Comparison &comparison);
/// Says which results were left out of the rule for their reliability; empty when none.
QString leftOutNote(const Comparison &comparison, const DateTimeFormats &formats);
/// Names the files of each test given more than once; empty when none.
QString duplicatesNote(const Comparison &comparison);
/// Names the files of each test given more than once, as duplicatesNote does; empty when none.
QString duplicatesNote(const std::vector<QStringList> &duplicates);
/// One line per result in results' order: date, share missed and file name, marked when it is
/// the baseline or the latest on the map, when it was stopped and when left out of the rule.
QStringList resultLines(const Comparison &comparison, const DateTimeFormats &formats);
/// The line that counts the results a printed list leaves off.
QString moreResults(int count);
/// Heading of the trend plot, saying what an open dot stands for when there is one.
QString trendCaption(const Comparison &comparison);
/// Heading of the "k of n" map.
QString timesCaption();

} // namespace comparisontext
