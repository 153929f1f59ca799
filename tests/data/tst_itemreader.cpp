/*
 * Checks how ItemReader splits bytes from a device into items, and how it picks an encoding,
 * replaces broken characters, counts lines and limits what it reads. Most tests are tables: a
 * _data function supplies input and expected items, and its partner runs them through readItems(),
 * which drains a reader over an in-memory buffer. The last three tests drive a reader directly,
 * because they look at its line number or at how far it has moved the buffer. Several inputs are
 * sized around the reader's 64 KiB block, so changing the block size means recomputing them.
 */
#include "data/itemreader.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

namespace {

// The non-empty items of `bytes`, markers replaced, as Select stores them.
QStringList readItems(const QByteArray &bytes, qint64 byteLimit = ItemReader::DefaultByteLimit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer, byteLimit);
    QStringList items;
    // Only atEnd() ends the loop: an empty item may come from a doubled comma, a blank line or a
    // pair of quotes with nothing inside, with more items after it.
    while (!reader.atEnd()) {
        QString item = reader.readItem();
        if (item.isEmpty())
            continue;
        replaceLineBreakMarkers(item);
        items << item;
    }
    return items;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data is called first to
// fill the table for the slot it is named after. The two names must therefore stay in step.
class tst_ItemReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsItems_data();
    void splitsItems();
    void readsMalformedQuotingAsFarAsItCan_data();
    void readsMalformedQuotingAsFarAsItCan();
    void detectsTheEncoding_data();
    void detectsTheEncoding();
    void readsBrokenCharactersAsReplacement_data();
    void readsBrokenCharactersAsReplacement();
    void eachItemKnowsItsLine();
    void readsOnlyWhatIsAskedFor();
    void stopsAtTheByteLimit();
};

void tst_ItemReader::splitsItems_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("commas and line ends separate") << QByteArray("a,b\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("empty items are skipped") << QByteArray("a,,b\n\n\n,c,\n") << QStringList{"a", "b", "c"};
    QTest::newRow("blanks around unquoted items are trimmed") << QByteArray("  a  ,\tb\t\n c d ")
                                                              << QStringList{"a", "b", "c d"};
    QTest::newRow("blank-only item is empty") << QByteArray("a,   ,b") << QStringList{"a", "b"};
    QTest::newRow("unquoted comma splits") << QByteArray("Paris, France") << QStringList{"Paris", "France"};
    QTest::newRow("quoted item holds a comma") << QByteArray("\"Paris, France\",x") << QStringList{"Paris, France", "x"};
    QTest::newRow("quoted item keeps its blanks") << QByteArray("\"  a  \"") << QStringList{"  a  "};
    QTest::newRow("quote after leading blanks") << QByteArray("   \"a,b\",c") << QStringList{"a,b", "c"};
    // In this row and the next two the quoted line end is LF, CR LF and a lone CR, and the stored
    // item has CR LF each time.
    QTest::newRow("quoted item spans an LF") << QByteArray("\"a\nb\",c") << QStringList{"a\r\nb", "c"};
    QTest::newRow("quoted item spans a CR LF") << QByteArray("\"a\r\nb\"") << QStringList{"a\r\nb"};
    QTest::newRow("quoted item spans a lone CR") << QByteArray("\"a\rb\"") << QStringList{"a\r\nb"};
    QTest::newRow("empty quoted item is skipped") << QByteArray("\"\",a") << QStringList{"a"};
    // That CR LF is one line end and not two shows only in eachItemKnowsItsLine(), since empty
    // items are dropped here.
    QTest::newRow("CR LF, lone CR and LF are line ends") << QByteArray("a\r\nb\rc\nd\r\n\r\ne")
                                                         << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("<BR> in any case") << QByteArray("x<BR>y,x<br>y,x<bR>y,x<Br>y")
                                      << QStringList{"x\r\ny", "x\r\ny", "x\r\ny", "x\r\ny"};
    QTest::newRow("every <BR> is replaced") << QByteArray("<BR>a<br><BR>") << QStringList{"\r\na\r\n\r\n"};
    QTest::newRow("< BR> is left alone") << QByteArray("x< BR>y,x<BR >y") << QStringList{"x< BR>y", "x<BR >y"};
    QTest::newRow("<BR> inside quotes") << QByteArray("\"a,<br>b\"") << QStringList{"a,\r\nb"};
    // The test for emptiness comes before the markers are replaced, and at that point this item is
    // four characters long.
    QTest::newRow("a <BR>-only item is not empty") << QByteArray("<BR>,a") << QStringList{"\r\n", "a"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // The reader takes 64 KiB at a time; items go on across the blocks.
    const QByteArray across(70000, 'x');
    // With 70000 bytes the item outgrows one block of 65536, so the closing quote is found only in
    // the second.
    QTest::newRow("quoted item across blocks") << '"' + across + "\",b" << QStringList{QString::fromLatin1(across), "b"};
    QTest::newRow("unquoted item across blocks") << across + ",b" << QStringList{QString::fromLatin1(across), "b"};
}

void tst_ItemReader::splitsItems()
{
    // Columns are fetched by name, so the name and type here must match addColumn() in the _data
    // function.
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QCOMPARE(readItems(input), expected);
}

void tst_ItemReader::readsMalformedQuotingAsFarAsItCan_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    // What follows the closing quote is skipped up to the next separator, be it a comma or a line
    // end; that separator still ends the item, so b and e survive.
    QTest::newRow("text after the closing quote is dropped") << QByteArray("\"a\"xyz,b\n\"c\" d\ne")
                                                             << QStringList{"a", "b", "c", "e"};
    QTest::newRow("quote inside an unquoted item is kept") << QByteArray("say \"hi\" now,b")
                                                           << QStringList{"say \"hi\" now", "b"};
    // With no closing quote, the comma and the line end after it are part of the item, and the LF
    // becomes CR LF as in any quoted item.
    QTest::newRow("unterminated quote runs to the end") << QByteArray("a,\"b,c\nd") << QStringList{"a", "b,c\r\nd"};
}

