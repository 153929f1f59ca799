/*
 * Checks that a question set survives being written and read back, and that the bytes written are
 * the ones expected. Items come from a fixed sample, from tables of awkward cases, from the data
 * files in the source tree or from seeded random texts. The helpers encode, decode and lay out
 * such texts; the tests pass them through readQuestionSet, writeQuestionSet and
 * writeQuestionSetOver and compare sets by slot with firstDifference. The format noted in a
 * ReadTrace during reading is handed on to the writer, so a file has to be read before it can be
 * written back in its own encoding and line ends.
 */
#include "common/fixtures.h"
#include "data/itemreader.h"
#include "data/itemwriter.h"
#include "data/questionset.h"
#include "data/savefile.h"
#include "data/select.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using Encoding = ItemReader::Encoding;
using LineEnd = ItemReader::LineEnd;
using Reason = UnwritableItem::Reason;

// Qt Test stores column values in QVariants, so the enums used as columns are declared as
// metatypes. The macro has to stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(Encoding)
Q_DECLARE_METATYPE(LineEnd)
Q_DECLARE_METATYPE(Reason)

namespace {

// Reads bytes as if they were a file. The set is cleared first, so an item left over from an
// earlier use cannot pass for one that was read. A caller that needs the detected format passes a
// trace; the others look only at the result and the set.
ReadResult readBack(const QByteArray &bytes, QuestionSet &set, ReadTrace *trace = nullptr)
{
    // QBuffer wants a pointer to a non-const array, and the array must outlive the buffer, hence a
    // named local copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    set.clear();
    return readQuestionSet(&buffer, set, trace);
}

QuestionSet sampleSet()
{
    QuestionSet set;
    fillQuestionSet(set, sampleItems());
    return set;
}

QString lineEndText(LineEnd lineEnd)
{
    return lineEnd == LineEnd::CrLf ? QStringLiteral("\r\n") : lineEnd == LineEnd::Lf ? QStringLiteral("\n")
                                                                                      : QStringLiteral("\r");
}

// Builds the bytes of a file in the given encoding. The byteOrderMark argument counts only for
// UTF-8: the UTF-16 and UTF-32 branches write a mark whatever it says, and Windows-1252 has none.
QByteArray encodedAs(const QString &text, Encoding encoding, bool byteOrderMark)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text);
    case Encoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text);
    case Encoding::Utf32LE:
        return QStringEncoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom).encode(text);
    case Encoding::Utf32BE:
        return QStringEncoder(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom).encode(text);
    // Text that does not fit Windows-1252 gives an empty array here instead of a partial one, so
    // callers have to choose fitting text for this encoding.
    case Encoding::Windows1252:
        return toWindows1252(text).value_or(QByteArray());
    default:
        return (byteOrderMark ? QByteArray("\xef\xbb\xbf") : QByteArray()) + text.toUtf8();
    }
}

// Every file of the sources that a data-file reader might be shown.
QStringList sourceDataFiles()
{
    QStringList files;
    // Below the examples folder each file counts; below the tests folder only those under a
    // fixtures or corpus folder do, which leaves out the test sources. Files that are no data
    // files may still be listed, and the caller skips what the reader refuses.
    for (const QString &folder : {QStringLiteral(QUIZGRID_EXAMPLES), QStringLiteral(QUIZGRID_TESTS)}) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/fixtures/")) || path.contains(QLatin1String("/corpus/"))
                || path.startsWith(QLatin1String(QUIZGRID_EXAMPLES)))
                files << path;
        }
    }
    // QDirIterator promises no order; sorting makes the first failure the same from run to run.
    files.sort();
    return files;
}

// Pieces of random texts: everything the format treats specially, and some
// characters that Windows-1252 holds and some that it does not.
const QStringList Pieces{
    QStringLiteral("a"),      QStringLiteral("Zz9"),     QStringLiteral(","),      QStringLiteral("\""),
    QStringLiteral("\r\n"),   QStringLiteral("\n"),      QStringLiteral(" "),      QStringLiteral("\t"),
    QStringLiteral("<BR>"),   QStringLiteral("<br>"),    QStringLiteral("<bR>"),   QStringLiteral("< BR>"),
    QStringLiteral("<BR"),    QStringLiteral("BR>"),     QStringLiteral("\u00e9"), QStringLiteral("\u20ac"),
    QStringLiteral("\u201c"), QStringLiteral("\u00a0"),  QStringLiteral("\ufeff"), QStringLiteral("\u65e5\u672c"),
    QStringLiteral("\U0001f600"),
};
// Pieces from here on do not fit Windows-1252.
constexpr int FirstOutside1252 = 18;

