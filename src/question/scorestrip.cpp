/*
 * Draws the teams' scores in two forms: a strip with one caption cell for each team, and a full
 * page of ranked lines. Both widgets keep a reference to the same Scoreboard, which must outlive
 * them, and read it afresh at each paint; its changed signal only schedules that paint, so no copy
 * of the scores can go stale. The strip's rectangle comes from the board's own tile rectangles,
 * which keeps it aligned with the outer columns.
 */
#include "question/scorestrip.h"

#include "data/scoreboard.h"
#include "look/caption.h"
#include "look/contrast.h"
#include "look/metrics.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

const QColor StandingsBackground(0, 0, 128);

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
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 on both. With a first
    // tile starting at x 10 and a last one ending at 809, the strip is 800 wide; a bottom of 599
    // puts its top at 600 plus the gap.
    return QRect(first.left(), last.bottom() + 1 + TileGap, last.right() + 1 - first.left(),
                 placement.metrics.TileSize / 2);
}

ScoreStrip::ScoreStrip(const Scoreboard &scores, QWidget *parent)
    : QWidget(parent)
    , m_scores(scores)
{
    setObjectName(QStringLiteral("ScoreStrip"));
    // Clicks on the strip go to whatever widget lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_scores, &Scoreboard::changed, this, qOverload<>(&QWidget::update));
}

void ScoreStrip::setCaptionFont(int points)
{
    if (points == m_captionFont)
        return;
    m_captionFont = points;
    update();
}

QString ScoreStrip::cellText(const QString &name, qint64 score)
{
    return name + QLatin1String("\r\n") + QString::number(score);
}

void ScoreStrip::paintEvent(QPaintEvent *)
{
    const QList<Team> &teams = m_scores.teams();
    if (teams.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(inkOn(*this));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(m_captionFont);
    const qsizetype count = teams.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Both edges come from the index, not from a rounded cell width, so each cell ends where
        // the next begins and the last ends at the full width. Three teams on 100 pixels get edges
        // 0, 33, 66 and 100.
        const int left = int(width() * i / count);
        const int right = int(width() * (i + 1) / count);
        const QRect cell(left, 0, right - left, height());
        const QString text = cellText(teams.at(i).name, teams.at(i).score);
        drawCaption(painter, cell, fitCaption(text, font, cell.size()), font);
    }
}

StandingsView::StandingsView(const Scoreboard &scores, QWidget *parent)
    : QWidget(parent)
    , m_scores(scores)
{
    setObjectName(QStringLiteral("Standings"));
    QPalette back = palette();
    back.setColor(QPalette::Window, StandingsBackground);
    setPalette(back);
    // As a child widget it would otherwise leave its background unpainted, and the ink chosen for
    // StandingsBackground would lie on whatever is behind.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_scores, &Scoreboard::changed, this, qOverload<>(&QWidget::update));
}

QStringList StandingsView::lines() const
{
    const QList<Standing> standings = m_scores.standings();
    QStringList lines;
    for (qsizetype i = 0; i < standings.size(); ++i) {
        const Standing &standing = standings.at(i);
        // A tie is seen by comparing neighbours only, so equal places must stand next to each
        // other in the standings. Places 1, 2, 2, 4 come out as "1", "=2", "=2", "4".
        const bool shared = (i > 0 && standings.at(i - 1).place == standing.place)
                            || (i + 1 < standings.size() && standings.at(i + 1).place == standing.place);
        const Team &team = m_scores.teams().at(standing.team);
        lines << (shared ? QStringLiteral("=") : QString()) + QString::number(standing.place) + QLatin1String("  ")
                     + team.name + QLatin1String("  ") + QString::number(team.score);
    }
    return lines;
}

void StandingsView::paintEvent(QPaintEvent *)
{
    const QStringList rows = lines();
    if (rows.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(captionColor(StandingsBackground));
    // A title line and the teams, each a line of the same height, the
    // whole as large as the window takes in both directions.
    const QString title = QStringLiteral("Standings");
    const qsizetype lineCount = rows.size() + 1;
    const qreal lineHeight = height() * 0.8 / qreal(lineCount);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Sized by height first: at 1000 pixels and four teams, five lines of 160 give a font of 120
    // pixels.
    font.setPixelSize(qMax(8, int(lineHeight * 0.75)));
    qreal widest = QFontMetricsF(font).horizontalAdvance(title);
    for (const QString &row : rows)
        widest = qMax(widest, QFontMetricsF(font).horizontalAdvance(row));
    // Then by width, in proportion: if the widest line takes 1200 of 1000 pixels, 120 becomes 90.
    // The line height stays, so a smaller font only loosens the lines.
    if (widest > width() * 0.9)
        font.setPixelSize(qMax(8, int(font.pixelSize() * width() * 0.9 / widest)));
    painter.setFont(font);
    const qreal top = height() * 0.1;
    painter.drawText(QRectF(0, top, width(), lineHeight), Qt::AlignCenter, title);
    // Measured again, since the font may have shrunk. The rows are centred as one block and
    // aligned left within it, so their places start at the same x.
    const QFontMetricsF metrics(font);
    qreal rowsWidth = 0;
    for (const QString &row : rows)
        rowsWidth = qMax(rowsWidth, metrics.horizontalAdvance(row));
    const qreal left = (width() - rowsWidth) / 2;
    for (qsizetype i = 0; i < rows.size(); ++i)
        painter.drawText(QRectF(left, top + lineHeight * qreal(i + 1), rowsWidth + 1, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, rows.at(i));
}
