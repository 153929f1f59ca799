/*
 * Tests the command line twice over: as a function and through the finished programs. The first
 * four tests hand byte arrays to parseCommandLine() and look at the action, files, flags, values
 * and error it returns, with different options for programs that take different arguments. The
 * last one starts the game, the editor and the checker as processes and compares exit status and
 * the whole of both outputs. Across its rows, status 0 means the question was answered, 2 a wrong
 * command line, and 1 that there is no display.
 */
#include "ui/commandline.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// Lets the enum be used as a column of the test tables.
Q_DECLARE_METATYPE(CommandLine::Action)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsGiveTheActionAndTheFile_data();
    void argumentsGiveTheActionAndTheFile();
    void flagsAndManyFilesAreTaken_data();
    void flagsAndManyFilesAreTaken();
    void optionValuesAreTakenAsGiven_data();
    void optionValuesAreTakenAsGiven();
    void timerIsTakenInItsBounds_data();
    void timerIsTakenInItsBounds();
    void programsAnswerTheirCommandLineWithTheRightStatus_data();
    void programsAnswerTheirCommandLineWithTheRightStatus();
};

void tst_CommandLine::argumentsGiveTheActionAndTheFile_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("teams");

    using Action = CommandLine::Action;
    QTest::newRow("nothing: the chooser") << QByteArrayList() << Action::Play << QByteArray() << QStringList();
    QTest::newRow("a file") << QByteArrayList{"quiz.txt"} << Action::Play << QByteArray("quiz.txt") << QStringList();
    // The name is kept as bytes because 0xff and 0xfe are not valid UTF-8; decoding it to a
    // QString and back would give another name, and the file would not be found.
    QTest::newRow("a name that is not UTF-8, byte for byte")
        << QByteArrayList{"sets/\xff\xfequiz.txt"} << Action::Play << QByteArray("sets/\xff\xfequiz.txt") << QStringList();
    QTest::newRow("--help") << QByteArrayList{"--help"} << Action::Help << QByteArray() << QStringList();
    QTest::newRow("-h") << QByteArrayList{"-h"} << Action::Help << QByteArray() << QStringList();
    QTest::newRow("--version") << QByteArrayList{"--version"} << Action::Version << QByteArray() << QStringList();
    QTest::newRow("-v") << QByteArrayList{"-v"} << Action::Version << QByteArray() << QStringList();
    QTest::newRow("--help after a file") << QByteArrayList{"quiz.txt", "--help"} << Action::Help << QByteArray() << QStringList();
    // What follows "--" is a file name even if it begins with dashes.
    QTest::newRow("-- ends the options") << QByteArrayList{"--", "--odd.txt"} << Action::Play
                                         << QByteArray("--odd.txt") << QStringList();
    QTest::newRow("- alone is a file name") << QByteArrayList{"-"} << Action::Play << QByteArray("-") << QStringList();
    QTest::newRow("unknown long option") << QByteArrayList{"--fullscreen"} << Action::Wrong << QByteArray() << QStringList();
    QTest::newRow("unknown short option") << QByteArrayList{"-x", "quiz.txt"} << Action::Wrong
                                          << QByteArray("quiz.txt") << QStringList();
    // Qt knows -platform, but the parser treats it as any other unknown option.
    QTest::newRow("the toolkit's own options are not taken")
        << QByteArrayList{"-platform", "offscreen"} << Action::Wrong << QByteArray("offscreen") << QStringList();
    QTest::newRow("two files") << QByteArrayList{"a.txt", "b.txt"} << Action::Wrong << QByteArray("a.txt") << QStringList();
    // A wrong command line wins over --help and --version, whichever comes first; the next two
    // rows hold the same rule for the other order and for a file too many.
    QTest::newRow("--help before an unknown option") << QByteArrayList{"--help", "--bogus"} << Action::Wrong
                                                     << QByteArray() << QStringList();
    QTest::newRow("--version after an unknown option") << QByteArrayList{"-x", "--version"} << Action::Wrong
                                                       << QByteArray() << QStringList();
    QTest::newRow("--help with two files") << QByteArrayList{"a.txt", "--help", "b.txt"} << Action::Wrong
                                           << QByteArray("a.txt") << QStringList();
    // Between two questions that are both valid, the first one given decides.
    QTest::newRow("--version then --help: the first") << QByteArrayList{"-v", "-h"} << Action::Version
                                                      << QByteArray() << QStringList();
    const QStringList three{"Red", "Blue", "Green"};
    // Names are trimmed and empty ones dropped: " Red, Blue,,Green" gives three teams, not four.
    QTest::newRow("--teams and a file") << QByteArrayList{"--teams", " Red, Blue,,Green", "quiz.txt"} << Action::Play
                                        << QByteArray("quiz.txt") << three;
    QTest::newRow("--teams=, after the file") << QByteArrayList{"quiz.txt", "--teams=Red,Blue,Green"} << Action::Play
                                              << QByteArray("quiz.txt") << three;
    // Eight teams are the most; the next row goes one over.
    QTest::newRow("eight teams") << QByteArrayList{"--teams", "1,2,3,4,5,6,7,8"} << Action::Play << QByteArray()
                                 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("nine teams") << QByteArrayList{"--teams", "1,2,3,4,5,6,7,8,9"} << Action::Wrong << QByteArray()
                                << QStringList();
    QTest::newRow("--teams with nothing after it") << QByteArrayList{"quiz.txt", "--teams"} << Action::Wrong
                                                   << QByteArray() << QStringList();
    // Two blanks around a comma leave no name once trimmed, and an empty list is an error, not a
    // game without teams.
    QTest::newRow("--teams naming no team") << QByteArrayList{"--teams", " , "} << Action::Wrong << QByteArray()
                                            << QStringList();
    // Both spellings, with a space and with "=", count as the same option, so the second is a
    // repeat.
    QTest::newRow("--teams twice") << QByteArrayList{"--teams", "Red", "--teams=Blue"} << Action::Wrong
                                   << QByteArray() << QStringList();
    // The word after --teams belongs to it even when it looks like a file, so no file is left
    // over.
    QTest::newRow("the list is not taken for the file") << QByteArrayList{"--teams", "a.txt"} << Action::Play
                                                        << QByteArray() << QStringList{"a.txt"};
    QTest::newRow("after --, --teams is a file name") << QByteArrayList{"--", "--teams"} << Action::Play
                                                      << QByteArray("--teams") << QStringList();
}

