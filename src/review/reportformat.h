#pragma once

#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

struct CheckReport;

// The screens a presenter is most likely to meet, for "the largest width that fits":
// old projectors, small 16:9 ones, laptops, full HD, 16:10 and 4K.
inline const QList<QSize> ReferenceScreens = {QSize(1024, 768),  QSize(1280, 720),  QSize(1366, 768),
                                              QSize(1920, 1080), QSize(1920, 1200), QSize(3840, 2160)};

// The report as lines for a terminal; warnings read "file:line: warning: ..."
// so that editors can jump to them.
QString formatReport(const CheckReport &report);

// The report as one object: accepted, count, width, warnings, slots and the rest.
QJsonObject reportToJson(const CheckReport &report);

// 0 when every file is accepted, 1 when one is rejected, 2 when one cannot be
// read. Strict: an accepted file with warnings counts as rejected.
int exitStatus(const QList<CheckReport> &reports, bool strict = false);
