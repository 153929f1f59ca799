/*
 * Tests how the checker reports the pictures and sounds that the questions and answers of a set
 * name in their tags. Each test writes a set and its media into a temporary folder that init()
 * makes anew, and then checks it in one of two ways. Some call checkQuestionSet() and look at the
 * report and its JSON form; others run the checker as a program of its own and read its exit
 * status and output. A table drives the main test, one tag to a row, while the others cover the
 * summary line, sets without media, the working folder and items shifted by a stray comma.
 */
#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "data/questionset.h"
#include "look/mediaprobe.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(CheckWarning::Kind)

using Kind = CheckWarning::Kind;

// The checker proves every picture and sound a set names, as warnings at
// their place: the game shows nothing for a file it cannot use, never
// refuses the set for it.
class tst_MediaCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and before every row of a table, so no row
    // sees the files of another.
    void init();
    void everyTagIsProvedAtItsPlace_data();
    void everyTagIsProvedAtItsPlace();
    void reportCountsTheMediaOnce();
    void setsWithoutTagsReportAsBefore();
    void mediaAreFoundBesideTheFileWhereverTheCheckerRuns();
    void shiftedItemsAreJudgedWhereTheyWereMeant();

private:
    QString setFolder() const { return m_dir->filePath(QStringLiteral("set")); }
    // A whole set, its items naming their slots, with `text` in `slot`.
    QString writeSet(const QMap<int, QString> &texts, const QString &name = QStringLiteral("quiz.txt"));
    // A pointer, so that init() can put a new folder in place of the old one, which is deleted
    // from the disk as it goes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The line of the file that dataFileText() puts tile (column, row)'s record on.
int recordLine(int column, int row)
{
    // The 1 is there because lines count from 1 and slots from 0. The sum relies on each item
    // before the first record having a line to itself, and on each record filling exactly one
    // line.
    return FirstRecordSlot + 1 + recordIndex(column, row);
}

// Runs the checker and returns what it wrote to standard output. If it does not start or does not
// finish within the default wait, `status` is -1 and the error text is returned instead, so that a
// failed comparison can show it.
QString runChecker(const QStringList &arguments, const QString &workingDirectory, int *status)
{
    QProcess checker;
    checker.setWorkingDirectory(workingDirectory);
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), arguments);
    if (!checker.waitForFinished()) {
        *status = -1;
        return checker.errorString();
    }
    *status = checker.exitCode();
    return QString::fromUtf8(checker.readAllStandardOutput());
}

void tst_MediaCheck::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    // The set sits one level below the temporary folder. This leaves room for files that are
    // outside the set and still get cleaned up with the rest.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("set/media")));
}

// Starts from the sample items and replaces those whose slots are in `texts`. Returns the path of
// the file written, ready for the checker.
QString tst_MediaCheck::writeSet(const QMap<int, QString> &texts, const QString &name)
{
    QStringList items = sampleItems();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        items[it.key()] = it.value();
    return writeFile(setFolder(), name, dataFileText(items).toUtf8());
}

