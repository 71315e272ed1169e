#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

/// How a press of a key reaches the program.
enum class Stroke
{
    New,    ///< a new press, then its release
    Repeat, ///< an automatic repeat of the key held down, marked as such
    /// an automatic repeat that came as a release and a press of its own, unmarked; the two share
    /// one timestamp (so Qt's X11 support delivers one now and then)
    RepeatAsPair,
};

/// One press of a key on the window, delivered as the window system delivers it: shortcuts
/// first, then the focused widget (a repeat as a pair skips the shortcuts).
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers, Stroke stroke)
{
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter
                             ? QStringLiteral("\r")
                             : QString(QChar::fromLatin1(QTest::keyToAscii(key)));
    QWindow *handle = window->windowHandle();
    switch (stroke) {
    case Stroke::New:
        QTest::simulateEvent(handle, true, key, modifiers, text, false);
        QTest::simulateEvent(handle, false, key, modifiers, text, false);
        break;
    case Stroke::Repeat:
        QTest::simulateEvent(handle, true, key, modifiers, text, true);
        break;
    case Stroke::RepeatAsPair: {
        static quint64 serverTime = 4000000000;
        ++serverTime;
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        release.setTimestamp(serverTime);
        QCoreApplication::sendEvent(handle, &release);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        press.setTimestamp(serverTime);
        QCoreApplication::sendEvent(handle, &press);
        break;
    }
    }
}
