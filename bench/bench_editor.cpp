// Times the editor's work. First without a window, on one file: opening it,
// saving it (written, read back to verify, put in place) and the checks that
// run after every edit. Then the whole editor window, offscreen, on sets that
// once froze it: each of opening, selecting a tile, typing a key into a field
// and saving, drawn completely after each, and the window's peak memory, each
// set in a process of its own. Reports min / median / max.
//
// Last, imports and pastes that once froze the window or took gigabytes,
// each in a process of its own: the time until the window has its answer
// (the message box shown and closed, or the set in place) and the peak memory.
//
//   bench_editor [FILE] [ROUNDS]   (default: the general-knowledge example, 200)
//   bench_editor --window CASE ROUNDS   (one window case; run by the above)
//   bench_editor --import CASE ROUNDS   (one import or paste case; run by the above)

#include "data/questionset.h"
#include "data/spreadsheet.h"
#include "edit/boardview.h"
#include "edit/editornotes.h"
#include "edit/editorwindow.h"
#include "edit/questionsetdocument.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Sorts the caller's vector in place, which is why it isn't const. It must hold at least one time,
// since front() and back() are read. The median is the element at size / 2, the upper of the
// middle two for an even count: of 10 times, the sixth smallest.
void report(const char *what, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %8.3f %8.3f %8.3f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

// Passes the round's number to the work, so that a round can do something different from the one
// before it. The times come back in the order they were taken.
std::vector<double> timed(int rounds, const std::function<void(int)> &work)
{
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work(round);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// For one step of a round: the callers do their preparation between two such calls, where it isn't
// counted.
double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One set for the window benchmark. A case is known by its index in windowCases(), which the
// parent process hands to its child on the command line.
struct WindowCase
{
    const char *name;
    // The object name by which runWindowCase() finds the QPlainTextEdit.
    const char *field; // the field typed into, on tile (3, 2)
    // Writes the set to `path`.
    std::function<void(const QString &path)> write;
};

QByteArray sample()
{
    QFile file(QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Hands over the open file instead of taking the bytes, so that a case can write in blocks or just
// set the size. The file is closed, and so flushed, on return, before anything reads it.
void writeBytes(const QString &path, const std::function<void(QFile &)> &fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::exit(2);
    // The file is open and empty here, whatever an earlier round left at this path.
    fill(file);
}

// The sample with the label of tile (3, 2) replaced: the sample's labels are the points.
QByteArray sampleWithLabel(const QByteArray &label)
{
    QByteArray text = sample();
    // The newline before the record's first field ties the match to the start of a line.
    const qsizetype record = text.indexOf("\n200,Music,");
    // The three nested searches step over the commas after "200", after "Music" and after the
    // third field, so start is the first byte of the fourth field, the label. It runs up to the
    // next comma, so a replacement must hold no comma itself.
    const qsizetype start = text.indexOf(',', text.indexOf(',', text.indexOf(',', record + 1) + 1) + 1) + 1;
    const qsizetype end = text.indexOf(',', start);
    return text.left(start) + label + text.mid(end);
}

// The order matters: parent and child are the same executable and agree on a case by its index,
// and main() gives the last entry fewer rounds. Keep the 1 GiB file last.
const std::vector<WindowCase> &windowCases()
{
    // Built once, and cheaply: the large texts are made inside the lambdas, when a case is
    // written. What they allocate there counts towards the peak memory of the process that runs
    // the case.
    static const std::vector<WindowCase> cases{
        {"the general-knowledge sample", "label",
         [](const QString &path) { writeBytes(path, [](QFile &file) { file.write(sample()); }); }},
        {"a 1 MiB label without spaces", "label",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) { file.write(sampleWithLabel(QByteArray(1024 * 1024, 'x'))); });
         }},
        {"a 15 MiB label of words", "label",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 // The phrase is 27 bytes with its trailing space, so 15728640 / 27 gives 582542
                 // repeats, 15728634 bytes.
                 QByteArray words = QByteArray("lorem ipsum dolor sit amet ").repeated(15 * 1024 * 1024 / 27);
                 // Drops the space after the last word, so that the label doesn't end in one.
                 words.chop(1);
                 file.write(sampleWithLabel(words));
             });
         }},
        {"a label of 256 Ki line breaks (<BR>)", "label",
         [](const QString &path) {
             // 262144 repeats of 5 bytes: 1.25 MiB of text that asks for a quarter of a million
             // lines.
             writeBytes(path, [](QFile &file) { file.write(sampleWithLabel(QByteArray("a<BR>").repeated(256 * 1024))); });
         }},
        {"a label of one letter under 512 Ki combining marks", "label",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 // Each mark is two bytes in UTF-8, so the label is 1 MiB and one byte long, yet
                 // all the marks attach to the single letter.
                 file.write(sampleWithLabel("a" + QByteArray("\xcc\x81").repeated(512 * 1024)));
             });
         }},
        {"a 1 GiB file (the sample, then items)", "label",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 file.write(sample());
                 // One line is 23 bytes, so a block of 65536 lines is about 1.4 MiB. Writing the
                 // same block again and again keeps the 1 GiB out of this process's memory, whose
                 // peak is being measured.
                 const QByteArray tail = QByteArray("tail item,another one\r\n").repeated(1 << 16);
                 // Counts the tail alone and stops at the first block that reaches 1 GiB, after
                 // 713 writes, so the file ends up slightly larger than that.
                 for (qint64 written = 0; written < (qint64(1) << 30); written += tail.size())
                     file.write(tail);
             });
         }},
    };
    return cases;
}

