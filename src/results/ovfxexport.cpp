/*
 * Turns the record of an ended test into an indented JSON document, and says in words when there
 * is no such record to turn. ovfxExport goes through the presentations once, in order, and fills
 * the points, the count of answered grid marks and the list of unanswered retests from that one
 * pass. Lengths in centimetres become visual angles through a single viewing distance worked out
 * from the width of the test area, so a change to that distance moves the angles throughout the
 * document. ovfxExport does not ask whether the record is complete; ovfxExportRefusal does, and
 * has to come back empty first.
 */
#include "ovfxexport.h"

#include "model/product.h"
#include "model/testpattern.h"
#include "results/reliability.h"
#include "results/wholefile.h"
#include "run/checkplan.h"
#include "run/testrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

double degrees(double radians)
{
    return radians * 180 / Pi;
}

double radians(double degrees)
{
    return degrees * Pi / 180;
}

// In thousandths as an integer, so that the value written is the nearest double to a number
// of three decimals and not one carrying the error of a division.
double round3(double value)
{
    // 12.34567 becomes 12345.67, then 12346, then 12.346. Halves are rounded away from zero.
    return static_cast<double>(std::llround(value * 1000)) / 1000;
}

// Visual angle in degrees of a length seen square-on at the distance, both in cm.
double angleOf(double lengthCm, double distanceCm)
{
    return degrees(std::atan(lengthCm / distanceCm));
}

// Full angle in degrees of a mark whose edge is edgeCm, centred in the line of sight.
double sizeDegrees(double edgeCm, double distanceCm)
{
    // The line of sight meets the middle of the mark, so half the edge is measured and doubled. An
    // edge of 4 cm at 40 cm gives 5.725 degrees, where the whole edge taken from one end would
    // give 5.711.
    return 2 * angleOf(edgeCm / 2, distanceCm);
}

// There is no default label, so a compiler that checks enum switches can point out a kind added
// later. The empty string is for a value outside the listed kinds.
QString kindName(PresentationKind kind)
{
    switch (kind) {
    case PresentationKind::Grid:
        return QStringLiteral("grid");
    case PresentationKind::Fixation:
        return QStringLiteral("fixation");
    case PresentationKind::Blank:
        return QStringLiteral("blank");
    case PresentationKind::Reshown:
        return QStringLiteral("reshown");
    case PresentationKind::Retest:
        return QStringLiteral("retest");
    }
    return {};
}

// Shared by point and droppedMark, so that both write a column and row for the same kinds.
bool hasCell(PresentationKind kind)
{
    return kind == PresentationKind::Grid || kind == PresentationKind::Reshown ||
           kind == PresentationKind::Retest;
}

// The keys have to match those of the stimuli listed in ovfxExport, since a point names its
// stimulus by key alone. Grid marks, reshown marks and retests look the same and share one.
QString stimulusKey(PresentationKind kind)
{
    switch (kind) {
    case PresentationKind::Fixation:
        return QStringLiteral("fixation-check");
    case PresentationKind::Blank:
        return QStringLiteral("blank");
    default:
        return QStringLiteral("mark");
    }
}

// The stripes of the mark are black and one colour: 255 for 白, 192 for 灰１, 128 for 灰２.
double markIntensity(const QString &brightnessItem)
{
    // The item has to be one of the texts in markItems(), since its position there picks the
    // pattern.
    const int index = static_cast<int>(options::markItems().indexOf(brightnessItem));
    // The pixel at (1, 0) is taken as lying on a coloured stripe. Red alone is enough because the
    // colours are greys: 192 gives 0.753 and 128 gives 0.502.
    const QRgb stripe = options::markPattern(index).pixel(1, 0);
    return qRed(stripe) / 255.0;
}

QJsonObject stimulus(const QString &key, double sizeDeg, double intensity, const QString &label)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("sizeDeg"), sizeDeg},
            {QStringLiteral("intensity"), intensity},
            {QStringLiteral("label"), label}};
}

