#include "review/questioncheck.h"

#include "data/itemreader.h"
#include "data/questionset.h"
#include "data/select.h"
#include "data/showntext.h"
#include "look/caption.h"
#include "look/colornames.h"
#include "look/mediaprobe.h"
#include "review/filereason.h"
#include "review/mediacheck.h"
#include "review/textestimate.h"
#include "review/visibletext.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Colour names repeat every record, so a shift of 4 looks like one of -2 a
// record later; the smaller, far more common, is the one believed.
constexpr int LargestShift = RecordSize / 2;

using Record = TilePlace;

// Goes column by column, and down the rows within a column. checkColors() and checkLengths() stop
// at the first record that lies past the last item, which is right only while this order follows
// the slots.
QList<Record> records()
{
    QList<Record> all;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            all.append({column, row});
    }
    return all;
}

// The comparison is exact, case included. A name written in the wrong case is no colour name here;
// nearestColorName() then finds it at distance 0 and can suggest the right spelling.
bool isColorName(const QString &text)
{
    static const QList<QLatin1StringView> names = colorNames();
    return std::any_of(names.begin(), names.end(), [&](QLatin1StringView name) { return name == text; });
}

QString plural(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(QString::number(n), QLatin1String(n == 1 ? one : many));
}

// Optimal string alignment distance: edits, a swap of neighbours counting one.
int editDistance(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // d[i][j] is the distance between the first i characters of `a` and the first j of `b`. Row 0
    // and column 0 stand for an empty text on one side, where the distance is the other side's
    // length; the rest is filled from cells already done.
    QList<QList<int>> d(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Turns a swap of neighbours into one edit instead of two. For "erd" and "red", the
            // cell for the first two letters of each becomes d[0][0] + 1 = 1, and the equal last
            // letter keeps it at 1.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

// Drops spaces, hyphens and other signs and evens out the case, so that "Dk-Red" and "dk red" both
// become "dkred". A text without letters or digits comes out empty, which nearestColorName() has
// to turn away.
QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c.toCaseFolded();
    }
    return out;
}

using Shift = CheckReport::Shift;

class Checker
{
public:
    Checker(CheckReport &report, const ReadTrace *trace, MediaProbeCache *mediaCache)
        : m_report(report)
        , m_trace(trace)
        , m_mediaCache(mediaCache)
    {
    }

    void run();
    // The slot the item stored in `slot` was meant for, undoing the shifts found.
    int intendedSlot(int slot) const;

private:
    bool hasSlot(int slot) const { return slot >= 0 && slot < m_report.count; }
    int lineOf(int slot) const { return slot >= 0 && slot < m_report.lines.size() ? m_report.lines.at(slot) : 0; }
    void warn(CheckWarning::Kind kind, int meantSlot, int line, const QString &message,
              const QString &suggestion = {});
    void checkWidth();
    bool checkFileKind();
    bool checkSeparators();
    // False when the items are no question set at all.
    bool checkColors();
    std::optional<int> colorOffset(const Record &record, std::optional<int> preferred) const;
    void warnShift(const Record &record, int from, int to, int lastPlacedColor, int foundColor);
    void warnUnknownColor(const Record &record);
    // `index` into the trace's empty items.
    void warnEmpty(qsizetype index, const QString &consequence);
    void checkShortTail();
    void checkColumnCategories();
    void checkUnclosedQuote();
    void checkDroppedText();
    void checkLineBreakLookalikes();
    void checkBrokenCharacters();
    void checkLengths();
    void checkShownLengths();
    void checkMedia();
    void checkCaptions();
    // `headingOf`: the column whose heading the caption is, 0 for a label.
    void warnCaption(int slot, const QRect &tile, qint16 pointSize, int headingOf);
    void checkIgnoredItems();

    CheckReport &m_report;
    const ReadTrace *m_trace;
    MediaProbeCache *m_mediaCache;
    QList<Shift> &m_shifts = m_report.shifts;
    QList<int> m_emptiesWarned; // indexes into the trace's empty items
    QList<int> m_splitShifts;   // where the shifts that a text split by commas made begin
    // The slot of the last colour name found where the current shift expects it. 0 means none so
    // far, which cannot be mistaken for a find because colorOffset() rejects slot 0.
    int m_lastPlacedColor = 0;
};

void Checker::run()
{
    checkWidth();
    // In a file of another kind, each item-level warning would be noise.
    if (checkFileKind() || checkSeparators() || !checkColors())
        return;
    checkShortTail();
    checkColumnCategories();
    checkUnclosedQuote();
    checkDroppedText();
    checkLineBreakLookalikes();
    checkBrokenCharacters();
    checkLengths();
    checkShownLengths();
    checkMedia();
    checkCaptions();
    checkIgnoredItems();
}

