#pragma once

#include "review/questioncheck.h"

#include <QJsonArray>

#include <optional>

class MediaProbeCache;

// What one tag's file means for the room: its use, and the warning when the
// room is shown nothing for it. `cache` may be null.
struct MediaFinding
{
    MediaUse use; // its slot and place are the caller's to fill
    std::optional<CheckWarning::Kind> problem;
    QString message;
};
MediaFinding judgeMediaTag(const MediaTag &tag, const QString &mediaFolder, MediaProbeCache *cache);

// The report's one line on media, "media: 3 pictures and 1 sound; 1
// missing"; empty for a set without any.
QString mediaSummary(const QList<MediaUse> &media);

// The report's "media" for --json: an object for each use.
QJsonArray mediaToJson(const QList<MediaUse> &media);