// Joins one to six pieces, so the text is never empty. With only1252 set, the index stays below
// FirstOutside1252, which means pieces 0 to 17, the last of them being the no-break space. The
// same generator state gives the same text, so a failing seed can be replayed.
QString randomText(QRandomGenerator &random, bool only1252)
{
    QString text;
    const int pieces = int(random.bounded(1, 7));
    for (int i = 0; i < pieces; ++i)
        text += Pieces.at(int(random.bounded(only1252 ? FirstOutside1252 : int(Pieces.size()))));
    return text;
}

// A writable random text: what the writer refuses, mended.
QString writableText(QRandomGenerator &random, int slot, bool only1252)
{
    const QString text = randomText(random, only1252);
    // A replacement is used where the writer offers one, and "x" stands in where it offers none.
    // One pass has to be enough: the replacement is not checked again here, and the tests that use
    // it expect the writer to accept it.
    if (const std::optional<UnwritableItem> unwritable = unwritableItem(slot, text))
        return unwritable->replacement.value_or(QStringLiteral("x"));
    return text;
}

// A data file laid out as an author might: items split across lines or run
// together, blank lines, quotes that are not needed, real line breaks inside
// quotes, blanks before items, items after the 186th. Each item's lines are
// noted, from 0.
struct RandomFile
{
    QString text;
    QList<std::pair<int, int>> lines; // first and last line of each slot's item
};

// Lays out the set's items as one text and records where each landed. The items must be writable
// and not empty: front() and back() are called on them, and an item that needs quotes must hold no
// straight quote, since it could then be written neither quoted nor bare.
RandomFile randomFile(QRandomGenerator &random, const QuestionSet &set, const QString &lineEnd)
{
    RandomFile file;
    int line = 0;
    // Text and line counter have to move together, or the recorded line ranges would no longer
    // match the text.
    auto newLine = [&] {
        file.text += lineEnd;
        ++line;
    };
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (slot > 0) {
            // Six equally likely draws: 0 to 3 pick the unusual separators, while 4 and 5 both
            // fall to the default, so a plain line end comes up twice as often as each of the
            // others.
            switch (random.bounded(6)) {
            case 0:
                file.text += u',';
                break;
            case 1:
                file.text += QStringLiteral(", ");
                break;
            case 2:
                newLine();
                newLine(); // a blank line
                break;
            case 3:
                file.text += u','; // an empty item: nothing between two separators
                newLine();
                break;
            default:
                newLine();
                break;
            }
        }
        // This blank stands outside any quotes, so reading must drop it. An item that itself
        // begins with a blank is always quoted below, which keeps the two apart.
        if (random.bounded(5) == 0)
            file.text += u' ';
        const int first = line;
        QString item = set[slot];
        // A straight quote inside quotes would end the item early, so an item holding one is left
        // bare.
        const bool mayQuote = !item.contains(u'"');
        // Quotes are put on at random one time in three, and always where the item would otherwise
        // read back differently: a comma would split it, blanks at its ends would be trimmed, and
        // U+FEFF at the start of slot 0 could be taken for a byte order mark.
        const bool quoted = mayQuote && (random.bounded(3) == 0 || item.contains(u',') || item.front().isSpace()
                                         || item.back().isSpace() || (slot == 0 && item.front() == QChar(0xfeff)));
        // Only a quoted item may carry real line ends, because outside quotes a line end separates
        // items. Counting has to come before the replacement: with a lone LF as line end, no CR LF
        // would be left to count.
        if (quoted && random.bounded(2) == 0) {
            // Line breaks written as they are, inside the quotes.
            line += int(item.count(QStringLiteral("\r\n")));
            item.replace(QStringLiteral("\r\n"), lineEnd);
        } else {
            item.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
        }
        file.text += quoted ? u'"' + item + u'"' : item;
        file.lines.append({first, line});
    }
    // A third of the files get extra items after the last slot, a third end with a line end and a
    // third stop right after the last item.
    if (random.bounded(3) == 0)
        file.text += lineEnd + QStringLiteral("ignored,items") + lineEnd;
    else if (random.bounded(2) == 0)
        file.text += lineEnd;
    return file;
}

// Splits at any of the three line ends. CR LF must be unified before the lone CR: the other way
// round, "a\r\nb" would become "a\n\nb" and gain an empty line. A text that ends with a line end
// yields an empty last entry.
QStringList linesOf(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    return unified.split(u'\n');
}

