/*
 * Turns a CheckReport into text for a terminal or a JSON object, and a list of reports into one
 * status number. The text and the JSON are built separately from the same report, so a field meant
 * for both has to be added twice; each works out board sizes from the report's metrics and walks
 * ReferenceScreens. They differ in where file text is made visible: formatReport does it for the
 * width and the warning messages as it writes, while reportToJson keeps them as the report holds
 * them and leaves escaping to jsonLine, which therefore comes last.
 */
#include "review/reportformat.h"

#include "look/metrics.h"
#include "review/mediacheck.h"
#include "review/questioncheck.h"
#include "review/visibletext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString sizeText(QSize size)
{
    return QStringLiteral("%1 × %2").arg(QString::number(size.width()), QString::number(size.height()));
}

// Ends in ": " so that the message can follow directly. A column above 0 is tested first, so
// column 3, row 2 and field "x" give "column 3, row 2, x: " whatever the slot; a warning with
// neither column nor field gives an empty text.
QString placeText(const CheckWarning &warning)
{
    if (warning.column > 0)
        return QStringLiteral("column %1, row %2, %3: ").arg(QString::number(warning.column),
                                                             QString::number(warning.row), warning.field);
    if (warning.field == QLatin1String("header"))
        return QStringLiteral("header item %1: ").arg(warning.slot);
    if (!warning.field.isEmpty())
        return warning.field + QLatin1String(": ");
    return {};
}

// A width whose text is not the plain form of its number shows both: "050" read as 50 gives "050
// (read as 50)". Without a number the text stands in quotes, cut short if long, so that even an
// empty one can be seen.
QString widthText(const CheckReport &report)
{
    if (report.width && QString::number(*report.width) != report.widthText)
        return QStringLiteral("%1 (read as %2)").arg(visibleText(report.widthText), QString::number(*report.width));
    return report.width ? QString::number(*report.width) : quotedExcerpt(report.widthText);
}

QString metricsText(const BoardMetrics &m)
{
    return QStringLiteral("TileSize %1, LeftMargin %2, TopMargin %3, HeaderFont %4, LabelFont %5, QuestionFont %6")
        .arg(QString::number(m.TileSize), QString::number(m.LeftMargin), QString::number(m.TopMargin),
             QString::number(m.HeaderFont), QString::number(m.LabelFont), QString::number(m.QuestionFont));
}

QJsonObject sizeObject(QSize size)
{
    return {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
}

QString verdictName(CheckReport::Verdict verdict)
{
    switch (verdict) {
    case CheckReport::Verdict::Accepted:
        return QStringLiteral("accepted");
    case CheckReport::Verdict::Rejected:
        return QStringLiteral("rejected");
    case CheckReport::Verdict::Unreadable:
        return QStringLiteral("unreadable");
    }
    // Reached only by a value outside the cases above. With no default case, a compiler can warn
    // when a new verdict is not handled.
    return {};
}

} // namespace

