#pragma once

#include "display/stimulusscale.h"
#include "model/thresholdpattern.h"
#include "results/reliability.h"
#include "run/zest.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <random>
#include <vector>

/// What one presentation of a threshold test is for.
enum class SpotKind
{
    Test,         ///< a step of one location's ZEST
    Fixation,     ///< the brightest spot at the blind spot: a press means the eye left the cross
    Blank,        ///< nothing shown, so that one location is not shown twice in a row
    FalseNegative ///< a finished location 9 dB stronger than its estimate: no press is a miss
};

/// One presentation's spot.
struct Stimulus
{
    SpotKind kind = SpotKind::Test;
    int location = -1; ///< index in the pattern for Test and FalseNegative; -1 otherwise
    QPointF degrees;   ///< centre as the person sees it (x to the right, y up); not for Blank
    int grey = BackgroundGrey; ///< grey level of the spot; the background's for Blank
    double db = 0;             ///< strength in dB on this screen's scale; 0 for Blank
};

/// Time a spot stays on screen, in ms.
inline constexpr int SpotDurationMs = 200;
/// Earliest press after a spot's onset that answers it, in ms.
inline constexpr int AnswerFromMs = 150;
/// Latest press after a spot's onset that answers it, in ms.
inline constexpr int AnswerUntilMs = 1200;
/// Shortest time from one onset to the next, in ms.
inline constexpr int OnsetGapMinMs = 1200;
/// Longest time from one onset to the next, in ms.
inline constexpr int OnsetGapMaxMs = 1700;
/// How much stronger than a finished location's estimate its false-negative check is, in dB.
inline constexpr double FalseNegativeStepDb = 9;
/// Test presentations in one block of the reliability checks; each block holds one check.
inline constexpr int ThresholdCheckBlock = 10;

/// A press msAfterOnset ms after a spot's onset answers that spot: from AnswerFromMs to
/// AnswerUntilMs, both included.
bool answersSpot(qint64 msAfterOnset);

/// What puts the spots before the eye: the test area on screen, or a simulated person.
class StimulusDevice
{
public:
    virtual ~StimulusDevice() = default;
    /// Shows stimulus from onsetMs, on the run's clock in ms, for SpotDurationMs; a Blank
    /// shows nothing.
    virtual void present(const Stimulus &stimulus, qint64 onsetMs) = 0;
};

/// One presentation and its answer.
struct ThresholdPresentation
{
    Stimulus stimulus;
    qint64 onsetMs = 0;               ///< on the run's clock
    std::optional<qint64> responseMs; ///< ms from the onset to the press that answered it
};

/// One press of the person.
struct ThresholdPress
{
    qint64 atMs = 0; ///< on the run's clock
    /// Index of the presentation it answered (within that spot's answer time, the first press
    /// or a later one); -1 for a press with no spot.
    int presentation = -1;
};

/// How a threshold test ended.
enum class ThresholdEnding
{
    Running,   ///< still presenting
    Completed, ///< every location finished
    Stopped    ///< the user stopped it; the presentation last shown was dropped
};

/// Everything that happened in one threshold test: every onset and every press, in order.
struct ThresholdRecord
{
    qint64 startMs = 0; ///< when the run started, on its clock
    qint64 endMs = 0;   ///< when it completed or was stopped
    ThresholdEnding ending = ThresholdEnding::Running;
    std::optional<int> dropped; ///< index of the presentation a stop dropped
    QList<ThresholdPresentation> presentations;
    QList<ThresholdPress> presses;

    /// ms from the start to the end; 0 while running.
    qint64 durationMs() const { return ending == ThresholdEnding::Running ? 0 : endMs - startMs; }
};

/// The outcome at one location.
struct LocationResult
{
    double estimateDb = 0;   ///< the ZEST's mean, in dB
    double sdDb = 0;         ///< the ZEST's standard deviation, in dB
    int presentations = 0;   ///< test presentations answered or not
    bool belowRange = false; ///< weaker than the brightest spot can measure: shown as "<11"
    bool finished = false;   ///< the ZEST stopped; false after a stop cut it short
};

