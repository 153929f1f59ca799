#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

#include <optional>

class QIODevice;
class TextDecoder;

// Reads a data file as a sequence of items, streaming: it takes from the
// device only what the items asked for need, and never more than the byte
// limit, so a huge file costs no more than a small one.
//
// Items are separated by commas and line ends (CR LF, LF or a lone CR).
// Spaces and tabs around an unquoted item are trimmed. An item that begins
// with a double quote runs to the next double quote and may hold commas and
// line ends (kept as CR LF); whatever follows the closing quote up to the next
// separator is dropped. A double quote inside an unquoted item is kept.
//
// The encoding is decided once, from the start of the file: a UTF-8, UTF-32
// or UTF-16 byte-order mark, else UTF-8 if the first block reads as UTF-8
// (readsAsUtf8() below), else Windows-1252, as also when the block's one
// non-ASCII byte is a lead byte that ends the input. Whatever is not a
// character of that encoding (a stray byte in UTF-8, a lone surrogate, a code
// point past U+10FFFF, a character cut off by the end of the file) is read as
// U+FFFD, the replacement character.
class ItemReader
{
public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252 };
    enum class LineEnd { CrLf, Lf, Cr };

    static constexpr qint64 DefaultByteLimit = 16 * 1024 * 1024;

    explicit ItemReader(QIODevice *device, qint64 byteLimit = DefaultByteLimit);
    ~ItemReader();

    // True once the input is used up, the byte limit reached or a read failed.
    bool atEnd();
    // The next item, empty for a blank line or nothing between separators.
    QString readItem();

    // Line (from 1) on which the item last read began.
    int itemLine() const { return m_itemLine; }
    Encoding encoding();
    // The file began with a byte-order mark; known once encoding() is.
    bool byteOrderMark() const { return m_byteOrderMark; }
    // The first line end read, if any line end has been read yet.
    std::optional<LineEnd> firstLineEnd() const { return m_firstLineEnd; }
    bool limitReached() const { return m_limitReached; }
    // The item last read was cut off by the byte limit, not ended by a
    // separator, a closing quote or the end of the file.
    bool itemCut() const { return m_itemCut; }
    bool readFailed() const { return m_readFailed; }
    // What a checker asks of the item last read; the game asks none of it.
    bool itemQuoted() const { return m_itemQuoted; }
    // Began with a double quote and met the end of the input before the next.
    bool itemUnclosed() const { return m_itemUnclosed; }
    // Empty and alone on its line: a blank line, not nothing between separators.
    bool itemBlankLine() const { return m_itemBlankLine; }
    // Followed a comma and a space: in prose, the sign of a comma that split a text.
    bool itemAfterCommaSpace() const { return m_itemAfterCommaSpace; }
    // Text after the closing quote, which belongs to no item.
    const QString &itemDroppedText() const { return m_droppedText; }
    // Where the item last read lies in the decoded text (after any
    // byte-order mark), as written: from its opening quote through its
    // closing one, or its text without the blanks around it.
    qint64 itemStart() const { return m_itemStart; }
    qint64 itemEnd() const { return m_itemEnd; }

private:
    bool fill();
    void detectEncoding(const QByteArray &block, bool inputEnds);
    QChar take() { return m_text.at(m_pos++); }
    bool peek(QChar &c);
    // Consumes a line end whose first character, CR or LF, was just taken.
    void finishLineEnd(QChar first);

    QIODevice *m_device;
    qint64 m_bytesLeft;
    bool m_detected = false;
    bool m_deviceDone = false;
    bool m_limitReached = false;
    bool m_itemCut = false;
    bool m_readFailed = false;
    bool m_atLineStart = true;
    bool m_itemQuoted = false;
    bool m_itemUnclosed = false;
    bool m_itemBlankLine = false;
    bool m_itemAfterCommaSpace = false;
    QString m_droppedText;
    Encoding m_encoding = Encoding::Utf8;
    bool m_byteOrderMark = false;
    std::optional<LineEnd> m_firstLineEnd;
    std::unique_ptr<TextDecoder> m_decoder;
    QString m_text;
    qsizetype m_pos = 0;
    qint64 m_base = 0; // offset of m_text in the whole decoded text
    qint64 m_itemStart = 0;
    qint64 m_itemEnd = 0;
    int m_line = 1;
    int m_itemLine = 1;
};

// How a data file's text was stored, so that a save can store it alike.
struct TextFormat
{
    ItemReader::Encoding encoding = ItemReader::Encoding::Utf8;
    bool byteOrderMark = false; // UTF-8 only; UTF-16 and UTF-32 always have one
    ItemReader::LineEnd lineEnd = ItemReader::LineEnd::CrLf;

    bool operator==(const TextFormat &) const = default;
};

// The encoding named by a byte-order mark at the start of `bytes`, and the
// mark's length; nothing when they begin with none.
struct ByteOrderMark
{
    ItemReader::Encoding encoding;
    qsizetype size;
};
std::optional<ByteOrderMark> byteOrderMarkOf(QByteArrayView bytes);

// Whether bytes without a byte-order mark are read as UTF-8: when they are
// valid UTF-8, or hold at least as many whole multi-byte UTF-8 characters as
// bytes that begin none, as a UTF-8 text with a stray byte or two does (those
// bytes are then read as U+FFFD). Windows-1252 text, whose accents are single
// bytes, hardly ever forms multi-byte characters. A sequence cut off by the
// end counts as neither: the next block may complete it.
bool readsAsUtf8(QByteArrayView bytes);

// A whole file's text, decoded as the reader decodes a file: its encoding
// from a byte-order mark, else UTF-8 if it reads as UTF-8, else
// Windows-1252; whatever is no character of it read as U+FFFD.
QString decodedText(QByteArrayView bytes);
// The same in `encoding`, for bytes without a byte-order mark.
QString decodedText(QByteArrayView bytes, ItemReader::Encoding encoding);

// What a file's first few KiB say it is when it has no byte-order mark:
// text, UTF-16 (a zero byte beside every Latin letter, on one side), or a
// binary file (zero bytes elsewhere, or many control characters).
enum class TextKind { Text, Binary, Utf16LE, Utf16BE };
TextKind textKindOf(QByteArrayView head);

// Replaces every "<BR>", in any letter case, by CR LF.
void replaceLineBreakMarkers(QString &item);
// A text typed in or taken from a cell, as an item: every line end (CR LF,
// LF or a lone CR) and every "<BR>" a CR LF, the item's line break.
QString withLineBreaks(QString text);

// Windows-1252 both ways; nothing when a character has no byte there.
QString fromWindows1252(const QByteArray &bytes);
std::optional<QByteArray> toWindows1252(QStringView text);
