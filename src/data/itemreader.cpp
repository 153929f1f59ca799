#include "data/itemreader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

// Also the most that encoding detection gets to see, since it judges the first block alone.
constexpr qint64 BlockSize = 64 * 1024;
constexpr qsizetype DroppedTextKept = 64;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned bytes map
// to the C1 control of the same number, as Windows itself does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

// Decodes a file block by block. Qt's UTF-8 decoder already gives U+FFFD for
// bytes that are no character; its UTF-16 decoder keeps lone surrogates and
// its UTF-32 decoder makes surrogates of code points past U+10FFFF, so those
// are mended or decoded here.
class TextDecoder : private QStringDecoder
{
public:
    // The base decoder is set up for every encoding, but for UTF-32 and Windows-1252 decode()
    // branches off before using it.
    explicit TextDecoder(ItemReader::Encoding encoding)
        : QStringDecoder(qtEncoding(encoding))
        , m_encoding(encoding)
    {
    }

    // Call it with the blocks in file order: the decoder keeps the tail of one block for the next.
    // A result may be empty, as when a block holds one byte of a UTF-16 character.
    QString decode(QByteArrayView block)
    {
        switch (m_encoding) {
        case ItemReader::Encoding::Windows1252:
            return fromWindows1252(block.toByteArray());
        case ItemReader::Encoding::Utf32LE:
        case ItemReader::Encoding::Utf32BE:
            return decodeUtf32(block);
        default:
            return mendSurrogates(QStringDecoder::decode(block));
        }
    }

    // What is left at the end of the input: a character cut off.
    QString finish()
    {
        // The leftover may sit in three places: a held high surrogate, spare UTF-32 bytes, or the
        // base decoder's own state. Whatever the mix, it yields a single U+FFFD, and clearing all
        // three makes a second call return nothing.
        const bool cut = m_highSurrogate != 0 || !m_pendingBytes.isEmpty() || state.remainingChars > 0;
        m_highSurrogate = 0;
        m_pendingBytes.clear();
        state.remainingChars = 0;
        return cut ? QString(QChar::ReplacementCharacter) : QString();
    }

private:
    static QStringConverter::Encoding qtEncoding(ItemReader::Encoding encoding)
    {
        switch (encoding) {
        case ItemReader::Encoding::Utf16LE:
            return QStringConverter::Utf16LE;
        case ItemReader::Encoding::Utf16BE:
            return QStringConverter::Utf16BE;
        default:
            return QStringConverter::Utf8;
        }
    }

    QString decodeUtf32(QByteArrayView block)
    {
        // Bytes left from the last block go in front, so groups of four stay aligned. With 10
        // bytes in hand, 8 are decoded and 2 wait in m_pendingBytes.
        QByteArray bytes = m_pendingBytes + block.toByteArray();
        const qsizetype whole = bytes.size() / 4 * 4;
        QString text;
        text.reserve(whole / 4);
        const bool little = m_encoding == ItemReader::Encoding::Utf32LE;
        for (qsizetype i = 0; i < whole; i += 4) {
            // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended before
            // the shifts. In little-endian order AC 20 00 00 gives 0x20AC.
            const auto byte = [&](int k) { return char32_t(static_cast<unsigned char>(bytes[i + k])); };
            const char32_t c = little ? byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24
                                      : byte(3) | byte(2) << 8 | byte(1) << 16 | byte(0) << 24;
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                text += QChar::ReplacementCharacter;
            else
                text += QStringView(QChar::fromUcs4(c));
        }
        m_pendingBytes = bytes.mid(whole);
        return text;
    }

    QString mendSurrogates(QString text)
    {
        // The held half must be back in front before the new end is examined: if this block
        // decoded to nothing, it becomes the last character again and is simply held once more.
        if (m_highSurrogate != 0) {
            text.prepend(QChar(m_highSurrogate));
            m_highSurrogate = 0;
        }
        // A high surrogate at the end may find its pair in the next block.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_highSurrogate = text.back().unicode();
            text.chop(1);
        }
        // A proper pair is stepped over whole; any other surrogate becomes one U+FFFD, so the text
        // keeps its length.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (text.at(i).isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        return text;
    }

    ItemReader::Encoding m_encoding;
    // Zero means none is held, which works because zero is no surrogate.
    char16_t m_highSurrogate = 0;
    QByteArray m_pendingBytes;
};

