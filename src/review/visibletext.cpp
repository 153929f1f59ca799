#include "review/visibletext.h"

#include <QStringDecoder>

namespace {

QString escaped(char32_t c)
{
    if (c < 0x100)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    if (c < 0x10000)
        return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    return QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    // Continuation bytes end here, as do 0xc0 and 0xc1 (overlong forms only) and bytes from 0xf5
    // up (past U+10FFFF).
    return 0;
}

} // namespace

// Characters that act on a terminal, reorder what it shows, or show nothing:
// controls, direction controls, and what Unicode calls default ignorable
// (joiners, the soft hyphen, fillers, the tag characters, variation
// selectors), which a text can hide a word in. The two that choose an emoji's
// or a text's look stand, as nearly every emoji typed on a phone has one.
bool actsOnTerminal(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return true;
    if (c == 0xfe0e || c == 0xfe0f)
        return false;
    return c == 0x00ad || c == 0x034f || c == 0x061c || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5
        || (c >= 0x180b && c <= 0x180f) || (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e)
        || (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f) || c == 0xfeff
        || c == 0xffa0 || (c >= 0xfff0 && c <= 0xfffb) || (c >= 0x1bca0 && c <= 0x1bca3)
        || (c >= 0x1d173 && c <= 0x1d17a) || (c >= 0xe0000 && c <= 0xe0fff);
}

QString visibleText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond the first plane is judged whole, not by its halves.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t whole = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (actsOnTerminal(whole))
                shown += escaped(whole);
            else
                shown += text.sliced(i, 2);
            ++i;
        } else if (actsOnTerminal(c.unicode())) {
            shown += escaped(c.unicode());
        } else {
            shown += c;
        }
    }
    return shown;
}

QString quotedExcerpt(QStringView text, qsizetype longest)
{
    const bool cut = text.size() > longest;
    QString shown = text.left(longest + 1).toString();
    shown.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    if (cut) {
        // Leaves room for the three dots: with a limit of 40, a longer text keeps at most 37
        // characters.
        shown.truncate(longest - 3);
        // A surrogate pair cut in two would show as a broken character.
        if (!shown.isEmpty() && shown.back().isHighSurrogate())
            shown.chop(1);
    }
    return u'"' + visibleText(shown) + (cut ? QStringLiteral("...\"") : QStringLiteral("\""));
}

QString displayPath(const QByteArray &nativePath)
{
    QString shown;
    for (qsizetype i = 0; i < nativePath.size();) {
        const int length = sequenceLength(static_cast<unsigned char>(nativePath.at(i)));
        if (length > 0 && i + length <= nativePath.size()) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString decoded = decoder.decode(nativePath.mid(i, length));
            if (!decoder.hasError()) {
                shown += decoded;
                i += length;
                continue;
            }
        }
        // Only one byte is given up, so that decoding can pick up again at the next: the bytes c3
        // 28 read as "\xc3(".
        shown += escaped(static_cast<unsigned char>(nativePath.at(i)));
        ++i;
    }
    return visibleText(shown);
}
