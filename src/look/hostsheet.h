#pragma once

#include "data/scoreboard.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QLocale;
class QPagedPaintDevice;
class QuestionSet;

// The host sheet: the set's 28 questions with their answers on paper, column
// by column as on the board, each with its category and label in its tile's
// colour, large enough to read at arm's length. For a presenter with one
// screen, or none to spare.

// A4, or Letter where the locale measures in inches as the United States do
// and in the countries that print on Letter.
QPageSize hostSheetPageSize(const QLocale &locale);
// That paper, upright, with margins of 15 mm: for the PDF and the printer alike.
QPageLayout hostSheetPageLayout(const QLocale &locale);

// Draws the sheet on `device`, a PDF writer or a printer already set up, one
// page after another; `title` heads the first page. With `standings`, the
// teams' places and totals come first, on a page of their own. A question's
// or an answer's pictures, found in `mediaFolder`, the set's, are drawn small
// beside it, and each sound is a line "♪ path"; a tag is never printed as
// typed. Returns the number of pages, 0 when the device could not be painted on.
int paintHostSheet(QPagedPaintDevice &device, const QuestionSet &items, const QString &title,
                   const QList<StandingLine> &standings = {}, const QString &mediaFolder = {});

// Writes the sheet as a PDF at `path` on the locale's paper. Returns the
// number of pages; 0, with `error` saying why, when it could not be written.
int writeHostSheet(const QString &path, const QuestionSet &items, const QString &title, const QLocale &locale,
                   QString *error, const QString &mediaFolder = {});