void Checker::warn(CheckWarning::Kind kind, int meantSlot, int line, const QString &message,
                   const QString &suggestion)
{
    CheckWarning warning;
    warning.kind = kind;
    warning.slot = meantSlot;
    warning.line = line;
    // A slot of -1 marks a warning about the file as a whole, and the field, column and row keep
    // their defaults. Otherwise the place follows from the slot the item was meant for, which can
    // differ from the slot it is stored in.
    if (meantSlot >= 0) {
        const SlotPlace place = slotPlace(meantSlot);
        warning.field = place.field;
        warning.column = place.column;
        warning.row = place.row;
    }
    warning.message = message;
    warning.suggestion = suggestion;
    m_report.warnings.append(warning);
}

int Checker::intendedSlot(int slot) const
{
    int before = 0; // the offset in force before the shift that reaches `slot`
    const Shift *reaching = nullptr;
    for (const Shift &s : m_shifts) {
        if (slot >= s.from) {
            before = reaching ? reaching->offset : 0;
            reaching = &s;
        }
    }
    if (!reaching)
        return slot;
    const int meant = slot - reaching->offset;
    // The items a shift gained, from its start to the first item it moves,
    // were meant for no slot of their own, and never for one before the
    // items already placed: the pieces of a split text belong to the text's
    // slot; items of unknown cause keep the place they were written in.
    const int placedBefore = reaching->from - 1 - before;
    if (meant > placedBefore)
        return meant;
    return m_splitShifts.contains(reaching->from) ? placedBefore : slot - before;
}

void Checker::checkWidth()
{
    if (!hasSlot(0))
        return;
    m_report.widthText = m_report.items.at(0);
    m_report.width = parseDisplayWidth(m_report.widthText);
    if (!m_report.width) {
        // An automatic width is no problem, so the report keeps its text but gets neither a width
        // nor a problem.
        if (isAutoWidth(m_report.widthText))
            return;
        bool isNumber = false;
        // Just picks the wording for a refused width: 40000 is a number, "abc" is not. The C
        // locale keeps the answer the same whatever the user's language settings are.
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

bool Checker::checkFileKind()
{
    if (!m_trace)
        return false;
    const std::optional<CheckWarning> warning = fileKindWarning(*m_trace);
    if (warning)
        warn(warning->kind, -1, warning->line, warning->message);
    return warning.has_value();
}

bool Checker::checkSeparators()
{
    // A record written with another separator is one item holding five of them.
    constexpr qsizetype SeparatorsInRecord = 4;
    constexpr int ItemsThatShowIt = 3;
    struct Separator
    {
        QChar character;
        const char *name;
    };
    for (const Separator separator : {Separator{u';', "semicolons"}, Separator{u'\t', "tabs"}}) {
        int found = 0;
        int firstSlot = -1;
        for (int slot = 0; slot < m_report.count; ++slot) {
            // found++ runs only for items with enough separators, so it counts those items and its
            // old value of 0 marks the first, whose line the warning gives. The text "a;b;c;d;e;f"
            // holds five semicolons and passes; three such items settle it, and the tabs are then
            // not tried.
            if (m_report.items.at(slot).count(separator.character) >= SeparatorsInRecord && found++ == 0)
                firstSlot = slot;
        }
        if (found >= ItemsThatShowIt) {
            warn(CheckWarning::Kind::OtherSeparator, -1, lineOf(firstSlot),
                 QStringLiteral("items look separated by %1: the game separates items by commas and line ends, "
                                "so it reads each of these lines as one item")
                     .arg(QLatin1String(separator.name)));
            return true;
        }
    }
    return false;
}

// How far from its place the record's colour name sits: the nearest slot that
// holds one, trying `preferred` first so that a shift already found is kept.
std::optional<int> Checker::colorOffset(const Record &record, std::optional<int> preferred) const
{
    const int slot = colorSlot(record.column, record.row);
    QList<int> offsets;
    if (preferred)
        offsets.append(*preferred);
    offsets.append(0);
    // For a preferred offset of 1 the order becomes 1, 0, 1, -1, 2, -2 and so on. Trying 1 twice
    // does no harm. At equal distance the later slot is tried before the earlier one.
    for (int distance = 1; distance <= LargestShift; ++distance)
        offsets << distance << -distance;
    for (const int offset : offsets) {
        // Slot 0 and the header never hold a tile's colour.
        if (slot + offset > 0 && hasSlot(slot + offset) && isColorName(m_report.items.at(slot + offset)))
            return offset;
    }
    return std::nullopt;
}

// Goes over the records three times: first to find how far off each colour name sits, then to
// judge whether the items are a question set at all, and last to tell real shifts from single
// misspelt names. The last step needs the offsets of later records, so it cannot be merged with
// the first.
bool Checker::checkColors()
{
    const QList<Record> all = records();
    QList<std::optional<int>> found;
    std::optional<int> lastFound;
    for (const Record &record : all) {
        // A record whose own colour slot lies past the end gets no offset, even if a name stands a
        // few slots before it. The last offset found is carried over records without one.
        const auto offset = hasSlot(colorSlot(record.column, record.row)) ? colorOffset(record, lastFound)
                                                                           : std::nullopt;
        found.append(offset);
        if (offset)
            lastFound = offset;
    }

    // Text of another kind has hardly a colour name, nor a single word, in
    // its colour slots: sentences, code, a table.
    int present = 0;
    int colorLike = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const int slot = colorSlot(all.at(i).column, all.at(i).row);
        if (!hasSlot(slot))
            break;
        ++present;
        // A single short word counts as well, so a set full of misspelt colours is still taken for
        // a question set.
        static const QRegularExpression word(QStringLiteral("^\\s*\\p{L}{1,12}\\s*$"));
        const QString &item = m_report.items.at(slot);
        if (found.at(i) || nearestColorName(item) || word.match(item).hasMatch())
            ++colorLike;
    }
    // A quarter is enough: of 20 colour slots present, 5 pass and 4 do not. A file too short to
    // reach a colour slot is not judged here.
    if (present > 0 && colorLike * 4 < present) {
        warn(CheckWarning::Kind::NotQuestionSet, -1, 1,
             QStringLiteral("hardly a tile has a colour name in or near its colour slot: this does not look like a "
                            "question set"));
        return false;
    }

    // A shift moves every later item, so the next record found must agree;
    // a lone record out of step is a misspelt colour near another name.
    int shift = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Record &record = all.at(i);
        const int slot = colorSlot(record.column, record.row);
        if (found.at(i) && *found.at(i) != shift) {
            const auto next = std::find_if(found.begin() + i + 1, found.end(),
                                           [](const std::optional<int> &offset) { return offset.has_value(); });
            // Offsets 0, 0, 1, 1 make a shift at the third record, because the next one found
            // agrees. In 0, 0, 1, 0 the next disagrees and the third offset is thrown out. With no
            // later record to ask, the offset is believed.
            if (next == found.end() || **next == *found.at(i)) {
                warnShift(record, shift, *found.at(i), m_lastPlacedColor, slot + *found.at(i));
                shift = *found.at(i);
            } else {
                found[i].reset();
            }
        }
        if (found.at(i) && *found.at(i) == shift)
            m_lastPlacedColor = slot + shift;
        // Where items are shifted every colour slot is wrong; the shift says so once.
        if (shift == 0 && hasSlot(slot) && found.at(i) != 0)
            warnUnknownColor(record);
    }
    return true;
}

