/*
 * Checks whether a picture or sound named by a tag can be used, and reports a status, a problem
 * text and what was learned from the file. A probe first locates the file, then holds its size
 * against the byte limit, and only then opens it to judge its format from its content. Pictures
 * are decoded at a reduced or shown size, while sounds are only identified and, for WAV and FLAC,
 * timed from their headers. The cache repeats this work only when a file's size or modification
 * time has changed.
 */
#include "look/mediaprobe.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QtEndian>

#include <cmath>

namespace {

using Status = MediaProbe::Status;

// The largest picture allowed, in the 32 bits a pixel the reader decodes to.
constexpr int AllocationLimitMiB = int(qint64(LargestPictureSide) * LargestPictureSide * 4 / (1024 * 1024));

QString sizeText(QSize size)
{
    return QStringLiteral("%1 × %2").arg(QString::number(size.width()), QString::number(size.height()));
}

// Rounded up, so that a file just past the bound never reads as within it.
QString mebibytes(qint64 bytes)
{
    // Works in tenths: 1048577 bytes, one past a MiB, come to just over 10 tenths, which round up
    // to 11 and read as 1.1.
    return QString::number(std::ceil(double(bytes) * 10 / (1024 * 1024)) / 10, 'f', 1);
}

MediaProbe refused(Status status, const QString &filePath, const QString &problem)
{
    MediaProbe probe;
    probe.status = status;
    probe.filePath = filePath;
    probe.problem = problem;
    return probe;
}

// The size a picture of `size` pixels is decoded at: its thumbnail's by default.
using DecodedSize = QSize (*)(QSize size, QSize largest, qreal enlargement);

QSize thumbnailSize(QSize size, QSize, qreal)
{
    // Scaling to the square would also enlarge a small picture; the bound to its own size undoes
    // that.
    return size.scaled(QSize(MediaThumbnailSide, MediaThumbnailSide), Qt::KeepAspectRatio).boundedTo(size);
}

QSize shownSize(QSize size, QSize largest, qreal enlargement)
{
    // The tighter of two limits wins: a 100 × 50 picture with 800 × 600 to fill and an enlargement
    // of 2 scales to 800 × 400, then is bounded to 200 × 100.
    return size.scaled(largest, Qt::KeepAspectRatio).boundedTo(size * enlargement);
}

void probePicture(MediaProbe &probe, DecodedSize decodedSize = thumbnailSize, QSize largest = {}, qreal enlargement = 1)
{
    // This limit is static in Qt, so it applies to every image reader in the process, not just the
    // one below.
    QImageReader::setAllocationLimit(AllocationLimitMiB);
    QImageReader reader(probe.filePath);
    // The file's bytes decide, not its suffix: a JPEG named .png is still read.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.canRead() ? reader.format().toLower() : QByteArray();
    static const QList<QByteArray> shown = {"png", "jpeg", "jpg", "gif", "webp", "svg", "svgz"};
    if (!shown.contains(format)) {
        probe = refused(Status::Unreadable, probe.filePath,
                        format.isEmpty() ? QStringLiteral("not a picture the game shows (PNG, JPEG, GIF, WebP or SVG)")
                                         : QStringLiteral("a picture in %1, which the game does not show; save it as "
                                                          "PNG, JPEG, GIF, WebP or SVG")
                                               .arg(QString::fromLatin1(format.toUpper())));
        return;
    }
    // The header's claim, before a pixel is decoded.
    probe.size = reader.size();
    if (probe.size.isValid()
        && (probe.size.width() > LargestPictureSide || probe.size.height() > LargestPictureSide)) {
        probe.status = Status::TooLarge;
        probe.problem = QStringLiteral("%1 pixels; the game shows pictures of at most %2 × %2")
                            .arg(sizeText(probe.size), QString::number(LargestPictureSide));
        return;
    }
    const bool vector = format.startsWith("svg");
    // Drawing an SVG may need fonts, which Qt provides only under a QGuiApplication. Without one
    // the probe stays Found and keeps its size, but has no image, so callers must check for a null
    // one.
    if (vector && !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QSize target;
    if (probe.size.isValid() && !probe.size.isEmpty()) {
        // Integer scaling can lose a thin side: 3000 × 1 fitted into 600 × 400 gives 600 × 0,
        // raised here to 600 × 1.
        target = decodedSize(probe.size, largest, enlargement).expandedTo(QSize(1, 1));
        // A reader asked for more than the picture holds would only copy it
        // larger: it is enlarged once read, smoothly.
        reader.setScaledSize(vector ? target : target.boundedTo(probe.size));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        probe.status = Status::Unreadable;
        probe.problem = QStringLiteral("cannot be decoded: %1").arg(reader.errorString());
        return;
    }
    if (!probe.size.isValid()) {
        // Only a reader that cannot tell the size first gets here, within its allocation limit.
        probe.size = image.size();
        if (probe.size.width() > LargestPictureSide || probe.size.height() > LargestPictureSide) {
            probe.status = Status::TooLarge;
            probe.problem = QStringLiteral("%1 pixels; the game shows pictures of at most %2 × %2")
                                .arg(sizeText(probe.size), QString::number(LargestPictureSide));
            return;
        }
    }
    // The sizing function also selects the result: any other than thumbnailSize fills `picture`
    // and leaves `thumbnail` null.
    if (decodedSize != thumbnailSize) {
        if (!target.isValid())
            target = decodedSize(probe.size, largest, enlargement).expandedTo(QSize(1, 1));
        // The target already has the picture's proportions, so the ratio is ignored to land on
        // exactly that size. Enlargement of PNG, JPEG and the like happens here, since the reader
        // was held to the file's own pixels.
        probe.picture = image.size() == target ? image : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return;
    }
    // Still needed for a picture whose size was unknown before reading, as it was decoded
    // unscaled.
    probe.thumbnail = image.width() > MediaThumbnailSide || image.height() > MediaThumbnailSide
        ? image.scaled(MediaThumbnailSide, MediaThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
}

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    // The caller must have checked that four bytes exist from `at` on.
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// A WAV file's length from its "fmt " and "data" chunks; nothing when it has
// no usable pair of them.
std::optional<qint64> wavDuration(QFile &file)
{
    quint32 byteRate = 0;
    // Skips "RIFF", the file length and "WAVE", four bytes each; the first chunk header follows.
    file.seek(12);
    while (!file.atEnd()) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            break;
        const quint32 size = le32(header, 4);
        const qint64 body = file.pos();
        if (header.startsWith("fmt ")) {
            const QByteArray fmt = file.read(16);
            if (fmt.size() == 16)
                byteRate = le32(fmt, 8);
        } else if (header.startsWith("data")) {
            // The byte rate comes from "fmt ", so a "data" chunk met before it gives no length.
            if (byteRate == 0)
                return std::nullopt;
            // A header written before the recording ended may claim more than there is.
            const qint64 bytes = qMin<qint64>(size, file.size() - body);
            // At 176400 bytes a second, 441000 bytes give 2500 ms.
            return bytes * 1000 / byteRate;
        }
        // Chunks are padded to an even length.
        if (!file.seek(body + size + (size & 1)))
            break;
    }
    return std::nullopt;
}

// A FLAC file's length from its STREAMINFO block, the first after "fLaC".
std::optional<qint64> flacDuration(const QByteArray &head)
{
    // Four bytes of magic, four of block header, then the 18 bytes of the block used below. The
    // low seven bits of byte 4 are the block type, 0 for STREAMINFO; the top bit only marks the
    // last block.
    if (head.size() < 8 + 18 || (head.at(4) & 0x7f) != 0)
        return std::nullopt;
    const auto byte = [&](int i) { return quint64(quint8(head.at(8 + i))); };
    // The rate is 20 bits wide: bytes 0x0A, 0xC4 and a high nibble of 4 make 0x0AC44, 44100 Hz.
    // The sample count is the 36 bits that end at byte 17.
    const quint64 rate = (byte(10) << 12) | (byte(11) << 4) | (byte(12) >> 4);
    const quint64 samples = ((byte(13) & 0x0f) << 32) | (byte(14) << 24) | (byte(15) << 16) | (byte(16) << 8)
        | byte(17);
    // A count of 0 means the encoder did not know the length.
    if (rate == 0 || samples == 0)
        return std::nullopt;
    return qint64(samples * 1000 / rate);
}

void probeSound(MediaProbe &probe)
{
    QFile file(probe.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        probe = refused(Status::Unreadable, probe.filePath, QStringLiteral("cannot be read: %1").arg(file.errorString()));
        return;
    }
    const QByteArray head = file.read(64);
    const bool wav = head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
    const bool flac = head.startsWith("fLaC");
    const bool ogg = head.startsWith("OggS");
    // MP3: an ID3 tag, or straight away an MPEG audio frame's sync bits.
    const bool mp3 = head.startsWith("ID3")
        || (head.size() >= 2 && quint8(head.at(0)) == 0xff && (quint8(head.at(1)) & 0xe0) == 0xe0);
    if (!wav && !flac && !ogg && !mp3) {
        probe = refused(Status::Unreadable, probe.filePath,
                        QStringLiteral("not a sound the game plays (WAV, Ogg Vorbis or Opus, FLAC or MP3)"));
        return;
    }
    // Ogg and MP3 files pass with no duration set, so a missing duration does not mean a refused
    // sound.
    if (wav)
        probe.durationMs = wavDuration(file);
    else if (flac)
        probe.durationMs = flacDuration(head);
}

} // namespace

MediaProbe probeMedia(const QString &setFolder, const MediaTag &tag)
{
    return probeMedia(setFolder, tag, true);
}

// With `decode` false a picture is only located and checked for file size: Found then says nothing
// about its format, and `size` stays unset.
MediaProbe probeMedia(const QString &setFolder, const MediaTag &tag, bool decode)
{
    const MediaLocation location = locateMedia(setFolder, tag.path);
    switch (location.status) {
    case MediaLocation::Status::Found:
        break;
    case MediaLocation::Status::Missing:
    case MediaLocation::Status::NoFolder:
        return refused(Status::Missing, QString(), locationProblem(location));
    case MediaLocation::Status::Outside:
        return refused(Status::Outside, QString(), locationProblem(location));
    case MediaLocation::Status::NotRegular:
        return refused(Status::Unreadable, QString(), locationProblem(location));
    }

    MediaProbe probe;
    probe.status = Status::Found;
    probe.filePath = location.filePath;
    const qint64 bytes = QFileInfo(location.filePath).size();
    if (bytes > LargestMediaFile)
        return refused(Status::TooLarge, location.filePath,
                       QStringLiteral("%1 MiB; the game reads files of at most %2 MiB")
                           .arg(mebibytes(bytes), QString::number(LargestMediaFile / (1024 * 1024))));
    if (tag.kind == MediaTag::Kind::Picture) {
        if (decode)
            probePicture(probe);
    } else
        probeSound(probe);
    return probe;
}

MediaProbe readPicture(const QString &setFolder, const QString &written, QSize largest, qreal enlargement)
{
    // Skips the thumbnail so that the picture is decoded once, at its shown size. An empty
    // `largest` returns the probe undecoded.
    MediaProbe probe = probeMedia(setFolder, {MediaTag::Kind::Picture, written, 0, 0}, false);
    if (probe.status == Status::Found && !largest.isEmpty())
        probePicture(probe, shownSize, largest, enlargement);
    return probe;
}

MediaProbe MediaProbeCache::probe(const QString &setFolder, const MediaTag &tag)
{
    const MediaLocation location = locateMedia(setFolder, tag.path);
    // Failures to locate are not cached, so a file added later is found at the next call.
    if (location.status != MediaLocation::Status::Found)
        return probeMedia(setFolder, tag);
    const QFileInfo file(location.filePath);
    // The kind is part of the key because one file may be named by both a picture and a sound tag,
    // with different results.
    const QString key = (tag.kind == MediaTag::Kind::Picture ? QLatin1String("p:") : QLatin1String("s:"))
        + location.filePath;
    const auto it = m_entries.constFind(key);
    if (it != m_entries.constEnd() && it->size == file.size() && it->modified == file.lastModified())
        return it->probe;
    // Braces evaluate left to right, so size and time are taken before the probe; a file changed
    // while it is being read then mismatches at the next call and is probed again.
    Entry entry{file.size(), file.lastModified(), probeMedia(setFolder, tag)};
    m_entries.insert(key, entry);
    return entry.probe;
}