QString fromWindows1252(const QByteArray &bytes)
{
    // One byte gives exactly one character, so the loop fills the whole uninitialized buffer.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xa0) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// The inverse of fromWindows1252(): U+20AC is entry 0 of the table and gives 0x80. U+0081 stands
// in the table and gives 0x81, but U+0080 does not, so a text holding it gives nothing. One such
// character fails the whole text.
std::optional<QByteArray> toWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) {
            *out++ = char(u);
            continue;
        }
        const auto high = std::find(std::begin(Cp1252High), std::end(Cp1252High), u);
        if (high == std::end(Cp1252High))
            return std::nullopt;
        *out++ = char(0x80 + (high - std::begin(Cp1252High)));
    }
    return bytes;
}

ItemReader::ItemReader(QIODevice *device, qint64 byteLimit)
    : m_device(device)
    , m_bytesLeft(byteLimit)
{
}

// Defined here, where TextDecoder is complete, because the unique_ptr must be able to delete it.
ItemReader::~ItemReader() = default;

// May read the first block from the device, but uses up no text, so it can be called before the
// first readItem().
ItemReader::Encoding ItemReader::encoding()
{
    if (!m_detected)
        fill();
    return m_encoding;
}

std::optional<ByteOrderMark> byteOrderMarkOf(QByteArrayView bytes)
{
    using Encoding = ItemReader::Encoding;
    if (bytes.startsWith("\xef\xbb\xbf"))
        return ByteOrderMark{Encoding::Utf8, 3};
    // UTF-32's before UTF-16's, which begin the same way.
    if (bytes.startsWith(QByteArrayView("\xff\xfe\x00\x00", 4)))
        return ByteOrderMark{Encoding::Utf32LE, 4};
    // The length is passed because the mark contains zero bytes, at which a bare literal would be
    // taken to end.
    if (bytes.startsWith(QByteArrayView("\x00\x00\xfe\xff", 4)))
        return ByteOrderMark{Encoding::Utf32BE, 4};
    if (bytes.startsWith("\xff\xfe"))
        return ByteOrderMark{Encoding::Utf16LE, 2};
    if (bytes.startsWith("\xfe\xff"))
        return ByteOrderMark{Encoding::Utf16BE, 2};
    return std::nullopt;
}

bool readsAsUtf8(QByteArrayView bytes)
{
    qsizetype whole = 0;
    qsizetype stray = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences: no overlong forms, no surrogates, nothing past U+10FFFF.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        qsizetype k = 1;
        for (; length > 0 && k < length && i + k < size; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
                break;
        }
        if (length > 0 && k == length) {
            ++whole;
            i += length;
        } else if (length > 0 && i + k == size) {
            break;
        } else {
            ++stray;
            ++i;
        }
    }
    return stray == 0 || whole >= stray;
}

QString decodedText(QByteArrayView bytes, ItemReader::Encoding encoding)
{
    if (encoding == ItemReader::Encoding::Windows1252)
        return fromWindows1252(bytes.toByteArray());
    TextDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    return text + decoder.finish();
}

QString decodedText(QByteArrayView bytes)
{
    if (const std::optional<ByteOrderMark> mark = byteOrderMarkOf(bytes))
        return decodedText(bytes.sliced(mark->size), mark->encoding);
    return decodedText(bytes, readsAsUtf8(bytes) ? ItemReader::Encoding::Utf8 : ItemReader::Encoding::Windows1252);
}

TextKind textKindOf(QByteArrayView head)
{
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    qsizetype controls = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const auto byte = static_cast<unsigned char>(head.at(i));
        if (byte == 0)
            ++(i % 2 == 0 ? evenZeros : oddZeros);
        else if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v'
                 && byte != 0x1b)
            ++controls;
    }
    // Text in UTF-16 has a zero byte beside every Latin letter, on one side only.
    const qsizetype pairs = head.size() / 2;
    if (oddZeros > 1 && oddZeros * 10 >= pairs * 3 && evenZeros * 10 <= oddZeros)
        return TextKind::Utf16LE;
    if (evenZeros > 1 && evenZeros * 10 >= pairs * 3 && oddZeros * 10 <= evenZeros)
        return TextKind::Utf16BE;
    if (evenZeros + oddZeros > 0 || controls * 10 > head.size())
        return TextKind::Binary;
    return TextKind::Text;
}

