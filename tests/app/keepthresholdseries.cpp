// Keeps the six threshold tests of a simulated person followed over a year in a history
// folder, as the program keeps a test that ended, for runs of the real program that open them
// from its history: a real test takes minutes and cannot span months.
//
//   keepthresholdseries FOLDER [SEED [LOSS-PER-TEST]]
//
// The person loses LOSS-PER-TEST dB (2 unless told; 0 for a stable person) from one test to
// the next in a superior nasal arcuate area of the right eye's 24-2 pattern (see
// thresholdseries.h); SEED (2 unless told) gives every random draw. Prints each file kept.
// Exit status 0 when all six are kept, 1 when a test or a file fails, 2 on a usage error.

#include "results/history.h"
#include "thresholdseries.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool seedOk = true;
    bool lossOk = true;
    const unsigned seed = arguments.size() > 2 ? arguments[2].toUInt(&seedOk) : 2u;
    const double loss = arguments.size() > 3 ? arguments[3].toDouble(&lossOk) : 2.0;
    if (arguments.size() < 2 || arguments.size() > 4 || !seedOk || !lossOk) {
        err << "usage: keepthresholdseries FOLDER [SEED [LOSS-PER-TEST]]\n";
        return 2;
    }
    const std::optional<std::vector<ThresholdSeriesTest>> series =
        thresholdPersonSeries(seed, loss);
    if (!series) {
        err << "keepthresholdseries: a test did not run to its end\n";
        return 1;
    }
    for (const ThresholdSeriesTest &test : *series) {
        const KeepResult kept = keepExport(arguments[1], test.start, test.side, test.bytes);
        if (!kept.ok()) {
            err << "keepthresholdseries: " << kept.error << '\n';
            return 1;
        }
        out << kept.path << '\n';
    }
    return 0;
}
