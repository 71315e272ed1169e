#pragma once

#include <QWidget>
#include <QtTest>

/// One press of a key on the window, delivered as the window system delivers it (shortcuts
/// first): a new press with its release, or one automatic repeat of a held key.
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat)
{
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter
                             ? QStringLiteral("\r")
                             : QString(QChar::fromLatin1(QTest::keyToAscii(key)));
    QTest::simulateEvent(window->windowHandle(), true, key, modifiers, text, repeat);
    if (!repeat)
        QTest::simulateEvent(window->windowHandle(), false, key, modifiers, text, false);
}
