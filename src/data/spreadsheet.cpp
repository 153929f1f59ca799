/*
 * Turns a sheet of comma-, semicolon- or tab-separated text into a question set, a question set
 * back into such a sheet, and cells from the clipboard into tile records. An import goes from
 * bytes to text, then to a separator found from the first line, then row by row through a
 * CellReader, and it either yields a full set or refuses the sheet with an error in words. Export
 * and import share ColumnNames and the apostrophe rule for formula-like text. A row with an
 * unclosed quote is still handed out, so the reader's unclosed quote line has to be checked after
 * the last row.
 */
#include "data/spreadsheet.h"

#include "data/itemreader.h"

#include <QIODevice>

#include <array>
#include <optional>

namespace {

// The values serve as indexes into ColumnNames and into importText's cellOf, so they must run from
// 0 without gaps and in the same order as ColumnNames.
enum class Column { Column, Row, Category, Colour, Label, Question, Answer, Spare };

struct ColumnName
{
    Column column;
    QLatin1StringView name;
};

// The order is that of the Column enum, because nameOf() looks a name up by the enum's value. It
// is also the order in which export writes its cells.
constexpr std::array ColumnNames = {
    ColumnName{Column::Column, QLatin1StringView("Column")},
    ColumnName{Column::Row, QLatin1StringView("Row")},
    ColumnName{Column::Category, QLatin1StringView("Category")},
    ColumnName{Column::Colour, QLatin1StringView("Colour")},
    ColumnName{Column::Label, QLatin1StringView("Label")},
    ColumnName{Column::Question, QLatin1StringView("Question")},
    ColumnName{Column::Answer, QLatin1StringView("Answer")},
    ColumnName{Column::Spare, QLatin1StringView("Spare")},
};
constexpr int ColumnKinds = int(ColumnNames.size());

const QLatin1StringView WidthRow("Width");
const QLatin1StringView HeaderRow("Header");

// Case and surrounding spaces do not count, so " question " names the Question column. Any other
// text gives nothing, which the callers use to tell a header cell from a data cell.
std::optional<Column> columnNamed(const QString &cell)
{
    const QString name = cell.trimmed();
    // The American spelling, as a sheet written elsewhere may have it.
    if (name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0)
        return Column::Colour;
    for (const ColumnName &known : ColumnNames) {
        if (name.compare(known.name, Qt::CaseInsensitive) == 0)
            return known.column;
    }
    return std::nullopt;
}

QLatin1StringView nameOf(Column column)
{
    return ColumnNames.at(std::size_t(column)).name;
}

// Column and Row say where a record goes and are no part of it, so they give nothing. Callers skip
// them on that answer when they fill a record.
std::optional<RecordField> fieldOf(Column column)
{
    switch (column) {
    case Column::Category:
        return RecordField::Category;
    case Column::Colour:
        return RecordField::Color;
    case Column::Label:
        return RecordField::Label;
    case Column::Question:
        return RecordField::Question;
    case Column::Answer:
        return RecordField::Answer;
    case Column::Spare:
        return RecordField::Spare;
    case Column::Column:
    case Column::Row:
        break;
    }
    return std::nullopt;
}

QString quotedName(const QString &text)
{
    return u'\u201c' + text + u'\u201d';
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// A row without any cells counts as blank too. Only the kept cells are seen here, so callers also
// ask for the row's textBeyond before they skip a row.
bool isBlankRow(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!isBlank(cell))
            return false;
    }
    return true;
}

// Both bounds are allowed values. An empty cell, "3.0" or "2nd" fails the conversion and gives
// nothing, just as a number out of range does.
std::optional<int> numberIn(const QString &cell, int low, int high)
{
    bool ok = false;
    const int number = cell.trimmed().toInt(&ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// What a file's kind looks like once it is text, as on the clipboard: a
// NUL, or more than one in ten of the first few thousand characters a
// control character (tab, line ends, form feed and escape aside), a C1
// control or a broken character.
bool looksBinary(QStringView text)
{
    // Only the start is judged, so a huge text costs no more than a short one.
    const QStringView head = text.first(qMin<qsizetype>(text.size(), 4096));
    qsizetype odd = 0;
    for (const QChar c : head) {
        const char16_t u = c.unicode();
        if (u == 0)
            return true;
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != u'\v' && u != 0x1b)
            || (u >= 0x7f && u < 0xa0) || u == QChar::ReplacementCharacter)
            ++odd;
    }
    // Multiplying avoids a rounded division: of 100 characters, 10 odd ones still pass (100 > 100
    // is false) and 11 do not. An empty text is not binary, since 0 > 0 is false.
    return odd * 10 > head.size();
}

