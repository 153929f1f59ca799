#pragma once

#include "data/itemreader.h"
#include "data/questionset.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

class QIODevice;

// A question set as a spreadsheet holds it, in CSV or TSV as spreadsheet
// programs write them: one row naming the columns (Column, Row, Category,
// Colour, Label, Question, Answer and optionally Spare, in any order), then
// a row per tile (Column 1..7, Row 1..4), a row "Width" and rows "Header"
// 1..17, whose text is in the Question column, in any order.

// The largest spreadsheet file imported: what the game reads of a data
// file, so that whatever fits can be saved as one.
inline constexpr qint64 LargestSpreadsheet = ItemReader::DefaultByteLimit;
// The most clipboard text a paste reads: the four tiles it can fill hold far less.
inline constexpr qsizetype LargestPaste = 1024 * 1024;
// The problems of single rows an import's message lists; the rest are counted.
inline constexpr int MostProblemsListed = 10;
// The cells kept of a record; a question set's sheet has eight columns, and
// what lies beyond these is only looked at for text.
inline constexpr int MostCellsKept = 64;

// One record of cells and the line it starts on, from 1.
struct CellRow
{
    int line = 0;
    QStringList cells;      // the first MostCellsKept
    bool textBeyond = false; // a cell after those holds more than blanks
};

// Cells as RFC 4180 has them: cells split by `separator`, records by CR LF,
// LF or CR; a cell in double quotes may hold separators, line ends and
// doubled quotes. Nothing after the last line end makes no record. A record
// at a time, so that a sheet of a million rows costs no more memory than one.
class CellReader
{
public:
    CellReader(QStringView text, QChar separator);

    // The next record into `row`; false at the end of the text, or at a
    // quoted cell that runs to its end (unclosedQuoteLine() then says where).
    bool next(CellRow &row);
    // Line of a quoted cell that runs to the end of the text; 0 when none does.
    int unclosedQuoteLine() const { return m_unclosedQuoteLine; }

private:
    QStringView m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_unclosedQuoteLine = 0;
};

struct CellTable
{
    QList<CellRow> rows;
    // Line of a quoted cell that runs to the end of the text; 0 when none does.
    int unclosedQuoteLine = 0;
};

// Every record of `text`, the one with the unclosed quote last.
CellTable readCells(QStringView text, QChar separator);

// The separator, of comma, semicolon and tab, that makes the first record
// name the most known columns; a null QChar when none names any.
QChar detectSeparator(QStringView text);

struct SpreadsheetImport
{
    bool imported = false;
    QuestionSet set;
    QString error;       // every problem found, in one message; nothing is imported then
    QChar separator;     // the one detected
    QStringList filledIn; // what the sheet does not give and came from the defaults: "width", "header item 3"
    int brokenCharacters = 0; // bytes that were no character of the file's encoding, now U+FFFD
};

// The set a spreadsheet file holds. Width, header items and spare items it
// does not give are taken from `defaults`. Line breaks in cells, and "<BR>",
// become line breaks in the items; a cell that export guarded with an
// apostrophe (below) gives its text without it. A sheet is refused whole, with
// every problem named (the first MostProblemsListed of single rows, and a
// count of the rest): more than LargestSpreadsheet bytes, a binary file, a
// quote never closed, unknown, missing or doubled columns and rows, and empty
// cells, which no data file can hold.
SpreadsheetImport importSpreadsheet(const QByteArray &bytes, const QuestionSet &defaults);
// The same from a device, read up to the limit: a larger one is refused unread.
SpreadsheetImport importSpreadsheet(QIODevice *device, const QuestionSet &defaults);

// A spreadsheet file holding `set`, which importSpreadsheet() reads back as
// it: UTF-8 with a byte-order mark (which spreadsheet programs need to read
// it as UTF-8), the width and header rows first, then the tiles column by
// column, CR LF between records and a line break in a cell as LF. A text
// that a spreadsheet program would take for a formula (it begins with "=",
// "+", "-", "@", a tab or a CR) is written after an apostrophe, which those
// programs read as "this cell is text".
QByteArray exportSpreadsheet(const QuestionSet &set, QChar separator = u',');

// Whether `text`, written in a cell as it stands, would be taken for a
// formula (apostrophes before such a start included, so that a text that
// begins with one reads back as itself); a lone "-", the usual stand-in for
// nothing, is no formula.
bool looksLikeFormula(QStringView text);

// Cells copied from a spreadsheet, tab-separated as on the clipboard: one
// record a row, each a list of the fields it gives, in the order of the
// cells. A first row that names columns says which cell is which field;
// otherwise the cells are Category, Colour, Label, Question, Answer and
// Spare, after the column and row numbers when a whole sheet row is pasted.
using PastedRecord = QList<std::pair<RecordField, QString>>;
struct PastedCells
{
    QList<PastedRecord> records; // at most the number asked for
    qsizetype moreRows = 0;      // rows after those, counted but not read
    QString error;               // why nothing can be pasted; no records then
};
// The first `most` records of the clipboard's text. Text past LargestPaste,
// text that is no text (a binary file's bytes) and a quote never closed are
// refused as an import refuses them.
PastedCells pastedCells(QStringView clipboardText, int most = RowCount);
