#pragma once

#include <QFont>
#include <QSize>

class QString;

struct FittedFont
{
    qreal pointSize = 0;
    bool fits = false; // false: even the floor is too big, the text must scroll
    int realLayouts = 0; // layouts of the real text made to choose the size; the others were modelled
};

// The largest size, from font's own down to `floor` in whole points, at which
// `text` laid out as plain text with word wrap fits in `size` (a text edit's
// viewport, with `documentMargin` around the text).
FittedFont fitTextBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin);

// Whether `text` laid out as plain text in `font` at its size fits `size`,
// as fitTextBlock decides it.
bool textBlockFits(const QString &text, const QFont &font, QSize size, qreal documentMargin);

// The size a question is shown at, chosen once as it opens so that Show
// Answer never changes it: the largest, down to `floor`, at which the
// question, a blank line and its answer fit together; when they do not even
// at the floor, the largest at which the question alone fits (the answer is
// then scrolled to); the floor when not even that fits. `fits` tells whether
// the question and its answer fit together.
FittedFont questionSize(const QString &question, const QString &answer, const QFont &font, QSize size, qreal floor,
                        qreal documentMargin);
