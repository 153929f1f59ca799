// libFuzzer target for the checker's report on any file.
//
// Each input is a data file, checked as quizgrid-check checks it (without
// captions, which need a display's fonts). Its text report must hold no
// character that acts on a terminal but its line ends, and every warning line
// must start with the file's path and line; the JSON report must parse back
// with every item read in its slots and every warning with its place (an
// item's own warnings always with a slot and its field).
// Any broken rule aborts, which libFuzzer reports as a crash.

#include "fuzzrules.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"
#include "review/visibletext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

namespace {

MemoryFile &memoryFile()
{
    static MemoryFile file;
    return file;
}

void checkText(const CheckReport &report)
{
    const QString text = formatReport(report);
    require(text.startsWith(report.path + QLatin1String(": ")), "the report starts with the path");
    require(text.endsWith(u'\n'), "the report ends its last line");
    for (const char32_t c : text.toUcs4())
        require(c == u'\n' || !actsOnTerminal(c), "the text report holds nothing that acts on a terminal");
    require(wholeCharacters(text), "the text report holds whole characters");

    const QStringList lines = text.split(u'\n');
    qsizetype warningLines = 0;
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(QLatin1String(": warning: "));
        if (at < 0)
            continue;
        ++warningLines;
        require(line.startsWith(report.path + u':'), "a warning line starts with the path");
        const QStringView number = QStringView(line).sliced(report.path.size() + 1, at - report.path.size() - 1);
        bool isNumber = false;
        const int lineNumber = number.toInt(&isNumber);
        require(isNumber && lineNumber >= 0, "a warning line gives its line number after the path");
    }
    require(warningLines == report.warnings.size(), "one line for each warning");
}

void checkJson(const CheckReport &report)
{
    const QByteArray line = jsonLine(reportToJson(report));
    require(!line.contains('\n'), "JSON on one line");
    const QString text = QString::fromUtf8(line);
    for (const char32_t c : text.toUcs4())
        require(!actsOnTerminal(c), "JSON holds nothing that acts on a terminal");

    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
    require(error.error == QJsonParseError::NoError, "JSON parses back");
    const QJsonArray slotsRead = object[QLatin1String("slots")].toArray();
    require(slotsRead.size() == report.items.size(), "JSON has every slot read");
    for (qsizetype i = 0; i < slotsRead.size(); ++i)
        require(slotsRead.at(i).toString() == report.items.at(i), "JSON has every item as read");
    const QJsonArray warnings = object[QLatin1String("warnings")].toArray();
    require(warnings.size() == report.warnings.size(), "JSON has every warning");
    for (qsizetype i = 0; i < warnings.size(); ++i) {
        const QJsonObject warning = warnings.at(i).toObject();
        const CheckWarning &expected = report.warnings.at(i);
        require(warning[QLatin1String("kind")].toString() == QString(warningKindName(expected.kind)),
                "JSON names the warning's kind");
        require(warning[QLatin1String("line")].toInt(-1) == expected.line, "JSON gives the warning's line");
        require(warning[QLatin1String("message")].toString() == expected.message, "JSON gives the message");
        require(warning[QLatin1String("slot")].toInt(-1) == expected.slot, "JSON gives the warning's slot");
        // These concern one item, wherever a shift has moved it.
        if (expected.kind == CheckWarning::Kind::DroppedText || expected.kind == CheckWarning::Kind::BrokenCharacter)
            require(expected.slot >= 0 && !warning[QLatin1String("field")].toString().isEmpty(),
                    "an item's warning gives its slot and field");
    }
    require(object[QLatin1String("count")].toInt(-1) == report.count, "JSON gives the count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    memoryFile().write(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const CheckReport report = checkFile(memoryFile().path());
    require(report.verdict != CheckReport::Verdict::Unreadable, "a regular file is read");
    require(report.count == report.items.size(), "the count is the items read");
    require((report.verdict == CheckReport::Verdict::Accepted) == (report.count == 186), "accepted exactly at 186");
    for (const QString &item : report.items)
        require(wholeCharacters(item), "no lone surrogate in an item");
    checkText(report);
    checkJson(report);
    return 0;
}
