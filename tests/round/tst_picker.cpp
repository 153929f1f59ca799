#include "round/picker.h"
#include "round/tilecolors.h"
#include "round/tileopening.h"
#include "common/fakeclock.h"
#include "common/fixtures.h"
#include "common/scriptedrandom.h"
#include "data/gamestate.h"
#include "look/colornames.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr double Flash = 0.3;
constexpr qint64 JustOverFlash = Picker::FlashNs + 1;

QList<TilePlace> litTiles(const TileColors &tiles)
{
    QList<TilePlace> lit;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            if (tiles.color(column, row) == LitColor)
                lit << TilePlace{column, row};
        }
    }
    return lit;
}

} // namespace

class tst_Picker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startRestoresTilesAndSeedsFromTheClock();
    void flashLastsJustOverAThirdOfASecond();
    void drawsOnUsedTilesAreSkippedAtOnce_data();
    void drawsOnUsedTilesAreSkippedAtOnce();
    void stopLeavesTheLitTileLit();
    void neverLightsAUsedTileAndAtMostOne_data();
    void neverLightsAUsedTileAndAtMostOne();
    void startWhileRunningBeginsANewRun();
    void tileOpenedWhileLitStaysUsed();
    void boardBuiltDuringAFlashKeepsItsColors();
    void withEveryTileUsedThePickerIdles();
    void calmRunMovesTheLitTileWithoutChangingAColor_data();
    void calmRunMovesTheLitTileWithoutChangingAColor();
    void calmMovesAtMostThreeTimesASecond();
    void calmStopLeavesTheTileLitUntilOpened();
    void calmTakesEffectAtTheNextFlash_data();
    void calmTakesEffectAtTheNextFlash();

private:
    // A board build from these items, as the board window does it.
    void buildBoard(const QStringList &items);

    GameState *m_state = nullptr;
    TileColors *m_tiles = nullptr;
    FakeClock *m_clock = nullptr;
    ScriptedRandom *m_random = nullptr;
    Picker *m_picker = nullptr;
};

void tst_Picker::init()
{
    m_state = new GameState;
    m_tiles = new TileColors;
    m_clock = new FakeClock;
    m_random = new ScriptedRandom;
    m_picker = new Picker(*m_state, *m_tiles, *m_clock, *m_random);
    buildBoard(sampleItems());
}

void tst_Picker::cleanup()
{
    delete m_picker;
    delete m_random;
    delete m_clock;
    delete m_tiles;
    delete m_state;
}

void tst_Picker::buildBoard(const QStringList &items)
{
    fillQuestionSet(m_state->QAData, items);
    m_tiles->beginBuild();
    colorBoard(*m_tiles, m_state->QAData);
}

void tst_Picker::startRestoresTilesAndSeedsFromTheClock()
{
    m_state->QAData[colorSlot(2, 3)] = QStringLiteral("Gray");
    m_tiles->setColor(4, 1, LitColor); // left lit by an earlier run
    m_tiles->setColor(2, 3, 0x123456);
    m_random->scriptTiles({{5, 2}});

    m_picker->start();
    QVERIFY(m_state->PickerOn);
    QVERIFY(m_picker->isRunning());
    QCOMPARE(m_tiles->color(4, 1), Color2Num(QStringLiteral("Green")));
    QCOMPARE(m_tiles->color(2, 3), UsedColor);
    QCOMPARE(m_random->seeds, QList<quint64>{quint64(m_clock->nanoseconds())});
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{5, 2}}));
}

void tst_Picker::flashLastsJustOverAThirdOfASecond()
{
    m_random->scriptTiles({{1, 1}, {2, 2}});
    m_picker->start();
    m_clock->advance(Picker::FlashNs);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{1, 1}}));
    m_clock->advance(1);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{2, 2}}));
    QCOMPARE(m_tiles->color(1, 1), Color2Num(QStringLiteral("Green")));
}

void tst_Picker::drawsOnUsedTilesAreSkippedAtOnce_data()
{
    QTest::addColumn<QString>("colorName");
    QTest::newRow("opened tile") << QStringLiteral("Gray");
    QTest::newRow("misspelt colour") << QStringLiteral("green");
}

