#include "scriptedplatform.h"

#include <QDialog>

void ScriptedPlatform::showMessage(QWidget *, const QString &text)
{
    messages << text;
}

Platform::Answer ScriptedPlatform::ask(QWidget *, const QString &text, bool)
{
    questions << text;
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

int ScriptedPlatform::execModal(QDialog *dialog)
{
    modalDialogs << dialog;
    if (modalScript.isEmpty())
        return QDialog::Rejected;
    return modalScript.dequeue()(dialog);
}

QString ScriptedPlatform::saveFileName(QWidget *)
{
    return saveNames.isEmpty() ? QString() : saveNames.dequeue();
}

QString ScriptedPlatform::openFileName(QWidget *)
{
    return openNames.isEmpty() ? QString() : openNames.dequeue();
}

bool ScriptedPlatform::choosePrinter(QWidget *, QPrinter *printer)
{
    ++printDialogs;
    return !printerScript.isEmpty() && printerScript.dequeue()(printer);
}

bool ScriptedPlatform::openUrl(const QUrl &url)
{
    openedUrls << url;
    return urlOpens;
}