// Makes an item into one cell that CellReader gives back as one cell. The apostrophe goes in
// before the quoting, so that it ends up inside the quotes and cellValue() finds it at the start
// of the cell it reads.
QString cellText(const QString &item, QChar separator)
{
    QString text = item;
    // This must come before the formula test, because cellValue() judges the text with the same
    // short line ends. If the two judged different texts, an apostrophe could be added and not
    // taken off, or the other way round.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (looksLikeFormula(text))
        text.prepend(u'\'');
    // Separators, quotes and line ends would otherwise split or change the cell. Space at either
    // end is quoted as well, since programs that read such sheets may trim a bare cell.
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\n')
                       || text.contains(u'\r')
                       || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer ones go on, so that a"b becomes "a""b", which
    // CellReader reads back as a"b.
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + text + u'"';
}

// A cell's text as an item: without the apostrophe that keeps a
// formula-like text a text, judged with line breaks as export writes them,
// and with line breaks as the data file has them.
QString cellValue(const QString &cell)
{
    // The apostrophe goes only when what follows it looks like a formula: '=1 becomes =1, while
    // 'tis keeps its apostrophe. An item that was '=1 to begin with is exported as ''=1 and loses
    // just the added one here.
    if (cell.startsWith(u'\'')) {
        QString written = cell.sliced(1);
        written.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (looksLikeFormula(written))
            return withLineBreaks(cell.sliced(1));
    }
    return withLineBreaks(cell);
}

// The problems of single rows: the first few in words, the rest counted,
// so that a sheet of a million bad rows gives a message that fits a box.
class RowProblems
{
public:
    // Takes a function instead of a finished text, so that the words are built only for a problem
    // that is listed. Past MostProblemsListed, a bad row costs one increment.
    template<typename Words>
    void add(Words words)
    {
        if (m_listed.size() < MostProblemsListed)
            m_listed.append(words());
        else
            ++m_more;
    }
    QStringList described() const
    {
        QStringList all = m_listed;
        if (m_more > 0)
            all.append(QStringLiteral("and %1 more %2").arg(QString::number(m_more),
                                                             m_more == 1 ? QStringLiteral("problem like these")
                                                                         : QStringLiteral("problems like these")));
        return all;
    }

private:
    QStringList m_listed;
    qsizetype m_more = 0;
};

// A whole number of MiB is written without decimals and the rest with one: 2097152 bytes give "2"
// and 1572864 bytes give "1.5".
QString sizeInMiB(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes % (1024 * 1024) == 0 ? 0 : 1);
}

// A size of 0 or less means that the true size is not known, and the message then says only that
// the file holds more than the limit.
QString tooLarge(qint64 size)
{
    const QString limit = QStringLiteral("%1 bytes (%2 MiB)").arg(QString::number(LargestSpreadsheet),
                                                                 sizeInMiB(LargestSpreadsheet));
    const QString holds = size > 0 ? QStringLiteral("holds %1 bytes (%2 MiB)").arg(QString::number(size), sizeInMiB(size))
                                   : QStringLiteral("holds more than %1").arg(limit);
    return QStringLiteral("The file %1; a spreadsheet is imported only up to %2, the most the game reads of a "
                          "question set's file. Nothing was read.")
        .arg(holds, limit);
}

QString unclosedQuote(int line, const QString &where)
{
    return QStringLiteral("The double quote that opens a cell on line %1 is never closed, so the rest of %2 would "
                          "be one cell.")
        .arg(QString::number(line), where);
}

