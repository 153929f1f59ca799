/*
 * Tests how a media file named by a tag in a set is judged, and how a cache repeats that
 * judgement. A table row describes a file to write, the tag that points at it and the outcome
 * wanted; the test body writes the file, probes the tag and compares the result. init() has to
 * have made the temporary folder first, since the bodies write below it. The cache test instead
 * keeps one cache through a series of changes on disk, so its steps depend on their order.
 */
#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "look/mediaprobe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(MediaTag::Kind)
Q_DECLARE_METATYPE(MediaProbe::Status)

using Kind = MediaTag::Kind;
using Status = MediaProbe::Status;

class tst_MediaProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test and again before each data row. Replacing m_dir deletes
    // the previous folder, so no row sees a file left by another.
    void init();
    // Qt Test pairs this with the slot of the same name without _data, so the two have to be
    // renamed together.
    void mediaIsJudgedBeforeTheRoomSeesIt_data();
    void mediaIsJudgedBeforeTheRoomSeesIt();
    void theCacheNoticesAChangedFile();

private:
    // The set lies one level below the temporary folder, so a file placed beside it is outside the
    // set yet still removed with the folder.
    QString setFolder() const { return m_dir->filePath(QStringLiteral("set")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_MediaProbe::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("set/media")));
}

void tst_MediaProbe::mediaIsJudgedBeforeTheRoomSeesIt_data()
{
    QTest::addColumn<QString>("name");     // the file written under the set's media/ folder, if any
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");     // as the tag holds it; "@" the temporary folder
    QTest::addColumn<Status>("status");
    QTest::addColumn<QSize>("size");       // of a picture; invalid when not known
    QTest::addColumn<qint64>("durationMs"); // of a sound; -1 when not known
    QTest::addColumn<QString>("problem");  // a part of the reason; empty when found

    const QSize none;
    const QByteArray png = pictureBytes(QSize(40, 30), Qt::blue);
    QTest::newRow("PNG found") << QStringLiteral("city.png") << png << Kind::Picture << QStringLiteral("media/city.png")
                               << Status::Found << QSize(40, 30) << qint64(-1) << QString();
    QTest::newRow("JPEG found") << QStringLiteral("a.jpg") << pictureBytes(QSize(600, 400), Qt::green, "JPEG")
                                << Kind::Picture << QStringLiteral("media/a.jpg") << Status::Found << QSize(600, 400)
                                << qint64(-1) << QString();
    QTest::newRow("WebP found") << QStringLiteral("a.webp") << pictureBytes(QSize(20, 10), Qt::green, "WEBP")
                                << Kind::Picture << QStringLiteral("media/a.webp") << Status::Found << QSize(20, 10)
                                << qint64(-1) << QString();
    QTest::newRow("GIF found") << QStringLiteral("a.gif") << gifBytes() << Kind::Picture << QStringLiteral("media/a.gif")
                               << Status::Found << QSize(1, 1) << qint64(-1) << QString();
    QTest::newRow("SVG found") << QStringLiteral("a.svg") << svgBytes(QSize(120, 80), Qt::red) << Kind::Picture
                               << QStringLiteral("media/a.svg") << Status::Found << QSize(120, 80) << qint64(-1)
                               << QString();
    QTest::newRow("a picture named for another format: judged by its content")
        << QStringLiteral("photo.jpg") << png << Kind::Picture << QStringLiteral("media/photo.jpg") << Status::Found
        << QSize(40, 30) << qint64(-1) << QString();
    QTest::newRow("WAV found, with its length") << QStringLiteral("tune.wav") << wavBytes(1500) << Kind::Sound
                                                << QStringLiteral("media/tune.wav") << Status::Found << none
                                                << qint64(1500) << QString();
    // 44100 * 3 samples at 44100 a second last 3 s, hence 3000 ms.
    QTest::newRow("FLAC found, with its length")
        << QStringLiteral("tune.flac") << flacHeader(44100, 44100 * 3) << Kind::Sound << QStringLiteral("media/tune.flac")
        << Status::Found << none << qint64(3000) << QString();
    // The length 6 is given because the bytes hold a zero after OggS, where a plain C string would
    // end. The sound counts as found though its length stays unknown.
    QTest::newRow("Ogg found, length not read") << QStringLiteral("tune.ogg") << QByteArray("OggS\0\x02", 6) + QByteArray(60, 'x')
                                                << Kind::Sound << QStringLiteral("media/tune.ogg") << Status::Found
                                                << none << qint64(-1) << QString();

    QTest::newRow("missing") << QString() << QByteArray() << Kind::Picture << QStringLiteral("media/gone.png")
                             << Status::Missing << none << qint64(-1) << QStringLiteral("no such file");
    // Seen from set/media the name climbs two levels and from set the tag climbs one, so both mean
    // outside.png in the temporary folder. The file exists and is a whole PNG, so its place alone
    // is what refuses it.
    QTest::newRow("outside by ..") << QStringLiteral("../../outside.png") << png << Kind::Picture
                                   << QStringLiteral("../outside.png") << Status::Outside << none << qint64(-1)
                                   << QStringLiteral("outside the set's folder");
    // The tag's path has no .. in it; only following the link shows that it leaves the set. The
    // name is a mark for the test body, not a file name.
    QTest::newRow("outside by a symbolic link") << QStringLiteral("link") << QByteArray() << Kind::Picture
                                                << QStringLiteral("media/link.png") << Status::Outside << none
                                                << qint64(-1) << QStringLiteral("outside the set's folder");
    // The path leads to a file inside the set and is refused all the same, because it is absolute.
    QTest::newRow("absolute") << QStringLiteral("city.png") << png << Kind::Picture
                              << QStringLiteral("@/set/media/city.png") << Status::Outside << none << qint64(-1)
                              << QStringLiteral("outside the set's folder");
    QTest::newRow("not decodable: no picture at all")
        << QStringLiteral("notes.png") << QByteArray("just some text, no picture") << Kind::Picture
        << QStringLiteral("media/notes.png") << Status::Unreadable << none << qint64(-1)
        << QStringLiteral("not a picture the game shows");
    // The size is still reported as 64 x 64, since it is learnt before the pixels fail to decode;
    // the row above has no size at all.
    QTest::newRow("not decodable: cut short in its pixels")
        << QStringLiteral("cut.png") << truncatedPng() << Kind::Picture << QStringLiteral("media/cut.png")
        << Status::Unreadable << QSize(64, 64) << qint64(-1) << QStringLiteral("cannot be decoded");
    QTest::newRow("a format the game does not show")
        << QStringLiteral("a.bmp") << pictureBytes(QSize(4, 4), Qt::red, "BMP") << Kind::Picture
        << QStringLiteral("media/a.bmp") << Status::Unreadable << none << qint64(-1) << QStringLiteral("in BMP");
    QTest::newRow("not a sound") << QStringLiteral("tune.mp3") << QByteArray("hello, no sound in here") << Kind::Sound
                                 << QStringLiteral("media/tune.mp3") << Status::Unreadable << none << qint64(-1)
                                 << QStringLiteral("not a sound the game plays");
    QTest::newRow("a picture as a sound") << QStringLiteral("city.png") << png << Kind::Sound
                                          << QStringLiteral("media/city.png") << Status::Unreadable << none
                                          << qint64(-1) << QStringLiteral("not a sound");
    // The name makes the body create a file one byte over LargestMediaFile, so the bytes column
    // stays empty. The reason has to give that size as 64.1 MiB.
    QTest::newRow("too large by file size") << QStringLiteral("huge.wav") << QByteArray() << Kind::Sound
                                            << QStringLiteral("media/huge.wav") << Status::TooLarge << none
                                            << qint64(-1) << QStringLiteral("64.1 MiB");
    // At 4 bytes a pixel this would unpack to 40 GB. The claimed size is reported with the
    // refusal, so it has to be known without decoding.
    QTest::newRow("a small PNG claiming 100,000 x 100,000 pixels")
        << QStringLiteral("bomb.png") << pngClaiming(QSize(100000, 100000)) << Kind::Picture
        << QStringLiteral("media/bomb.png") << Status::TooLarge << QSize(100000, 100000) << qint64(-1)
        << QStringLiteral("100000 × 100000 pixels");
    // One side over the limit is enough, however low the picture. The reason is matched against
    // 8192 as text, so a change of LargestPictureSide has to be made here too.
    QTest::newRow("one pixel wider than allowed") << QStringLiteral("wide.png")
                                                  << pngClaiming(QSize(LargestPictureSide + 1, 10)) << Kind::Picture
                                                  << QStringLiteral("media/wide.png") << Status::TooLarge
                                                  << QSize(LargestPictureSide + 1, 10) << qint64(-1)
                                                  << QStringLiteral("at most 8192 × 8192");
    QTest::newRow("an SVG claiming too much") << QStringLiteral("big.svg") << svgBytes(QSize(20000, 100), Qt::red)
                                              << Kind::Picture << QStringLiteral("media/big.svg") << Status::TooLarge
                                              << QSize(20000, 100) << qint64(-1) << QStringLiteral("20000 × 100");
}

