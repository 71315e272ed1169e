#pragma once

// Threshold tests run in the core with a simulated person, and their exports, for the tests
// of what is kept of them.

#include "display/degreegeometry.h"
#include "results/thresholdovfx.h"
#include "run/simulatedperson.h"

#include <QDateTime>
#include <QMetaType>
#include <QTimeZone>

#include <memory>
#include <random>

/// What kind of threshold test to run.
struct ThresholdCase
{
    ThresholdGrid grid = ThresholdGrid::Central24_2;
    int side = 1; ///< +1 right eye, -1 left eye
    bool checks = false;
    SimulatedField field = SimulatedField::Normal;
    int stopAfter = -1; ///< presentations before a stop; -1 runs to the end
    /// Chance that the eye is off the cross at a fixation check: high fails the checks.
    double fixationLossRate = 0;
    unsigned seed = 5;
};

Q_DECLARE_METATYPE(ThresholdCase)

/// One threshold test of a simulated person, ended, with what its result states.
class SimulatedThreshold
{
public:
    explicit SimulatedThreshold(const ThresholdCase &scenario,
                                const QDateTime &when = QDateTime(QDate(2024, 4, 15),
                                                                  QTime(14, 3, 27),
                                                                  QTimeZone(9 * 3600)))
        : m_person(traitsFor(scenario), scenario.seed + 1), m_run(m_person)
    {
        const ThresholdPattern pattern(scenario.grid, scenario.side);
        m_run.seed(scenario.seed + 2);
        ThresholdOptions options;
        options.reliabilityChecks = scenario.checks;
        m_run.start(pattern, options, 1000);
        if (scenario.stopAfter < 0) {
            runWithPerson(m_run, m_person);
        } else {
            while (m_run.record().presentations.size() < scenario.stopAfter) {
                const qint64 at = m_run.nextOnsetMs();
                for (const qint64 press : m_person.pressesBefore(at))
                    m_run.press(press);
                m_run.advance(at);
            }
            m_run.stop(m_run.nextOnsetMs() - 100);
        }
        m_info.eye = scenario.side > 0 ? QStringLiteral("右目") : QStringLiteral("左目");
        m_info.when = when;
        m_info.distancePixels = DegreeGeometry(QSize(800, 600)).viewingDistance();
        m_info.presentations = m_run.testPresentations();
        m_info.durationMs = m_run.record().durationMs();
    }

    const ThresholdRun &run() const { return m_run; }
    const ThresholdResultInfo &info() const { return m_info; }

    /// The export as the program writes it.
    QByteArray bytes() const
    {
        return thresholdOvfxExport(
            m_run, m_info, {QSize(800, 600), 21.17},
            {QStringLiteral("0b6f2a8e-4c1d-4e5f-9a7b-3c2d1e0f9a8b"), QStringLiteral("1.0")});
    }

private:
    static PersonTraits traitsFor(const ThresholdCase &scenario)
    {
        std::mt19937 random(scenario.seed);
        PersonTraits traits;
        traits.sensitivityDb =
            simulatedField(scenario.field, ThresholdPattern(scenario.grid, scenario.side), random);
        traits.fixationLossRate = scenario.fixationLossRate;
        return traits;
    }

    SimulatedPerson m_person;
    ThresholdRun m_run;
    ThresholdResultInfo m_info;
};