void tst_CommandLine::argumentsGiveTheActionAndTheFile()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, teams);

    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    // File and teams are compared for Play alone; in the rows with another action those two
    // columns are not checked.
    if (action == CommandLine::Action::Play) {
        QCOMPARE(line.file, file);
        QCOMPARE(line.teams, teams);
    }
    // Holds in both directions: a wrong command line has an error text, and a good one has none.
    QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::Wrong);
}

// A program of flags and one file or more, as the checker is.
void tst_CommandLine::flagsAndManyFilesAreTaken_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QStringList>("flags");

    using Action = CommandLine::Action;
    // Flags may stand on either side of the files. They are returned without their dashes, and
    // here in the order given.
    QTest::newRow("flags before and after files")
        << QByteArrayList{"--json", "a.txt", "b.txt", "--strict"} << Action::Play << QByteArrayList{"a.txt", "b.txt"}
        << QStringList{"json", "strict"};
    QTest::newRow("a flag after -- is a file") << QByteArrayList{"--", "--json"} << Action::Play
                                               << QByteArrayList{"--json"} << QStringList();
    QTest::newRow("a name that is not UTF-8, byte for byte")
        << QByteArrayList{"a.txt", "\xff.txt"} << Action::Play << QByteArrayList{"a.txt", "\xff.txt"} << QStringList();
    // The missing file makes it wrong, yet the flag read before that is still returned.
    QTest::newRow("no file") << QByteArrayList{"--json"} << Action::Wrong << QByteArrayList() << QStringList{"json"};
    // A flag must match in full: "--jsonl" does not pass as "--json". The file after it is still
    // collected, so reading goes on past the first error.
    QTest::newRow("a flag of another program") << QByteArrayList{"--jsonl", "a.txt"} << Action::Wrong
                                               << QByteArrayList{"a.txt"} << QStringList();
    QTest::newRow("--help needs no file") << QByteArrayList{"--help"} << Action::Help << QByteArrayList()
                                          << QStringList();
}

