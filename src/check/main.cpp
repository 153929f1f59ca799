#include "data/questionset.h"
#include "data/select.h"
#include "look/hostsheet.h"
#include "review/filereason.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"
#include "review/visibletext.h"
#include "ui/commandline.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// --host-sheet: the one file's questions and answers as a PDF, when the game
// accepts the file. The exit status is the checker's, and 2 when the PDF
// cannot be written.
int writeSheet(const QString &pdf, const QByteArray &path, QTextStream &out)
{
    QTextStream err(stderr);
    QuestionSet items;
    const ReadResult result = readQuestionSetFile(path, items);
    // Names as the checker's reports show them: nothing in them acts on the terminal.
    const QString name = displayPath(path);
    const QString shownPdf = displayPath(QFile::encodeName(pdf));
    if (result.status != ReadResult::Status::Read) {
        err << name << ": cannot be read: " << unreadableReason(path, result) << "; no host sheet written\n";
        return 2;
    }
    if (!result.accepted()) {
        err << name << ": rejected: " << result.count << " non-empty items; a question set needs "
            << QuestionSet::ItemCount << "; no host sheet written\n";
        return 1;
    }
    QString error;
    const QFileInfo set(QFile::decodeName(path));
    const int pages = writeHostSheet(pdf, items, set.fileName(), QLocale::system(), &error, set.absolutePath());
    if (pages == 0) {
        err << shownPdf << ": cannot be written: " << error << '\n';
        return 2;
    }
    out << shownPdf << ": host sheet of " << name << ", " << pages << (pages == 1 ? " page" : " pages") << '\n';
    return 0;
}

} // namespace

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
        .timer = false,
        .files = CommandLineOptions::Files::AtLeastOne,
        .values = {{QStringLiteral("host-sheet"), QStringLiteral("OUT.pdf"),
                    QStringLiteral("write the one FILE's questions and answers as a PDF to print")}}};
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
    if (line.values.contains(QStringLiteral("host-sheet"))) {
        if (line.files.size() != 1) {
            QTextStream(stderr) << "quizgrid-check: --host-sheet takes one question set\n";
            return 2;
        }
        return writeSheet(QFile::decodeName(line.values.value(QStringLiteral("host-sheet"))), line.file, out);
    }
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
