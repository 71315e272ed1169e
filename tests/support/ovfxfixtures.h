#pragma once

// OVFX documents as Pomerand exports them, made by hand for the comparison tests: a grid, an
// eye, a start time and the cells missed or left untested; every other cell is a grid point
// that was seen.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTimeZone>

#include <cmath>

/// One test as its export would describe it.
struct OvfxFixture
{
    int columns = 8; ///< rows follow as columns * 3 div 4
    QString eye = QStringLiteral("right");
    QDateTime start;                ///< with its offset from UTC
    QList<QPoint> missed;           ///< cells shown and not answered
    QList<QPoint> untested;         ///< cells not shown at all
    bool checks = false;            ///< reliability checks were on
    bool reliabilityFailed = false; ///< with checks: the cut-offs were crossed
    QString software = QStringLiteral("Pomerand");
    QString id = QStringLiteral("4f6c8a2e-1d3b-4c5a-9e7f-0a1b2c3d4e5f");
    QString size = QStringLiteral("1/8");      ///< the size box's item
    QString brightness = QStringLiteral("白"); ///< the brightness box's item
    /// Stopped with this cell on screen, of planned grid marks (0: not written); the cells
    /// after it in row order were not shown and belong in untested.
    bool stopped = false;
    QPoint dropped;
    int planned = 0;

    int rows() const { return columns * 3 / 4; }
};

/// A start time on day of December 2026, at hour, nine hours ahead of UTC as in Japan.
inline QDateTime ovfxStart(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 3, 27), QTimeZone(9 * 3600));
}