void Checker::warnShift(const Record &record, int from, int to, int lastPlacedColor, int foundColor)
{
    const int windowStart = lastPlacedColor + 1;
    const int firstLine = lineOf(windowStart);
    const int lastLine = lineOf(foundColor);
    // Items from no file (an editor's) have no lines: their places say where.
    const QString where = m_report.lines.isEmpty()
        ? (windowStart >= foundColor ? QStringLiteral("at %1").arg(placeName(windowStart))
                                     : QStringLiteral("from %1 to %2").arg(placeName(windowStart), placeName(foundColor)))
        : firstLine == lastLine
        ? QStringLiteral("on line %1").arg(firstLine)
        : QStringLiteral("near line %1 (lines %1 to %2)").arg(QString::number(firstLine), QString::number(lastLine));
    const QString moved = to == 0
        ? QStringLiteral("from column %1, row %2 on, colour names are back in their slots, which undoes the earlier "
                         "shift")
              .arg(QString::number(record.column), QString::number(record.row))
        : QStringLiteral("from column %1, row %2 on, colour names sit %3 %4 where they belong, so tiles show the "
                         "wrong colours, labels, questions and answers")
              .arg(QString::number(record.column), QString::number(record.row), plural(qAbs(to), "slot", "slots"),
                   to > 0 ? QLatin1String("after") : QLatin1String("before"));
    const QString header = record.column == 1 && record.row == 1
        ? QStringLiteral(" (the width and the 17 header items must make exactly 18 items)")
        : QString();
    // A colour slot the shift has reached was not misspelt.
    m_report.warnings.removeIf([&](const CheckWarning &warning) {
        return warning.kind == CheckWarning::Kind::UnknownColor && warning.slot >= windowStart;
    });

    // Items lost: an empty item in the window is where they went.
    if (to < from && m_trace) {
        // Before the first colour name in its place, the width may be the one lost.
        const int emptiesFrom = lastPlacedColor == 0 ? 0 : windowStart;
        QList<int> inWindow;
        for (qsizetype i = 0; i < m_trace->emptyItems.size(); ++i) {
            const int slot = m_trace->emptyItems.at(i).slot;
            if (slot >= emptiesFrom && slot <= foundColor && !m_emptiesWarned.contains(int(i)))
                inWindow.append(int(i));
        }
        if (!inWindow.isEmpty()) {
            for (const int i : inWindow)
                warnEmpty(i, QStringLiteral("so the items after it move one slot back: ") + moved + header);
            if (inWindow.size() >= from - to) {
                m_shifts.append({m_trace->emptyItems.at(inWindow.first()).slot, to});
                return;
            }
        }
    }

    // Items gained: a text split by an unquoted comma goes on after a space.
    if (to > from && m_trace) {
        const auto split = std::find_if(m_trace->afterCommaSpace.begin(), m_trace->afterCommaSpace.end(),
                                        [&](int slot) { return slot > windowStart && slot <= foundColor; });
        if (split != m_trace->afterCommaSpace.end()) {
            const int second = *split;
            // Further pieces of the same text follow one another.
            int last = second;
            while (last - second + 1 < to - from && m_trace->afterCommaSpace.contains(last + 1)
                   && lineOf(last + 1) == lineOf(second))
                ++last;
            const QString pieces = last == second
                ? QStringLiteral("an unquoted comma splits this text in two, %1 and %2, and moves")
                      .arg(quotedExcerpt(m_report.items.at(second - 1)), quotedExcerpt(m_report.items.at(second)))
                : QStringLiteral("unquoted commas split this text into %1 items, from %2 to %3, and move")
                      .arg(QString::number(last - second + 2),
                           quotedExcerpt(m_report.items.at(second - 1)),
                           quotedExcerpt(m_report.items.at(last)));
            m_shifts.append({second, to});
            m_splitShifts.append(second);
            warn(CheckWarning::Kind::Shifted, intendedSlot(second - 1), lineOf(second - 1),
                 QStringLiteral("%1 every later item on: %2; put the text in double quotes%3")
                     .arg(pieces, moved, header));
            return;
        }
    }

    // Where exactly the shift begins is not known; the culprit most often
    // follows the last colour name in its place, inside the same record.
    const int meant = intendedSlot(windowStart);
    m_shifts.append({windowStart, to});
    const QString cause = to > from ? QStringLiteral("an unquoted comma or an extra item")
                                    : QStringLiteral("a missing or empty item");
    QString message;
    if (to == 0) {
        message = QStringLiteral("colour names are back in their slots from column %1, row %2 on; %3 %4 undid the "
                                 "earlier shift")
                      .arg(QString::number(record.column), QString::number(record.row), cause, where);
    } else {
        message = QStringLiteral("items look shifted from here on: %1; look for %2 %3").arg(moved, cause, where);
    }
    warn(CheckWarning::Kind::Shifted, meant, firstLine, message + header);
}