// The centre comes from the area stored with the presentation and not from the record's width and
// height, so each point is measured against its own area.
QJsonObject point(const Presentation &shown, double distanceCm)
{
    // A blank tick shows nothing; it stands at the cross.
    double dx = 0;
    double dy = 0;
    if (shown.kind != PresentationKind::Blank) {
        // placeCm counts y downwards from the top, and the meridian needs it upwards. A mark 18 cm
        // across and 5 cm down in an area of 24 by 18 has dx 6 and dy 4: a meridian of 33.69
        // degrees and, seen from 22.39 cm, an eccentricity of about 17.85.
        dx = shown.placeCm.x() - shown.areaCm.width() / 2;
        dy = shown.areaCm.height() / 2 - shown.placeCm.y();
    }
    QJsonObject point{
        {QStringLiteral("stimulusKey"), stimulusKey(shown.kind)},
        {QStringLiteral("meridianDeg"), ovfxMeridian(degrees(std::atan2(dy, dx)))},
        {QStringLiteral("eccentricityDeg"), round3(angleOf(std::hypot(dx, dy), distanceCm))},
        {QStringLiteral("detected"), shown.answered},
        {QStringLiteral("_kind"), kindName(shown.kind)},
    };
    // An answer without a measured time gets no responseTimeMs at all, so that it cannot be read
    // as 0 ms.
    if (shown.answered && shown.responseMs)
        point.insert(QStringLiteral("responseTimeMs"), static_cast<double>(*shown.responseMs));
    if (hasCell(shown.kind)) {
        point.insert(QStringLiteral("_column"), shown.column);
        point.insert(QStringLiteral("_row"), shown.row);
    }
    if (shown.kind == PresentationKind::Fixation || shown.kind == PresentationKind::Blank ||
        shown.kind == PresentationKind::Reshown)
        point.insert(QStringLiteral("catchTrial"), true);
    if (shown.kind == PresentationKind::Reshown || shown.kind == PresentationKind::Retest)
        point.insert(QStringLiteral("repeat"), true);
    return point;
}

void insertRate(QJsonObject &reliability, const QString &name, const CheckTally &tally)
{
    // With nothing judged the rate is left out, as 0 / 0 has no value. The cast comes before the
    // division, which would otherwise drop the fraction: 3 failed of 8 is 0.375 and not 0.
    if (tally.judged > 0)
        reliability.insert(name, static_cast<double>(tally.failed) / tally.judged);
}

QJsonObject droppedMark(const Presentation &dropped)
{
    QJsonObject mark;
    // Only a kind other than a grid mark is named, so a dropped mark without a kind is a grid
    // mark.
    if (dropped.kind != PresentationKind::Grid)
        mark.insert(QStringLiteral("kind"), kindName(dropped.kind));
    if (hasCell(dropped.kind)) {
        mark.insert(QStringLiteral("column"), dropped.column);
        mark.insert(QStringLiteral("row"), dropped.row);
    }
    return mark;
}

} // namespace

OvfxExportInfo freshOvfxExportInfo()
{
    // Each call makes a new id, so two exports of the same test differ in it unless the caller
    // passes the same info to both.
    return {QUuid::createUuid().toString(QUuid::WithoutBraces), productVersion()};
}

double ovfxMeridian(double degrees)
{
    // Rounded first: a direction a hair below 360 would otherwise be written as 360, which the
    // format refuses.
    const qint64 full = 360000;
    // The remainder keeps the sign of the dividend, so one full turn is added and the remainder
    // taken again. -90 goes from -90000 to 270000, and 90 goes from 90000 to 450000 and back to
    // 90000.
    const qint64 thousandths = ((std::llround(degrees * 1000) % full) + full) % full;
    return static_cast<double>(thousandths) / 1000;
}

double blindSpotViewingDistance(double widthCm)
{
    // Solves tan(15°) = (width / 4) / distance for the distance: a width of 24 cm gives 6 /
    // 0.2679, about 22.39 cm. The width must be above zero, since the angles divide by the result.
    return widthCm / 4 / std::tan(radians(15));
}

