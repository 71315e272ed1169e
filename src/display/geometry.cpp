#include "geometry.h"

#include <algorithm>
#include <cmath>

static constexpr double CmPerInch = 2.54;

double Geometry::PixelsToCmX(int pixels, bool onPrinter) const
{
    return pixels * CmPerInch / (onPrinter ? PrinterResX : MonitorResX);
}

double Geometry::PixelsToCmY(int pixels, bool onPrinter) const
{
    return pixels * CmPerInch / (onPrinter ? PrinterResY : MonitorResY);
}

// std::rint in the default rounding mode sends an exact half to the even neighbour, as
// std::nearbyint does, without saving and restoring the floating-point flags on every call.
int Geometry::CmToPixelsX(bool onPrinter, double cm) const
{
    return static_cast<int>(std::rint(cm * (onPrinter ? PrinterResX : MonitorResX) / CmPerInch));
}

int Geometry::CmToPixelsY(bool onPrinter, double cm) const
{
    return static_cast<int>(std::rint(cm * (onPrinter ? PrinterResY : MonitorResY) / CmPerInch));
}

int usableResolution(int pixelsPerInch)
{
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

WindowFit fitMainWindow(const QRect &workArea, const QSize &initSize, const QSize &minimumOuter)
{
    // QRect's right() and bottom() are inclusive; the work area's edges here are exclusive.
    const int left = workArea.left();
    const int top = workArea.top();
    const int ww = workArea.width();
    const int wh = workArea.height();
    const int aw = ww - initSize.width();
    const int ah = wh - initSize.height();
    // A side of the minimum that the work area has no room for is given up: the window stays
    // whole within the work area, with a test area smaller than usual that side, rather than
    // reach beyond it, with its title and menu out of reach and marks shown off the screen.
    // A side that has room keeps its minimum, so that the tool bar stays whole where it can.
    const QSize least(minimumOuter.width() <= ww ? minimumOuter.width() : initSize.width(),
                      minimumOuter.height() <= wh ? minimumOuter.height() : initSize.height());

    // Each requested size is clamped to the minimum, as the window itself would clamp it,
    // and the other side is computed from the size actually taken.
    int width;
    int height;
    const bool byWidth = 3 * aw <= 4 * ah;
    if (byWidth) {
        width = std::max(ww - 20, least.width());
        height = (width - initSize.width()) * 3 / 4 + initSize.height();
        height = std::max(height, least.height());
    } else {
        height = std::max(wh - 10, least.height());
        width = (height - initSize.height()) * 4 / 3 + initSize.width();
        width = std::max(width, least.width());
    }
    const int x = left + (ww - width) / 2;
    const int y = top + (wh - height) / 2;
    return {QRect(x, y, width, height), byWidth};
}

std::optional<QMargins> frameForRefit(const QMargins &fittedWith, const QMargins &reported)
{
    // Until the window manager has framed the window, the window reports no frame at all, or
    // one measured against a frame window that has not yet taken its size: sides below zero.
    const bool framed = !reported.isNull() && reported.left() >= 0 && reported.top() >= 0 &&
                        reported.right() >= 0 && reported.bottom() >= 0;
    if (!framed || reported == fittedWith)
        return std::nullopt;
    return reported;
}