void tst_CommandLine::flagsAndManyFilesAreTaken()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, flags);

    // A flag is a name and a second string, left empty because these tests do not look at it.
    const CommandLineOptions options{.flags = {{QStringLiteral("json"), QString()}, {QStringLiteral("strict"), QString()}},
                                     .teams = false,
                                     .files = CommandLineOptions::Files::AtLeastOne};
    const CommandLine line = parseCommandLine(arguments, options);
    QCOMPARE(line.action, action);
    // Files and flags are compared for wrong command lines too, not just for Play as in the first
    // test.
    QCOMPARE(line.files, files);
    QCOMPARE(line.flags, flags);
    QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::Wrong);
}

// The checker's --host-sheet OUT.pdf: a value is never taken for a file.
void tst_CommandLine::optionValuesAreTakenAsGiven_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArray>("sheet"); // empty: not given

    using Action = CommandLine::Action;
    QTest::newRow("value after the option") << QByteArrayList{"--host-sheet", "out.pdf", "a.txt"} << Action::Play
                                            << QByteArrayList{"a.txt"} << QByteArray("out.pdf");
    QTest::newRow("value after =, behind the file") << QByteArrayList{"a.txt", "--host-sheet=\xffout.pdf"} << Action::Play
                                                    << QByteArrayList{"a.txt"} << QByteArray("\xffout.pdf");
    // The word after the option is its value whatever it looks like, so "--json" is the sheet's
    // name here and not the flag.
    QTest::newRow("a value that looks like an option") << QByteArrayList{"--host-sheet", "--json", "a.txt"}
                                                       << Action::Play << QByteArrayList{"a.txt"} << QByteArray("--json");
    QTest::newRow("no value") << QByteArrayList{"a.txt", "--host-sheet"} << Action::Wrong << QByteArrayList{"a.txt"}
                              << QByteArray();
    // The first value stays when the option is repeated; "b.pdf" does not replace "a.pdf".
    QTest::newRow("given twice") << QByteArrayList{"--host-sheet", "a.pdf", "--host-sheet=b.pdf", "a.txt"}
                                 << Action::Wrong << QByteArrayList{"a.txt"} << QByteArray("a.pdf");
    // After "--" the option's own name is a file like any other, and no value is recorded.
    QTest::newRow("after --, a file") << QByteArrayList{"--", "--host-sheet", "a.txt"} << Action::Play
                                      << QByteArrayList{"--host-sheet", "a.txt"} << QByteArray();
}

void tst_CommandLine::optionValuesAreTakenAsGiven()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArray, sheet);

    const CommandLineOptions options{.flags = {{QStringLiteral("json"), QString()}},
                                     .teams = false,
                                     .files = CommandLineOptions::Files::AtLeastOne,
                                     .values = {{QStringLiteral("host-sheet"), QStringLiteral("OUT.pdf"), QString()}}};
    const CommandLine line = parseCommandLine(arguments, options);
    QCOMPARE(line.action, action);
    QCOMPARE(line.files, files);
    // An option that was not given reads as an empty value, which is what the rows without a sheet
    // expect.
    QCOMPARE(line.values.value(QStringLiteral("host-sheet")), sheet);
}

