#pragma once

#include "model/linelist.h"

#include <QDialog>

class TFormMain;
class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

/// The report window: shows a copy of the report, modally, with save and print commands.
class TFormReport : public QDialog
{
    Q_OBJECT
public:
    /// A hidden report window that belongs to the main window and is parented to it.
    explicit TFormReport(TFormMain &main);

    /// Shows the lines in MemoReport, each followed by CR LF, replacing what it held.
    void setReport(const LineList &lines);
    /// The lines last given to setReport; one empty line before the first.
    LineList lines() const;

    /// Centres the window on the owner window's outer frame, in screen pixels.
    void placeOver(const QWidget &owner);

    QPlainTextEdit *MemoReport;
    QMenuBar *MainMenu1;
    QMenu *F1;
    QAction *S1;
    QAction *TextPrint;
    QAction *PicturePrint;
    QAction *N1;
    QAction *C1;

public slots:
    /// Saves the report as a result file.
    void S1Click();
    /// Prints the main window's report as text.
    void TextPrintClick();
    /// Prints the main window's result as a one-page picture.
    void PicturePrintClick();
    /// Closes the window, ending a modal showing.
    void C1Click();

private:
    TFormMain &m_main;
    LineList m_lines;
};
