#include "board/gamegrid.h"

#include "board/tile.h"
#include "data/showntext.h"
#include "look/colorvalue.h"
#include "round/round.h"
#include "round/tilecolors.h"
#include "round/tilenames.h"
#include "ui/accessibility.h"
#include "ui/presentation.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <chrono>

namespace {

// Long enough for the window manager to have answered a change: it takes
// a few milliseconds. A board out of place for this long is not seen.
constexpr std::chrono::milliseconds PlaceDelay(100);

} // namespace

GameGrid::GameGrid(Round &round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
    , m_newGame(new QPushButton(QStringLiteral("New Game"), this))
    , m_announcer(new Announcer(this))
    , m_placement(placedAtWidth(defaultBoardMetrics()))
    , m_placeTimer(new QTimer(this))
{
    installAccessibility();
    setObjectName(QStringLiteral("GameGrid"));
    setWindowTitle(QStringLiteral("Game Grid"));
    QPalette desktop = palette();
    desktop.setColor(QPalette::Window, colorFromValue(DesktopColor));
    setPalette(desktop);
    setAutoFillBackground(true);
    setWindowState(Qt::WindowMaximized);

    m_newGame->setObjectName(QStringLiteral("Command8"));
    m_newGame->setFixedSize(NewGameSize);
    // Reached by Tab, pressed by Ctrl+N or assistive technology: Space and
    // Enter stay the remote's (room/gamekeys.h).
    m_newGame->setFocusPolicy(Qt::TabFocus);
    m_newGame->setAccessibleDescription(QStringLiteral("Ctrl+N"));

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
            tile->setColorValue(m_round.tileColors().color(column, row));
            tile->setUsed(m_round.tileColors().isUsed(column, row));
            // Placed from the start, so that the first showing does not size
            // every tile to its caption, at fonts the build then replaces.
            tile->setGeometry(boardUnitsToPixels(tileRect(m_placement, column, row)));
            group->addButton(tile, row);
            connect(tile, &Tile::rightClicked, this, [this, column, row] { m_round.giveBack(column, row); });
        }
        m_columns[column - 1] = group;
        connect(group, &QButtonGroup::idClicked, this, [this, column](int row) { m_round.activate(column, row); });
    }

    connect(&m_round, &Round::tileChanged, this, [this](int column, int row) {
        tile(column, row)->setColorValue(m_round.tileColors().color(column, row));
        const TilePlace wasLit = m_marked;
        tile(column, row)->setUsed(m_round.tileColors().isUsed(column, row));
        markLitTile();
        describeTile(column, row);
        if (!wasLit.isNull() && wasLit != TilePlace{column, row})
            describeTile(wasLit.column, wasLit.row);
    });
    connect(&m_round, &Round::pickerRunningChanged, this, [this](bool running) {
        if (!running && !m_round.litTile().isNull())
            m_announcer->announce(litAnnouncement(m_round));
    });
    nameTiles();
    connect(&m_round, &Round::roomLayoutChanged, this, &GameGrid::fitToWindow);
    connect(&m_round, &Round::fullScreenChanged, this, [this](bool on) { setFullScreen(*this, on); });
    connect(m_newGame, &QPushButton::clicked, this, &GameGrid::newGameClicked);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(PlaceDelay);
    connect(m_placeTimer, &QTimer::timeout, this, &GameGrid::returnToPlace);
}

GameGrid::~GameGrid() = default;

Tile *GameGrid::tile(int column, int row) const
{
    return static_cast<Tile *>(m_columns.at(column - 1)->button(row));
}

void GameGrid::SetupGrid()
{
    const QuestionSet &items = m_round.set();

    // A width the board cannot be drawn at (`auto`), or one too large for
    // the screen, gives way to the room layout, which follows the window.
    m_placement = placementFor(fitArea());

    for (int column = 1; column <= ColumnCount; ++column)
        tile(column, 0)->setText(shownText(items[headingCaptionSlot(column)], RecordField::Category));

    m_round.beginBoard();
    for (int row = 1; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column)
            tile(column, row)->setText(shownText(items[labelSlot(column, row)], RecordField::Label));
    }

    nameTiles();
    layOut();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void GameGrid::nameTiles()
{
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            tile(column, row)->setAccessibleName(tileName(m_round.set(), column, row));
            describeTile(column, row);
        }
    }
}

