#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

/// Pixels per inch of the screen and of the default printer, read once at start-up,
/// and the conversions between pixels and centimetres on either device.
struct Geometry
{
    int MonitorResX = 96;
    int MonitorResY = 96;
    int PrinterResX = 96;
    int PrinterResY = 96;

    /// Horizontal length in pixels of the screen (or printer) as centimetres, unrounded.
    double PixelsToCmX(int pixels, bool onPrinter) const;
    /// Vertical length in pixels of the screen (or printer) as centimetres, unrounded.
    double PixelsToCmY(int pixels, bool onPrinter) const;
    /// Horizontal length in centimetres as screen (or printer) pixels, halves to even.
    int CmToPixelsX(bool onPrinter, double cm) const;
    /// Vertical length in centimetres as screen (or printer) pixels, halves to even.
    int CmToPixelsY(bool onPrinter, double cm) const;
};

/// A device that reports no resolution is taken to have 96 pixels per inch.
int usableResolution(int pixelsPerInch);

/// Outer size and place of the main window after fitting it into the work area.
struct WindowFit
{
    QRect frame; ///< outer geometry in screen pixels
    bool byWidth;
};

/// Fits the main window so that its test area is 4:3, in screen pixels.
/// workArea: the desktop less its bars; initSize: outer window size minus test-area size;
/// minimumOuter: the smallest outer size the window takes, each side where the work area has
/// room for it. The window always lies within the work area.
WindowFit fitMainWindow(const QRect &workArea, const QSize &initSize, const QSize &minimumOuter);

/// The frame to fit the main window with once more after it is on screen, in screen pixels:
/// the frame the window now reports, when that is a frame the window manager has put round it
/// (no side negative, not none at all) and differs from the one the last fitting went by.
std::optional<QMargins> frameForRefit(const QMargins &fittedWith, const QMargins &reported);
