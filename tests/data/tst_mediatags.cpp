/*
 * Checks how picture and sound tags are found in question text, left out of the shown text, split
 * into pieces and written back, and how a tag's path becomes a file on disk. Each test is a table
 * of rows filled by its _data function and a body that Qt Test runs once per row, reading the
 * columns by name. The text tests compare plain values; only the path test works on files. init()
 * gives each row its own temporary folder, and the path test fills it with files, links and a pipe
 * before it asks for the row's path.
 */
#include "common/fixtures.h"
#include "data/mediatags.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

Q_DECLARE_METATYPE(MediaTag::Kind)
Q_DECLARE_METATYPE(MediaLocation::Status)

using Kind = MediaTag::Kind;
using Status = MediaLocation::Status;

class tst_MediaTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tagsAreFoundAsWritten_data();
    void tagsAreFoundAsWritten();
    void textWithoutTagsDropsTheirLines_data();
    void textWithoutTagsDropsTheirLines();
    void shownPiecesPutEachPictureOnALine_data();
    void shownPiecesPutEachPictureOnALine();
    void writtenTagsReadBack_data();
    void writtenTagsReadBack();

    void init();
    void pathsLeadOnlyToFilesInTheSetsFolder_data();
    void pathsLeadOnlyToFilesInTheSetsFolder();

private:
    // Replaced before each row; dropping the old object deletes the folder it stands for, so a row
    // never meets links or pipes left by the one before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A tag's kind, path and place in the text as one line, for QCOMPARE.
QStringList described(const QList<MediaTag> &tags)
{
    QStringList lines;
    // The four texts go in by one arg() call, so a % sign in a path is not taken for a place to
    // fill. "<img a.png>" at the start gives "picture [a.png] at 0+11"; the brackets show spaces
    // at the ends of a path.
    for (const MediaTag &tag : tags)
        lines << QStringLiteral("%1 [%2] at %3+%4")
                     .arg(tag.kind == Kind::Picture ? QLatin1String("picture") : QLatin1String("sound"), tag.path,
                          QString::number(tag.position), QString::number(tag.length));
    return lines;
}

void tst_MediaTags::tagsAreFoundAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");

    // The 19 characters of the question and its two-character line break put the tag at 21; its
    // length counts both angle brackets.
    QTest::newRow("picture after a line break, spaces in the path")
        << QStringLiteral("Which city is this?\r\n<IMG pictures/city 1.jpg>")
        << QStringList{QStringLiteral("picture [pictures/city 1.jpg] at 21+25")};
    QTest::newRow("any case, as <BR>") << QStringLiteral("<img a.png><Sound b.wav>")
                                       << QStringList{QStringLiteral("picture [a.png] at 0+11"),
                                                      QStringLiteral("sound [b.wav] at 11+13")};
    QTest::newRow("inside a sentence") << QStringLiteral("Name <SOUND tunes/x.ogg> now")
                                       << QStringList{QStringLiteral("sound [tunes/x.ogg] at 5+19")};
    // Only the first space parts name and path. The rest is taken untrimmed: 5 characters up to
    // the path, 7 of path and the closing bracket make 13.
    QTest::newRow("a second space is part of the path")
        << QStringLiteral("<IMG  a.png >") << QStringList{QStringLiteral("picture [ a.png ] at 0+13")};
    QTest::newRow("empty path: a tag that names no file")
        << QStringLiteral("<IMG >") << QStringList{QStringLiteral("picture [] at 0+6")};
    // The first > ends the tag, whatever < came before it; the scan then goes on after it and
    // finds the next tag at 14.
    QTest::newRow("a < in the path is part of it")
        << QStringLiteral("<IMG a<b.png> <IMG c.png>")
        << QStringList{QStringLiteral("picture [a<b.png] at 0+13"), QStringLiteral("picture [c.png] at 14+11")};
    QTest::newRow("no space after the name: text") << QStringLiteral("<IMG>a.png> <IMGa.png>") << QStringList{};
    // A name must match whole: SOUNDS starts with SOUND and is still no tag.
    QTest::newRow("another name: text") << QStringLiteral("<IMAGE a.png> <SOUNDS b.wav> <BR >") << QStringList{};
    QTest::newRow("never closed: text") << QStringLiteral("see <IMG a.png") << QStringList{};
    QTest::newRow("closed on a later line only: text, not a tag that swallows the line")
        << QStringLiteral("<IMG a.png\r\nand then > b") << QStringList{};
    // The 8 characters of the unclosed tag and the line break are passed over as text, so the
    // whole tag is found at 10 and not lost with the broken one.
    QTest::newRow("an unclosed one before a whole one")
        << QStringLiteral("<SOUND x\r\n<IMG y.png>") << QStringList{QStringLiteral("picture [y.png] at 10+11")};
}