void tst_MediaCheck::everyTagIsProvedAtItsPlace_data()
{
    QTest::addColumn<QString>("file");     // written under media/, "link" for a link out; empty for none
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("tag");      // "@" is the temporary folder
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("warning");      // a CheckWarning::Kind, or -1 for none
    QTest::addColumn<bool>("found");
    QTest::addColumn<QJsonObject>("known"); // width and height, or durationMs, in the JSON entry

    const QByteArray png = pictureBytes(QSize(40, 30), Qt::blue);
    // Questions and answers take turns in the rows, so that the slot, field, column and row
    // reported are tried for both.
    const int question = questionSlot(2, 3);
    const int answer = answerSlot(5, 1);
    // The column holds an int and not a Kind, which leaves -1 free to mean that no warning is
    // expected.
    const auto kind = [](Kind k) { return int(k); };
    QTest::newRow("PNG found") << QStringLiteral("city.png") << png << QStringLiteral("<IMG media/city.png>") << question
                               << -1 << true << QJsonObject{{"width", 40}, {"height", 30}};
    QTest::newRow("JPEG found, in an answer")
        << QStringLiteral("a.jpg") << pictureBytes(QSize(64, 48), Qt::red, "JPEG") << QStringLiteral("<img media/a.jpg>")
        << answer << -1 << true << QJsonObject{{"width", 64}, {"height", 48}};
    QTest::newRow("SVG found") << QStringLiteral("a.svg") << svgBytes(QSize(120, 80), Qt::red)
                               << QStringLiteral("<IMG media/a.svg>") << question << -1 << true
                               << QJsonObject{{"width", 120}, {"height", 80}};
    QTest::newRow("WAV found") << QStringLiteral("tune.wav") << wavBytes(700) << QStringLiteral("<SOUND media/tune.wav>")
                               << answer << -1 << true << QJsonObject{{"durationMs", 700}};
    // With an empty file name nothing is written, so the tag points at a file that does not exist.
    QTest::newRow("missing") << QString() << QByteArray() << QStringLiteral("<IMG media/gone.png>") << question
                             << kind(Kind::MediaMissing) << false << QJsonObject{};
    // The file is named from media/ and the tag from the set's folder, so both lead to the same
    // secret.png beside the set. The picture is there and whole: it must be turned down for its
    // place, not for being absent.
    QTest::newRow("outside by ..") << QStringLiteral("../../secret.png") << png << QStringLiteral("<IMG ../secret.png>")
                                   << question << kind(Kind::MediaOutsideSet) << false << QJsonObject{};
    QTest::newRow("outside by a symbolic link") << QStringLiteral("link") << png << QStringLiteral("<IMG media/link.png>")
                                                << question << kind(Kind::MediaOutsideSet) << false << QJsonObject{};
    // The picture lies inside the set and would be found by its relative path. Writing the path as
    // absolute is enough for the warning.
    QTest::newRow("absolute") << QStringLiteral("city.png") << png << QStringLiteral("<IMG @/set/media/city.png>")
                              << answer << kind(Kind::MediaOutsideSet) << false << QJsonObject{};
    // The size is still expected in the entry, since a PNG gives its width and height at the
    // start, ahead of the picture data that is cut short here.
    QTest::newRow("not decodable") << QStringLiteral("cut.png") << truncatedPng() << QStringLiteral("<IMG media/cut.png>")
                                   << question << kind(Kind::MediaUnreadable) << true
                                   << QJsonObject{{"width", 64}, {"height", 64}};
    QTest::newRow("not a sound") << QStringLiteral("tune.wav") << QByteArray("no sound") << QStringLiteral("<SOUND media/tune.wav>")
                                 << question << kind(Kind::MediaUnreadable) << true << QJsonObject{};
    // The bytes are left empty because the test itself makes this file, recognising it by the name
    // "huge".
    QTest::newRow("too large by file size") << QStringLiteral("huge.wav") << QByteArray()
                                            << QStringLiteral("<SOUND media/huge.wav>") << question
                                            << kind(Kind::MediaTooLarge) << true << QJsonObject{};
    // Decoded at 4 bytes a pixel, this picture would take 40 GB. The checker has to judge it by
    // the size its header claims, which is also the size the entry must give.
    QTest::newRow("a small PNG claiming 100,000 x 100,000 pixels")
        << QStringLiteral("bomb.png") << pngClaiming(QSize(100000, 100000)) << QStringLiteral("<IMG media/bomb.png>")
        << answer << kind(Kind::MediaTooLarge) << true << QJsonObject{{"width", 100000}, {"height", 100000}};
}

