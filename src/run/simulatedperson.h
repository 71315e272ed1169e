#pragma once

#include "run/thresholdrun.h"

#include <QList>
#include <QtGlobal>

#include <random>
#include <vector>

/// Spread of the frequency-of-seeing curve of a location whose sensitivity is sensitivityDb,
/// in dB: min(exp(-0.081·T + 3.27), 6), as Henson et al. (2000) measured it in normal and
/// glaucomatous eyes. It widens as sensitivity falls.
double hensonSpreadDb(double sensitivityDb);

/// How a simulated person answers.
struct PersonTraits
{
    /// True sensitivity at each location of the pattern, in its order, in dB.
    std::vector<double> sensitivityDb;
    /// Chance of a press with nothing seen within any span as long as a spot's answer time:
    /// presses come at random moments, seen or not, at that rate.
    double falsePositiveRate = 0;
    /// Chance of no press to a spot that was seen.
    double falseNegativeRate = 0;
    /// Chance that the eye is off the cross at a fixation check, so that its spot is seen.
    double fixationLossRate = 0;
};

/// A person answering a threshold test in place of the screen, as a device the run shows its
/// spots to. A spot of strength s at a location of sensitivity T is seen with the chance of a
/// cumulative Gaussian, 1 - Φ((s - T) / hensonSpreadDb(T)); a seen spot is pressed for unless
/// a false negative takes it, after a reaction time of about 450 ms; and presses with nothing
/// seen come at random moments at the false-positive rate. Every draw comes from the
/// generator seeded at construction.
class SimulatedPerson : public StimulusDevice
{
public:
    SimulatedPerson(const PersonTraits &traits, std::mt19937::result_type seed);

    /// Decides whether and when the person presses for stimulus, shown at onsetMs.
    void present(const Stimulus &stimulus, qint64 onsetMs) override;
    /// The person's presses from the last call on to before untilMs, in order, in ms.
    QList<qint64> pressesBefore(qint64 untilMs);

    const PersonTraits &traits() const { return m_traits; }

private:
    void drawNextSpontaneous(qint64 fromMs);

    PersonTraits m_traits;
    std::mt19937 m_random;
    std::optional<qint64> m_seenPressMs;
    std::optional<qint64> m_nextSpontaneousMs;
};

/// Kinds of visual field a simulated person can have.
enum class SimulatedField
{
    Normal,       ///< a normal hill of vision
    EarlyArcuate, ///< a shallow upper arcuate defect with a nasal step
    Advanced      ///< upper field lost, lower arcuate deep, a central island left
};

/// True sensitivities in dB for every location of pattern, in its order, of one person with a
/// field of kind: a normal hill that falls with eccentricity, shifted for the whole person
/// (as between ages) and scattered per location, with the defect of kind cut into it. The
/// defects lie on the same side of the field for either eye, mirrored with it.
std::vector<double> simulatedField(SimulatedField kind, const ThresholdPattern &pattern,
                                   std::mt19937 &random);

/// Runs a started threshold test whose device is person to its end: at each onset the
/// person's presses before it go to the run first, then the run advances.
void runWithPerson(ThresholdRun &run, SimulatedPerson &person);
