#pragma once

#include "platform.h"

/// The platform as the running program meets it: Qt's screens, dialogs and desktop services.
class QtPlatform : public Platform
{
public:
    QSize screenResolution() override;
    QSize printerResolution() override;
    QRect workArea() override;
    QMargins frameMargins(QWidget *window) override;
    QDateTime now() override;
    DateTimeFormats dateTimeFormats() override;
    void showMessage(QWidget *parent, const QString &text) override;
    Answer ask(QWidget *parent, const QString &text, bool withCancel,
               Answer preferred = Answer::Yes) override;
    int execModal(QDialog *dialog) override;
    QString saveFileName(QWidget *parent) override;
    QString exportFileName(QWidget *parent) override;
    QString openFileName(QWidget *parent) override;
    QStringList openFileNames(QWidget *parent) override;
    bool choosePrinter(QWidget *parent, QPrinter *printer) override;
    void beep() override;
    bool openUrl(const QUrl &url) override;
};
