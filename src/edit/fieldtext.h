#pragma once

#include <QString>

// How an item shows in a text field. A text field lays out its whole text,
// at a cost that grows with the square of a line's length when the line has
// no place to break; so a text too long to edit comfortably is shown
// shortened: at most MaxLength characters, MaxLines lines, MaxRun
// characters without a space and MaxCluster characters in one grapheme
// (a letter under a pile of combining marks), each cut on a character's
// boundary.
struct FieldText
{
    static constexpr qsizetype MaxLength = 20000;
    static constexpr int MaxLines = 400;
    static constexpr qsizetype MaxRun = 2000;
    static constexpr qsizetype MaxCluster = 32;

    QString text;        // for the field: line breaks as "\n"
    bool shortened = false;
    qsizetype itemLength = 0; // of the whole item, in characters

    // For the presenter: what is shown, and what becomes of the rest.
    QString note() const;
};

FieldText fieldTextFor(const QString &item);
