#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

/// The about box: product name, version, the maker's rights notice and short terms of use.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    /// The six lines of Comments, the short terms of use.
    static QStringList commentLines();
    /// The program's 32 by 32 pixel icon.
    static QPixmap icon();

    QFrame *Bevel1;
    QLabel *Image1;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Copyright;
    QPlainTextEdit *Comments;
    QPushButton *Button1;
};