// Which lines of `a` are in a longest common subsequence with `b`.
QList<bool> commonLines(const QStringList &a, const QStringList &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Entry (i, j) holds the length of the longest common subsequence of a from i on and b from j
    // on. The extra row and column stay 0 and stand for an exhausted list, so the loops need no
    // special case at the ends.
    QList<int> table((n + 1) * (m + 1), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int & { return table[i * (m + 1) + j]; };
    // Runs backwards because each entry is built from its neighbours at i + 1 and j + 1.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    QList<bool> kept(n, false);
    qsizetype i = 0;
    qsizetype j = 0;
    // Walks forward along one best path. For a = x, y, z and b = x, z: x matches and is kept; at y
    // against z, skipping y still leaves a common length of 1 while skipping z leaves 0, so y is
    // passed over; then z matches. The result is true, false, true. Lines of a that remain once b
    // is used up stay false.
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            kept[i] = true;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

// Covers just the three encodings that editsChangeOnlyTheEditedItemsLines uses: Windows-1252,
// UTF-16LE and, for any other value, UTF-8. Another encoding needs its own branch here first.
// QStringDecoder drops a leading byte order mark, so the first line compares equal with or without
// one.
QString decodedAs(const QByteArray &bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return fromWindows1252(bytes);
    const QStringConverter::Encoding decoding = encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                                              : QStringConverter::Utf8;
    return QStringDecoder(decoding).decode(bytes);
}

} // namespace

// Qt Test calls the private slots as tests and runs each one that has a partner ending in _data
// once per row of that partner's table. The column names in addColumn and QFETCH have to match in
// spelling and type.
class tst_ItemWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quotesOnlyWhereTheFormatNeeds_data();
    void quotesOnlyWhereTheFormatNeeds();
    void refusesWhatTheFormatCannotHold_data();
    void refusesWhatTheFormatCannotHold();
    void roundTripsEveryFileTheReaderAccepts();
    void roundTripsRandomTexts();
    void keepsTheEncodingAndLineEnds_data();
    void keepsTheEncodingAndLineEnds();
    void newFilesAreUtf8WithCrLf();
    void editsInPlaceKeepTheAuthorsWriting_data();
    void editsInPlaceKeepTheAuthorsWriting();
    void editsChangeOnlyTheEditedItemsLines();
    void writesWholeWhatCannotBeEditedInPlace_data();
    void writesWholeWhatCannotBeEditedInPlace();
};

void tst_ItemWriter::quotesOnlyWhereTheFormatNeeds_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("written");

    // An ordinary slot in the middle of the file. Slot 0 gets rows of its own, because what stands
    // at the very start of a file can be mistaken for a mark.
    const int question = questionSlot(3, 2);
    QTest::newRow("plain text stays bare") << question << "What is 2+2?" << "What is 2+2?";
    QTest::newRow("a comma is quoted") << question << "Paris, France" << "\"Paris, France\"";
    QTest::newRow("a space first is quoted") << question << " a" << "\" a\"";
    QTest::newRow("a tab last is quoted") << question << "a\t" << "\"a\t\"";
    QTest::newRow("blanks only are quoted") << question << "   " << "\"   \"";
    QTest::newRow("a line break is a marker") << question << "a\r\nb" << "a<BR>b";
    QTest::newRow("a line break and a comma") << question << "a,\r\nb" << "\"a,<BR>b\"";
    QTest::newRow("a line break first and last") << question << "\r\nx\r\n" << "<BR>x<BR>";
    // The marker put in for the break meets the text on both sides: "<", then "<BR>", then "BR>".
    // Read from the left, the first full marker is the one the writer put in, so the item comes
    // back unchanged.
    QTest::newRow("a break between < and BR>") << question << "<\r\nBR>" << "<<BR>BR>";
    QTest::newRow("a quote inside a bare item") << question << "say \"hi\" now" << "say \"hi\" now";
    QTest::newRow("a lookalike stays as typed") << question << "x< BR>y" << "x< BR>y";
    QTest::newRow("non-ASCII stays bare") << question << "\u00c7a co\u00fbte 5 \u20ac" << "\u00c7a co\u00fbte 5 \u20ac";
    // Spelt as UTF-16: read as UTF-8, a leading U+FEFF would be dropped as a mark.
    QTest::newRow("U+FEFF first in the width") << 0 << QStringLiteral(u"\ufeff1024")
                                               << QStringLiteral(u"\"\ufeff1024\"");
    QTest::newRow("U+FEFF first elsewhere") << question << QStringLiteral(u"\ufeffx") << QStringLiteral(u"\ufeffx");
    const QString mark = QString::fromLatin1(CutSaveMark.data(), CutSaveMark.size());
    QTest::newRow("a cut save's mark first in the width") << 0 << mark + u'1' << u'"' + mark + QStringLiteral("1\"");
    QTest::newRow("a header item") << 5 << "Round one, the easy one" << "\"Round one, the easy one\"";
}