// Declared here because importSpreadsheet() calls it before its definition, which stands in a
// later part of the same unnamed namespace.
SpreadsheetImport importText(QStringView text, const QuestionSet &defaults);

} // namespace

// True for text that a spreadsheet program might run as a formula. Export puts an apostrophe
// before such text and cellValue() takes it off by the same test, so a change here changes both
// directions at once.
bool looksLikeFormula(QStringView text)
{
    qsizetype at = 0;
    // Leading apostrophes are passed over so that '=1 counts as formula-like as well. Export then
    // guards it with one more, and import can tell the added apostrophe from the item's own.
    while (at < text.size() && text[at] == u'\'')
        ++at;
    // A lone "-" stays as it is: it is what the import's message tells people to write where
    // nothing is meant. Text that is empty or all apostrophes has nothing left to judge.
    if (at == text.size() || text == QLatin1String("-"))
        return false;
    switch (text[at].unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
        return true;
    case u'\r':
        // A carriage return counts only when it stands alone. Followed by a line feed it is an
        // ordinary line break at the start of the text.
        return at + 1 == text.size() || text[at + 1] != u'\n';
    default:
        return false;
    }
}

CellReader::CellReader(QStringView text, QChar separator)
    : m_text(text)
    , m_separator(separator)
{
}

