// Reads or checks a question set with little memory to spare, as a fresh
// process, so that only what the reading itself allocates can run out.
//   littlememory MARGIN read|trace PATH  exits with the status times 2, plus 1 when accepted
//   littlememory MARGIN check PATH       prints the checker's report
#include "common/memorylimit.h"
#include "data/questionset.h"
#include "data/select.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 126;
    QCoreApplication app(argc, argv);
    const QByteArray path = argv[3];
    QuestionSet set;
    ReadTrace trace;
    QTextStream out(stdout);
    if (!limitAddressSpace(std::atoll(argv[1])))
        return 125;

    if (std::strcmp(argv[2], "check") == 0) {
        const CheckReport report = checkFile(path);
        out << formatReport(report);
        return 0;
    }
    const ReadResult result = readQuestionSetFile(path, set, std::strcmp(argv[2], "trace") == 0 ? &trace : nullptr);
    return int(result.status) * 2 + (result.accepted() ? 1 : 0);
}