// --timer SECONDS: the countdown of the game and the editor.
void tst_CommandLine::timerIsTakenInItsBounds_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("taken"); // by a program that has the option
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("error");

    // The value as typed is added to this text, so each row also shows that it is repeated
    // unchanged in the message.
    const QString bounds = QStringLiteral("--timer takes whole seconds from 5 to 600: ");
    QTest::newRow("the least") << QByteArrayList{"--timer", "5"} << true << QByteArray() << 5 << QString();
    QTest::newRow("the most, after =") << QByteArrayList{"--timer=600"} << true << QByteArray() << 600 << QString();
    QTest::newRow("with a file and teams") << QByteArrayList{"quiz.txt", "--timer", "30", "--teams", "A,B"} << true
                                           << QByteArray("quiz.txt") << 30 << QString();
    // Read as decimal whatever the leading zeros: 0045 is 45, not an octal number.
    QTest::newRow("leading zeros") << QByteArrayList{"--timer", "0045"} << true << QByteArray() << 45 << QString();
    // The first 60 is the option's value and the second is a file of that name.
    QTest::newRow("the value is not taken for the file")
        << QByteArrayList{"--timer", "60", "60"} << true << QByteArray("60") << 60 << QString();
    QTest::newRow("one short of the least") << QByteArrayList{"--timer", "4"} << false << QByteArray() << 0
                                            << bounds + "4";
    QTest::newRow("one over the most") << QByteArrayList{"--timer=601"} << false << QByteArray() << 0 << bounds + "601";
    QTest::newRow("zero") << QByteArrayList{"--timer", "0"} << false << QByteArray() << 0 << bounds + "0";
    // The value is taken although it begins with a dash, so the error speaks of the bounds and not
    // of an unknown option.
    QTest::newRow("negative") << QByteArrayList{"--timer", "-30"} << false << QByteArray() << 0 << bounds + "-30";
    // Even a plus sign is refused, though 30 itself is within the bounds.
    QTest::newRow("a sign") << QByteArrayList{"--timer", "+30"} << false << QByteArray() << 0 << bounds + "+30";
    QTest::newRow("a unit") << QByteArrayList{"--timer", "30s"} << false << QByteArray() << 0 << bounds + "30s";
    QTest::newRow("minutes and seconds") << QByteArrayList{"--timer", "1:30"} << false << QByteArray() << 0
                                         << bounds + "1:30";
    // The value is not trimmed, unlike the names of teams.
    QTest::newRow("a space") << QByteArrayList{"--timer", " 30"} << false << QByteArray() << 0 << bounds + " 30";
    QTest::newRow("a fraction") << QByteArrayList{"--timer", "30.5"} << false << QByteArray() << 0 << bounds + "30.5";
    // This is 2 to the power of 32, plus 30. Cut to 32 bits it would be 30 and pass as a good
    // value, so an overflow must be noticed.
    QTest::newRow("digits past int") << QByteArrayList{"--timer", "4294967326"} << false << QByteArray() << 0
                                     << bounds + "4294967326";
    // An empty value was given here, so the bounds message ends after its colon and space; with no
    // value at all, as in the next row, the message is another one.
    QTest::newRow("empty after =") << QByteArrayList{"--timer="} << false << QByteArray() << 0 << bounds;
    QTest::newRow("nothing after it") << QByteArrayList{"quiz.txt", "--timer"} << false << QByteArray() << 0
                                      << "--timer needs SECONDS, from 5 to 600";
    // A repeat is an error even when both values agree.
    QTest::newRow("twice") << QByteArrayList{"--timer", "30", "--timer=30"} << false << QByteArray() << 0
                           << "--timer once";
    // No seconds were given, and the timer then stays at 0.
    QTest::newRow("after --, a file name") << QByteArrayList{"--", "--timer"} << true << QByteArray("--timer") << 0
                                           << QString();
}

