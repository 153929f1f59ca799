// A set written from a spreadsheet, in the real editor and the real game in
// a real X window, driven from the keyboard as a presenter would: import the
// sample CSV, save it as a question set, play it in the game, and export it
// again to a spreadsheet that holds the same set. How long the writing takes,
// from the import to the saved file, is printed for the record, not judged.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "data/spreadsheet.h"
#include "look/metrics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QuestionSet sheetSet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QuestionSet();
    return importSpreadsheet(file.readAll(), QuestionSet()).set;
}

} // namespace

class tst_EditorSpreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aSetWrittenFromASpreadsheetPlaysAndGoesBack();

private:
    // Types a path into the file dialog called `caption`, which opens with
    // the focus in its file name, and accepts it.
    bool answerFileDialog(const QString &caption, const QString &path)
    {
        if (m_x.waitForWindow(caption).isEmpty())
            return false;
        m_x.key(QStringLiteral("ctrl+a"));
        m_x.type(path);
        m_x.key(QStringLiteral("Return"));
        return m_x.waitUntilGone(caption);
    }

    XSession m_x;
    QTemporaryDir m_temp;
    QProcess m_editor;
};

void tst_EditorSpreadsheet::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));
}

void tst_EditorSpreadsheet::cleanupTestCase()
{
    // The game goes with the X session; the editor is ours to end.
    if (m_editor.state() != QProcess::NotRunning) {
        m_editor.kill();
        m_editor.waitForFinished(5000);
    }
}

void tst_EditorSpreadsheet::aSetWrittenFromASpreadsheetPlaysAndGoesBack()
{
    const QString sheet = m_temp.filePath(QStringLiteral("quiz-night.csv"));
    QVERIFY(QFile::copy(QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv"), sheet));
    const QString saved = m_temp.filePath(QStringLiteral("quiz-night.txt"));
    const QString exported = m_temp.filePath(QStringLiteral("quiz-night-again.csv"));
    const QuestionSet sample = sheetSet(sheet);
    QVERIFY(!sample.isEmpty());

    QProcessEnvironment env = m_x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(QUIZGRID_BINARY)).path() + QLatin1Char(':')
                                           + env.value(QStringLiteral("PATH")));
    m_editor.setProcessEnvironment(env);
    m_editor.setWorkingDirectory(m_temp.path());
    m_editor.setProcessChannelMode(QProcess::ForwardedChannels);
    m_editor.start(QStringLiteral(QUIZGRID_EDITOR), {});
    QVERIFY2(m_editor.waitForStarted(int(Patience.count())), qPrintable(m_editor.errorString()));
    const QString editor = m_x.waitForWindow(QStringLiteral("Untitled \u2014 Quiz Grid Editor"));
    QVERIFY2(!editor.isEmpty(), qPrintable(m_x.visibleWindows().join(u',')));
    QVERIFY(m_x.activate(editor));

    // File, Import a Spreadsheet; then Save As: the whole set is written.
    QElapsedTimer writing;
    writing.start();
    m_x.key(QStringLiteral("alt+f"));
    m_x.key(QStringLiteral("i"));
    QVERIFY2(answerFileDialog(QStringLiteral("Import a spreadsheet"), sheet), "the import dialog did not go");
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("Untitled* \u2014 Quiz Grid Editor")).isEmpty(),
             qPrintable(m_x.visibleWindows().join(u',')));
    m_x.key(QStringLiteral("alt+f"));
    m_x.key(QStringLiteral("a"));
    QVERIFY2(answerFileDialog(QStringLiteral("Save the question set as"), saved), "the save dialog did not go");
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("quiz-night.txt \u2014 Quiz Grid Editor")).isEmpty(),
             qPrintable(m_x.visibleWindows().join(u',')));
    const qint64 writtenIn = writing.elapsed();
    QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
    m_x.grabSettled().save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/editor-imported.png"));
    qInfo("A whole set written from the spreadsheet in %.1f s, from File > Import to the saved file",
          double(writtenIn) / 1000);

    QuestionSet set;
    QVERIFY(readQuestionSet(saved, set).accepted());
    QCOMPARE(firstDifference(set, sample), -1);

    // Played: Space's 400 opens under a heading in its colour, the answer's line break shown.
    m_x.key(QStringLiteral("F9"));
    const QString game = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY2(!game.isEmpty(), qPrintable(m_x.visibleWindows().join(u',')));
    QVERIFY(!m_x.grabSettled().isNull());
    const BoardMetrics metrics = boardMetrics(set[0], m_x.screenSize());
    m_x.click(game, tilePlace(metrics, {1, 4}).center());
    const QString question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY2(!question.isEmpty(), qPrintable(m_x.visibleWindows().join(u',')));
    const QString headingColor = waitFor([&] {
        const QImage shot = m_x.grabSettled();
        const QColor shown = dominantColor(shot, QuestionHeading.translated(m_x.geometry(question).topLeft()));
        return shown == nameColor(set[colorSlot(1, 4)]) ? QString() : shown.name();
    });
    QVERIFY2(headingColor.isEmpty(), qPrintable(QStringLiteral("the heading shows %1").arg(headingColor)));
    m_x.key(QStringLiteral("Escape"));
    QVERIFY(m_x.waitUntilGone(QStringLiteral("QA Grid")));

    // Back in the editor, exported: the same set.
    QVERIFY(m_x.activate(editor));
    m_x.key(QStringLiteral("alt+f"));
    m_x.key(QStringLiteral("e"));
    QVERIFY2(answerFileDialog(QStringLiteral("Export as a spreadsheet"), exported), "the export dialog did not go");
    WAIT_VERIFY2(QFileInfo::exists(exported), qPrintable(exported + QStringLiteral(" was not written")));
    QCOMPARE(firstDifference(sheetSet(exported), sample), -1);
}

QTEST_GUILESS_MAIN(tst_EditorSpreadsheet)
#include "tst_editorspreadsheet.moc"
