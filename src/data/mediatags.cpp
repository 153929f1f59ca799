/*
 * Finds the picture and sound tags in an item's text, takes them out or splits the text around
 * them, and resolves a written path to a file in the set's folder. The functions that read tags
 * work from the positions, lengths and paths that mediaTags() returns in text order, so a change
 * to what counts as a tag reaches them too. mediaTagText() goes the other way, and locateMedia()
 * is the one that looks at the disk.
 */
#include "data/mediatags.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

struct TagName
{
    QLatin1StringView name; // with the space that ends it
    MediaTag::Kind kind;
};

constexpr TagName TagNames[] = {
    {QLatin1StringView("<IMG "), MediaTag::Kind::Picture},
    {QLatin1StringView("<SOUND "), MediaTag::Kind::Sound},
};

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QList<MediaTag> mediaTags(QStringView text)
{
    QList<MediaTag> tags;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        for (const TagName &tag : TagNames) {
            if (!text.sliced(at).startsWith(tag.name, Qt::CaseInsensitive))
                continue;
            const qsizetype pathStart = at + tag.name.size();
            qsizetype end = pathStart;
            while (end < text.size() && text.at(end) != u'>' && !isLineEnd(text.at(end)))
                ++end;
            // A tag not closed on its own line is plain text. The search goes on one character
            // further, so a whole tag that starts inside it is still found.
            if (end == text.size() || text.at(end) != u'>')
                break;
            // For an IMG tag at 0 with the path a.png, pathStart is 5, end is 10 and the length
            // 11. The path is kept as written, blanks included, and may be empty.
            tags.append({tag.kind, text.sliced(pathStart, end - pathStart).toString(), at, end + 1 - at});
            // A "<" inside a path is part of it, not the start of another tag.
            at = end;
            break;
        }
    }
    return tags;
}

// A line left blank by taking out its tags goes together with its line break, while a line that
// was blank from the start stays.
QString withoutMediaTags(const QString &text)
{
    const QList<MediaTag> tags = mediaTags(text);
    if (tags.isEmpty())
        return text;
    QStringList lines;
    qsizetype lineStart = 0;
    qsizetype next = 0; // the first tag not yet taken out
    // Equality counts: in a text that ends in CR LF the last, empty line starts at size(), and
    // skipping it would lose the final break.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        QString line;
        bool hadTag = false;
        qsizetype from = lineStart;
        // No tag crosses a line end, so its position alone tells its line, and next can run on
        // through the lines.
        for (; next < tags.size() && tags.at(next).position < lineEnd; ++next) {
            line += QStringView(text).sliced(from, tags.at(next).position - from);
            from = tags.at(next).position + tags.at(next).length;
            hadTag = true;
        }
        line += QStringView(text).sliced(from, lineEnd - from);
        if (!hadTag || !line.trimmed().isEmpty())
            lines.append(line);
        lineStart = lineEnd + 2;
    }
    return lines.join(QLatin1String("\r\n"));
}

// A picture is a piece of its own, so one line break on either side of it goes: a, CR LF, a
// picture, CR LF, b gives the pieces a, picture, b. Further breaks stay in the text.
QList<ShownPiece> shownPieces(const QString &text)
{
    QList<ShownPiece> pieces;
    const QLatin1StringView lineBreak("\r\n");
    bool afterPicture = false;
    const auto addText = [&](QString run, bool beforePicture) {
        // Sounds and the lines that held only them go, as everywhere else.
        run = withoutMediaTags(run);
        if (afterPicture && run.startsWith(lineBreak))
            run.remove(0, lineBreak.size());
        if (beforePicture && run.endsWith(lineBreak))
            run.chop(lineBreak.size());
        // A blank run, as between two pictures in a row, makes no piece; other runs keep their
        // outer blanks.
        if (!run.trimmed().isEmpty())
            pieces.append({run, false, {}});
    };
    qsizetype from = 0;
    for (const MediaTag &tag : mediaTags(text)) {
        if (tag.kind != MediaTag::Kind::Picture)
            continue;
        addText(text.sliced(from, tag.position - from), true);
        pieces.append({{}, true, tag.path});
        afterPicture = true;
        from = tag.position + tag.length;
    }
    addText(text.sliced(from), false);
    return pieces;
}

QStringList picturePaths(QStringView text)
{
    QStringList paths;
    for (const MediaTag &tag : mediaTags(text)) {
        if (tag.kind == MediaTag::Kind::Picture)
            paths.append(tag.path);
    }
    return paths;
}

// Takes the first sound. hasSound, which may be null, tells a tag with an empty path from no tag,
// since both give an empty string.
QString soundPath(QStringView text, bool *hasSound)
{
    for (const MediaTag &tag : mediaTags(text)) {
        if (tag.kind == MediaTag::Kind::Sound) {
            if (hasSound)
                *hasSound = true;
            return tag.path;
        }
    }
    if (hasSound)
        *hasSound = false;
    return QString();
}

// Gives an empty string for a path that mediaTags() could not read back: a>b.png would come back
// as a. The tag names are spelled out here apart from TagNames, so the two must be changed
// together.
QString mediaTagText(MediaTag::Kind kind, const QString &path)
{
    if (path.contains(u'>') || std::any_of(path.begin(), path.end(), isLineEnd))
        return QString();
    return (kind == MediaTag::Kind::Picture ? QLatin1String("<IMG ") : QLatin1String("<SOUND ")) + path
        + QLatin1Char('>');
}

MediaLocation locateMedia(const QString &setFolder, const QString &written)
{
    using Status = MediaLocation::Status;
    if (setFolder.isEmpty())
        return {Status::NoFolder, {}};
    QString path = written;
    path.replace(u'\\', u'/');
    if (path.trimmed().isEmpty())
        return {Status::Missing, {}};
    const bool driveLetter = path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
    if (path.startsWith(u'/') || driveLetter)
        return {Status::Outside, {}};
    // Compares whole segments: a..b.png passes, while sub/../a.png is refused even though it leads
    // back into the folder.
    if (path.split(u'/').contains(QLatin1String("..")))
        return {Status::Outside, {}};

    const QFileInfo file(QDir(setFolder).filePath(path));
    if (!file.exists())
        return {Status::Missing, {}};
    // Canonical paths have their links resolved, so a link leading out of the folder shows here.
    // The added slash keeps /sets/ab/x.png from counting as inside /sets/a.
    const QString folder = QFileInfo(setFolder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    if (folder.isEmpty() || !canonical.startsWith(folder + u'/'))
        return {Status::Outside, {}};
    if (!file.isFile())
        return {Status::NotRegular, {}};
    return {Status::Found, canonical};
}

// An empty text means that the file was found.
QString locationProblem(const MediaLocation &location)
{
    switch (location.status) {
    case MediaLocation::Status::Found:
        return QString();
    case MediaLocation::Status::Missing:
        return QStringLiteral("no such file in the set's folder");
    case MediaLocation::Status::Outside:
        return QStringLiteral("outside the set's folder, which is not followed: a path must lead to a file in the "
                              "set's folder or below it, without \"..\" or a link out of it");
    case MediaLocation::Status::NotRegular:
        return QStringLiteral("not a file but a folder or a device");
    case MediaLocation::Status::NoFolder:
        return QStringLiteral("the set has no folder until it is saved");
    }
    return QString();
}