void tst_MediaCheck::everyTagIsProvedAtItsPlace()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tag);
    QFETCH(int, slot);
    QFETCH(int, warning);
    QFETCH(bool, found);
    QFETCH(QJsonObject, known);

    const QString media = QDir(setFolder()).filePath(QStringLiteral("media"));
    // The real file goes beside the set and only the link into media/, so a check of the path's
    // text alone would take it for a file of the set.
    if (file == QLatin1String("link")) {
        writeFile(m_dir->path(), QStringLiteral("secret.png"), bytes);
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("secret.png")), QDir(media).filePath(QStringLiteral("link.png"))));
    } else if (file.startsWith(QLatin1String("huge"))) {
        QFile huge(QDir(media).filePath(file));
        // One byte over the limit is the smallest file that must be refused. resize() sets the
        // length without the test having to supply the contents.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(LargestMediaFile + 1));
    } else if (!file.isEmpty()) {
        // cleanPath() folds the dots away: set/media/../../secret.png becomes secret.png in the
        // temporary folder, whose path can then be split into folder and name.
        const QString path = QDir::cleanPath(QDir(media).filePath(file));
        writeFile(QFileInfo(path).path(), QFileInfo(path).fileName(), bytes);
    }
    // Done before the set is written, because the path expected in the JSON entry below is cut
    // from the same text.
    tag.replace(QLatin1String("@"), m_dir->path());
    const QString path = writeSet({{slot, QStringLiteral("Which is it?<BR>") + tag}});

    const CheckReport report = checkQuestionSet(path);
    // A bad picture or sound is no ground for refusal, so each row expects the set to be accepted.
    QCOMPARE(report.verdict, CheckReport::Verdict::Accepted);
    const TilePlace tile = tileOfSlot(slot);
    const QString field = fieldOfSlot(slot) == RecordField::Question ? QStringLiteral("question") : QStringLiteral("answer");
    // The sample's labels are wider than their tiles: those warnings are not these.
    QList<CheckWarning> warnings = report.warnings;
    warnings.removeIf([](const CheckWarning &w) { return !warningKindName(w.kind).startsWith(QLatin1String("media-")); });
    if (warning < 0) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).message));
    } else {
        QCOMPARE(warnings.size(), 1);
        const CheckWarning &w = warnings.first();
        QCOMPARE(w.kind, Kind(warning));
        QCOMPARE(w.line, recordLine(tile.column, tile.row));
        QCOMPARE(w.slot, slot);
        QCOMPARE(w.column, tile.column);
        QCOMPARE(w.row, tile.row);
        QCOMPARE(w.field, field);
        // The path as written, and that the room sees nothing of it.
        QVERIFY2(w.message.contains(QLatin1String("media/")) || w.message.contains(QLatin1String("../")),
                 qPrintable(w.message));
        QVERIFY2(w.message.contains(QLatin1String("the room is shown nothing")), qPrintable(w.message));
    }

    // The entry is expected for each tag, with or without a warning, and also when the file is
    // missing.
    const QJsonArray entries = reportToJson(report)[QLatin1String("media")].toArray();
    QCOMPARE(entries.size(), 1);
    // The path is what stands between the first space and the closing bracket: "<IMG
    // media/city.png>" gives "media/city.png". It must be reported as written, not resolved.
    QJsonObject expected{
        {"slot", slot},
        {"field", field},
        {"column", tile.column},
        {"row", tile.row},
        {"kind", tag.startsWith(QLatin1String("<SOUND")) ? "sound" : "picture"},
        {"path", tag.mid(tag.indexOf(u' ') + 1).chopped(1)},
        {"found", found},
    };
    for (auto it = known.begin(); it != known.end(); ++it)
        expected.insert(it.key(), it.value());
    // Whole objects are compared, so a key too many fails as well: a missing file must come
    // without width, height or duration.
    QCOMPARE(entries.first().toObject(), expected);
}

void tst_MediaCheck::reportCountsTheMediaOnce()
{
    writeFile(QDir(setFolder()).filePath(QStringLiteral("media")), QStringLiteral("a.png"),
              pictureBytes(QSize(8, 8), Qt::green));
    writeFile(QDir(setFolder()).filePath(QStringLiteral("media")), QStringLiteral("b.wav"), wavBytes(100));
    // Tags are counted, not files: a.png is named twice and counts as two, which with nobody.png
    // makes the 3 pictures in the summary. The picture that is missing is counted both there and
    // under missing.
    const QString path = writeSet({
        {questionSlot(1, 1), QStringLiteral("<IMG media/a.png> and <IMG media/a.png>")},
        {answerSlot(1, 1), QStringLiteral("<SOUND media/b.wav>")},
        {questionSlot(7, 4), QStringLiteral("Whose face?<BR><IMG media/nobody.png>")},
    });

    int status = 0;
    const QString output = runChecker({path}, m_dir->path(), &status);
    QCOMPARE(status, 0);
    QCOMPARE(output.count(QLatin1String("media:")), 1);
    // The line breaks on both sides make this a full line of its own, indented by two spaces, and
    // not part of a longer one.
    QVERIFY2(output.contains(QLatin1String("\n  media: 3 pictures and 1 sound; 1 missing\n")), qPrintable(output));
    // The warning begins with the path as it was passed in and the line of the record, followed by
    // the tile's place and field.
    QVERIFY2(output.contains(QStringLiteral("%1:%2: warning: column 7, row 4, question: the picture "
                                            "\"media/nobody.png\": no such file in the set's folder")
                                 .arg(path, QString::number(recordLine(7, 4)))),
             qPrintable(output));
    // A warning, not a refusal, unless warnings are to count.
    runChecker({QStringLiteral("--strict"), path}, m_dir->path(), &status);
    QCOMPARE(status, 1);
}

