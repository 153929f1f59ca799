#pragma once

#include "data/questionset.h"

#include <QObject>

class Clock;
class RandomSource;
class TileColors;
struct GameState;

// The random tile picker: lights unused question tiles one at a time, each
// for just over FlashNs, until PickerOn is cleared; the tile lit when the
// stop is seen stays lit. Waiting is left to the clock, so the program is
// idle between flashes and clicks are handled during them.
//
// Calm, it changes no tile's colour: the lit tile keeps its own and only the
// windows' frame marks it, moving on every CalmStepNs, so nothing on the
// board flashes.
class Picker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 FlashNs = 300'000'000;
    // At most three moves a second, with room to spare.
    static constexpr qint64 CalmStepNs = 400'000'000;

    Picker(GameState &state, TileColors &tiles, Clock &clock, RandomSource &random, QObject *parent = nullptr);

    // The heading tile of column 1: sets PickerOn and begins a new run.
    void start();
    // The heading tile of column 7: the run stops at the end of its flash.
    void stop();

    // A run: restores the question tiles from the question set, seeds the
    // generator from the clock and starts flashing. A run already going is
    // replaced by the new one.
    void RandomPick();

    bool isRunning() const { return m_running; }
    // The tile the current flash lights, or the one a stopped run left lit
    // while it still shows lit (calm: while it is unused); (0, 0) when there
    // is none.
    TilePlace litTile() const;

    // Takes effect from the next flash; a running run goes on.
    void setCalm(bool calm);
    bool isCalm() const { return m_calm; }

Q_SIGNALS:
    void runningChanged(bool running);
    void calmChanged(bool calm);
    // The lit tile moved without a colour changing (a calm run): both
    // places, either of them (0, 0).
    void litMoved(TilePlace from, TilePlace to);

private:
    void nextFlash();
    void endFlash(int run);
    void finish();
    void setRunning(bool running);
    void setLit(TilePlace tile, bool filled);

    GameState &m_state;
    TileColors &m_tiles;
    Clock &m_clock;
    RandomSource &m_random;

    int m_run = 0; // callbacks of replaced runs see a newer number and do nothing
    bool m_running = false;
    TilePlace m_lit;     // being lit, or (0, 0) while idling
    bool m_filled = false; // m_lit shows the lit colour, not just the frame
    bool m_calm = false;
    qint64 m_step = FlashNs; // the current flash's length
    quint32 m_noted = 0; // its colour before it was lit
    int m_generation = 0;
    qint64 m_flashStart = 0;
};
