#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <QStringView>

// Pictures and sounds in a question or an answer: "<IMG path>" and
// "<SOUND path>", the tag's name in any case, as "<BR>" is. The path is
// everything between the first space after the name and the next ">", as
// written: spaces are part of it, no quotes needed. A tag ends on its line:
// a "<IMG " with no ">" before the line break is text, not a tag that
// swallows the lines after it.
struct MediaTag
{
    enum class Kind { Picture, Sound };

    Kind kind = Kind::Picture;
    QString path;           // as written, relative to the set's folder
    qsizetype position = 0; // where "<" stands in the text
    qsizetype length = 0;   // up to and with ">"

    bool operator==(const MediaTag &) const = default;
};

// Every tag of `text`, in order.
QList<MediaTag> mediaTags(QStringView text);

// `text` with its tags taken out, and the lines that held nothing else: what
// a page or a screen shows as text beside the pictures.
QString withoutMediaTags(const QString &text);

// What a question or an answer shows, in order: its text in runs, and each
// picture on a line of its own between them. Sounds show nothing, and the
// line break beside a picture is the picture's own line.
struct ShownPiece
{
    QString text;    // a run of text, when not a picture
    bool picture = false;
    QString path;    // a picture's path, as written

    bool operator==(const ShownPiece &) const = default;
};
QList<ShownPiece> shownPieces(const QString &text);

// The paths of the pictures in `text` and of its sound, in order.
QStringList picturePaths(QStringView text);
// The first sound's path; empty without one (a tag's path may be empty too:
// `hasSound` tells).
QString soundPath(QStringView text, bool *hasSound = nullptr);

// "<IMG path>" or "<SOUND path>". Empty when no tag can hold `path`: a ">"
// or a line break would end it early.
QString mediaTagText(MediaTag::Kind kind, const QString &path);

// Where a path in a tag leads. Only a regular file inside the set's folder
// or below it, after every symbolic link is followed, is used: a set someone
// shares must never show a presenter's other files on a projector.
struct MediaLocation
{
    enum class Status {
        Found,      // filePath is the file, canonical
        Missing,    // no such file in the set's folder
        Outside,    // absolute, climbs with "..", or a link out of the folder
        NotRegular, // a folder, a pipe or a device: nothing to read
        NoFolder,   // the set has no folder yet (never saved)
    };

    Status status = Status::Missing;
    QString filePath;
};

// `written` as a tag holds it, against `setFolder`. A backslash separates
// folders as a slash does, since sets are written on Windows too, and a
// drive letter or a "\\server" path is absolute.
MediaLocation locateMedia(const QString &setFolder, const QString &written);

// Why a path that was not found shows nothing, in words, after the path.
QString locationProblem(const MediaLocation &location);
