#include "testareawidget.h"

#include "testarea.h"

#include <QMouseEvent>
#include <QPainter>

TestAreaWidget::TestAreaWidget(const TestArea &area, QWidget *parent)
    : QWidget(parent), m_area(area)
{
    setMinimumSize(SmallestSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with no button held too, as the rubber band expects.
    setMouseTracking(true);
    // Holding the focus from a press on, the area hears of a popup (a menu opened by its
    // access key) that takes the mouse, and with it the release, away.
    setFocusPolicy(Qt::ClickFocus);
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
    m_dragging = true;
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TestAreaWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The release went elsewhere.
    if (m_dragging && event->buttons() == Qt::NoButton)
        loseDrag();
    emit mouseMove(event->modifiers(), event->position().toPoint());
}

void TestAreaWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A release that follows a lost drag ends nothing: the drag is over for the user already.
    const bool dragging = m_dragging;
    if (event->buttons() == Qt::NoButton)
        m_dragging = false;
    if (dragging)
        emit mouseUp(event->button(), event->modifiers(), pos);
    if (event->button() == Qt::LeftButton && rect().contains(pos))
        emit clicked();
}

void TestAreaWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Other reasons, such as Tab or the menu bar taking the keyboard, leave the mouse held here.
    if (m_dragging &&
        (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason))
        loseDrag();
}

void TestAreaWidget::loseDrag()
{
    m_dragging = false;
    emit dragLost();
}