void tst_Picker::drawsOnUsedTilesAreSkippedAtOnce()
{
    QFETCH(QString, colorName);
    m_state->QAData[colorSlot(3, 3)] = colorName;
    m_state->QAData[colorSlot(6, 1)] = colorName;
    m_random->scriptTiles({{3, 3}, {6, 1}, {3, 3}, {7, 4}});

    const qint64 before = m_clock->nanoseconds();
    m_picker->start();
    QCOMPARE(m_clock->nanoseconds(), before);
    QCOMPARE(m_random->scriptLeft(), 0);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{7, 4}}));
    QCOMPARE(m_clock->pending(), 1);
}

void tst_Picker::stopLeavesTheLitTileLit()
{
    m_random->scriptTiles({{1, 1}, {2, 2}, {3, 3}});
    m_picker->start();
    m_clock->advanceSeconds(Flash + 0.01);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{2, 2}}));

    // The stop is seen at the end of the current flash, not at once.
    m_picker->stop();
    QVERIFY(!m_state->PickerOn);
    QVERIFY(m_picker->isRunning());
    m_clock->advanceSeconds(Flash);
    QVERIFY(!m_picker->isRunning());
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{2, 2}}));
    QCOMPARE(m_picker->litTile(), (TilePlace{2, 2}));
    QCOMPARE(m_clock->pending(), 0);

    m_clock->advanceSeconds(10);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{2, 2}}));
}

void tst_Picker::neverLightsAUsedTileAndAtMostOne_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("used");
    QTest::newRow("none used") << quint64(1) << 0;
    QTest::newRow("half used") << quint64(2) << 14;
    QTest::newRow("one left") << quint64(3) << 27;
}

void tst_Picker::neverLightsAUsedTileAndAtMostOne()
{
    QFETCH(quint64, seed);
    QFETCH(int, used);

    SystemRandom order;
    order.seed(seed);
    QList<TilePlace> usedTiles;
    while (usedTiles.size() < used) {
        const TilePlace tile{order.bounded(1, ColumnCount), order.bounded(1, RowCount)};
        if (!usedTiles.contains(tile)) {
            usedTiles << tile;
            openTile(*m_state, *m_tiles, tile.column, tile.row);
        }
    }

    QSet<int> seen;
    m_picker->start();
    for (int flash = 0; flash < 200; ++flash) {
        const QList<TilePlace> lit = litTiles(*m_tiles);
        QCOMPARE(lit.size(), 1);
        QVERIFY(!usedTiles.contains(lit.first()));
        QCOMPARE(lit.first().row >= 1 && lit.first().row <= RowCount, true);
        seen.insert(lit.first().column * 10 + lit.first().row);
        m_clock->advance(JustOverFlash);
    }
    // With draws uniform over the board, every unused tile comes up.
    QCOMPARE(seen.size(), TileCount - used);
}

void tst_Picker::startWhileRunningBeginsANewRun()
{
    m_random->scriptTiles({{1, 1}});
    m_picker->start();
    m_clock->advanceSeconds(0.1);

    m_random->scriptTiles({{4, 4}, {5, 3}});
    m_picker->start();
    QCOMPARE(m_random->seeds.size(), 2);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{4, 4}}));
    QCOMPARE(m_tiles->color(1, 1), Color2Num(QStringLiteral("Green")));

    // The first run's flash ends with nothing of its own to do.
    m_clock->advanceSeconds(0.25);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{4, 4}}));

    m_picker->stop();
    m_clock->advanceSeconds(Flash);
    QVERIFY(!m_picker->isRunning());
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{4, 4}}));
    QCOMPARE(m_clock->pending(), 0);
}

void tst_Picker::tileOpenedWhileLitStaysUsed()
{
    m_random->scriptTiles({{3, 2}, {3, 2}, {6, 4}});
    m_picker->start();
    m_clock->advanceSeconds(0.1);
    openTile(*m_state, *m_tiles, 3, 2);

    m_clock->advanceSeconds(Flash);
    QCOMPARE(m_tiles->color(3, 2), UsedColor);
    // Drawn again by the same run, it is skipped.
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{6, 4}}));
    QCOMPARE(m_picker->litTile(), (TilePlace{6, 4}));
}

