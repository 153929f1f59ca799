#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QuestionSet;
struct TilePlace;

// Builds the text of a data file: the 186 items of a whole question set,
// one tile record a line, with the given width and every tile coloured
// `color`. Each item but the category names its slot ("q3.2" is the question
// of column 3, row 2) so that a shifted slot shows at once; the category
// names its column ("cat3"), one a column as the game's headings want it.
QStringList sampleItems(const QString &width = QStringLiteral("1024"), const QString &color = QStringLiteral("Green"));
QString dataFileText(const QStringList &items);

// Writes `content` to `dir`/`name` and returns the path; ends the test run
// when the file cannot be written.
QString writeFile(const QString &dir, const QString &name, const QByteArray &content);

// The file at `path` with its first line, the width, replaced by `width`:
// a sample that leaves the width to the screen, at a width a test's fixed
// places are measured for.
QByteArray withWidth(const QString &path, const QByteArray &width);

// What the file at `path` holds, or "(unreadable)".
QByteArray contentOf(const QString &path);

// Leaves a Unix socket at `path`, bound and closed, as a server that has
// gone leaves one; false when it cannot.
bool bindSocket(const QString &path);

// A file named by the file system's bytes, as one whose name is not valid
// UTF-8 must be: Qt's files can neither make nor remove it, nor can a
// QTemporaryDir, so it is removed when this goes. Ends the test run when it
// cannot be written.
class NativeFile
{
public:
    NativeFile(const QByteArray &path, const QByteArray &content);
    ~NativeFile();
    NativeFile(const NativeFile &) = delete;
    NativeFile &operator=(const NativeFile &) = delete;

    // Replaces what it holds.
    void write(const QByteArray &content) const;
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
};

// The question set these items give, as the reader fills it.
void fillQuestionSet(QuestionSet &set, const QStringList &items);

// The first of the 186 slots where the two sets differ, or -1.
int firstDifference(const QuestionSet &a, const QuestionSet &b);

// Whole question sets at width 1024, each with one item of tile (3, 2) far
// longer than the game shows: megabytes that would stall a text layout.
struct LongTextSet
{
    QString name;
    int slot = 0; // of the huge item
    QStringList items;
};
QList<LongTextSet> longTextSets();
// Whole question sets whose texts are as costly to draw as the bounds on
// length allow: emoji sequences (flags, joined families, skin tones, keycaps,
// emoji selectors) and direction overrides, in every label and heading or in
// tile (3, 2)'s question and answer. `slot` is one of the costly items.
QList<LongTextSet> costlyTextSets();

// "(3, 2)", for QCOMPARE's message.
char *toString(const TilePlace &tile);
