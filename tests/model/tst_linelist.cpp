/*
 * Checks a list of text lines whose copies and ranges may share one text. Lines are appended
 * singly, as a string list or as another list, or come from splitting a text; mid takes a range
 * and removeLast shortens the list. Throughout, a change to one list must not show in another, and
 * an empty line must count as a line.
 */
#include "model/linelist.h"

#include "linelisttesting.h"

#include <QtTest>

class TestLineList : public QObject
{
    Q_OBJECT

private slots:
    void appendedLines_readBack();
    void range_keepsItsLines_whenTheListChanges();
    void linesOfTheListItself_areCopied();
    void fromText_atMost_keepsFirstLinesAndLast_data();
    void fromText_atMost_keepsFirstLinesAndLast();
    void removeLast_takesTheLastLineOnly();
};

void TestLineList::appendedLines_readBack()
{
    LineList lines;
    lines << QStringLiteral("見出し") << QString() << QStringView(u"    3,    4");
    lines << QStringList{QStringLiteral("a"), QString()};
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), QStringLiteral("見出し"));
    QVERIFY(lines.at(1).isEmpty());
    QCOMPARE(lines.at(2), QStringLiteral("    3,    4"));
    QVERIFY(lines.last().isEmpty());
    const QStringList expected{QStringLiteral("見出し"), QString(), QStringLiteral("    3,    4"),
                               QStringLiteral("a"), QString()};
    QCOMPARE(lines.toStringList(), expected);
    QCOMPARE(LineList(expected), lines);
    // An empty line is a line: one more or one fewer makes another list.
    QVERIFY(LineList(expected.mid(0, 4)) != lines);

    lines.clear();
    QVERIFY(lines.isEmpty());
    QCOMPARE(lines.begin(), lines.end());
}

void TestLineList::range_keepsItsLines_whenTheListChanges()
{
    LineList file = LineList::fromText(QStringLiteral("head\r\n    0,    0\r\n    7,    5\r\nsum"));
    const LineList misses = file.mid(1, 2);
    QCOMPARE(misses, LineList({QStringLiteral("    0,    0"), QStringLiteral("    7,    5")}));
    QCOMPARE(file.mid(3), LineList({QStringLiteral("sum")}));

    // Both share one text; adding to either leaves the other as it was.
    LineList grown = misses;
    grown << QStringLiteral("   19,   14");
    file << QStringLiteral("more");
    QCOMPARE(misses.toStringList(), QStringList({"    0,    0", "    7,    5"}));
    QCOMPARE(grown.toStringList(), QStringList({"    0,    0", "    7,    5", "   19,   14"}));
    // The four lines read from the text and the one added; the longer list grown from the range
    // has not touched them.
    QCOMPARE(file.size(), 5);
    QCOMPARE(file.last(), QStringLiteral("more"));

    file.clear();
    QCOMPARE(misses.size(), 2);
    QCOMPARE(misses.last(), QStringLiteral("    7,    5"));
}

void TestLineList::linesOfTheListItself_areCopied()
{
    LineList lines{QStringLiteral("one"), QStringLiteral("two")};
    // Growing the text moves it, away from where a line taken from it pointed.
    for (int i = 0; i < 200; ++i)
        lines << lines.at(i);
    QCOMPARE(lines.size(), 202);
    // Each pass appends line i as line i + 2, so even lines are "one" and odd ones "two". A line
    // read from the old place of the text after it had moved would break this pattern.
    QCOMPARE(lines.at(200), QStringLiteral("one"));
    QCOMPARE(lines.at(201), QStringLiteral("two"));

    LineList twice{QStringLiteral("a"), QStringLiteral("b")};
    // Only the two lines there at the start are to be appended, although the list being read is
    // the one that grows.
    twice << twice;
    QCOMPARE(twice.toStringList(), QStringList({"a", "b", "a", "b"}));
}

void TestLineList::fromText_atMost_keepsFirstLinesAndLast_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // with at most 3 lines and the last

    QTest::newRow("fewer") << "a\nb" << QStringList{"a", "b"};
    // Four lines are the first three and the last, so none is dropped. With six, as in the next
    // row, the fourth and fifth go.
    QTest::newRow("one more, so all") << "a\nb\nc\nd\r\n" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("more") << "a\nb\nc\nd\ne\nf" << QStringList{"a", "b", "c", "f"};
    QTest::newRow("more, CR LF at the end") << "a\nb\nc\nd\ne\r\n"
                                            << QStringList{"a", "b", "c", "e"};
    QTest::newRow("more, CR at the end") << "a\rb\rc\rd\re\r" << QStringList{"a", "b", "c", "e"};
    // The first CR LF ends the line "e" and the second ends an empty line, which is therefore the
    // last. A single break at the end of the text starts no further line.
    QTest::newRow("more, the last one empty") << "a\nb\nc\nd\ne\r\n\r\n"
                                              << QStringList{"a", "b", "c", ""};
    QTest::newRow("more, LF CR at the end is two breaks")
        << "a\nb\nc\nd\ne\n\r" << QStringList{"a", "b", "c", ""};
    // The first CR ends "e" by itself, and the CR LF after it ends an empty line: a CR pairs only
    // with an LF that follows it directly.
    QTest::newRow("more, CR before CR LF") << "a\nb\nc\nd\ne\r\r\n"
                                           << QStringList{"a", "b", "c", ""};
}

void TestLineList::fromText_atMost_keepsFirstLinesAndLast()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(LineList::fromText(text, 3), lines);
    // Without a bound every line is kept, and the first and last are the same.
    const LineList all = LineList::fromText(text);
    // The bound must not change which line counts as the last, whatever breaks the text ends with.
    QCOMPARE(all.first(), lines.first());
    QCOMPARE(all.last(), lines.last());
}

void TestLineList::removeLast_takesTheLastLineOnly()
{
    LineList lines{QStringLiteral("    0,    0"), QStringLiteral("    7,    5")};
    const LineList copy = lines;
    lines.removeLast();
    QCOMPARE(lines.toStringList(), QStringList{"    0,    0"});
    QCOMPARE(copy.size(), 2); // a copy keeps its lines
    lines << QStringLiteral("    3,    1");
    QCOMPARE(lines.toStringList(), QStringList({"    0,    0", "    3,    1"}));

    // A range of another list ends before that list's text does: what follows stays readable.
    const LineList whole{QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("ccc")};
    // The range ends in the middle of the text "whole" was made with. Removing "bb" and adding
    // "dddd" must neither bring back "ccc" in the range nor write over it in the whole list.
    LineList front = whole.mid(0, 2);
    front.removeLast();
    front << QStringLiteral("dddd");
    QCOMPARE(front.toStringList(), QStringList({"a", "dddd"}));
    QCOMPARE(whole.toStringList(), QStringList({"a", "bb", "ccc"}));
    // Removing the last remaining line must leave a list without lines, not one that holds an
    // empty line.
    front.removeLast();
    front.removeLast();
    QVERIFY(front.isEmpty());
}

QTEST_APPLESS_MAIN(TestLineList)
#include "tst_linelist.moc"