// Called only where no shift is in force, so the stored slot is also the one the item was meant
// for.
void Checker::warnUnknownColor(const Record &record)
{
    const int slot = colorSlot(record.column, record.row);
    const QString &name = m_report.items.at(slot);
    const QString shown = record.row == 1 ? QStringLiteral("the tile shows as used, the column's heading grey,")
                                          : QStringLiteral("the tile shows as used");
    QString message =
        QStringLiteral("%1 is not a colour name: %2 and the picker will skip it").arg(quotedExcerpt(name), shown);
    const auto suggestion = nearestColorName(name);
    if (suggestion)
        message += QStringLiteral("; did you mean \"%1\"?").arg(*suggestion);
    warn(CheckWarning::Kind::UnknownColor, slot, lineOf(slot), message, suggestion.value_or(QString()));
}

void Checker::warnEmpty(qsizetype index, const QString &consequence)
{
    // Remembered so that warnShift() and checkShortTail() do not report the same empty item again.
    m_emptiesWarned.append(int(index));
    const ReadTrace::EmptyItem &empty = m_trace->emptyItems.at(index);
    // Empties in a row each stood for an item of their own.
    int before = 0;
    for (qsizetype i = index - 1; i >= 0 && m_trace->emptyItems.at(i).slot == empty.slot; --i)
        ++before;
    // Counted from the item before it, because a shift that starts at the empty item's own slot is
    // what the gap itself caused. Two empty items in a row at slot 30, with nothing shifted, were
    // meant for 30 and 31: intendedSlot(29) + 1, plus 0 and plus 1.
    const int meant = (empty.slot > 0 ? intendedSlot(empty.slot - 1) + 1 : 0) + before;
    // A "-" fills a text field, but in a colour slot it would be one more unknown colour.
    const QString advice = isColorSlot(meant)
        ? QStringLiteral("write a colour name")
        : QStringLiteral("write \"-\" where nothing is meant");
    warn(CheckWarning::Kind::EmptyItem, meant, empty.line,
         QStringLiteral("an empty item (nothing between two separators) takes no slot, %1; %2")
             .arg(consequence, advice));
}

