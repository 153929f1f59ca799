#pragma once

#include "data/questionset.h"

#include <QString>

class Round;

// What assistive technology reads for each tile, the same on the board, the
// presenter's miniature and the editor's board: its category and label with
// its place, "Science, 100, column 1, row 1"; a heading "Science, column 1,
// heading". Column and row as the board counts them (row 0 the heading).
QString tileName(const QuestionSet &items, int column, int row);

// A question tile's state in a word, "lit" or "used" (or nothing); what a
// heading tile does when pressed.
QString tileDescription(const Round &round, int column, int row);

// What is said when the picker stops: "lit: Science, 100"; empty with no
// tile lit.
QString litAnnouncement(const Round &round);
// What is said when a question opens: its heading and its question.
QString openedAnnouncement(const Round &round);
// What is said when the answer shows.
QString answerAnnouncement(const Round &round);
