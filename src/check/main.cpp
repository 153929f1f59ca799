#include "check/questioncheck.h"
#include "check/reportformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quizgrid-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIZGRID_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads Quiz Grid question sets as the game does and says whether it accepts them, how it\n"
                       "lays them out, and what looks wrong.\n\n"
                       "Exit status: 0 when every file is accepted, 1 when one is rejected, 2 when one cannot\n"
                       "be read."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object a line for each file, with the items read."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Question sets to check."),
                                 QStringLiteral("FILE..."));
    // Exit statuses 1 and 2 speak of the files; a wrong option counts as a
    // file that cannot be read, not as a rejected one.
    if (!parser.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << parser.errorText() << "\n\n" << parser.helpText();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << '\n';
        return 0;
    }

    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }

    QTextStream out(stdout);
    QList<CheckReport> reports;
    for (const QString &path : paths) {
        reports.append(checkQuestionSet(path));
        if (parser.isSet(json))
            out << QJsonDocument(reportToJson(reports.last())).toJson(QJsonDocument::Compact) << "\n";
        else
            out << formatReport(reports.last());
        out.flush();
    }
    return exitStatus(reports);
}
