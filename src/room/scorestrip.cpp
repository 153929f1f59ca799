/*
 * Paints the teams' totals in two ways: as a strip of captions under the board and as a table over
 * a whole window. Both views hold a reference to the scoreboard, which must outlive them, and keep
 * no copy of the scores: its changed() signal asks for a repaint, and the layout is worked out
 * afresh while painting. Text is measured at a first size, then shrunk where it does not fit.
 */
#include "room/scorestrip.h"

#include "data/scoreboard.h"
#include "look/caption.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/metrics.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>

namespace {

QColor inkOn(const QWidget &widget)
{
    // The window behind: the strip paints no background of its own.
    return captionColor(widget.window()->palette().color(QPalette::Window));
}

} // namespace

QRect stripUnderBoard(const BoardMetrics &metrics)
{
    return stripUnderBoard(placedAtWidth(metrics));
}

QRect stripUnderBoard(const BoardPlacement &placement)
{
    const QRect first = tileRect(placement, 1, RowCount);
    const QRect last = tileRect(placement, ColumnCount, RowCount);
    // QRect::bottom() and right() name the last pixel inside, hence the + 1 on both: with the
    // first tile's left at 10 and the last one's right at 709 the strip is 700 wide.
    return QRect(first.left(), last.bottom() + 1 + placement.gap, last.right() + 1 - first.left(),
                 placement.metrics.TileSize / 2);
}

ScoreStrip::ScoreStrip(const Scoreboard &scores, QWidget *parent)
    : QWidget(parent)
    , m_scores(scores)
{
    setObjectName(QStringLiteral("ScoreStrip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_scores, &Scoreboard::changed, this, qOverload<>(&QWidget::update));
}

void ScoreStrip::setCaptionFont(int points, qreal floor)
{
    if (points == m_captionFont && floor == m_captionFloor)
        return;
    m_captionFont = points;
    m_captionFloor = floor;
    update();
}

QString ScoreStrip::cellText(const QString &name, qint64 score)
{
    return name + QLatin1String("\r\n") + QString::number(score);
}

QList<ScoreStrip::Cell> ScoreStrip::cells() const
{
    const QList<Team> &teams = m_scores.teams();
    const qsizetype count = teams.size();
    QFont font(FontFamily);
    font.setPointSize(m_captionFont);
    QList<Cell> cells;
    QStringList texts;
    // One size for every team: a team with a long name is not written
    // smaller than its neighbours, nor a short one larger.
    qreal shared = m_captionFont;
    for (qsizetype i = 0; i < count; ++i) {
        // Both edges come from the whole width, so neighbouring cells meet and the rounding is
        // spread: 100 pixels for three teams give 0 to 33, 33 to 66 and 66 to 100. With no teams
        // the loop is not entered, so count is not zero here.
        const int left = int(width() * i / count);
        const int right = int(width() * (i + 1) / count);
        cells << Cell{QRect(left, 0, right - left, height()), {}};
        texts << cellText(teams.at(i).name, teams.at(i).score);
        shared = qMin(shared, fitCaption(texts.last(), font, cells.last().rect.size(), CaptionLines::Wrapped,
                                         m_captionFloor)
                                  .pointSize);
    }
    font.setPointSizeF(shared);
    // A second fit, from the shared size, gives the captions to draw. The floor is lowered to that
    // size where needed, so that it does not lie above the size the fit starts from.
    for (qsizetype i = 0; i < count; ++i)
        cells[i].caption =
            fitCaption(texts.at(i), font, cells.at(i).rect.size(), CaptionLines::Wrapped, qMin(shared, m_captionFloor));
    return cells;
}

void ScoreStrip::paintEvent(QPaintEvent *)
{
    const QList<Cell> drawn = cells();
    if (drawn.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(inkOn(*this));
    const QFont font(FontFamily);
    for (const Cell &cell : drawn)
        drawCaption(painter, cell.rect, cell.caption, font);
}

StandingsView::StandingsView(const Scoreboard &scores, QWidget *parent)
    : QWidget(parent)
    , m_scores(scores)
{
    setObjectName(QStringLiteral("Standings"));
    QPalette back = palette();
    back.setColor(QPalette::Window, RoomNavy);
    setPalette(back);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_scores, &Scoreboard::changed, this, qOverload<>(&QWidget::update));
}

QStringList StandingsView::lines() const
{
    QStringList lines;
    for (const StandingLine &line : m_scores.standingLines())
        lines << line.place + QLatin1String("  ") + line.team + QLatin1String("  ") + QString::number(line.total);
    return lines;
}

void StandingsView::paintEvent(QPaintEvent *)
{
    const QList<StandingLine> standings = m_scores.standingLines();
    if (standings.isEmpty())
        return;
    // Three columns, place, name and total, of a title line and a line per
    // team, as large as the window takes in both directions.
    QList<QStringList> cells;
    for (const StandingLine &line : standings)
        cells << QStringList{line.place, line.team, QString::number(line.total)};
    const QString title = QStringLiteral("Standings");
    // The title and the teams share 80% of the height: four teams in 1000 pixels make five lines
    // of 160, with a font of 120 pixels.
    const qreal lineHeight = height() * 0.8 / qreal(cells.size() + 1);
    QFont font(FontFamily);
    font.setBold(true);
    font.setPixelSize(qMax(8, int(lineHeight * 0.75)));
    const auto columnWidths = [&cells](const QFontMetricsF &metrics) {
        std::array<qreal, 3> widths{};
        for (const QStringList &row : cells) {
            for (int column = 0; column < 3; ++column)
                widths[column] = qMax(widths[column], metrics.horizontalAdvance(row.at(column)));
        }
        return widths;
    };
    std::array<qreal, 3> widths = columnWidths(QFontMetricsF(font));
    qreal space = QFontMetricsF(font).horizontalAdvance(QStringLiteral("  "));
    const qreal whole = qMax(widths[0] + widths[1] + widths[2] + 2 * space,
                             QFontMetricsF(font).horizontalAdvance(title));
    if (whole > width() * 0.9) {
        // Shrinks the font by the ratio of the room to the need: in a window 1000 pixels wide with
        // 1800 needed, 120 becomes 60. It stops at 8, so in a very narrow window the table can
        // still be too wide. The widths and the space must then be measured again, as the columns
        // are placed by them.
        font.setPixelSize(qMax(8, int(font.pixelSize() * width() * 0.9 / whole)));
        widths = columnWidths(QFontMetricsF(font));
        space = QFontMetricsF(font).horizontalAdvance(QStringLiteral("  "));
    }

    QPainter painter(this);
    painter.setPen(captionColor(RoomNavy));
    painter.setFont(font);
    const qreal top = height() * 0.1;
    painter.drawText(QRectF(0, top, width(), lineHeight), Qt::AlignCenter, title);
    // Centres the three columns as one block, with what is left over split between the two sides.
    const qreal left = (width() - (widths[0] + widths[1] + widths[2] + 2 * space)) / 2;
    const std::array<qreal, 3> lefts{left, left + widths[0] + space, left + widths[0] + widths[1] + 2 * space};
    const std::array<Qt::Alignment, 3> aligns{Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight};
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const qreal y = top + lineHeight * qreal(i + 1);
        for (int column = 0; column < 3; ++column)
            painter.drawText(QRectF(lefts[column], y, widths[column] + 1, lineHeight),
                             aligns[column] | Qt::AlignVCenter, cells.at(i).at(column));
    }
}