// Reads one row, which may span several lines when quoted cells hold line ends, and returns false
// once the text is used up. A text that ends in a line end gives no extra empty row, while an
// empty line in the middle gives a row with one empty cell.
bool CellReader::next(CellRow &row)
{
    // Taken before anything is read, so messages name the line on which the row starts even if a
    // quoted cell carries it over further lines.
    row.line = m_line;
    row.cells.clear();
    row.textBeyond = false;
    const qsizetype size = m_text.size();
    // After an unclosed quote nothing more is read: that quote has already taken in the text to
    // its end.
    if (m_pos >= size || m_unclosedQuoteLine > 0)
        return false;

    QString cell;
    int count = 0;
    // Cells past MostCellsKept are not stored, which bounds the memory of a row with a huge number
    // of separators. Whether one of them held text is still noted, so that callers can report it
    // instead of losing it unseen.
    auto endCell = [&] {
        if (count < MostCellsKept)
            row.cells.append(cell);
        else if (!isBlank(cell))
            row.textBeyond = true;
        ++count;
        cell.clear();
    };

    while (m_pos < size) {
        const QChar c = m_text[m_pos];
        // A quote opens a quoted part only while the cell is empty. In ab"c the quote is taken as
        // a plain character by the bare run below.
        if (c == u'"' && cell.isEmpty()) {
            const int quoteLine = m_line;
            ++m_pos;
            bool closed = false;
            while (m_pos < size) {
                qsizetype end = m_pos;
                while (end < size && m_text[end] != u'"' && !isLineEnd(m_text[end]))
                    ++end;
                cell.append(m_text.sliced(m_pos, end - m_pos));
                m_pos = end;
                if (m_pos == size)
                    break;
                const QChar at = m_text[m_pos];
                if (at == u'"') {
                    // Two quotes inside a quoted cell stand for one, so "a""b" reads as a"b. Both
                    // are stepped over here, or the second would be taken for the closing quote.
                    if (m_pos + 1 < size && m_text[m_pos + 1] == u'"') {
                        cell += u'"';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    closed = true;
                    break;
                }
                // Kept as written; withLineBreaks() makes every line end a line break.
                cell += at;
                // A carriage return and line feed are taken together, so that the pair counts as
                // one line in m_line.
                if (at == u'\r' && m_pos + 1 < size && m_text[m_pos + 1] == u'\n')
                    cell += m_text[++m_pos];
                ++m_pos;
                ++m_line;
            }
            // The row is still returned, with the rest of the text in its last cell. Callers learn
            // of the trouble from unclosedQuoteLine(), which gives the line where the quote opens,
            // not the line where the text ends.
            if (!closed) {
                m_unclosedQuoteLine = quoteLine;
                endCell();
                return true;
            }
            // Spreadsheet programs keep what follows a closing quote in the cell.
            continue;
        }
        // Ending the cell here and once more at the row's end makes "a," two cells, the second of
        // them empty.
        if (c == m_separator) {
            endCell();
            ++m_pos;
            continue;
        }
        if (isLineEnd(c)) {
            if (c == u'\r' && m_pos + 1 < size && m_text[m_pos + 1] == u'\n')
                ++m_pos;
            ++m_pos;
            ++m_line;
            endCell();
            return true;
        }
        // A bare run up to the next separator or line end goes in at once.
        qsizetype end = m_pos + 1;
        // The search starts one character on because c is already known to be neither separator
        // nor line end. That also means each pass moves forward, even when c is a quote in a cell
        // that has text.
        while (end < size && m_text[end] != m_separator && !isLineEnd(m_text[end]))
            ++end;
        cell.append(m_text.sliced(m_pos, end - m_pos));
        m_pos = end;
    }
    endCell();
    return true;
}

// Keeps all the rows at once. The import and the paste use CellReader directly instead and hold
// one row at a time.
CellTable readCells(QStringView text, QChar separator)
{
    CellTable table;
    CellReader reader(text, separator);
    CellRow row;
    while (reader.next(row))
        table.rows.append(row);
    table.unclosedQuoteLine = reader.unclosedQuoteLine();
    return table;
}

// Tries each separator on the first line and takes the one that yields the most known column
// names. For "Column;Row" the comma finds one unknown cell and scores 0, while the semicolon
// scores 2. A null QChar comes back when no column is named at all.
QChar detectSeparator(QStringView text)
{
    // Only the first line matters: column names hold no line ends.
    qsizetype end = 0;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    const QStringView first = text.first(end);
    QChar best;
    int bestCount = 0;
    for (const QChar separator : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        CellReader reader(first, separator);
        CellRow row;
        int count = 0;
        if (reader.next(row)) {
            for (const QString &cell : std::as_const(row.cells))
                count += columnNamed(cell).has_value() ? 1 : 0;
        }
        // Only a higher count wins, so a tie goes to the earlier one in the list. A first line
        // with just "Column" scores 1 with all three and is read with commas.
        if (count > bestCount) {
            best = separator;
            bestCount = count;
        }
    }
    return best;
}

// Bounds how much is read and leaves the rest to the overload for bytes. A sequential device
// cannot tell its size in advance, so for it only the read itself shows that the limit is passed.
SpreadsheetImport importSpreadsheet(QIODevice *device, const QuestionSet &defaults)
{
    // Refused before a byte is read: a file of a gigabyte costs no more than one over by a byte.
    const qint64 size = device->isSequential() ? -1 : device->size();
    if (size > LargestSpreadsheet) {
        SpreadsheetImport result;
        result.error = tooLarge(size);
        return result;
    }
    // The one byte more tells a file of exactly the largest size, which is accepted, from one that
    // goes on.
    const QByteArray bytes = device->read(LargestSpreadsheet + 1);
    if (bytes.size() > LargestSpreadsheet) {
        // A file that grew past the limit since its size was asked, or a pipe.
        SpreadsheetImport result;
        result.error = tooLarge(-1);
        return result;
    }
    return importSpreadsheet(bytes, defaults);
}

SpreadsheetImport importSpreadsheet(const QByteArray &bytes, const QuestionSet &defaults)
{
    // Checked here as well because this overload can be called with bytes that did not come
    // through the device.
    if (bytes.size() > LargestSpreadsheet) {
        SpreadsheetImport result;
        result.error = tooLarge(bytes.size());
        return result;
    }
    QString text;
    // A byte order mark settles the encoding and is cut off before decoding. Left in, it would
    // become part of the first column's name, which would then not be recognised.
    if (const std::optional<ByteOrderMark> mark = byteOrderMarkOf(bytes)) {
        text = decodedText(QByteArrayView(bytes).sliced(mark->size), mark->encoding);
    } else {
        // As the checker judges a data file, but UTF-16 without a mark is read as what it is.
        switch (textKindOf(QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 4096)))) {
        case TextKind::Binary: {
            SpreadsheetImport result;
            result.error = QStringLiteral("The file looks like a binary file, not a spreadsheet saved as text (CSV "
                                          "or TSV).");
            return result;
        }
        case TextKind::Utf16LE:
            text = decodedText(bytes, ItemReader::Encoding::Utf16LE);
            break;
        case TextKind::Utf16BE:
            text = decodedText(bytes, ItemReader::Encoding::Utf16BE);
            break;
        case TextKind::Text:
            text = decodedText(bytes);
            break;
        }
    }
    SpreadsheetImport result = importText(text, defaults);
    // Replacement characters do not stop an import; their number is passed on with the result. It
    // counts those the text already held together with those that decoding put in.
    if (result.imported)
        result.brokenCharacters = int(text.count(QChar::ReplacementCharacter));
    return result;
}

