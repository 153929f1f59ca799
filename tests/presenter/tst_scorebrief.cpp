/*
 * Fills a GameState in memory, plays two tiles for two teams on its Scoreboard, and checks the
 * texts that scoreBrief() makes of it. No panel or window takes part. The rows differ only in the
 * label of tile (2, 3), from which both the tile's worth and its line in the scored list follow.
 */
#include "common/fixtures.h"
#include "data/gamestate.h"
#include "presenter/scorebrief.h"

#include <QTest>

#include <memory>

// What the presenter's score panel says, from the game's state alone.
class tst_ScoreBrief : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tileWorthAndWhoScoredWhere_data();
    void tileWorthAndWhoScoredWhere();
};

void tst_ScoreBrief::tileWorthAndWhoScoredWhere_data()
{
    QTest::addColumn<QString>("label"); // of tile (2, 3), the one opened last
    QTest::addColumn<QString>("tile");
    QTest::addColumn<bool>("noNumber");
    QTest::addColumn<QStringList>("scored");

    const QString first = QStringLiteral("cat1 $100: Red +100, Blue -100");
    QTest::newRow("worth its number") << QStringLiteral("$300") << "cat2 $300: worth 300" << false
                                      << QStringList{first, QStringLiteral("cat2 $300: Blue +300")};
    // The CR LF becomes a space, and the worth is the 300 alone: the x2 after it multiplies
    // nothing.
    QTest::newRow("two lines, said on one") << QStringLiteral("300\r\nx2") << "cat2 300 x2: worth 300" << false
                                            << QStringList{first, QStringLiteral("cat2 300 x2: Blue +300")};
    // Blue is awarded here too, but an award of 0 adds no line to the list.
    QTest::newRow("no number: worth 0, and said why")
        << QStringLiteral("Bonus") << "cat2 Bonus: worth 0 (its label has no number)" << true
        << QStringList{first};
}

void tst_ScoreBrief::tileWorthAndWhoScoredWhere()
{
    QFETCH(QString, label);
    QFETCH(QString, tile);
    QFETCH(bool, noNumber);
    QFETCH(QStringList, scored);

    auto state = std::make_unique<GameState>();
    fillQuestionSet(state->QAData, sampleItems());
    state->QAData[labelSlot(1, 1)] = QStringLiteral("$100");
    state->QAData[labelSlot(2, 3)] = label;
    Scoreboard &scores = state->scores;
    scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    QCOMPARE(scoreBrief(*state).tile, QStringLiteral("No question to award yet"));

    scores.tileOpened({1, 1}, false);
    scores.awardCurrent(state->QAData, 0, false);
    // true takes the worth away instead of giving it: Blue, team 1 counted from 0, goes to -100.
    scores.awardCurrent(state->QAData, 1, true);
    scores.tileOpened({2, 3}, false);
    scores.awardCurrent(state->QAData, 1, false);

    const ScoreBrief brief = scoreBrief(*state);
    QCOMPARE(brief.tile, tile);
    QCOMPARE(brief.noNumber, noNumber);
    QCOMPARE(brief.scored, scored);
}

QTEST_GUILESS_MAIN(tst_ScoreBrief)
#include "tst_scorebrief.moc"
