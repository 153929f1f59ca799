/*
 * Probes the files that picture and sound tags name, and words the results for the report. Each
 * tag becomes one MediaUse, which is filled in whether or not the file can be used, so that a list
 * of them covers the whole set. The text line and the JSON array are both made from such a list
 * alone, without touching the files again.
 */
#include "review/mediacheck.h"

#include "look/mediaprobe.h"
#include "review/visibletext.h"

#include <QJsonObject>

#include <algorithm>

namespace {

QString counted(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(QString::number(n), QLatin1String(n == 1 ? one : many));
}

} // namespace

MediaFinding judgeMediaTag(const MediaTag &tag, const QString &mediaFolder, MediaProbeCache *cache)
{
    const MediaProbe probe = cache ? cache->probe(mediaFolder, tag) : probeMedia(mediaFolder, tag);
    MediaFinding finding;
    MediaUse &use = finding.use;
    use.kind = tag.kind;
    use.path = tag.path;
    // Found follows from the path the probe gives, usable from its status. A file may thus be
    // found and still not be usable, a case the summary counts apart from the missing ones.
    use.found = !probe.filePath.isEmpty();
    use.usable = probe.status == MediaProbe::Status::Found;
    use.size = probe.size;
    use.durationMs = probe.durationMs;

    using Kind = CheckWarning::Kind;
    switch (probe.status) {
    case MediaProbe::Status::Found:
        // Only here do the problem and the message stay empty; each other status sets a problem
        // and goes on to the message below. Callers test the problem to know whether to warn.
        return finding;
    case MediaProbe::Status::Missing:
        finding.problem = Kind::MediaMissing;
        break;
    case MediaProbe::Status::Outside:
        finding.problem = Kind::MediaOutsideSet;
        break;
    case MediaProbe::Status::Unreadable:
        finding.problem = Kind::MediaUnreadable;
        break;
    case MediaProbe::Status::TooLarge:
        finding.problem = Kind::MediaTooLarge;
        break;
    }
    finding.message = QStringLiteral("the %1 %2: %3; the room is shown nothing for it")
                          .arg(tag.kind == MediaTag::Kind::Picture ? QLatin1String("picture") : QLatin1String("sound"),
                               quotedExcerpt(tag.path), probe.problem);
    return finding;
}

QString mediaSummary(const QList<MediaUse> &media)
{
    if (media.isEmpty())
        return QString();
    const auto pictures = std::count_if(media.begin(), media.end(),
                                        [](const MediaUse &use) { return use.kind == MediaTag::Kind::Picture; });
    const auto missing = std::count_if(media.begin(), media.end(), [](const MediaUse &use) { return !use.found; });
    // Files not found are left out here, so no use is counted both as missing and as unusable. Two
    // pictures, one of them missing, and an unusable sound give "media: 2 pictures and 1 sound; 1
    // missing, 1 found but cannot be used".
    const auto unusable = std::count_if(media.begin(), media.end(),
                                        [](const MediaUse &use) { return use.found && !use.usable; });
    QStringList kinds;
    if (pictures > 0)
        kinds << counted(pictures, "picture", "pictures");
    // Whatever is not a picture counts as a sound, as in the warning's message and in the JSON.
    if (media.size() > pictures)
        kinds << counted(media.size() - pictures, "sound", "sounds");
    QString text = QStringLiteral("media: %1; ").arg(kinds.join(QLatin1String(" and ")));
    text += missing == 0 ? QStringLiteral("none missing") : QStringLiteral("%1 missing").arg(missing);
    if (unusable > 0)
        text += QStringLiteral(", %1 found but cannot be used").arg(unusable);
    return text;
}

QJsonArray mediaToJson(const QList<MediaUse> &media)
{
    QJsonArray array;
    for (const MediaUse &use : media) {
        QJsonObject entry{
            {QStringLiteral("slot"), use.slot},
            {QStringLiteral("field"), use.field},
            {QStringLiteral("column"), use.column},
            {QStringLiteral("row"), use.row},
            {QStringLiteral("kind"), use.kind == MediaTag::Kind::Picture ? QStringLiteral("picture")
                                                                          : QStringLiteral("sound")},
            {QStringLiteral("path"), use.path},
            {QStringLiteral("found"), use.found},
        };
        // A default QSize is invalid, so a use without a known size gets neither key. Readers of
        // the JSON must take width, height and durationMs as optional.
        if (use.size.isValid()) {
            entry[QStringLiteral("width")] = use.size.width();
            entry[QStringLiteral("height")] = use.size.height();
        }
        // This tests whether a duration is there, not its value: a duration of 0 is still written.
        if (use.durationMs)
            entry[QStringLiteral("durationMs")] = *use.durationMs;
        array.append(entry);
    }
    return array;
}
