#include "ui/commandline.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

Q_DECLARE_METATYPE(CommandLine::Action)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsGiveTheActionAndTheFile_data();
    void argumentsGiveTheActionAndTheFile();
    void programsAnswerTheirCommandLineWithTheRightStatus_data();
    void programsAnswerTheirCommandLineWithTheRightStatus();
};

void tst_CommandLine::argumentsGiveTheActionAndTheFile_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QByteArray>("file");

    using Action = CommandLine::Action;
    QTest::newRow("nothing: the chooser") << QByteArrayList() << Action::Play << QByteArray();
    QTest::newRow("a file") << QByteArrayList{"quiz.txt"} << Action::Play << QByteArray("quiz.txt");
    QTest::newRow("a name that is not UTF-8, byte for byte")
        << QByteArrayList{"sets/\xff\xfequiz.txt"} << Action::Play << QByteArray("sets/\xff\xfequiz.txt");
    QTest::newRow("--help") << QByteArrayList{"--help"} << Action::Help << QByteArray();
    QTest::newRow("-h") << QByteArrayList{"-h"} << Action::Help << QByteArray();
    QTest::newRow("--version") << QByteArrayList{"--version"} << Action::Version << QByteArray();
    QTest::newRow("-v") << QByteArrayList{"-v"} << Action::Version << QByteArray();
    QTest::newRow("--help after a file") << QByteArrayList{"quiz.txt", "--help"} << Action::Help << QByteArray();
    QTest::newRow("-- ends the options") << QByteArrayList{"--", "--odd.txt"} << Action::Play
                                         << QByteArray("--odd.txt");
    QTest::newRow("- alone is a file name") << QByteArrayList{"-"} << Action::Play << QByteArray("-");
    QTest::newRow("unknown long option") << QByteArrayList{"--fullscreen"} << Action::Wrong << QByteArray();
    QTest::newRow("unknown short option") << QByteArrayList{"-x", "quiz.txt"} << Action::Wrong
                                          << QByteArray("quiz.txt");
    QTest::newRow("the toolkit's own options are not taken")
        << QByteArrayList{"-platform", "offscreen"} << Action::Wrong << QByteArray("offscreen");
    QTest::newRow("two files") << QByteArrayList{"a.txt", "b.txt"} << Action::Wrong << QByteArray("a.txt");
}

void tst_CommandLine::argumentsGiveTheActionAndTheFile()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QByteArray, file);

    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    if (action == CommandLine::Action::Play)
        QCOMPARE(line.file, file);
    QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::Wrong);
}

// The real programs, in a folder of their own and with core files allowed:
// each must end by itself with the status given and leave the folder empty.
void tst_CommandLine::programsAnswerTheirCommandLineWithTheRightStatus_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value to set, NAME to unset
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // patterns for the whole output
    QTest::addColumn<QString>("err");

    const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const QString usage = QStringLiteral("Usage: quizgrid \\[FILE\\]\\n(.*\\n)+");
    const QString noDisplayLine = QStringLiteral("quizgrid: there is no display [^\\n]+\\n");
    const QString game = QStringLiteral(QUIZGRID_BINARY);

    QTest::newRow("--help, with no display") << game << QStringList{"--help"} << noDisplay << 0 << usage << QString();
    QTest::newRow("--version, with no display")
        << game << QStringList{"--version"} << noDisplay << 0 << QStringLiteral("quizgrid " QUIZGRID_VERSION "\\n")
        << QString();
    QTest::newRow("unknown option") << game << QStringList{"--bogus"} << QStringList() << 2 << QString()
                                    << "quizgrid: unknown option: --bogus\\n" + usage;
    QTest::newRow("two files") << game << QStringList{"a.txt", "b.txt"} << QStringList() << 2 << QString()
                               << "quizgrid: one question set at a time: b.txt\\n" + usage;
    QTest::newRow("no display") << game << QStringList() << noDisplay << 1 << QString() << noDisplayLine;
    QTest::newRow("no display, with a file") << game << QStringList{"quiz.txt"} << noDisplay << 1 << QString()
                                             << noDisplayLine;
    QTest::newRow("a display that is not there")
        << game << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:64999"} << 1 << QString()
        << noDisplayLine;
    QTest::newRow("a platform that does not exist")
        << game << QStringList() << QStringList{"QT_QPA_PLATFORM=nonesuch"} << 1 << QString() << noDisplayLine;

    const QString editor = QStringLiteral(QUIZGRID_EDITOR);
    const QString editorUsage = QStringLiteral("Usage: quizgrid-edit \\[FILE\\]\\n(.*\\n)+");
    const QString editorVersion = QStringLiteral("quizgrid-edit " QUIZGRID_VERSION "\\n");
    QTest::newRow("editor --help, with no display")
        << editor << QStringList{"--help"} << noDisplay << 0 << editorUsage << QString();
    QTest::newRow("editor --version, with no display")
        << editor << QStringList{"--version"} << noDisplay << 0 << editorVersion << QString();
    QTest::newRow("editor -v") << editor << QStringList{"-v"} << QStringList() << 0 << editorVersion << QString();
    QTest::newRow("editor, unknown option") << editor << QStringList{"--bogus"} << QStringList() << 2 << QString()
                                            << "quizgrid-edit: unknown option: --bogus\\n" + editorUsage;
    QTest::newRow("editor, two files") << editor << QStringList{"a.txt", "b.txt"} << QStringList() << 2 << QString()
                                       << "quizgrid-edit: one question set at a time: b.txt\\n" + editorUsage;
    QTest::newRow("editor, -- before a file, with no display")
        << editor << QStringList{"--", "-odd.txt"} << noDisplay << 1 << QString()
        << QStringLiteral("quizgrid-edit: there is no display [^\\n]+\\n");
    QTest::newRow("editor, no display") << editor << QStringList() << noDisplay << 1 << QString()
                                        << QStringLiteral("quizgrid-edit: there is no display [^\\n]+\\n");
}

void tst_CommandLine::programsAnswerTheirCommandLineWithTheRightStatus()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &change : environment) {
        const qsizetype equals = change.indexOf(QLatin1Char('='));
        if (equals < 0)
            env.remove(change);
        else
            env.insert(change.left(equals), change.mid(equals + 1));
    }
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(dir.path());
    game.setChildProcessModifier([] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &unlimited);
    });
    game.start(program, arguments);
    QVERIFY2(game.waitForFinished(30000), "the program did not end by itself");

    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), status);
    const QString output = QString::fromLocal8Bit(game.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out)).match(output).hasMatch(),
             qPrintable(output));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(err)).match(errors).hasMatch(),
             qPrintable(errors));
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1String(", "))));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