// One window case, in this process alone so that its peak memory is its own.
int runWindowCase(int argc, char *argv[], int index, int rounds)
{
    // Has to come before the QApplication, which picks its platform when it is constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // at() throws on an index outside the table, a negative one included, as that becomes a huge
    // size_t.
    const WindowCase &windowCase = windowCases().at(size_t(index));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.txt"));
    std::vector<double> open, select, type, save;
    // One window serves all the rounds, so the peak memory also shows what builds up from round to
    // round.
    EditorWindow window;
    window.show();
    for (int round = 0; round < rounds; ++round) {
        // A save replaces the file: each round starts from the set as it was.
        windowCase.write(path);
        // Done before the timer starts, so that replacing the previous round's set isn't counted
        // as part of opening.
        window.document().newSet();
        // grab() renders the window into a pixmap before it returns, so the time includes a
        // complete drawing even where there is no screen.
        open.push_back(elapsedMs([&] {
            window.openFile(path);
            QApplication::processEvents();
            window.grab();
        }));
        // The selection comes before the typing because the field is to be edited for this tile.
        // The click goes to the centre of the tile's rectangle in the view's coordinates.
        select.push_back(elapsedMs([&] {
            QTest::mouseClick(&window.board(), Qt::LeftButton, {}, window.board().tileRectInView({3, 2}).center());
            QApplication::processEvents();
            window.grab();
        }));
        auto *field = window.findChild<QPlainTextEdit *>(QLatin1String(windowCase.field));
        field->setFocus();
        // Focus and cursor are set outside the timing. The key then lands after the last
        // character, at the far end of the long labels.
        field->moveCursor(QTextCursor::End);
        type.push_back(elapsedMs([&] {
            QTest::keyClick(field, Qt::Key_Z);
            QApplication::processEvents();
            window.grab();
        }));
        save.push_back(elapsedMs([&] {
            // A failed save ends the process with a code of its own. The parent stops at any code
            // but 0, so no figures are printed for a set that wasn't saved.
            if (!window.save())
                std::exit(3);
            QApplication::processEvents();
        }));
    }
    std::printf("%s, %d rounds:\n", windowCase.name, rounds);
    report("  open, drawn", open);
    report("  select tile (3, 2), drawn", select);
    report("  type a key, checked and drawn", type);
    report("  save", save);
    std::printf("  %-32s %8.1f MiB\n", "peak memory", statusMiB(QCoreApplication::applicationPid(), "VmHWM:"));
    return 0;
}

// A case sets one of the two functions and leaves the other empty; runImportCase() tells an import
// from a paste by whether write is set.
struct ImportCase
{
    const char *name;
    // Writes the sheet to `path`, or gives the clipboard's text for a paste.
    std::function<void(const QString &path)> write;
    std::function<QString()> clipboard;
};

// Goes through a document because exportSpreadsheet() works on a set's items, not on the text of
// its file. The temporary folder goes away on return.
QByteArray sampleSheet()
{
    QuestionSetDocument document;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.txt"));
    writeBytes(path, [](QFile &file) { file.write(sample()); });
    document.open(path);
    return exportSpreadsheet(document.items());
}

const std::vector<ImportCase> &importCases()
{
    static const std::vector<ImportCase> cases{
        {"the sample's sheet", [](const QString &path) { writeBytes(path, [](QFile &file) { file.write(sampleSheet()); }); },
         {}},
        {"10^6 rows off the board (16 MB)",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 file.write(sampleSheet());
                 // 16 bytes a row, so a million of them make the 16 MB.
                 file.write(QByteArray("9,1,a,b,c,d,e,f\n").repeated(1000000));
             });
         },
         {}},
        {"10^6 blank rows (8 MB)",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 file.write(sampleSheet());
                 file.write(QByteArray(",,,,,,,\n").repeated(1000000));
             });
         },
         {}},
        {"a cell of 16 MB, just under the limit",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 QByteArray sheet = sampleSheet();
                 // Searching back from size() - 3 passes over a line end in the last two bytes, so
                 // this finds the end of the row before the last.
                 const qsizetype at = sheet.lastIndexOf("\r\n", sheet.size() - 3);
                 // The comma opens one more cell in that row and the spaces fill it. The comma's
                 // byte is subtracted as well, so the sheet comes to exactly LargestSpreadsheet
                 // bytes.
                 sheet.insert(at, QByteArray(",") + QByteArray(LargestSpreadsheet - sheet.size() - 1, ' '));
                 file.write(sheet);
             });
         },
         {}},
        {"a 1 GiB file",
         [](const QString &path) {
             writeBytes(path, [](QFile &file) {
                 file.write(sampleSheet());
                 file.resize(qint64(1) << 30); // sparse: the size alone refuses it
             });
         },
         {}},
        {"paste: 4 rows", {}, [] { return QStringLiteral("Rivers\tBlue\t300\tLongest river?\tThe Nile\n").repeated(4); }},
        {"paste: 1 MiB of rows (the limit)", {},
         [] { return QStringLiteral("Rivers\tBlue\t300\tLongest?\tNile\n").repeated(LargestPaste / 32); }},
        {"paste: 100 MB of text", {}, [] { return QStringLiteral("Rivers\tBlue\t300\tLongest?\tNile\n").repeated(100 * 1000 * 1000 / 32); }},
    };
    return cases;
}

