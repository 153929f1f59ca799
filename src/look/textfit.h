#pragma once

#include <QFont>
#include <QSize>

class QString;

struct FittedFont
{
    qreal pointSize = 0;
    bool fits = false; // false: even the floor is too big, the text must scroll
};

// The largest size, from font's own down to `floor` in whole points, at which
// `text` laid out as plain text with word wrap fits in `size` (a text edit's
// viewport, with `documentMargin` around the text).
FittedFont fitTextBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin);
