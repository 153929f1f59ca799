#pragma once

#include "data/questionset.h"
#include "ui/randomsource.h"

#include <QList>

// Gives the draws it was told to, in order, then falls back on a seeded
// generator; records every seed it was given.
class ScriptedRandom final : public RandomSource
{
public:
    void seed(quint64 value) override;
    int bounded(int lowest, int highest) override;

    // Scripts draws that land on the given (column, row) tiles in order.
    void scriptTiles(const QList<TilePlace> &tiles);
    int scriptLeft() const { return int(m_draws.size()); }
    QList<quint64> seeds;

private:
    QList<int> m_draws;
    SystemRandom m_fallback;
};
