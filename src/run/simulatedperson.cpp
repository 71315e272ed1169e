#include "simulatedperson.h"

#include <algorithm>
#include <cmath>
#include <limits>

double hensonSpreadDb(double sensitivityDb)
{
    return std::min(std::exp(-0.081 * sensitivityDb + 3.27), 6.0);
}

SimulatedPerson::SimulatedPerson(const PersonTraits &traits, std::mt19937::result_type seed)
    : m_traits(traits), m_random(seed)
{
}

void SimulatedPerson::present(const Stimulus &stimulus, qint64 onsetMs)
{
    if (!m_nextSpontaneousMs)
        drawNextSpontaneous(onsetMs);
    std::uniform_real_distribution<double> chance(0, 1);
    bool seen = false;
    switch (stimulus.kind) {
    case SpotKind::Test:
    case SpotKind::FalseNegative: {
        const double t = m_traits.sensitivityDb.at(static_cast<size_t>(stimulus.location));
        const double z = (stimulus.db - t) / hensonSpreadDb(t);
        seen = chance(m_random) < 0.5 * std::erfc(z / std::sqrt(2.0));
        break;
    }
    case SpotKind::Fixation:
        // Seen only when the eye has left the cross; at the blind spot nothing is.
        seen = chance(m_random) < m_traits.fixationLossRate;
        break;
    case SpotKind::Blank:
        break;
    }
    if (seen && chance(m_random) < m_traits.falseNegativeRate)
        seen = false;
    m_seenPressMs.reset();
    if (seen) {
        const double reaction = std::normal_distribution<double>(450, 100)(m_random);
        m_seenPressMs = onsetMs + std::llround(std::clamp(reaction, 200.0, 1100.0));
    }
}

QList<qint64> SimulatedPerson::pressesBefore(qint64 untilMs)
{
    QList<qint64> presses;
    while (m_nextSpontaneousMs && *m_nextSpontaneousMs < untilMs) {
        presses << *m_nextSpontaneousMs;
        drawNextSpontaneous(*m_nextSpontaneousMs);
    }
    if (m_seenPressMs && *m_seenPressMs < untilMs) {
        presses << *m_seenPressMs;
        m_seenPressMs.reset();
    }
    std::sort(presses.begin(), presses.end());
    return presses;
}

// Presses with nothing seen as a Poisson process: the rate is such that a span of one answer
// time holds at least one press with the false-positive chance.
void SimulatedPerson::drawNextSpontaneous(qint64 fromMs)
{
    const double rate = m_traits.falsePositiveRate;
    if (rate <= 0) {
        m_nextSpontaneousMs = std::numeric_limits<qint64>::max();
        return;
    }
    const double perMs = -std::log(1 - std::min(rate, 0.999)) / (AnswerUntilMs - AnswerFromMs);
    const double wait = std::exponential_distribution<double>(perMs)(m_random);
    m_nextSpontaneousMs = fromMs + std::max<qint64>(1, std::llround(wait));
}

void runWithPerson(ThresholdRun &run, SimulatedPerson &person)
{
    while (run.isRunning()) {
        const qint64 onset = run.nextOnsetMs();
        for (qint64 at : person.pressesBefore(onset))
            run.press(at);
        run.advance(onset);
    }
}

// The hill is a little flatter than the prior's normal mode, so that the prior is not the
// very field it is measured on.
std::vector<double> simulatedField(SimulatedField kind, const ThresholdPattern &pattern,
                                   std::mt19937 &random)
{
    std::normal_distribution<double> personShift(0, 1.5);
    std::normal_distribution<double> scatter(0, 1.0);
    std::uniform_real_distribution<double> uniform(0, 1);
    const auto between = [&](double low, double high) {
        return low + (high - low) * uniform(random);
    };
    const double shift = personShift(random);
    std::vector<double> field;
    for (const FieldLocation &location : pattern.locations()) {
        // In the right eye's terms: x > 0 temporal, x < 0 nasal.
        const double x = location.degrees.x() * pattern.side();
        const double y = location.degrees.y();
        const double e = std::hypot(x, y);
        const double normal = 32 - 0.16 * e + shift + scatter(random);
        double t = normal;
        switch (kind) {
        case SimulatedField::Normal:
            break;
        case SimulatedField::EarlyArcuate:
            if (y > 0 && e > 6 && e < 23 && x < 12)
                t = normal - between(5, 15); // the arcuate band above fixation
            if (y > 0 && x < -17)
                t = normal - between(10, 18); // the nasal step
            break;
        case SimulatedField::Advanced:
            if (y > 0 && e > 5)
                t = x < -10 || e > 15 ? between(-5, 4) : between(4, 12);
            else if (y > 0)
                t = normal - between(3, 8); // the upper half of the central island
            else if (e > 6 && e < 23 && x < 12)
                t = normal - between(10, 20);
            else
                t = normal - between(0, 4);
            break;
        }
        field.push_back(std::clamp(t, double(ZestDomainLowDb), double(ZestDomainHighDb)));
    }
    return field;
}
