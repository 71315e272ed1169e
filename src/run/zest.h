#pragma once

#include <vector>

// ZEST (zippy estimation by sequential testing; King-Smith et al. 1994, as used in perimetry
// by Vingrys & Pianta 1999 and Turpin et al. 2003): a Bayesian threshold search at one
// location. It keeps a probability for every threshold of its domain, presents at the mean,
// multiplies the probabilities by the chance of the answer given at each threshold, and ends
// when the probabilities are narrow enough or it has presented often enough. The estimate is
// the mean.

/// Lowest threshold of the domain, in dB.
inline constexpr int ZestDomainLowDb = -5;
/// Highest threshold of the domain, in dB.
inline constexpr int ZestDomainHighDb = 40;
/// Number of thresholds in the domain, 1 dB apart.
inline constexpr int ZestDomainSize = ZestDomainHighDb - ZestDomainLowDb + 1;

/// How a ZEST is run: its prior, the frequency-of-seeing curve it updates with, the range the
/// screen can show and when it stops.
struct ZestSettings
{
    /// Probability of each threshold of the domain before any answer, from ZestDomainLowDb up;
    /// need not sum to 1. Empty: the prior of zestPrior() at 0° eccentricity.
    std::vector<double> prior;
    /// Spread of the frequency-of-seeing curve the updates assume: the standard deviation of
    /// its cumulative Gaussian, in dB. Real curves are wider (Henson et al. 2000: about 2.3 dB
    /// at 30 dB, up to 6 dB in damage), but the updates' curve sets how fast the function
    /// narrows to the 1.5-dB stop: against simulated people with Henson's spread (the
    /// threshold benchmark), 2 dB costs a normal 24-2 field about a third more presentations,
    /// over five a location, for some 0.2 dB less error; 1 dB keeps a test near five minutes.
    double fosSdDb = 1.0;
    /// Chance taken of a press to a spot not seen: the curve's floor.
    double falsePositiveRate = 0.03;
    /// Chance taken of no press to a spot seen: 1 less the curve's ceiling.
    double falseNegativeRate = 0.03;
    /// Strongest spot the screen shows, in dB (the smallest number).
    double brightestDb = 0;
    /// Weakest spot the screen shows, in dB (the largest number).
    double dimmestDb = 40;
    /// The location ends when the standard deviation falls below this, in dB.
    double stopSdDb = 1.5;
    /// The location ends after this many presentations.
    int maxPresentations = 10;
    /// The location ends after this many presentations of the brightest spot went unseen.
    int brightestMisses = 2;
};

/// Weight of the normal mode in zestPrior(); the damaged mode has the rest.
inline constexpr double PriorNormalWeight = 0.8;
/// Spread of the normal mode, in dB: about the spread of normal eyes around the hill at one
/// location. Against simulated people it gives the same error as 3 dB with about an eighth
/// fewer presentations.
inline constexpr double PriorNormalSdDb = 2.5;
/// Centre of the damaged mode, in dB.
inline constexpr double PriorDamagedMeanDb = 3.0;
/// Spread of the damaged mode, in dB.
inline constexpr double PriorDamagedSdDb = 8.0;
/// Share of the prior spread evenly over the domain, so that no threshold is ever ruled out.
inline constexpr double PriorFloorShare = 0.02;

/// Expected sensitivity of a normal eye at eccentricity degrees from fixation, in dB: the
/// centre of the prior's normal mode.
double normalSensitivity(double eccentricityDegrees);

/// The prior for a location at eccentricity degrees, over the domain from ZestDomainLowDb up,
/// summing to 1: a normal mode around normalSensitivity() mixed with a broad damaged mode
/// around PriorDamagedMeanDb, PriorNormalWeight to the rest, on an even floor.
std::vector<double> zestPrior(double eccentricityDegrees);

/// Chance of a press to a spot of shownDb at a threshold of thresholdDb: a cumulative
/// Gaussian of spread sdDb between a floor of falsePositiveRate and a ceiling of
/// 1 - falseNegativeRate; one half of the way between them at the threshold itself.
double seeingChance(double shownDb, double thresholdDb, double sdDb, double falsePositiveRate,
                    double falseNegativeRate);

/// One location's ZEST, as a plain state: made at the start, stepped with each answer,
/// asked whether it has stopped, and read for its final estimate.
class Zest
{
public:
    /// Starts from the settings' prior.
    explicit Zest(const ZestSettings &settings);

    /// Strength to present next, in dB: the mean, brought into the screen's range.
    double wantedDb() const;
    /// Takes the answer to a spot actually shown at shownDb (seen: pressed within its time).
    void update(double shownDb, bool seen);
    /// The location has ended: narrow enough, presented often enough, or unseen at the
    /// brightest spot often enough.
    bool isFinished() const;
    /// The final estimate: the mean, in dB.
    double estimateDb() const { return meanDb(); }
    /// The estimate lies below the brightest spot: too weak a sensitivity for this screen to
    /// measure, to be reported as such and never as its number.
    bool isBelowRange() const;

    /// Mean of the probabilities, in dB.
    double meanDb() const;
    /// Standard deviation of the probabilities, in dB.
    double sdDb() const;
    /// Answers taken so far.
    int presentations() const { return m_presentations; }
    /// Brightest spots shown and not seen so far.
    int brightestMisses() const { return m_brightestMisses; }
    /// Probability of each threshold of the domain, from ZestDomainLowDb up, summing to 1.
    const std::vector<double> &probabilities() const { return m_pmf; }
    const ZestSettings &settings() const { return m_settings; }

private:
    ZestSettings m_settings;
    std::vector<double> m_pmf;
    int m_presentations = 0;
    int m_brightestMisses = 0;
};
