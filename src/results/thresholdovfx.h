#pragma once

#include "results/ovfxexport.h"
#include "results/reliability.h"
#include "results/thresholdresult.h"
#include "results/thresholdtrend.h"
#include "run/thresholdrun.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

/// What a threshold test's export states about the screen it ran on.
struct ThresholdScreen
{
    QSize areaPixels; ///< the test area at the start, in pixels
    double widthCm{}; ///< its width in cm, from the screen's resolution
};

/// The test of an ended threshold run as an OVFX 0.5.0 document: UTF-8 JSON, indented, LF
/// line ends. One point per location of the pattern with its estimate as sensitivityDb; a
/// location below range carries the brightest spot's dB (rounded to 0.1) and "_belowRange".
/// The presentations themselves go under the program's extension.
QByteArray thresholdOvfxExport(const ThresholdRun &run, const ThresholdResultInfo &info,
                               const ThresholdScreen &screen, const OvfxExportInfo &exportInfo);

/// A threshold test read back from its export.
struct ThresholdFile
{
    int side = 1;         ///< +1 right eye, -1 left eye
    QString pattern;      ///< "24-2" or "10-2"
    bool stopped = false; ///< the user stopped the test before every location finished
    ReliabilitySummary reliability;
    /// Start time, values (degrees, dB, below-range and blind-spot flags) and whether the
    /// reliability checks let it be used; fileName is left for the caller.
    ThresholdTest test;
};

/// Message when a file is no threshold test of this program.
inline constexpr QStringView ThresholdFileRefusal = u"閾値検査の記録として読めないファイルです";

/// The threshold test in an export's bytes; none, with error set to ThresholdFileRefusal,
/// when they are no OVFX threshold test written by this program.
std::optional<ThresholdFile> readThresholdOvfx(const QByteArray &bytes, QString *error);

/// A threshold test read back from its export with everything its report window, its print
/// and the history show.
struct KeptThreshold
{
    /// Eye as the eye box names it, start (to the second, with its offset from UTC), viewing
    /// distance, test presentations and test time.
    ThresholdResultInfo info;
    QDateTime start; ///< the start as the file states it
    ThresholdPattern pattern{ThresholdGrid::Central24_2, 1};
    /// Each location's outcome, in the pattern's order, as the test ended with it.
    QList<LocationResult> results;
    ReliabilitySummary reliability;
    bool stopped = false; ///< the user stopped the test before every location finished
};

/// The bytes are JSON that names itself a threshold test of this program, whether or not
/// the rest of it can be read.
bool isThresholdExport(const QByteArray &bytes);

/// The threshold test in an export's bytes with the results the test ended with, to the last
/// bit: the file rounds its values, so each location's ZEST is run again over the answers the
/// file keeps, and must give the values the file states. None, with error set to
/// ThresholdFileRefusal, when the bytes are no threshold test of this program or do not hold
/// together.
std::optional<KeptThreshold> readKeptThreshold(const QByteArray &bytes, QString *error);