void tst_ItemReader::readsMalformedQuotingAsFarAsItCan()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QCOMPARE(readItems(input), expected);
}

void tst_ItemReader::detectsTheEncoding_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("encoding");

    // The euro sign is 0x80 in Windows-1252, three bytes in UTF-8 and 0x20AC in UTF-16, so a wrong
    // encoding or byte order changes the text.
    const QStringList accents{QStringLiteral("caf\u00e9"), QStringLiteral("na\u00efve \u20ac5")};
    const QString text = accents.join(QLatin1Char(','));
    QByteArray utf16le("\xff\xfe", 2);
    for (const QChar c : text)
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    QByteArray utf16be("\xfe\xff", 2);
    for (const QChar c : text)
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));

    QTest::newRow("UTF-8") << text.toUtf8() << accents << int(ItemReader::Encoding::Utf8);
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf") + text.toUtf8() << accents
                                    << int(ItemReader::Encoding::Utf8);
    QTest::newRow("UTF-16LE with BOM") << utf16le << accents << int(ItemReader::Encoding::Utf16LE);
    QTest::newRow("UTF-16BE with BOM") << utf16be << accents << int(ItemReader::Encoding::Utf16BE);
    // UTF-32LE's mark begins with UTF-16LE's; read as UTF-16 it is garbage.
    const QStringList wide{QStringLiteral("caf\u00e9 \U0001F600"), QStringLiteral("na\u00efve")};
    using Flag = QStringConverter::Flag;
    QTest::newRow("UTF-32LE with BOM")
        << QByteArray(QStringEncoder(QStringConverter::Utf32LE, Flag::WriteBom).encode(wide.join(u',')))
        << wide << int(ItemReader::Encoding::Utf32LE);
    QTest::newRow("UTF-32BE with BOM")
        << QByteArray(QStringEncoder(QStringConverter::Utf32BE, Flag::WriteBom).encode(wide.join(u',')))
        << wide << int(ItemReader::Encoding::Utf32BE);
    // The literal is broken before the 5 because a hex escape takes all the hex digits that follow
    // it: \x805 would be one escape.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9,na\xefve \x80" "5") << accents
                                  << int(ItemReader::Encoding::Windows1252);

    // UTF-8 with a stray byte stays UTF-8: its accents are whole characters, the byte alone is broken.
    QTest::newRow("UTF-8 with one stray byte among accents")
        << QByteArray("caf\xc3\xa9,na\xc3\xafve \xe2\x82\xac" "5,stray \xe9 byte")
        << QStringList{accents.at(0), accents.at(1), QStringLiteral("stray \ufffd byte")}
        << int(ItemReader::Encoding::Utf8);
    // Windows-1252 text that happens to hold one pair that is UTF-8 stays Windows-1252.
    QTest::newRow("Windows-1252 with one UTF-8-like pair")
        << QByteArray("\xc3\xa9t\xe9,na\xefve") << QStringList{QStringLiteral("\u00c3\u00a9t\u00e9"), QStringLiteral("na\u00efve")}
        << int(ItemReader::Encoding::Windows1252);
    // A letter of Windows-1252 last in the file looks like a UTF-8 character cut after its first byte.
    QTest::newRow("Windows-1252, its one accent the last byte")
        << QByteArray("na,caf\xe9") << QStringList{QStringLiteral("na"), QStringLiteral("caf\u00e9")}
        << int(ItemReader::Encoding::Windows1252);
    // It ends in a lone \xe9 like the row above, but the complete \xc3\xa9 earlier tips the choice
    // to UTF-8, so the last byte is a broken character and not an accent.
    QTest::newRow("UTF-8, an accent before a lead byte ending the file")
        << QByteArray("caf\xc3\xa9,x\xe9") << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("x\ufffd")}
        << int(ItemReader::Encoding::Utf8);

    // A character cut by the first block's end is still valid UTF-8.
    const QByteArray longItem(64 * 1024 - 1, 'x');
    // The 65535 letters put \xc3 in the last byte of the first block and \xa9 in the first byte of
    // the second.
    QTest::newRow("UTF-8 across the first block") << longItem + QByteArray("\xc3\xa9,b")
                                                  << QStringList{QString::fromLatin1(longItem) + QChar(0xe9), "b"}
                                                  << int(ItemReader::Encoding::Utf8);
}

