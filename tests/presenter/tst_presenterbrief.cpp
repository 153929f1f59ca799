/*
 * Pins the wording the presenter reads: what Forward does next, what the room sees, the card with
 * a question's texts, the tiles left and the time a question has been open. Each test starts from
 * a fresh GameState filled with sample items and hands it to presenterBrief together with a
 * PresenterSituation, which adds what the caller knows beside the state: an open question, the
 * picker, the lit tile and the covers. No window is built, so the tests run without a GUI
 * application.
 */
#include "look/colornames.h"
#include "round/tilecolors.h"
#include "round/tileopening.h"
#include "common/fixtures.h"
#include "data/gamestate.h"
#include "data/showntext.h"
#include "presenter/presenterbrief.h"

#include <QTest>

#include <memory>

// What the presenter's screen says, read from the game's state alone.
class tst_PresenterBrief : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void forwardSaysWhatTheKeyDoes_data();
    void forwardSaysWhatTheKeyDoes();
    void openQuestionShowsItsAnswerWhateverTheRoomSees();
    void litTileIsReadAhead();
    void usedAndLitTilesAreCounted();
    void longTextsAreCutAsTheGameCutsThem();
    void elapsedTimeReadsAsAClock_data();
    void elapsedTimeReadsAsAClock();

private:
    GameState &state() { return *m_holder; }
    std::unique_ptr<GameState> m_holder;
};

void tst_PresenterBrief::init()
{
    // Runs before each test and each data row, so a QIndex or AnswerShown set by one row cannot
    // leak into the next.
    m_holder = std::make_unique<GameState>();
    fillQuestionSet(state().QAData, sampleItems());
}

void tst_PresenterBrief::forwardSaysWhatTheKeyDoes_data()
{
    QTest::addColumn<bool>("questionOpen");
    QTest::addColumn<bool>("answerShown");
    QTest::addColumn<bool>("pickerRunning");
    QTest::addColumn<TilePlace>("lit");
    QTest::addColumn<QString>("forward");
    QTest::addColumn<QString>("roomSees");

    QTest::addRow("board, picker idle") << false << false << false << TilePlace() << "Forward starts the picker"
                                        << "The room sees the board";
    // The lit tile alone does not decide: {2, 3} with the picker running gives "stops the picker",
    // and the same tile with the picker idle, in the next row, gives "opens the lit tile".
    QTest::addRow("board, picker flashing") << false << false << true << TilePlace{2, 3} << "Forward stops the picker"
                                            << "The room sees the board, the picker flashing";
    QTest::addRow("board, tile left lit") << false << false << false << TilePlace{2, 3}
                                          << "Forward opens the lit tile for the room" << "The room sees the board";
    QTest::addRow("question") << true << false << false << TilePlace() << "Forward shows the answer to the room"
                              << "The room sees the question, not the answer";
    QTest::addRow("answer") << true << true << false << TilePlace() << "Forward back to the board"
                            << "The room sees the question and its answer";
    // A picker left running while a question is open flashes on the hidden
    // board: the question decides.
    QTest::addRow("question over a running picker") << true << false << true << TilePlace{5, 1}
                                                    << "Forward shows the answer to the room"
                                                    << "The room sees the question, not the answer";
}

void tst_PresenterBrief::forwardSaysWhatTheKeyDoes()
{
    QFETCH(bool, questionOpen);
    QFETCH(bool, answerShown);
    QFETCH(bool, pickerRunning);
    QFETCH(TilePlace, lit);
    QFETCH(QString, forward);
    QFETCH(QString, roomSees);

    state().AnswerShown = answerShown;
    // Set for the board rows too, where no question is open: whether one is open must come from
    // the situation, not from QIndex.
    state().QIndex = qint16(questionSlot(4, 2));
    PresenterSituation situation{questionOpen, pickerRunning, lit, 20, false};
    const PresenterBrief brief = presenterBrief(state(), situation);
    QCOMPARE(brief.forward, forward);
    QCOMPARE(brief.roomSees, roomSees);

    // Under the covers Forward plays nothing on, whatever the game stands at.
    situation.breakClock = true;
    QCOMPARE(presenterBrief(state(), situation).forward,
             QStringLiteral("Forward does nothing during the break (Escape or T ends it)"));
    QCOMPARE(presenterBrief(state(), situation).roomSees, QStringLiteral("The room sees the break clock"));
    // The flags pile up: breakClock stays true while standings is set, and both stay true under
    // roomBlank. Each step thus shows that the later cover wins over those beneath it.
    situation.standings = true;
    QCOMPARE(presenterBrief(state(), situation).forward, QStringLiteral("Forward takes the standings down"));
    QVERIFY(presenterBrief(state(), situation).roomSees.contains(QLatin1String("standings")));
    situation.roomBlank = true;
    QVERIFY2(presenterBrief(state(), situation).roomSees.contains(QLatin1String("BLANK")),
             "a blanked room is said whatever it would show");
    QCOMPARE(presenterBrief(state(), situation).forward, QStringLiteral("Forward does nothing while the room is black"));
}

