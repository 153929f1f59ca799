// Reads, checks or fits with little memory to spare, as a fresh process, so
// that only what the work itself allocates can run out.
//   littlememory MARGIN read|trace PATH  exits with the status times 2, plus 1 when accepted
//   littlememory MARGIN check PATH       prints the checker's report
//   littlememory MARGIN caption LENGTH   prints "SIZE ELIDED LINES" of a tile's caption that long
//   littlememory MARGIN edit PATH        prints why the editor cannot open the set, or "opened"
#include "common/memorylimit.h"
#include "data/questionset.h"
#include "data/select.h"
#include "edit/questionsetdocument.h"
#include "look/caption.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 126;
    const long long margin = std::atoll(argv[1]);
    const QByteArray mode = argv[2];
    const QByteArray argument = argv[3];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkitArgc = 1;
    QGuiApplication app(toolkitArgc, argv);
    QTextStream out(stdout);

    if (mode == "caption") {
        // Words of seven letters, as a caption runs on, built before the limit.
        QString caption;
        for (qsizetype i = 0, length = argument.toLongLong(); i < length; ++i)
            caption += i % 8 == 7 ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(24);
        // Fonts found and loaded before the limit, as a running game has them.
        fitCaption(QStringLiteral("Science"), font, QSize(150, 150));
        if (!limitAddressSpace(margin))
            return 125;
        const FittedCaption fitted = fitCaption(caption, font, QSize(150, 150));
        out << fitted.pointSize << ' ' << int(fitted.elided) << ' ' << fitted.lines.size() << '\n';
        return 0;
    }

    if (!limitAddressSpace(margin))
        return 125;
    if (mode == "edit") {
        QuestionSetDocument document;
        const QuestionSetDocument::OpenResult opened = document.open(QFile::decodeName(argument));
        out << (opened.opened ? QStringLiteral("opened") : opened.error) << '\n';
        return 0;
    }
    if (mode == "check") {
        out << formatReport(checkFile(argument));
        return 0;
    }
    QuestionSet set;
    ReadTrace trace;
    const ReadResult result = readQuestionSetFile(argument, set, mode == "trace" ? &trace : nullptr);
    return int(result.status) * 2 + (result.accepted() ? 1 : 0);
}
