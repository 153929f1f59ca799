/*
 * Turns scoring keys, window events and score changes into updates of the shared game state and of
 * three overlays: a strip on each room window and the standings. One event filter serves the
 * application, the board and the question window; a recognised key passes through keyPressed to
 * the scoreboard, undo or a toggle. placeStrips works out the strips' geometry and visibility
 * afresh from the teams, the toggle count and the windows' layout, so it runs again when these
 * change.
 */
#include "board/scorekeeper.h"

#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "look/caption.h"
#include "look/metrics.h"
#include "question/qagrid.h"
#include "question/scorestrip.h"
#include "ui/heldkeys.h"
#include "ui/scorekeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

quint32 keyCode(const QKeyEvent &event)
{
    // Only X11's key codes say where a key lies in the top row.
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return x11 ? event.nativeScanCode() : 0;
}

} // namespace

ScoreKeeper::ScoreKeeper(GameState &state, GameGrid &board, QAGrid &question, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_board(board)
    , m_question(question)
    , m_boardStrip(new ScoreStrip(state.scores, &board))
    , m_questionStrip(new ScoreStrip(state.scores, &question))
    , m_standings(new StandingsView(state.scores, &board))
{
    m_boardStrip->hide();
    m_questionStrip->hide();
    m_standings->hide();
    m_board.setRoomBelowBoard(m_state.scores.hasTeams());

    // The room is set first because placeStrips reads the board's placement. With the teams gone,
    // toggleStandings can only switch off, so shown standings close and the signal goes out.
    connect(&m_state.scores, &Scoreboard::changed, this, [this] {
        m_board.setRoomBelowBoard(m_state.scores.hasTeams());
        placeStrips();
        if (m_standingsShown && !m_state.scores.hasTeams())
            toggleStandings();
    });
    connect(&m_board, &GameGrid::boardLaidOut, this, &ScoreKeeper::placeStrips);
    m_board.installEventFilter(this);
    m_question.installEventFilter(this);
    // Keys go to whichever control of the two windows has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

QWidget &ScoreKeeper::roomWindow() const
{
    if (m_question.isVisible())
        return m_question;
    return m_board;
}

bool ScoreKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The application's filter also sees events for objects that are not widgets, such as
        // QWindow, for which the cast would be invalid.
        if (!watched->isWidgetType())
            break;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if ((window == &m_board || window == &m_question) && keyPressed(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    }
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == &m_board || watched == &m_question) {
            placeStrips();
            // A window just shown may now be the one in front, so the standings may need a new
            // parent; a resize needs only the new size.
            if (m_standingsShown && event->type() == QEvent::Show)
                placeStandings();
            else if (m_standingsShown)
                m_standings->setGeometry(m_standings->parentWidget()->rect());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool ScoreKeeper::keyPressed(QKeyEvent *event)
{
    if (!m_state.scores.hasTeams())
        return false;
    const ScoreKey key = scoreKey(event->key(), keyCode(*event), event->modifiers());
    if (key.action == ScoreKey::Action::None)
        return false;
    event->accept();
    // Auto-repeat is swallowed, not passed on, so a held key scores once.
    if (HeldKeys::isRepeat(*event))
        return true;
    switch (key.action) {
    case ScoreKey::Action::Award:
    case ScoreKey::Action::TakeAway:
        m_state.scores.awardCurrent(m_state.QAData, key.team, key.action == ScoreKey::Action::TakeAway);
        break;
    case ScoreKey::Action::Undo:
        undo();
        break;
    case ScoreKey::Action::ToggleStrip:
        toggleStrip();
        break;
    case ScoreKey::Action::ToggleStandings:
        toggleStandings();
        break;
    case ScoreKey::Action::None:
        break;
    }
    return true;
}

void ScoreKeeper::undo()
{
    const std::optional<GameStep> step = m_state.scores.undo();
    if (!step || step->kind != GameStep::Kind::Opening)
        return;
    const TilePlace tile = step->tile;
    // The question window moves on only if it shows the tile being undone; another open question
    // stays.
    if (m_question.isVisible() && m_state.QIndex == questionSlot(tile.column, tile.row))
        m_question.nextQuestion();
    // A tile already used before this opening stays used.
    if (!step->wasUsed)
        m_board.giveBackTile(tile.column, tile.row);
}

void ScoreKeeper::toggleStrip()
{
    ++m_stripToggles;
    placeStrips();
}

void ScoreKeeper::toggleStandings()
{
    m_standingsShown = !m_standingsShown && m_state.scores.hasTeams();
    if (m_standingsShown)
        placeStandings();
    else
        m_standings->hide();
    Q_EMIT standingsShownChanged(m_standingsShown);
}

void ScoreKeeper::placeStandings()
{
    QWidget &window = roomWindow();
    if (m_standings->parentWidget() != &window)
        m_standings->setParent(&window);
    // Changing the parent hides a widget, so show must come after it; raise then lifts it above
    // its siblings.
    m_standings->setGeometry(window.rect());
    m_standings->show();
    m_standings->raise();
}

void ScoreKeeper::placeStrips()
{
    const bool teams = m_state.scores.hasTeams();
    const bool flipped = m_stripToggles % 2 == 1;
    const BoardMetrics &metrics = m_board.metrics();
    const qreal floor = CaptionReadableFloor * layoutScale(metrics, m_board.placement().fillsWindow);

    // Under the board where it fits; else, shown with S, at the window's foot.
    QRect under = boardUnitsToPixels(stripUnderBoard(m_board.placement()));
    // QRect's bottom is its last pixel row: in a board 600 high, a strip ending at 599 fits, and
    // one ending at 600 is moved up to 599.
    const bool fits = under.bottom() < m_board.height();
    if (!fits)
        under.moveBottom(m_board.height() - 1);
    m_boardStrip->setGeometry(under);
    m_boardStrip->setCaptionFont(metrics.HeaderFont, floor);
    // A fitting strip shows at 0 toggles and hides at 1; one that does not fit does the reverse.
    m_boardStrip->setVisible(teams && fits != flipped);

    // Between the heading and the question: what the question window leaves free.
    const QWidget *heading = m_question.findChild<QWidget *>(QStringLiteral("Text2"));
    const QWidget *text = m_question.findChild<QWidget *>(QStringLiteral("Text1"));
    if (!heading || !text)
        return;
    const int top = heading->geometry().bottom() + 1 + 4;
    const int bottom = text->geometry().top() - 4;
    // With the heading's last row at 99 and the text's top at 140, the band runs from 104 for 32
    // pixels, enough for the 28 needed below. Overlapping labels give a negative height, which
    // fails that test too.
    const QRect band(text->geometry().left(), top, text->geometry().width(), bottom - top);
    // Two lines of the smallest caption size; the presenter's S that hides
    // the strip under the board hides this one too.
    const bool roomy = band.height() >= 2 * 14;
    m_questionStrip->setGeometry(band);
    m_questionStrip->setCaptionFont(metrics.HeaderFont, floor);
    m_questionStrip->setVisible(teams && roomy && !(fits && flipped));
}
