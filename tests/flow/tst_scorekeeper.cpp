/*
 * Presses the scoring keys on the board and on the question window and compares the teams' scores,
 * the tile colours and the strips after them. A test calls startGame() first, which loads the
 * questions and teams and only then builds the ScoreKeeper on the game's round and windows.
 * Awards, corrections and tile openings share one undo order, so the expected values depend on
 * each step before them.
 */
#include "flow/scorekeeper.h"
#include "board/tile.h"
#include "round/tilecolors.h"
#include "common/fixtures.h"
#include "common/heldkey.h"
#include "common/testgame.h"
#include "look/colornames.h"
#include "room/scorestrip.h"
#include "ui/heldkeys.h"

#include <QTest>

#include <memory>

// The scoring keys on the room's windows, as the presenter presses them.
class tst_ScoreKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keysScoreFromEitherWindowAndUndoInOrder();
    void undoingTheOpenQuestionsOpeningGoesBackToTheBoard();
    void withoutTeamsTheKeysAreNotTaken();
    void heldKeysScoreAndUndoOnce();

private:
    void startGame(const QStringList &teams);
    // Gives null if the question window has no child of that name.
    QWidget *field(const char *name) const { return m_game->question.findChild<QWidget *>(QLatin1String(name)); }
    QList<qint64> scores() const;

    // The keeper refers to parts of the game, so it is declared after it and destroyed before it;
    // cleanup() keeps the same order.
    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<ScoreKeeper> m_keeper;
};

void tst_ScoreKeeper::init()
{
    m_game = std::make_unique<TestGame>();
}

void tst_ScoreKeeper::cleanup()
{
    m_keeper.reset();
    m_game.reset();
}

// The keeper is made here and not in init() because the teams differ from test to test. They are
// set before it is built, and an empty list is allowed: the strips then stay hidden.
void tst_ScoreKeeper::startGame(const QStringList &teams)
{
    QStringList items = sampleItems();
    // Makes tile (2, 1) worth 300 points, the amount the tests below expect for each award.
    items[labelSlot(2, 1)] = QStringLiteral("$300");
    items[labelSlot(4, 3)] = QStringLiteral("Bonus\r\ndouble");
    fillQuestionSet(m_game->state.QAData, items);
    m_game->state.scores.setTeams(teams);
    m_keeper = std::make_unique<ScoreKeeper>(m_game->round, m_game->board, m_game->question);
    m_game->board.show();
    m_game->board.SetupGrid();
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->board));
}

// The scores in team order, so key 1 belongs to index 0, key 2 to index 1 and so on.
QList<qint64> tst_ScoreKeeper::scores() const
{
    QList<qint64> all;
    for (const Team &team : m_game->state.scores.teams())
        all << team.score;
    return all;
}