void tst_MediaTags::tagsAreFoundAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tags);
    QCOMPARE(described(mediaTags(text)), tags);
}

void tst_MediaTags::textWithoutTagsDropsTheirLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no tags: as it is, line ends and all")
        << QStringLiteral("a\r\n\r\nb\r\n") << QStringLiteral("a\r\n\r\nb\r\n");
    QTest::newRow("a picture on a line of its own")
        << QStringLiteral("Which city is this?\r\n<IMG city.jpg>") << QStringLiteral("Which city is this?");
    // A line holding just tags and the space between them counts as emptied by the tags, so it
    // goes together with one line break.
    QTest::newRow("between two lines") << QStringLiteral("a\r\n<IMG x.png> <SOUND y.wav>\r\nb")
                                       << QStringLiteral("a\r\nb");
    QTest::newRow("inside a line: the rest of the line stays")
        << QStringLiteral("Listen: <SOUND a.wav>!") << QStringLiteral("Listen: !");
    QTest::newRow("only a tag") << QStringLiteral("<IMG x.png>") << QString();
    // The tag's line goes with the line break that ends it. The second break belongs to the empty
    // line, which had no tag to lose.
    QTest::newRow("an empty line without a tag stays") << QStringLiteral("<IMG x.png>\r\n\r\nb")
                                                       << QStringLiteral("\r\nb");
    QTest::newRow("an unclosed tag is text") << QStringLiteral("<IMG x.png") << QStringLiteral("<IMG x.png");
}

void tst_MediaTags::textWithoutTagsDropsTheirLines()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withoutMediaTags(text), shown);
}

void tst_MediaTags::shownPiecesPutEachPictureOnALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces"); // "text:..." or "picture:path"

    QTest::newRow("no tags: one run, as it is") << QStringLiteral("a\r\nb") << QStringList{"text:a\r\nb"};
    QTest::newRow("a picture after a line break takes that line")
        << QStringLiteral("Which city is this?\r\n<IMG pictures/city 1.jpg>")
        << QStringList{"text:Which city is this?", "picture:pictures/city 1.jpg"};
    // The spaces on both sides stay in the text pieces, so the split loses no character of the
    // sentence.
    QTest::newRow("inside a line: the line is split around it")
        << QStringLiteral("Is <img a.png> this?") << QStringList{"text:Is ", "picture:a.png", "text: this?"};
    QTest::newRow("two pictures, text between")
        << QStringLiteral("<IMG a.png>\r\nor\r\n<IMG b.png>")
        << QStringList{"picture:a.png", "text:or", "picture:b.png"};
    // Of the two line breaks before the picture, one is used up by the picture's own line; the
    // other stays as the blank line.
    QTest::newRow("a blank line beside a picture stays one")
        << QStringLiteral("a\r\n\r\n<IMG x.png>") << QStringList{"text:a\r\n", "picture:x.png"};
    QTest::newRow("sounds show nothing, nor their lines")
        << QStringLiteral("Name the tune.\r\n<SOUND t.ogg>\r\n<IMG c.png>")
        << QStringList{"text:Name the tune.", "picture:c.png"};
    QTest::newRow("only a sound: nothing") << QStringLiteral("<SOUND t.ogg>") << QStringList{};
    QTest::newRow("markup stays text") << QStringLiteral("<b>x</b><IMG a.png>")
                                       << QStringList{"text:<b>x</b>", "picture:a.png"};
}

