#include "testareawidget.h"

#include "testarea.h"

#include <QMouseEvent>
#include <QPainter>

TestAreaWidget::TestAreaWidget(const TestArea &area, QWidget *parent)
    : QWidget(parent), m_area(area)
{
    setMinimumSize(640, 480);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with no button held too, as the rubber band expects.
    setMouseTracking(true);
}

void TestAreaWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty, m_area.image(), dirty);
}

void TestAreaWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void TestAreaWidget::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TestAreaWidget::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(event->modifiers(), event->position().toPoint());
}

void TestAreaWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseUp(event->button(), event->modifiers(), pos);
    if (event->button() == Qt::LeftButton && rect().contains(pos))
        emit clicked();
}
