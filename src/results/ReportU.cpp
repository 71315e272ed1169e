#include "ReportU.h"

#include "display/fonts.h"
#include "display/readonlytext.h"
#include "results/report.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QAction *addItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

} // namespace

TFormReport::TFormReport(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("レポート"));
    setFont(windowFont(11));

    MemoReport = makeReadOnlyText(QStringLiteral("MemoReport"), this);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    F1 = MainMenu1->addMenu(QStringLiteral("ファイル(&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    S1 = addItem(F1, QStringLiteral("S1"), QStringLiteral("保存(&S)"));
    E1 = addItem(F1, QStringLiteral("E1"), QStringLiteral("OVFX形式で書き出し(&E)..."));
    TextPrint = addItem(F1, QStringLiteral("TextPrint"), QStringLiteral("テキスト印刷(&T)"));
    PicturePrint =
        addItem(F1, QStringLiteral("PicturePrint"), QStringLiteral("ピクチャー印刷(&P)"));
    N1 = F1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    C1 = addItem(F1, QStringLiteral("C1"), QStringLiteral("閉じる(&C)"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    ResultPicture = new QLabel(this);
    ResultPicture->setObjectName(QStringLiteral("ResultPicture"));
    ResultPicture->setAlignment(Qt::AlignCenter);
    ResultPicture->hide();
    layout->addWidget(ResultPicture);

    // Both at the report's size, 10 points, so that they read as part of the result and not
    // as small print.
    const auto noteLabel = [this](const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setFont(windowFont(13));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(6, 4, 6, 4);
        label->hide();
        return label;
    };
    StopNotice = noteLabel(QStringLiteral("StopNotice"));
    layout->addWidget(StopNotice);
    layout->addWidget(MemoReport, 1);
    ReliabilityPanel = noteLabel(QStringLiteral("ReliabilityPanel"));
    layout->addWidget(ReliabilityPanel);

    connect(S1, &QAction::triggered, this, &TFormReport::S1Click);
    connect(E1, &QAction::triggered, this, &TFormReport::E1Click);
    connect(TextPrint, &QAction::triggered, this, &TFormReport::TextPrintClick);
    connect(PicturePrint, &QAction::triggered, this, &TFormReport::PicturePrintClick);
    connect(C1, &QAction::triggered, this, &TFormReport::C1Click);

    // The client area below the menu bar is 425 by 366, as the menu bar lies outside it.
    resize(425, 366 + MainMenu1->sizeHint().height());
    setReport({QString()});
}

void TFormReport::setReport(const LineList &lines)
{
    m_lines = lines;
    MemoReport->setPlainText(reportText(lines));
}

void TFormReport::setReliability(const QStringList &lines)
{
    ReliabilityPanel->setText(lines.join(QLatin1Char('\n')));
    ReliabilityPanel->setVisible(!lines.isEmpty());
}

QStringList TFormReport::reliability() const
{
    return ReliabilityPanel->isHidden() ? QStringList()
                                        : ReliabilityPanel->text().split(QLatin1Char('\n'));
}

void TFormReport::setStopNotice(const QString &line)
{
    StopNotice->setText(line);
    StopNotice->setVisible(!line.isEmpty());
}

QString TFormReport::stopNotice() const
{
    return StopNotice->isHidden() ? QString() : StopNotice->text();
}

void TFormReport::setPicture(const QImage &picture)
{
    m_picture = picture;
    ResultPicture->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    ResultPicture->setVisible(!picture.isNull());
    // The window grows for the picture and takes its former size back without it.
    if (!picture.isNull()) {
        if (!m_sizeWithoutPicture.isValid())
            m_sizeWithoutPicture = size();
        resize(std::max(width(), picture.width() + 8),
               std::max(height(), picture.height() + 366 + MainMenu1->sizeHint().height()));
    } else if (m_sizeWithoutPicture.isValid()) {
        resize(m_sizeWithoutPicture);
        m_sizeWithoutPicture = QSize();
    }
}

QImage TFormReport::picture() const
{
    return m_picture;
}

LineList TFormReport::lines() const
{
    return m_lines;
}

void TFormReport::placeOver(const QWidget &owner)
{
    // Before the first showing the frame is unknown and the outer size is the client size.
    QRect place(QPoint(), frameGeometry().size());
    place.moveCenter(owner.frameGeometry().center());
    move(place.topLeft());
}

void TFormReport::S1Click()
{
    // No test for an empty report here: the window only ever opens with a complete one.
    emit saveRequested(lines());
}

void TFormReport::E1Click()
{
    emit exportRequested();
}

void TFormReport::TextPrintClick()
{
    emit textPrintRequested();
}

void TFormReport::PicturePrintClick()
{
    emit picturePrintRequested();
}

void TFormReport::C1Click()
{
    // reject(), as the title-bar close button does: it hides the window and ends exec().
    reject();
}
