#pragma once

#include <QDialog>
#include <QStringList>

class TFormMain;
class QFrame;
class QPlainTextEdit;
class QPushButton;

/// The notice window: the terms of use at start-up, later the dialog of each guidance step.
class TFormGuide : public QDialog
{
    Q_OBJECT
public:
    /// A notice window that belongs to the main window and is parented to it.
    explicit TFormGuide(TFormMain &main);
    TFormGuide(TFormMain &main, QWidget *parent);

    /// The 21 lines of the start-up notice; empty strings stand for empty lines.
    static QStringList noticeLines();

    /// Replaces the text of MemoMain, one entry per line (a long line wraps).
    void setLines(const QStringList &lines);
    /// The text of MemoMain, one entry per line.
    QStringList lines() const;

    /// Places the window centred on the main window's current bounds and shows it, not modally.
    void showNotice();

    /// While true, Cancel ends the program; the first OK clears it for good.
    bool fClose;

    QPlainTextEdit *MemoMain;
    QFrame *Panel2;
    QPushButton *Button1;
    QPushButton *Button2;

public slots:
    /// OK: draws the mask view, clears fClose, hides the window and ends a modal showing with OK.
    void Button1Click();
    /// Cancel: ends the program while fClose is true; ends a modal showing with Cancel.
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void centreOn(const QRect &bounds);
    void placeButton2();

    TFormMain &m_main;
};