/// The date-time as the exporter writes it: seconds, and the offset as +hh:mm even when 0.
inline QString ovfxDateTime(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

/// The document of the test, with the geometry of a 30.48 by 22.86 cm test area at 96 pixels
/// per inch, 1152 by 864 pixels with its top-left corner at (200, 100) of a 1920 by 1080
/// screen, and a mark of 1/8 of the width.
inline QJsonObject ovfxDocument(const OvfxFixture &f)
{
    constexpr double Pi = 3.14159265358979323846;
    const auto degrees = [](double radians) { return radians * 180 / Pi; };
    const auto round3 = [](double value) { return std::round(value * 1000) / 1000; };
    const double w = 30.48;
    const double h = 22.86;
    const double d = (w / 4) / std::tan(15 * Pi / 180);
    const int rows = f.rows();

    const auto place = [&](double x, double y, const QString &key, bool detected) {
        const double dx = x - w / 2;
        const double dy = h / 2 - y;
        QJsonObject point{
            {QStringLiteral("stimulusKey"), key},
            {QStringLiteral("meridianDeg"),
             std::fmod(round3(degrees(std::atan2(dy, dx))) + 360, 360)},
            {QStringLiteral("eccentricityDeg"), round3(degrees(std::atan(std::hypot(dx, dy) / d)))},
            {QStringLiteral("detected"), detected}};
        if (detected)
            point.insert(QStringLiteral("responseTimeMs"), 450);
        return point;
    };

    QJsonArray points;
    int seen = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < f.columns; ++c) {
            if (f.untested.contains(QPoint(c, r)))
                continue;
            const bool detected = !f.missed.contains(QPoint(c, r));
            seen += detected;
            QJsonObject point = place((c + 0.5) * w / f.columns, (r + 0.5) * h / rows,
                                      QStringLiteral("mark"), detected);
            point.insert(QStringLiteral("_kind"), QStringLiteral("grid"));
            point.insert(QStringLiteral("_column"), c);
            point.insert(QStringLiteral("_row"), r);
            points.append(point);
        }
    }

    const double mark = 2 * degrees(std::atan((w / 8 / 2) / d));
    QJsonArray stimuli{QJsonObject{{QStringLiteral("key"), QStringLiteral("mark")},
                                   {QStringLiteral("sizeDeg"), mark},
                                   {QStringLiteral("intensity"), 1.0},
                                   {QStringLiteral("label"), QStringLiteral("1/8 白")}}};
    QJsonObject own{
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("gridColumns"), f.columns},
        {QStringLiteral("gridRows"), rows},
        {QStringLiteral("cellWidthCm"), w / f.columns},
        {QStringLiteral("cellHeightCm"), h / rows},
        {QStringLiteral("areaWidthCm"), w},
        {QStringLiteral("areaHeightCm"), h},
        {QStringLiteral("screenResolutionPpi"), QJsonArray{96, 96}},
        {QStringLiteral("sizeItem"), f.size},
        {QStringLiteral("brightnessItem"), f.brightness},
        {QStringLiteral("region"), QStringLiteral("全体")},
        {QStringLiteral("thinning"), false},
        {QStringLiteral("randomOrder"), true},
        {QStringLiteral("intervalMs"), 2000},
        {QStringLiteral("stopped"), f.stopped},
        {QStringLiteral("reliabilityChecks"), f.checks},
        {QStringLiteral("viewingDistance"),
         QStringLiteral("derived from the blind-spot step (calibration square a quarter of the "
                        "test-area width from the cross taken at 15 degrees), not measured")},
        {QStringLiteral("areaWidthPx"), 1152},
        {QStringLiteral("areaHeightPx"), 864},
        {QStringLiteral("fixationOnScreenPx"), QJsonArray{776, 532}},
        {QStringLiteral("pixelsPerDegreeAtCentre"), 96 / 2.54 * d * std::tan(Pi / 180)},
        {QStringLiteral("angles"),
         QStringLiteral("eccentricityDeg is the arctangent of the distance from the cross over "
                        "viewingDistanceCm")}};

    if (f.stopped) {
        own.insert(QStringLiteral("droppedMark"),
                   QJsonObject{{QStringLiteral("column"), f.dropped.x()},
                               {QStringLiteral("row"), f.dropped.y()}});
        if (f.planned > 0)
            own.insert(QStringLiteral("plannedMarks"), f.planned);
    }

    QJsonObject document{
        {QStringLiteral("ovfxVersion"), QStringLiteral("0.5.0")},
        {QStringLiteral("id"), f.id},
        {QStringLiteral("createdAt"), ovfxDateTime(f.start)},
        {QStringLiteral("software"),
         QJsonObject{{QStringLiteral("name"), f.software},
                     {QStringLiteral("version"), QStringLiteral("1.0")}}},
        {QStringLiteral("calibration"),
         QJsonObject{
             {QStringLiteral("setup"),
              QJsonObject{{QStringLiteral("type"), QStringLiteral("screen")},
                          {QStringLiteral("screen"),
                           QJsonObject{{QStringLiteral("viewingDistanceCm"), d},
                                       {QStringLiteral("pixelsPerDegree"), 96 / 2.54 * w / 4 / 15},
                                       {QStringLiteral("screenWidthPx"), 1920},
                                       {QStringLiteral("screenHeightPx"), 1080},
                                       {QStringLiteral("fixationOffsetPx"), 776 - 960},
                                       {QStringLiteral("maxEccentricityDeg"),
                                        degrees(std::atan(std::hypot(w / 2, h / 2) / d))}}}}}}}};

    if (f.checks) {
        // Two fixation checks in the blind spot, one of them clicked, and a blank tick.
        const double blindX = f.eye == QLatin1String("right") ? w * 3 / 4 : w / 4;
        for (const bool clicked : {false, true}) {
            QJsonObject check = place(blindX, h / 2, QStringLiteral("fixation-check"), clicked);
            check.insert(QStringLiteral("_kind"), QStringLiteral("fixation"));
            check.insert(QStringLiteral("catchTrial"), true);
            points.append(check);
        }
        QJsonObject blank = place(w / 2, h / 2, QStringLiteral("blank"), false);
        blank.insert(QStringLiteral("_kind"), QStringLiteral("blank"));
        points.append(blank);
        stimuli.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("fixation-check")},
                                   {QStringLiteral("sizeDeg"), mark},
                                   {QStringLiteral("intensity"), 1.0},
                                   {QStringLiteral("label"), QStringLiteral("盲点")}});
        stimuli.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("blank")},
                                   {QStringLiteral("sizeDeg"), mark},
                                   {QStringLiteral("intensity"), 0},
                                   {QStringLiteral("label"), QStringLiteral("表示なし")}});
        document.insert(QStringLiteral("reliabilityIndices"),
                        QJsonObject{{QStringLiteral("catchTrialsPresented"), 2},
                                    {QStringLiteral("catchTrialsFalsePositive"), 1},
                                    {QStringLiteral("falsePositiveIsiPresses"), 0},
                                    {QStringLiteral("truePositiveResponses"), seen}});
        document.insert(
            QStringLiteral("reliability"),
            QJsonObject{{QStringLiteral("fixationLossRate"), 0.5},
                        {QStringLiteral("falsePositiveRate"), 0.0},
                        {QStringLiteral("fixationMethod"), QStringLiteral("blind-spot")}});
        own.insert(QStringLiteral("reliabilityFailed"), f.reliabilityFailed);
        own.insert(QStringLiteral("confirmedMisses"), QJsonArray());
    }

    document.insert(QStringLiteral("test"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("static")},
                                {QStringLiteral("eye"), f.eye},
                                {QStringLiteral("strategy"), QStringLiteral("screening")},
                                {QStringLiteral("pattern"), QStringLiteral("custom")},
                                {QStringLiteral("durationSeconds"), points.size() * 2.0},
                                {QStringLiteral("stimulusDurationMs"), 2000},
                                {QStringLiteral("interStimulusIntervalMs"), 0}});
    document.insert(QStringLiteral("stimuli"), stimuli);
    document.insert(QStringLiteral("points"), points);
    document.insert(QStringLiteral("extensions"),
                    QJsonObject{{QStringLiteral("org.pomerand"), own}});
    return document;
}

/// The export's bytes: UTF-8, indented, LF.
inline QByteArray pomerandOvfx(const OvfxFixture &f)
{
    return QJsonDocument(ovfxDocument(f)).toJson(QJsonDocument::Indented);
}

/// Three right-eye tests of the 8 by 6 grid a month apart whose misses grow into a cluster
/// above and left of the centre: none, one cell (and one far off), then four, the far one seen
/// again and one cell in a corner not tested.
inline QList<OvfxFixture> growingCluster()
{
    QList<OvfxFixture> tests(3);
    for (int i = 0; i < 3; ++i)
        tests[i].start = QDateTime(QDate(2026, 10 + i, 15), QTime(10, 3, 27), QTimeZone(9 * 3600));
    tests[1].missed = {QPoint(2, 1), QPoint(6, 0)};
    tests[2].missed = {QPoint(2, 1), QPoint(1, 1), QPoint(2, 2), QPoint(1, 2)};
    tests[2].untested = {QPoint(0, 5)};
    return tests;
}

/// Writes the bytes to path; false when that failed.
inline bool writeOvfx(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
