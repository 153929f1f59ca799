/*
 * Runs the play: which tile is open, whether its answer shows, what covers the room, and what the
 * countdown and the sound do. Chosen tiles come in through activate(), the remote's keys through
 * press(), and both end in the same methods, which refuse what the current state does not allow.
 * Changes go out as signals, usually a specific one and then changed(), once the fields are set.
 * The game data lives in the GameState passed in, which must outlive the round; the tile colours,
 * the picker and the countdown are the round's children.
 */
#include "round/round.h"

#include "data/gamestate.h"
#include "data/mediatags.h"
#include "look/colornames.h"
#include "round/countdown.h"
#include "round/picker.h"
#include "round/tilecolors.h"

Round::Round(GameState &state, Clock &clock, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_colors(new TileColors(this))
    , m_picker(new Picker(state, *m_colors, clock, random, this))
    , m_countdown(new Countdown(clock, this))
{
    connect(m_countdown, &Countdown::stateChanged, this, &Round::countdownStateChanged);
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
    // Noted while the set still has its own colours: giveBack() and undo() hand them to
    // restoreRecord() for a used tile.
    m_loadedColorNames = tileColorNames(m_state.QAData);
    if (m_open)
        close();
    colorBoard(*m_colors, m_state.QAData);
}

// questionClosed() goes out while the old set is still in place, and the data is cleared after it,
// so a slot can still read the set.
void Round::clearSet(bool resetScores)
{
    // The room never keeps a question of the old set while the chooser is up.
    if (m_open) {
        m_open = false;
        m_state.AnswerShown = false;
        m_countdown->reset();
        clearSound();
        Q_EMIT questionClosed();
    }
    // A break clock ends with the set it was over.
    m_countdown->reset();
    m_state.scores.newGame(resetScores);
    m_state.FileLoaded = false;
    m_state.QAData.clear();
    m_state.setFolder.clear();
    Q_EMIT changed();
}

RoundSnapshot Round::snapshot() const
{
    return RoundSnapshot{m_state.QAData,       m_state.QIndex, m_state.FileLoaded,         m_state.setFolder, m_open,
                         m_state.AnswerShown, m_opened,      m_state.scores.snapshot()};
}

void Round::restore(const RoundSnapshot &snapshot)
{
    // The set, the index and the folder must be back before setSound() below, which finds the
    // sound's file through them.
    m_state.QAData = snapshot.set;
    m_state.QIndex = snapshot.index;
    m_state.FileLoaded = snapshot.fileLoaded;
    m_state.setFolder = snapshot.setFolder;
    m_state.AnswerShown = false;
    m_state.scores.restore(snapshot.scores);
    if (snapshot.open) {
        m_opened = snapshot.opened;
        m_open = true;
        // Given back as it was shown, but silent until P: the room has heard
        // the chooser's pause.
        setSound(false, RoundSound::State::Stopped);
        Q_EMIT questionOpened();
        if (snapshot.answerShown) {
            m_state.AnswerShown = true;
            // An answer with a sound of its own replaces the question's; otherwise the question's
            // stays ready for P.
            setSound(true, RoundSound::State::Stopped);
            Q_EMIT answerShownChanged(true);
        }
    }
    Q_EMIT changed();
}

// Row 0 is the heading row: its first tile starts the picker, its last stops it, and the ones
// between do nothing.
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

// Places outside the question tiles are refused, among them the (0, 0) of a picker with no lit
// tile.
void Round::open(int column, int row)
{
    // Under the standings or the black cover the room could not see it.
    if (!roomSeesPlay() || row < 1 || row > RowCount || column < 1 || column > ColumnCount)
        return;
    // The colour is read before openTile(), while it still tells whether the tile had been used;
    // undo() gives a tile its colour back just when it had not.
    m_state.scores.tileOpened({column, row}, m_colors->color(column, row) == UsedColor);
    m_opened = openTile(m_state, *m_colors, column, row);
    m_state.AnswerShown = false;
    m_open = true;
    // Every question from the full time, whatever the last one left.
    m_countdown->reset();
    // start() from Running sends no stateChanged(), so without the reset() above a running break
    // clock could turn into the question's with the change in breakShown() going unnoticed.
    if (m_startWithQuestion)
        m_countdown->start(Countdown::Mode::Question);
    setSound(false, RoundSound::State::Playing);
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
    // Show Answer plays the answer's own sound, or lets the question's play
    // on; Hide Answer stops whatever plays.
    if (m_state.AnswerShown)
        setSound(true, RoundSound::State::Playing);
    else
        setSound(false, RoundSound::State::Stopped);
    Q_EMIT answerShownChanged(m_state.AnswerShown);
    Q_EMIT changed();
}

void Round::close()
{
    if (!m_open)
        return;
    m_state.AnswerShown = false;
    m_open = false;
    m_countdown->reset();
    clearSound();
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

// The scoreboard hands back the step it undid, or nothing. A score step needs no more here; a tile
// step still has to be carried over to the set, the tile's colour and an open question.
void Round::undo()
{
    const std::optional<GameStep> step = m_state.scores.undo();
    if (!step || step->isScore())
        return;
    const TilePlace tile = step->tile;
    if (step->kind == GameStep::Kind::GiveBack) {
        // Used again, as before the right-click.
        m_state.QAData[colorSlot(tile.column, tile.row)] = UsedColorName;
        m_colors->setColor(tile.column, tile.row, UsedColor);
        return;
    }
    // close() leaves QIndex as it was, so m_open is asked too. The question closes just when it is
    // the undone tile's own, and a tile that was already used when opened stays used.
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

// Sets both covers before any signal. Going black stops the sound and puts it back to the start,
// so lifting the black does not bring it on again; that takes P. roomViewChanged() also goes out
// when the standings change under black, though roomView() stays Black.
void Round::setRoomView(bool black, bool standings)
{
    if (black == m_black && standings == m_standings)
        return;
    m_black = black;
    m_standings = standings;
    if (m_black && m_sound.state != RoundSound::State::Stopped) {
        m_sound.state = RoundSound::State::Stopped;
        m_sound.positionMs = 0;
        Q_EMIT soundChanged();
    }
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
    setFullScreen(!m_state.fullScreen);
}

void Round::setFullScreen(bool on)
{
    if (on == m_state.fullScreen)
        return;
    m_state.fullScreen = on;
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

void Round::setCountdownLength(int seconds)
{
    const int was = m_countdown->length();
    m_countdown->setLength(seconds);
    // Compared after setLength(), which holds the value to 5..600: 700 becomes 600, and where 600
    // was set already no signal goes out.
    if (m_countdown->length() == was)
        return;
    Q_EMIT countdownSettingsChanged();
    Q_EMIT changed();
}

// With a question open the countdown starts, pauses or resumes. Over the board the same key starts
// the break clock or ends it; a break is not paused.
void Round::toggleCountdown()
{
    if (!m_countdown->isEnabled())
        return;
    if (m_open) {
        m_countdown->toggle(Countdown::Mode::Question);
        return;
    }
    if (breakShown()) {
        endBreak();
        return;
    }
    // Nothing flashes under the break clock: the board cannot be seen.
    m_picker->stop();
    m_countdown->start(Countdown::Mode::Break);
}

void Round::endBreak()
{
    if (breakShown())
        m_countdown->reset();
}

void Round::setStartWithQuestion(bool on)
{
    if (on == m_startWithQuestion)
        return;
    m_startWithQuestion = on;
    Q_EMIT countdownSettingsChanged();
    Q_EMIT changed();
}

// A break clock at zero still counts as shown, so its text stays until endBreak(). reset() puts
// the mode back to Question and the state to Idle.
bool Round::breakShown() const
{
    return m_countdown->mode() == Countdown::Mode::Break && m_countdown->state() != Countdown::State::Idle;
}

// m_breakShown holds the last answer, so that a break clock reaching zero, which changes the state
// but not the view, sends no roomViewChanged().
void Round::countdownStateChanged()
{
    const bool shown = breakShown();
    if (shown != m_breakShown) {
        m_breakShown = shown;
        Q_EMIT roomViewChanged(roomView());
    }
    Q_EMIT changed();
}

// The keys that act whatever covers the room are dealt with in the first switch. Forward, Back and
// Escape go on through the covers in the order black, standings, break clock, and the first one
// that is up takes the press, even if it does nothing with it.
void Round::press(RemoteKey key)
{
    switch (key) {
    case RemoteKey::None:
        return;
    case RemoteKey::Countdown:
        // The room may be covered: the time still goes on, or stops, as the
        // presenter says.
        toggleCountdown();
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
    case RemoteKey::PlaySound:
        toggleSound();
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
    // The break clock covers the board until Escape (or T) ends it.
    if (breakShown()) {
        if (key == RemoteKey::Escape)
            endBreak();
        return;
    }
    // playState() looks at the question and the picker alone, so the covers must have been ruled
    // out by now.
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

// Works out the sound of the question at QIndex, or of its answer, and makes it the round's.
// `state` is what is wanted: a sound whose file is not found is Stopped with an empty file, which
// toggleSound() and restartSound() refuse.
void Round::setSound(bool ofAnswer, RoundSound::State state)
{
    const int record = recordOfQuestion(m_state.QIndex);
    bool hasSound = false;
    QString written = soundPath(m_state.QAData[fieldSlot(record, RecordField::Answer)], &hasSound);
    // An answer without a sound of its own lets the question's go on.
    if (ofAnswer && !hasSound)
        return;
    if (!ofAnswer)
        written = soundPath(m_state.QAData[fieldSlot(record, RecordField::Question)], &hasSound);
    RoundSound sound;
    if (hasSound) {
        sound.written = written;
        const MediaLocation location = locateMedia(m_state.setFolder, written);
        if (location.status == MediaLocation::Status::Found)
            sound.file = location.filePath;
        sound.ofAnswer = ofAnswer;
        sound.state = sound.file.isEmpty() ? RoundSound::State::Stopped : state;
        // The number grows when the sound is to play and stays otherwise: after 4, playing gives
        // 5, stopped keeps 4. RoomSound takes a new number as a start from the beginning, even of
        // the same file.
        sound.start = m_sound.start + (sound.state == RoundSound::State::Playing ? 1 : 0);
    } else {
        sound.start = m_sound.start;
    }
    m_sound = sound;
    Q_EMIT soundChanged();
    Q_EMIT changed();
}

void Round::clearSound()
{
    if (m_sound.isNone() && m_sound.state == RoundSound::State::Stopped)
        return;
    // The start number is kept, so that the next sound to play gets a new one.
    m_sound = RoundSound{QString(), QString(), false, RoundSound::State::Stopped, m_sound.start, 0, -1};
    Q_EMIT soundChanged();
}

void Round::toggleSound()
{
    if (m_sound.file.isEmpty() || m_black)
        return;
    switch (m_sound.state) {
    case RoundSound::State::Playing:
        m_sound.state = RoundSound::State::Paused;
        break;
    case RoundSound::State::Paused:
        m_sound.state = RoundSound::State::Playing;
        break;
    case RoundSound::State::Stopped:
        m_sound.state = RoundSound::State::Playing;
        m_sound.positionMs = 0;
        ++m_sound.start;
        break;
    }
    Q_EMIT soundChanged();
    Q_EMIT changed();
}

void Round::restartSound()
{
    if (m_sound.file.isEmpty() || m_black)
        return;
    m_sound.state = RoundSound::State::Playing;
    m_sound.positionMs = 0;
    // Raised even while the sound plays; with the old number RoomSound would just resume it.
    ++m_sound.start;
    Q_EMIT soundChanged();
    Q_EMIT changed();
}

// A report that repeats the last values, or comes after the sound was cleared, is dropped. Others
// send soundPositionChanged() alone, without changed().
void Round::reportSoundPosition(qint64 positionMs, qint64 durationMs)
{
    if (m_sound.file.isEmpty() || (positionMs == m_sound.positionMs && durationMs == m_sound.durationMs))
        return;
    m_sound.positionMs = positionMs;
    m_sound.durationMs = durationMs;
    Q_EMIT soundPositionChanged();
}

void Round::soundEnded()
{
    if (m_sound.state == RoundSound::State::Stopped)
        return;
    // Played through: P plays it again from the start.
    m_sound.state = RoundSound::State::Stopped;
    m_sound.positionMs = 0;
    Q_EMIT soundChanged();
    Q_EMIT changed();
}

bool Round::answerShown() const
{
    return m_state.AnswerShown;
}

// The order is that of the covers, top first, and matches the one press() goes through: with black
// and standings both up it is Black, and lifting the black shows the standings.
RoomView Round::roomView() const
{
    if (m_black)
        return RoomView::Black;
    if (m_standings)
        return RoomView::Standings;
    if (breakShown())
        return RoomView::Break;
    return m_open ? RoomView::Question : RoomView::Board;
}

// An open question goes before the picker: until it closes, a running picker or a lit tile has no
// say in what the remote does.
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
