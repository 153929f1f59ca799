/*
 * Reads one question set, decides whether it is accepted and gathers warnings about what looks
 * wrong in it. checkQuestionSet() copies the items and their lines into a report, then a Checker
 * reads them and appends warnings through warn(). Two results pass between the checks:
 * checkWidth() leaves the metrics that checkLengths() measures with, and checkColors() leaves the
 * shifts that checkLineBreakLookalikes() undoes, so those two must run first. A slot is an item's
 * index among the items read.
 */
#include "check/questioncheck.h"

#include "board/colornames.h"
#include "check/textestimate.h"
#include "data/questionset.h"
#include "data/select.h"
#include "data/showntext.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// A shift of a whole record would put every name back in a colour slot.
constexpr int LargestShift = RecordSize - 1;

// Column by column, the order the records have in the item list. The shift search in checkColors()
// and the early exits in checkLengths() rely on it.
QList<TilePlace> records()
{
    QList<TilePlace> all;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            all.append({column, row});
    }
    return all;
}

// The match is exact, case included: "dkred" fails here, though nearestColorName() still finds
// "DkRed" for it.
bool isColorName(const QString &text)
{
    static const QList<QLatin1StringView> names = colorNames();
    return std::any_of(names.begin(), names.end(), [&](QLatin1StringView name) { return name == text; });
}

