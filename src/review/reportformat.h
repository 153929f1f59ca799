#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

struct CheckReport;

// The report as lines for a terminal; warnings read "file:line: warning: ..."
// so that editors can jump to them.
QString formatReport(const CheckReport &report);

// The report as one object: accepted, count, width, warnings, slots and the rest.
QJsonObject reportToJson(const CheckReport &report);

// `object` as one line of compact JSON (UTF-8, no line end) in which every
// character that acts on a terminal is written as a \uXXXX escape, as JSON
// allows, so that a terminal shows the line as it stands.
QByteArray jsonLine(const QJsonObject &object);

// 0 when every file is accepted, 1 when one is rejected, 2 when one cannot be
// read. Strict: an accepted file with warnings counts as rejected.
int exitStatus(const QList<CheckReport> &reports, bool strict = false);