void tst_ItemReader::detectsTheEncoding()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QFETCH(int, encoding);

    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer);
    // The encoding is asked for before any item is read, so it must be known by then. The items
    // are then read by a second reader, from the start of the input.
    QCOMPARE(int(reader.encoding()), encoding);
    QCOMPARE(readItems(input), expected);
}

void tst_ItemReader::readsBrokenCharactersAsReplacement_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    // Writes the units as given behind a byte order mark. A text encoder would not let a lone
    // surrogate through unchanged, so the bytes are put together by hand.
    const auto utf16 = [](QList<char16_t> units, bool little) {
        QByteArray bytes = little ? QByteArray("\xff\xfe") : QByteArray("\xfe\xff");
        for (const char16_t unit : units) {
            const char low = char(unit & 0xff);
            const char high = char(unit >> 8);
            bytes.append(little ? low : high).append(little ? high : low);
        }
        return bytes;
    };
    const auto utf32 = [](QList<char32_t> points, bool little) {
        // The length is passed because the marks hold zero bytes; without it the array would end
        // at the first one.
        QByteArray bytes = little ? QByteArray("\xff\xfe\x00\x00", 4) : QByteArray("\x00\x00\xfe\xff", 4);
        for (const char32_t point : points) {
            // Little endian shifts by 0, 8, 16, 24 and big endian by 24, 16, 8, 0, so 0x110000 in
            // big endian is 00 11 00 00.
            for (int k = 0; k < 4; ++k)
                bytes.append(char(point >> (little ? 8 * k : 24 - 8 * k)));
        }
        return bytes;
    };
    const QString fffd(QChar::ReplacementCharacter);
    // One bad unit costs one U+FFFD and nothing else: the letters beside it and the comma after it
    // are read as usual.
    const QStringList broken{u'a' + fffd + u'b', QStringLiteral("c")};

    QTest::newRow("UTF-16LE lone high surrogate") << utf16({'a', 0xD800, 'b', ',', 'c'}, true) << broken;
    QTest::newRow("UTF-16BE lone low surrogate") << utf16({'a', 0xDC00, 'b', ',', 'c'}, false) << broken;
    // The first high surrogate is broken on its own; the second must stay free to pair with
    // 0xDE00, which makes U+1F600.
    QTest::newRow("UTF-16LE two highs, then a pair")
        << utf16({0xD83D, 0xD83D, 0xDE00}, true) << QStringList{fffd + QStringLiteral("\U0001F600")};
    QTest::newRow("UTF-16LE high surrogate at the end") << utf16({'a', 0xD800}, true) << QStringList{u'a' + fffd};
    QTest::newRow("UTF-16LE odd byte at the end") << utf16({'a'}, true) + 'b' << QStringList{u'a' + fffd};
    QTest::newRow("UTF-32LE surrogate code point") << utf32({'a', 0xD800, 'b', ',', 'c'}, true) << broken;
    QTest::newRow("UTF-32BE past U+10FFFF") << utf32({'a', 0x110000, 'b', ',', 'c'}, false) << broken;
    QTest::newRow("UTF-32LE all bits set") << utf32({'a', 0xFFFFFFFF, 'b', ',', 'c'}, true) << broken;
    // Two of the four bytes are there, and the remainder counts as one broken character, not one
    // per byte.
    QTest::newRow("UTF-32BE cut short at the end") << utf32({'a'}, false) + QByteArray("\x00\x01", 2)
                                                   << QStringList{u'a' + fffd};
    // The encoding has to be settled on 64 KiB of plain ASCII before the bad bytes come. Each of
    // the three gives its own U+FFFD, whereas the cut sequence in the next row gives one for its
    // two bytes.
    QTest::newRow("UTF-8 surrogate as three bytes, after a valid first block")
        << QByteArray(64 * 1024, 'x') + QByteArray("\xed\xa0\x80,c")
        << QStringList{QString(64 * 1024, u'x') + fffd.repeated(3), QStringLiteral("c")};
    QTest::newRow("UTF-8 sequence cut at the end") << QByteArray("a\xe2\x82") << QStringList{u'a' + fffd};

    // The reader takes 64 KiB at a time: a pair split between two blocks is whole.
    QList<char16_t> across(32766, u'x');
    // The mark and 32766 units make 65534 bytes, so 0xD83D fills the last two of the first block
    // and 0xDE00 opens the second.
    across << 0xD83D << 0xDE00;
    QTest::newRow("UTF-16LE pair across blocks")
        << utf16(across, true) << QStringList{QString(32766, u'x') + QStringLiteral("\U0001F600")};
}

