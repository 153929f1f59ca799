/*
 * Keeps two score strips and one standings view placed over the room's two windows. Signals from
 * the round, its scores and the board, and resize and show events of both windows, lead to
 * placeStrips or showStandings. Both work everything out afresh from the round's current state, so
 * they may run in any order and repeatedly. The strips stay with their windows, while the single
 * standings view moves to whichever window is in front.
 */
#include "flow/scorekeeper.h"

#include "board/gamegrid.h"
#include "data/scoreboard.h"
#include "look/caption.h"
#include "look/metrics.h"
#include "question/qagrid.h"
#include "room/scorestrip.h"
#include "round/round.h"

#include <QEvent>

ScoreKeeper::ScoreKeeper(Round &round, GameGrid &board, QAGrid &question, QObject *parent)
    : QObject(parent)
    , m_round(round)
    , m_board(board)
    , m_question(question)
    , m_boardStrip(new ScoreStrip(round.scores(), &board))
    , m_questionStrip(new ScoreStrip(round.scores(), &question))
    , m_standings(new StandingsView(round.scores(), &board))
{
    // A child not hidden explicitly would appear together with its window.
    m_boardStrip->hide();
    m_questionStrip->hide();
    m_standings->hide();
    m_board.setRoomBelowBoard(m_round.scores().hasTeams());

    connect(&m_round.scores(), &Scoreboard::changed, this, [this] {
        // Set before the strips are placed, since they are placed from the board's placement.
        m_board.setRoomBelowBoard(m_round.scores().hasTeams());
        placeStrips();
    });
    connect(&m_round, &Round::stripFlippedChanged, this, &ScoreKeeper::placeStrips);
    connect(&m_round, &Round::roomViewChanged, this, &ScoreKeeper::showStandings);
    connect(&m_round, &Round::questionOpened, this, &ScoreKeeper::showStandings);
    connect(&m_board, &GameGrid::boardLaidOut, this, &ScoreKeeper::placeStrips);
    m_board.installEventFilter(this);
    m_question.installEventFilter(this);
}

QWidget &ScoreKeeper::roomWindow() const
{
    // Either is enough: an open question counts even before its window is visible.
    if (m_question.isVisible() || m_round.isOpen())
        return m_question;
    return m_board;
}

bool ScoreKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == &m_board || watched == &m_question) {
            placeStrips();
            // A show may change which window is in front, so the parent is chosen again; a resize
            // only refits the view to the parent it has.
            if (m_round.standingsShown() && event->type() == QEvent::Show)
                placeStandings();
            else if (m_round.standingsShown())
                m_standings->setGeometry(m_standings->parentWidget()->rect());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ScoreKeeper::showStandings()
{
    if (m_round.standingsShown())
        placeStandings();
    else
        m_standings->hide();
}

void ScoreKeeper::placeStandings()
{
    QWidget &window = roomWindow();
    // setParent hides the widget, hence the show below; raise then puts it above the strip, its
    // sibling.
    if (m_standings->parentWidget() != &window)
        m_standings->setParent(&window);
    m_standings->setGeometry(window.rect());
    m_standings->show();
    m_standings->raise();
}

void ScoreKeeper::placeStrips()
{
    const bool teams = m_round.scores().hasTeams();
    const bool flipped = m_round.stripFlipped();
    const BoardMetrics &metrics = m_board.metrics();
    const qreal floor = CaptionReadableFloor * layoutScale(metrics, m_board.placement().fillsWindow);

    // Under the board where it fits; else, shown with S, at the window's foot.
    QRect under = boardUnitsToPixels(stripUnderBoard(m_board.placement()));
    // bottom() is the last row covered: in a window 600 high, 599 fits and 600 does not.
    const bool fits = under.bottom() < m_board.height();
    if (!fits)
        under.moveBottom(m_board.height() - 1);
    m_boardStrip->setGeometry(under);
    m_boardStrip->setCaptionFont(m_board.headingPointSize(), floor);
    // S inverts the default: a strip that fits shows until flipped, one that does not shows only
    // when flipped.
    m_boardStrip->setVisible(teams && fits != flipped);

    // Between the heading and the question: what the question window leaves
    // free. Two lines of the smallest caption size; the presenter's S that
    // hides the strip under the board hides this one too.
    const QRect band = m_question.scoreBand();
    const bool roomy = band.height() >= 2 * 14;
    m_questionStrip->setGeometry(band);
    m_questionStrip->setCaptionFont(m_board.headingPointSize(), floor);
    // Where the board's strip does not fit, flipping leaves this one showing.
    m_questionStrip->setVisible(teams && roomy && !(fits && flipped));
}
