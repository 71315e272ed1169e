#pragma once

class QPlainTextEdit;
class QString;
class QWidget;

/// The read-only text box of the notice, report and about windows: lines wrap at its width,
/// the vertical scroll bar always shows and there is never a horizontal one.
QPlainTextEdit *makeReadOnlyText(const QString &name, QWidget *parent);
