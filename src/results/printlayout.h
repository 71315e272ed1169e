#pragma once

#include "display/geometry.h"
#include "model/linelist.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QPainter;

/// Where the parts of the picture print lie on a page; lengths in printer pixels from the
/// top-left corner of the printable area unless marked cm.
struct PictureLayout
{
    int M = 0;                       ///< the larger side of the page
    int headerHeight = 0;            ///< character height of the header rows, M div 50
    int S = 0;                       ///< line step of the header rows
    std::array<int, 4> headerTops{}; ///< top of each header row: S, 2S, 3S, 4S
    QSize areaBeforeFit;             ///< the print area below the header before fitting to 4:3
    QPoint org;                      ///< top-left corner of the printed test area (PrintOrg)
    int w = 0;                       ///< width of the printed test area after fitting
    int h = 0;                       ///< height of the printed test area after fitting
    double printWidthCm = 0;         ///< PrintWidth: w in cm
    double printHeightCm = 0;        ///< PrintHeight: h in cm
    int footerHeight = 0;            ///< character height of the footer, M div 100
    int footerTop = 0;               ///< top of the footer, on the frame's bottom line
    int noteHeight = 0;              ///< character height of the note rows, M div 80
    int noteStep = 0;                ///< line step of the note rows
    int firstNoteTop = 0;            ///< top of the first note row, 5S, right under the header
};

/// Layout of the picture print on a printable area of page.width() by page.height() printer
/// pixels, with cm taken at the geometry's printer resolution. notes rows of smaller text go
/// between the header and the frame, which moves down by their height; with none the frame
/// begins two line steps below the last header row.
PictureLayout pictureLayout(const QSize &page, const Geometry &geometry, int notes = 0);

/// The four header rows of the picture print from report lines 1 to 6; missing lines count
/// as empty.
QStringList pictureHeaderRows(const LineList &report);

/// The sentence printed under the frame of the picture print, with the maker's notice.
QString pictureFooter();

/// A straight line from (x1, y1) to (x2, y2) in printer pixels with the painter's pen colour
/// and width; one running straight across or down is filled by the same pixel rule as on the
/// test area (see lineCoverage), so that its second point is left out.
void PrinterLine(QPainter &painter, int x1, int y1, int x2, int y2);

/// The result picture inside the printed test area of layout, at the geometry's printer
/// resolution: grey blind-spot square for side (0 right eye, 1 left eye), fixation cross and a
/// black cross per miss line (grey where seenAgain says so) on a grid of columns by rows cells,
/// arms half a mark of 1/sizeIdx of the width (see ResultPicture). False at the first miss line
/// that names no cell; the lines before it are drawn.
bool PrintResultMarks(QPainter &painter, const PictureLayout &layout, const Geometry &geometry,
                      const LineList &misses, int side, int columns, int rows, int sizeIdx,
                      const QList<bool> &seenAgain = {});

/// The whole picture print on a printable area of page printer pixels: header rows from the
/// report in reportFont's face, the notes below them (see resultNotes), 4:3 frame, footer and
/// marks, those of seenAgain grey (see ResultPicture). Gives the layout used through layout;
/// false when a miss line is damaged (see PrintResultMarks).
bool drawResultPicturePage(QPainter &painter, const QSize &page, const Geometry &geometry,
                           const QFont &reportFont, const LineList &report, const LineList &misses,
                           int side, int columns, int rows, int sizeIdx,
                           PictureLayout *layout = nullptr, const QStringList &notes = {},
                           const QList<bool> &seenAgain = {});

/// The lines of the text print: the report's lines, then, when there are notes (see
/// resultNotes), an empty line and the notes.
LineList textPrintLines(const LineList &report, const QStringList &notes);

/// Prints lines as a line printer on a printable area of page printer pixels, starting at its
/// top-left corner; newPage is called to start a new page whenever the page is full, and a
/// false from it ends the print.
void printTextLines(QPainter &painter, const QSize &page, const QFont &font, const LineList &lines,
                    const std::function<bool()> &newPage);