void tst_Picker::boardBuiltDuringAFlashKeepsItsColors()
{
    m_random->scriptTiles({{2, 1}, {5, 4}});
    m_picker->start();
    m_clock->advanceSeconds(0.1);

    // A New Game with a file that puts a lit-looking tile at the same place.
    QStringList items = sampleItems(QStringLiteral("1024"), QStringLiteral("White"));
    items[colorSlot(5, 4)] = QStringLiteral("Blue");
    buildBoard(items);
    QCOMPARE(m_picker->litTile(), TilePlace());

    m_clock->advanceSeconds(Flash);
    QCOMPARE(m_tiles->color(2, 1), LitColor); // the new board's White, not the old Green
    QVERIFY(m_picker->isRunning());
    QCOMPARE(m_tiles->color(5, 4), LitColor);
    m_clock->advance(JustOverFlash);
    QCOMPARE(m_tiles->color(5, 4), Color2Num(QStringLiteral("Blue")));
}

void tst_Picker::withEveryTileUsedThePickerIdles()
{
    buildBoard(sampleItems(QStringLiteral("1024"), QStringLiteral("Gray")));
    m_picker->start();
    QVERIFY(m_picker->isRunning());
    QCOMPARE(m_random->scriptLeft(), 0);
    for (int i = 0; i < 5; ++i) {
        m_clock->advance(JustOverFlash);
        QVERIFY(litTiles(*m_tiles).isEmpty());
        QCOMPARE(m_clock->pending(), 1); // one wake-up a flash, no loop
    }

    // A new board brings tiles to light; the picker goes on with them.
    buildBoard(sampleItems());
    m_random->scriptTiles({{7, 3}});
    m_clock->advance(JustOverFlash);
    QCOMPARE(litTiles(*m_tiles), (QList<TilePlace>{{7, 3}}));

    buildBoard(sampleItems(QStringLiteral("1024"), QStringLiteral("Gray")));
    m_clock->advance(JustOverFlash);
    m_picker->stop();
    m_clock->advance(JustOverFlash);
    QVERIFY(!m_picker->isRunning());
    QVERIFY(litTiles(*m_tiles).isEmpty());
    QCOMPARE(m_clock->pending(), 0);
}

void tst_Picker::calmRunMovesTheLitTileWithoutChangingAColor_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("used");
    QTest::newRow("none used") << quint64(4) << 0;
    QTest::newRow("half used") << quint64(5) << 14;
    QTest::newRow("one left") << quint64(6) << 27;
}

void tst_Picker::calmRunMovesTheLitTileWithoutChangingAColor()
{
    QFETCH(quint64, seed);
    QFETCH(int, used);

    SystemRandom order;
    order.seed(seed);
    QList<TilePlace> usedTiles;
    while (usedTiles.size() < used) {
        const TilePlace tile{order.bounded(1, ColumnCount), order.bounded(1, RowCount)};
        if (!usedTiles.contains(tile)) {
            usedTiles << tile;
            openTile(*m_state, *m_tiles, tile.column, tile.row);
        }
    }
    std::array<quint32, ColumnCount * (RowCount + 1)> before{};
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row)
            before[std::size_t((column - 1) * (RowCount + 1) + row)] = m_tiles->color(column, row);
    }

    m_picker->setCalm(true);
    m_picker->start();
    QSignalSpy colorChanges(m_tiles, &TileColors::colorChanged);
    QSignalSpy moves(m_picker, &Picker::litMoved);
    QSet<int> seen;
    for (int step = 0; step < 200; ++step) {
        const TilePlace lit = m_picker->litTile();
        QVERIFY(!lit.isNull());
        QVERIFY(!usedTiles.contains(lit));
        QVERIFY(lit.row >= 1 && lit.row <= RowCount);
        seen.insert(lit.column * 10 + lit.row);
        m_clock->advance(Picker::CalmStepNs + 1);
        if (!(m_picker->litTile() == lit)) {
            QVERIFY(!moves.isEmpty());
            QCOMPARE(moves.last().at(0).value<TilePlace>(), lit);
            QCOMPARE(moves.last().at(1).value<TilePlace>(), m_picker->litTile());
        }
    }
    QCOMPARE(colorChanges.count(), 0);
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row)
            QCOMPARE(m_tiles->color(column, row), before[std::size_t((column - 1) * (RowCount + 1) + row)]);
    }
    QCOMPARE(seen.size(), TileCount - used);
}