void tst_MediaTags::shownPiecesPutEachPictureOnALine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QStringList shown;
    for (const ShownPiece &piece : shownPieces(text))
        shown << (piece.picture ? QStringLiteral("picture:") + piece.path : QStringLiteral("text:") + piece.text);
    QCOMPARE(shown, pieces);
}

void tst_MediaTags::writtenTagsReadBack_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");
    // False where mediaTagText() must answer with an empty string because no tag could carry the
    // path.
    QTest::addColumn<bool>("writable");

    QTest::newRow("picture with spaces") << Kind::Picture << QStringLiteral("media/city 1.jpg") << true;
    QTest::newRow("sound with a comma") << Kind::Sound << QStringLiteral("media/a, b.wav") << true;
    // Reading stops at the first >, so the tag would come back with the path "a".
    QTest::newRow("a > would end the tag") << Kind::Picture << QStringLiteral("a>b.png") << false;
    QTest::newRow("a line break would end the tag") << Kind::Sound << QStringLiteral("a\r\nb.wav") << false;
}

void tst_MediaTags::writtenTagsReadBack()
{
    QFETCH(Kind, kind);
    QFETCH(QString, path);
    QFETCH(bool, writable);
    const QString tag = mediaTagText(kind, path);
    QCOMPARE(!tag.isEmpty(), writable);
    if (!writable)
        return;
    // Text on both sides makes the reader find the tag's ends by itself. The size check must come
    // before first(), which needs a non-empty list.
    const QList<MediaTag> tags = mediaTags(QStringLiteral("x ") + tag + QStringLiteral(" y"));
    QCOMPARE(tags.size(), 1);
    QCOMPARE(tags.first().kind, kind);
    QCOMPARE(tags.first().path, path);
}

void tst_MediaTags::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
}

