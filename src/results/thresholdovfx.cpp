/*
 * Writes a threshold run as an indented JSON document and reads such documents back at two depths.
 * The export fills the common sections, then puts what the readers need besides under extensions,
 * "org.pomerand". readThresholdOvfx takes the values from the points; readKeptThreshold calls it
 * first, then replays the listed test presentations through new Zest objects and accepts the file
 * only if the points agree. Keys, rounding and the order of points and presentations therefore
 * bind writer and readers together, and a change to one needs the same change in the other.
 */
#include "thresholdovfx.h"

#include "display/degreegeometry.h"
#include "display/stimulusscale.h"
#include "model/testpattern.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Halves go away from zero: 23.25 gives 23.3 and -0.25 gives -0.3. sameAsWritten repeats this
// rounding, so another rule here could make readKeptThreshold refuse files already saved.
double round1(double value)
{
    return std::round(value * 10) / 10;
}

// Used for the eccentricity, which the readers ignore: x = 3, y = 3 gives 4.243. They take the
// unrounded _xDeg and _yDeg instead.
double round3(double value)
{
    return std::round(value * 1000) / 1000;
}

// These words are part of the file format: readKeptThreshold replays the presentations whose kind
// is "test" and skips the others. A kind without a case would give a null string.
QString kindName(SpotKind kind)
{
    switch (kind) {
    case SpotKind::Test:
        return QStringLiteral("test");
    case SpotKind::Fixation:
        return QStringLiteral("fixation");
    case SpotKind::Blank:
        return QStringLiteral("blank");
    case SpotKind::FalseNegative:
        return QStringLiteral("false-negative");
    }
    return {};
}

// Gives the position twice: as meridian and eccentricity, and as plain x and y under keys with an
// underscore, which are the ones read back.
QJsonObject locationPoint(const FieldLocation &location, const LocationResult &result)
{
    const double x = location.degrees.x();
    const double y = location.degrees.y();
    // A location below the range has no usable estimate, so the floor value stands in its place.
    // readKeptThreshold makes the same choice when it compares.
    const double db = result.belowRange ? round1(brightestDecibels()) : round1(result.estimateDb);
    // atan2 takes y first and gives -180 to 180 degrees, so x = -3, y = 3 gives 135 and x = 3, y =
    // -3 gives -45 before ovfxMeridian. The coordinates go in unrounded because the replay
    // compares them with ==.
    QJsonObject point{
        {QStringLiteral("stimulusKey"), QStringLiteral("III")},
        {QStringLiteral("meridianDeg"), ovfxMeridian(std::atan2(y, x) * 180 / Pi)},
        {QStringLiteral("eccentricityDeg"), round3(std::hypot(x, y))},
        // Seen at some strength the screen can show.
        {QStringLiteral("detected"), !result.belowRange},
        {QStringLiteral("sensitivityDb"), db},
        {QStringLiteral("_xDeg"), x},
        {QStringLiteral("_yDeg"), y},
        {QStringLiteral("_belowRange"), result.belowRange},
        {QStringLiteral("_blindSpot"), location.blindSpot},
        {QStringLiteral("_sdDb"), round1(result.sdDb)},
        {QStringLiteral("_presentations"), result.presentations},
        {QStringLiteral("_finished"), result.finished},
    };
    return point;
}

// The cast avoids integer division: 2 failed of 8 judged gives 0.25, not 0. With none judged the
// key is left out, which avoids dividing by zero and doesn't pass for a perfect score.
void insertRate(QJsonObject &reliability, const QString &name, const CheckTally &tally)
{
    if (tally.judged > 0)
        reliability.insert(name, static_cast<double>(tally.failed) / tally.judged);
}

// Keeps the counts themselves, since a rate can't be turned back into them and 0 of 0 has no rate
// at all.
QJsonObject tallyObject(const CheckTally &tally)
{
    return {{QStringLiteral("failed"), tally.failed}, {QStringLiteral("judged"), tally.judged}};
}

