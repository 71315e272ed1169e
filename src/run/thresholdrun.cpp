/*
 * Each call to advance() passes the last spot's answer to its location's Zest, then picks the next
 * stimulus, logs it in the record and hands it to the device. press() only writes to the record,
 * so an answer reaches the Zest at the following advance(), and one still pending at stop() never
 * does. Locations, Zests and results share one index, the location's place in the pattern.
 * Outcomes and reliability counts are worked out on demand from the Zests and the record, during a
 * test as well as after it.
 */
#include "thresholdrun.h"

#include <algorithm>
#include <cmath>

bool answersSpot(qint64 msAfterOnset)
{
    // The upper limit equals OnsetGapMinMs, so a spot's answer time ends no later than the next
    // onset can come. That is why press() need look only at the last presentation.
    return msAfterOnset >= AnswerFromMs && msAfterOnset <= AnswerUntilMs;
}

ThresholdRun::ThresholdRun(StimulusDevice &device) : m_device(device) {}

// start() does not reseed, so a second test carries on the sequence of draws where the first left
// off.
void ThresholdRun::seed(std::mt19937::result_type value)
{
    m_random.seed(value);
}

void ThresholdRun::start(const ThresholdPattern &pattern, const ThresholdOptions &options,
                         qint64 nowMs)
{
    m_pattern = pattern;
    m_options = options;
    m_zests.clear();
    m_zests.reserve(static_cast<size_t>(pattern.size()));
    for (const FieldLocation &location : pattern.locations()) {
        ZestSettings settings = options.zest;
        // Eccentricity is the straight distance from the pattern's origin: a location at (9, -12)
        // degrees gets the prior for 15.
        settings.prior = zestPrior(std::hypot(location.degrees.x(), location.degrees.y()));
        settings.brightestDb = brightestDecibels();
        settings.dimmestDb = dimmestDecibels();
        m_zests.emplace_back(settings);
    }
    m_record = ThresholdRecord();
    m_record.startMs = nowMs;
    m_started = true;
    m_lastJudged = true;
    m_blockTests = 0;
    drawCheckSlot();
    m_nextOnsetMs =
        nowMs + std::uniform_int_distribution<int>(OnsetGapMinMs, OnsetGapMaxMs)(m_random);
}

bool ThresholdRun::advance(qint64 nowMs)
{
    // A timer that fires early changes nothing. False is also the result on completion, so a
    // caller tells the two apart with isRunning().
    if (!isRunning() || nowMs < m_nextOnsetMs)
        return false;
    // This must come before the search for unfinished locations: the answer judged here may finish
    // one, and it shifts the strength that location asks for next.
    judgeLast();
    const bool anyLeft = std::any_of(m_zests.begin(), m_zests.end(),
                                     [](const Zest &zest) { return !zest.isFinished(); });
    if (!anyLeft) {
        m_record.ending = ThresholdEnding::Completed;
        m_record.endMs = nowMs;
        return false;
    }
    const Stimulus stimulus = nextStimulus();
    m_record.presentations << ThresholdPresentation{stimulus, nowMs, std::nullopt};
    m_lastJudged = false;
    // The gap runs from the onset actually made, so that a late timer never brings the next
    // spot closer than the shortest gap.
    m_nextOnsetMs =
        nowMs + std::uniform_int_distribution<int>(OnsetGapMinMs, OnsetGapMaxMs)(m_random);
    // The record and the next onset are already set, so anything the device triggers from here
    // sees this spot as the last one shown.
    m_device.present(stimulus, nowMs);
    return true;
}

void ThresholdRun::press(qint64 nowMs)
{
    if (!isRunning())
        return;
    int answered = -1;
    if (!m_record.presentations.isEmpty()) {
        const int last = int(m_record.presentations.size()) - 1;
        ThresholdPresentation &shown = m_record.presentations[last];
        const qint64 after = nowMs - shown.onsetMs;
        // A second press within the same answer time answers the same spot again, as a
        // double click would: the person saw a spot, so it is no false positive.
        if (shown.stimulus.kind != SpotKind::Blank && answersSpot(after)) {
            // Only the first press sets the response time: presses at 400 and 650 ms leave 400,
            // and both are logged with this spot's index.
            if (!shown.responseMs)
                shown.responseMs = after;
            answered = last;
        }
    }
    m_record.presses << ThresholdPress{nowMs, answered};
}