void tst_MediaTags::pathsLeadOnlyToFilesInTheSetsFolder_data()
{
    QTest::addColumn<QString>("setFolder"); // under the temporary folder; empty for none
    QTest::addColumn<QString>("path");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("file"); // found: under the temporary folder

    const QString set = QStringLiteral("set");
    QTest::newRow("found, spaces in its name") << set << QStringLiteral("pictures/city 1.png") << Status::Found
                                               << QStringLiteral("set/pictures/city 1.png");
    QTest::newRow("backslashes, as written on Windows") << set << QStringLiteral("pictures\\city 1.png")
                                                        << Status::Found << QStringLiteral("set/pictures/city 1.png");
    // The found path is the real file behind the link, not the link's own name.
    QTest::newRow("a link to a file in the folder: the file") << set << QStringLiteral("inside-link.png")
                                                              << Status::Found
                                                              << QStringLiteral("set/pictures/city 1.png");
    QTest::newRow("the set's folder reached through a link") << QStringLiteral("set-link")
                                                             << QStringLiteral("pictures/city 1.png") << Status::Found
                                                             << QStringLiteral("set/pictures/city 1.png");
    QTest::newRow("missing") << set << QStringLiteral("pictures/city 2.png") << Status::Missing << QString();
    // Holds on a file system that tells upper from lower case.
    QTest::newRow("case differs: missing") << set << QStringLiteral("Pictures/City 1.png") << Status::Missing
                                           << QString();
    QTest::newRow("empty") << set << QString() << Status::Missing << QString();
    // The link points to gone.png beside the set's folder, yet a target that does not exist counts
    // as missing, not as outside.
    QTest::newRow("a link that leads nowhere: missing") << set << QStringLiteral("dangling.png") << Status::Missing
                                                        << QString();
    QTest::newRow("climbs out with ..") << set << QStringLiteral("../outside.png") << Status::Outside << QString();
    QTest::newRow("climbs with backslashes") << set << QStringLiteral("..\\outside.png") << Status::Outside
                                             << QString();
    // The path would end at an existing file in the folder, so the refusal rests on the .. itself
    // and not on where it leads.
    QTest::newRow(".. that comes back in: refused all the same")
        << set << QStringLiteral("pictures/../pictures/city 1.png") << Status::Outside << QString();
    // The @ stands for the temporary folder, which the body puts in, as init() makes this row's
    // folder after the table is filled.
    QTest::newRow("absolute, even to a file in the folder")
        << set << QStringLiteral("@/set/pictures/city 1.png") << Status::Outside << QString();
    QTest::newRow("a drive letter") << set << QStringLiteral("C:\\quiz\\city.png") << Status::Outside << QString();
    QTest::newRow("a Windows share") << set << QStringLiteral("\\\\server\\quiz\\city.png") << Status::Outside
                                     << QString();
    QTest::newRow("a link out of the folder") << set << QStringLiteral("outside-link.png") << Status::Outside
                                              << QString();
    // linked-folder leads to the temporary folder itself, so outside.png exists there; the last
    // part is no link, and the whole path has to be resolved to see it leave.
    QTest::newRow("a file under a linked folder outside") << set << QStringLiteral("linked-folder/outside.png")
                                                          << Status::Outside << QString();
    QTest::newRow("a folder") << set << QStringLiteral("pictures") << Status::NotRegular << QString();
    // Opening a pipe for reading waits for a writer, so the kind has to be known before any such
    // open or this row would hang.
    QTest::newRow("a pipe, which would block a read") << set << QStringLiteral("pipe") << Status::NotRegular
                                                      << QString();
    QTest::newRow("no folder: a set never saved") << QString() << QStringLiteral("pictures/city 1.png")
                                                  << Status::NoFolder << QString();
}

void tst_MediaTags::pathsLeadOnlyToFilesInTheSetsFolder()
{
    QFETCH(QString, setFolder);
    QFETCH(QString, path);
    QFETCH(Status, status);
    QFETCH(QString, file);

    const QDir root(m_dir->path());
    QVERIFY(root.mkpath(QStringLiteral("set/pictures")));
    writeFile(root.filePath(QStringLiteral("set/pictures")), QStringLiteral("city 1.png"), "picture");
    writeFile(m_dir->path(), QStringLiteral("outside.png"), "picture");
    QVERIFY(QFile::link(root.filePath(QStringLiteral("set/pictures/city 1.png")),
                        root.filePath(QStringLiteral("set/inside-link.png"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.png")), root.filePath(QStringLiteral("set/outside-link.png"))));
    QVERIFY(QFile::link(root.path(), root.filePath(QStringLiteral("set/linked-folder"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("gone.png")), root.filePath(QStringLiteral("set/dangling.png"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("set")), root.filePath(QStringLiteral("set-link"))));
    QCOMPARE(::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("set/pipe"))).constData(), 0600), 0);

    path.replace(QLatin1String("@"), m_dir->path());
    // An empty folder must reach locateMedia() empty; filePath() would turn it into the temporary
    // folder.
    const MediaLocation location = locateMedia(setFolder.isEmpty() ? QString() : root.filePath(setFolder), path);
    QCOMPARE(location.status, status);
    // canonicalFilePath() because the temporary folder may itself lie behind a link. Rows that are
    // not found expect an empty path.
    const QString expected = file.isEmpty() ? QString() : QFileInfo(root.filePath(file)).canonicalFilePath();
    QCOMPARE(location.filePath, expected);
    QCOMPARE(locationProblem(location).isEmpty(), status == Status::Found);
}

QTEST_GUILESS_MAIN(tst_MediaTags)
#include "tst_mediatags.moc"
