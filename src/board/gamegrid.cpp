#include "board/gamegrid.h"

#include "board/picker.h"
#include "board/tile.h"
#include "board/tilecolors.h"
#include "board/tileopening.h"
#include "data/gamestate.h"
#include "data/showntext.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "question/qagrid.h"
#include "question/scorestrip.h"
#include "ui/heldkeys.h"
#include "ui/pointerhider.h"
#include "ui/presentation.h"
#include "ui/remotekeys.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <chrono>

namespace {

// Long enough for the window manager to have answered a change: it takes
// a few milliseconds. A board out of place for this long is not seen.
constexpr std::chrono::milliseconds PlaceDelay(100);

} // namespace

GameGrid::GameGrid(GameState &state, QAGrid &question, Clock &clock, RandomSource &random, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_question(question)
    , m_colors(new TileColors(this))
    , m_picker(new Picker(state, *m_colors, clock, random, this))
    , m_newGame(new QPushButton(QStringLiteral("New Game"), this))
    , m_placement(placedAtWidth(defaultBoardMetrics()))
    , m_placeTimer(new QTimer(this))
    , m_pointer(new PointerHider({this, &question}, [&state] { return state.fullScreen; }, PointerHider::StillTime,
                                 this))
{
    setObjectName(QStringLiteral("GameGrid"));
    setWindowTitle(QStringLiteral("Game Grid"));
    QPalette desktop = palette();
    desktop.setColor(QPalette::Window, colorFromValue(DesktopColor));
    setPalette(desktop);
    setAutoFillBackground(true);
    setWindowState(Qt::WindowMaximized);

    m_newGame->setObjectName(QStringLiteral("Command8"));
    m_newGame->setFixedSize(81, 25);
    m_newGame->setFocusPolicy(Qt::NoFocus);

    for (int column = 1; column <= ColumnCount; ++column) {
        auto *group = new QButtonGroup(this);
        group->setObjectName(QStringLiteral("Command%1").arg(column));
        for (int row = 0; row <= RowCount; ++row) {
            auto *tile = new Tile(this);
            tile->setObjectName(QStringLiteral("Command%1_%2").arg(QString::number(column), QString::number(row)));
            tile->setText(QStringLiteral("  "));
            QFont font(FontFamily);
            font.setPointSizeF(row == 0 ? 15.75 : 24);
            tile->setFont(font);
            tile->setColorValue(m_colors->color(column, row));
            // Placed from the start, so that the first showing does not size
            // every tile to its caption, at fonts the build then replaces.
            tile->setGeometry(boardUnitsToPixels(tileRect(m_placement, column, row)));
            group->addButton(tile, row);
            connect(tile, &Tile::rightClicked, this, [this, column, row] { undoTile(column, row); });
        }
        m_columns[column - 1] = group;
        connect(group, &QButtonGroup::idClicked, this, [this, column](int row) { tileClicked(column, row); });
    }

    connect(m_colors, &TileColors::colorChanged, this, [this](int column, int row, quint32 value) {
        tile(column, row)->setColorValue(value);
        markLitTile();
    });
    connect(m_newGame, &QPushButton::clicked, this, &GameGrid::newGameClicked);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(PlaceDelay);
    connect(m_placeTimer, &QTimer::timeout, this, &GameGrid::returnToPlace);
    connect(&m_question, &QAGrid::backToBoardRequested, this, [this] { handOver(m_question, *this); });
    connect(&m_question, &QAGrid::fullScreenToggleRequested, this, &GameGrid::toggleFullScreen);
    connect(&m_question, &QAGrid::roomLayoutToggleRequested, this, &GameGrid::toggleRoomLayout);
}

GameGrid::~GameGrid() = default;

Tile *GameGrid::tile(int column, int row) const
{
    return static_cast<Tile *>(m_columns.at(column - 1)->button(row));
}

void GameGrid::SetupGrid()
{
    const QuestionSet &items = m_state.QAData;
    m_colors->beginBuild();
    m_loadedColorNames = tileColorNames(items);

    // A width the board cannot be drawn at (`auto`), or one too large for
    // the screen, gives way to the room layout, which follows the window.
    m_placement = placementFor(fitArea());

    for (int column = 1; column <= ColumnCount; ++column)
        tile(column, 0)->setText(shownText(items[headingCaptionSlot(column)], RecordField::Category));

    colorBoard(*m_colors, items);
    for (int row = 1; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column)
            tile(column, row)->setText(shownText(items[labelSlot(column, row)], RecordField::Label));
    }

    layOut();
    setWindowState(windowState() | Qt::WindowMaximized);
}

