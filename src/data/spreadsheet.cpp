/*
 * Turns CSV or TSV text into a question set and back, and pasted cells into lists of record
 * fields. One parser, readCells, serves the import, the separator detection and the paste; the
 * import first detects the separator, then maps the header row to cell positions, then fills a
 * copy of the defaults row by row. Problems are gathered instead of stopping at the first, and the
 * set is handed over only when there are none. The export writes the columns in the order of one
 * table of names, which the import also uses to recognise them.
 */
#include "data/spreadsheet.h"

#include "data/itemreader.h"

#include <array>
#include <optional>

namespace {

// The values double as indexes into ColumnNames and into the importer's cellOf, so both depend on
// this order.
enum class Column { Column, Row, Category, Colour, Label, Question, Answer, Spare };

struct ColumnName
{
    Column column;
    QLatin1StringView name;
};

// Must stand in the order of Column, because nameOf() indexes it by the enum's value. It is also
// the column order of an exported sheet, whose rows are written out by hand in exportSpreadsheet()
// and have to change along with it.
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

// Words that stand in the Column cell in place of a tile's column number; the import compares them
// without regard to case.
const QLatin1StringView WidthRow("Width");
const QLatin1StringView HeaderRow("Header");

// Ignores case and surrounding spaces, so " question " is found as Question. An empty or unknown
// cell gives nullopt, which the callers take as no column at all.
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

// Column and Row say where a record belongs and hold none of its text, so they give nullopt and
// the loops that copy fields skip them.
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

// A row of separators and spaces alone counts as blank, and so does an empty list of cells.
bool isBlankRow(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The whole trimmed cell has to be a number within low and high, both included: " 3 " gives 3,
// while "3.0", "3a" and an empty cell give nullopt.
std::optional<int> numberIn(const QString &cell, int low, int high)
{
    bool ok = false;
    const int number = cell.trimmed().toInt(&ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

// The writing counterpart of readCells(). With a comma as separator, the text say "hi" is written
// as "say ""hi""", and plain words are written without quotes.
QString cellText(const QString &item, QChar separator)
{
    QString text = item;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Tested after CR LF has become LF, so a lone CR is what the CR test still finds. Spaces at
    // either end are quoted too, so that a program which trims bare cells keeps them.
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\n')
                       || text.contains(u'\r')
                       || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    // The inner quotes are doubled before the outer pair is added; the other way round, the outer
    // pair would be doubled as well.
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + text + u'"';
}

} // namespace

// Walks the text once, with i as the position and line as the line number in the file. With a
// comma, the line a,"b,c" gives the two cells a and b,c. An empty text gives no rows, while an
// empty line gives a row with one empty cell.
CellTable readCells(const QString &text, QChar separator)
{
    CellTable table;
    CellRow row;
    QString cell;
    int line = 1;
    row.line = line;
    // Set by the first character of a row, not by the end of the row before. That is why a line
    // end at the end of the text starts no further row.
    bool rowStarted = false;
    qsizetype i = 0;
    const qsizetype size = text.size();

    auto endCell = [&] {
        row.cells.append(cell);
        cell.clear();
    };
    // Closes the open cell first, so each row has at least one cell and a separator at the end of
    // a line yields a last empty cell.
    auto endRow = [&] {
        endCell();
        table.rows.append(row);
        row = CellRow{};
        rowStarted = false;
    };
    // Steps over CR LF as one line end; counted as two, it would add an empty row and put the
    // later line numbers off.
    auto takeLineEnd = [&] {
        if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        ++i;
        ++line;
    };

    while (i < size) {
        if (!rowStarted) {
            row.line = line;
            rowStarted = true;
        }
        // A quote opens a quoted cell only where the cell is still empty. In 5" pipe it is an
        // ordinary character.
        if (text[i] == u'"' && cell.isEmpty()) {
            const int quoteLine = line;
            ++i;
            bool closed = false;
            while (i < size) {
                if (text[i] == u'"') {
                    // Looks ahead before closing: two quotes in a row stand for one quote in the
                    // text, and only a single one ends the quoted part.
                    if (i + 1 < size && text[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (text[i] == u'\r' || text[i] == u'\n') {
                    // Kept as written; withLineBreaks() makes every line end a line break.
                    cell += text[i];
                    if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                        cell += text[++i];
                    ++i;
                    // Lines inside quotes count as well, so the row after a cell of three lines
                    // still reports its true place in the file.
                    ++line;
                    continue;
                }
                cell += text[i++];
            }
            if (!closed) {
                // Records where the quote opened, which may be lines below the start of its row.
                // The rest of the text has gone into this one cell by now.
                table.unclosedQuoteLine = quoteLine;
                endRow();
                return table;
            }
            // Spreadsheet programs keep what follows a closing quote in the cell.
            continue;
        }
        const QChar c = text[i];
        if (c == separator) {
            endCell();
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            takeLineEnd();
            endRow();
        } else {
            cell += c;
            ++i;
        }
    }
    // Takes in a last row that has no line end after it.
    if (rowStarted)
        endRow();
    return table;
}

// Parses the first line once with each candidate and counts the known names. For Column;Row;Label
// the comma makes one unknown cell and counts 0, while the semicolon counts 3 and wins.
QChar detectSeparator(const QString &text)
{
    // Only the first line matters: column names hold no line ends.
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QString first = text.left(end);
    QChar best;
    int bestCount = 0;
    for (const QChar separator : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        const CellTable table = readCells(first, separator);
        int count = 0;
        if (!table.rows.isEmpty()) {
            for (const QString &cell : table.rows.front().cells)
                count += columnNamed(cell).has_value() ? 1 : 0;
        }
        // Strictly greater, so a tie goes to the earlier candidate: a lone name such as Question
        // counts 1 with each of them, and the comma stays.
        if (count > bestCount) {
            best = separator;
            bestCount = count;
        }
    }
    return best;
}

// On each early return imported is still false and the result's set is untouched; only error, and
// the separator once it is known, have been filled in.
SpreadsheetImport importSpreadsheet(const QByteArray &bytes, const QuestionSet &defaults)
{
    SpreadsheetImport result;
    QStringList problems;
    const QString text = decodedText(bytes);
    const QChar separator = detectSeparator(text);
    if (separator.isNull()) {
        QStringList names;
        for (const ColumnName &known : ColumnNames)
            names.append(known.name);
        result.error = QStringLiteral("The first row names none of the columns %1.").arg(names.join(u", "));
        return result;
    }
    result.separator = separator;
    const CellTable table = readCells(text, separator);
    if (table.unclosedQuoteLine > 0) {
        result.error = QStringLiteral("The double quote that opens a cell on line %1 is never closed, so the "
                                      "rest of the file would be one cell.")
                           .arg(table.unclosedQuoteLine);
        return result;
    }

    // The header row: which cell is which column.
    std::array<int, ColumnKinds> cellOf;
    // -1 marks a column the sheet does not name, since 0 is a valid cell position.
    cellOf.fill(-1);
    // A first row exists here: without one, no separator would have been detected above.
    const CellRow &header = table.rows.front();
    QStringList unknown;
    for (int index = 0; index < header.cells.size(); ++index) {
        const QString &name = header.cells.at(index);
        const std::optional<Column> column = columnNamed(name);
        if (!column) {
            if (!name.trimmed().isEmpty())
                unknown.append(quotedName(name.trimmed()));
            continue;
        }
        // The first cell of that name keeps the column; the repeat is reported, which fails the
        // import.
        if (cellOf.at(std::size_t(*column)) >= 0)
            problems.append(QStringLiteral("the column %1 is named twice").arg(quotedName(nameOf(*column))));
        else
            cellOf.at(std::size_t(*column)) = index;
    }
    if (!unknown.isEmpty())
        problems.append((unknown.size() == 1 ? QStringLiteral("unknown column %1")
                                             : QStringLiteral("unknown columns %1"))
                            .arg(unknown.join(u", ")));
    QStringList missing;
    for (const ColumnName &known : ColumnNames) {
        // Spare is the one column a sheet may leave out.
        if (known.column != Column::Spare && cellOf.at(std::size_t(known.column)) < 0)
            missing.append(quotedName(known.name));
    }
    if (!missing.isEmpty())
        problems.append((missing.size() == 1 ? QStringLiteral("missing column %1")
                                             : QStringLiteral("missing columns %1"))
                            .arg(missing.join(u", ")));
    // Stops before the rows are read, since without a complete map of the columns nearly each row
    // would add a problem that only follows from the header.
    if (!problems.isEmpty()) {
        result.error = QStringLiteral("The spreadsheet was not imported: %1.").arg(problems.join(u"; "));
        return result;
    }

    // Gives an empty text both for a column the sheet lacks and for a row that ends before that
    // column.
    auto cell = [&](const CellRow &row, Column column) {
        const int index = cellOf.at(std::size_t(column));
        return index >= 0 && index < row.cells.size() ? row.cells.at(index) : QString();
    };

    // Starts from the defaults, so a slot that no row gives keeps its default text.
    QuestionSet set = defaults;
    // The line each slot's row came from; 0 while no row has given it.
    QList<int> givenOn(QuestionSet::ItemCount, 0);
    // Claims a slot for a row and returns false if an earlier row has it, so that the earlier text
    // is not overwritten. Lines count from 1, which leaves 0 free to mean not given. A tile is
    // claimed once, by its record's slot, for all of its fields.
    auto give = [&](int slot, const CellRow &row, const QString &what) {
        if (givenOn[slot] > 0) {
            problems.append(QStringLiteral("%1 is given twice, on lines %2 and %3")
                                .arg(what, QString::number(givenOn[slot]), QString::number(row.line)));
            return false;
        }
        givenOn[slot] = row.line;
        return true;
    };

    for (qsizetype index = 1; index < table.rows.size(); ++index) {
        const CellRow &row = table.rows.at(index);
        if (isBlankRow(row.cells))
            continue;
        const QString columnCell = cell(row, Column::Column).trimmed();
        const QString rowCell = cell(row, Column::Row).trimmed();
        // Width and Header rows are recognised before the Column cell is read as a number, as
        // their words would otherwise be reported as bad columns.
        if (columnCell.compare(WidthRow, Qt::CaseInsensitive) == 0) {
            if (give(0, row, QStringLiteral("the width")))
                set[0] = withLineBreaks(cell(row, Column::Question));
            continue;
        }
        if (columnCell.compare(HeaderRow, Qt::CaseInsensitive) == 0) {
            const std::optional<int> item = numberIn(rowCell, 1, HeaderItemCount);
            if (!item) {
                problems.append(QStringLiteral("line %1: header row %2 is not 1 to %3")
                                    .arg(QString::number(row.line), quotedName(rowCell),
                                         QString::number(HeaderItemCount)));
            } else if (give(*item, row, QStringLiteral("header row %1").arg(*item))) {
                // Header item n goes into slot n, next to the width in slot 0, and the checked
                // range keeps it from reaching beyond the header items.
                set[*item] = withLineBreaks(cell(row, Column::Question));
            }
            continue;
        }
        const std::optional<int> column = numberIn(columnCell, 1, ColumnCount);
        const std::optional<int> tileRow = numberIn(rowCell, 1, RowCount);
        if (!column) {
            problems.append(QStringLiteral("line %1: the column %2 is none of 1 to %3, %4 or %5")
                                .arg(QString::number(row.line), quotedName(columnCell), QString::number(ColumnCount),
                                     WidthRow, HeaderRow));
            continue;
        }
        if (!tileRow) {
            problems.append(QStringLiteral("line %1: the row %2 is not 1 to %3")
                                .arg(QString::number(row.line), quotedName(rowCell), QString::number(RowCount)));
            continue;
        }
        const int record = recordSlot(*column, *tileRow);
        const QString tile =
            QStringLiteral("column %1, row %2").arg(QString::number(*column), QString::number(*tileRow));
        if (!give(record, row, tile))
            continue;
        for (const ColumnName &known : ColumnNames) {
            const std::optional<RecordField> field = fieldOf(known.column);
            // Only fields whose column the header names are written, so without a Spare column the
            // default spare items remain. An empty cell in a named column does replace the
            // default.
            if (field && cellOf.at(std::size_t(known.column)) >= 0)
                set[fieldSlot(record, *field)] = withLineBreaks(cell(row, known.column));
        }
        // Catches text that an unquoted separator has pushed to the right: under eight names, an
        // unquoted "Yes, sir" makes nine cells, and the old eighth now lies beyond the header.
        // Blank cells at the end are let through.
        if (row.cells.size() > header.cells.size() && !isBlankRow(row.cells.mid(header.cells.size())))
            problems.append(QStringLiteral("line %1 has cells beyond the named columns").arg(row.line));
    }

    QStringList missingTiles;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            // Tiles have to be complete: unlike the width and the header items, a missing one is a
            // problem and is not filled from the defaults.
            if (givenOn[recordSlot(column, row)] == 0)
                missingTiles.append(
                    QStringLiteral("column %1, row %2").arg(QString::number(column), QString::number(row)));
        }
    }
    if (!missingTiles.isEmpty())
        problems.append((missingTiles.size() == 1 ? QStringLiteral("no row for %1")
                                                  : QStringLiteral("no rows for %1"))
                            .arg(missingTiles.join(u"; ")));
    if (!problems.isEmpty()) {
        result.error = QStringLiteral("The spreadsheet was not imported: %1.").arg(problems.join(u"; "));
        return result;
    }

    // From here on the import succeeds; what remains is to list what was kept from the defaults,
    // so the caller can tell the user.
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

// Writes all eight columns whatever the set holds. Each cell passes through cellText() with the
// same separator that joins the row, so a separator inside a text cannot split it.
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
        // Eight cells as in ColumnNames, with the value sixth, under Question, which is where the
        // import looks for the text of Width and Header rows.
        return QStringList{column, row, QString(), QString(), QString(), value, QString(), QString()};
    };
    writeRow(textRow(WidthRow, QString(), set[0]));
    for (int item = 1; item <= HeaderItemCount; ++item)
        writeRow(textRow(HeaderRow, QString::number(item), set[item]));
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const int record = recordSlot(column, row);
            writeRow({QString::number(column), QString::number(row), set[fieldSlot(record, RecordField::Category)],
                      set[fieldSlot(record, RecordField::Color)], set[fieldSlot(record, RecordField::Label)],
                      set[fieldSlot(record, RecordField::Question)], set[fieldSlot(record, RecordField::Answer)],
                      set[fieldSlot(record, RecordField::Spare)]});
        }
    }
    return QByteArray("\xef\xbb\xbf") + text.toUtf8();
}

// Works in one of two ways, decided by the first row: by the names it holds, or by the sheet's
// fixed order. Nothing is reported; cells that fit no field are left out.
QList<PastedRecord> pastedRecords(const QString &clipboardText)
{
    QList<PastedRecord> records;
    CellTable table = readCells(clipboardText, u'\t');
    if (table.rows.isEmpty())
        return records;

    // Which field each cell fills; nothing for the cells that name no field.
    QList<std::optional<RecordField>> fields;
    bool named = false;
    // One known name anywhere makes the first row a header, Column and Row included. That row is
    // then removed below and gives no record.
    for (const QString &cell : table.rows.front().cells) {
        if (columnNamed(cell))
            named = true;
    }
    if (named) {
        for (const QString &cell : table.rows.front().cells) {
            const std::optional<Column> column = columnNamed(cell);
            // Adds an entry for each header cell, even an empty one for unknown names, Column and
            // Row, so that positions here match the cells of the rows below.
            fields.append(column ? fieldOf(*column) : std::nullopt);
        }
        table.rows.removeFirst();
    }
    for (const CellRow &row : std::as_const(table.rows)) {
        if (isBlankRow(row.cells))
            continue;
        PastedRecord record;
        if (named) {
            for (int index = 0; index < row.cells.size() && index < fields.size(); ++index) {
                if (fields.at(index))
                    record.append({*fields.at(index), withLineBreaks(row.cells.at(index))});
            }
        } else {
            // A copy, because the two leading cells may be cut off. That takes more than six
            // cells, the number of fields there are: 3, 2 and six fields lose the first two, while
            // a row of six that starts with 3 and 2 keeps them as Category and Colour.
            QStringList cells = row.cells;
            // A whole row of the sheet starts with the tile's column and row.
            if (cells.size() > 6 && numberIn(cells.at(0), 1, ColumnCount) && numberIn(cells.at(1), 1, RowCount))
                cells = cells.mid(2);
            static const QList<RecordField> sheetOrder{RecordField::Category, RecordField::Color,
                                                       RecordField::Label,    RecordField::Question,
                                                       RecordField::Answer,   RecordField::Spare};
            // A short row gives only the fields it has, leaving the others out of the record
            // instead of giving them as empty; cells after the sixth are dropped.
            for (int index = 0; index < cells.size() && index < sheetOrder.size(); ++index)
                record.append({sheetOrder.at(index), withLineBreaks(cells.at(index))});
        }
        // Blank rows were skipped, so a record's index need not match its row on the clipboard. A
        // record can also have no fields, when the header names only Column or Row.
        records.append(record);
    }
    return records;
}
