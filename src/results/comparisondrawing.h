#pragma once

#include "display/geometry.h"
#include "display/resultpicture.h"
#include "results/comparison.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

/// The "k of n" map on area: each cell tested by any result shaded the darker the more often
/// it was missed, with "k/n" written in it where the cell leaves room for the text at a size of
/// minTextPixels device pixels or more; a dot in a cell no result tested; then the blind spot's
/// frame and the fixation cross of the change map. font gives the face; its size follows the
/// cells, small enough that the widest "k/n" keeps within its cell.
void drawTimesMap(QPainter &painter, const Geometry &geometry, const PictureArea &area,
                  const Comparison &comparison, const QFont &font, int minTextPixels = 7);

/// The pixel size at which every "k/n" with n up to most fits a cell cellWidth by cellHeight
/// device pixels in font's face: a third of the smaller side or less; 0 where none fits.
int timesTextPixels(const QFont &font, int cellWidth, int cellHeight, int most);

/// The trend inside rect (in the painter's pixels): the share of tested cells missed for each
/// result against its start time, a filled dot for a result of the rule and an open one for a
/// result left out for its reliability, joined by a line; axes with percentages and dates in
/// font. lineWidth is the width in the painter's pixels of the line and the axes. Gives the
/// centres of the dots, one per result; none where rect leaves no room.
std::vector<QPointF> drawTrend(QPainter &painter, const QRect &rect, const Comparison &comparison,
                               const QFont &font, const DateTimeFormats &formats, int lineWidth);

/// Where the parts of the comparison printout lie on a page, in printer pixels from the
/// top-left corner of the printable area.
struct ComparisonPageLayout
{
    int textHeight = 0;      ///< character height of the text rows, the larger page side div 70
    int step = 0;            ///< line step of the text rows
    QRect changeMap;         ///< the change map's frame, 4:3
    QRect timesMap;          ///< the "k of n" map's frame, 4:3; empty below three results
    QRect trend;             ///< the trend plot; empty below three results
    int footerTop = 0;       ///< top of the footer, which ends at the page's bottom
    std::vector<int> listed; ///< indices in the comparison's results of the lines printed
    QString more;            ///< the line counting the results left off; empty when none
};

/// The comparison on one page of page printer pixels, at the geometry's printer resolution:
/// title, the change map with its counts and legend, the "k of n" map and the trend from
/// three results on, the verdict with its advice and its notes, the list of results in the
/// comparison's list order as far as room allows, the rest counted, and the picture print's
/// footer. Gives the layout used.
ComparisonPageLayout drawComparisonPage(QPainter &painter, const QSize &page,
                                        const Geometry &geometry, const QFont &font,
                                        const Comparison &comparison,
                                        const DateTimeFormats &formats);