void tst_MediaProbe::mediaIsJudgedBeforeTheRoomSeesIt()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QString, path);
    QFETCH(Status, status);
    QFETCH(QSize, size);
    QFETCH(qint64, durationMs);
    QFETCH(QString, problem);

    const QString media = QDir(setFolder()).filePath(QStringLiteral("media"));
    if (name == QLatin1String("link")) {
        writeFile(m_dir->path(), QStringLiteral("private.png"), pictureBytes(QSize(8, 8), Qt::black));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("private.png")), QDir(media).filePath(QStringLiteral("link.png"))));
    } else if (name.startsWith(QLatin1String("huge"))) {
        // Sparse: the size is what counts, and it is judged before a byte is read.
        QFile file(QDir(media).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("RIFF") == 4 && file.resize(LargestMediaFile + 1));
    } else if (!name.isEmpty()) {
        // cleanPath folds the .. parts away before the path is split: set/media/../../outside.png
        // becomes outside.png in the temporary folder.
        const QString written = QDir::cleanPath(QDir(media).filePath(name));
        writeFile(QFileInfo(written).path(), QFileInfo(written).fileName(), bytes);
    }
    // The rows are built before init() has made the folder, so its path can only be put in here.
    path.replace(QLatin1String("@"), m_dir->path());

    const MediaProbe probe = probeMedia(setFolder(), MediaTag{kind, path});
    // A string always contains the empty one, so for a found row this says nothing and the
    // isEmpty() check below does the work. It comes before the status so that a failure prints the
    // reason.
    QVERIFY2(probe.problem.contains(problem), qPrintable(probe.problem));
    QCOMPARE(probe.status, status);
    QCOMPARE(probe.problem.isEmpty(), status == Status::Found);
    QCOMPARE(probe.size, size);
    QCOMPARE(probe.durationMs.value_or(-1), durationMs);
    // Only what the room could be shown is decoded, and then small.
    const bool shown = status == Status::Found && kind == Kind::Picture;
    QCOMPARE(!probe.thumbnail.isNull(), shown);
    if (shown) {
        QVERIFY(probe.thumbnail.width() <= MediaThumbnailSide && probe.thumbnail.height() <= MediaThumbnailSide);
        // scaled() fits the picture into the square keeping its proportions, and boundedTo() stops
        // it from growing: the 1 x 1 GIF would be scaled up to the full side but has to stay 1 x
        // 1.
        QCOMPARE(probe.thumbnail.size(), size.boundedTo(size.scaled(MediaThumbnailSide, MediaThumbnailSide,
                                                                    Qt::KeepAspectRatio)));
    }
    // The file a found path or a file refused for what it holds leads to.
    QCOMPARE(probe.filePath.isEmpty(), status == Status::Missing || status == Status::Outside);
}

