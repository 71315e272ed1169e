#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

/// What one tick put on the test area.
enum class PresentationKind
{
    Grid,     ///< a mark of the test range, the test itself
    Fixation, ///< the mark in the blind spot: a click means the eye left the cross
    Blank,    ///< nothing shown: a click is a false positive
    Reshown,  ///< a cell answered before, shown again: no click is a false negative
    Retest    ///< a missed cell, shown once more: no click again confirms the miss
};

/// One presentation, one tick long.
struct Presentation
{
    PresentationKind kind = PresentationKind::Grid;
    int column = -1;   ///< grid cell for Grid, Reshown and Retest; -1 otherwise
    int row = -1;      ///< grid cell for Grid, Reshown and Retest; -1 otherwise
    QSizeF areaCm;     ///< the test area's size at the moment, in cm
    QPointF placeCm;   ///< centre of the mark, in cm from the area's top-left corner; not for Blank
    QDateTime shownAt; ///< the moment the tick showed it, with its offset from UTC
    bool answered = false;            ///< the user clicked while it was on screen
    std::optional<qint64> responseMs; ///< ms from shownAt to the first click, when answered
};

/// How the test was set, as the option boxes and the menu stood at its start.
struct TestSettings
{
    QString eye;                    ///< text of the eye box's entry, "右目" or "左目"
    int side = 1;                   ///< +1 for the right eye, -1 for the left eye
    int columns = 0;                ///< grid columns
    int rows = 0;                   ///< grid rows
    QString size;                   ///< text of the size box's entry, "1/8" to "1/200"
    int sizeIdx = 0;                ///< the mark's edge is the test-area width divided by it
    QString brightness;             ///< text of the brightness box's entry
    QString region;                 ///< text of the region box
    bool thinning = false;          ///< the test range is thinned to a checkerboard
    bool randomOrder = true;        ///< random order, else row by row
    int intervalMs = 0;             ///< time between ticks, in ms
    bool reliabilityChecks = false; ///< fixation, blank, re-shown and retest ticks were mixed in
};

/// How a test ended.
enum class TestEnding
{
    Running,   ///< still presenting
    Completed, ///< every presentation was shown and judged
    Stopped    ///< the user stopped it; the presentation on screen was dropped
};

/// Everything known of one test: settings, test area, and every presentation in order. The
/// report and the result file keep only the misses; an export is written from this.
struct TestRecord
{
    TestSettings settings;
    QSize areaPixels;       ///< test area at the start, in screen pixels
    double widthCm = 0;     ///< test area at the start, in cm
    double heightCm = 0;    ///< test area at the start, in cm
    QSize screenResolution; ///< screen pixels per inch, horizontal and vertical
    QDateTime start;        ///< when the marks started (the report's date), with its UTC offset
    QDateTime end;          ///< when the last tick judged the last presentation, or the stop
    TestEnding ending = TestEnding::Running;
    std::optional<int> dropped; ///< index in presentations of the one a stop dropped
    int plannedMarks = 0;       ///< grid marks the test range held at the start
    QList<Presentation> presentations;

    /// No test has filled this record.
    bool isEmpty() const { return !start.isValid(); }
    /// ms from the start to the end; 0 while running.
    qint64 durationMs() const { return end.isValid() ? start.msecsTo(end) : 0; }
    /// The presentation was judged by a later tick or the natural end, not dropped by a stop.
    bool isJudged(int index) const { return dropped != index; }
};

/// The moment with its present offset from UTC fixed to it, so that it keeps saying the same
/// local time wherever and whenever it is written out.
QDateTime withFixedOffset(const QDateTime &moment);
