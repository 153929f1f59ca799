#include "data/showntext.h"

QString shownText(const QString &item, RecordField field)
{
    if (!isCutShort(item, field))
        return item;
    qsizetype end = longestShown(field);
    // A surrogate pair or a CR LF is one thing on screen: cut before it.
    if (item.at(end - 1).isHighSurrogate() || (item.at(end - 1) == u'\r' && item.at(end) == u'\n'))
        --end;
    return item.left(end) + CutShortMark;
}
