#include "look/hostsheet.h"

#include "data/questionset.h"
#include "data/showntext.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/metrics.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>
#include <QTextLayout>

#include <vector>

namespace {

// Sizes in points: the question as a book's large print, the answer larger
// still, so a glance from a lectern finds it.
constexpr qreal TitleSize = 18;
constexpr qreal ColumnSize = 16;
constexpr qreal LabelSize = 15;
constexpr qreal CategorySize = 12;
constexpr qreal QuestionSize = 14;
constexpr qreal AnswerSize = 16;
constexpr qreal StandingSize = 16;

QFont sheetFont(qreal pointSize, bool bold)
{
    QFont font(FontFamily, -1, bold ? QFont::Bold : QFont::Normal);
    font.setPointSizeF(pointSize);
    return font;
}

// A text as lines of `width` in `font`, "\r\n" and lone line ends breaking
// them; the game's cut for over-long items applied first.
std::vector<QString> wrapped(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    std::vector<QString> lines;
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
            any = true;
        }
        layout.endLayout();
        if (!any)
            lines.push_back(QString());
    }
    return lines;
}

// Paints top to bottom, starting a new page when the next line or block does
// not fit on this one.
class Sheet
{
public:
    Sheet(QPagedPaintDevice &device, QPainter &painter)
        : m_device(device)
        , m_painter(painter)
        , m_width(device.width())
        , m_height(device.height())
        , m_pixelsPerPoint(device.logicalDpiY() / 72.0)
    {
    }

    qreal width() const { return m_width; }
    qreal points(qreal value) const { return value * m_pixelsPerPoint; }
    int pages() const { return m_pages; }
    qreal y() const { return m_y; }

    // Room for `height` more, on this page or the next.
    void need(qreal height)
    {
        if (m_y > 0 && m_y + height > m_height)
            newPage();
    }
    void advance(qreal height) { m_y += height; }
    void setY(qreal y) { m_y = y; }

    void newPage()
    {
        m_device.newPage();
        ++m_pages;
        m_y = 0;
    }

    // Lines of text at `left`, as wide as `width`; breaks onto the next
    // page between lines.
    void text(const QString &text, const QFont &font, const QColor &ink, qreal left, qreal width)
    {
        const QFontMetricsF metrics(font, &m_device);
        m_painter.setFont(font);
        m_painter.setPen(ink);
        for (const QString &line : wrapped(text, font, width, &m_device)) {
            need(metrics.lineSpacing());
            m_painter.drawText(QPointF(left, m_y + metrics.ascent()), line);
            m_y += metrics.lineSpacing();
        }
    }

    // A band of `background` as wide as the page, holding `caption` in
    // the ink that stands out on it.
    // At most `maxLines`, the last cut with "…", as a tile cuts a caption.
    void band(const QString &caption, const QFont &font, const QColor &background, qreal left, qreal width,
              std::size_t maxLines = 3)
    {
        const QFontMetricsF metrics(font, &m_device);
        const qreal padding = points(4);
        std::vector<QString> lines = wrapped(caption, font, width - 2 * padding, &m_device);
        if (lines.size() > maxLines) {
            lines.resize(maxLines);
            lines.back() = metrics.elidedText(lines.back() + QStringLiteral(" \u2026"), Qt::ElideRight,
                                              width - 2 * padding);
        }
        const qreal height = qreal(lines.size()) * metrics.lineSpacing() + 2 * padding;
        need(height);
        m_painter.fillRect(QRectF(left, m_y, width, height), background);
        // An outline, so that a White tile shows on white paper.
        m_painter.setPen(QPen(QColor(0x60, 0x60, 0x60), points(0.75)));
        m_painter.drawRect(QRectF(left, m_y, width, height));
        m_painter.setFont(font);
        m_painter.setPen(captionColor(background));
        qreal y = m_y + padding;
        for (const QString &line : lines) {
            m_painter.drawText(QPointF(left + padding, y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
        m_y += height;
    }

private:
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    qreal m_width;
    qreal m_height;
    qreal m_pixelsPerPoint;
    qreal m_y = 0;
    int m_pages = 1;
};

// A line per team in three columns: the place and the total right-aligned,
// the name between them, cut with "…" where it would run into the total.
void paintStandings(Sheet &sheet, QPainter &painter, QPaintDevice &device, const QList<StandingLine> &standings)
{
    sheet.text(QStringLiteral("Standings"), sheetFont(ColumnSize, true), Qt::black, 0, sheet.width());
    sheet.advance(sheet.points(6));
    const QFont font = sheetFont(StandingSize, false);
    const QFontMetricsF metrics(font, &device);
    const qreal placeWidth = metrics.horizontalAdvance(QStringLiteral("=88"));
    const qreal totalWidth = metrics.horizontalAdvance(QStringLiteral("-9999999999"));
    const qreal gap = sheet.points(12);
    const qreal nameLeft = placeWidth + gap;
    const qreal nameWidth = sheet.width() - nameLeft - gap - totalWidth;
    const qreal lineHeight = metrics.lineSpacing() * 1.4;
    painter.setFont(font);
    for (const StandingLine &line : standings) {
        sheet.need(lineHeight);
        const qreal top = sheet.y();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, top, placeWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, line.place);
        painter.drawText(QRectF(nameLeft, top, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(line.team, Qt::ElideRight, nameWidth));
        painter.drawText(QRectF(sheet.width() - totalWidth, top, totalWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(line.total));
        painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), sheet.points(0.5)));
        painter.drawLine(QPointF(0, top + lineHeight), QPointF(sheet.width(), top + lineHeight));
        sheet.advance(lineHeight);
    }
}

QColor tileColor(const QuestionSet &items, int column, int row)
{
    return colorFromValue(Color2Num(items[colorSlot(column, row)]));
}

} // namespace

