#include "look/hostsheet.h"

#include "data/mediatags.h"
#include "data/questionset.h"
#include "data/showntext.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/mediaprobe.h"
#include "look/metrics.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRawFont>
#include <QTextLayout>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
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
constexpr qreal MediaNoteSize = 11;
// A picture beside its text: an inch a side, enough to tell which one it is.
constexpr qreal PictureSide = 72;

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

// Colour emoji come from fonts of pictures (Noto Color Emoji's bitmaps):
// a PDF embeds such a font without outlines, and its glyphs print as
// nothing. Their runs are drawn as pictures instead.
class LinePainter
{
public:
    explicit LinePainter(QPainter &painter)
        : m_painter(painter)
    {
    }

    // One line of text with its baseline at `baseline`, starting at its x.
    void draw(const QPointF &baseline, const QString &text, const QFont &font)
    {
        QTextLayout layout(text, font, m_painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            return;
        }
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
        layout.endLayout();
        const QPointF origin(baseline.x(), baseline.y() - line.ascent());
        for (const QGlyphRun &run : layout.glyphRuns()) {
            if (!isPictureFont(run.rawFont())) {
                m_painter.drawGlyphRun(origin, run);
                continue;
            }
            // The glyphs' own extent: a run's bounding rectangle reaches back to the line's start.
            QRectF bounds;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
                bounds |= run.rawFont().boundingRect(glyphs.at(i)).translated(positions.at(i));
            if (bounds.isEmpty())
                continue;
            // As many pixels as the device has for the run, so it prints as sharp as the text.
            const QRect pixels = bounds.toAlignedRect();
            QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter on(&picture);
            on.setRenderHint(QPainter::SmoothPixmapTransform);
            on.drawGlyphRun(-QPointF(pixels.topLeft()), run);
            on.end();
            m_painter.drawImage(QRectF(origin + QPointF(pixels.topLeft()), QSizeF(pixels.size())), picture);
        }
    }

private:
    bool isPictureFont(const QRawFont &font)
    {
        const QString key = font.familyName() + u'/' + font.styleName();
        const auto known = m_pictureFonts.constFind(key);
        if (known != m_pictureFonts.constEnd())
            return *known;
        // Colour bitmaps (CBDT, sbix) or colour layers (COLR) stand for outlines.
        const bool pictures = !font.fontTable("CBDT").isEmpty() || !font.fontTable("sbix").isEmpty()
                              || !font.fontTable("COLR").isEmpty();
        m_pictureFonts.insert(key, pictures);
        return pictures;
    }

    QPainter &m_painter;
    QHash<QString, bool> m_pictureFonts;
};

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
        , m_lines(painter)
    {
    }

    LinePainter &lines() { return m_lines; }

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

    // The height of `text` laid out as `text` lays it out.
    qreal textHeight(const QString &text, const QFont &font, qreal width) const
    {
        return qreal(wrapped(text, font, width, &m_device).size()) * QFontMetricsF(font, &m_device).lineSpacing();
    }

    // Room for a block `height` high on one page: on the next when it fits
    // a page but not what is left of this one.
    void keepTogether(qreal height)
    {
        if (height <= m_height)
            need(height);
    }

    // Lines of text at `left`, as wide as `width`, kept on one page; only a
    // text longer than a page breaks, between lines.
    void text(const QString &text, const QFont &font, const QColor &ink, qreal left, qreal width)
    {
        const QFontMetricsF metrics(font, &m_device);
        m_painter.setFont(font);
        m_painter.setPen(ink);
        const std::vector<QString> lines = wrapped(text, font, width, &m_device);
        keepTogether(qreal(lines.size()) * metrics.lineSpacing());
        for (const QString &line : lines) {
            need(metrics.lineSpacing());
            m_lines.draw(QPointF(left, m_y + metrics.ascent()), line, font);
            m_y += metrics.lineSpacing();
        }
    }

    // `image` as large as fits in `box`, at its top right.
    void picture(const QImage &image, const QRectF &box)
    {
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        m_painter.drawImage(QRectF(QPointF(box.right() - size.width(), box.top()), size), image);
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
            m_lines.draw(QPointF(left + padding, y + metrics.ascent()), line, font);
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
    LinePainter m_lines;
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
        sheet.lines().draw(QPointF(nameLeft, top + (lineHeight - metrics.height()) / 2 + metrics.ascent()),
                           metrics.elidedText(line.team, Qt::ElideRight, nameWidth), font);
        painter.drawText(QRectF(sheet.width() - totalWidth, top, totalWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(line.total));
        painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), sheet.points(0.5)));
        painter.drawLine(QPointF(0, top + lineHeight), QPointF(sheet.width(), top + lineHeight));
        sheet.advance(lineHeight);
    }
}