void tst_CommandLine::timerIsTakenInItsBounds()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, taken);
    QFETCH(QByteArray, file);
    QFETCH(int, seconds);
    QFETCH(QString, error);

    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, taken ? CommandLine::Action::Play : CommandLine::Action::Wrong);
    // Compared in full for good rows too, where the error must be empty.
    QCOMPARE(line.error, error);
    if (taken) {
        QCOMPARE(line.timer, seconds);
        QCOMPARE(line.file, file);
    }
    // The checker has no countdown: the option is unknown there.
    const CommandLineOptions checker{
        .flags = {}, .teams = false, .timer = false, .files = CommandLineOptions::Files::AtLeastOne};
    // A file is put in front because this program needs at least one; without it, a missing file
    // could be the error instead of the option.
    const CommandLine checked = parseCommandLine(QByteArrayList{"a.txt"} + arguments, checker);
    // Rows that begin with a file or with "--" are left out here; after "--", for one, --timer is
    // a file name and no option at all.
    if (arguments.first().startsWith("--timer")) {
        QCOMPARE(checked.action, CommandLine::Action::Wrong);
        QVERIFY2(checked.error.startsWith(QLatin1String("unknown option: ")), qPrintable(checked.error));
    }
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

    // Names without "=" are removed from the environment. QT_QPA_PLATFORM is among them, as a
    // platform set for the test run could let the game start without a display.
    const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // The first line must match exactly, with the brackets escaped for the pattern; after it at
    // least one more line has to follow.
    const QString usage =
        QStringLiteral("Usage: quizgrid \\[--teams NAMES\\] \\[--timer SECONDS\\] \\[--calm\\] \\[FILE\\]\\n(.*\\n)+");
    const QString noDisplayLine = QStringLiteral("quizgrid: there is no display [^\\n]+\\n");
    const QString game = QStringLiteral(QUIZGRID_BINARY);

    // Help that was asked for goes to standard output, and standard error must stay empty.
    QTest::newRow("--help, with no display") << game << QStringList{"--help"} << noDisplay << 0 << usage << QString();
    QTest::newRow("--version, with no display")
        << game << QStringList{"--version"} << noDisplay << 0 << QStringLiteral("quizgrid " QUIZGRID_VERSION "\\n")
        << QString();
    // Usage shown because of an error goes to standard error, after the line that names the error,
    // and standard output stays empty.
    QTest::newRow("unknown option") << game << QStringList{"--bogus"} << QStringList() << 2 << QString()
                                    << "quizgrid: unknown option: --bogus\\n" + usage;
    QTest::newRow("two files") << game << QStringList{"a.txt", "b.txt"} << QStringList() << 2 << QString()
                               << "quizgrid: one question set at a time: b.txt\\n" + usage;
    QTest::newRow("unknown option before --help") << game << QStringList{"--bogus", "--help"} << QStringList() << 2
                                                  << QString() << "quizgrid: unknown option: --bogus\\n" + usage;
    QTest::newRow("--teams with no names") << game << QStringList{"--teams"} << QStringList() << 2 << QString()
                                           << "quizgrid: --teams needs the teams' names, as \"Red,Blue\"\\n" + usage;
    // The repeated name is reported once, though it occurs three times.
    QTest::newRow("--teams naming one team three times")
        << game << QStringList{"--teams", "Red,Red,Red"} << QStringList() << 2 << QString()
        << "quizgrid: --teams: \"Red\" is a team already \\(names that differ only in case are one name\\)\\n" + usage;
    // The message gives the name as it was first written, "Blue", not "BLUE".
    QTest::newRow("--teams naming one team in two cases")
        << game << QStringList{"--teams=Red,Blue,BLUE"} << QStringList() << 2 << QString()
        << "quizgrid: --teams: \"Blue\" is a team already [^\\n]+\\n" + usage;
    // The character is named by its code point. As the pattern has to match the whole output,
    // printing the character itself would fail the row.
    QTest::newRow("--teams with a terminal's escape sequence, never echoed")
        << game << QStringList{"--teams", "\x1b]0;owned\x07Red,Blue"} << QStringList() << 2 << QString()
        << "quizgrid: --teams: a team's name cannot hold a control character \\(U\\+001B\\)\\n" + usage;
    QTest::newRow("--teams with a right-to-left override")
        << game << QStringList{"--teams", QStringLiteral(u"\u202eRed,Blue")} << QStringList() << 2 << QString()
        << "quizgrid: --teams: a team's name cannot hold a direction control \\(U\\+202E\\)[^\\n]+\\n" + usage;
    QTest::newRow("--teams with a quote never closed")
        << game << QStringList{"--teams", "\"Smith, Jones,Blue"} << QStringList() << 2 << QString()
        << "quizgrid: --teams: a double quote opens a name and is never closed\\n" + usage;
    // Status 1 shows that the names were accepted: a quoted comma does not split a name, and the
    // program came as far as looking for a display.
    QTest::newRow("--teams with a quoted comma, with no display")
        << game << QStringList{"--teams", "\"Smith, Jones\",Blue"} << noDisplay << 1 << QString() << noDisplayLine;
    // Four backslashes in this source are two in the pattern and match one in the output, so the
    // escape byte must come out as the four visible characters \x1b.
    QTest::newRow("an unknown option's escape sequence is shown, not sent")
        << game << QStringList{"--\x1b[2J\x1b]52;c;b3duZWQ=\x07"} << QStringList() << 2 << QString()
        << "quizgrid: unknown option: --\\\\x1b\\[2J\\\\x1b\\]52;c;b3duZWQ=\\\\x07\\n" + usage;
    QTest::newRow("--timer out of bounds") << game << QStringList{"--timer", "601", "quiz.txt"} << QStringList() << 2
                                           << QString()
                                           << "quizgrid: --timer takes whole seconds from 5 to 600: 601\\n" + usage;
    // As with the quoted comma, status 1 in place of 2 proves that the option and its value were
    // taken.
    QTest::newRow("--timer taken, then no display")
        << game << QStringList{"--timer", "90", "quiz.txt"} << noDisplay << 1 << QString() << noDisplayLine;
    QTest::newRow("no display") << game << QStringList() << noDisplay << 1 << QString() << noDisplayLine;
    QTest::newRow("no display, with a file") << game << QStringList{"quiz.txt"} << noDisplay << 1 << QString()
                                             << noDisplayLine;
    // A display is named this time but nothing should answer there; the game must say so itself
    // and end with status 1, not with a crash.
    QTest::newRow("a display that is not there")
        << game << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:64999"} << 1 << QString()
        << noDisplayLine;
    QTest::newRow("a platform that does not exist")
        << game << QStringList() << QStringList{"QT_QPA_PLATFORM=nonesuch"} << 1 << QString() << noDisplayLine;

    const QString editor = QStringLiteral(QUIZGRID_EDITOR);
    // The editor's first usage line has no --calm, which the game's has.
    const QString editorUsage =
        QStringLiteral("Usage: quizgrid-edit \\[--teams NAMES\\] \\[--timer SECONDS\\] \\[FILE\\]\\n(.*\\n)+");
    const QString editorVersion = QStringLiteral("quizgrid-edit " QUIZGRID_VERSION "\\n");
    QTest::newRow("editor --help, with no display")
        << editor << QStringList{"--help"} << noDisplay << 0 << editorUsage << QString();
    QTest::newRow("editor --version, with no display")
        << editor << QStringList{"--version"} << noDisplay << 0 << editorVersion << QString();
    QTest::newRow("editor -v") << editor << QStringList{"-v"} << QStringList() << 0 << editorVersion << QString();
    QTest::newRow("editor, unknown option") << editor << QStringList{"--bogus"} << QStringList() << 2 << QString()
                                            << "quizgrid-edit: unknown option: --bogus\\n" + editorUsage;
    // The unknown option wins over --version in the program too, as it does in the parser's own
    // rows.
    QTest::newRow("editor, --version before an unknown option")
        << editor << QStringList{"--version", "-x"} << QStringList() << 2 << QString()
        << "quizgrid-edit: unknown option: -x\\n" + editorUsage;
    QTest::newRow("editor, two files") << editor << QStringList{"a.txt", "b.txt"} << QStringList() << 2 << QString()
                                       << "quizgrid-edit: one question set at a time: b.txt\\n" + editorUsage;
    // Status 1 shows that "-odd.txt" was taken as a file; as an option it would have given status
    // 2.
    QTest::newRow("editor, -- before a file, with no display")
        << editor << QStringList{"--", "-odd.txt"} << noDisplay << 1 << QString()
        << QStringLiteral("quizgrid-edit: there is no display [^\\n]+\\n");
    QTest::newRow("editor, --teams naming one team twice")
        << editor << QStringList{"--teams", "Red,red"} << QStringList() << 2 << QString()
        << "quizgrid-edit: --teams: \"Red\" is a team already [^\\n]+\\n" + editorUsage;
    QTest::newRow("editor, --timer with no seconds")
        << editor << QStringList{"a.txt", "--timer"} << QStringList() << 2 << QString()
        << "quizgrid-edit: --timer needs SECONDS, from 5 to 600\\n" + editorUsage;
    QTest::newRow("editor, no display") << editor << QStringList() << noDisplay << 1 << QString()
                                        << QStringLiteral("quizgrid-edit: there is no display [^\\n]+\\n");

    const QString checker = QStringLiteral(QUIZGRID_CHECKER);
    // The dots of "OUT.pdf" and "FILE..." are escaped, since a bare dot in a pattern matches any
    // character.
    const QString checkerUsage =
        QStringLiteral("Usage: quizgrid-check \\[--json\\] \\[--strict\\] \\[--host-sheet OUT\\.pdf\\] FILE\\.\\.\\.\\n(.*\\n)+");
    QTest::newRow("checker --help") << checker << QStringList{"--help"} << QStringList() << 0 << checkerUsage
                                    << QString();
    // The error names the option alone, without its value.
    QTest::newRow("checker, --timer is not its own")
        << checker << QStringList{"--timer", "30", "a.txt"} << QStringList() << 2 << QString()
        << "quizgrid-check: unknown option: --timer\\n" + checkerUsage;
    QTest::newRow("checker, no file") << checker << QStringList{"--json"} << QStringList() << 2 << QString()
                                      << "quizgrid-check: no question set given\\n" + checkerUsage;
}