QPageSize hostSheetPageSize(const QLocale &locale)
{
    if (locale.measurementSystem() == QLocale::ImperialUSSystem)
        return QPageSize(QPageSize::Letter);
    switch (locale.territory()) {
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
        return QPageSize(QPageSize::Letter);
    default:
        return QPageSize(QPageSize::A4);
    }
}

int paintHostSheet(QPagedPaintDevice &device, const QuestionSet &items, const QString &title,
                   const QList<StandingLine> &standings)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    Sheet sheet(device, painter);
    const QColor black(Qt::black);

    sheet.text(title, sheetFont(TitleSize, true), black, 0, sheet.width());
    sheet.advance(sheet.points(6));
    if (!standings.isEmpty()) {
        paintStandings(sheet, painter, device, standings);
        sheet.newPage();
    }

    const qreal labelWidth = sheet.points(110);
    const qreal gap = sheet.points(10);
    const qreal textLeft = labelWidth + gap;
    const qreal textWidth = sheet.width() - textLeft;
    for (int column = 1; column <= ColumnCount; ++column) {
        sheet.advance(sheet.points(8));
        // Never a heading alone at the foot of a page.
        sheet.need(sheet.points(120));
        // The column's heading tile: the row-4 category in the row-1 colour.
        sheet.band(QStringLiteral("Column %1: ").arg(column)
                       + shownText(items[headingCaptionSlot(column)], RecordField::Category),
                   sheetFont(ColumnSize, true), tileColor(items, column, 1), 0, sheet.width(), 2);
        for (int row = 1; row <= RowCount; ++row) {
            sheet.advance(sheet.points(6));
            const QFont labelFont = sheetFont(LabelSize, true);
            // The label's tile and the record's first lines stay together.
            sheet.need(sheet.points(80));
            const qreal top = sheet.y();
            const int page = sheet.pages();
            sheet.band(shownText(items[labelSlot(column, row)], RecordField::Label), labelFont,
                       tileColor(items, column, row), 0, labelWidth);
            const qreal labelBottom = sheet.y();
            sheet.setY(top);
            sheet.text(shownText(items[categorySlot(column, row)], RecordField::Category),
                       sheetFont(CategorySize, true), QColor(0x44, 0x44, 0x44), textLeft, textWidth);
            sheet.text(shownText(items[questionSlot(column, row)]), sheetFont(QuestionSize, false), black, textLeft,
                       textWidth);
            sheet.advance(sheet.points(2));
            sheet.text(QStringLiteral("Answer: ") + shownText(items[answerSlot(column, row)]),
                       sheetFont(AnswerSize, true), black, textLeft, textWidth);
            // Below the label's tile, unless the record went on to the next page.
            if (sheet.pages() == page)
                sheet.setY(qMax(sheet.y(), labelBottom));
        }
    }
    painter.end();
    return sheet.pages();
}

QPageLayout hostSheetPageLayout(const QLocale &locale)
{
    return QPageLayout(hostSheetPageSize(locale), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

int writeHostSheet(const QString &path, const QuestionSet &items, const QString &title, const QLocale &locale,
                   QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return 0;
    }
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quiz Grid"));
        writer.setPageLayout(hostSheetPageLayout(locale));
        pages = paintHostSheet(writer, items, title);
    }
    if (pages == 0 || !file.flush() || file.error() != QFileDevice::NoError) {
        *error = pages == 0 ? QStringLiteral("the PDF could not be drawn") : file.errorString();
        file.remove();
        return 0;
    }
    return pages;
}
