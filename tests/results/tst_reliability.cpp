#include "results/reliability.h"

#include <QtTest>

namespace {

ReliabilitySummary summaryOf(CheckTally fixation, CheckTally blank, CheckTally reshown,
                             CheckTally retest = {})
{
    ReliabilitySummary summary;
    summary.checksOn = true;
    summary.fixationLosses = fixation;
    summary.falsePositives = blank;
    summary.falseNegatives = reshown;
    summary.confirmedMisses = retest;
    return summary;
}

Presentation shown(PresentationKind kind, bool answered)
{
    Presentation presentation;
    presentation.kind = kind;
    presentation.answered = answered;
    return presentation;
}

} // namespace

Q_DECLARE_METATYPE(ReliabilitySummary)

class TestReliability : public QObject
{
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void panelLines_data();
    void panelLines();
    void summary_countsJudgedChecksOnly();
};

void TestReliability::verdict_data()
{
    QTest::addColumn<ReliabilitySummary>("summary");
    QTest::addColumn<bool>("failed");
    const CheckTally none{0, 10};
    QTest::newRow("all well") << summaryOf(none, none, none) << false;
    QTest::newRow("fixation losses 19 %") << summaryOf({19, 100}, none, none) << false;
    QTest::newRow("fixation losses 20 %") << summaryOf({20, 100}, none, none) << true;
    QTest::newRow("fixation losses 1 of 5") << summaryOf({1, 5}, none, none) << true;
    QTest::newRow("fixation losses 1 of 6") << summaryOf({1, 6}, none, none) << false;
    QTest::newRow("fixation losses 4 of 4: too few") << summaryOf({4, 4}, none, none) << false;
    QTest::newRow("false positives 14 %") << summaryOf(none, {14, 100}, none) << false;
    QTest::newRow("false positives 15 %") << summaryOf(none, {15, 100}, none) << true;
    QTest::newRow("false positives 1 of 5") << summaryOf(none, {1, 5}, none) << true;
    QTest::newRow("false positives 3 of 4: too few") << summaryOf(none, {3, 4}, none) << false;
    QTest::newRow("false negatives 32 %") << summaryOf(none, none, {32, 100}) << false;
    QTest::newRow("false negatives 33 %") << summaryOf(none, none, {33, 100}) << true;
    QTest::newRow("false negatives 1 of 5") << summaryOf(none, none, {1, 5}) << false;
    QTest::newRow("false negatives 2 of 6") << summaryOf(none, none, {2, 6}) << true;
    QTest::newRow("false negatives 2 of 4: too few") << summaryOf(none, none, {2, 4}) << false;
    QTest::newRow("confirmed misses judge nothing")
        << summaryOf(none, none, none, {30, 30}) << false;
}

void TestReliability::verdict()
{
    QFETCH(ReliabilitySummary, summary);
    QTEST(checksFailed(summary), "failed");
    QTEST(reliabilityLines(summary).contains(UnreliableWarning.toString()), "failed");
}

void TestReliability::panelLines_data()
{
    QTest::addColumn<ReliabilitySummary>("summary");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("checks off") << ReliabilitySummary() << QStringList();
    QTest::newRow("reliable") << summaryOf({1, 10}, {1, 10}, {0, 3}, {3, 5})
                              << QStringList{"固視不良 1/10", "偽陽性 1/10", "偽陰性 0/3",
                                             "再検査で確認された見落とし 3/5"};
    QTest::newRow("not reliable")
        << summaryOf({2, 10}, {1, 10}, {0, 3}, {3, 5})
        << QStringList{
               "固視不良 2/10", "偽陽性 1/10", "偽陰性 0/3", "再検査で確認された見落とし 3/5",
               "この結果は信頼できない可能性があります。休憩してから、もう一度テストして下さい。"};
}

void TestReliability::panelLines()
{
    QFETCH(ReliabilitySummary, summary);
    QTEST(reliabilityLines(summary), "lines");
}

void TestReliability::summary_countsJudgedChecksOnly()
{
    TestRecord record;
    record.settings.reliabilityChecks = true;
    record.presentations = {
        shown(PresentationKind::Grid, false),     shown(PresentationKind::Fixation, true),
        shown(PresentationKind::Fixation, false), shown(PresentationKind::Blank, true),
        shown(PresentationKind::Blank, false),    shown(PresentationKind::Blank, false),
        shown(PresentationKind::Reshown, false),  shown(PresentationKind::Reshown, true),
        shown(PresentationKind::Retest, false),   shown(PresentationKind::Retest, true),
        shown(PresentationKind::Retest, false),   shown(PresentationKind::Fixation, true),
    };
    record.ending = TestEnding::Stopped;
    record.dropped = 11; // the last fixation check, clicked but never judged
    const ReliabilitySummary summary = summarizeChecks(record);
    QVERIFY(summary.checksOn);
    QCOMPARE(summary.fixationLosses.failed, 1);
    QCOMPARE(summary.fixationLosses.judged, 2);
    QCOMPARE(summary.falsePositives.failed, 1);
    QCOMPARE(summary.falsePositives.judged, 3);
    QCOMPARE(summary.falseNegatives.failed, 1);
    QCOMPARE(summary.falseNegatives.judged, 2);
    QCOMPARE(summary.confirmedMisses.failed, 2);
    QCOMPARE(summary.confirmedMisses.judged, 3);
}

QTEST_APPLESS_MAIN(TestReliability)
#include "tst_reliability.moc"