QSize GameGrid::fitArea() const
{
    // The best guess before the window manager gives the window its size;
    // the resize that follows fits the board to that.
    return screen() ? screen()->availableGeometry().size() : QSize(1024, 768);
}

BoardPlacement GameGrid::placementFor(QSize window) const
{
    const QSize screenSize = screen() ? screen()->geometry().size() : window;
    return boardPlacement(m_state.QAData[0], m_state.roomLayout, window, screenSize, m_roomBelow);
}

void GameGrid::setRoomBelowBoard(bool room)
{
    if (room == m_roomBelow)
        return;
    m_roomBelow = room;
    fitToWindow();
}

void GameGrid::layOut()
{
    placeTiles();
    m_question.layOut(m_placement.metrics, m_placement.fillsWindow);
    Q_EMIT boardLaidOut();
}

void GameGrid::placeTiles()
{
    const BoardMetrics &metrics = m_placement.metrics;
    const qreal floor = CaptionReadableFloor * layoutScale(metrics, m_placement.fillsWindow);
    for (int row = 0; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column) {
            Tile *t = tile(column, row);
            t->setGeometry(boardUnitsToPixels(tileRect(m_placement, column, row)));
            QFont font = t->font();
            font.setPointSize(row == 0 ? metrics.HeaderFont : metrics.LabelFont);
            t->setFont(font);
            t->setCaptionFloor(floor);
        }
    }
    m_newGame->move(boardUnitsToPixels(m_placement.newGame));
}

bool GameGrid::roomLayout() const
{
    return m_state.roomLayout;
}

void GameGrid::toggleRoomLayout()
{
    setRoomLayout(!m_state.roomLayout);
}

void GameGrid::setRoomLayout(bool on)
{
    if (on == m_state.roomLayout)
        return;
    m_state.roomLayout = on;
    fitToWindow();
    Q_EMIT roomLayoutChanged(on);
}

void GameGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToWindow();
}

void GameGrid::fitToWindow()
{
    // Without a question set (before the first build, after New Game) there
    // is no board to fit; a hidden board has no size of its own yet: its
    // showing fits it.
    if (m_state.QAData[0].isEmpty() || !isVisible())
        return;
    const BoardPlacement fitted = placementFor(size());
    if (fitted == m_placement)
        return;
    m_placement = fitted;
    placeTiles();
    // The question shown keeps its text; it follows the board's scale.
    m_question.followBoard(m_placement.metrics, m_placement.fillsWindow);
    Q_EMIT boardLaidOut();
}

void GameGrid::markLitTile()
{
    // Lit is a colour value that a tile coloured "White" shows too.
    const TilePlace lit = m_picker->litTile();
    if (lit == m_marked)
        return;
    if (!m_marked.isNull())
        tile(m_marked.column, m_marked.row)->setLit(false);
    m_marked = lit;
    if (!m_marked.isNull())
        tile(m_marked.column, m_marked.row)->setLit(true);
}

void GameGrid::tileClicked(int column, int row)
{
    if (row != 0) {
        openTile(column, row);
    } else if (column == 1) {
        m_picker->start();
    } else if (column == ColumnCount) {
        m_picker->stop();
    }
}

void GameGrid::openTile(int column, int row)
{
    m_state.scores.tileOpened({column, row}, m_colors->color(column, row) == UsedColor);
    const OpenedQuestion opened = ::openTile(m_state, *m_colors, column, row);
    m_question.setQuestion(opened);
    handOver(*this, m_question);
}