// Covers empty items after the last colour name in its place. No later colour shows the gap there,
// so the missing item is noticed just by the count. The verdict must be set before this runs.
void Checker::checkShortTail()
{
    if (!m_trace || m_report.verdict != CheckReport::Verdict::Rejected || m_report.count >= QuestionSet::ItemCount)
        return;
    for (qsizetype i = 0; i < m_trace->emptyItems.size(); ++i) {
        if (m_trace->emptyItems.at(i).slot > m_lastPlacedColor && !m_emptiesWarned.contains(int(i)))
            warnEmpty(i, QStringLiteral("so the file holds one item fewer"));
    }
}

void Checker::checkColumnCategories()
{
    // Shifted items carry all sorts of texts in category slots; that is the shift's warning.
    if (m_report.count < QuestionSet::ItemCount || !m_shifts.isEmpty())
        return;
    for (int column = 1; column <= ColumnCount; ++column) {
        const QString &heading = m_report.items.at(headingCaptionSlot(column));
        QStringList others;
        int firstOther = 0;
        // Stops before the last row, because that row's category is the heading the others are
        // compared with. The comparison is exact, so a difference in case or spacing counts too.
        // All rows that differ go into one warning per column, placed at the first of them.
        for (int row = 1; row < RowCount; ++row) {
            const QString &category = m_report.items.at(categorySlot(column, row));
            if (category == heading)
                continue;
            if (firstOther == 0)
                firstOther = row;
            others.append(QStringLiteral("%1 in row %2").arg(quotedExcerpt(category),
                                                             QString::number(row)));
        }
        if (firstOther == 0)
            continue;
        const int slot = categorySlot(column, firstOther);
        warn(CheckWarning::Kind::MixedCategories, slot, lineOf(slot),
             QStringLiteral("the rows of column %1 carry different categories (%2, and %3 in row 4, which the "
                            "heading shows): the question window's heading shows each row's own")
                 .arg(QString::number(column), others.join(u", "),
                      quotedExcerpt(heading)));
    }
}

void Checker::checkUnclosedQuote()
{
    if (!m_trace || !m_trace->unclosedQuote)
        return;
    const ReadTrace::UnclosedQuote &quote = *m_trace->unclosedQuote;
    // A negative slot means that the quoted text was not stored; it would have taken the slot
    // after the last stored item. As for an empty item, the place is then counted from the item
    // before.
    const int stored = quote.slot >= 0 ? quote.slot : m_report.count;
    const int meant = stored > 0 ? intendedSlot(stored - 1) + 1 : 0;
    const QString characters = plural(quote.length, "character", "characters");
    const QString swallowed = quote.lastLine > quote.line
        ? QStringLiteral("lines %1 to %2, %3").arg(QString::number(quote.line), QString::number(quote.lastLine),
                                                   characters)
        : characters;
    const QString fate = quote.slot >= 0
        ? QStringLiteral("became this one item")
        : QStringLiteral("was read up to the 16 MiB limit without finding it, and the game stores none of it");
    warn(CheckWarning::Kind::UnclosedQuote, meant, quote.line,
         QStringLiteral("a double quote opens here and is never closed: the rest of the file (%1) %2; close the "
                        "quote at the end of the text")
             .arg(swallowed, fate));
}

void Checker::checkDroppedText()
{
    if (!m_trace)
        return;
    for (const ReadTrace::DroppedText &dropped : m_trace->droppedTexts) {
        const QString text = quotedExcerpt(dropped.text.trimmed());
        // A quote that closes lines later was most likely never closed where it should be.
        const QString message = dropped.closeLine > dropped.line
            ? QStringLiteral("the double quote that opens here closes only at the next double quote, on line %1, "
                             "so lines %2 to %1 make one item and %3 after it is dropped; close the quote at the end "
                             "of the text")
                  .arg(QString::number(dropped.closeLine), QString::number(dropped.line), text)
            : QStringLiteral("the quoted text ends at its second double quote, and %1 after it is dropped; a double "
                             "quote cannot stand inside a quoted text (write typographic quotes instead)")
                  .arg(text);
        warn(CheckWarning::Kind::DroppedText, intendedSlot(dropped.slot), dropped.line, message);
    }
}