namespace {

// Checks the header row first and stops there if the columns do not fit, since no later row could
// be read correctly. After that it gathers the problems of all rows before refusing, so that one
// message covers them. The result gets its set only at the very end, when no problem is left.
SpreadsheetImport importText(QStringView text, const QuestionSet &defaults)
{
    SpreadsheetImport result;
    QStringList problems;
    const QChar separator = detectSeparator(text);
    if (separator.isNull()) {
        QStringList names;
        for (const ColumnName &known : ColumnNames)
            names.append(known.name);
        result.error = QStringLiteral("The first row names none of the columns %1.").arg(names.join(u", "));
        return result;
    }
    result.separator = separator;
    CellReader reader(text, separator);

    // The header row: which cell is which column.
    std::array<int, ColumnKinds> cellOf;
    // -1 marks a column that the header does not name; 0 would mean the first cell.
    cellOf.fill(-1);
    CellRow header;
    reader.next(header);
    QStringList unknown;
    qsizetype moreUnknown = 0;
    for (int index = 0; index < header.cells.size(); ++index) {
        const QString &name = header.cells.at(index);
        const std::optional<Column> column = columnNamed(name);
        if (!column) {
            if (!isBlank(name)) {
                if (unknown.size() < MostProblemsListed)
                    unknown.append(quotedName(name.trimmed()));
                else
                    ++moreUnknown;
            }
            continue;
        }
        // The first cell with the name keeps the column. The second only adds a problem, which
        // refuses the sheet.
        if (cellOf.at(std::size_t(*column)) >= 0)
            problems.append(QStringLiteral("the column %1 is named twice").arg(quotedName(nameOf(*column))));
        else
            cellOf.at(std::size_t(*column)) = index;
    }
    if (!unknown.isEmpty())
        problems.append((unknown.size() == 1 ? QStringLiteral("unknown column %1")
                                             : QStringLiteral("unknown columns %1"))
                            .arg(unknown.join(u", ")
                                 + (moreUnknown > 0 ? QStringLiteral(" and %1 more").arg(moreUnknown) : QString())));
    if (header.textBeyond)
        problems.append(QStringLiteral("the first row names columns beyond the %1th").arg(MostCellsKept));
    QStringList missing;
    for (const ColumnName &known : ColumnNames) {
        // Spare is the one column a sheet may leave out. Its items then keep their defaults and
        // are listed in filledIn.
        if (known.column != Column::Spare && cellOf.at(std::size_t(known.column)) < 0)
            missing.append(quotedName(known.name));
    }
    if (!missing.isEmpty())
        problems.append((missing.size() == 1 ? QStringLiteral("missing column %1")
                                             : QStringLiteral("missing columns %1"))
                            .arg(missing.join(u", ")));
    // With an unclosed quote in the header, the column problems are most likely its result. They
    // are passed over, the row loop below finds nothing to read, and the check after it reports
    // the quote instead.
    if (!problems.isEmpty() && reader.unclosedQuoteLine() == 0) {
        result.error = QStringLiteral("The spreadsheet was not imported: %1.").arg(problems.join(u"; "));
        return result;
    }

    // Gives an empty text for a column that is not named and for a row that ends early, so a short
    // row is handled like one with empty cells.
    auto cell = [&](const CellRow &row, Column column) {
        const int index = cellOf.at(std::size_t(column));
        return index >= 0 && index < row.cells.size() ? row.cells.at(index) : QString();
    };

    // Starting from the defaults gives slots that no row fills a value: the width, the header
    // items and the spare items may be left out, the tiles may not.
    QuestionSet set = defaults;
    RowProblems rowProblems;
    // The line each slot's row came from; 0 while no row has given it.
    QList<int> givenOn(QuestionSet::ItemCount, 0);
    // Claims a slot for a row. Callers must go on to take() only when this returns true, so that a
    // second row for the same slot is reported and does not overwrite the first. A tile is claimed
    // by its record's first slot alone.
    auto give = [&](int slot, const CellRow &row, const QString &what) {
        if (givenOn[slot] > 0) {
            rowProblems.add([&] {
                return QStringLiteral("%1 is given twice, on lines %2 and %3")
                    .arg(what, QString::number(givenOn[slot]), QString::number(row.line));
            });
            return false;
        }
        givenOn[slot] = row.line;
        return true;
    };
    // The cells left empty, which no data file can hold: each row's, in words.
    QStringList emptyCells;
    // Stores the cell in the slot and returns true when it came out empty, which the callers turn
    // into a problem. The slot is written either way; an empty one refuses the whole import, so it
    // does not reach the result.
    auto take = [&](int slot, const CellRow &row, Column column) {
        set[slot] = cellValue(cell(row, column));
        return set[slot].isEmpty();
    };

    CellRow row;
    while (reader.next(row)) {
        // Blank rows are skipped without a word. One that is blank only in its kept cells goes on
        // and is reported, because text further along would otherwise be lost.
        if (isBlankRow(row.cells) && !row.textBeyond)
            continue;
        const QString columnCell = cell(row, Column::Column).trimmed();
        const QString rowCell = cell(row, Column::Row).trimmed();
        const QString line = QString::number(row.line);
        if (columnCell.compare(WidthRow, Qt::CaseInsensitive) == 0) {
            // The order of the two calls matters: the value is taken only once the slot has been
            // claimed. The width stands in the Question column, where export puts it.
            if (give(0, row, QStringLiteral("the width")) && take(0, row, Column::Question))
                emptyCells.append(QStringLiteral("the width (line %1)").arg(line));
            continue;
        }
        if (columnCell.compare(HeaderRow, Qt::CaseInsensitive) == 0) {
            const std::optional<int> item = numberIn(rowCell, 1, HeaderItemCount);
            if (!item) {
                rowProblems.add([&] {
                    return QStringLiteral("line %1: header row %2 is not 1 to %3")
                        .arg(line, quotedName(rowCell), QString::number(HeaderItemCount));
                });
            } else if (give(*item, row, QStringLiteral("header row %1").arg(*item))
                       && take(*item, row, Column::Question)) {
                emptyCells.append(QStringLiteral("header row %1 (line %2)").arg(QString::number(*item), line));
            }
            continue;
        }
        const std::optional<int> column = numberIn(columnCell, 1, ColumnCount);
        const std::optional<int> tileRow = numberIn(rowCell, 1, RowCount);
        if (!column) {
            rowProblems.add([&] {
                return QStringLiteral("line %1: the column %2 is none of 1 to %3, %4 or %5")
                    .arg(line, quotedName(columnCell), QString::number(ColumnCount), WidthRow, HeaderRow);
            });
            continue;
        }
        if (!tileRow) {
            rowProblems.add([&] {
                return QStringLiteral("line %1: the row %2 is not 1 to %3")
                    .arg(line, quotedName(rowCell), QString::number(RowCount));
            });
            continue;
        }
        const int record = recordSlot(*column, *tileRow);
        const QString tile =
            QStringLiteral("column %1, row %2").arg(QString::number(*column), QString::number(*tileRow));
        // A tile given twice is dropped here as a whole, so its cells are not checked for being
        // empty.
        if (!give(record, row, tile))
            continue;
        QStringList empty;
        for (const ColumnName &known : ColumnNames) {
            const std::optional<RecordField> field = fieldOf(known.column);
            // A sheet without a Spare column leaves that slot alone, which keeps the default. The
            // other fields are sure to have a cell index, since a missing column has already ended
            // the import.
            if (field && cellOf.at(std::size_t(known.column)) >= 0 && take(fieldSlot(record, *field), row, known.column))
                empty.append(known.name);
        }
        if (!empty.isEmpty()) {
            const QString fields = empty.size() == 1 ? empty.front()
                                                     : empty.mid(0, empty.size() - 1).join(QLatin1String(", "))
                                                           + QStringLiteral(" and ") + empty.back();
            emptyCells.append(QStringLiteral("the %1 of %2 (line %3)").arg(fields, tile, line));
        }
        // Cells past the header's last one belong to no column. Blank ones are let through, as
        // trailing separators are common; text there is reported, because it often means that a
        // separator inside a cell has shifted the row.
        if (row.textBeyond
            || (row.cells.size() > header.cells.size() && !isBlankRow(row.cells.mid(header.cells.size()))))
            rowProblems.add([&] { return QStringLiteral("line %1 has cells beyond the named columns").arg(line); });
    }
    // Comes before all other problems: the row that holds the open quote has swallowed the rest of
    // the sheet, so complaints about missing tiles would mislead.
    if (reader.unclosedQuoteLine() > 0) {
        result.error = unclosedQuote(reader.unclosedQuoteLine(), QStringLiteral("the file"));
        return result;
    }
    problems = rowProblems.described();

    QStringList missingTiles;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int tileRow = 1; tileRow <= RowCount; ++tileRow) {
            // Only the record's first slot is looked up, as that is the one give() marks for a
            // tile.
            if (givenOn[recordSlot(column, tileRow)] == 0)
                missingTiles.append(
                    QStringLiteral("column %1, row %2").arg(QString::number(column), QString::number(tileRow)));
        }
    }
    if (!missingTiles.isEmpty())
        problems.append((missingTiles.size() == 1 ? QStringLiteral("no row for %1")
                                                  : QStringLiteral("no rows for %1"))
                            .arg(missingTiles.join(u"; ")));
    if (!emptyCells.isEmpty())
        problems.append(QStringLiteral("%1, which no question set's file can hold (write \"-\" where nothing is "
                                       "meant): %2")
                            .arg(emptyCells.size() == 1 ? QStringLiteral("an empty cell")
                                                        : QStringLiteral("empty cells"),
                                 emptyCells.join(QLatin1String("; "))));
    if (!problems.isEmpty()) {
        result.error = QStringLiteral("The spreadsheet was not imported: %1.").arg(problems.join(u"; "));
        return result;
    }

    // Reached only when the sheet is accepted. It tells the user which parts came from the
    // defaults and not from the sheet.
    if (givenOn[0] == 0)
        result.filledIn.append(QStringLiteral("width"));
    for (int item = 1; item <= HeaderItemCount; ++item) {
        if (givenOn[item] == 0)
            result.filledIn.append(QStringLiteral("header item %1").arg(item));
    }
    if (cellOf.at(std::size_t(Column::Spare)) < 0)
        result.filledIn.append(QStringLiteral("spare items"));
    result.imported = true;
    result.set = set;
    return result;
}

} // namespace

