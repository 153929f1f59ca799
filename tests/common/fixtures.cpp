/*
 * Makes the inputs that tests feed to the game: item lists, data files, a left-over socket and
 * question sets with extreme texts. sampleItems() is the base, a flat list in which an item's
 * index is its slot. dataFileText() turns such a list into text and fillQuestionSet() into a
 * QuestionSet, while the long and costly sets overwrite chosen slots of it. A fixture file that
 * cannot be written ends the process through qFatal().
 */
#include "common/fixtures.h"

#include "data/questionset.h"
#include "data/showntext.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

QStringList sampleItems(const QString &width, const QString &color)
{
    QStringList items{width};
    for (int header = 1; header <= HeaderItemCount; ++header)
        items << QStringLiteral("header%1").arg(header);
    // Records run down one column before the next starts: 1.1, 1.2 and so on, then 2.1. Each
    // append adds the six items of one record, and their order fixes the slots.
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const QString tag = QStringLiteral("%1.%2").arg(column).arg(row);
            // One category a column, as the game's headings want it.
            items << QStringLiteral("spare") + tag << QStringLiteral("cat%1").arg(column) << color
                  << QStringLiteral("label") + tag << QStringLiteral("q") + tag << QStringLiteral("a") + tag;
        }
    }
    return items;
}

QString dataFileText(const QStringList &items)
{
    QString text = items.mid(0, FirstRecordSlot).join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Items are joined without quoting, so a comma inside one adds a separator. A list that ends
    // inside a record gives a shorter last line, since mid() stops at the end.
    for (qsizetype i = FirstRecordSlot; i < items.size(); i += RecordSize)
        text += items.mid(i, RecordSize).join(QLatin1Char(',')) + QLatin1Char('\n');
    return text;
}

