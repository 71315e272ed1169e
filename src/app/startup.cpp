#include "startup.h"

#include "Unit1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <fontconfig/fontconfig.h>

namespace {

/// Ends the loop once the window is on screen, after Qt has painted it there.
class ExposeWait : public QObject
{
public:
    explicit ExposeWait(QEventLoop &loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt paints the window in answer to this very event; the loop ends after that.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop &m_loop;
};

// Long enough for any window manager to map a window; the notice comes then at the latest.
constexpr int LongestWaitMs = 500;

} // namespace

std::thread readFontConfigurationAhead()
{
    // The configuration is read once per process, safely from any thread; Qt finds it read
    // when it first looks for a font.
    return std::thread([] { FcInit(); });
}

void showAtStartUp(TFormMain &FormMain)
{
    // The notice belongs to the main window, and a window manager keeps it above its owner
    // only if the owner is on screen when the notice comes: the main window is shown first.
    FormMain.show();
    // Building and showing the notice takes a while; done at once, it would hold back the
    // window system's work on the main window, which the user waits for first.
    QWindow *window = FormMain.windowHandle();
    if (window && !window->isExposed()) {
        QEventLoop loop;
        ExposeWait wait(loop);
        window->installEventFilter(&wait);
        QTimer::singleShot(LongestWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        window->removeEventFilter(&wait);
    }
    if (!FormMain.isVisible()) {
        // Closed by the window manager meanwhile: the application's quit came before its
        // event loop ran, and is asked for again, to come once it runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
        return;
    }
    FormMain.showNotice();
}

bool installQtTranslation(const QString &folder)
{
    // Named outright rather than chosen by the locale: the whole interface is Japanese
    // whatever language the desktop speaks. Dates keep following the locale.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