void tst_MediaProbe::theCacheNoticesAChangedFile()
{
    MediaProbeCache cache;
    const MediaTag tag{Kind::Picture, QStringLiteral("media/city.png")};
    // Asking before the file exists checks that a missing answer is not kept: the next probe of
    // the same tag has to find the picture.
    QCOMPARE(cache.probe(setFolder(), tag).status, Status::Missing);

    const QString media = QDir(setFolder()).filePath(QStringLiteral("media"));
    writeFile(media, QStringLiteral("city.png"), pictureBytes(QSize(40, 30), Qt::blue));
    const MediaProbe first = cache.probe(setFolder(), tag);
    QCOMPARE(first.status, Status::Found);
    QCOMPARE(first.size, QSize(40, 30));

    // A file replaced by another of another size is probed again.
    writeFile(media, QStringLiteral("city.png"), pictureBytes(QSize(50, 20), Qt::red));
    // Folder, path and kind are the same as before, so the new size can come only from noticing
    // the file itself.
    QCOMPARE(cache.probe(setFolder(), tag).size, QSize(50, 20));
    // The same file as a sound is judged as a sound.
    QCOMPARE(cache.probe(setFolder(), MediaTag{Kind::Sound, tag.path}).status, Status::Unreadable);
    // The refusal as a sound must not take the place of the picture's answer, so the kind has to
    // count as well as the path.
    QCOMPARE(cache.probe(setFolder(), tag).status, Status::Found);
}

QTEST_MAIN(tst_MediaProbe)
#include "tst_mediaprobe.moc"
