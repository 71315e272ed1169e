#include "zest.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

double gaussian(double x, double mean, double sd)
{
    const double z = (x - mean) / sd;
    return std::exp(-z * z / 2) / sd;
}

double thresholdAt(size_t index)
{
    return ZestDomainLowDb + static_cast<double>(index);
}

void normalise(std::vector<double> &values)
{
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    for (double &v : values)
        v /= sum;
}

} // namespace

// A straight fall from 33 dB beside fixation, 0.2 dB a degree: the hill of vision of a middle
// aged eye under a 10 cd/m² background, to the nearest decibel or so.
double normalSensitivity(double eccentricityDegrees)
{
    return 33 - 0.2 * eccentricityDegrees;
}

// Most tested locations are normal, but a prior built from normal eyes alone would take many
// presentations to walk down to a deep defect, and one from a glaucoma clinic's mix would make
// every normal location pay for the defects. Two modes keep both quick: a narrow one where a
// normal eye lies at this eccentricity and a broad one low in the domain for damage, weighted
// towards normal because most locations of most eyes tested are normal. The floor keeps a
// threshold that both modes think unlikely within reach of a run of answers.
std::vector<double> zestPrior(double eccentricityDegrees)
{
    const double normalMean = normalSensitivity(eccentricityDegrees);
    std::vector<double> normal(ZestDomainSize);
    std::vector<double> damaged(ZestDomainSize);
    for (size_t i = 0; i < normal.size(); ++i) {
        normal[i] = gaussian(thresholdAt(i), normalMean, PriorNormalSdDb);
        damaged[i] = gaussian(thresholdAt(i), PriorDamagedMeanDb, PriorDamagedSdDb);
    }
    normalise(normal);
    normalise(damaged);
    std::vector<double> prior(ZestDomainSize);
    for (size_t i = 0; i < prior.size(); ++i)
        prior[i] = (1 - PriorFloorShare) *
                       (PriorNormalWeight * normal[i] + (1 - PriorNormalWeight) * damaged[i]) +
                   PriorFloorShare / ZestDomainSize;
    return prior;
}

double seeingChance(double shownDb, double thresholdDb, double sdDb, double falsePositiveRate,
                    double falseNegativeRate)
{
    // Seen when the spot is stronger, that is of fewer dB, than the threshold.
    const double seen = 0.5 * std::erfc((shownDb - thresholdDb) / (sdDb * std::sqrt(2.0)));
    return falsePositiveRate + (1 - falsePositiveRate - falseNegativeRate) * seen;
}

Zest::Zest(const ZestSettings &settings) : m_settings(settings), m_pmf(settings.prior)
{
    if (m_pmf.size() != static_cast<size_t>(ZestDomainSize))
        m_pmf = zestPrior(0);
    normalise(m_pmf);
}

double Zest::wantedDb() const
{
    return std::clamp(meanDb(), m_settings.brightestDb, m_settings.dimmestDb);
}

void Zest::update(double shownDb, bool seen)
{
    for (size_t i = 0; i < m_pmf.size(); ++i) {
        const double p = seeingChance(shownDb, thresholdAt(i), m_settings.fosSdDb,
                                      m_settings.falsePositiveRate, m_settings.falseNegativeRate);
        m_pmf[i] *= seen ? p : 1 - p;
    }
    normalise(m_pmf);
    ++m_presentations;
    if (!seen && shownDb <= m_settings.brightestDb)
        ++m_brightestMisses;
}

bool Zest::isFinished() const
{
    return sdDb() < m_settings.stopSdDb || m_presentations >= m_settings.maxPresentations ||
           m_brightestMisses >= m_settings.brightestMisses;
}

bool Zest::isBelowRange() const
{
    return estimateDb() < m_settings.brightestDb;
}

double Zest::meanDb() const
{
    double mean = 0;
    for (size_t i = 0; i < m_pmf.size(); ++i)
        mean += m_pmf[i] * thresholdAt(i);
    return mean;
}

double Zest::sdDb() const
{
    const double mean = meanDb();
    double variance = 0;
    for (size_t i = 0; i < m_pmf.size(); ++i)
        variance += m_pmf[i] * (thresholdAt(i) - mean) * (thresholdAt(i) - mean);
    return std::sqrt(variance);
}
