#include "data/showntext.h"

#include <QTextBoundaryFinder>

bool isDirectionControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

namespace {

// Symbols that fonts of letters seldom hold, which fall back to the emoji
// font: dingbats, miscellaneous symbols and technical, arrows and shapes.
bool isPictureSymbol(char16_t c)
{
    return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF);
}

} // namespace

bool isCostlyCluster(QStringView cluster)
{
    for (const QChar unit : cluster) {
        const char16_t c = unit.unicode();
        if (unit.isSurrogate() || c == 0x200D || c == 0xFE0F || c == 0x20E3 || isDirectionControl(c) || isPictureSymbol(c))
            return true;
    }
    return false;
}

qsizetype shownLength(QStringView item, RecordField field)
{
    const qsizetype longest = longestShown(field);
    const int mostCostly = mostCostlyShown(field);
    // One character past the limit tells whether a cluster goes on across it;
    // the rest of a huge item is never looked at.
    const QStringView head = item.left(longest + 1);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, head);
    int costly = 0;
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        if (end > longest)
            return start;
        const QStringView cluster = head.sliced(start, end - start);
        if (isCostlyCluster(cluster) && ++costly > mostCostly)
            return start;
        start = end;
    }
    return item.size();
}

QString shownText(const QString &item, RecordField field)
{
    const qsizetype length = shownLength(item, field);
    if (length == item.size())
        return item;
    return item.left(length) + CutShortMark;
}

QString questionWithAnswer(const QString &question, const QString &answer)
{
    return question + QLatin1String("\r\n\r\n") + answer;
}

QString tileHeading(const QuestionSet &items, int column, int row)
{
    return shownText(items[categorySlot(column, row)], RecordField::Category) + QLatin1String(" -- ")
        + shownText(items[labelSlot(column, row)], RecordField::Label);
}
