#pragma once

#include <QWidget>

class TestArea;

/// The test area on screen (ImgMain): shows the TestArea's picture and passes on the
/// pointer and size events that the main window handles.
class TestAreaWidget : public QWidget
{
    Q_OBJECT
public:
    TestAreaWidget(const TestArea &area, QWidget *parent = nullptr);

    /// The smallest size of the test area, in screen pixels, on a work area with room for it.
    static constexpr QSize SmallestSize{640, 480};

signals:
    /// The widget has taken a new size; the picture must be rebuilt for it.
    void resized();
    /// A button went down at pos, in test-area pixels.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    /// The pointer moved to pos, in test-area pixels (outside the area while a button is held).
    void mouseMove(Qt::KeyboardModifiers modifiers, const QPoint &pos);
    /// The button pressed on the area went up at pos, in test-area pixels; after dragLost(),
    /// nothing is reported until the next press.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    /// The primary button was pressed and released on the area.
    void clicked();
    /// A press on the area will have no release here: a popup took the mouse, the window lost
    /// the focus, or the pointer came back with no button held.
    void dragLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void loseDrag();

    const TestArea &m_area;
    bool m_dragging = false; ///< a button went down here and has not come up here yet
};