void Checker::checkBrokenCharacters()
{
    // The reader reads whatever is no character of the file's encoding as
    // U+FFFD; the board and the question window then show that mark.
    for (int slot = 0; slot < m_report.count; ++slot) {
        const int intended = intendedSlot(slot);
        // The warning says that the game shows the mark, so header items and spare fields are
        // passed over. The test for more than 0 keeps the width in the check.
        if (intended > 0 && (intended < FirstRecordSlot || fieldOfSlot(intended) == RecordField::Spare))
            continue;
        const QString &item = m_report.items.at(slot);
        const qsizetype at = item.indexOf(QChar::ReplacementCharacter);
        if (at < 0)
            continue;
        const qsizetype count = item.count(QChar::ReplacementCharacter);
        // Positions are given from 1, so a mark at index 3 is reported as character 4.
        const QString where = count == 1 ? QStringLiteral("at character %1").arg(QString::number(at + 1))
                                         : QStringLiteral("%1, the first at character %2")
                                               .arg(plural(count, "time", "times"), QString::number(at + 1));
        warn(CheckWarning::Kind::BrokenCharacter, intended, lineOf(slot),
             QStringLiteral("holds a broken character %1: bytes that are no character of the file's encoding, "
                            "which the game shows as \"\uFFFD\"; save the file again as UTF-8")
                 .arg(where));
    }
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
        // The pattern would match a plain "<BR>" too, so the check counts on the reader having
        // replaced those before. Just the first match in an item is reported.
        const QRegularExpressionMatch match = lookalike.match(m_report.items.at(slot));
        if (!match.hasMatch())
            continue;
        warn(CheckWarning::Kind::LineBreakLookalike, intended, lineOf(slot),
             QStringLiteral("%1 is not a line break and shows as typed; write \"<BR>\"")
                 .arg(quotedExcerpt(match.captured())));
    }
}

