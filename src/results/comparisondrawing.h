#pragma once

#include "display/geometry.h"
#include "display/resultpicture.h"
#include "results/comparison.h"

#include <QFont>
#include <QRect>
#include <QSize>

class QPainter;

/// The "k of n" map on area: each cell tested by any result shaded the darker the more often
/// it was missed, with "k/n" written in it where the cell leaves room for the text; a dot in a
/// cell no result tested; then the blind-spot square and the fixation cross of the change map.
/// font gives the face; its size follows the cells.
void drawTimesMap(QPainter &painter, const Geometry &geometry, const PictureArea &area,
                  const Comparison &comparison, const QFont &font);

/// The trend inside rect (device pixels): the share of tested cells missed for each result
/// against its start time, a filled dot for a result of the rule and an open one for a result
/// left out for its reliability, joined by a line; axes with percentages and dates in font.
/// lineWidth is the width in device pixels of the line and the axes.
void drawTrend(QPainter &painter, const QRect &rect, const Comparison &comparison,
               const QFont &font, const DateTimeFormats &formats, int lineWidth);

/// Where the parts of the comparison printout lie on a page, in printer pixels from the
/// top-left corner of the printable area.
struct ComparisonPageLayout
{
    int textHeight = 0; ///< character height of the text rows, the larger page side div 70
    int step = 0;       ///< line step of the text rows
    QRect changeMap;    ///< the change map's frame, 4:3
    QRect timesMap;     ///< the "k of n" map's frame, 4:3; empty below three results
    QRect trend;        ///< the trend plot; empty below three results
    int footerTop = 0;  ///< top of the footer, which ends at the page's bottom
};

/// The comparison on one page of page printer pixels, at the geometry's printer resolution:
/// title, the change map with its counts and legend, the "k of n" map and the trend from
/// three results on, the verdict with its advice and the note on results left out, the list of
/// results as far as room allows, and the picture print's footer. Gives the layout used.
ComparisonPageLayout drawComparisonPage(QPainter &painter, const QSize &page,
                                        const Geometry &geometry, const QFont &font,
                                        const Comparison &comparison,
                                        const DateTimeFormats &formats);