void tst_ItemWriter::quotesOnlyWhereTheFormatNeeds()
{
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(QString, written);

    QStringList items = sampleItems();
    QuestionSet set = sampleSet();
    set[slot] = item;
    items[slot] = written;
    // Builds the expected file by hand: each header item on its own line, then one line for each
    // record with its RecordSize fields joined by commas. This works only while the other sample
    // items need no quotes or markers, as they are put in exactly as they are.
    QString expected = items.mid(0, FirstRecordSlot).join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    for (qsizetype i = FirstRecordSlot; i < items.size(); i += RecordSize)
        expected += items.mid(i, RecordSize).join(QLatin1Char(',')) + QLatin1String("\r\n");
    QCOMPARE(questionSetText(set, LineEnd::CrLf).value_or(QString()), expected);

    // The exact text was compared above; this second half checks that the reader undoes the
    // quoting and that the other slots stay as they were.
    const WrittenSet file = writeQuestionSet(set, NewFileFormat);
    QVERIFY(file.unwritable.isEmpty());
    QuestionSet back;
    QVERIFY(readBack(file.bytes, back).accepted());
    QCOMPARE(back[slot], item);
    QCOMPARE(firstDifference(back, set), -1);
}

void tst_ItemWriter::refusesWhatTheFormatCannotHold_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("replacement"); // empty: none offered

    QTest::newRow("an empty answer") << answerSlot(2, 3) << "" << Reason::Empty << "";
    QTest::newRow("an empty header item") << 4 << "" << Reason::Empty << "";
    QTest::newRow("a quote in a quoted item") << questionSlot(1, 1) << "He said \"no, never\""
                                              << Reason::QuoteInQuotedItem << "He said \u201cno, never\u201d";
    // The item starts with a quote, yet the reason is not LeadingQuote: the blank at the end calls
    // for quotes around the item, and it is inside those that a straight quote cannot stand.
    QTest::newRow("a quote and blanks at the end") << labelSlot(4, 4) << "\"x\" " << Reason::QuoteInQuotedItem
                                                   << "\u201cx\u201d ";
    QTest::newRow("a blank, then a quote") << categorySlot(7, 4) << " \"x\"" << Reason::QuoteInQuotedItem
                                           << " \u201cx\u201d";
    // No comma and no blank at either end, so the item would be written bare, and its first
    // character would then be read as an opening quote.
    QTest::newRow("a quote first") << categorySlot(5, 1) << "\"Quoted\" title" << Reason::LeadingQuote
                                   << "\u201cQuoted\u201d title";
    QTest::newRow("a lone quote first") << colorSlot(6, 2) << "\"" << Reason::LeadingQuote << "\u201c";
    QTest::newRow("a marker as text") << answerSlot(3, 1) << "a<bR>b" << Reason::LineBreakMarker << "a\r\nb";
    QTest::newRow("a lone LF") << questionSlot(2, 2) << "a\nb" << Reason::LoneLineEnd << "a\r\nb";
    QTest::newRow("a lone CR at the end") << questionSlot(2, 2) << "a\r" << Reason::LoneLineEnd << "a\r\n";
    QTest::newRow("a lone surrogate") << answerSlot(7, 4) << QString(QChar(0xd800)) + u'x' << Reason::NotUnicode
                                      << "\ufffdx";
    // Two things are wrong with this item. Only the marker is reported, but the replacement mends
    // both, so a caller need not ask again.
    QTest::newRow("a marker and a quote first") << questionSlot(1, 3) << "\"a\"<BR>b" << Reason::LineBreakMarker
                                                << "\u201ca\u201d\r\nb";
}

void tst_ItemWriter::refusesWhatTheFormatCannotHold()
{
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(Reason, reason);
    QFETCH(QString, replacement);

    const std::optional<UnwritableItem> unwritable = unwritableItem(slot, item);
    QVERIFY(unwritable);
    QCOMPARE(unwritable->slot, slot);
    QCOMPARE(unwritable->reason, reason);
    // An absent replacement and an empty one look the same in this comparison, in line with the
    // table, where empty means none.
    QCOMPARE(unwritable->replacement.value_or(QString()), replacement);

    QuestionSet set = sampleSet();
    set[slot] = item;
    // One bad item holds back the whole file: no bytes are returned, and exactly that slot is
    // listed.
    const WrittenSet refused = writeQuestionSet(set, NewFileFormat);
    QVERIFY(refused.bytes.isEmpty());
    QCOMPARE(refused.unwritable.size(), 1);
    QCOMPARE(refused.unwritable.front().slot, slot);
    QVERIFY(!questionSetText(set, LineEnd::CrLf));

    // An empty item has no replacement to try, so its row ends here.
    if (replacement.isEmpty())
        return;
    set[slot] = replacement;
    const WrittenSet mended = writeQuestionSet(set, NewFileFormat);
    QVERIFY(mended.unwritable.isEmpty());
    QuestionSet back;
    QVERIFY(readBack(mended.bytes, back).accepted());
    QCOMPARE(back[slot], replacement);
}

