#pragma once

class QPainter;
class QString;

/// Draws text wrapped to width with its top-left corner at (x, y) in the painter's font; gives
/// the height it took (0 for an empty text).
int textBlock(QPainter &painter, int x, int y, int width, const QString &text);

/// The height textBlock would take for text, without drawing it.
int textBlockHeight(const QPainter &painter, int width, const QString &text);
