#pragma once

#include "data/questionset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a tile is worth: the first whole number in its label ("$200" and
// "400<BR>x2" are worth 200 and 400). A label without one is worth 0; a
// number too long to count with saturates at MaxTileValue.
inline constexpr qint64 MaxTileValue = 999'999'999;
qint64 tileValue(const QString &label);
bool hasTileValue(const QString &label);

// As many teams as the scoring keys reach, 1 to 8; the command line and the
// presenter's panel take no more.
inline constexpr int MaxTeams = 8;

// A team name as shown: trimmed, one line, at most this long.
inline constexpr qsizetype LongestTeamName = 40;
QString teamName(const QString &typed);

// Why `name`, as teamName() shows it, cannot be a team's beside `others`:
// it holds a control character or a direction control (which would turn
// the scores shown after it around), or it is one of `others` but for
// case. Empty when it can. The reason never quotes such a character.
QString teamNameProblem(const QString &name, const QStringList &others);

// A list as --teams gives it: names separated by commas, empty ones
// skipped; a name in double quotes may hold commas, and "" in it stands
// for one double quote. `error`, when not empty, says why the list was
// refused, and `names` is then empty.
struct TeamList
{
    QStringList names;
    QString error;
};
TeamList readTeamList(const QString &list);
// The names of a list that was not refused, else none.
QStringList teamNames(const QString &list);
// `names` as a list that readTeamList() reads back as them.
QString teamListText(const QStringList &names);

// A name for showing in a line with other text: one that holds
// right-to-left letters is isolated (FSI ... PDI), so that the points and
// names after it keep their order.
QString isolatedName(const QString &name);

struct Team
{
    int id = 0; // stays with the team while others are added or removed
    QString name;
    qint64 score = 0;
};

// One step of the game that an undo takes back, newest last.
struct GameStep
{
    enum class Kind { Award, Correction, Opening, GiveBack };

    // An award or a correction: a step of a team's score.
    bool isScore() const { return kind == Kind::Award || kind == Kind::Correction; }

    Kind kind = Kind::Award;
    int team = 0;       // Award, Correction: the team's id
    qint64 points = 0;  // Award, Correction: what was added (negative: taken away)
    TilePlace tile;     // Award, Opening, GiveBack
    bool wasUsed = false; // Opening: the tile had been opened before

    bool operator==(const GameStep &) const = default;
};

// A team's place in the standings; teams on the same score share a place
// (1, 2, 2, 4), and keep their own order among themselves.
struct Standing
{
    int place = 0;
    int team = 0; // index in teams()
};

// A line of the standings as the room and the paper show it: the place,
// "1", or "=2" for a place two teams or more share; the name; the total.
struct StandingLine
{
    QString place;
    QString team;
    qint64 total = 0;

    bool operator==(const StandingLine &) const = default;
};

// What a team has scored on one tile, all its awards there together.
struct TileScore
{
    int team = 0; // index in teams()
    qint64 points = 0;
};

// Everything a scoreboard holds, to be given back as it was.
struct ScoreSnapshot
{
    QList<Team> teams;
    std::vector<GameStep> history;
    std::optional<TilePlace> current;
    int nextId = 1;
};

// The teams, their scores and the steps of the game in the order they
// happened, for the run only: nothing of it is ever written.
class Scoreboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<Team> &teams() const { return m_teams; }
    bool hasTeams() const { return !m_teams.isEmpty(); }
    int indexOf(int id) const;

    // False when there are MaxTeams already, the name is blank or
    // teamNameProblem() refuses it; `problem` then says why.
    bool addTeam(const QString &name, QString *problem = nullptr);
    bool renameTeam(int index, const QString &name, QString *problem = nullptr);
    // The team goes with its score and every step that names it.
    void removeTeam(int index);
    // Replaces every team; names beyond MaxTeams are dropped. The names are
    // taken as given: the command line has read them with readTeamList().
    void setTeams(const QStringList &names);

    // A tile has opened: the question the keys award from, until the next.
    void tileOpened(TilePlace tile, bool wasUsed);
    // The tile whose value the keys award: the open or just closed question.
    std::optional<TilePlace> currentTile() const { return m_current; }

    // Adds `points` (taken away when negative) to team `index` for `tile`.
    bool award(int index, TilePlace tile, qint64 points);
    // Team `index` answered the current tile: its value added, or taken
    // away when `takeAway`. False when there is no current tile.
    bool awardCurrent(const QuestionSet &items, int index, bool takeAway);
    // A free correction, any amount, tied to no tile.
    bool correct(int index, qint64 points);

    // Takes back the newest step and returns it. An award or a correction is
    // taken off its team's score here; an opening or a give-back is the
    // round's to undo.
    std::optional<GameStep> undo();
    // The tile was given back outside the history: its newest opening is
    // no longer there to undo.
    void forgetOpening(TilePlace tile);
    // A used tile given back (a right-click), a step an undo takes back.
    void tileGivenBack(TilePlace tile);
    const std::vector<GameStep> &history() const { return m_history; }

    // Who has scored on `tile`, in team order; a team whose awards there
    // came to nothing is left out.
    QList<TileScore> scoresOn(TilePlace tile) const;
    QList<Standing> standings() const;
    QList<StandingLine> standingLines() const;

    // A new board: the old board's steps go; the teams stay, and their
    // scores go back to 0 when `resetScores`.
    void newGame(bool resetScores);

    ScoreSnapshot snapshot() const { return {m_teams, m_history, m_current, m_nextId}; }
    void restore(const ScoreSnapshot &snapshot);

Q_SIGNALS:
    // Teams, a name, a score or the history changed.
    void changed();

private:
    bool isTeam(int index) const { return index >= 0 && index < m_teams.size(); }
    // Every team's name but that of team `index`.
    QStringList namesBut(int index) const;

    QList<Team> m_teams;
    std::vector<GameStep> m_history;
    std::optional<TilePlace> m_current;
    int m_nextId = 1;
};