void tst_ItemWriter::roundTripsEveryFileTheReaderAccepts()
{
    const QStringList files = sourceDataFiles();
    QVERIFY2(!files.isEmpty(), "no examples or fixtures found");
    for (const QString &path : files) {
        QuestionSet set;
        ReadTrace trace;
        // Some fixtures are there to be refused; only files that the reader accepts can be
        // expected to come back.
        if (!readQuestionSet(path, set, &trace).accepted())
            continue;
        // Nothing was edited, so each character came out of the file's own encoding and must fit
        // it again: the format has to be kept.
        const WrittenSet written = writeQuestionSet(set, trace.format);
        QVERIFY2(written.unwritable.isEmpty(), qPrintable(path));
        QVERIFY2(written.formatKept, qPrintable(path));

        QuestionSet back;
        ReadTrace backTrace;
        QVERIFY2(readBack(written.bytes, back, &backTrace).accepted(), qPrintable(path));
        const int difference = firstDifference(back, set);
        QVERIFY2(difference < 0, qPrintable(QStringLiteral("%1: slot %2").arg(path).arg(difference)));
        QVERIFY2(backTrace.format == trace.format, qPrintable(path));
        // The bytes are compared with those of the first writing, not with the source file, whose
        // layout may differ. Writing what was just written must change nothing more.
        QVERIFY2(writeQuestionSet(back, backTrace.format).bytes == written.bytes, qPrintable(path));
    }
}

void tst_ItemWriter::roundTripsRandomTexts()
{
    const Encoding encodings[] = {Encoding::Utf8,    Encoding::Utf16LE, Encoding::Utf16BE,
                                  Encoding::Utf32LE, Encoding::Utf32BE, Encoding::Windows1252};
    const LineEnd lineEnds[] = {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr};
    for (quint32 seed = 1; seed <= 300; ++seed) {
        const QByteArray context = "seed " + QByteArray::number(seed);
        // Each seed has its own generator, so one failing seed can be run again without those
        // before it.
        QRandomGenerator random(seed);
        const bool only1252 = seed % 2 == 0;
        QuestionSet set;
        for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
            set[slot] = randomText(random, only1252);

        // Whatever is refused is refused with its slot, never written.
        QuestionSet mended = set;
        for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
            if (const std::optional<UnwritableItem> unwritable = unwritableItem(slot, set[slot]))
                mended[slot] = unwritable->replacement.value_or(QStringLiteral("x"));
        }
        // The seed picks the format too. Seed 12 gives 12 % 6 = 0, UTF-8; 12 % 4 = 0, with a mark;
        // 12 % 3 = 0, CR LF.
        const TextFormat format{encodings[seed % std::size(encodings)], seed % 4 == 0, lineEnds[seed % 3]};
        const WrittenSet refused = writeQuestionSet(set, format);
        // The two sets are equal exactly when no slot needed mending, so this ties the writer's
        // verdict on the whole set to that of unwritableItem on single items. When they differ,
        // the first slot listed must be the first that was mended.
        QVERIFY2(refused.unwritable.isEmpty() == (firstDifference(set, mended) < 0), context);
        if (!refused.unwritable.isEmpty()) {
            QVERIFY2(refused.bytes.isEmpty(), context);
            QCOMPARE(refused.unwritable.front().slot, firstDifference(set, mended));
        }

        const WrittenSet written = writeQuestionSet(mended, format);
        QVERIFY2(written.unwritable.isEmpty(), context);
        QuestionSet back;
        ReadTrace trace;
        QVERIFY2(readBack(written.bytes, back, &trace).accepted(), context);
        const int difference = firstDifference(back, mended);
        QVERIFY2(difference < 0, context + " slot " + QByteArray::number(difference));
        // Text that is all ASCII is UTF-8 and Windows-1252 alike, and read as UTF-8.
        const bool ascii =
            std::all_of(written.bytes.begin(), written.bytes.end(), [](char c) { return uchar(c) < 0x80; });
        QVERIFY2(trace.format == written.format || ascii, context);
        QVERIFY2(written.format.lineEnd == format.lineEnd, context);
        // Keeping the encoding is demanded only where the text is sure to fit it; the line end,
        // checked just above, has to be kept in any case.
        if (format.encoding != Encoding::Windows1252 || only1252)
            QVERIFY2(written.formatKept, context);
    }
}