void tst_PresenterBrief::openQuestionShowsItsAnswerWhateverTheRoomSees()
{
    TileColors tiles;
    colorBoard(tiles, state().QAData);
    // Opening greys the record's colour slot; the texts stay.
    openTile(state(), tiles, 3, 2);
    // The card has to be the same for both values: only the room depends on AnswerShown.
    for (const bool answerShown : {false, true}) {
        state().AnswerShown = answerShown;
        const PresenterBrief brief = presenterBrief(state(), {true, false, {}, unusedTiles(tiles), false});
        QCOMPARE(brief.cardTitle, QStringLiteral("Open question"));
        QCOMPARE(brief.card.heading, state().QAData[categorySlot(3, 2)] + " -- " + state().QAData[labelSlot(3, 2)]);
        QCOMPARE(brief.card.question, state().QAData[questionSlot(3, 2)]);
        QCOMPARE(brief.card.answer, state().QAData[answerSlot(3, 2)]);
    }
}

void tst_PresenterBrief::litTileIsReadAhead()
{
    // The last question opened is not the one the presenter reads ahead.
    state().QIndex = qint16(questionSlot(1, 1));
    const PresenterBrief lit = presenterBrief(state(), {false, false, {6, 4}, 28, false});
    QCOMPARE(lit.card.question, state().QAData[questionSlot(6, 4)]);
    QCOMPARE(lit.card.answer, state().QAData[answerSlot(6, 4)]);

    // QIndex still names tile 1, 1 here, yet the card stays empty because no question is open and
    // no tile is lit.
    const PresenterBrief none = presenterBrief(state(), {false, false, {}, 28, false});
    QCOMPARE(none.cardTitle, QStringLiteral("No question open"));
    QVERIFY(none.card.isEmpty());
}

void tst_PresenterBrief::usedAndLitTilesAreCounted()
{
    QStringList items = sampleItems();
    // A misspelt colour shows as used, and the picker skips it: so does the count.
    items[colorSlot(7, 4)] = QStringLiteral("green");
    // The refill has to come before colorBoard, which takes the tiles' colours from QAData.
    fillQuestionSet(state().QAData, items);
    TileColors tiles;
    colorBoard(tiles, state().QAData);
    QCOMPARE(unusedTiles(tiles), TileCount - 1);

    openTile(state(), tiles, 1, 1);
    openTile(state(), tiles, 2, 3);
    // Being lit does not use a tile up: 28 less the misspelt one and the two opened leaves 25,
    // with 4, 4 still counted.
    tiles.setColor(4, 4, LitColor);
    QCOMPARE(unusedTiles(tiles), TileCount - 3);
    QCOMPARE(presenterBrief(state(), {false, false, {}, unusedTiles(tiles), false}).tilesLeft,
             QStringLiteral("25 of 28 tiles left"));
}

void tst_PresenterBrief::longTextsAreCutAsTheGameCutsThem()
{
    for (const LongTextSet &set : longTextSets()) {
        fillQuestionSet(state().QAData, set.items);
        // Tile 3, 2 is the one looked at for each set, so a set's long slot has to show up in this
        // tile's card.
        const PresenterCard card = tileCard(state(), 3, 2);
        const QString &item = state().QAData[set.slot];
        const QString shown = shownText(item, fieldOfSlot(set.slot));
        // The heading joins category and label, so a cut text is only part of it, while question
        // and answer have to match whole.
        QVERIFY2(card.heading.contains(shown) || card.question == shown || card.answer == shown, qPrintable(set.name));
        QVERIFY2(card.heading.size() + card.question.size() + card.answer.size() < 3 * LongestShownText, qPrintable(set.name));
    }
}

void tst_PresenterBrief::elapsedTimeReadsAsAClock_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("untilNext");

    QTest::addRow("just opened") << 0.0 << "0:00" << 1.0;
    // At 0.75 s the clock still reads 0:00, and the next change is 0.25 s away.
    QTest::addRow("within a second") << 0.75 << "0:00" << 0.25;
    QTest::addRow("seconds") << 7.0 << "0:07" << 1.0;
    // 750.5 s is 12 minutes and 30.5 s: the half second is dropped from the text and leaves 0.5 s
    // to wait.
    QTest::addRow("minutes") << 750.5 << "12:30" << 0.5;
    QTest::addRow("an hour and more") << 3723.0 << "1:02:03" << 1.0;
    // A negative time is shown as zero and waits a full second, so no caller gets a negative or
    // zero delay from it.
    QTest::addRow("clock behind the opening") << -2.0 << "0:00" << 1.0;
}

void tst_PresenterBrief::elapsedTimeReadsAsAClock()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QFETCH(double, untilNext);

    // The fractions in the rows (0.75, 0.5, 0.25) are exact in binary, so the conversion to whole
    // nanoseconds loses nothing and exact comparison holds.
    const auto ns = qint64(seconds * 1e9);
    QCOMPARE(elapsedText(ns), text);
    QCOMPARE(untilNextSecond(ns), qint64(untilNext * 1e9));
}

QTEST_GUILESS_MAIN(tst_PresenterBrief)
#include "tst_presenterbrief.moc"
