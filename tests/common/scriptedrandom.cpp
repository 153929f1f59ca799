/*
 * Plays back scripted draws in order and, once they are used up, draws from a generator that
 * seeding resets without touching the script.
 */
#include "common/scriptedrandom.h"

void ScriptedRandom::seed(quint64 value)
{
    seeds.append(value);
    m_fallback.seed(value);
}

int ScriptedRandom::bounded(int lowest, int highest)
{
    if (m_draws.isEmpty())
        return m_fallback.bounded(lowest, highest);
    const int draw = m_draws.takeFirst();
    Q_ASSERT(draw >= lowest && draw <= highest);
    return draw;
}

void ScriptedRandom::scriptTiles(const QList<TilePlace> &tiles)
{
    // A new script replaces whatever is left of the old one.
    m_draws.clear();
    for (const TilePlace &tile : tiles)
        m_draws << tile.column << tile.row;
}