/// What a threshold test is run with besides its pattern.
struct ThresholdOptions
{
    bool reliabilityChecks = false; ///< mix fixation and false-negative checks in
    /// The ZEST of each location; its prior is replaced by zestPrior() of the location's
    /// eccentricity, and its range by the screen's (brightestDecibels() to dimmestDecibels()).
    ZestSettings zest;
};

/// One threshold test: a ZEST at every location, interleaved at random, with the timing of
/// spots and presses as plain logic on a clock the caller passes in ms, and every random
/// draw from a generator the caller seeds. The spots go to a StimulusDevice; the caller
/// passes each press to press() and calls advance() at nextOnsetMs().
class ThresholdRun
{
public:
    /// A run whose spots go to device, which must outlive it.
    explicit ThresholdRun(StimulusDevice &device);

    /// Seeds the choice of locations, of checks and of the times between onsets.
    void seed(std::mt19937::result_type value);
    /// Starts a test of pattern at nowMs; the first onset comes OnsetGapMinMs to
    /// OnsetGapMaxMs later.
    void start(const ThresholdPattern &pattern, const ThresholdOptions &options, qint64 nowMs);
    /// When advance() next has something to do, on the run's clock in ms.
    qint64 nextOnsetMs() const { return m_nextOnsetMs; }
    /// At or after nextOnsetMs(): judges the presentation last shown and shows the next one to
    /// the device, or completes the test when every location has finished. Presses up to
    /// nowMs must have been passed before. False when nothing was shown.
    bool advance(qint64 nowMs);
    /// The person pressed at nowMs: the answer to the spot on show when within its time, else
    /// a press with no spot. Ignored when no test runs.
    void press(qint64 nowMs);
    /// Ends the test at nowMs; the presentation last shown is dropped, neither seen nor missed.
    void stop(qint64 nowMs);

    /// A test is running.
    bool isRunning() const { return m_record.ending == ThresholdEnding::Running && m_started; }
    const ThresholdPattern &pattern() const { return m_pattern; }
    const ThresholdOptions &options() const { return m_options; }
    const ThresholdRecord &record() const { return m_record; }
    /// The ZEST of location index of the pattern.
    const Zest &zest(int location) const { return m_zests.at(static_cast<size_t>(location)); }
    /// The outcome at every location of the pattern, in its order.
    QList<LocationResult> results() const;
    /// Test presentations shown so far, checks and blanks left out.
    int testPresentations() const;
    /// The checks' counts from the record: fixation losses and false negatives from their
    /// checks, false positives as presses with no spot over the listening time without a
    /// spot's answer time, in spans of that answer time's length. All 0 without the checks.
    ReliabilitySummary reliability() const;

private:
    void judgeLast();
    Stimulus nextStimulus();
    Stimulus checkStimulus();
    Stimulus testStimulus(int location) const;
    int lastLocation() const;
    void endBlockStep();
    void drawCheckSlot();

    StimulusDevice &m_device;
    std::mt19937 m_random;
    ThresholdPattern m_pattern{ThresholdGrid::Central24_2, 1};
    ThresholdOptions m_options;
    std::vector<Zest> m_zests;
    ThresholdRecord m_record;
    bool m_started = false;
    bool m_lastJudged = true;
    qint64 m_nextOnsetMs = 0;
    int m_blockTests = 0;
    int m_checkSlot = 0;
    bool m_checkGiven = false;
};

/// A location's value as the result shows it: BelowRangeText below range, else whole dB.
QString sensitivityText(const LocationResult &result);

/// The mean sensitivity over the locations outside the blind spot.
struct FieldMean
{
    double meanDb = 0;  ///< in dB; a location below range counts at brightestDecibels()
    int counted = 0;    ///< locations averaged
    int belowRange = 0; ///< of them, below range: the mean is then an upper bound
};

/// The mean of results over the pattern's locations outside the blind spot.
FieldMean fieldMean(const ThresholdPattern &pattern, const QList<LocationResult> &results);