// Writes the header row, the width, the header items and then one row for each tile, column by
// column. These are the rows importText() looks for, so a new kind of row has to be added in both
// places.
QByteArray exportSpreadsheet(const QuestionSet &set, QChar separator)
{
    QString text;
    auto writeRow = [&](const QStringList &cells) {
        QStringList written;
        for (const QString &cell : cells)
            written.append(cellText(cell, separator));
        text += written.join(separator);
        text += QLatin1String("\r\n");
    };
    QStringList names;
    for (const ColumnName &known : ColumnNames)
        names.append(known.name);
    writeRow(names);

    // Cells in the order of ColumnNames.
    auto textRow = [](const QString &column, const QString &row, const QString &value) {
        return QStringList{column, row, QString(), QString(), QString(), value, QString(), QString()};
    };
    writeRow(textRow(WidthRow, QString(), set[0]));
    for (int item = 1; item <= HeaderItemCount; ++item)
        writeRow(textRow(HeaderRow, QString::number(item), set[item]));
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const int record = recordSlot(column, row);
            // The cells must stand in the order of ColumnNames, since the header above them is
            // written from that list.
            writeRow({QString::number(column), QString::number(row), set[fieldSlot(record, RecordField::Category)],
                      set[fieldSlot(record, RecordField::Color)], set[fieldSlot(record, RecordField::Label)],
                      set[fieldSlot(record, RecordField::Question)], set[fieldSlot(record, RecordField::Answer)],
                      set[fieldSlot(record, RecordField::Spare)]});
        }
    }
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8. Import finds it
    // with byteOrderMarkOf() and cuts it off again.
    return QByteArray("\xef\xbb\xbf") + text.toUtf8();
}