void tst_CommandLine::programsAnswerTheirCommandLineWithTheRightStatus()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // The folder is removed when the test leaves this scope, on a failure as well.
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // Starts from the environment of the test run and changes just what the row names, so the
    // programs still find their libraries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &change : environment) {
        // Splits at the first "=": in "QT_QPA_PLATFORM=xcb" it is at 15, so the name is the first
        // 15 characters and the value starts at 16. With no "=" the variable is removed, which is
        // not the same as setting it empty.
        const qsizetype equals = change.indexOf(QLatin1Char('='));
        if (equals < 0)
            env.remove(change);
        else
            env.insert(change.left(equals), change.mid(equals + 1));
    }
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(dir.path());
    // Runs in the child between fork and exec, so the limits of the test process stay as they are.
    // Keep it to plain system calls, as little else may be used at that point.
    game.setChildProcessModifier([] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &unlimited);
    });
    game.start(program, arguments);
    // Also false when the program could not be started at all, for example because its path is
    // wrong.
    QVERIFY2(game.waitForFinished(30000), "the program did not end by itself");

    // Checked before the status, since the exit code of a crashed process means nothing.
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), status);
    const QString output = QString::fromLocal8Bit(game.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
    // The pattern is anchored at both ends, so it must cover the whole output; an empty pattern
    // therefore demands that nothing was printed.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out)).match(output).hasMatch(),
             qPrintable(output));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(err)).match(errors).hasMatch(),
             qPrintable(errors));
    // Hidden entries are listed too, so that a dot file left behind is noticed, while "." and ".."
    // are not counted.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1String(", "))));
}

// The programs under test run as processes of their own, so this one needs no GUI.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