void GameGrid::undoTile(int column, int row)
{
    // Unused, lit and heading tiles have nothing to undo.
    if (row == 0 || m_colors->color(column, row) != UsedColor)
        return;
    m_state.scores.forgetOpening({column, row});
    giveBackTile(column, row);
}

void GameGrid::giveBackTile(int column, int row)
{
    m_colors->setColor(column, row, restoreRecord(m_state, m_loadedColorNames, column, row));
}

void GameGrid::moveToScreen(QScreen *screen)
{
    ::moveToScreen(*this, screen);
    ::moveToScreen(m_question, screen);
}

void GameGrid::prepare()
{
    // A piece at a time, each a few milliseconds: the chooser handles its
    // events in between. The fonts are those of the last build's metrics.
    // Placed on their screen now, Select finds them there already.
    if (!isVisible() && !m_question.isVisible())
        moveToScreen(screen());
    prepareWindow(*this);
    QTimer::singleShot(0, this, [this] {
        QFont heading = tile(1, 0)->font();
        heading.setPointSize(m_placement.metrics.HeaderFont);
        prepareFont(heading);
        QFont label = tile(1, 1)->font();
        label.setPointSize(m_placement.metrics.LabelFont);
        prepareFont(label);
        prepareDrawing(*m_newGame);
        QTimer::singleShot(0, &m_question, &QAGrid::prepare);
    });
}

void GameGrid::toggleFullScreen()
{
    m_state.fullScreen = !m_state.fullScreen;
    setFullScreen(*this, m_state.fullScreen);
    setFullScreen(m_question, m_state.fullScreen);
    m_pointer->activeChanged();
}

void GameGrid::keyPressEvent(QKeyEvent *event)
{
    PlayState state = PlayState::PickerIdle;
    if (m_picker->isRunning())
        state = PlayState::PickerRunning;
    else if (!m_picker->litTile().isNull())
        state = PlayState::TileLit;

    const RemoteAction action = remoteAction(event->key(), event->modifiers(), state);
    if (action == RemoteAction::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held button repeats; it must not run on through pick, stop and open.
    if (HeldKeys::isRepeat(*event))
        return;

    switch (action) {
    case RemoteAction::StartPicker:
        tileClicked(1, 0);
        break;
    case RemoteAction::StopPicker:
        tileClicked(ColumnCount, 0);
        break;
    case RemoteAction::OpenLitTile: {
        const TilePlace lit = m_picker->litTile();
        tileClicked(lit.column, lit.row);
        break;
    }
    case RemoteAction::ToggleFullScreen:
        toggleFullScreen();
        break;
    case RemoteAction::ToggleRoomLayout:
        toggleRoomLayout();
        break;
    default:
        break;
    }
}

void GameGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepInPlace();
}

void GameGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    keepInPlace();
}

void GameGrid::keepInPlace()
{
    // Only a shown board: moving the hidden one to a screen goes through
    // the normal state on purpose.
    if (!isVisible())
        return;
    // The window manager answers a change, its own or ours, with a train of
    // moves and state changes, and what the window says of its frame in the
    // middle of one is out of date. Answering each of them would start new
    // ones, and the board and the window manager could go on for ever: the
    // board waits until they stop.
    m_placeTimer->start();
}

void GameGrid::returnToPlace()
{
    if (!isVisible() || (windowState() & Qt::WindowMinimized))
        return;
    const QRect area = m_state.fullScreen ? screen()->geometry() : screen()->availableGeometry();
    const Qt::WindowState placed = m_state.fullScreen ? Qt::WindowFullScreen : Qt::WindowMaximized;
    // Un-maximised by the window manager: maximised again, where the
    // window manager puts a maximised window.
    if (!(windowState() & placed)) {
        setFullScreen(*this, m_state.fullScreen);
        return;
    }
    if (frameGeometry().topLeft() == area.topLeft()) {
        m_placeAttempts = 0;
        return;
    }
    // Dragged while maximised. A window system that never puts it there
    // must not keep the board busy trying.
    if (++m_placeAttempts > 8)
        return;
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    setFullScreen(*this, m_state.fullScreen);
}

void GameGrid::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closed();
}
