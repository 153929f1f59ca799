/*
 * Walks an item grapheme by grapheme until one of the limits is passed, keeps the text up to there
 * for the field, and words the note shown when something was left out.
 */
#include "edit/fieldtext.h"

#include "edit/questionsetdocument.h"

#include <QTextBoundaryFinder>

FieldText fieldTextFor(const QString &item)
{
    FieldText field;
    field.itemLength = item.size();
    // Never more is looked at than could be shown.
    const qsizetype looked = qMin(item.size(), FieldText::MaxLength + 2);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, item.constData(), looked);
    qsizetype cut = item.size();
    qsizetype start = 0;
    qsizetype run = 0;
    int lines = 1;
    while (start < looked) {
        qsizetype end = graphemes.toNextBoundary();
        if (end < 0)
            end = looked;
        const QChar first = item.at(start);
        // With exactly 20000 characters this is never true and the item shows whole; with 20001,
        // the last grapheme ends past the limit and the cut falls before it.
        if (end > FieldText::MaxLength) {
            cut = start;
            break;
        }
        if (end - start > FieldText::MaxCluster) {
            cut = start + FieldText::MaxCluster;
            // Not inside a surrogate pair.
            if (item.at(cut - 1).isHighSurrogate())
                --cut;
            break;
        }
        if (first == u'\r' || first == u'\n') {
            run = 0;
            if (++lines > FieldText::MaxLines) {
                cut = start;
                break;
            }
        } else if (first.isSpace()) {
            run = 0;
        } else if ((run += end - start) > FieldText::MaxRun) {
            cut = start;
            break;
        }
        start = end;
    }
    field.shortened = cut < item.size();
    // Cut first, converted after: `cut` counts the item's own characters, in which CR LF is two.
    field.text = fieldFromItem(field.shortened ? item.left(cut) : item);
    return field;
}

QString FieldText::note() const
{
    if (!shortened)
        return {};
    return QStringLiteral("Shortened here: the text is %1 characters long, too long to edit comfortably, and only "
                          "its start is shown. It is saved whole unless you change this field; a change keeps only "
                          "what is shown.")
        .arg(itemLength);
}