void tst_ItemReader::readsBrokenCharactersAsReplacement()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QCOMPARE(readItems(input), expected);
}

void tst_ItemReader::eachItemKnowsItsLine()
{
    QByteArray input("a\r\nb\rc\n\"d\ne\",f\n\n  g");
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer);
    QList<int> lines;
    while (!reader.atEnd()) {
        if (!reader.readItem().isEmpty())
            lines << reader.itemLine();
    }
    QCOMPARE(lines, (QList<int>{1, 2, 3, 4, 5, 7}));
}

void tst_ItemReader::readsOnlyWhatIsAskedFor()
{
    QByteArray input = QByteArray("a,b,c\n") + QByteArray(8 * 1024 * 1024, 'z');
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer);
    for (const char *expected : {"a", "b", "c"})
        QCOMPARE(reader.readItem(), QLatin1String(expected));
    // The buffer's position shows how much the reader has taken. Three short items may cost one
    // block, while a reader that loaded everything would stand beyond 8 MiB.
    QVERIFY2(buffer.pos() <= 64 * 1024, qPrintable(QString::number(buffer.pos())));
}

void tst_ItemReader::stopsAtTheByteLimit()
{
    QByteArray input(100, 'x');
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer, 10);
    // The limit cuts the item short instead of failing: the ten bytes within it come back as an
    // item.
    QCOMPARE(reader.readItem(), QString(10, QLatin1Char('x')));
    QVERIFY(reader.atEnd());
    // At the limit atEnd() is true although 90 bytes remain, so limitReached() is what tells a cut
    // from the real end.
    QVERIFY(reader.limitReached());
    // The limit holds for what is taken from the device too, not just for what is returned.
    QCOMPARE(buffer.pos(), 10);
}

// The guiless main creates no GUI application, so the test runs without a display. The moc include
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ItemReader)
#include "tst_itemreader.moc"