// A missing or mistyped object or count reads as 0, so this never refuses a file.
CheckTally readTally(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object.value(QStringLiteral("failed")).toInt(),
            object.value(QStringLiteral("judged")).toInt()};
}

} // namespace

QByteArray thresholdOvfxExport(const ThresholdRun &run, const ThresholdResultInfo &info,
                               const ThresholdScreen &screen, const OvfxExportInfo &exportInfo)
{
    const ThresholdPattern &pattern = run.pattern();
    const ThresholdRecord &record = run.record();
    const QList<LocationResult> results = run.results();
    const bool checksOn = run.options().reliabilityChecks;
    const double distancePx = info.distancePixels;
    // The centimetres come from the screen's width, but the pixels come from info; only the pixel
    // distance is read back.
    const double distanceCm = blindSpotViewingDistance(screen.widthCm);

    // The interval is written as the middle of the gap range and half its width: gaps of 1000 to
    // 1400 ms would give 1200 with a jitter of 200. Dividing by 2.0 keeps a half millisecond.
    const QJsonObject test{
        {QStringLiteral("type"), QStringLiteral("static")},
        {QStringLiteral("eye"),
         pattern.side() < 0 ? QStringLiteral("left") : QStringLiteral("right")},
        {QStringLiteral("pattern"), pattern.name()},
        {QStringLiteral("strategy"), QStringLiteral("ZEST")},
        {QStringLiteral("durationSeconds"), record.durationMs() / 1000.0},
        {QStringLiteral("stimulusDurationMs"), SpotDurationMs},
        {QStringLiteral("interStimulusIntervalMs"), (OnsetGapMinMs + OnsetGapMaxMs) / 2.0},
        {QStringLiteral("interStimulusIntervalJitterMs"), (OnsetGapMaxMs - OnsetGapMinMs) / 2.0},
    };
    // Pixels per degree holds at the centre of view: a distance of 2000 px gives about 34.9. The
    // largest eccentricity is the angle from the centre to a corner, so an area of 1600 by 1200
    // has a half diagonal of 1000 px and gives about 26.6 degrees at that distance.
    const QJsonObject screenObject{
        {QStringLiteral("viewingDistanceCm"), distanceCm},
        {QStringLiteral("pixelsPerDegree"), distancePx * std::tan(Pi / 180)},
        {QStringLiteral("screenWidthPx"), screen.areaPixels.width()},
        {QStringLiteral("screenHeightPx"), screen.areaPixels.height()},
        {QStringLiteral("fixationOffsetPx"), 0},
        {QStringLiteral("maxEccentricityDeg"),
         std::atan(std::hypot(screen.areaPixels.width() / 2.0, screen.areaPixels.height() / 2.0) /
                   distancePx) *
             180 / Pi},
        {QStringLiteral("maxLuminanceCdM2"), WhiteLuminance},
        {QStringLiteral("backgroundLuminanceCdM2"), greyLuminance(BackgroundGrey)},
    };
    const QJsonObject calibration{
        {QStringLiteral("setup"), QJsonObject{{QStringLiteral("type"), QStringLiteral("screen")},
                                              {QStringLiteral("screen"), screenObject}}},
    };
    // The key must equal the stimulusKey that locationPoint writes, as that is how a point names
    // its stimulus.
    const QJsonArray stimuli{QJsonObject{
        {QStringLiteral("key"), QStringLiteral("III")},
        {QStringLiteral("sizeDeg"), SpotDiameterDegrees},
        {QStringLiteral("intensity"), 1},
        {QStringLiteral("luminanceCdM2"), WhiteLuminance},
        {QStringLiteral("label"), QStringLiteral("Goldmann III, grey level by ZEST")},
    }};

    QJsonArray points;
    // Points keep the pattern's order, because readKeptThreshold matches them to locations by
    // index. Both sizes bound the loop so that neither at() runs past its end.
    for (int i = 0; i < pattern.size() && i < results.size(); ++i)
        points << locationPoint(pattern.at(i), results.at(i));

    QJsonArray presentations;
    int answeredTests = 0;
    for (int i = 0; i < record.presentations.size(); ++i) {
        const ThresholdPresentation &shown = record.presentations.at(i);
        // Asks whether a response exists, not what it is, so a response at 0 ms would count too.
        if (shown.stimulus.kind == SpotKind::Test && shown.responseMs)
            ++answeredTests;
        // Times count from the start of the record: a start at 5000 and an onset at 6200 give
        // 1200. The rounded db is informative; the replay works from the grey.
        QJsonObject one{
            {QStringLiteral("kind"), kindName(shown.stimulus.kind)},
            {QStringLiteral("location"), shown.stimulus.location},
            {QStringLiteral("grey"), shown.stimulus.grey},
            {QStringLiteral("db"), round1(shown.stimulus.db)},
            {QStringLiteral("onsetMs"), static_cast<double>(shown.onsetMs - record.startMs)},
        };
        // The key's presence carries the answer: the replay takes a presentation with a numeric
        // responseMs as seen and one without it as not seen.
        if (shown.responseMs)
            one.insert(QStringLiteral("responseMs"), static_cast<double>(*shown.responseMs));
        // The presence test comes before the comparison, so index 0 can be the dropped one. It
        // stays in the list with a mark that tells the replay to pass over it.
        if (record.dropped && *record.dropped == i)
            one.insert(QStringLiteral("dropped"), true);
        presentations << one;
    }
    QJsonArray presses;
    for (const ThresholdPress &press : record.presses)
        presses << static_cast<double>(press.atMs - record.startMs);

    const FieldMean mean = fieldMean(pattern, results);
    const bool stopped = record.ending == ThresholdEnding::Stopped;
    QJsonObject own{
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("testKind"), QStringLiteral("threshold")},
        {QStringLiteral("pattern"), pattern.name()},
        {QStringLiteral("stopped"), stopped},
        {QStringLiteral("reliabilityChecks"), checksOn},
        {QStringLiteral("viewingDistancePx"), distancePx},
        {QStringLiteral("meanSensitivityDb"), round1(mean.meanDb)},
        {QStringLiteral("testPresentations"), run.testPresentations()},
        {QStringLiteral("backgroundGrey"), BackgroundGrey},
        {QStringLiteral("floorDb"), round1(brightestDecibels())},
        {QStringLiteral("ceilingDb"), round1(dimmestDecibels())},
        {QStringLiteral("presentations"), presentations},
        {QStringLiteral("pressesMs"), presses},
        {QStringLiteral("decibels"),
         QStringLiteral("estimated from grey levels (gamma 2.2, white 250 cd/m2, 0 dB = 3183 "
                        "cd/m2), not calibrated perimeter values")},
    };

    QJsonObject document{
        {QStringLiteral("ovfxVersion"), QStringLiteral("0.5.0")},
        {QStringLiteral("id"), exportInfo.id},
        {QStringLiteral("createdAt"), rfc3339WithOffset(info.when)},
        {QStringLiteral("test"), test},
        {QStringLiteral("calibration"), calibration},
        {QStringLiteral("stimuli"), stimuli},
        {QStringLiteral("points"), points},
        {QStringLiteral("software"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Pomerand")},
                     {QStringLiteral("version"), exportInfo.softwareVersion}}},
    };
    // Without the checks both reliability sections are absent and reliabilityChecks is false, so a
    // reader doesn't look for the counts.
    if (checksOn) {
        const ReliabilitySummary summary = run.reliability();
        // The raw counts of the fixation checks appear here as catch trials; the rates follow in a
        // section of their own, where a check with nothing judged has no key.
        document.insert(
            QStringLiteral("reliabilityIndices"),
            QJsonObject{
                {QStringLiteral("catchTrialsPresented"), summary.fixationLosses.judged},
                {QStringLiteral("catchTrialsFalsePositive"), summary.fixationLosses.failed},
                {QStringLiteral("falsePositiveIsiPresses"), summary.falsePositives.failed},
                {QStringLiteral("truePositiveResponses"), answeredTests},
            });
        QJsonObject reliability{{QStringLiteral("fixationMethod"), QStringLiteral("blind-spot")}};
        insertRate(reliability, QStringLiteral("fixationLossRate"), summary.fixationLosses);
        insertRate(reliability, QStringLiteral("falsePositiveRate"), summary.falsePositives);
        insertRate(reliability, QStringLiteral("falseNegativeRate"), summary.falseNegatives);
        document.insert(QStringLiteral("reliability"), reliability);
        own.insert(QStringLiteral("reliabilityFailed"), checksFailed(summary));
        own.insert(QStringLiteral("fixationLosses"), tallyObject(summary.fixationLosses));
        own.insert(QStringLiteral("falsePositives"), tallyObject(summary.falsePositives));
        own.insert(QStringLiteral("falseNegatives"), tallyObject(summary.falseNegatives));
    }
    // This has to follow the last insert into own: the document takes the object's value, so keys
    // added to own later would not reach the file.
    document.insert(QStringLiteral("extensions"),
                    QJsonObject{{QStringLiteral("org.pomerand"), own}});
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Stops at the first failed check. A missing key reads as an empty object, an empty string or
// false, so the checks on content also catch absent sections.
std::optional<ThresholdFile> readThresholdOvfx(const QByteArray &bytes, QString *error)
{
    // Each refusal gives the same text, and error may be null.
    const auto refuse = [error]() -> std::optional<ThresholdFile> {
        if (error)
            *error = ThresholdFileRefusal.toString();
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return refuse();
    const QJsonObject root = document.object();
    const QJsonObject test = root.value(QStringLiteral("test")).toObject();
    const QJsonObject own = root.value(QStringLiteral("extensions"))
                                .toObject()
                                .value(QStringLiteral("org.pomerand"))
                                .toObject();
    // The extension's tag and the strategy must both match; either one alone is not enough.
    if (own.value(QStringLiteral("testKind")).toString() != QStringLiteral("threshold") ||
        test.value(QStringLiteral("strategy")).toString() != QStringLiteral("ZEST"))
        return refuse();
    ThresholdFile file;
    const QString eye = test.value(QStringLiteral("eye")).toString();
    if (eye != QStringLiteral("left") && eye != QStringLiteral("right"))
        return refuse();
    // The same sign as ThresholdPattern::side() in the export: negative for left.
    file.side = eye == QStringLiteral("left") ? -1 : 1;
    file.pattern = test.value(QStringLiteral("pattern")).toString();
    // readKeptThreshold relies on this: it takes any name but "10-2" as the 24-2 grid, so a new
    // pattern needs a change in both places.
    if (file.pattern != QStringLiteral("24-2") && file.pattern != QStringLiteral("10-2"))
        return refuse();
    file.stopped = own.value(QStringLiteral("stopped")).toBool();
    file.test.start =
        QDateTime::fromString(root.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
    if (!file.test.start.isValid())
        return refuse();
    const QJsonArray points = root.value(QStringLiteral("points")).toArray();
    if (points.isEmpty())
        return refuse();
    for (const QJsonValue &value : points) {
        const QJsonObject point = value.toObject();
        const QJsonValue x = point.value(QStringLiteral("_xDeg"));
        const QJsonValue y = point.value(QStringLiteral("_yDeg"));
        const QJsonValue db = point.value(QStringLiteral("sensitivityDb"));
        if (!x.isDouble() || !y.isDouble() || !db.isDouble())
            return refuse();
        ThresholdValue one;
        one.xDeg = x.toDouble();
        one.yDeg = y.toDouble();
        one.db = db.toDouble();
        one.belowFloor = point.value(QStringLiteral("_belowRange")).toBool();
        one.blindSpot = point.value(QStringLiteral("_blindSpot")).toBool();
        file.test.values.push_back(one);
    }
    file.reliability.checksOn = own.value(QStringLiteral("reliabilityChecks")).toBool();
    if (file.reliability.checksOn) {
        file.reliability.fixationLosses = readTally(own.value(QStringLiteral("fixationLosses")));
        file.reliability.falsePositives = readTally(own.value(QStringLiteral("falsePositives")));
        file.reliability.falseNegatives = readTally(own.value(QStringLiteral("falseNegatives")));
    }
    // Judged anew from the counts just read; the reliabilityFailed value in the file is not
    // consulted.
    file.test.usable = !checksFailed(file.reliability);
    return file;
}

namespace {

// JSON numbers arrive as doubles: 12 passes, 12.5 does not. The limit of 1e9 keeps the cast within
// a 32-bit int.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || std::abs(number) > 1e9)
        return std::nullopt;
    return static_cast<int>(number);
}

// Whether a value the file states is the one the replay gives, as the export rounded it.
bool sameAsWritten(const QJsonValue &written, double value)
{
    // An estimate of 23.26 matches a written 23.3 but not 23.2. The small tolerance absorbs
    // floating-point noise, far below the 0.1 step of the rounding.
    return written.isDouble() && std::abs(written.toDouble() - round1(value)) < 1e-9;
}

} // namespace

// Looks at the tag alone. Bytes that don't parse give an empty object at each step and so false;
// true doesn't promise that readThresholdOvfx will accept the file.
bool isThresholdExport(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes)
               .object()
               .value(QStringLiteral("extensions"))
               .toObject()
               .value(QStringLiteral("org.pomerand"))
               .toObject()
               .value(QStringLiteral("testKind"))
               .toString() == QStringLiteral("threshold");
}