void Checker::checkLengths()
{
    // An unusable width leaves the size to the screen; judge by the default width.
    const BoardMetrics metrics = m_report.metrics.value_or(defaultBoardMetrics());
    const QSize area = questionArea(metrics).size();
    const qreal floor = qMin(QuestionReadableFloor, qreal(metrics.QuestionFont));
    const QString atFloor = QStringLiteral("at %1 pt, the smallest size the question window shrinks it to,")
                                .arg(floor);
    for (const Record &record : records()) {
        const int question = questionSlot(record.column, record.row);
        if (!hasSlot(question))
            break;
        // Judged as shown: a text past the game's bound is shown cut short.
        const TextEstimate alone = estimateTextBlock(shownText(m_report.items.at(question)), area, floor);
        if (!alone.fits()) {
            warn(CheckWarning::Kind::TooLong, intendedSlot(question), lineOf(question),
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
            questionWithAnswer(shownText(m_report.items.at(question)), shownText(m_report.items.at(answer))), area,
            floor);
        if (!both.fits()) {
            warn(CheckWarning::Kind::TooLong, intendedSlot(answer), lineOf(answer),
                 QStringLiteral("question and answer take about %1 %2 the question area holds %3: the presenter "
                                "will have to scroll to the answer")
                     .arg(plural(both.lines, "line", "lines"), atFloor, plural(both.capacity, "line", "lines")));
        }
    }
}

void Checker::checkShownLengths()
{
    for (int slot = FirstRecordSlot; slot < m_report.count; ++slot) {
        // The field comes from the slot the item is stored in, as that decides how the game shows
        // it and where it cuts. Just the warning's place uses the slot it was meant for.
        const RecordField field = fieldOfSlot(slot);
        if (field == RecordField::Spare || field == RecordField::Color || !isCutShort(m_report.items.at(slot), field))
            continue;
        const QString &item = m_report.items.at(slot);
        // An item within the length limit that is still cut short must have too many costly
        // characters. One that breaks both limits gets the message about its length.
        const QString message = item.size() > longestShown(field)
            ? QStringLiteral("the %1 has %2 characters; the game shows it cut short, the first %3 and then \"%4\"")
                  .arg(slotPlace(slot).field, QString::number(item.size()), QString::number(longestShown(field)),
                       QString(CutShortMark))
            : QStringLiteral("the %1 has more than %2 emoji, pictures or changes of direction, which cost much to "
                             "draw; the game shows it cut short, the first %3 characters and then \"%4\"")
                  .arg(slotPlace(slot).field, QString::number(mostCostlyShown(field)),
                       QString::number(shownLength(item, field)), QString(CutShortMark));
        warn(CheckWarning::Kind::CutShort, intendedSlot(slot), lineOf(slot), message);
    }
}

void Checker::checkMedia()
{
    // Judged by the field the item was meant for, as a mended shift shows it.
    for (int slot = FirstRecordSlot; slot < m_report.count; ++slot) {
        const int intended = intendedSlot(slot);
        if (!isRecordSlot(intended))
            continue;
        const RecordField field = fieldOfSlot(intended);
        if (field != RecordField::Question && field != RecordField::Answer)
            continue;
        for (const MediaTag &tag : mediaTags(m_report.items.at(slot))) {
            MediaFinding finding = judgeMediaTag(tag, m_report.mediaFolder, m_mediaCache);
            const SlotPlace place = slotPlace(intended);
            finding.use.slot = intended;
            finding.use.field = place.field;
            finding.use.column = place.column;
            finding.use.row = place.row;
            m_report.media.append(finding.use);
            if (finding.problem)
                warn(*finding.problem, intended, lineOf(slot), finding.message);
        }
    }
}

void Checker::checkCaptions()
{
    // Fonts need the GUI; see checkFile().
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const BoardMetrics metrics = m_report.metrics.value_or(defaultBoardMetrics());
    for (int column = 1; column <= ColumnCount; ++column) {
        // Row 0 is the heading's tile above the column. The heading gets its own font size, and
        // its text comes from the slot that headingCaptionSlot() names.
        warnCaption(headingCaptionSlot(column), tileRect(metrics, column, 0), metrics.HeaderFont, column);
        for (int row = 1; row <= RowCount; ++row)
            warnCaption(labelSlot(column, row), tileRect(metrics, column, row), metrics.LabelFont, 0);
    }
}

void Checker::warnCaption(int slot, const QRect &tile, qint16 pointSize, int headingOf)
{
    // Where items are shifted the board shows other texts; the shift says so.
    if (!hasSlot(slot) || intendedSlot(slot) != slot)
        return;
    // As the board lays out and draws a tile: its caption as shown.
    const QString caption = shownText(m_report.items.at(slot), fieldOfSlot(slot));
    const FittedCaption fitted = fitTileCaption(caption, tile, pointSize);
    const QString subject = headingOf > 0
        ? QStringLiteral("the category %1, the heading of column %2,").arg(quotedExcerpt(caption),
                                                                           QString::number(headingOf))
        : QStringLiteral("the label %1").arg(quotedExcerpt(caption));
    if (fitted.elided) {
        warn(CheckWarning::Kind::CaptionElided, slot, lineOf(slot),
             QStringLiteral("%1 does not fit its tile even at %2 pt: the board shows %3")
                 .arg(subject, QString::number(fitted.pointSize),
                      quotedExcerpt(fitted.lines.join(QLatin1String("\r\n")))));
    } else if (fitted.pointSize < pointSize) {
        warn(CheckWarning::Kind::CaptionShrunk, slot, lineOf(slot),
             QStringLiteral("%1 is too wide for its tile at %2 pt: the board shows it at %3 pt")
                 .arg(subject, QString::number(pointSize), QString::number(fitted.pointSize)));
    }
}

void Checker::checkIgnoredItems()
{
    if (!m_trace || m_trace->ignoredItems == 0)
        return;
    // These items have no place on the board, so the warning gives a line but no slot.
    warn(CheckWarning::Kind::IgnoredItems, -1, m_trace->firstIgnoredLine,
         QStringLiteral("%1 after the 186th will be ignored")
             .arg(plural(m_trace->ignoredItems, "non-empty item", "non-empty items")));
}

void judge(CheckReport &report, const ReadTrace *trace, bool limitReached, MediaProbeCache *mediaCache = nullptr)
{
    report.verdict = report.count == QuestionSet::ItemCount ? CheckReport::Verdict::Accepted
                                                            : CheckReport::Verdict::Rejected;
    if (report.verdict == CheckReport::Verdict::Rejected) {
        report.reason = limitReached
            ? QStringLiteral("the first 16 MiB hold only %1; the game reads no further")
                  .arg(plural(report.count, "non-empty item", "non-empty items"))
            : QStringLiteral("%1; a question set needs %2")
                  .arg(plural(report.count, "non-empty item", "non-empty items"),
                       QString::number(QuestionSet::ItemCount));
    }

    Checker checker(report, trace, mediaCache);
    checker.run();
    // On one line, what the reader did comes before what it led to.
    const auto rank = [](const CheckWarning &warning) {
        using Kind = CheckWarning::Kind;
        const bool cause = warning.kind == Kind::UnclosedQuote || warning.kind == Kind::DroppedText
            || warning.kind == Kind::EmptyItem;
        return std::pair(warning.line, cause ? 0 : 1);
    };
    std::stable_sort(report.warnings.begin(), report.warnings.end(),
                     [&](const CheckWarning &a, const CheckWarning &b) { return rank(a) < rank(b); });

    // Where a short file ran out: the place its last item was meant for.
    if (report.verdict == CheckReport::Verdict::Rejected && report.count > 0) {
        const int last = report.count - 1;
        const QString place = placeName(checker.intendedSlot(last));
        const int line = last < report.lines.size() ? report.lines.at(last) : 0;
        report.reason += line > 0 ? QStringLiteral("; the last item, on line %1, is %2").arg(QString::number(line),
                                                                                             place)
                                  : QStringLiteral("; the last item is %1").arg(place);
    }
}

} // namespace

