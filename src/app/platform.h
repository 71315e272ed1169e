#pragma once

#include "results/report.h"

#include <QDateTime>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QPrinter;
class QWidget;

/// Everything the program asks of the desktop, behind one seam so that tests can answer
/// for the user and the machine.
class Platform
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };

    virtual ~Platform() = default;

    /// Logical pixels per inch of the screen, horizontal and vertical.
    virtual QSize screenResolution() = 0;
    /// Logical pixels per inch of the default printer, horizontal and vertical.
    virtual QSize printerResolution() = 0;
    /// The primary screen less the task bar and docked bars, in screen pixels.
    virtual QRect workArea() = 0;
    /// The whole screen that shows the place, both in screen pixels; the primary screen when
    /// none does.
    virtual QRect screenGeometry(const QPoint &place) = 0;
    /// Asks the window manager ahead of time for the frame it will put around the top-level
    /// window, so that frameMargins() finds the answer there instead of waiting for it.
    virtual void requestFrameMargins(QWidget *window) { Q_UNUSED(window); }
    /// The frame that the window manager will put around the top-level window, asked before
    /// the window is first shown, in screen pixels; none without a window manager, or when
    /// it does not tell.
    virtual QMargins frameMargins(QWidget *window) = 0;
    /// The clock, for seeding the random generator and dating reports.
    virtual QDateTime now() = 0;
    /// Milliseconds from some fixed moment on a clock that only runs forward, for measuring
    /// intervals: unlike now(), it does not move when the system clock is set.
    virtual qint64 elapsedMs() = 0;
    /// The user's short date and long time formats, for dating reports.
    virtual DateTimeFormats dateTimeFormats() = 0;
    /// The folder that keeps every ended test: "history" in the program's own data folder.
    virtual QString historyFolder() = 0;

    /// Plain message box with an OK button, captioned with the application title.
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    /// Confirmation box with Yes and No (and Cancel when asked); the button of the answer
    /// given as preferred is the default, the one that Enter presses.
    virtual Answer ask(QWidget *parent, const QString &text, bool withCancel,
                       Answer preferred = Answer::Yes) = 0;
    /// Shows a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int execModal(QDialog *dialog) = 0;
    /// Asks for a file name to save to, with the default extension "txt"; empty when cancelled.
    virtual QString saveFileName(QWidget *parent) = 0;
    /// Asks for a file name to export a test's record to, with the default extension
    /// "ovfx.json"; empty when cancelled.
    virtual QString exportFileName(QWidget *parent) = 0;
    /// Asks for an existing file to open; empty when cancelled.
    virtual QString openFileName(QWidget *parent) = 0;
    /// Asks for one or more existing OVFX files ("*.ovfx.json") to open; empty when cancelled.
    virtual QStringList openFileNames(QWidget *parent) = 0;
    /// Asks for an existing folder to write files into; empty when cancelled.
    virtual QString folderName(QWidget *parent) = 0;
    /// Lets the user choose and set up a printer; false when cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter *printer) = 0;

    /// The desktop's default beep.
    virtual void beep() = 0;
    /// Opens a web address with the desktop's default handler; false when that failed.
    virtual bool openUrl(const QUrl &url) = 0;
};