QString formatReport(const CheckReport &report)
{
    QString text = report.path + QLatin1String(": ");
    switch (report.verdict) {
    case CheckReport::Verdict::Accepted:
        text += QStringLiteral("accepted, %1 non-empty items\n").arg(report.count);
        break;
    case CheckReport::Verdict::Rejected:
        text += QStringLiteral("rejected: %1\n").arg(report.reason);
        break;
    case CheckReport::Verdict::Unreadable:
        // Returns at once, so an unreadable file gets no width, screen table or warnings.
        return text + QStringLiteral("cannot be read: %1\n").arg(report.reason);
    }

    if (report.metrics) {
        // Both texts go into one arg() call, which fills the places in a single pass; with chained
        // calls, a "%2" inside the file's width text would be taken for a place to fill.
        text += QStringLiteral("  width %1: %2\n").arg(widthText(report), metricsText(*report.metrics));
        text += QStringLiteral("  screen needed: %1 px (board %2, question window %3)\n")
                    .arg(sizeText(screenSizeNeeded(*report.metrics)), sizeText(boardPixelSize(*report.metrics)),
                         sizeText(questionWindowSize(*report.metrics)));
    } else if (isAutoWidth(report.widthText)) {
        text += QStringLiteral("  width auto: the game fits the board to the screen it shows on\n");
    } else if (report.count > 0) {
        // Needs at least one item, so a report that counts none says nothing about a bad width.
        text += QStringLiteral("  width %1 %2: the game will fit the board to the screen it shows on "
                               "instead\n")
                    .arg(widthText(report), report.widthProblem);
    }
    text += QStringLiteral("  largest width that fits each screen as written, and the width auto fills it "
                           "with (a little less where a panel takes room):\n");
    for (const QSize screen : ReferenceScreens) {
        const qint16 largest = largestFittingWidth(screen);
        text += QStringLiteral("    %1: %2").arg(sizeText(screen), QString::number(largest));
        // Where the largest width yields no metrics, the sizes are left out and the line goes on
        // with the auto width.
        if (const auto metrics = boardMetrics(largest))
            text += QStringLiteral(" (TileSize %1, LabelFont %2, QuestionFont %3)")
                        .arg(QString::number(metrics->TileSize), QString::number(metrics->LabelFont),
                             QString::number(metrics->QuestionFont));
        text += QStringLiteral("; auto %1").arg(placedToFill(screen).metrics.W);
        if (report.metrics) {
            if (const QString misfit = widthMisfitText(*report.metrics, screen); !misfit.isEmpty())
                text += QStringLiteral("; ") + misfit;
        }
        text += u'\n';
    }

    if (const QString media = mediaSummary(report.media); !media.isEmpty())
        text += QStringLiteral("  ") + media + u'\n';

    // Running visibleText() twice does no harm: its escapes are plain ASCII, which a second pass
    // leaves alone.
    for (const CheckWarning &warning : report.warnings) {
        // Messages quote file text made visible already; this keeps it so for any that does not.
        text += QStringLiteral("%1:%2: warning: %3%4\n")
                    .arg(report.path, QString::number(warning.line), placeText(warning), visibleText(warning.message));
    }
    if (report.warnings.isEmpty())
        text += QStringLiteral("  no warnings\n");
    return text;
}

