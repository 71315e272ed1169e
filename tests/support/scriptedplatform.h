#pragma once

#include "app/platform.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

/// A platform that answers from queues and records what the program asked, so that window
/// tests run offscreen without anybody at the keyboard.
class ScriptedPlatform : public Platform
{
public:
    QSize screenResolution() override { return screenPpi; }
    QSize printerResolution() override { return printerPpi; }
    QRect workArea() override { return workRect; }
    void requestFrameMargins(QWidget *window) override { frameRequests << window; }
    QMargins frameMargins(QWidget *) override { return frame; }
    QDateTime now() override { return clock; }
    DateTimeFormats dateTimeFormats() override { return formats; }

    void showMessage(QWidget *parent, const QString &text) override;
    Answer ask(QWidget *parent, const QString &text, bool withCancel,
               Answer preferred = Answer::Yes) override;
    int execModal(QDialog *dialog) override;
    QString saveFileName(QWidget *parent) override;
    QString exportFileName(QWidget *parent) override;
    QString openFileName(QWidget *parent) override;
    QStringList openFileNames(QWidget *parent) override;
    bool choosePrinter(QWidget *parent, QPrinter *printer) override;
    void beep() override { ++beeps; }
    bool openUrl(const QUrl &url) override;

    // What the machine reports.
    QSize screenPpi{96, 96};
    QSize printerPpi{600, 600};
    QRect workRect{0, 0, 1280, 984};
    /// The frame a window manager says it will draw; offscreen windows get none all the same.
    QMargins frame;
    QDateTime clock{QDate(2024, 4, 15), QTime(14, 3, 27)};
    DateTimeFormats formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    bool urlOpens = true;

    // What the user will answer, first in first out. A dialog that finds its queue empty
    // fails the test and is answered No, Rejected or "" so that the flow can end.
    QQueue<Answer> answers;
    /// Each modal dialog is handed to the next of these, which returns its result.
    QQueue<std::function<int(QDialog *)>> modalScript;
    QQueue<QString> saveNames;
    QQueue<QString> exportNames;
    QQueue<QString> openNames;
    /// What each multiple-selection open dialog gives, an empty list for Cancel.
    QQueue<QStringList> openNameLists;
    /// Each print dialog is handed to the next of these, which sets up the printer (for
    /// example PDF output to a file) and returns whether the user confirmed.
    QQueue<std::function<bool(QPrinter *)>> printerScript;
    int printDialogs = 0;

    // What the program asked.
    QStringList messages;
    QStringList questions;
    /// The default answer of each question, the one Enter would give.
    QList<Answer> preferredAnswers;
    QList<QDialog *> modalDialogs;
    QList<QUrl> openedUrls;
    /// The windows whose frame was asked for ahead of their first showing.
    QList<QWidget *> frameRequests;
    int beeps = 0;
};