// The results returned come from the replay at full precision; the written points serve to confirm
// them. Nothing is returned unless every check passes.
std::optional<KeptThreshold> readKeptThreshold(const QByteArray &bytes, QString *error)
{
    const auto refuse = [error]() -> std::optional<KeptThreshold> {
        if (error)
            *error = ThresholdFileRefusal.toString();
        return std::nullopt;
    };
    const std::optional<ThresholdFile> file = readThresholdOvfx(bytes, error);
    // The first reader has already set error, so refuse isn't needed here.
    if (!file)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    const QJsonObject test = root.value(QStringLiteral("test")).toObject();
    const QJsonObject own = root.value(QStringLiteral("extensions"))
                                .toObject()
                                .value(QStringLiteral("org.pomerand"))
                                .toObject();

    KeptThreshold kept;
    kept.pattern =
        ThresholdPattern(file->pattern == QStringLiteral("10-2") ? ThresholdGrid::Central10_2
                                                                 : ThresholdGrid::Central24_2,
                         file->side);
    kept.stopped = file->stopped;
    kept.reliability = file->reliability;
    const ThresholdPattern &pattern = kept.pattern;

    // The ZEST of each location as the run starts it.
    std::vector<Zest> zests;
    // zests[i] belongs to pattern.at(i), so the loop below must add one for each location in
    // order.
    zests.reserve(static_cast<size_t>(pattern.size()));
    for (const FieldLocation &location : pattern.locations()) {
        ZestSettings settings;
        // The prior depends on the distance from the centre. It and the two limits must be those
        // of the run, or the same answers would lead to other estimates.
        settings.prior = zestPrior(std::hypot(location.degrees.x(), location.degrees.y()));
        settings.brightestDb = brightestDecibels();
        settings.dimmestDb = dimmestDecibels();
        zests.emplace_back(settings);
    }
    // Every test presentation but the one a stop dropped was judged, in the order shown.
    int tests = 0;
    for (const QJsonValue &value : own.value(QStringLiteral("presentations")).toArray()) {
        const QJsonObject shown = value.toObject();
        if (shown.value(QStringLiteral("kind")).toString() != QStringLiteral("test"))
            continue;
        // Counted before the dropped one is skipped: 40 tests with one dropped give 40
        // presentations in info but 39 updates.
        ++tests;
        const std::optional<int> location = wholeNumber(shown.value(QStringLiteral("location")));
        const std::optional<int> grey = wholeNumber(shown.value(QStringLiteral("grey")));
        // The presence tests come first so that an empty optional is never dereferenced, and the
        // range must hold before location is used as an index. A dropped presentation has to pass
        // as well.
        if (!location || *location < 0 || *location >= pattern.size() || !grey ||
            *grey < DimmestGrey || *grey > BrightestGrey)
            return refuse();
        if (shown.value(QStringLiteral("dropped")).toBool())
            continue;
        // The decibels are worked out from the grey because the file's db is rounded to a tenth,
        // which could shift the estimate away from the run's.
        zests[static_cast<size_t>(*location)].update(
            spotDecibels(*grey), shown.value(QStringLiteral("responseMs")).isDouble());
    }

    // The points must be the pattern's locations with the values the replay gives.
    const QJsonArray points = root.value(QStringLiteral("points")).toArray();
    // With equal sizes, each point below has exactly one location to match.
    if (points.size() != pattern.size())
        return refuse();
    for (int i = 0; i < pattern.size(); ++i) {
        const Zest &zest = zests[static_cast<size_t>(i)];
        const LocationResult result{zest.estimateDb(), zest.sdDb(), zest.presentations(),
                                    zest.isBelowRange(), zest.isFinished()};
        const QJsonObject point = points.at(i).toObject();
        const FieldLocation &location = pattern.at(i);
        // The default of -1 keeps a missing count from passing as 0, the true count of a location
        // that a stopped test never reached.
        if (point.value(QStringLiteral("_xDeg")).toDouble() != location.degrees.x() ||
            point.value(QStringLiteral("_yDeg")).toDouble() != location.degrees.y() ||
            point.value(QStringLiteral("_blindSpot")).toBool() != location.blindSpot ||
            point.value(QStringLiteral("_belowRange")).toBool() != result.belowRange ||
            point.value(QStringLiteral("_finished")).toBool() != result.finished ||
            point.value(QStringLiteral("_presentations")).toInt(-1) != result.presentations ||
            !sameAsWritten(point.value(QStringLiteral("sensitivityDb")),
                           result.belowRange ? brightestDecibels() : result.estimateDb))
            return refuse();
        kept.results << result;
    }

    ThresholdResultInfo &info = kept.info;
    // Index 1 of the side items is taken for the left eye and index 0 for the right, so their
    // order matters here.
    info.eye = options::sideItems().value(file->side < 0 ? 1 : 0);
    // The file keeps the start to the second; a start in the first second after midnight
    // showed its time unless the clock stood at exactly 00:00:00.000.
    // With its offset from UTC as a time zone, as the comparison's reader gives starts.
    const QDateTime &start = file->test.start;
    // Date and clock time stay as written, and only the zone is made explicit: an offset of +09:00
    // becomes a zone of 32400 seconds.
    kept.start = QDateTime(start.date(), start.time(), QTimeZone(start.offsetFromUtc()));
    info.when = kept.start;
    // Only info.when moves, to 00:00:00.001; kept.start stays at midnight.
    if (info.when.time() == QTime(0, 0))
        info.when = info.when.addMSecs(1);
    const QJsonValue distance = own.value(QStringLiteral("viewingDistancePx"));
    const QJsonValue seconds = test.value(QStringLiteral("durationSeconds"));
    // A distance of 0 is refused, while a duration of 0 is allowed. The negated comparisons would
    // also refuse a NaN.
    if (!distance.isDouble() || !(distance.toDouble() > 0) || !seconds.isDouble() ||
        !(seconds.toDouble() >= 0))
        return refuse();
    info.distancePixels = distance.toDouble();
    info.presentations = tests;
    // Rounds instead of cutting off, since seconds such as 312.345 may have no exact double and
    // the product could fall just below the whole millisecond.
    info.durationMs = std::llround(seconds.toDouble() * 1000);
    return kept;
}