void tst_MediaCheck::setsWithoutTagsReportAsBefore()
{
    // Labels and categories show a tag as text; only questions and answers hold media.
    const QString path = writeSet({{labelSlot(2, 2), QStringLiteral("<IMG a.png>")},
                                   {categorySlot(3, 1), QStringLiteral("<SOUND b.wav>")},
                                   {questionSlot(4, 4), QStringLiteral("<IMG unclosed.png")}});
    const CheckReport report = checkQuestionSet(path);
    QVERIFY(report.media.isEmpty());
    QVERIFY(!formatReport(report).contains(QLatin1String("  media:")));
    for (const CheckWarning &warning : report.warnings)
        QVERIFY2(!warningKindName(warning.kind).startsWith(QLatin1String("media")), qPrintable(warning.message));
    const QJsonObject json = reportToJson(report);
    // Asked separately because an absent key also reads as an empty array, so the comparison below
    // could not tell the two apart.
    QVERIFY(json.contains(QLatin1String("media")));
    QCOMPARE(json[QLatin1String("media")].toArray(), QJsonArray());

    // Unreadable files too: the key is always there.
    const QJsonObject unreadable = reportToJson(checkQuestionSet(m_dir->filePath(QStringLiteral("none.txt"))));
    QCOMPARE(unreadable[QLatin1String("media")].toArray(), QJsonArray());
}

void tst_MediaCheck::mediaAreFoundBesideTheFileWhereverTheCheckerRuns()
{
    writeFile(QDir(setFolder()).filePath(QStringLiteral("media")), QStringLiteral("a.png"),
              pictureBytes(QSize(8, 8), Qt::green));
    writeSet({{questionSlot(1, 1), QStringLiteral("<IMG media/a.png>")}});
    // A file of the same name in the working folder is not the set's.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("media")));
    // A decoy: if paths were resolved from the working folder, the checker would come upon this
    // file, which is no picture, and give a media warning.
    writeFile(m_dir->filePath(QStringLiteral("media")), QStringLiteral("a.png"), "no picture");

    // From the temporary folder the set is given by a relative path, and from the other two by its
    // full path. The picture must be found beside the set each time.
    for (const QString &workingDirectory : {m_dir->path(), setFolder(), QDir::rootPath()}) {
        const QString path = workingDirectory == m_dir->path() ? QStringLiteral("set/quiz.txt")
                                                               : QDir(setFolder()).filePath(QStringLiteral("quiz.txt"));
        int status = 0;
        const QString output = runChecker({QStringLiteral("--json"), path}, workingDirectory, &status);
        QCOMPARE(status, 0);
        const QJsonObject object = QJsonDocument::fromJson(output.toUtf8()).object();
        const QJsonArray media = object[QLatin1String("media")].toArray();
        QCOMPARE(media.size(), 1);
        // Being found is not enough, as a file that cannot be decoded is reported as found too.
        // The loop below rules out the decoy by allowing no media warning.
        QVERIFY2(media.first()[QLatin1String("found")].toBool(), qPrintable(workingDirectory));
        for (const QJsonValue warning : object[QLatin1String("warnings")].toArray())
            QVERIFY2(!warning[QLatin1String("kind")].toString().startsWith(QLatin1String("media-")),
                     qPrintable(warning[QLatin1String("message")].toString()));
    }
}

void tst_MediaCheck::shiftedItemsAreJudgedWhereTheyWereMeant()
{
    // An unquoted comma in tile (1, 1)'s label moves every later item one slot on.
    const QString path = writeSet({{labelSlot(1, 1), QStringLiteral("one, two")},
                                   {questionSlot(1, 2), QStringLiteral("<IMG media/gone.png>")}});
    const CheckReport report = checkQuestionSet(path);
    QCOMPARE(report.media.size(), 1);
    QCOMPARE(report.media.first().slot, questionSlot(1, 2));
    QCOMPARE(report.media.first().field, QStringLiteral("question"));
    const auto missing = std::find_if(report.warnings.begin(), report.warnings.end(),
                                      [](const CheckWarning &w) { return w.kind == Kind::MediaMissing; });
    // Must come before the iterator is used: QVERIFY leaves the test when there is no such
    // warning.
    QVERIFY(missing != report.warnings.end());
    // The comma adds an item but no line, so the record is still on the line where it was written.
    QCOMPARE(missing->line, recordLine(1, 2));
    // The braces are wrapped in parentheses because the macro would otherwise take the commas
    // inside them as separating its arguments.
    QCOMPARE((TilePlace{missing->column, missing->row}), (TilePlace{1, 2}));
}

QTEST_MAIN(tst_MediaCheck)
#include "tst_mediacheck.moc"
