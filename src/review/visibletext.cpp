/*
 * Turns characters that would act on a terminal into escapes of printable ASCII. actsOnTerminal()
 * decides which ones and visibleText() replaces them; quotedExcerpt() and displayPath() do their
 * own cutting or decoding first and pass the result through visibleText() last. Escapes made
 * before that step come through it unchanged.
 */
#include "review/visibletext.h"

#include <QStringDecoder>

namespace {

QString escaped(char32_t c)
{
    if (c < 0x100)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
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

// Characters that act on a terminal, reorder what it shows, or show nothing.
bool actsOnTerminal(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069)
        || (c >= 0x200b && c <= 0x200f) || c == 0x061c || (c >= 0x2060 && c <= 0x2064) || c == 0x2028
        || c == 0x2029 || c == 0xfeff;
}

QString visibleText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The characters to escape all lie in the BMP, so testing single UTF-16 units is enough
        // and surrogate pairs pass whole.
        if (actsOnTerminal(c.unicode()))
            shown += escaped(c.unicode());
        else
            shown += c;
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