void tst_ItemWriter::keepsTheEncodingAndLineEnds_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<LineEnd>("lineEnd");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("kept");

    const QString outside1252 = QStringLiteral("No\u00ebl \u65e5\u672c");
    const QString inside1252 = QStringLiteral("No\u00ebl \u20ac5");
    QTest::newRow("UTF-8, LF") << Encoding::Utf8 << false << LineEnd::Lf << outside1252 << true;
    QTest::newRow("UTF-8 with BOM, CR LF") << Encoding::Utf8 << true << LineEnd::CrLf << outside1252 << true;
    QTest::newRow("UTF-16LE, CR") << Encoding::Utf16LE << true << LineEnd::Cr << outside1252 << true;
    QTest::newRow("UTF-16BE, CR LF") << Encoding::Utf16BE << true << LineEnd::CrLf << outside1252 << true;
    QTest::newRow("UTF-32LE, LF") << Encoding::Utf32LE << true << LineEnd::Lf << outside1252 << true;
    QTest::newRow("UTF-32BE, CR LF") << Encoding::Utf32BE << true << LineEnd::CrLf << outside1252 << true;
    QTest::newRow("Windows-1252, CR LF") << Encoding::Windows1252 << false << LineEnd::CrLf << inside1252 << true;
    QTest::newRow("Windows-1252, LF, a character outside it")
        << Encoding::Windows1252 << false << LineEnd::Lf << outside1252 << false;
}

void tst_ItemWriter::keepsTheEncodingAndLineEnds()
{
    QFETCH(Encoding, encoding);
    QFETCH(bool, byteOrderMark);
    QFETCH(LineEnd, lineEnd);
    QFETCH(QString, label);
    QFETCH(bool, kept);

    QStringList items = sampleItems();
    // One character outside ASCII lets the reader tell the encodings apart. In Windows-1252 the
    // accented letter is the single byte E9, and with a question mark after it that is not valid
    // UTF-8.
    items[questionSlot(1, 1)] = QStringLiteral("Caf\u00e9?");
    QString text = dataFileText(items);
    text.replace(QLatin1Char('\n'), lineEndText(lineEnd));
    QuestionSet set;
    ReadTrace trace;
    QVERIFY(readBack(encodedAs(text, encoding, byteOrderMark), set, &trace).accepted());
    const TextFormat original{encoding, byteOrderMark, lineEnd};
    QVERIFY(trace.format == original);

    set[labelSlot(2, 3)] = label;
    const WrittenSet written = writeQuestionSet(set, trace.format);
    QVERIFY(written.unwritable.isEmpty());
    QCOMPARE(written.formatKept, kept);
    // When the new label does not fit the old encoding, the writer falls back to UTF-8 without a
    // mark but still keeps the line ends.
    const TextFormat expected = kept ? original : TextFormat{Encoding::Utf8, false, lineEnd};
    QVERIFY(written.format == expected);

    QuestionSet back;
    ReadTrace backTrace;
    QVERIFY(readBack(written.bytes, back, &backTrace).accepted());
    QVERIFY(backTrace.format == expected);
    QCOMPARE(firstDifference(back, set), -1);
    // Every line ends alike.
    QString writtenText = encoding == Encoding::Windows1252 && kept ? fromWindows1252(written.bytes)
                                                                    : QString();
    if (writtenText.isEmpty()) {
        const QStringConverter::Encoding decoding = encoding == Encoding::Utf16LE   ? QStringConverter::Utf16LE
                                                    : encoding == Encoding::Utf16BE ? QStringConverter::Utf16BE
                                                    : encoding == Encoding::Utf32LE ? QStringConverter::Utf32LE
                                                    : encoding == Encoding::Utf32BE ? QStringConverter::Utf32BE
                                                                                    : QStringConverter::Utf8;
        writtenText = QStringDecoder(decoding).decode(written.bytes);
    }
    const QString end = lineEndText(lineEnd);
    // A written file has one line end for each header item and one for each record. The first
    // count finds the right ones; the second allows no stray CR or LF beside them, as CR LF
    // accounts for two characters and the others for one.
    QCOMPARE(writtenText.count(end), FirstRecordSlot + TileCount);
    QCOMPARE(writtenText.count(u'\r') + writtenText.count(u'\n'), (FirstRecordSlot + TileCount) * int(end.size()));
}

void tst_ItemWriter::newFilesAreUtf8WithCrLf()
{
    QuestionSet set = sampleSet();
    set[answerSlot(1, 1)] = QStringLiteral("\u00e9");
    const WrittenSet written = writeQuestionSet(set, NewFileFormat);
    QVERIFY(!written.bytes.startsWith("\xef\xbb\xbf"));
    QVERIFY(written.bytes.contains("\xc3\xa9"));
    // Splitting at LF leaves one part more than there are line ends. The last part is empty
    // because the file ends with a line end, and each other part must still carry its CR.
    const QList<QByteArray> lines = written.bytes.split('\n');
    QCOMPARE(lines.size(), FirstRecordSlot + TileCount + 1);
    QVERIFY(lines.back().isEmpty());
    for (qsizetype i = 0; i < lines.size() - 1; ++i)
        QVERIFY(lines.at(i).endsWith('\r'));
    QCOMPARE(lines.at(FirstRecordSlot), QByteArray("spare1.1,cat1,Green,label1.1,q1.1,\xc3\xa9\r"));
}