void tst_ScoreKeeper::keysScoreFromEitherWindowAndUndoInOrder()
{
    startGame({QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Green")});
    QVERIFY(m_keeper->boardStrip().isVisible());
    const TileColors &colors = m_game->round.tileColors();
    // Kept from before the opening, to show later that undoing the opening restores this very
    // colour.
    const quint32 loaded = colors.color(2, 1);

    m_game->board.tile(2, 1)->click();
    QVERIFY(m_game->question.isVisible());
    QVERIFY(m_keeper->questionStrip().isVisible());
    // Whichever field has the focus.
    QTest::keyClick(field("Text3"), Qt::Key_2);
    // Shift with 1 takes the points away where 1 would give them. Key 2 gave Blue 300 and this
    // takes 300 from Red, hence -300, 300, 0.
    QTest::keyClick(field("Text1"), Qt::Key_Exclam, Qt::ShiftModifier);
    QCOMPARE(scores(), (QList<qint64>{-300, 300, 0}));

    // Just closed: the keys still award it, on the board.
    QTest::keyClick(field("Text1"), Qt::Key_Escape);
    QVERIFY(m_game->board.isVisible());
    QTest::keyClick(&m_game->board, Qt::Key_3);
    // There is no ninth team, so this key changes nothing; the 300 for Green comes from key 3
    // alone.
    QTest::keyClick(&m_game->board, Qt::Key_9);
    QCOMPARE(scores(), (QList<qint64>{-300, 300, 300}));
    // Made directly on the scores and not by a key, yet it must take its place in the same undo
    // order.
    m_game->state.scores.correct(0, 25);

    // The correction, the three awards, then the opening: newest first.
    for (const QList<qint64> &after : {QList<qint64>{-300, 300, 300}, QList<qint64>{-300, 300, 0},
                                       QList<qint64>{0, 300, 0}, QList<qint64>{0, 0, 0}}) {
        // The first press takes back the correction, the next ones Green's 300, Red's -300 and
        // Blue's 300. The tile stays used all the while, as its opening is older than all four.
        QTest::keyClick(&m_game->board, Qt::Key_Backspace);
        QCOMPARE(scores(), after);
        QCOMPARE(colors.color(2, 1), UsedColor);
    }
    // Ctrl+Z undoes as Backspace does. This fifth undo reaches the opening and gives the tile its
    // colour back.
    QTest::keyClick(&m_game->board, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(colors.color(2, 1), loaded);
    // Nothing is left to award.
    QTest::keyClick(&m_game->board, Qt::Key_1);
    QCOMPARE(scores(), (QList<qint64>{0, 0, 0}));

    // A label without a number is worth 0; S hides the strip and shows it.
    m_game->board.tile(4, 3)->click();
    QTest::keyClick(field("Text1"), Qt::Key_1);
    QCOMPARE(scores(), (QList<qint64>{0, 0, 0}));
    // The award is still recorded, with 0 points, and not dropped.
    QCOMPARE(m_game->state.scores.history().back().points, 0);
    m_game->state.scores.correct(0, 50);
    QTest::keyClick(field("Text1"), Qt::Key_Escape);
    QTest::keyClick(&m_game->board, Qt::Key_S);
    QVERIFY(!m_keeper->boardStrip().isVisible());
    QTest::keyClick(&m_game->board, Qt::Key_S);
    QVERIFY(m_keeper->boardStrip().isVisible());
    QTest::keyClick(&m_game->board, Qt::Key_F);
    QVERIFY(m_keeper->standings().isVisible());
    // Equal scores share a rank, marked with "=": Blue and Green are both second behind Red's 50.
    QCOMPARE(m_keeper->standings().lines(), (QStringList{"1  Red  50", "=2  Blue  0", "=2  Green  0"}));
}

// Tile (1, 1) is opened twice, and the undo steps come off newest first. The first Backspace takes
// back the second opening, which had found the tile already used, and closes the question. The
// second takes back the first opening, and only then is the tile free again.
void tst_ScoreKeeper::undoingTheOpenQuestionsOpeningGoesBackToTheBoard()
{
    startGame({QStringLiteral("Red")});
    m_game->board.tile(1, 1)->click();
    m_game->board.show();
    m_game->question.nextQuestion();
    // (1, 1) again, now used: its undo leaves it used.
    m_game->board.tile(1, 1)->click();
    QVERIFY(m_game->question.isVisible());
    QTest::keyClick(field("Text3"), Qt::Key_Backspace);
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->question.isVisible());
    QVERIFY(m_game->board.isVisible());
    QCOMPARE(m_game->round.tileColors().color(1, 1), UsedColor);
    QTest::keyClick(&m_game->board, Qt::Key_Backspace);
    QVERIFY(m_game->round.tileColors().color(1, 1) != UsedColor);
}

void tst_ScoreKeeper::withoutTeamsTheKeysAreNotTaken()
{
    startGame({});
    QVERIFY(!m_keeper->boardStrip().isVisible());
    m_game->board.tile(1, 1)->click();
    QVERIFY(!m_keeper->questionStrip().isVisible());
    QTest::keyClick(field("Text1"), Qt::Key_Escape);
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_Backspace, Qt::Key_F, Qt::Key_S})
        QTest::keyClick(&m_game->board, key);
    // Still used, so Backspace did not undo the opening, as it would have with teams.
    QCOMPARE(m_game->round.tileColors().color(1, 1), UsedColor);
    QVERIFY(!m_keeper->standings().isVisible());
    QVERIFY(!m_keeper->boardStrip().isVisible());
}

void tst_ScoreKeeper::heldKeysScoreAndUndoOnce()
{
    // Nothing is called on it; it only has to exist while the keys are held, so it lives for the
    // whole test.
    const HeldKeys held;
    startGame({QStringLiteral("Red"), QStringLiteral("Blue")});
    m_game->board.tile(2, 1)->click();
    QVERIFY(m_game->question.isVisible());

    // X's repeats read apart are not new presses: one award, one undo.
    holdKeyReadApart(m_game->question.windowHandle(), Qt::Key_2, 20);
    // If a repeat counted as a press, Blue would have 600 or more.
    QCOMPARE(scores(), (QList<qint64>{0, 300}));
    holdKeyReadApart(m_game->question.windowHandle(), Qt::Key_Backspace, 20, 3000);
    // A second undo would have reached the opening and closed the question window.
    QCOMPARE(scores(), (QList<qint64>{0, 0}));
    // The opening is still there to undo.
    QVERIFY(m_game->question.isVisible());
}

QTEST_MAIN(tst_ScoreKeeper)
#include "tst_scorekeeper.moc"
