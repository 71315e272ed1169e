#pragma once

#include <QDialog>
#include <QStringList>

class HeldKeys;
class QFrame;
class QPlainTextEdit;
class QPushButton;

/// The notice window: the terms of use at start-up, later the dialog of each guidance step.
class TFormGuide : public QDialog
{
    Q_OBJECT
public:
    /// A notice window over parent (the main window), whose held keys answer nothing.
    TFormGuide(const HeldKeys &heldKeys, QWidget *parent);

    /// The 21 lines of the start-up notice; empty strings stand for empty lines.
    static QStringList noticeLines();

    /// Replaces the text of MemoMain, one entry per line (a long line wraps).
    void setLines(const QStringList &lines);
    /// The text of MemoMain, one entry per line.
    QStringList lines() const;

    /// Places the window centred on its parent's current bounds and shows it, not modally.
    void showNotice();

    /// While true, Cancel ends the program; the first OK clears it for good.
    bool fClose;

    QPlainTextEdit *MemoMain;
    QFrame *Panel2;
    QPushButton *Button1;
    QPushButton *Button2;

public slots:
    /// OK: asks for the mask view, clears fClose, hides the window and ends a modal showing
    /// with OK.
    void Button1Click();
    /// Cancel: asks to end the program while fClose is true; ends a modal showing with Cancel.
    void Button2Click();

signals:
    /// OK was pressed: the test range is to be shown again.
    void okPressed();
    /// Cancel was pressed while it ends the program. Sent once the dialog's own event loop
    /// has ended, so that the program may close from its slot.
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void centreOn(const QRect &bounds);

    const HeldKeys &m_heldKeys;
};
