#pragma once

#include "platform.h"

#include <QElapsedTimer>
#include <QSet>

#include <future>

/// The platform as the running program meets it: Qt's screens, dialogs and desktop services.
class QtPlatform : public Platform
{
public:
    /// Starts reading the default printer's resolution, which takes a while, beside the
    /// building of the windows. Make it once the application object exists.
    QtPlatform();
    ~QtPlatform() override;

    QSize screenResolution() override;
    QSize printerResolution() override;
    QRect workArea() override;
    QRect screenGeometry(const QPoint &place) override;
    void requestFrameMargins(QWidget *window) override;
    QMargins frameMargins(QWidget *window) override;
    QDateTime now() override;
    qint64 elapsedMs() override;
    DateTimeFormats dateTimeFormats() override;
    QString historyFolder() override;
    void showMessage(QWidget *parent, const QString &text) override;
    Answer ask(QWidget *parent, const QString &text, bool withCancel,
               Answer preferred = Answer::Yes) override;
    int execModal(QDialog *dialog) override;
    QString saveFileName(QWidget *parent) override;
    QString exportFileName(QWidget *parent) override;
    QString openFileName(QWidget *parent) override;
    QStringList openFileNames(QWidget *parent) override;
    QString folderName(QWidget *parent) override;
    bool choosePrinter(QWidget *parent, QPrinter *printer) override;
    void beep() override;
    bool openUrl(const QUrl &url) override;

private:
    QElapsedTimer m_elapsed;
    std::future<QSize> m_printerAtStart; ///< the first answer, read on a thread of its own
    QSet<quintptr> m_framesRequested;    ///< windows whose frame was asked for ahead of time
};
