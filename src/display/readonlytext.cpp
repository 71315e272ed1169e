/*
 * Sets up a scrolling text box that its parent owns.
 */
#include "readonlytext.h"

#include <QPlainTextEdit>

QPlainTextEdit *makeReadOnlyText(const QString &name, QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar appearing later would narrow the text and rewrap it.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return text;
}