static_assert(
    [] {
        for (std::size_t i = 0; i < WarningKinds.size(); ++i) {
            if (std::size_t(WarningKinds[i].kind) != i)
                return false;
        }
        return std::size_t(CheckWarning::Kind::MediaTooLarge) + 1 == WarningKinds.size();
    }(),
    "WarningKinds lists every kind, in the enum's order");

QLatin1StringView warningKindName(CheckWarning::Kind kind)
{
    return WarningKinds.at(std::size_t(kind)).name;
}

// The slot must not be negative; warn() and placeName() both test for that first. The width and
// the header get no column or row, by which placeName() tells the width from a tile's field.
SlotPlace slotPlace(int slot)
{
    if (slot == 0)
        return {QStringLiteral("width")};
    if (slot < FirstRecordSlot)
        return {QStringLiteral("header")};
    // Indexed by the value of RecordField, so the names must stay in the order of that enum.
    static const char *const fields[RecordSize] = {"spare", "category", "colour", "label", "question", "answer"};
    const TilePlace tile = tileOfSlot(slot);
    return {QLatin1String(fields[int(fieldOfSlot(slot))]), tile.column, tile.row};
}

QString placeName(int slot)
{
    if (slot < 0)
        return QString();
    const SlotPlace place = slotPlace(slot);
    // The width takes slot 0, so a header item's slot is also its number, counted from 1.
    if (slot > 0 && slot < FirstRecordSlot)
        return QStringLiteral("header item %1").arg(slot);
    if (place.column == 0)
        return place.field;
    return QStringLiteral("column %1, row %2, %3").arg(QString::number(place.column), QString::number(place.row),
                                                       place.field);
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
        if (distance <= allowed && distance < bestDistance) {
            best = QString(name);
            bestDistance = distance;
        }
    }
    // "Gray" takes a tile out of play: never offered for a slip. A name
    // nearest to it ("Grey") is not offered another colour either.
    if (best == UsedColorName)
        return std::nullopt;
    return best;
}

CheckReport checkItems(const QStringList &items, const ReadTrace *trace, const QString &mediaFolder,
                       MediaProbeCache *mediaCache)
{
    CheckReport report;
    report.mediaFolder = mediaFolder;
    report.count = int(qMin(items.size(), qsizetype(QuestionSet::ItemCount)));
    report.items = items.mid(0, report.count);
    if (trace) {
        report.lines = trace->lines;
        report.ignoredItems = trace->ignoredItems;
    }
    judge(report, trace, false, mediaCache);
    return report;
}

CheckReport checkFile(const QByteArray &nativePath)
{
    CheckReport report;
    report.path = displayPath(nativePath);
    report.mediaFolder = QFileInfo(QFile::decodeName(nativePath)).absolutePath();

    QuestionSet QAData;
    ReadTrace trace;
    const ReadResult result = readQuestionSetFile(nativePath, QAData, &trace);
    report.count = result.count;
    for (int slot = 0; slot < result.count; ++slot)
        report.items.append(QAData[slot]);
    report.lines = trace.lines;
    report.ignoredItems = trace.ignoredItems;

    if (result.status != ReadResult::Status::Read) {
        report.verdict = CheckReport::Verdict::Unreadable;
        report.reason = unreadableReason(nativePath, result);
        return report;
    }
    // A huge item read whole can still run the memory out in the checks, which
    // copy and convert items: a refusal, not an abort.
    try {
        // A picture named twice is decoded once.
        MediaProbeCache mediaCache;
        judge(report, &trace, result.limitReached, &mediaCache);
    } catch (const std::bad_alloc &) {
        CheckReport unchecked;
        unchecked.path = std::move(report.path);
        report = {};
        unchecked.reason = QStringLiteral("the memory ran out while checking it");
        return unchecked;
    }
    return report;
}

CheckReport checkQuestionSet(const QString &path)
{
    return checkFile(QFile::encodeName(path));
}

std::optional<CheckWarning> fileKindWarning(const ReadTrace &trace)
{
    // A byte-order mark says what the file is, and the reader follows it.
    using Encoding = ItemReader::Encoding;
    if (trace.format.byteOrderMark
        || (trace.format.encoding != Encoding::Utf8 && trace.format.encoding != Encoding::Windows1252))
        return std::nullopt;
    CheckWarning warning;
    warning.line = 1;
    switch (textKindOf(trace.head)) {
    case TextKind::Text:
        return std::nullopt;
    case TextKind::Binary:
        warning.kind = CheckWarning::Kind::BinaryFile;
        warning.message = QStringLiteral("looks like a binary file, not text");
        return warning;
    case TextKind::Utf16LE:
    case TextKind::Utf16BE:
        warning.kind = CheckWarning::Kind::Utf16WithoutMark;
        warning.message = QStringLiteral("looks like UTF-16 without a byte-order mark: save it again as UTF-8");
        return warning;
    }
    return std::nullopt;
}