void ThresholdRun::stop(qint64 nowMs)
{
    if (!isRunning())
        return;
    // Before the first onset there is nothing to drop, and the index stays empty.
    if (!m_lastJudged)
        m_record.dropped = int(m_record.presentations.size()) - 1;
    m_lastJudged = true;
    m_record.ending = ThresholdEnding::Stopped;
    m_record.endMs = nowMs;
}

void ThresholdRun::judgeLast()
{
    if (m_lastJudged || m_record.presentations.isEmpty())
        return;
    m_lastJudged = true;
    const ThresholdPresentation &shown = m_record.presentations.last();
    // Answers to checks stay out of the Zests, so a false-negative check cannot move the estimate
    // of a finished location.
    if (shown.stimulus.kind == SpotKind::Test)
        m_zests[static_cast<size_t>(shown.stimulus.location)].update(shown.stimulus.db,
                                                                     shown.responseMs.has_value());
}

int ThresholdRun::lastLocation() const
{
    // Fixation checks and blanks carry location -1, so after one of them no location is barred
    // from being shown.
    return m_record.presentations.isEmpty() ? -1 : m_record.presentations.last().stimulus.location;
}

Stimulus ThresholdRun::nextStimulus()
{
    // With slot 3 the check comes after the block's third test spot. Checks and blanks do not
    // advance m_blockTests, so without m_checkGiven the same check would be chosen again on every
    // call.
    if (m_options.reliabilityChecks && !m_checkGiven && m_blockTests == m_checkSlot) {
        m_checkGiven = true;
        return checkStimulus();
    }
    std::vector<int> open;
    for (int k = 0; k < m_pattern.size(); ++k)
        if (!m_zests[static_cast<size_t>(k)].isFinished() && k != lastLocation())
            open.push_back(k);
    if (open.empty()) {
        // The one location left was the last one shown: a pause without a spot comes
        // between, rather than the same place twice in a row.
        Stimulus blank;
        // The blank does not count towards the block. It also becomes the last presentation, which
        // makes the remaining location open again on the next call.
        blank.kind = SpotKind::Blank;
        return blank;
    }
    const int location = open[static_cast<size_t>(
        std::uniform_int_distribution<int>(0, int(open.size()) - 1)(m_random))];
    endBlockStep();
    return testStimulus(location);
}

Stimulus ThresholdRun::testStimulus(int location) const
{
    Stimulus stimulus;
    stimulus.kind = SpotKind::Test;
    stimulus.location = location;
    stimulus.degrees = m_pattern.at(location).degrees;
    stimulus.grey = greyForDecibels(m_zests[static_cast<size_t>(location)].wantedDb());
    // The grey level is a whole number, so the strength is read back from it: the Zest is then
    // updated with what was shown, not with what it wanted.
    stimulus.db = spotDecibels(stimulus.grey);
    return stimulus;
}

// The kind given least often so far goes next, false negatives first on a tie: they can only
// begin once locations have finished, and so catch up on the fixation checks given before.
Stimulus ThresholdRun::checkStimulus()
{
    std::vector<int> eligible;
    for (int k = 0; k < m_pattern.size(); ++k) {
        const Zest &zest = m_zests[static_cast<size_t>(k)];
        // Lower dB is stronger. If the brightest spot were 11 dB, an estimate of 20 would just
        // qualify and 19 would not, as its check would need 10.
        if (zest.isFinished() && k != lastLocation() &&
            zest.estimateDb() - FalseNegativeStepDb >= brightestDecibels())
            eligible.push_back(k);
    }
    int fixations = 0;
    int falseNegatives = 0;
    for (const ThresholdPresentation &shown : m_record.presentations) {
        fixations += shown.stimulus.kind == SpotKind::Fixation;
        falseNegatives += shown.stimulus.kind == SpotKind::FalseNegative;
    }
    Stimulus stimulus;
    // After three fixation checks and no false negatives, the next four checks are false negatives
    // while a location is eligible; then the two kinds alternate.
    if (!eligible.empty() && falseNegatives <= fixations) {
        const int location = eligible[static_cast<size_t>(
            std::uniform_int_distribution<int>(0, int(eligible.size()) - 1)(m_random))];
        stimulus.kind = SpotKind::FalseNegative;
        stimulus.location = location;
        stimulus.degrees = m_pattern.at(location).degrees;
        stimulus.grey = greyForDecibels(m_zests[static_cast<size_t>(location)].estimateDb() -
                                        FalseNegativeStepDb);
    } else {
        stimulus.kind = SpotKind::Fixation;
        stimulus.degrees = m_pattern.blindSpotDegrees();
        stimulus.grey = BrightestGrey;
    }
    stimulus.db = spotDecibels(stimulus.grey);
    return stimulus;
}