int runImportCase(int argc, char *argv[], int index, int rounds)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ImportCase &importCase = importCases().at(size_t(index));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    // Written once, before the rounds, and outside their timing.
    if (importCase.write)
        importCase.write(path);
    const QString clipboard = importCase.clipboard ? importCase.clipboard() : QString();
    // Taken with the sheet written or the clipboard's text built, but before the window exists, so
    // the window's own memory is part of the difference from the peak.
    const double before = statusMiB(QCoreApplication::applicationPid(), "VmRSS:");
    EditorWindow window;
    window.show();
    // A refusal's box is closed as soon as it shows, as a presenter would.
    QTimer closer;
    // A modal box runs an event loop inside the timed call, and this timer fires in that loop.
    // Without it, a box waiting for an answer would hold up the benchmark for good. The wait for
    // the next tick, about a millisecond, is part of a refusal's time.
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    closer.start();
    std::vector<double> ms;
    QString outcome;
    for (int round = 0; round < rounds; ++round) {
        window.document().newSet();
        // Marks the fresh set as having no unsaved changes on the undo stack, so that each round
        // starts from the same state.
        window.document().undoStack()->setClean();
        ms.push_back(elapsedMs([&] {
            const bool done = importCase.write ? window.importFrom(path) : window.pasteCells(clipboard);
            // Overwritten each round: the printed outcome is the last round's.
            outcome = done ? QStringLiteral("done") : QStringLiteral("refused");
            QApplication::processEvents();
            window.grab();
        }));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-38s %-8s %9.1f %9.1f ms %9.1f MiB (%.1f MiB before)\n", importCase.name, qPrintable(outcome),
                ms[ms.size() / 2], ms.back(), statusMiB(QCoreApplication::applicationPid(), "VmHWM:"), before);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Handled before the QCoreApplication below, since the case makes its own QApplication and a
    // process can have just one application object. At least one round is forced, because the
    // figures can't be taken from an empty list.
    if (argc > 3 && qstrcmp(argv[1], "--window") == 0)
        return runWindowCase(argc, argv, atoi(argv[2]), std::max(1, atoi(argv[3])));
    if (argc > 3 && qstrcmp(argv[1], "--import") == 0)
        return runImportCase(argc, argv, atoi(argv[2]), std::max(1, atoi(argv[3])));

    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 200;

    QTemporaryDir dir;
    // Works on a copy, since the save rounds below overwrite the file they are given.
    QFile::copy(source, dir.filePath(QStringLiteral("set.txt")));
    const QString path = dir.filePath(QStringLiteral("set.txt"));

    {
        QuestionSetDocument document;
        std::printf("%-34s %8s %8s %8s\n", "", "min", "median", "max");
        std::vector<double> open = timed(rounds, [&](int) { document.open(path); });
        report("open", open);
        std::vector<double> save = timed(rounds, [&](int round) {
            // The label becomes the round's number, "0", "1", "2" and so on, so that each save has
            // a new change to write. The edit is timed together with the save.
            document.setItem(labelSlot(1, 1), QString::number(round));
            if (document.save(path).status != QuestionSetDocument::SaveStatus::Saved)
                std::exit(1);
        });
        report("edit and save", save);
        std::vector<double> checks = timed(rounds, [&](int) { editorNotes(document.items()); });
        report("checks after an edit", checks);
    }

    std::printf("\nThe editor window, offscreen:\n");
    // The children write straight to the same output. Without the flush, a heading still in this
    // process's buffer could appear after their lines when the output goes to a file or pipe.
    std::fflush(stdout);
    for (size_t index = 0; index < windowCases().size(); ++index) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // 3 rounds for the last case, the 1 GiB file, and 10 for the others.
        const int windowRounds = index + 1 == windowCases().size() ? 3 : 10;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--window"), QString::number(index), QString::number(windowRounds)});
        // Waits without a time limit, so the cases run one after another and don't compete for the
        // processor. A child that can't start or reports failure ends the whole run.
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }

    std::printf("\nImports and pastes in the editor window, offscreen, 5 rounds each:\n");
    std::printf("  %-38s %-8s %9s %9s    %9s\n", "", "", "median", "max", "peak memory");
    std::fflush(stdout);
    for (size_t index = 0; index < importCases().size(); ++index) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--import"), QString::number(index), QStringLiteral("5")});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
