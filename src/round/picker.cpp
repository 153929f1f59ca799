#include "round/picker.h"

#include "round/tilecolors.h"
#include "data/gamestate.h"
#include "look/colornames.h"
#include "ui/clock.h"
#include "ui/randomsource.h"

Picker::Picker(GameState &state, TileColors &tiles, Clock &clock, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_tiles(tiles)
    , m_clock(clock)
    , m_random(random)
{
}

void Picker::start()
{
    m_state.PickerOn = true;
    RandomPick();
}

void Picker::stop()
{
    m_state.PickerOn = false;
}

TilePlace Picker::litTile() const
{
    if (m_lit.isNull() || m_generation != m_tiles.generation())
        return {};
    const quint32 shown = m_tiles.color(m_lit.column, m_lit.row);
    if (m_filled ? shown != LitColor : shown == UsedColor)
        return {};
    return m_lit;
}

void Picker::setCalm(bool calm)
{
    if (m_calm == calm)
        return;
    m_calm = calm;
    Q_EMIT calmChanged(calm);
}

void Picker::setLit(TilePlace tile, bool filled)
{
    // Only a frame that shows needs telling: a filled tile's colour change
    // tells by itself, and an opened tile's frame has gone already.
    const TilePlace before = m_filled ? TilePlace() : litTile();
    m_lit = tile;
    m_filled = filled;
    const TilePlace after = tile.isNull() || filled ? TilePlace() : tile;
    if (!(before == after))
        Q_EMIT litMoved(before, after);
}

void Picker::RandomPick()
{
    m_state.PickerOn = true;
    ++m_run;
    setLit({}, false);
    colorQuestionTiles(m_tiles, m_state.QAData);
    m_random.seed(quint64(m_clock.nanoseconds()));
    setRunning(true);
    nextFlash();
}

void Picker::nextFlash()
{
    m_generation = m_tiles.generation();
    m_flashStart = m_clock.nanoseconds();
    m_step = m_calm ? CalmStepNs : FlashNs;

    bool anyUnused = false;
    for (int column = 1; column <= ColumnCount && !anyUnused; ++column) {
        for (int row = 1; row <= RowCount && !anyUnused; ++row)
            anyUnused = m_tiles.color(column, row) != UsedColor;
    }
    // With every tile used, drawing would never end: idle for a flash instead,
    // lighting nothing, and look again (a new board may have come).
    if (!anyUnused) {
        setLit({}, false);
    } else {
        TilePlace drawn;
        do {
            const int column = m_random.bounded(1, ColumnCount);
            const int row = m_random.bounded(1, RowCount);
            drawn = TilePlace{column, row};
        } while (m_tiles.color(drawn.column, drawn.row) == UsedColor);

        m_noted = m_tiles.color(drawn.column, drawn.row);
        setLit(drawn, !m_calm);
        if (!m_calm)
            m_tiles.setColor(drawn.column, drawn.row, LitColor);
    }

    const int run = m_run;
    m_clock.callAfter(m_step, this, [this, run] { endFlash(run); });
}

void Picker::endFlash(int run)
{
    if (run != m_run)
        return;
    const qint64 elapsed = m_clock.nanoseconds() - m_flashStart;
    if (elapsed <= m_step) {
        m_clock.callAfter(m_step - elapsed + 1, this, [this, run] { endFlash(run); });
        return;
    }
    if (!m_state.PickerOn) {
        finish();
        return;
    }
    // Give the colour back only if the tile still shows lit on the same board:
    // a tile opened during its flash stays used, and a board built during it
    // keeps its own colours.
    if (m_filled && m_generation == m_tiles.generation() && m_tiles.color(m_lit.column, m_lit.row) == LitColor)
        m_tiles.setColor(m_lit.column, m_lit.row, m_noted);
    nextFlash();
}

void Picker::finish()
{
    ++m_run;
    setRunning(false);
}

void Picker::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged(running);
}
