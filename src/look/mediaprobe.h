#pragma once

#include "data/mediatags.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// What a set may show and play: a file read in time on any presenter's
// laptop. A picture of 8192 x 8192 takes 256 MiB once decoded; a file of
// 64 MiB is more than any photograph or song of a quiz needs.
inline constexpr qint64 LargestMediaFile = 64 * 1024 * 1024;
inline constexpr int LargestPictureSide = 8192;
// A found picture's thumbnail is at most this many pixels a side: enough for
// an editor's panel and for a host sheet printed at 300 dpi an inch wide.
inline constexpr int MediaThumbnailSide = 320;

// What a tag's file is, and whether the game can use it.
struct MediaProbe
{
    enum class Status {
        Found,
        Missing,    // no such file in the set's folder, or no folder yet
        Outside,    // the path is not followed
        Unreadable, // cannot be opened, or is no picture or sound the game plays
        TooLarge,   // past LargestMediaFile, or a picture past LargestPictureSide
    };

    Status status = Status::Missing;
    QString filePath; // canonical, once the path led to a file
    QString problem;  // why it shows nothing, in words; empty when found
    QSize size;       // a picture's pixels, when known (a picture too large too)
    std::optional<qint64> durationMs; // a sound's length, when its header tells
    QImage thumbnail; // a found picture, fitted into MediaThumbnailSide pixels
    QImage picture;   // readPicture's: the picture at the size it is shown at
};

// Reads `tag`'s file in `setFolder` as far as needed to tell: a picture is
// decoded (to its thumbnail), a sound's header read. A picture that claims
// more pixels than allowed is refused before it is decoded, and the image
// reader's allocation limit keeps one that hides its size within bounds too.
// An SVG is rendered only under a QGuiApplication, since its text needs
// fonts; under a QCoreApplication it is judged by its header alone.
MediaProbe probeMedia(const QString &setFolder, const MediaTag &tag);
// Without `decode`, a picture's file is only located and its size bounded.
MediaProbe probeMedia(const QString &setFolder, const MediaTag &tag, bool decode);

// A picture read for showing: probed as above, then decoded straight at the
// largest size that fits `largest`, enlarged at most `enlargement` times its
// own (a JPEG is decoded at a fraction of its pixels, never whole), into
// `picture`. Safe on any thread.
MediaProbe readPicture(const QString &setFolder, const QString &written, QSize largest, qreal enlargement);

// The same, remembering each file's result while its size and time stay the
// same, so that checks made at every key press decode a picture once.
class MediaProbeCache
{
public:
    MediaProbe probe(const QString &setFolder, const MediaTag &tag);

private:
    struct Entry
    {
        qint64 size = -1;
        QDateTime modified;
        MediaProbe probe;
    };
    QHash<QString, Entry> m_entries; // by kind and canonical path
};