QString rfc3339WithOffset(const QDateTime &moment)
{
    // The offset is in seconds. Its sign is set aside before the split into hours and minutes, so
    // that it is written once: -12600 is 210 minutes and becomes "-03:30".
    const int offset = moment.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // Converting to the moment's own offset leaves the clock time as it was; the text is then
    // formatted without an offset, which is added by hand.
    return moment.toOffsetFromUtc(offset).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray ovfxExport(const TestRecord &record, const OvfxExportInfo &info)
{
    const TestSettings &settings = record.settings;
    const double width = record.widthCm;
    const double height = record.heightCm;
    // The distance of the blind-spot step at the start holds for the whole test: the user does
    // not move when the window is resized.
    const double distance = blindSpotViewingDistance(width);
    const bool checksOn = settings.reliabilityChecks;

    // A side below zero is the left eye and any other value the right. Dividing by 1000.0 keeps
    // the fraction of a second: 90500 ms is 90.5.
    const QJsonObject test{
        {QStringLiteral("type"), QStringLiteral("static")},
        {QStringLiteral("eye"),
         settings.side < 0 ? QStringLiteral("left") : QStringLiteral("right")},
        {QStringLiteral("strategy"), QStringLiteral("screening")},
        {QStringLiteral("pattern"), QStringLiteral("custom")},
        {QStringLiteral("durationSeconds"), record.durationMs() / 1000.0},
        {QStringLiteral("stimulusDurationMs"), settings.intervalMs},
        // Each mark stays until the next tick replaces it.
        {QStringLiteral("interStimulusIntervalMs"), 0},
    };

    // The horizontal resolution is per inch. At 96 and a distance of 22.39 cm there are 37.8
    // pixels to the centimetre and one degree covers 0.391 cm, so pixelsPerDegree is about 14.8.
    // This holds near the cross; farther out a degree covers more pixels.
    const double pixelsPerCm = record.screenResolution.width() / 2.54;
    // The greatest eccentricity is that of a corner, half the diagonal away from the centre.
    const QJsonObject screen{
        {QStringLiteral("viewingDistanceCm"), distance},
        {QStringLiteral("pixelsPerDegree"), pixelsPerCm * distance * std::tan(radians(1))},
        {QStringLiteral("screenWidthPx"), record.areaPixels.width()},
        {QStringLiteral("screenHeightPx"), record.areaPixels.height()},
        {QStringLiteral("fixationOffsetPx"), 0},
        {QStringLiteral("maxEccentricityDeg"),
         angleOf(std::hypot(width / 2, height / 2), distance)},
    };
    const QJsonObject calibration{
        {QStringLiteral("setup"), QJsonObject{{QStringLiteral("type"), QStringLiteral("screen")},
                                              {QStringLiteral("screen"), screen}}},
    };

    const double intensity = markIntensity(settings.brightness);
    // sizeIdx divides the area width, so a larger one means a smaller mark: 24 cm over 48 is an
    // edge of 0.5 cm, about 1.28 degrees.
    const double markDegrees = sizeDegrees(width / settings.sizeIdx, distance);
    QJsonArray stimuli{stimulus(QStringLiteral("mark"), markDegrees, intensity,
                                settings.size + QLatin1Char(' ') + settings.brightness)};
    // The blank keeps the size of the mark and has intensity 0, while the fixation mark has an
    // edge of its own at the mark's intensity.
    if (checksOn) {
        stimuli << stimulus(QStringLiteral("fixation-check"),
                            sizeDegrees(fixationMarkEdge(width, settings.sizeIdx), distance),
                            intensity, QStringLiteral("盲点"));
        stimuli << stimulus(QStringLiteral("blank"), markDegrees, 0, QStringLiteral("表示なし"));
    }

    QJsonArray points;
    QJsonArray confirmedMisses;
    int gridClicks = 0;
    for (int i = 0; i < record.presentations.size(); ++i) {
        // Points, gridClicks and confirmedMisses are all filled behind this test, so an unjudged
        // presentation enters none of them.
        if (!record.isJudged(i))
            continue;
        const Presentation &shown = record.presentations.at(i);
        points << point(shown, distance);
        // Only first showings count here; answers to reshown marks and retests do not.
        if (shown.kind == PresentationKind::Grid && shown.answered)
            ++gridClicks;
        if (shown.kind == PresentationKind::Retest && !shown.answered)
            confirmedMisses << QJsonArray{shown.column, shown.row};
    }

    const bool stopped = record.ending == TestEnding::Stopped;
    QJsonObject own{
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("gridColumns"), settings.columns},
        {QStringLiteral("gridRows"), settings.rows},
        {QStringLiteral("cellWidthCm"), width / settings.columns},
        {QStringLiteral("cellHeightCm"), height / settings.rows},
        {QStringLiteral("areaWidthCm"), width},
        {QStringLiteral("areaHeightCm"), height},
        {QStringLiteral("screenResolutionPpi"),
         QJsonArray{record.screenResolution.width(), record.screenResolution.height()}},
        {QStringLiteral("sizeItem"), settings.size},
        {QStringLiteral("brightnessItem"), settings.brightness},
        {QStringLiteral("region"), settings.region},
        {QStringLiteral("thinning"), settings.thinning},
        {QStringLiteral("randomOrder"), settings.randomOrder},
        {QStringLiteral("intervalMs"), settings.intervalMs},
        {QStringLiteral("stopped"), stopped},
        {QStringLiteral("reliabilityChecks"), checksOn},
        {QStringLiteral("viewingDistance"),
         QStringLiteral("derived from the blind-spot step (calibration square a quarter of the "
                        "test-area width from the cross taken at 15 degrees), not measured")},
    };
    // dropped is optional and holds an index into presentations, so it is tested before it is
    // read.
    if (stopped && record.dropped)
        own.insert(QStringLiteral("droppedMark"),
                   droppedMark(record.presentations.at(*record.dropped)));
    // A test run to its end showed every planned mark; a stopped one says how many there were.
    if (stopped)
        own.insert(QStringLiteral("plannedMarks"), record.plannedMarks);

    // createdAt is the start of the test and not the moment of the export.
    QJsonObject document{
        {QStringLiteral("ovfxVersion"), QStringLiteral("0.5.0")},
        {QStringLiteral("id"), info.id},
        {QStringLiteral("createdAt"), rfc3339WithOffset(record.start)},
        {QStringLiteral("test"), test},
        {QStringLiteral("calibration"), calibration},
        {QStringLiteral("stimuli"), stimuli},
        {QStringLiteral("points"), points},
        {QStringLiteral("software"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Pomerand")},
                     {QStringLiteral("version"), info.softwareVersion}}},
    };

    // With the checks off these blocks are missing altogether, which keeps an unchecked test apart
    // from one whose checks found nothing.
    if (checksOn) {
        const ReliabilitySummary summary = summarizeChecks(record);
        // These are counts and are written even when 0, unlike the rates below.
        document.insert(
            QStringLiteral("reliabilityIndices"),
            QJsonObject{
                {QStringLiteral("catchTrialsPresented"), summary.fixationLosses.judged},
                {QStringLiteral("catchTrialsFalsePositive"), summary.fixationLosses.failed},
                {QStringLiteral("falsePositiveIsiPresses"), summary.falsePositives.failed},
                {QStringLiteral("truePositiveResponses"), gridClicks},
            });
        QJsonObject reliability{{QStringLiteral("fixationMethod"), QStringLiteral("blind-spot")}};
        insertRate(reliability, QStringLiteral("fixationLossRate"), summary.fixationLosses);
        insertRate(reliability, QStringLiteral("falsePositiveRate"), summary.falsePositives);
        insertRate(reliability, QStringLiteral("falseNegativeRate"), summary.falseNegatives);
        document.insert(QStringLiteral("reliability"), reliability);
        own.insert(QStringLiteral("reliabilityFailed"), checksFailed(summary));
        own.insert(QStringLiteral("confirmedMisses"), confirmedMisses);
    }
    // A QJsonObject is inserted by value, so own goes in last: a member added to it after this
    // would not reach the document.
    document.insert(QStringLiteral("extensions"),
                    QJsonObject{{QStringLiteral("org.pomerand"), own}});
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool saveOvfxFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return saveWholeFile(path, bytes, error);
}

QString ovfxExportRefusal(const TestRun &run)
{
    const TestRecord &record = run.record();
    // A load empties the record but fills the report; before any test both are empty.
    if (record.isEmpty())
        return (run.report().isEmpty() ? OvfxNoTestMessage : OvfxLoadedResultMessage).toString();
    // Until the window stops the run, the last presentation may still be unjudged.
    if (run.isPresenting())
        return OvfxDuringTestMessage.toString();
    return {};
}