void tst_ItemWriter::editsInPlaceKeepTheAuthorsWriting_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("written");

    // The fields of a record are passed as int and cast back to RecordField in the test.
    const int question = int(RecordField::Question);
    const int category = int(RecordField::Category);
    QTest::newRow("bare stays bare") << "s,c,Green,l,q,a" << question << "new" << "s,c,Green,l,new,a";
    QTest::newRow("the author's quotes are kept") << "s,c,Green,l,\"q\",a" << question << "new"
                                                  << "s,c,Green,l,\"new\",a";
    QTest::newRow("quoted where it now needs it") << "s,c,Green,l,q,a" << question << "a, b"
                                                  << "s,c,Green,l,\"a, b\",a";
    // The author's quotes cannot stay, because a straight quote inside them would end the item.
    // Without a comma or outer blanks the new text can stand bare.
    QTest::newRow("quotes dropped for a straight quote") << "s,c,Green,l,\"q\",a" << question << "say \"hi\""
                                                         << "s,c,Green,l,say \"hi\",a";
    QTest::newRow("blanks around a bare item stay") << "s, c ,Green,l,q,a" << category << "new"
                                                    << "s, new ,Green,l,q,a";
    QTest::newRow("text after a closing quote stays, and so do the quotes")
        << "s,c,Green,l,\"q\" dropped,a" << question << "new" << "s,c,Green,l,\"new\" dropped,a";
    QTest::newRow("a line break as a marker") << "s,c,Green,l,q,a" << question << "one\r\ntwo"
                                              << "s,c,Green,l,one<BR>two,a";
    // The edit is to the category, while the question keeps its lower-case marker and the blanks
    // around the comma. Writing the record afresh would have tidied these away.
    QTest::newRow("the record's other fields as they were") << "s,c,Green,l,q<br>2 , \"a\"" << category << "new"
                                                            << "s,new,Green,l,q<br>2 , \"a\"";
}

void tst_ItemWriter::editsInPlaceKeepTheAuthorsWriting()
{
    QFETCH(QString, record);
    QFETCH(int, field);
    QFETCH(QString, edit);
    QFETCH(QString, written);

    QStringList lines = dataFileText(sampleItems()).split(u'\n');
    // The sample text has one line for each header item and then one for each record, so a
    // record's line is its index after the header lines.
    const int line = FirstRecordSlot + recordIndex(3, 2);
    lines[line] = record;
    const QByteArray original = lines.join(u'\n').toUtf8();
    QuestionSet set;
    ReadTrace trace;
    // The edit is made to the set as read from this file, so the edited slot is the only one that
    // differs from the old bytes.
    QVERIFY(readBack(original, set, &trace).accepted());
    set[fieldSlot(recordSlot(3, 2), RecordField(field))] = edit;

    const WrittenSet saved = writeQuestionSetOver(original, set, trace.format);
    QVERIFY(saved.unwritable.isEmpty());
    QVERIFY(saved.inPlace);
    QStringList expected = lines;
    expected[line] = written;
    QCOMPARE(QString::fromUtf8(saved.bytes), expected.join(u'\n'));
}