// A question or an answer, after `prefix`: its text without tags, its
// pictures small at the right of it, and a line for each sound and for each
// picture that cannot be shown.
void paintField(Sheet &sheet, const QString &item, const QString &prefix, const QFont &font, qreal left, qreal width,
                const QString &mediaFolder, MediaProbeCache &media)
{
    QList<QImage> pictures;
    QStringList notes;
    for (const MediaTag &tag : mediaTags(item)) {
        if (tag.kind == MediaTag::Kind::Sound) {
            notes << QStringLiteral("\u266a ") + tag.path;
            continue;
        }
        const MediaProbe probe = media.probe(mediaFolder, tag);
        if (probe.status == MediaProbe::Status::Found && !probe.thumbnail.isNull())
            pictures << probe.thumbnail;
        else
            notes << QStringLiteral("Picture not shown, %1: %2").arg(tag.path, probe.problem);
    }
    const qreal side = sheet.points(PictureSide);
    const qreal gap = sheet.points(4);
    qreal picturesHeight = 0;
    for (const QImage &picture : std::as_const(pictures))
        picturesHeight += QSizeF(picture.size()).scaled(side, side, Qt::KeepAspectRatio).height() + gap;
    const qreal textWidth = pictures.isEmpty() ? width : width - side - 2 * gap;

    // The text, its notes and its pictures on one page where they fit one.
    const QString text = prefix + shownText(withoutMediaTags(item));
    QFont noteFont = font;
    noteFont.setPointSizeF(MediaNoteSize);
    noteFont.setBold(false);
    qreal textHeight = sheet.textHeight(text, font, textWidth);
    for (const QString &note : std::as_const(notes))
        textHeight += sheet.textHeight(note, noteFont, textWidth);
    sheet.keepTogether(qMax(textHeight, picturesHeight));
    // The pictures first, since a page once left is not drawn on again.
    sheet.need(picturesHeight);
    const qreal top = sheet.y();
    const int page = sheet.pages();
    qreal y = top;
    for (const QImage &picture : std::as_const(pictures)) {
        const qreal height = QSizeF(picture.size()).scaled(side, side, Qt::KeepAspectRatio).height();
        sheet.picture(picture, QRectF(left + width - side, y, side, height));
        y += height + gap;
    }
    sheet.text(text, font, Qt::black, left, textWidth);
    for (const QString &note : std::as_const(notes))
        sheet.text(note, noteFont, QColor(0x44, 0x44, 0x44), left, textWidth);
    if (sheet.pages() == page)
        sheet.setY(qMax(sheet.y(), top + picturesHeight));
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
                   const QList<StandingLine> &standings, const QString &mediaFolder)
{
    MediaProbeCache media;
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
            paintField(sheet, items[questionSlot(column, row)], QString(), sheetFont(QuestionSize, false), textLeft,
                       textWidth, mediaFolder, media);
            sheet.advance(sheet.points(2));
            paintField(sheet, items[answerSlot(column, row)], QStringLiteral("Answer: "), sheetFont(AnswerSize, true),
                       textLeft, textWidth, mediaFolder, media);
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

namespace {

// Why an existing OUT is no file to replace with a sheet, or nothing.
QString notAFile(const struct stat &status)
{
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link: name the file it points to, or another file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    return QString();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

int writeHostSheet(const QString &path, const QuestionSet &items, const QString &title, const QLocale &locale,
                   QString *error, const QString &mediaFolder)
{
    // The sheet goes to a new file beside OUT, flushed to the disk, then
    // renamed over it: a full disk or a kill leaves the old sheet whole, and
    // OUT itself is never opened, so that a pipe or a device cannot hold the
    // checker up and a link is not written through.
    const QFileInfo out(path);
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(out.absolutePath()));
    const QByteArray name = QFile::encodeName(out.fileName());
    if (name.isEmpty()) {
        *error = QStringLiteral("it names a folder, not a file");
        return 0;
    }
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        *error = systemError(errno);
        return 0;
    }
    const auto fail = [&](const QString &why) {
        *error = why;
        ::close(dir);
        return 0;
    };
    struct stat old;
    const bool replacing = ::fstatat(dir, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT)
        return fail(systemError(errno));
    if (replacing) {
        if (const QString why = notAFile(old); !why.isEmpty())
            return fail(why);
        if (::faccessat(dir, name.constData(), W_OK, AT_EACCESS) != 0)
            return fail(systemError(errno));
    }

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quiz Grid"));
        writer.setPageLayout(hostSheetPageLayout(locale));
        pages = paintHostSheet(writer, items, title, {}, mediaFolder);
    }
    if (pages == 0)
        return fail(QStringLiteral("the PDF could not be drawn"));

    // Hidden, and short enough for the file system whatever OUT's length.
    const QByteArray stem = '.' + name.left(200) + '.';
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(systemError(errno));
    }
    if (fd < 0)
        return fail(systemError(EEXIST));
    // The old sheet's permissions stay with the name.
    bool written = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, pdf.data())
                   && ::fsync(fd) == 0;
    int lastError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        lastError = errno;
    }
    if (written && ::renameat(dir, temporary.constData(), dir, name.constData()) != 0) {
        written = false;
        lastError = errno;
    }
    if (!written) {
        ::unlinkat(dir, temporary.constData(), 0);
        return fail(systemError(lastError));
    }
    // The rename itself on the disk; a folder that cannot be synced has the sheet all the same.
    ::fsync(dir);
    ::close(dir);
    return pages;
}