void GameGrid::describeTile(int column, int row)
{
    Tile *t = tile(column, row);
    const QString description = tileDescription(m_round, column, row);
    if (t->accessibleDescription() != description)
        t->setAccessibleDescription(description);
}

QSize GameGrid::fitArea() const
{
    // The best guess before the window manager gives the window its size;
    // the resize that follows fits the board to that. With no screen, one
    // the default width is made for.
    return screen() ? screen()->availableGeometry().size() : questionWindowSize(defaultBoardMetrics());
}

BoardPlacement GameGrid::placementFor(QSize window) const
{
    const QSize screenSize = screen() ? screen()->geometry().size() : window;
    return boardPlacement(m_round.set()[0], m_round.roomLayout(), window, screenSize, m_roomBelow);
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
    Q_EMIT boardBuilt();
    Q_EMIT boardLaidOut();
}

void GameGrid::placeTiles()
{
    const BoardMetrics &metrics = m_placement.metrics;
    const qreal floor = CaptionReadableFloor * layoutScale(metrics, m_placement.fillsWindow);
    const int heading = headingPointSize();
    for (int row = 0; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column) {
            Tile *t = tile(column, row);
            t->setGeometry(boardUnitsToPixels(tileRect(m_placement, column, row)));
            QFont font = t->font();
            font.setPointSize(row == 0 ? heading : metrics.LabelFont);
            t->setFont(font);
            t->setCaptionFloor(floor);
        }
    }
    m_newGame->setFixedSize(m_placement.newGameSize);
    if (m_newGameFont == 0)
        m_newGameFont = m_newGame->font().pointSizeF();
    if (m_newGameFont > 0) {
        QFont font = m_newGame->font();
        font.setPointSizeF(m_newGameFont * m_placement.newGameSize.height() / NewGameSize.height());
        m_newGame->setFont(font);
    }
    m_newGame->move(boardUnitsToPixels(m_placement.newGame));
}

int GameGrid::headingPointSize() const
{
    QFont font(FontFamily);
    return pointsForCapHeight(font, m_placement.metrics.HeaderFont, m_placement.capHeight);
}

bool GameGrid::roomLayout() const
{
    return m_round.roomLayout();
}

void GameGrid::toggleRoomLayout()
{
    m_round.toggleRoomLayout();
}

void GameGrid::setRoomLayout(bool on)
{
    m_round.setRoomLayout(on);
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
    if (m_round.set()[0].isEmpty() || !isVisible())
        return;
    const BoardPlacement fitted = placementFor(size());
    if (fitted == m_placement)
        return;
    m_placement = fitted;
    placeTiles();
    Q_EMIT boardLaidOut();
}

void GameGrid::markLitTile()
{
    // Lit is a colour value that a tile coloured "White" shows too.
    const TilePlace lit = m_round.litTile();
    if (lit == m_marked)
        return;
    if (!m_marked.isNull())
        tile(m_marked.column, m_marked.row)->setLit(false);
    m_marked = lit;
    if (!m_marked.isNull())
        tile(m_marked.column, m_marked.row)->setLit(true);
}

void GameGrid::prepare()
{
    // A piece at a time, each a few milliseconds: the chooser handles its
    // events in between. The fonts are those of the last build's metrics.
    prepareWindow(*this);
    QTimer::singleShot(0, this, [this] {
        QFont heading = tile(1, 0)->font();
        heading.setPointSize(headingPointSize());
        prepareFont(heading);
        QFont label = tile(1, 1)->font();
        label.setPointSize(m_placement.metrics.LabelFont);
        prepareFont(label);
        prepareDrawing(*m_newGame);
        Q_EMIT prepared();
    });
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
    const bool fullScreen = m_round.fullScreen();
    const QRect area = fullScreen ? screen()->geometry() : screen()->availableGeometry();
    const Qt::WindowState placed = fullScreen ? Qt::WindowFullScreen : Qt::WindowMaximized;
    // Un-maximised by the window manager: maximised again, where the
    // window manager puts a maximised window.
    if (!(windowState() & placed)) {
        setFullScreen(*this, fullScreen);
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
    setFullScreen(*this, fullScreen);
}

void GameGrid::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closed();
}