// A text as a warning quotes it: on one line, and cut short when long.
QString quoted(const QString &text)
{
    constexpr qsizetype Longest = 40;
    // The raw length decides the cut: 45 characters without line breaks become the first 37 and
    // "...", 40 in all. A text of 40 stays whole even if its line breaks grow to "<BR>".
    QString shown = text.left(Longest + 1);
    shown.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    if (text.size() > Longest)
        shown = shown.left(Longest - 3) + QStringLiteral("...");
    return u'"' + shown + u'"';
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Optimal string alignment distance: edits, a swap of neighbours counting one.
int editDistance(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row 0 and
    // column 0 stand for an empty text.
    QList<QList<int>> d(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap costs one edit on top of what precedes both letters: "dkrde" and "dkred"
            // share "dkr", so the distance is 0 + 1, where two replacements would make 2.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c.toCaseFolded();
    }
    return out;
}

// Works on a report it does not own, which must outlive it. Rejected files are checked too and may
// lack any of the slots, so hasSlot() has to come before an item is indexed.
class Checker
{
public:
    explicit Checker(CheckReport &report)
        : m_report(report)
    {
    }

    void checkWidth();
    void checkColors();
    void checkLineBreakLookalikes();
    void checkLengths();
    void checkShownLengths();
    void checkIgnoredItems(const ReadTrace &trace);

private:
    bool hasSlot(int slot) const { return slot >= 0 && slot < m_report.count; }
    int lineOf(int slot) const { return hasSlot(slot) ? m_report.lines.at(slot) : 0; }
    // `placeSlot` names the place the item was meant for, when a shift moved it.
    void warn(CheckWarning::Kind kind, int slot, int line, const QString &message, const QString &suggestion = {},
              int placeSlot = -1);
    // The slot the item in `slot` was meant for, undoing the shifts found.
    int intendedSlot(int slot) const;
    std::optional<int> colorOffset(const TilePlace &record, std::optional<int> preferred) const;
    void warnShift(const TilePlace &record, int from, int to, int lastPlacedColor, int foundColor);
    void warnUnknownColor(const TilePlace &record);

    CheckReport &m_report;
    QList<std::pair<int, int>> m_shifts; // from which slot on, by how much
};

// A slot of -1 means the warning belongs to no item, and the place fields keep their defaults.
// Otherwise slot and line say where the item lies in the file, while field, column and row follow
// placeSlot if one is given.
void Checker::warn(CheckWarning::Kind kind, int slot, int line, const QString &message, const QString &suggestion,
                   int placeSlot)
{
    CheckWarning warning;
    warning.kind = kind;
    warning.slot = slot;
    warning.line = line;
    if (slot >= 0) {
        const SlotPlace place = slotPlace(placeSlot < 0 ? slot : placeSlot);
        warning.field = place.field;
        warning.column = place.column;
        warning.row = place.row;
    }
    warning.message = message;
    warning.suggestion = suggestion;
    m_report.warnings.append(warning);
}

void Checker::checkWidth()
{
    if (!hasSlot(0))
        return;
    m_report.widthText = m_report.items.at(0);
    m_report.width = parseDisplayWidth(m_report.widthText);
    if (!m_report.width) {
        // The width was refused, and this wider reading tells why: "40000" is a number, so its
        // range is the trouble, while "wide" is no number at all.
        bool isNumber = false;
        QLocale::c().toDouble(m_report.widthText.trimmed(), &isNumber);
        m_report.widthProblem = isNumber ? QStringLiteral("does not fit 16 bits (-32768 to 32767)")
                                         : QStringLiteral("is not a number");
        return;
    }
    m_report.metrics = boardMetrics(*m_report.width);
    if (!m_report.metrics)
        m_report.widthProblem = QStringLiteral("is so small that a tile, a margin, a font or the question area "
                                               "comes out as 0 or less");
}

// How far from its place the record's colour name sits: the nearest slot that
// holds one, trying `preferred` first so that a shift already found is kept.
std::optional<int> Checker::colorOffset(const TilePlace &record, std::optional<int> preferred) const
{
    const int slot = colorSlot(record.column, record.row);
    // Tried in the order preferred, 0, 1, -1, 2, -2 and on to 5, -5. With items one slot late, the
    // category lies in the colour slot; if it happens to be a colour name, trying 0 first would
    // hide the shift.
    QList<int> offsets;
    if (preferred)
        offsets.append(*preferred);
    offsets.append(0);
    for (int distance = 1; distance <= LargestShift; ++distance)
        offsets << distance << -distance;
    for (const int offset : offsets) {
        // Slot 0 and the header never hold a tile's colour.
        if (slot + offset > 0 && hasSlot(slot + offset) && isColorName(m_report.items.at(slot + offset)))
            return offset;
    }
    return std::nullopt;
}

void Checker::checkColors()
{
    const QList<TilePlace> all = records();
    QList<std::optional<int>> found;
    std::optional<int> lastFound;
    // This pass only notes offsets, because judging a record below needs those of later ones. A
    // record without an offset leaves lastFound alone, so one misspelt name does not lose the
    // shift.
    for (const TilePlace &record : all) {
        const auto offset = hasSlot(colorSlot(record.column, record.row)) ? colorOffset(record, lastFound)
                                                                          : std::nullopt;
        found.append(offset);
        if (offset)
            lastFound = offset;
    }

    // A shift moves every later item, so the next record found must agree;
    // a lone record out of step is a misspelt colour near another name.
    int shift = 0;
    int lastPlacedColor = 0; // slot 0 before the first record
    for (qsizetype i = 0; i < all.size(); ++i) {
        const TilePlace &record = all.at(i);
        const int slot = colorSlot(record.column, record.row);
        // In offsets 0, 0, 1, 1 the third record starts a shift of 1, as the next one agrees. In
        // 0, 3, 0 the middle one stands alone, so its offset is dropped and its name is reported
        // as unknown. Records without an offset are passed over in this search, and with none
        // found after it a record counts as shifted.
        if (found.at(i) && *found.at(i) != shift) {
            const auto next = std::find_if(found.begin() + i + 1, found.end(),
                                           [](const std::optional<int> &offset) { return offset.has_value(); });
            if (next == found.end() || **next == *found.at(i)) {
                warnShift(record, shift, *found.at(i), lastPlacedColor, slot + *found.at(i));
                shift = *found.at(i);
            } else {
                found[i].reset();
            }
        }
        if (found.at(i) && *found.at(i) == shift)
            lastPlacedColor = slot + shift;
        // Where items are shifted every colour slot is wrong; the shift says so once.
        if (shift == 0 && hasSlot(slot) && found.at(i) != 0)
            warnUnknownColor(record);
    }
}

void Checker::warnShift(const TilePlace &record, int from, int to, int lastPlacedColor, int foundColor)
{
    // The lines to search run from the item after the last colour in step to the colour found out
    // of step. Before any colour is placed, that starts at slot 1, just after the width.
    const int firstLine = lineOf(lastPlacedColor + 1);
    const int lastLine = lineOf(foundColor);
    const QString where = firstLine == lastLine
        ? QStringLiteral("on line %1").arg(firstLine)
        : QStringLiteral("near line %1 (lines %1 to %2)").arg(firstLine).arg(lastLine);
    // Where exactly the shift begins is not known; the culprit most often
    // follows the last colour name in its place, inside the same record.
    m_shifts.append({lastPlacedColor + 1, to});

    // The change decides, not the shift itself: going from 0 to 1 takes an extra item, going from
    // 1 back to 0 a missing one.
    const QString cause = to > from ? QStringLiteral("an unquoted comma or an extra item")
                                    : QStringLiteral("a missing or empty item");

    QString message;
    if (to == 0) {
        message = QStringLiteral("colour names are back in their slots from here; %1 %2 undid the earlier shift")
                      .arg(cause, where);
    } else {
        message = QStringLiteral("items look shifted: from this tile on, colour names sit %1 %2 where they "
                                 "belong, so tiles show the wrong colours, labels, questions and answers; look for "
                                 "%3 %4")
                      .arg(plural(qAbs(to), "slot", "slots"),
                           to > 0 ? QLatin1String("after") : QLatin1String("before"), cause, where);
    }
    if (record.column == 1 && record.row == 1)
        message += QStringLiteral(" (the width and the 17 header items must make exactly 18 items)");
    warn(CheckWarning::Kind::Shifted, colorSlot(record.column, record.row), firstLine, message);
}

// The caller has checked that the slot exists. Row 1 gets a longer message because colorBoard()
// takes the heading's colour from it.
void Checker::warnUnknownColor(const TilePlace &record)
{
    const int slot = colorSlot(record.column, record.row);
    const QString &name = m_report.items.at(slot);
    const QString shown = record.row == 1 ? QStringLiteral("the tile shows as used, the column's heading grey,")
                                          : QStringLiteral("the tile shows as used");
    // Both texts go into one arg() call, so a "%2" inside the quoted name is not taken for a place
    // marker, as it would be with chained calls.
    QString message =
        QStringLiteral("%1 is not a colour name: %2 and the picker will skip it").arg(quoted(name), shown);
    const auto suggestion = nearestColorName(name);
    if (suggestion)
        message += QStringLiteral("; did you mean \"%1\"?").arg(*suggestion);
    warn(CheckWarning::Kind::UnknownColor, slot, lineOf(slot), message, suggestion.value_or(QString()));
}

// Shifts are noted in record order and the last one that covers the slot wins. With {21, 1} and
// {45, 0}, the item in slot 30 was meant for 29, and the one in slot 50 is in its place.
int Checker::intendedSlot(int slot) const
{
    int shift = 0;
    for (const auto &[from, offset] : m_shifts) {
        if (slot >= from)
            shift = offset;
    }
    return slot - shift;
}

void Checker::checkLineBreakLookalikes()
{
    // What a presenter types for "<BR>" and the reader does not replace:
    // spaces inside the brackets, a slash, an XHTML-style tag.
    static const QRegularExpression lookalike(QStringLiteral("<\\s*/?\\s*b\\s*r\\s*/?\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Judged by the field the item was meant for: once a shift is mended,
    // that is where it shows.
    for (int slot = FirstRecordSlot; slot < m_report.count; ++slot) {
        const int intended = intendedSlot(slot);
        if (intended < FirstRecordSlot)
            continue;
        const RecordField field = fieldOfSlot(intended);
        if (field == RecordField::Spare || field == RecordField::Color)
            continue;
        // Only the first match in an item is reported. The pattern takes "< br >" and "<BR/>" but
        // also a plain "<BR>", so it counts on the reader having replaced those.
        const QRegularExpressionMatch match = lookalike.match(m_report.items.at(slot));
        if (!match.hasMatch())
            continue;
        warn(CheckWarning::Kind::LineBreakLookalike, slot, lineOf(slot),
             QStringLiteral("%1 is not a line break and shows as typed; write \"<BR>\"").arg(quoted(match.captured())),
             {}, intended);
    }
}

// A record gets at most one warning: for the question if it overflows alone, else for question and
// answer together. The fallback metrics are worked out even when not needed, so boardMetrics(1024)
// must yield a value.
void Checker::checkLengths()
{
    // An unusable width leaves the size to the screen; judge by the usual 1024.
    const BoardMetrics metrics = m_report.metrics.value_or(*boardMetrics(1024));
    const QSize area = questionArea(metrics).size();
    // A small board's question font may lie below the readable floor; the text is then measured at
    // that font.
    const qreal floor = qMin(QuestionReadableFloor, qreal(metrics.QuestionFont));
    const QString atFloor = QStringLiteral("at %1 pt, the smallest size the question window shrinks it to,")
                                .arg(floor);
    for (const TilePlace &record : records()) {
        const int question = questionSlot(record.column, record.row);
        // Records follow one another in the list, so when this slot is missing the later ones are
        // too.
        if (!hasSlot(question))
            break;
        const TextEstimate alone = estimateTextBlock(m_report.items.at(question), area, floor);
        if (!alone.fits()) {
            warn(CheckWarning::Kind::TooLong, question, lineOf(question),
                 QStringLiteral("the question takes about %1 %2 the question area holds %3: the presenter will "
                                "have to scroll")
                     .arg(plural(alone.lines, "line", "lines"), atFloor, plural(alone.capacity, "line", "lines")));
            continue;
        }
        const int answer = answerSlot(record.column, record.row);
        if (!hasSlot(answer))
            break;
        // The answer is shown under the question after a blank line.
        const TextEstimate both = estimateTextBlock(
            m_report.items.at(question) + QLatin1String("\r\n\r\n") + m_report.items.at(answer), area, floor);
        if (!both.fits()) {
            warn(CheckWarning::Kind::TooLong, answer, lineOf(answer),
                 QStringLiteral("question and answer take about %1 %2 the question area holds %3: the presenter "
                                "will have to scroll to the answer")
                     .arg(plural(both.lines, "line", "lines"), atFloor, plural(both.capacity, "line", "lines")));
        }
    }
}

void Checker::checkShownLengths()
{
    for (int slot = FirstRecordSlot; slot < m_report.count; ++slot) {
        const RecordField field = fieldOfSlot(slot);
        if (field == RecordField::Spare || field == RecordField::Color || !isCutShort(m_report.items.at(slot)))
            continue;
        warn(CheckWarning::Kind::CutShort, slot, lineOf(slot),
             QStringLiteral("the %1 has %2 characters; the game shows it cut short, the first %3 and then \"%4\"")
                 .arg(slotPlace(slot).field, QString::number(m_report.items.at(slot).size()), QString::number(LongestShownText),
                      QString(CutShortMark)));
    }
}

void Checker::checkIgnoredItems(const ReadTrace &trace)
{
    if (trace.ignoredItems == 0)
        return;
    // Ignored items have no slot, hence the -1; the line of the first one places the warning among
    // the others.
    warn(CheckWarning::Kind::IgnoredItems, -1, trace.firstIgnoredLine,
         QStringLiteral("%1 after the 186th will be ignored")
             .arg(plural(trace.ignoredItems, "non-empty item", "non-empty items")));
}

} // namespace

// Expects a slot of 0 or more: a negative one would pass for a header item, which is why warn()
// leaves out -1.
SlotPlace slotPlace(int slot)
{
    if (slot == 0)
        return {QStringLiteral("width")};
    if (slot < FirstRecordSlot)
        return {QStringLiteral("header")};
    // The field's number picks the name, so the order must match the values of RecordField.
    static const char *const fields[RecordSize] = {"spare", "category", "colour", "label", "question", "answer"};
    const TilePlace tile = tileOfSlot(slot);
    return {QLatin1String(fields[int(fieldOfSlot(slot))]), tile.column, tile.row};
}

std::optional<QString> nearestColorName(const QString &text)
{
    const QString wanted = folded(text);
    // Past a few letters it is no slip but other text in the colour's place.
    if (wanted.isEmpty() || wanted.size() > 12)
        return std::nullopt;
    std::optional<QString> best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QLatin1StringView name : colorNames()) {
        const QString candidate = folded(QString(name));
        const int distance = editDistance(wanted, candidate);
        // One slip in a short name, two in a longer one ("Drk red" for "DkRed").
        const int allowed = candidate.size() <= 4 ? 1 : 2;
        // Only a smaller distance replaces the best, so among equally close names the first in
        // colorNames() stands.
        if (distance <= allowed && distance < bestDistance) {
            best = QString(name);
            bestDistance = distance;
        }
    }
    return best;
}

// A file that cannot be read through returns early with a reason, without checks or a verdict
// being set. A rejected file is still checked, since the warnings can point to the missing or
// extra item behind its count.
CheckReport checkQuestionSet(const QString &path)
{
    CheckReport report;
    report.path = path;

    QuestionSet QAData;
    ReadTrace trace;
    const ReadResult result = readQuestionSet(path, QAData, &trace);
    report.count = result.count;
    // Done before the status is looked at, so a reading that broke off still reports the items it
    // got.
    for (int slot = 0; slot < result.count; ++slot)
        report.items.append(QAData[slot]);
    report.lines = trace.lines;
    report.ignoredItems = trace.ignoredItems;

    switch (result.status) {
    case ReadResult::Status::Missing:
        report.reason = QStringLiteral("no such file");
        return report;
    case ReadResult::Status::NotRegularFile:
        report.reason = QFileInfo(path).isDir() ? QStringLiteral("a directory, not a file")
                                                : QStringLiteral("not a regular file (a FIFO, device or socket); "
                                                                 "the game never opens these");
        return report;
    case ReadResult::Status::Unreadable:
        report.reason = QStringLiteral("cannot be opened for reading (no permission?)");
        return report;
    case ReadResult::Status::ReadFailed:
        report.reason = QStringLiteral("reading broke off after %1").arg(plural(result.count, "item", "items"));
        return report;
    case ReadResult::Status::Read:
        break;
    }

    if (result.accepted()) {
        report.verdict = CheckReport::Verdict::Accepted;
    } else {
        report.verdict = CheckReport::Verdict::Rejected;
        report.reason = result.limitReached
            ? QStringLiteral("the first 16 MiB hold only %1; the game reads no further")
                  .arg(plural(result.count, "non-empty item", "non-empty items"))
            : QStringLiteral("%1; a question set needs %2")
                  .arg(plural(result.count, "non-empty item", "non-empty items"))
                  .arg(QuestionSet::ItemCount);
    }

    Checker checker(report);
    checker.checkWidth();
    checker.checkColors();
    checker.checkLineBreakLookalikes();
    checker.checkLengths();
    checker.checkShownLengths();
    checker.checkIgnoredItems(trace);
    // The sort is stable, so warnings on the same line keep the order of the checks above.
    std::stable_sort(report.warnings.begin(), report.warnings.end(),
                     [](const CheckWarning &a, const CheckWarning &b) { return a.line < b.line; });
    return report;
}
