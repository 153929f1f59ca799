#pragma once

#include <QByteArray>
#include <QString>

struct ReadResult;

// Why a path that the reader would not read cannot be a question set, from
// the error and from what the path is; it opens nothing.
QString unreadableReason(const QByteArray &nativePath, const ReadResult &result);
