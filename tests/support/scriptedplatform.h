#pragma once

#include "app/platform.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

/// A platform that answers from queues and records what the program asked, so that window
/// tests run offscreen without anybody at the keyboard.
class ScriptedPlatform : public Platform
{
public:
    QSize screenResolution() override { return screenPpi; }
    QSize printerResolution() override { return printerPpi; }
    QRect workArea() override { return workRect; }
    QRect screenGeometry(const QPoint &place) override;
    void requestFrameMargins(QWidget *window) override { frameRequests << window; }
    QMargins frameMargins(QWidget *) override { return frame; }
    QDateTime now() override { return clock; }
    qint64 elapsedMs() override { return elapsed; }
    DateTimeFormats dateTimeFormats() override { return formats; }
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
    void beep() override { ++beeps; }
    bool openUrl(const QUrl &url) override;

    // What the machine reports.
    QSize screenPpi{96, 96};
    QSize printerPpi{600, 600};
    QRect workRect{0, 0, 1280, 984};
    /// The whole screens, the primary one first, of which workRect leaves out the task bar.
    QList<QRect> screens{{0, 0, 1280, 1024}};
    /// The frame a window manager says it will draw; offscreen windows get none all the same.
    QMargins frame;
    /// The system clock, which the user or the system may set at any time.
    QDateTime clock{QDate(2024, 4, 15), QTime(14, 3, 27)};
    /// The steady clock in ms, which only a test moves, and only forward; it counts from some
    /// moment long before the program started, as a real one does.
    qint64 elapsed = 123456789;
    DateTimeFormats formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    bool urlOpens = true;
    /// Where ended tests are kept; by default a temporary folder of this platform's own, made
    /// when first asked for and removed with the platform, never the user's data folder.
    QString history;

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
    /// What each folder dialog gives, "" for Cancel.
    QQueue<QString> folderNames;
    /// Each print dialog is handed to the next of these, which sets up the printer (for
    /// example PDF output to a file) and returns whether the user confirmed.
    QQueue<std::function<bool(QPrinter *)>> printerScript;
    int printDialogs = 0;
    /// The next print dialog is confirmed with PDF output into the file at path.
    void printToPdf(const QString &path);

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

private:
    std::unique_ptr<QTemporaryDir> m_historyRoot;
};
