#include "heldkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

HeldKeys::HeldKeys(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool HeldKeys::isRepeat(const QKeyEvent *event) const
{
    // On X11 Qt now and then misses a repeat that the server sent as a release and a press of
    // their own. Such a pair shares one timestamp, which no hand letting go of a key and pressing
    // it again can do. A timestamp of 0 is no time at all: an event made up by a program.
    return event->isAutoRepeat() || (event->key() == m_releasedKey && event->timestamp() != 0 &&
                                     event->timestamp() == m_releasedAt);
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto *release = static_cast<QKeyEvent *>(event);
        m_releasedKey = release->key();
        m_releasedAt = release->timestamp();
    }
    return QObject::eventFilter(watched, event);
}