// Turns copied cells into at most `most` records, with or without a row of column names. Unlike an
// import it accepts rows that fill only some of the fields. An empty clipboard gives neither
// records nor an error.
PastedCells pastedCells(QStringView clipboardText, int most)
{
    PastedCells pasted;
    if (clipboardText.size() > LargestPaste) {
        pasted.error = QStringLiteral("The clipboard holds %1 characters of text; a paste reads at most %2 "
                                      "(%3 Mi), far more than the four tiles it can fill hold. Nothing was pasted.")
                           .arg(QString::number(clipboardText.size()), QString::number(LargestPaste),
                                QString::number(LargestPaste / (1024 * 1024)));
        return pasted;
    }
    if (looksBinary(clipboardText)) {
        pasted.error = QStringLiteral("The clipboard holds no cells: its text looks like a binary file's bytes, "
                                      "not text. Nothing was pasted.");
        return pasted;
    }
    CellReader reader(clipboardText, u'\t');
    CellRow row;
    if (!reader.next(row))
        return pasted;

    // Which field each cell fills; nothing for the cells that name no field.
    QList<std::optional<RecordField>> fields;
    bool named = false;
    for (const QString &cell : std::as_const(row.cells)) {
        // One known name is enough to make the first row a header. Its unknown cells then name no
        // field, and what stands below them is left out.
        if (columnNamed(cell))
            named = true;
    }
    if (named) {
        for (const QString &cell : std::as_const(row.cells)) {
            const std::optional<Column> column = columnNamed(cell);
            fields.append(column ? fieldOf(*column) : std::nullopt);
        }
    }
    // The first row is a record of its own when it names no columns.
    bool have = !named || reader.next(row);
    for (; have; have = reader.next(row)) {
        if (isBlankRow(row.cells) && !row.textBeyond)
            continue;
        // Rows past the limit are still read, both to count them for the user and to find an
        // unclosed quote further down.
        if (pasted.records.size() >= most) {
            ++pasted.moreRows;
            continue;
        }
        PastedRecord record;
        if (named) {
            // Stops at the shorter of the two, so cells beyond the header are ignored and a short
            // row leaves its last fields out of the record.
            for (int index = 0; index < row.cells.size() && index < fields.size(); ++index) {
                if (fields.at(index))
                    record.append({*fields.at(index), cellValue(row.cells.at(index))});
            }
        } else {
            QStringList cells = row.cells;
            // A whole row of the sheet starts with the tile's column and row.
            if (cells.size() > 6 && numberIn(cells.at(0), 1, ColumnCount) && numberIn(cells.at(1), 1, RowCount))
                cells = cells.mid(2);
            static const QList<RecordField> sheetOrder{RecordField::Category, RecordField::Color,
                                                       RecordField::Label,    RecordField::Question,
                                                       RecordField::Answer,   RecordField::Spare};
            for (int index = 0; index < cells.size() && index < sheetOrder.size(); ++index)
                record.append({sheetOrder.at(index), cellValue(cells.at(index))});
        }
        pasted.records.append(record);
    }
    if (reader.unclosedQuoteLine() > 0) {
        // The records read so far are given up as well, because the last of them may hold
        // everything after the open quote in a single cell.
        pasted.records.clear();
        pasted.moreRows = 0;
        pasted.error = unclosedQuote(reader.unclosedQuoteLine(), QStringLiteral("the clipboard")) +
                       QStringLiteral(" Nothing was pasted.");
    }
    return pasted;
}