QString writeFile(const QString &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    // A test on a file it could not write would fail for the wrong reason, or pass.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        qFatal("cannot write the fixture %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}

QByteArray withWidth(const QString &path, const QByteArray &width)
{
    QByteArray text = contentOf(path);
    const qsizetype end = text.indexOf('\n');
    // Keeps the line ending as it was: in "1024\r\n" the newline is at 5 and `cr` is 1, so just
    // the 4 digits are replaced. Text without a newline is replaced whole. The file itself is not
    // changed.
    const qsizetype cr = end > 0 && text.at(end - 1) == '\r' ? 1 : 0;
    return text.replace(0, end < 0 ? text.size() : end - cr, width);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool bindSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must leave room for the terminating zero, which the zeroed structure supplies.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the socket's entry in the file system, and fails if the path already exists.
    // Closing the descriptor does not remove that entry.
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (socket >= 0)
        ::close(socket);
    return bound;
}

NativeFile::NativeFile(const QByteArray &path, const QByteArray &content)
    : m_path(path)
{
    write(content);
}

NativeFile::~NativeFile()
{
    ::unlink(m_path.constData());
}

QList<LongTextSet> costlyTextSets()
{
    // Real country flags, each one picture, and pairs that name no country,
    // each two.
    QString flags;
    // Each pass adds two regional indicators, 4 UTF-16 units. Steps of 7 and 11 share no factor
    // with 26, so the pairs repeat only after 26 passes; pass 1, for example, gives H and L.
    for (int i = 0; flags.size() < LongestShownCaption; ++i) {
        flags += QStringView(QChar::fromUcs4(0x1F1E6 + (i * 7) % 26)).toString();
        flags += QStringView(QChar::fromUcs4(0x1F1E6 + (i * 11) % 26)).toString();
    }
    const QString fr = QStringLiteral("\U0001F1EB\U0001F1F7");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    QString tones;
    // Cycles through the five skin tone modifiers, U+1F3FB to U+1F3FF, each following a waving
    // hand.
    for (int i = 0; tones.size() < LongestShownText; ++i)
        tones += QStringLiteral("\U0001F44B") + QStringView(QChar::fromUcs4(0x1F3FB + i % 5)).toString();
    const QString keycaps = QStringLiteral("1\uFE0F\u20E3#\uFE0F\u20E3\u2764\uFE0F\u263A\uFE0F");
    // Both the override and the isolate are closed within the piece, so repeating it does not nest
    // them deeper.
    const QString overrides = QStringLiteral("\u202Eabc\u202C\u2067x\u2069\u200B\u200F");

    // The list is taken by value, so each set changes its own copy. Every row's category is
    // overwritten along with its label, which keeps a column to one category.
    const auto everyCaption = [](QStringList items, const QString &text) {
        for (int column = 1; column <= 7; ++column) {
            for (int row = 1; row <= 4; ++row) {
                items[labelSlot(column, row)] = text;
                items[categorySlot(column, row)] = text;
            }
        }
        return items;
    };
    const auto question = [](QStringList items, const QString &text) {
        items[questionSlot(3, 2)] = text;
        items[answerSlot(3, 2)] = text;
        return items;
    };
    // Whole pieces only, so no sequence is cut in the middle: a piece of 4 units and a length of
    // 10 give 2 repeats, 8 units.
    const auto upTo = [](const QString &piece, qsizetype length) {
        return piece.repeated(length / piece.size());
    };
    return {
        {QStringLiteral("captions: flags"), labelSlot(3, 2), everyCaption(sampleItems(), flags.left(LongestShownCaption))},
        {QStringLiteral("captions: keycaps, selectors"), labelSlot(3, 2),
         everyCaption(sampleItems(), upTo(keycaps, LongestShownCaption))},
        {QStringLiteral("captions: direction overrides"), labelSlot(3, 2),
         everyCaption(sampleItems(), upTo(overrides, LongestShownCaption))},
        {QStringLiteral("question: 1,250 flags"), questionSlot(3, 2), question(sampleItems(), upTo(fr, LongestShownText))},
        {QStringLiteral("question: joined families"), questionSlot(3, 2),
         question(sampleItems(), upTo(family, LongestShownText))},
        {QStringLiteral("question: skin tones"), questionSlot(3, 2), question(sampleItems(), tones)},
        {QStringLiteral("question: direction overrides"), questionSlot(3, 2),
         question(sampleItems(), upTo(overrides, LongestShownText))},
    };
}

void NativeFile::write(const QByteArray &content) const
{
    const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // Saved before close(), which may overwrite errno and spoil the message below.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!written)
        qFatal("cannot write the fixture %s: %s", m_path.constData(), strerror(error));
}

void fillQuestionSet(QuestionSet &set, const QStringList &items)
{
    // Clearing first keeps a list shorter than the set from leaving old items in the remaining
    // slots; items beyond ItemCount are ignored.
    set.clear();
    for (qsizetype i = 0; i < items.size() && i < QuestionSet::ItemCount; ++i)
        set[int(i)] = items.at(i);
}

QList<LongTextSet> longTextSets()
{
    constexpr qsizetype MiB = 1024 * 1024;
    // Ends in a letter: the reader trims the spaces around an item.
    QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(15 * MiB / 27);
    words.chop(1);
    QList<LongTextSet> sets{{QStringLiteral("question: one 1 MiB word"), questionSlot(3, 2), sampleItems()},
                            {QStringLiteral("question: 15 MiB of words"), questionSlot(3, 2), sampleItems()},
                            {QStringLiteral("label: 15 MiB of words"), labelSlot(3, 2), sampleItems()}};
    sets[0].items[sets[0].slot] = QString(MiB, u'x');
    // Both sets share one buffer through QString's implicit sharing, so the long text is not held
    // twice.
    sets[1].items[sets[1].slot] = words;
    sets[2].items[sets[2].slot] = words;
    return sets;
}

char *toString(const TilePlace &tile)
{
    // Qt Test releases the returned string with delete[], which matches the new[] inside
    // qstrdup().
    return qstrdup(QByteArray("(" + QByteArray::number(tile.column) + ", " + QByteArray::number(tile.row) + ")").constData());
}

int firstDifference(const QuestionSet &a, const QuestionSet &b)
{
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (a[slot] != b[slot])
            return slot;
    }
    return -1;
}
