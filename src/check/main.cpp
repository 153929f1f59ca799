#include "review/questioncheck.h"
#include "review/reportformat.h"
#include "ui/commandline.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>

int main(int argc, char *argv[])
{
    const QString summary = QStringLiteral(
        "Reads Quiz Grid question sets as the game does and says whether it accepts them, how it\n"
        "lays them out, and what looks wrong.\n\n"
        "Exit status: 0 when every file is accepted, 1 when one is rejected, 2 when one cannot\n"
        "be read or the command line is wrong; with --strict, an accepted file with warnings\n"
        "counts as rejected.\n");
    const CommandLineOptions options{
        .flags = {{QStringLiteral("json"), QStringLiteral("print one JSON object a line for each file, with the items "
                                                          "read")},
                  {QStringLiteral("strict"), QStringLiteral("exit with status 1 when a file is accepted but has "
                                                            "warnings")}},
        .teams = false,
        .files = CommandLineOptions::Files::AtLeastOne};
    // Exit statuses 1 and 2 speak of the files: a wrong command line gives 2,
    // as a file that cannot be read does, never the 1 of a rejected file.
    CommandLine line;
    if (const std::optional<int> status = answerCommandLine(argc, argv, "quizgrid-check", summary, line, options))
        return *status;

    // Fonts for measuring captions, without a display: the checker shows no
    // window. What the platform says about itself is no concern of the presenter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            QTextStream(stderr) << message << '\n';
    });
    // The toolkit is given no arguments: a file named like one of its own
    // options, after "--", is still a file.
    int toolkitArgc = 1;
    QGuiApplication app(toolkitArgc, argv);

    QTextStream out(stdout);
    QList<CheckReport> reports;
    for (const QByteArray &path : std::as_const(line.files)) {
        reports.append(checkFile(path));
        if (line.isSet(QStringLiteral("json")))
            out << jsonLine(reportToJson(reports.last())) << "\n";
        else
            out << formatReport(reports.last());
        out.flush();
    }
    return exitStatus(reports, line.isSet(QStringLiteral("strict")));
}
