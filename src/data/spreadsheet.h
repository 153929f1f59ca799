#pragma once

#include "data/questionset.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A question set as a spreadsheet holds it, in CSV or TSV as spreadsheet
// programs write them: one row naming the columns (Column, Row, Category,
// Colour, Label, Question, Answer and optionally Spare, in any order), then
// a row per tile (Column 1..7, Row 1..4), a row "Width" and rows "Header"
// 1..17, whose text is in the Question column, in any order.

// One record of cells and the line it starts on, from 1.
struct CellRow
{
    int line = 0;
    QStringList cells;
};

struct CellTable
{
    QList<CellRow> rows;
    // Line of a quoted cell that runs to the end of the text; 0 when none does.
    int unclosedQuoteLine = 0;
};

// Cells as RFC 4180 has them: cells split by `separator`, records by CR LF,
// LF or CR; a cell in double quotes may hold separators, line ends and
// doubled quotes. Nothing after the last line end makes no record.
CellTable readCells(const QString &text, QChar separator);

// The separator, of comma, semicolon and tab, that makes the first record
// name the most known columns; a null QChar when none names any.
QChar detectSeparator(const QString &text);

struct SpreadsheetImport
{
    bool imported = false;
    QuestionSet set;
    QString error;       // every problem found, in one message; nothing is imported then
    QChar separator;     // the one detected
    QStringList filledIn; // what the sheet does not give and came from the defaults: "width", "header item 3"
};

// The set a spreadsheet file holds. Width, header items and spare items it
// does not give are taken from `defaults`. Line breaks in cells, and "<BR>",
// become line breaks in the items.
SpreadsheetImport importSpreadsheet(const QByteArray &bytes, const QuestionSet &defaults);

// A spreadsheet file holding `set`, which importSpreadsheet() reads back as
// it: UTF-8 with a byte-order mark (which spreadsheet programs need to read
// it as UTF-8), the width and header rows first, then the tiles column by
// column, CR LF between records and a line break in a cell as LF.
QByteArray exportSpreadsheet(const QuestionSet &set, QChar separator = u',');

// Cells copied from a spreadsheet, tab-separated as on the clipboard: one
// record a row, each a list of the fields it gives, in the order of the
// cells. A first row that names columns says which cell is which field;
// otherwise the cells are Category, Colour, Label, Question, Answer and
// Spare, after the column and row numbers when a whole sheet row is pasted.
using PastedRecord = QList<std::pair<RecordField, QString>>;
QList<PastedRecord> pastedRecords(const QString &clipboardText);
