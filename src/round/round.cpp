#include "round/round.h"

#include "data/gamestate.h"
#include "look/colornames.h"
#include "round/picker.h"
#include "round/tilecolors.h"

Round::Round(GameState &state, Clock &clock, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_colors(new TileColors(this))
    , m_picker(new Picker(state, *m_colors, clock, random, this))
{
    connect(m_colors, &TileColors::colorChanged, this, [this](int column, int row) {
        Q_EMIT tileChanged(column, row);
        Q_EMIT changed();
    });
    connect(m_picker, &Picker::runningChanged, this, [this](bool running) {
        Q_EMIT pickerRunningChanged(running);
        Q_EMIT changed();
    });
    connect(m_picker, &Picker::calmChanged, this, [this](bool calm) {
        Q_EMIT calmPickerChanged(calm);
        Q_EMIT changed();
    });
    // A calm move changes no colour: the two tiles are told of it as if it had.
    connect(m_picker, &Picker::litMoved, this, [this](TilePlace from, TilePlace to) {
        for (const TilePlace tile : {from, to}) {
            if (!tile.isNull())
                Q_EMIT tileChanged(tile.column, tile.row);
        }
        Q_EMIT changed();
    });
    connect(&m_state.scores, &Scoreboard::changed, this, [this] {
        // Standings of no teams are nothing to show.
        if (m_standings && !m_state.scores.hasTeams())
            setRoomView(m_black, false);
        Q_EMIT changed();
    });
}

Round::~Round() = default;

const QuestionSet &Round::set() const
{
    return m_state.QAData;
}

Scoreboard &Round::scores() const
{
    return m_state.scores;
}

void Round::beginBoard()
{
    m_colors->beginBuild();
    m_loadedColorNames = tileColorNames(m_state.QAData);
    if (m_open)
        close();
    colorBoard(*m_colors, m_state.QAData);
}

void Round::clearSet(bool resetScores)
{
    // The room never keeps a question of the old set while the chooser is up.
    if (m_open) {
        m_open = false;
        m_state.AnswerShown = false;
        Q_EMIT questionClosed();
    }
    m_state.scores.newGame(resetScores);
    m_state.FileLoaded = false;
    m_state.QAData.clear();
    Q_EMIT changed();
}

RoundSnapshot Round::snapshot() const
{
    return RoundSnapshot{m_state.QAData, m_state.QIndex, m_state.FileLoaded, m_open, m_state.AnswerShown, m_opened,
                         m_state.scores.snapshot()};
}

void Round::restore(const RoundSnapshot &snapshot)
{
    m_state.QAData = snapshot.set;
    m_state.QIndex = snapshot.index;
    m_state.FileLoaded = snapshot.fileLoaded;
    m_state.AnswerShown = false;
    m_state.scores.restore(snapshot.scores);
    if (snapshot.open) {
        m_opened = snapshot.opened;
        m_open = true;
        Q_EMIT questionOpened();
        if (snapshot.answerShown) {
            m_state.AnswerShown = true;
            Q_EMIT answerShownChanged(true);
        }
    }
    Q_EMIT changed();
}

void Round::activate(int column, int row)
{
    if (row != 0) {
        open(column, row);
    } else if (column == 1) {
        startPicker();
    } else if (column == ColumnCount) {
        stopPicker();
    }
}

void Round::open(int column, int row)
{
    // Under the standings or the black cover the room could not see it.
    if (!roomSeesPlay() || row < 1 || row > RowCount || column < 1 || column > ColumnCount)
        return;
    m_state.scores.tileOpened({column, row}, m_colors->color(column, row) == UsedColor);
    m_opened = openTile(m_state, *m_colors, column, row);
    m_state.AnswerShown = false;
    m_open = true;
    Q_EMIT questionOpened();
    Q_EMIT changed();
}

void Round::giveBack(int column, int row)
{
    // Unused, lit and heading tiles have nothing to give back; under the
    // standings or the black cover the board stands still.
    if (!roomSeesPlay() || row < 1 || row > RowCount || column < 1 || column > ColumnCount || m_colors->color(column, row) != UsedColor)
        return;
    m_state.scores.tileGivenBack({column, row});
    m_colors->setColor(column, row, restoreRecord(m_state, m_loadedColorNames, column, row));
}

void Round::toggleAnswer()
{
    if (!m_open || !roomSeesPlay())
        return;
    m_state.AnswerShown = !m_state.AnswerShown;
    Q_EMIT answerShownChanged(m_state.AnswerShown);
    Q_EMIT changed();
}

void Round::close()
{
    if (!m_open)
        return;
    m_state.AnswerShown = false;
    m_open = false;
    Q_EMIT questionClosed();
    Q_EMIT changed();
}

void Round::startPicker()
{
    if (roomSeesPlay())
        m_picker->start();
}

void Round::stopPicker()
{
    if (roomSeesPlay())
        m_picker->stop();
}

void Round::undo()
{
    const std::optional<GameStep> step = m_state.scores.undo();
    if (!step || step->isScore())
        return;
    const TilePlace tile = step->tile;
    if (step->kind == GameStep::Kind::GiveBack) {
        // Used again, as before the right-click.
        m_state.QAData[colorSlot(tile.column, tile.row)] = QStringLiteral("Gray");
        m_colors->setColor(tile.column, tile.row, UsedColor);
        return;
    }
    if (m_open && m_state.QIndex == questionSlot(tile.column, tile.row))
        close();
    if (!step->wasUsed)
        m_colors->setColor(tile.column, tile.row, restoreRecord(m_state, m_loadedColorNames, tile.column, tile.row));
}

void Round::award(int index, bool takeAway)
{
    m_state.scores.awardCurrent(m_state.QAData, index, takeAway);
}

void Round::toggleStandings()
{
    setRoomView(m_black, !m_standings && m_state.scores.hasTeams());
}

void Round::setBlack(bool black)
{
    setRoomView(black, m_standings);
}

void Round::setRoomView(bool black, bool standings)
{
    if (black == m_black && standings == m_standings)
        return;
    m_black = black;
    m_standings = standings;
    Q_EMIT roomViewChanged(roomView());
    Q_EMIT changed();
}

void Round::toggleStrip()
{
    ++m_stripFlips;
    Q_EMIT stripFlippedChanged();
    Q_EMIT changed();
}

void Round::toggleFullScreen()
{
    m_state.fullScreen = !m_state.fullScreen;
    Q_EMIT fullScreenChanged(m_state.fullScreen);
    Q_EMIT changed();
}

void Round::setRoomLayout(bool on)
{
    if (on == m_state.roomLayout)
        return;
    m_state.roomLayout = on;
    Q_EMIT roomLayoutChanged(on);
    Q_EMIT changed();
}

void Round::toggleRoomLayout()
{
    setRoomLayout(!m_state.roomLayout);
}

void Round::swapScreens()
{
    Q_EMIT swapScreensRequested();
}

void Round::press(RemoteKey key)
{
    switch (key) {
    case RemoteKey::None:
        return;
    case RemoteKey::FullScreen:
        toggleFullScreen();
        return;
    case RemoteKey::RoomLayout:
        toggleRoomLayout();
        return;
    case RemoteKey::Blank:
        toggleBlack();
        return;
    case RemoteKey::SwapScreens:
        swapScreens();
        return;
    case RemoteKey::Forward:
    case RemoteKey::Back:
    case RemoteKey::Escape:
        break;
    }
    // Black hides everything: nothing underneath moves on. The standings go
    // down with Forward or Escape, and the game goes on from the next press.
    if (m_black)
        return;
    if (m_standings) {
        if (key != RemoteKey::Back)
            toggleStandings();
        return;
    }
    switch (remoteAction(key, playState())) {
    case RemoteAction::StartPicker:
        startPicker();
        break;
    case RemoteAction::StopPicker:
        stopPicker();
        break;
    case RemoteAction::OpenLitTile: {
        const TilePlace lit = litTile();
        open(lit.column, lit.row);
        break;
    }
    case RemoteAction::ShowAnswer:
    case RemoteAction::HideAnswer:
        toggleAnswer();
        break;
    case RemoteAction::NextQuestion:
        close();
        break;
    default:
        break;
    }
}

bool Round::answerShown() const
{
    return m_state.AnswerShown;
}

RoomView Round::roomView() const
{
    if (m_black)
        return RoomView::Black;
    if (m_standings)
        return RoomView::Standings;
    return m_open ? RoomView::Question : RoomView::Board;
}

PlayState Round::playState() const
{
    if (m_open)
        return m_state.AnswerShown ? PlayState::Answer : PlayState::Question;
    if (m_picker->isRunning())
        return PlayState::PickerRunning;
    if (!m_picker->litTile().isNull())
        return PlayState::TileLit;
    return PlayState::PickerIdle;
}

bool Round::pickerRunning() const
{
    return m_picker->isRunning();
}

void Round::setCalmPicker(bool calm)
{
    m_picker->setCalm(calm);
}

bool Round::calmPicker() const
{
    return m_picker->isCalm();
}

TilePlace Round::litTile() const
{
    return m_picker->litTile();
}

bool Round::fullScreen() const
{
    return m_state.fullScreen;
}

bool Round::roomLayout() const
{
    return m_state.roomLayout;
}
