#include "UnitGuide.h"

#include "display/fonts.h"
#include "display/readonlytext.h"
#include "heldkeys.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormGuide::TFormGuide(const HeldKeys &heldKeys, QWidget *parent)
    : QDialog(parent), m_heldKeys(heldKeys)
{
    setWindowTitle(QStringLiteral("お願い"));
    setFont(windowFont(11));

    MemoMain = makeReadOnlyText(QStringLiteral("MemoMain"), this);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::NoFrame);
    Panel2->setFixedHeight(40);

    Button1 = new QPushButton(QStringLiteral("&OK"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(75, 25);
    Button1->setDefault(true);

    Button2 = new QPushButton(QStringLiteral("&Cancel"), Panel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFixedSize(75, 25);

    // OK keeps its place from the left edge, Cancel its distance from the right edge; between
    // them at least a small gap, which sets how narrow the window may become.
    auto *buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(88, 7, 87, 8);
    buttons->setSpacing(0);
    buttons->addWidget(Button1);
    buttons->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MemoMain, 1);
    layout->addWidget(Panel2);

    // Held keys are watched wherever the focus may be: a focused button takes Enter itself.
    for (QWidget *watched : std::initializer_list<QWidget *>{this, MemoMain, Button1, Button2})
        watched->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &TFormGuide::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormGuide::Button2Click);

    resize(501, 333);
    setLines(noticeLines());
    FormCreate();
}

void TFormGuide::FormCreate()
{
    fClose = true;
}

QStringList TFormGuide::noticeLines()
{
    // One line of the notice per source line, unbroken.
    // clang-format off
    return {
        QStringLiteral("本プログラムは、緑内障をできるだけ早く自身で気づくことを目的としております。"),
        QStringLiteral("テストの結果、盲点付近以外で認識できない点がある場合などは、眼科の受診をお勧めします。"),
        QStringLiteral("たとえ、本プログラムで異常が認められない場合でも、目に違和感がある場合は早期に受診する事を"),
        QStringLiteral("お勧めします。"),
        QStringLiteral("また、このテストは診断の代わりではありません。診断は医療機関で行って頂きますようお願いします。"),
        QString(),
        QStringLiteral("＜ご注意＞"),
        QStringLiteral("本プログラムは、個人および眼科医院では無料で自由にご使用頂けます。"),
        QStringLiteral("ただし、許可なく本プログラムを販売することはご遠慮下さい。"),
        QStringLiteral("医療行為の費用を除き、本プログラムの使用に対して料金を徴収することもご遠慮下さい。"),
        QStringLiteral("また、大変申し訳ありませんが、次の条件に該当する場合はご使用をご遠慮下さい。"),
        QStringLiteral("・他者が権利を有するプログラム等を改変の有無を問わず無断で販売等をする個人・団体"),
        QStringLiteral("・前項に該当する者を容認して利益を享受する個人・団体"),
        QStringLiteral("なお、本プログラムを使用したことにより生じたいかなる損害につきましても、"),
        QStringLiteral("一切の責任を負いかねますので、あらかじめご了承下さい。"),
        QString(),
        QStringLiteral("＜お願い＞"),
        QStringLiteral("現時点で眼科の医師などによる監修などを受けておりません。もし、眼科医の方が使用されてお気づ"),
        QStringLiteral("きの点等がありましたら、アドバイス等頂ければ幸いです。"),
        QString(),
        QStringLiteral("終了する場合は、[Cancel]ボタンをクリックしてください。"),
    };
    // clang-format on
}

void TFormGuide::setLines(const QStringList &lines)
{
    MemoMain->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TFormGuide::lines() const
{
    return MemoMain->toPlainText().split(QLatin1Char('\n'));
}

void TFormGuide::showNotice()
{
    const QRect bounds = parentWidget() ? parentWidget()->frameGeometry() : frameGeometry();
    centreOn(bounds);
    show();
    // The frame is known only once the window is shown; it widens the window a little.
    centreOn(bounds);
}

void TFormGuide::centreOn(const QRect &bounds)
{
    QRect place(QPoint(), frameGeometry().size());
    place.moveCenter(bounds.center());
    move(place.topLeft());
}

void TFormGuide::Button1Click()
{
    const bool modal = isModal();
    emit okPressed();
    fClose = false;
    hide();
    if (modal)
        done(QDialog::Accepted);
}

void TFormGuide::Button2Click()
{
    if (fClose) {
        // Queued: when Cancel ends a modal showing, the main window must not close while
        // the dialog's own event loop is still running inside one of its handlers.
        QMetaObject::invokeMethod(
            this, [this] { emit quitRequested(); }, Qt::QueuedConnection);
    }
    if (isModal())
        done(QDialog::Rejected);
}

void TFormGuide::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts in the text, which leaves Enter to the OK button; a button that
    // kept the focus from the last showing would take Enter for itself.
    MemoMain->setFocus();
}

bool TFormGuide::eventFilter(QObject *watched, QEvent *event)
{
    // A held key repeats itself; its repeats are no new answer. Otherwise Enter held in step 1
    // would answer step 2 as soon as it opens, and the test would start unread. Enter and
    // Return are dropped; a repeated access key is taken as a plain key, which answers nothing.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (m_heldKeys.isRepeat(key)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
