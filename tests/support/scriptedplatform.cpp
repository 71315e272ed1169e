/*
 * Plays the user's part in window tests. Each dialog call first notes what was asked, where a
 * record is kept for it, then takes the next entry from its own queue, so answers must be queued
 * before the code under test opens the dialog. With an empty queue the shared check records a test
 * failure and the call returns its cancelling answer, which lets the program's flow unwind.
 */
#include "scriptedplatform.h"

#include <QDialog>
#include <QPrinter>
#include <QTest>

namespace {

// A flow that reaches a dialog the test did not answer for fails the test there, naming the
// dialog, instead of taking a made-up answer and going on.
template <class Queue> bool scripted(const Queue &queue, const QString &what)
{
    if (!queue.isEmpty())
        return true;
    // qFail only records the failure and returns, so callers must leave on false before they
    // dequeue from an empty queue.
    QTest::qFail(qPrintable(QStringLiteral("unscripted ") + what), __FILE__, __LINE__);
    return false;
}

} // namespace

QRect ScriptedPlatform::screenGeometry(const QPoint &place)
{
    for (const QRect &screen : std::as_const(screens))
        if (screen.contains(place))
            return screen;
    // A place off every screen gets the first one: with the default 1280 by 1024 screen, (1279, 0)
    // is inside and (1280, 0) falls back here.
    return screens.value(0);
}

void ScriptedPlatform::showMessage(QWidget *, const QString &text)
{
    messages << text;
}

Platform::Answer ScriptedPlatform::ask(QWidget *, const QString &text, bool, Answer preferred)
{
    questions << text;
    preferredAnswers << preferred;
    if (!scripted(answers, QStringLiteral("question: ") + text))
        return Answer::No;
    return answers.dequeue();
}

int ScriptedPlatform::execModal(QDialog *dialog)
{
    modalDialogs << dialog;
    if (!scripted(modalScript, QStringLiteral("modal window: ") + dialog->windowTitle()))
        return QDialog::Rejected;
    // The handler leaves the queue before it runs, so one that opens a further modal dialog gets
    // the next entry, not itself.
    return modalScript.dequeue()(dialog);
}

QString ScriptedPlatform::saveFileName(QWidget *)
{
    if (!scripted(saveNames, QStringLiteral("save dialog")))
        return QString();
    return saveNames.dequeue();
}

QString ScriptedPlatform::exportFileName(QWidget *)
{
    if (!scripted(exportNames, QStringLiteral("export dialog")))
        return QString();
    return exportNames.dequeue();
}

QString ScriptedPlatform::openFileName(QWidget *)
{
    if (!scripted(openNames, QStringLiteral("open dialog")))
        return QString();
    return openNames.dequeue();
}

QStringList ScriptedPlatform::openFileNames(QWidget *)
{
    if (!scripted(openNameLists, QStringLiteral("open dialog for several files")))
        return {};
    return openNameLists.dequeue();
}

QString ScriptedPlatform::folderName(QWidget *)
{
    if (!scripted(folderNames, QStringLiteral("folder dialog")))
        return QString();
    return folderNames.dequeue();
}

QString ScriptedPlatform::historyFolder()
{
    // A path set by the test is kept; otherwise the first call stores one, so later calls return
    // the same folder.
    if (history.isEmpty()) {
        m_historyRoot = std::make_unique<QTemporaryDir>();
        if (!m_historyRoot->isValid())
            QTest::qFail("no temporary folder for the history", __FILE__, __LINE__);
        history = m_historyRoot->filePath(QStringLiteral("history"));
    }
    return history;
}

bool ScriptedPlatform::choosePrinter(QWidget *, QPrinter *printer)
{
    ++printDialogs;
    if (!scripted(printerScript, QStringLiteral("print dialog")))
        return false;
    return printerScript.dequeue()(printer);
}

bool ScriptedPlatform::openUrl(const QUrl &url)
{
    openedUrls << url;
    return urlOpens;
}

void ScriptedPlatform::printToPdf(const QString &path)
{
    // The path is captured by value because the handler runs only when a print dialog opens, after
    // this call has returned.
    printerScript.enqueue([path](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    });
}
