#pragma once

#include "model/linelist.h"

#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

/// The report window: shows a copy of the report, modally, with save and print commands.
class TFormReport : public QDialog
{
    Q_OBJECT
public:
    /// A hidden report window owned by parent, normally the main window.
    explicit TFormReport(QWidget *parent);

    /// Shows the lines in MemoReport, each followed by CR LF, replacing what it held.
    void setReport(const LineList &lines);
    /// The lines last given to setReport; one empty line before the first.
    LineList lines() const;

    /// Shows the reliability checks' lines in a panel below the report, outside MemoReport;
    /// no lines hide the panel.
    void setReliability(const QStringList &lines);
    /// The lines the reliability panel shows; empty while it is hidden.
    QStringList reliability() const;

    /// Shows a line above the report, outside MemoReport, that says the test was stopped;
    /// an empty line hides it.
    void setStopNotice(const QString &line);
    /// The line the stop notice shows; empty while it is hidden.
    QString stopNotice() const;
    /// Shows picture above the report, at its own size; a null image hides it.
    void setPicture(const QImage &picture);
    /// The picture on show; a null image while it is hidden.
    QImage picture() const;

    /// Centres the window on the owner window's outer frame, in screen pixels.
    void placeOver(const QWidget &owner);

    QPlainTextEdit *MemoReport;
    QLabel *ReliabilityPanel;
    QLabel *StopNotice;
    QLabel *ResultPicture;
    QMenuBar *MainMenu1;
    QMenu *F1;
    QAction *S1;
    QAction *E1;
    QAction *TextPrint;
    QAction *PicturePrint;
    QAction *N1;
    QAction *C1;

signals:
    /// The user asked to save the shown report as a result file.
    void saveRequested(const LineList &lines);
    /// The user asked to export the test's record as an OVFX file.
    void exportRequested();
    /// The user asked to print the result as text.
    void textPrintRequested();
    /// The user asked to print the result as a one-page picture.
    void picturePrintRequested();

public slots:
    /// Asks for the shown report to be saved as a result file.
    void S1Click();
    /// Asks for the test's record to be exported.
    void E1Click();
    /// Asks for the result to be printed as text.
    void TextPrintClick();
    /// Asks for the result to be printed as a one-page picture.
    void PicturePrintClick();
    /// Closes the window, ending a modal showing.
    void C1Click();

private:
    LineList m_lines;
    QImage m_picture;
    QSize m_sizeWithoutPicture;
};
