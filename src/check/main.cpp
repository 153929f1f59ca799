#include "review/questioncheck.h"
#include "review/reportformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

namespace {

// The file arguments as the file system's bytes: Qt decodes arguments, and a
// name that is not valid UTF-8 would not survive that. No option takes a value.
QList<QByteArray> fileArguments(const QList<QByteArray> &arguments)
{
    QList<QByteArray> files;
    bool optionsEnded = false;
    for (const QByteArray &argument : arguments.mid(1)) {
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || !argument.startsWith('-') || argument == "-")
            files.append(argument);
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    QList<QByteArray> rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QByteArray(argv[i]));

    // Fonts for measuring captions, without a display: the checker shows no
    // window. What the platform says about itself is no concern of the presenter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            QTextStream(stderr) << message << '\n';
    });
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quizgrid-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIZGRID_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads Quiz Grid question sets as the game does and says whether it accepts them, how it\n"
                       "lays them out, and what looks wrong.\n\n"
                       "Exit status: 0 when every file is accepted, 1 when one is rejected, 2 when one cannot\n"
                       "be read; with --strict, an accepted file with warnings counts as rejected."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object a line for each file, with the items read."));
    parser.addOption(json);
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("Exit with status 1 when a file is accepted but has warnings."));
    parser.addOption(strict);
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

    QList<QByteArray> paths = fileArguments(rawArguments);
    if (paths.size() != parser.positionalArguments().size()) {
        paths.clear();
        for (const QString &path : parser.positionalArguments())
            paths.append(QFile::encodeName(path));
    }
    if (paths.isEmpty()) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }

    QTextStream out(stdout);
    QList<CheckReport> reports;
    for (const QByteArray &path : paths) {
        reports.append(checkFile(path));
        if (parser.isSet(json))
            out << QJsonDocument(reportToJson(reports.last())).toJson(QJsonDocument::Compact) << "\n";
        else
            out << formatReport(reports.last());
        out.flush();
    }
    return exitStatus(reports, parser.isSet(strict));
}
