#pragma once

#include <QImage>
#include <QWidget>

/// The mark image (ImgTarget): a small picture above the test area, stretched over its
/// whole size, that takes its own clicks.
class MarkImage : public QWidget
{
    Q_OBJECT
public:
    explicit MarkImage(QWidget *parent = nullptr);

    /// The picture shown, stretched over the widget without smoothing; a null image shows nothing.
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);

signals:
    /// The primary button was pressed and released on the mark.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};
