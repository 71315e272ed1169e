#pragma once

#include <QObject>

class QKeyEvent;

/// Tells a held key's automatic repeats from new presses of it, in every window of the program.
class HeldKeys : public QObject
{
public:
    /// Watches the application's key events from now on.
    explicit HeldKeys(QObject *parent = nullptr);

    /// Whether a key press, or the shortcut check that comes before it, repeats a key held down.
    bool isRepeat(const QKeyEvent *event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0; ///< timestamp of the last key release, in milliseconds
};
