#include "app/qtplatform.h"
#include "app/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

/// Asks a question through the real message box and, while it is open, notes the texts of
/// its buttons (mnemonics taken out) and answers with the button of the given role.
struct AskedQuestion
{
    QStringList buttons;
    Platform::Answer answer;
};

AskedQuestion askNoting(bool withCancel, QMessageBox::StandardButton press)
{
    AskedQuestion asked{{}, Platform::Answer::Yes};
    QTimer::singleShot(0, [&asked, press] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            asked.buttons << QString(button->text()).remove(QLatin1Char('&'));
        box->button(press)->click();
    });
    // A box that did not open the way the timer expects must not hang the test.
    QTimer::singleShot(2000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QtPlatform platform;
    asked.answer = platform.ask(nullptr, QStringLiteral("終了しますか?"), withCancel);
    return asked;
}

/// Asks a question through the real message box with the given default answer and, while it
/// is open, presses Enter where the keyboard's focus is; the answer that Enter gave.
Platform::Answer askPressingEnter(bool withCancel, Platform::Answer preferred)
{
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    QTimer::singleShot(2000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QtPlatform platform;
    return platform.ask(nullptr, QStringLiteral("終了しますか？"), withCancel, preferred);
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT
private slots:
    void missingTranslationLeavesQuestionsWorking();
    void questionButtonsAreJapanese_data();
    void questionButtonsAreJapanese();
    void enterGivesPreferredAnswer_data();
    void enterGivesPreferredAnswer();
};

// Runs first, before any translation is installed: Qt's own English words remain.
void TestTranslation::missingTranslationLeavesQuestionsWorking()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!installQtTranslation(empty.path()));

    const AskedQuestion asked = askNoting(true, QMessageBox::No);
    QStringList buttons = asked.buttons;
    buttons.sort();
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("Cancel"), QStringLiteral("No"), QStringLiteral("Yes")}));
    QCOMPARE(asked.answer, Platform::Answer::No);
}

void TestTranslation::questionButtonsAreJapanese_data()
{
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    const QString yes = QStringLiteral("はい");
    const QString no = QStringLiteral("いいえ");
    const QString cancel = QStringLiteral("キャンセル");
    QTest::newRow("yes/no, no") << false << QStringList{yes, no} << int(QMessageBox::No)
                                << int(Platform::Answer::No);
    QTest::newRow("yes/no/cancel, cancel")
        << true << QStringList{yes, no, cancel} << int(QMessageBox::Cancel)
        << int(Platform::Answer::Cancel);
    QTest::newRow("yes/no/cancel, yes") << true << QStringList{yes, no, cancel}
                                        << int(QMessageBox::Yes) << int(Platform::Answer::Yes);
}

void TestTranslation::questionButtonsAreJapanese()
{
    QFETCH(bool, withCancel);
    QFETCH(QStringList, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    // The tests run in the C locale: the Japanese comes from the translation alone.
    static const bool loaded = installQtTranslation();
    QVERIFY(loaded);

    const AskedQuestion asked = askNoting(withCancel, QMessageBox::StandardButton(press));
    // The mnemonic's bracket, "はい(Y)", is the translation's own; only the word is checked.
    QStringList words;
    for (const QString &text : asked.buttons)
        words << text.section(QLatin1Char('('), 0, 0);
    words.sort();
    buttons.sort();
    QCOMPARE(words, buttons);
    QCOMPARE(int(asked.answer), answer);
}

void TestTranslation::enterGivesPreferredAnswer_data()
{
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<int>("preferred");
    QTest::newRow("yes/no, yes") << false << int(Platform::Answer::Yes);
    QTest::newRow("yes/no, no") << false << int(Platform::Answer::No);
    QTest::newRow("yes/no/cancel, no") << true << int(Platform::Answer::No);
    QTest::newRow("yes/no/cancel, cancel") << true << int(Platform::Answer::Cancel);
}

void TestTranslation::enterGivesPreferredAnswer()
{
    QFETCH(bool, withCancel);
    QFETCH(int, preferred);
    const auto answer = Platform::Answer(preferred);
    QCOMPARE(askPressingEnter(withCancel, answer), answer);
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