void tst_ItemWriter::editsChangeOnlyTheEditedItemsLines()
{
    const QString lineEnds[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const QByteArray context = "seed " + QByteArray::number(seed);
        QRandomGenerator random(seed);
        const bool only1252 = seed % 3 == 0;
        // Encoding and line end both hang on seed % 3: 0 is Windows-1252 with CR LF, 1 is UTF-8
        // with LF, 2 is UTF-16LE with CR.
        const Encoding encoding = only1252 ? Encoding::Windows1252 : seed % 3 == 1 ? Encoding::Utf8 : Encoding::Utf16LE;
        QuestionSet set;
        for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
            set[slot] = writableText(random, slot, only1252);
        const RandomFile file = randomFile(random, set, lineEnds[seed % 3]);
        const QByteArray original = encodedAs(file.text, encoding, seed % 2 == 0);
        QuestionSet read;
        ReadTrace trace;
        QVERIFY2(readBack(original, read, &trace).accepted(), context);
        // Proves first that the random layout reads back as the set it was made from; otherwise a
        // slip in randomFile would look like a fault of the writer.
        QVERIFY2(firstDifference(read, set) < 0,
                 context + " slot " + QByteArray::number(firstDifference(read, set)) + " " + file.text.toUtf8());

        QuestionSet edited = set;
        // Lines are counted from 0, so this reaches one line past the last item. Lines beyond the
        // end of the list, such as those of ignored items, count as not edited.
        QList<bool> editedLines(file.lines.back().second + 2, false);
        const int edits = int(random.bounded(1, 5));
        for (int i = 0; i < edits; ++i) {
            const int slot = int(random.bounded(QuestionSet::ItemCount));
            edited[slot] = writableText(random, slot, only1252);
            // The whole range is marked, since an item quoted over several lines may change on
            // each of them. A slot drawn twice simply keeps its later text.
            for (int line = file.lines.at(slot).first; line <= file.lines.at(slot).second; ++line)
                editedLines[line] = true;
        }

        const WrittenSet saved = writeQuestionSetOver(original, edited, trace.format);
        QVERIFY2(saved.unwritable.isEmpty(), context);
        QVERIFY2(saved.inPlace, context);
        QVERIFY2(saved.format == trace.format, context);
        QuestionSet back;
        QVERIFY2(readBack(saved.bytes, back).accepted(), context);
        const int difference = firstDifference(back, edited);
        QVERIFY2(difference < 0, context + " slot " + QByteArray::number(difference));

        const QStringList before = linesOf(decodedAs(original, encoding));
        const QStringList after = linesOf(decodedAs(saved.bytes, encoding));
        const QList<bool> kept = commonLines(before, after);
        // Counts the old lines missing from the new text, each of which must belong to an edited
        // item. The rest were kept, so the new lines are those in after beyond them: with 10 lines
        // before, 2 removed and 9 after, 9 - 8 = 1 line is new, which is within the 2 allowed.
        qsizetype removed = 0;
        for (qsizetype line = 0; line < before.size(); ++line) {
            if (kept[line])
                continue;
            ++removed;
            QVERIFY2(line < editedLines.size() && editedLines[line],
                     context + " line " + QByteArray::number(line) + " changed: " + before[line].toUtf8());
        }
        // An edited item's lines become no more lines than they were.
        QVERIFY2(after.size() - (before.size() - removed) <= removed, context);
    }
}

void tst_ItemWriter::writesWholeWhatCannotBeEditedInPlace_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("edit");

    // Each row spoils in-place editing in its own way. In the row with the broken sequence, the
    // byte FF is never valid UTF-8: it decodes to U+FFFD, which encodes as three other bytes, so
    // decoding and encoding again would not give the old file back.
    const QByteArray text = dataFileText(sampleItems()).toUtf8();
    QTest::newRow("no old file") << QByteArray() << "new";
    QStringList shortItems = sampleItems();
    shortItems.removeLast();
    QTest::newRow("a file the game refuses") << dataFileText(shortItems).toUtf8() << "new";
    // Past the first block, which alone decides the encoding.
    QTest::newRow("a broken UTF-8 sequence that decoding would change")
        << QByteArray(text).replace("header1", QByteArray(100000, 'h')).replace("a7.4", "a7.4 \xff") << "new";
    QTest::newRow("a Windows-1252 file and a text outside it")
        << QByteArray(text).replace("q1.1", "caf\xe9") << "\u65e5\u672c";
    // The new text holds straight quotes and so cannot stay inside the old ones. Written bare, it
    // would take in the text after the closing quote and read as say "hi" dropped.
    QTest::newRow("a quote that no longer ends before the dropped text")
        << QByteArray(text).replace("q3.2", "\"q3.2\" dropped") << "say \"hi\"";
}

void tst_ItemWriter::writesWholeWhatCannotBeEditedInPlace()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, edit);

    QuestionSet set = sampleSet();
    ReadTrace trace;
    // Whether the file was accepted is left unchecked, because one row holds a file that is
    // refused; the set then keeps whatever was read. With no old file, the sample set and a fresh
    // trace are used.
    if (!original.isEmpty())
        readBack(original, set, &trace);
    // A refused file can leave slots empty, and an empty item cannot be written, so these are
    // filled to leave the in-place question as the only one tested.
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (set[slot].isEmpty())
            set[slot] = QStringLiteral("x");
    }
    set[questionSlot(3, 2)] = edit;
    const QuestionSet expected = set;
    const WrittenSet saved = writeQuestionSetOver(original, set, trace.format);
    QVERIFY(saved.unwritable.isEmpty());
    QVERIFY(!saved.inPlace);
    QuestionSet back;
    QVERIFY(readBack(saved.bytes, back).accepted());
    QCOMPARE(firstDifference(back, expected), -1);
    // Written whole, one record a line.
    QCOMPARE(saved.bytes.count('\n'), FirstRecordSlot + TileCount);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ItemWriter)
#include "tst_itemwriter.moc"
