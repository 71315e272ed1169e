#pragma once

#include "platform.h"

#include <QElapsedTimer>

/// The platform as the running program meets it: Qt's screens, dialogs and desktop services.
class QtPlatform : public Platform
{
public:
    QtPlatform();

    QSize screenResolution() override;
    QSize printerResolution() override;
    QRect workArea() override;
    QRect screenGeometry(const QPoint &place) override;
    QMargins frameMargins(QWidget *window) override;
    QDateTime now() override;
    qint64 elapsedMs() override;
    DateTimeFormats dateTimeFormats() override;
    QString historyFolder() override;
    void showMessage(QWidget *parent, const QString &text) override;
    Answer ask(QWidget *parent, const QString &text, bool withCancel) override;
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
};