namespace {

// A block whose one non-ASCII byte is a lead byte that the end of the input
// cuts off: valid UTF-8 so far, but such a byte ending a file is a letter of
// Windows-1252 ("Caf\xe9") far more often than a character cut after its
// first byte.
bool endsInLoneLeadByte(const QByteArray &block)
{
    if (block.isEmpty() || static_cast<unsigned char>(block.back()) < 0xc0)
        return false;
    return std::all_of(block.cbegin(), block.cend() - 1,
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

void ItemReader::detectEncoding(const QByteArray &block, bool inputEnds)
{
    m_detected = true;
    if (const std::optional<ByteOrderMark> mark = byteOrderMarkOf(block)) {
        m_encoding = mark->encoding;
        m_byteOrderMark = true;
        m_decoder = std::make_unique<TextDecoder>(m_encoding);
        m_text = m_decoder->decode(QByteArrayView(block).sliced(mark->size));
        return;
    }
    // The decoder holds any sequence cut at the block's end for the next. A
    // block whose one non-ASCII byte is a lead byte ending the input is a
    // Windows-1252 letter, not a UTF-8 character cut off.
    const bool utf8 = readsAsUtf8(block) && !(inputEnds && endsInLoneLeadByte(block));
    m_encoding = utf8 ? Encoding::Utf8 : Encoding::Windows1252;
    m_decoder = std::make_unique<TextDecoder>(m_encoding);
    m_text = m_decoder->decode(block);
}

bool ItemReader::fill()
{
    // Decoding may give nothing for a block cut inside a character, so loop.
    while (m_pos >= m_text.size()) {
        if (m_deviceDone)
            return false;
        // No more room than what is there, where the device knows it (a
        // small file, a buffer); a pipe says nothing and gets a whole block.
        const qint64 available = m_device->bytesAvailable();
        const qint64 want = qMin(available > 0 ? qMin(BlockSize, available) : BlockSize, m_bytesLeft);
        QByteArray block(qMax<qint64>(want, 0), Qt::Uninitialized);
        const qint64 got = want > 0 ? m_device->read(block.data(), want) : 0;
        if (got <= 0) {
            // The byte limit ends the input as the end of the file does: a
            // character cut there is decoded alike.
            if (want <= 0)
                m_limitReached = !m_device->atEnd();
            else
                m_readFailed = got < 0;
            m_deviceDone = true;
            m_base += m_text.size();
            if (!m_detected) {
                m_detected = true;
                m_decoder = std::make_unique<TextDecoder>(Encoding::Utf8);
            }
            m_text = m_decoder->finish();
            m_pos = 0;
            continue;
        }
        block.truncate(got);
        m_bytesLeft -= got;
        m_base += m_text.size();
        m_pos = 0;
        if (!m_detected)
            detectEncoding(block, m_bytesLeft == 0 || m_device->atEnd());
        else
            m_text = m_decoder->decode(block);
    }
    return true;
}

// Blanks still count as input: after the first item of "a, " this is false and one empty item
// follows, while after that of "a," it is true.
bool ItemReader::atEnd()
{
    return !fill();
}

bool ItemReader::peek(QChar &c)
{
    if (!fill())
        return false;
    c = m_text.at(m_pos);
    return true;
}

// The peek may load the next block, so a CR LF split between two blocks still counts as one line
// end and one line.
void ItemReader::finishLineEnd(QChar first)
{
    QChar next;
    LineEnd kind = first == u'\n' ? LineEnd::Lf : LineEnd::Cr;
    if (first == u'\r' && peek(next) && next == u'\n') {
        ++m_pos;
        kind = LineEnd::CrLf;
    }
    if (!m_firstLineEnd)
        m_firstLineEnd = kind;
    ++m_line;
    m_atLineStart = true;
}

QString ItemReader::readItem()
{
    QChar c;
    bool blanks = false;
    while (peek(c) && isBlank(c)) {
        ++m_pos;
        blanks = true;
    }
    m_itemLine = m_line;
    m_itemStart = m_base + m_pos;
    m_itemEnd = m_itemStart;
    // Saved before the flag is cleared, as the blank-line test at the end still needs it.
    const bool startsLine = m_atLineStart;
    // True for the second item of "a, b", false for that of "a,b" and for an indented first item
    // on a line.
    m_itemAfterCommaSpace = blanks && !startsLine;
    m_atLineStart = false;
    m_itemQuoted = false;
    m_itemUnclosed = false;
    m_itemBlankLine = false;
    m_droppedText.clear();

    QString item;
    // The quote counts only as the first character after the blanks. For "a,b" x,c with its
    // quotes, the item is a,b, its start is 0 and its end 5, the dropped text is a space and x,
    // and the next item is c.
    if (peek(c) && c == u'"') {
        ++m_pos;
        m_itemQuoted = true;
        bool closed = false;
        while (fill()) {
            const QChar *text = m_text.constData();
            qsizetype end = m_pos;
            while (end < m_text.size() && text[end] != u'"' && !isLineEnd(text[end]))
                ++end;
            item.append(text + m_pos, end - m_pos);
            m_pos = end;
            // The decoded text ran out inside the quotes; the loop fetches more and the same item
            // goes on.
            if (m_pos == m_text.size())
                continue;
            c = take();
            if (c == u'"') {
                closed = true;
                break;
            }
            finishLineEnd(c);
            item += u"\r\n";
        }
        m_itemEnd = m_base + m_pos;
        // At the true end of the file an open quote is unclosed but not cut; at the byte limit it
        // is both.
        m_itemCut = !closed && m_limitReached;
        m_itemUnclosed = !closed;
        // Text after the closing quote belongs to no item.
        while (fill()) {
            c = take();
            if (c == u',')
                break;
            if (isLineEnd(c)) {
                finishLineEnd(c);
                break;
            }
            // Enough to quote; the rest is only skipped.
            if (m_droppedText.size() < DroppedTextKept)
                m_droppedText += c;
        }
        return item;
    }

    bool ended = false;
    bool endedByComma = false;
    while (fill()) {
        // What is decoded up to the next separator goes in at once: a long item costs one scan.
        const QChar *text = m_text.constData();
        qsizetype end = m_pos;
        while (end < m_text.size() && text[end] != u',' && !isLineEnd(text[end]))
            ++end;
        item.append(text + m_pos, end - m_pos);
        // Finds the last non-blank in this stretch. A stretch of blanks alone leaves the end where
        // an earlier one put it. Two blanks, "a b", two blanks and a comma give start 2 and end 5.
        for (qsizetype last = end; last > m_pos; --last) {
            if (!isBlank(text[last - 1])) {
                m_itemEnd = m_base + last;
                break;
            }
        }
        m_pos = end;
        if (m_pos == m_text.size())
            continue;
        c = take();
        // A comma leaves m_atLineStart false, so the empty item after the comma in "a," and a line
        // end is not taken for a blank line.
        if (c != u',')
            finishLineEnd(c);
        ended = true;
        endedByComma = c == u',';
        break;
    }
    m_itemCut = !ended && m_limitReached;
    // Trimmed on the assembled item, since trailing blanks may be spread over several blocks.
    qsizetype end = item.size();
    while (end > 0 && isBlank(item.at(end - 1)))
        --end;
    item.truncate(end);
    m_itemBlankLine = item.isEmpty() && startsLine && !endedByComma;
    return item;
}

// readItem() leaves the markers as written, so this is a separate step for the caller. The match
// is exact but for case: "<br>" is replaced, "< BR>" stays.
void replaceLineBreakMarkers(QString &item)
{
    item.replace(QLatin1String("<BR>"), QLatin1String("\r\n"), Qt::CaseInsensitive);
}

QString withLineBreaks(QString text)
{
    // CR LF must shrink to LF first, or its two halves would become two breaks. "a", CR LF, "b",
    // CR, "c" passes through single LFs and ends with CR LF in both places.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    replaceLineBreakMarkers(text);
    return text;
}