void tst_Picker::calmMovesAtMostThreeTimesASecond()
{
    m_picker->setCalm(true);
    m_picker->start();
    QSignalSpy moves(m_picker, &Picker::litMoved);
    QList<qint64> at;
    connect(m_picker, &Picker::litMoved, this, [&] { at << m_clock->nanoseconds(); });
    m_clock->advanceSeconds(20);
    QVERIFY(moves.count() > 20);
    // In every second, however placed, at most three moves.
    for (qsizetype i = 3; i < at.size(); ++i)
        QVERIFY2(at[i] - at[i - 3] >= 1'000'000'000, qPrintable(QString::number(at[i] - at[i - 3])));
    QVERIFY(Picker::CalmStepNs * 3 > 1'000'000'000);
}

void tst_Picker::calmStopLeavesTheTileLitUntilOpened()
{
    m_picker->setCalm(true);
    m_random->scriptTiles({{1, 1}, {2, 2}, {3, 3}});
    m_picker->start();
    m_clock->advance(Picker::CalmStepNs + 1);
    QCOMPARE(m_picker->litTile(), (TilePlace{2, 2}));
    m_picker->stop();
    m_clock->advance(Picker::CalmStepNs + 1);
    QVERIFY(!m_picker->isRunning());
    QCOMPARE(m_clock->pending(), 0);
    m_clock->advanceSeconds(10);
    QCOMPARE(m_picker->litTile(), (TilePlace{2, 2}));
    QCOMPARE(m_tiles->color(2, 2), Color2Num(QStringLiteral("Green")));

    openTile(*m_state, *m_tiles, 2, 2);
    QCOMPARE(m_picker->litTile(), TilePlace());

    // A new run starts from nothing lit.
    m_random->scriptTiles({{4, 4}});
    QSignalSpy moves(m_picker, &Picker::litMoved);
    m_picker->start();
    QCOMPARE(m_picker->litTile(), (TilePlace{4, 4}));
    QCOMPARE(moves.count(), 1);
}

void tst_Picker::calmTakesEffectAtTheNextFlash_data()
{
    QTest::addColumn<bool>("calmFirst");
    QTest::newRow("flashing, then calm") << false;
    QTest::newRow("calm, then flashing") << true;
}

void tst_Picker::calmTakesEffectAtTheNextFlash()
{
    QFETCH(bool, calmFirst);
    m_picker->setCalm(calmFirst);
    m_random->scriptTiles({{3, 1}, {5, 4}});
    m_picker->start();
    QSignalSpy moves(m_picker, &Picker::litMoved);
    QCOMPARE(litTiles(*m_tiles), (calmFirst ? QList<TilePlace>() : QList<TilePlace>{{3, 1}}));
    m_picker->setCalm(!calmFirst);
    m_clock->advanceSeconds(0.1);
    QCOMPARE(m_picker->litTile(), (TilePlace{3, 1}));

    m_clock->advance(qMax(Picker::FlashNs, Picker::CalmStepNs) + 1);
    QCOMPARE(m_picker->litTile(), (TilePlace{5, 4}));
    // The flashed tile has its colour back; only a flashing run fills one.
    QCOMPARE(m_tiles->color(3, 1), Color2Num(QStringLiteral("Green")));
    QCOMPARE(litTiles(*m_tiles), (calmFirst ? QList<TilePlace>{{5, 4}} : QList<TilePlace>()));
    // A calm tile's frame is told of as it comes and as it goes.
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves.first().at(calmFirst ? 1 : 0).value<TilePlace>(), TilePlace());
    QCOMPARE(moves.first().at(calmFirst ? 0 : 1).value<TilePlace>(), (calmFirst ? TilePlace{3, 1} : TilePlace{5, 4}));
}

QTEST_GUILESS_MAIN(tst_Picker)
#include "tst_picker.moc"
