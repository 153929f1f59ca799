/*
 * Turns typed text into tile values and team names, then keeps a game's scores as running totals
 * beside a history of steps. Names pass through teamName() and then teamNameProblem(), whether
 * they come from a list or one at a time. Callers address a team by its index, while score steps
 * hold its id, which stays valid when other teams go. An award or correction alters the total and
 * appends its step together, so undo() can subtract exactly what was added. changed() is emitted
 * once the members are up to date; a refused call emits nothing.
 */
#include "data/scoreboard.h"

#include <algorithm>

namespace {

// The first run of decimal digits in `label`, or an empty view.
QStringView firstNumber(const QString &label)
{
    const auto digit = [](QChar c) { return c.isDigit(); };
    const auto begin = std::find_if(label.cbegin(), label.cend(), digit);
    const auto end = std::find_if_not(begin, label.cend(), digit);
    // The view borrows the characters of `label`, so it must not outlive that string.
    return QStringView(begin, end);
}

bool isDirectionControl(char32_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

QString codePoint(char32_t c)
{
    // Pads to at least four hexadecimal digits: 0x7 gives U+0007, 0x202e gives U+202E.
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

// Names that differ only in case, or in how an accent is encoded, are one name to the room.
QString comparable(const QString &name)
{
    // Composing first makes an E followed by a combining acute equal to the single character É;
    // folding then makes both equal to é.
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

qint64 tileValue(const QString &label)
{
    qint64 value = 0;
    for (const QChar c : firstNumber(label)) {
        // "$200" goes 2, 20, 200. The cap is tested after each digit, so `value` is below
        // MaxTileValue before every multiplication and cannot overflow however long the number is.
        value = value * 10 + c.digitValue();
        if (value >= MaxTileValue)
            return MaxTileValue;
    }
    return value;
}

bool hasTileValue(const QString &label)
{
    return !firstNumber(label).isEmpty();
}

QString teamName(const QString &typed)
{
    // Tabs and line breaks become single spaces here, so teamNameProblem() does not see them in a
    // name that came this way.
    QString name = typed.simplified();
    if (name.size() > LongestTeamName) {
        name.truncate(LongestTeamName);
        // The length counts UTF-16 units, so the cut can fall inside a surrogate pair; the stray
        // half is dropped, leaving 39 units.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

QString teamNameProblem(const QString &name, const QStringList &others)
{
    // Whole code points are checked, not UTF-16 halves. Direction controls need their own test
    // because Unicode classes them as format characters, not control characters.
    for (const uint c : name.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("a team's name cannot hold a control character (%1)").arg(codePoint(c));
        if (isDirectionControl(c))
            return QStringLiteral("a team's name cannot hold a direction control (%1): it would turn the names "
                                  "and scores shown after it around")
                .arg(codePoint(c));
    }
    const QString key = comparable(name);
    for (const QString &other : others) {
        if (comparable(other) == key)
            return QStringLiteral("\"%1\" is a team already (names that differ only in case are one name)")
                .arg(other);
    }
    return QString();
}

// `at` is the start of an entry and `next` moves to the comma that ends it, or to the end of the
// list. A single refused name refuses the whole list. MaxTeams is not applied here; setTeams()
// does that.
TeamList readTeamList(const QString &list)
{
    TeamList read;
    const auto refuse = [&read](const QString &why) {
        read.names.clear();
        read.error = why;
        return read;
    };
    qsizetype at = 0;
    // With `<=`, an empty list or one ending in a comma gets a last pass over an empty entry,
    // which is then skipped. `at` grows by at least one each time, so the loop ends.
    while (at <= list.size()) {
        QString typed;
        qsizetype next = at;
        while (next < list.size() && list.at(next).isSpace())
            ++next;
        if (next < list.size() && list.at(next) == u'"') {
            // A quoted name: up to the quote that is not doubled.
            ++next;
            bool closed = false;
            while (next < list.size()) {
                // The doubled quote must be tested before the closing one, or "a""b" would end
                // after the a instead of giving a"b.
                if (list.at(next) == u'"' && next + 1 < list.size() && list.at(next + 1) == u'"') {
                    typed += u'"';
                    next += 2;
                } else if (list.at(next) == u'"') {
                    closed = true;
                    ++next;
                    break;
                } else {
                    typed += list.at(next++);
                }
            }
            if (!closed)
                return refuse(QStringLiteral("a double quote opens a name and is never closed"));
            while (next < list.size() && list.at(next).isSpace())
                ++next;
            if (next < list.size() && list.at(next) != u',')
                return refuse(QStringLiteral("a quoted name must end at its closing quote: write \"\" for a "
                                             "double quote inside it"));
        } else {
            // A quote that is not the entry's first visible character has no special meaning and
            // stays in the name.
            const qsizetype comma = list.indexOf(u',', at);
            next = comma < 0 ? list.size() : comma;
            typed = list.mid(at, next - at);
        }
        const QString name = teamName(typed);
        if (!name.isEmpty()) {
            // Compared with the names already read, so "Reds,reds" is refused at its second entry.
            if (const QString problem = teamNameProblem(name, read.names); !problem.isEmpty())
                return refuse(problem);
            read.names << name;
        }
        at = next + 1;
    }
    return read;
}

QStringList teamNames(const QString &list)
{
    return readTeamList(list).names;
}

QString teamListText(const QStringList &names)
{
    QStringList parts;
    for (const QString &name : names) {
        // A bare comma would split the name and a leading quote would open a quoted one. The name
        // a"b is written "a""b".
        if (name.contains(u',') || name.contains(u'"'))
            parts << u'"' + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
        else
            parts << name;
    }
    return parts.join(u',');
}

QString isolatedName(const QString &name)
{
    const QList<uint> characters = name.toUcs4();
    const bool rightToLeft = std::any_of(characters.cbegin(), characters.cend(), [](uint c) {
        const QChar::Direction direction = QChar::direction(c);
        return direction == QChar::DirR || direction == QChar::DirAL;
    });
    // The added characters are among those teamNameProblem() refuses, so the result is for display
    // and not to be given back as a team's name.
    return rightToLeft ? QChar(0x2068) + name + QChar(0x2069) : name;
}

int Scoreboard::indexOf(int id) const
{
    for (int i = 0; i < m_teams.size(); ++i) {
        if (m_teams.at(i).id == id)
            return i;
    }
    return -1;
}

QStringList Scoreboard::namesBut(int index) const
{
    QStringList names;
    for (int i = 0; i < m_teams.size(); ++i) {
        if (i != index)
            names << m_teams.at(i).name;
    }
    return names;
}

bool Scoreboard::addTeam(const QString &name, QString *problem)
{
    const QString shown = teamName(name);
    // Index -1 matches no team, so namesBut(-1) returns all the names. `problem` is written on
    // success too, and is then empty.
    QString why = m_teams.size() >= MaxTeams ? QStringLiteral("there are %1 teams already").arg(MaxTeams)
                  : shown.isEmpty()          ? QStringLiteral("a team needs a name")
                                             : teamNameProblem(shown, namesBut(-1));
    if (problem)
        *problem = why;
    if (!why.isEmpty())
        return false;
    m_teams.append(Team{m_nextId++, shown, 0});
    Q_EMIT changed();
    return true;
}

bool Scoreboard::renameTeam(int index, const QString &name, QString *problem)
{
    const QString shown = teamName(name);
    // The index is tested first, and the team's own name is left out of the comparison, so
    // changing only its case is allowed.
    const QString why = !isTeam(index)   ? QStringLiteral("there is no such team")
                        : shown.isEmpty() ? QStringLiteral("a team needs a name")
                                          : teamNameProblem(shown, namesBut(index));
    if (problem)
        *problem = why;
    if (!why.isEmpty())
        return false;
    if (m_teams[index].name != shown) {
        m_teams[index].name = shown;
        Q_EMIT changed();
    }
    return true;
}

void Scoreboard::removeTeam(int index)
{
    if (!isTeam(index))
        return;
    const int id = m_teams.takeAt(index).id;
    // Openings and give-backs carry team 0 and belong to the round, so they stay.
    std::erase_if(m_history, [id](const GameStep &step) {
        return step.isScore() && step.team == id;
    });
    Q_EMIT changed();
}

void Scoreboard::setTeams(const QStringList &names)
{
    m_teams.clear();
    std::erase_if(m_history, [](const GameStep &step) { return step.isScore(); });
    for (const QString &name : names) {
        const QString shown = teamName(name);
        // Ids go on from m_nextId rather than restarting, so a new team does not take the id of
        // one just replaced.
        if (!shown.isEmpty() && m_teams.size() < MaxTeams)
            m_teams.append(Team{m_nextId++, shown, 0});
    }
    Q_EMIT changed();
}

void Scoreboard::tileOpened(TilePlace tile, bool wasUsed)
{
    m_history.push_back(GameStep{GameStep::Kind::Opening, 0, 0, tile, wasUsed});
    m_current = tile;
    Q_EMIT changed();
}

bool Scoreboard::award(int index, TilePlace tile, qint64 points)
{
    if (!isTeam(index))
        return false;
    Team &team = m_teams[index];
    team.score += points;
    m_history.push_back(GameStep{GameStep::Kind::Award, team.id, points, tile, false});
    Q_EMIT changed();
    return true;
}

bool Scoreboard::awardCurrent(const QuestionSet &items, int index, bool takeAway)
{
    if (!m_current)
        return false;
    // A label without a number still records an award, of 0 points, which takes one undo() to
    // remove.
    const qint64 value = tileValue(items[labelSlot(m_current->column, m_current->row)]);
    return award(index, *m_current, takeAway ? -value : value);
}

bool Scoreboard::correct(int index, qint64 points)
{
    if (!isTeam(index))
        return false;
    Team &team = m_teams[index];
    team.score += points;
    // Has its own kind so that scoresOn(), which counts only awards, leaves it out.
    m_history.push_back(GameStep{GameStep::Kind::Correction, team.id, points, {}, false});
    Q_EMIT changed();
    return true;
}

std::optional<GameStep> Scoreboard::undo()
{
    if (m_history.empty())
        return std::nullopt;
    const GameStep step = m_history.back();
    m_history.pop_back();
    if (step.kind == GameStep::Kind::GiveBack) {
        Q_EMIT changed();
        return step;
    }
    if (step.kind == GameStep::Kind::Opening) {
        // Its question is no longer the one the keys award.
        if (m_current == step.tile)
            m_current.reset();
        Q_EMIT changed();
        return step;
    }
    const int index = indexOf(step.team);
    // Subtracting works both ways: undoing -200 adds 200 back. The id is looked up because the
    // index may have shifted since the step was recorded.
    if (index >= 0)
        m_teams[index].score -= step.points;
    Q_EMIT changed();
    return step;
}

void Scoreboard::forgetOpening(TilePlace tile)
{
    const auto newest = std::find_if(m_history.rbegin(), m_history.rend(), [tile](const GameStep &step) {
        return step.kind == GameStep::Kind::Opening && step.tile == tile;
    });
    if (newest == m_history.rend())
        return;
    // A reverse iterator's base() is the element after the one it refers to, so it is advanced
    // once to erase the opening itself. Awards made on the tile stay in the history.
    m_history.erase(std::next(newest).base());
    if (m_current == tile)
        m_current.reset();
    Q_EMIT changed();
}

void Scoreboard::tileGivenBack(TilePlace tile)
{
    // The tile's opening stays in the history beneath this step, unlike in forgetOpening().
    m_history.push_back(GameStep{GameStep::Kind::GiveBack, 0, 0, tile, false});
    if (m_current == tile)
        m_current.reset();
    Q_EMIT changed();
}

QList<TileScore> Scoreboard::scoresOn(TilePlace tile) const
{
    QList<TileScore> scores;
    for (int index = 0; index < m_teams.size(); ++index) {
        qint64 points = 0;
        for (const GameStep &step : m_history) {
            if (step.kind == GameStep::Kind::Award && step.tile == tile && step.team == m_teams.at(index).id)
                points += step.points;
        }
        // An award of 200 and a later -200 on the same tile cancel out, and the team is not
        // listed.
        if (points != 0)
            scores.append(TileScore{index, points});
    }
    return scores;
}

QList<Standing> Scoreboard::standings() const
{
    QList<Standing> order;
    for (int index = 0; index < m_teams.size(); ++index)
        order.append(Standing{0, index});
    // The stable sort keeps tied teams in team order.
    std::stable_sort(order.begin(), order.end(), [this](const Standing &a, const Standing &b) {
        return m_teams.at(a.team).score > m_teams.at(b.team).score;
    });
    for (int i = 0; i < order.size(); ++i) {
        const bool tied = i > 0 && m_teams.at(order.at(i).team).score == m_teams.at(order.at(i - 1).team).score;
        // Scores 500, 300, 300, 100 give places 1, 2, 2, 4: a tie copies the place above, and the
        // next lower score takes its position in the list.
        order[i].place = tied ? order.at(i - 1).place : i + 1;
    }
    return order;
}

QList<StandingLine> Scoreboard::standingLines() const
{
    const QList<Standing> order = standings();
    QList<StandingLine> lines;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const Standing &standing = order.at(i);
        // Tied teams are adjacent after sorting, but the first of them can only see the tie below
        // it and the last only the one above, so both neighbours are checked.
        const bool shared = (i > 0 && order.at(i - 1).place == standing.place)
                            || (i + 1 < order.size() && order.at(i + 1).place == standing.place);
        const Team &team = m_teams.at(standing.team);
        lines.append(StandingLine{(shared ? QStringLiteral("=") : QString()) + QString::number(standing.place),
                                  team.name, team.score});
    }
    return lines;
}

void Scoreboard::newGame(bool resetScores)
{
    // Scores that are kept lose their steps, so undo() can no longer reach them.
    m_history.clear();
    m_current.reset();
    if (resetScores) {
        for (Team &team : m_teams)
            team.score = 0;
    }
    Q_EMIT changed();
}

void Scoreboard::restore(const ScoreSnapshot &snapshot)
{
    m_teams = snapshot.teams;
    m_history = snapshot.history;
    m_current = snapshot.current;
    // The next id returns with the teams it belongs to, so a team added later cannot share an id
    // with a restored one.
    m_nextId = snapshot.nextId;
    Q_EMIT changed();
}
