#pragma once

// A paint device that only records the text drawn on it, so that where text stands can be
// checked exactly, whatever the glyphs look like: 96 pixels per inch, pixels as given.

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextItem>

#include <algorithm>
#include <climits>

/// One piece of text as the painter handed it to the device: baseline origin and font.
struct TextItem
{
    QPointF origin;
    QString text;
    int pixelSize;
};

class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QSize &size) : m_size(size) {}
    ~TextRecorder() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<TextItem> &items() const { return m_engine.items; }

    /// Text runs with the same baseline, joined in the order drawn: what each line printed.
    QList<TextItem> lines() const
    {
        QList<TextItem> lines;
        for (const TextItem &item : items()) {
            if (!lines.isEmpty() && lines.last().origin.y() == item.origin.y())
                lines.last().text += item.text;
            else
                lines << item;
        }
        return lines;
    }

    /// The texts whose baseline lies within rows top to bottom, line by line from the top,
    /// the runs of one line joined left to right.
    QStringList linesWithin(int top, int bottom) const
    {
        QList<TextItem> inside;
        for (const TextItem &item : items())
            if (item.origin.y() >= top && item.origin.y() <= bottom)
                inside << item;
        std::sort(inside.begin(), inside.end(), [](const TextItem &a, const TextItem &b) {
            return a.origin.y() != b.origin.y() ? a.origin.y() < b.origin.y()
                                                : a.origin.x() < b.origin.x();
        });
        QStringList lines;
        double y = -1;
        for (const TextItem &item : inside) {
            if (lines.isEmpty() || item.origin.y() != y)
                lines << QString();
            lines.last() += item.text;
            y = item.origin.y();
        }
        return lines;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    struct Engine : QPaintEngine
    {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // The default polygon calls of the two number types call each other.
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            items << TextItem{p, item.text(), item.font().pixelSize()};
        }
        Type type() const override { return QPaintEngine::User; }
        QList<TextItem> items;
    };

    QSize m_size;
    mutable Engine m_engine;
};