QJsonObject reportToJson(const CheckReport &report)
{
    // Each key set directly on this object is present whatever the verdict, with null where there
    // is no value, so a reader need not test for missing keys. Only the entries under "warnings"
    // leave keys out.
    QJsonObject object;
    object[QStringLiteral("path")] = report.path;
    object[QStringLiteral("status")] = verdictName(report.verdict);
    object[QStringLiteral("accepted")] = report.verdict == CheckReport::Verdict::Accepted;
    object[QStringLiteral("reason")] = report.reason.isEmpty() ? QJsonValue() : QJsonValue(report.reason);
    object[QStringLiteral("count")] = report.count;
    object[QStringLiteral("ignoredItems")] = report.ignoredItems;

    object[QStringLiteral("widthText")] = report.count > 0 ? QJsonValue(report.widthText) : QJsonValue();
    // Metrics decide whether the number appears: a width that yields none is null here and can be
    // seen only in "widthText". Reading *report.width relies on metrics never being set without a
    // width.
    object[QStringLiteral("width")] = report.metrics ? QJsonValue(*report.width) : QJsonValue();
    object[QStringLiteral("widthProblem")] = report.widthProblem.isEmpty() ? QJsonValue()
                                                                          : QJsonValue(report.widthProblem);
    if (report.metrics) {
        const BoardMetrics &m = *report.metrics;
        object[QStringLiteral("metrics")] = QJsonObject{
            {QStringLiteral("W"), m.W},
            {QStringLiteral("TileSize"), m.TileSize},
            {QStringLiteral("LeftMargin"), m.LeftMargin},
            {QStringLiteral("TopMargin"), m.TopMargin},
            {QStringLiteral("HeaderFont"), m.HeaderFont},
            {QStringLiteral("LabelFont"), m.LabelFont},
            {QStringLiteral("QuestionFont"), m.QuestionFont},
        };
        object[QStringLiteral("board")] = sizeObject(boardPixelSize(m));
        object[QStringLiteral("questionWindow")] = sizeObject(questionWindowSize(m));
    } else {
        object[QStringLiteral("metrics")] = QJsonValue();
        object[QStringLiteral("board")] = QJsonValue();
        object[QStringLiteral("questionWindow")] = QJsonValue();
    }
    // Both objects share keys such as "1920x1080", with a plain x where the text form has ×.
    // Without metrics "fitsScreen" keeps its keys but holds null, not false, as there is no board
    // to judge.
    QJsonObject fits;
    QJsonObject fitsScreens;
    for (const QSize screen : ReferenceScreens) {
        const QString key = QStringLiteral("%1x%2").arg(QString::number(screen.width()),
                                                        QString::number(screen.height()));
        fits[key] = largestFittingWidth(screen);
        fitsScreens[key] = report.metrics ? QJsonValue(widthFits(*report.metrics, screen, screen)) : QJsonValue();
    }
    object[QStringLiteral("largestFittingWidth")] = fits;
    object[QStringLiteral("fitsScreen")] = fitsScreens;

    QJsonArray warnings;
    for (const CheckWarning &warning : report.warnings) {
        QJsonObject entry{
            {QStringLiteral("kind"), QString(warningKindName(warning.kind))},
            {QStringLiteral("line"), warning.line},
            {QStringLiteral("message"), warning.message},
        };
        // Slots count from 0 and a negative one means none, while columns count from 1 and 0 means
        // none; hence the two different tests. The field is written only along with a slot.
        if (warning.slot >= 0) {
            entry[QStringLiteral("slot")] = warning.slot;
            entry[QStringLiteral("field")] = warning.field;
        }
        if (warning.column > 0) {
            entry[QStringLiteral("column")] = warning.column;
            entry[QStringLiteral("row")] = warning.row;
        }
        if (!warning.suggestion.isEmpty())
            entry[QStringLiteral("suggestion")] = warning.suggestion;
        warnings.append(entry);
    }
    object[QStringLiteral("warnings")] = warnings;
    object[QStringLiteral("media")] = mediaToJson(report.media);
    object[QStringLiteral("slots")] = QJsonArray::fromStringList(report.items);
    return object;
}

QByteArray jsonLine(const QJsonObject &object)
{
    // Such characters stand only inside strings, where an escape means the same.
    const QString compact = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString line;
    line.reserve(compact.size());
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const QChar c = compact.at(i);
        // A character beyond the first plane is judged whole, and escaped as JSON has it, by its halves.
        const bool pair = c.isHighSurrogate() && i + 1 < compact.size() && compact.at(i + 1).isLowSurrogate();
        const char32_t whole = pair ? QChar::surrogateToUcs4(c, compact.at(i + 1)) : c.unicode();
        const qsizetype units = pair ? 2 : 1;
        if (c != u'\n' && actsOnTerminal(whole)) {
            for (qsizetype k = 0; k < units; ++k)
                line += QStringLiteral("\\u%1").arg(uint(compact.at(i + k).unicode()), 4, 16, QLatin1Char('0'));
        } else {
            line += QStringView(compact).sliced(i, units);
        }
        // The loop's own step adds the last one, so a pair moves on by two and its low half is not
        // judged again.
        i += units - 1;
    }
    return line.toUtf8();
}

// The worst report decides, whatever the order: qMax keeps a rejected file from lowering an
// earlier 2 to 1. An empty list gives 0.
int exitStatus(const QList<CheckReport> &reports, bool strict)
{
    int status = 0;
    for (const CheckReport &report : reports) {
        if (report.verdict == CheckReport::Verdict::Unreadable)
            status = 2;
        else if (report.verdict == CheckReport::Verdict::Rejected || (strict && !report.warnings.isEmpty()))
            status = qMax(status, 1);
    }
    return status;
}
