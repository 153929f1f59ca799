#pragma once

#include <QFont>
#include <QList>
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

// A question's size with its pictures, each on a line of its own.
struct FittedQuestion
{
    qreal pointSize = 0;
    qreal pictureScale = 1; // of every picture's largest shown size
    bool fits = false;      // the question and its answer, with all pictures, fit together
};

// The pictures altogether keep at least this share of the area's height
// (or all they need, if less) while the text's size is chosen: they shrink
// to it first, and only then does the text.
inline constexpr qreal PictureShareOfArea = 0.25;

// As questionSize, with pictures: `questionPictures` and `answerPictures`
// are the heights of each at its largest shown size. The text's size is
// the largest, down to `floor`, at which the text fits beside the pictures
// at their least share; the pictures then take the height the text leaves,
// up to their largest size. When the question and its answer do not fit
// together, the question and its own pictures decide, as without pictures.
FittedQuestion questionSizeWithPictures(const QString &question, const QString &answer,
                                        const QList<int> &questionPictures, const QList<int> &answerPictures,
                                        const QFont &font, QSize size, qreal floor, qreal documentMargin);

// The height that `text` takes laid out as plain text in `font`, `width` wide.
qreal textBlockHeight(const QString &text, const QFont &font, int width, qreal documentMargin);