void ThresholdRun::endBlockStep()
{
    if (++m_blockTests < ThresholdCheckBlock)
        return;
    m_blockTests = 0;
    drawCheckSlot();
}

void ThresholdRun::drawCheckSlot()
{
    m_checkGiven = false;
    // Slot 0 puts the check before the block's first test spot, slot 9 before its last.
    m_checkSlot = std::uniform_int_distribution<int>(0, ThresholdCheckBlock - 1)(m_random);
}

QList<LocationResult> ThresholdRun::results() const
{
    QList<LocationResult> results;
    for (const Zest &zest : m_zests)
        results << LocationResult{zest.estimateDb(), zest.sdDb(), zest.presentations(),
                                  zest.isBelowRange(), zest.isFinished()};
    return results;
}

int ThresholdRun::testPresentations() const
{
    // A presentation dropped by stop() is still counted here.
    return int(std::count_if(
        m_record.presentations.begin(), m_record.presentations.end(),
        [](const ThresholdPresentation &shown) { return shown.stimulus.kind == SpotKind::Test; }));
}

ReliabilitySummary ThresholdRun::reliability() const
{
    ReliabilitySummary summary;
    if (!m_options.reliabilityChecks)
        return summary;
    summary.checksOn = true;
    const QList<ThresholdPresentation> &shown = m_record.presentations;
    // During a test the last span has no end yet, so the next planned onset closes it.
    const qint64 end = isRunning() ? m_nextOnsetMs : m_record.endMs;
    qint64 listeningMs = 0;
    for (int k = 0; k < shown.size(); ++k) {
        const SpotKind kind = shown[k].stimulus.kind;
        const qint64 span = (k + 1 < shown.size() ? shown[k + 1].onsetMs : end) - shown[k].onsetMs;
        // A press within a spot's answer time answers it, so that time is no time to listen
        // for presses with no spot; a blank's whole span is.
        const qint64 answerTime =
            kind == SpotKind::Blank
                ? 0
                : std::clamp<qint64>(span - AnswerFromMs, 0, AnswerUntilMs - AnswerFromMs);
        // A spot with a 1400 ms span takes 1050 ms of answer time and leaves 350 to listen. One
        // stopped after 100 ms leaves all 100, as the clamp keeps the answer time from going
        // negative.
        listeningMs += span - answerTime;
        // A dropped check is neither passed nor failed, though its listening time has been added
        // above.
        if (m_record.dropped == k)
            continue;
        const bool answered = shown[k].responseMs.has_value();
        if (kind == SpotKind::Fixation) {
            ++summary.fixationLosses.judged;
            summary.fixationLosses.failed += answered;
        } else if (kind == SpotKind::FalseNegative) {
            ++summary.falseNegatives.judged;
            summary.falseNegatives.failed += !answered;
        }
    }
    int noSpot = 0;
    // Listening time starts at the first onset, so earlier presses are left out to match.
    for (const ThresholdPress &press : m_record.presses)
        noSpot += press.presentation < 0 && !shown.isEmpty() && press.atMs >= shown[0].onsetMs;
    // Counted in spans as long as a spot's answer time, a press with no spot per span is the
    // same chance as a press to a spot that was not seen.
    summary.falsePositives.judged = int(listeningMs / (AnswerUntilMs - AnswerFromMs));
    // The cap keeps failures within the number judged: 3500 ms of listening gives 3 spans, and
    // five stray presses then count as 3.
    summary.falsePositives.failed = std::min(noSpot, summary.falsePositives.judged);
    return summary;
}

QString sensitivityText(const LocationResult &result)
{
    if (result.belowRange)
        return BelowRangeText.toString();
    // Halves round away from zero, so 24.5 shows as 25.
    return QString::number(std::lround(result.estimateDb));
}

FieldMean fieldMean(const ThresholdPattern &pattern, const QList<LocationResult> &results)
{
    FieldMean mean;
    double sum = 0;
    // The shorter list sets the end, so results that do not cover the whole pattern give the mean
    // of those present.
    for (int k = 0; k < pattern.size() && k < results.size(); ++k) {
        if (pattern.at(k).blindSpot)
            continue;
        ++mean.counted;
        if (results[k].belowRange) {
            ++mean.belowRange;
            sum += brightestDecibels();
        } else {
            sum += results[k].estimateDb;
        }
    }
    // With no location counted the mean is 0 rather than a division by zero, so check counted
    // before using it.
    mean.meanDb = mean.counted ? sum / mean.counted : 0;
    return mean;
}
