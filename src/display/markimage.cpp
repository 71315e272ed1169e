/*
 * Stretches one picture over the widget and signals a click when the left button is released.
 */
#include "markimage.h"

#include <QMouseEvent>
#include <QPainter>

MarkImage::MarkImage(QWidget *parent) : QWidget(parent) {}

void MarkImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void MarkImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // No smoothing: the one-pixel stripes must stay stripes when stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), m_picture);
}

void MarkImage::mousePressEvent(QMouseEvent *event)
{
    // An accepted press stays off the parent and brings the release here, even from outside.
    event->accept();
}

void MarkImage::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the mark before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
