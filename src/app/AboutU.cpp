/*
 * Builds a small dialog of fixed size that shows the program's icon, name, version, rights notice
 * and terms, and closes through its OK button. The constructor does all the work: it places each
 * widget by pixel coordinates as a child of the dialog, which therefore deletes them. The terms
 * and the icon come from static functions that need no dialog, and the icon's resource is
 * registered before it is first loaded.
 */
#include "AboutU.h"

#include "model/product.h"

#include "display/fonts.h"
#include "display/readonlytext.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(place);
    label->adjustSize();
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    // Set before the labels are made: makeLabel() sizes each one once, to its text in the font
    // inherited from the dialog.
    setFont(windowFont(11));
    setFixedSize(358, 286);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 342, 225);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(icon());
    Image1->setGeometry(32, 32, 32, 32);

    ProductName =
        makeLabel(this, QStringLiteral("ProductName"), QStringLiteral("Pomerand"), {88, 32});
    Version = makeLabel(this, QStringLiteral("Version"),
                        QStringLiteral("Version ") + productVersion(), {88, 51});

    Copyright = new QLabel(makersNotice(), this);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->setWordWrap(true);
    Copyright->setGeometry(64, 78, 209, 26);

    Comments = makeReadOnlyText(QStringLiteral("Comments"), this);
    QPalette face = Comments->palette();
    // Gives the text box the dialog's own background colour. This changes only a copy of the
    // palette, so it has to be set back on the widget.
    face.setColor(QPalette::Base, palette().color(QPalette::Window));
    Comments->setPalette(face);
    Comments->setPlainText(commentLines().join(QLatin1Char('\n')));
    Comments->setGeometry(23, 128, 313, 97);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(128, 247, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList TFormAbout::commentLines()
{
    return {
        QStringLiteral("本ソフトは個人・眼科医院で無料でご使用頂けます。"),
        QStringLiteral("但し、次の条件に該当する場合はご使用をご遠慮下さい。"),
        QStringLiteral("・他者が権利を有するプログラム等を改変の有無を問わず"),
        QStringLiteral("無断で販売等をする個人・団体"),
        QStringLiteral("・一項に該当する者を容認して利益を享受する個人・団体"),
        QStringLiteral("他の詳しい条件等は、付属ドキュメントを参照下さい。"),
    };
}

// Outside any namespace, as the resource's init function is declared at global scope.
static bool registerIconResource()
{
    // The resource sits in a static library: without this reference the linker may drop it.
    Q_INIT_RESOURCE(pomerand);
    return true;
}

QPixmap TFormAbout::icon()
{
    // A local static is initialised once, on the first call, so the resource is registered before
    // the pixmap below looks it up and later calls skip that step.
    static const bool registered = registerIconResource();
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral(":/pomerand.png"));
}
