/*
 * Holds the checker's caption warnings to what the board really draws. One caption goes into each
 * heading and label of a generated set, the same items go both to a laid-out board and to
 * checkItems(), and each tile's fitted caption is compared with the warning for its slot. A second
 * test runs the checker program as a process and reads its JSON. Both depend on the font pinned
 * down in initTestCase(), since the sizes come from measured glyphs.
 */
#include "board/tile.h"
#include "common/fixtures.h"
#include "common/testgame.h"
#include "data/questionset.h"
#include "look/caption.h"
#include "review/questioncheck.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The checker's caption warnings against the board itself: for every tile,
// the checker must warn exactly where the board shrinks or cuts the caption
// it draws, and name the size the board draws it at.
class tst_CaptionCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checkerAgreesWithTheBoard_data();
    void checkerAgreesWithTheBoard();
    void commandLineMeasuresCaptions();
};

void tst_CaptionCheck::initTestCase()
{
    // QFont holds the family asked for; QFontInfo tells the one really matched. A failure here
    // makes Qt Test skip the other tests, which would otherwise compare sizes measured in some
    // other font.
    const QString family = QFontInfo(QFont(QStringLiteral("Arial"), 16)).family();
    QVERIFY2(family == QLatin1String("Liberation Sans"),
             qPrintable(QStringLiteral("Arial resolves to %1; install fonts-liberation2").arg(family)));
}

void tst_CaptionCheck::checkerAgreesWithTheBoard_data()
{
    QTest::addColumn<QString>("caption"); // every heading and every label
    QTest::addColumn<int>("width");

    const QList<std::pair<const char *, QString>> captions = {
        {"a number", QStringLiteral("100")},
        {"a short word", QStringLiteral("Bonus")},
        {"a long word", QStringLiteral("Photosynthesis")},
        {"a category", QStringLiteral("Entertainment")},
        {"two lines", QStringLiteral("400\r\nx2")},
        {"a word too long for any size", QStringLiteral("Supercalifragilisticexpialidocious")},
        {"many words", QStringLiteral("The history of the twentieth century in Europe and beyond")},
        {"wide letters", QStringLiteral("WWWWW")},
        {"East Asian", QStringLiteral("日本の歴史")},
        {"many lines", QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf")},
    };
    // Tiles of different sizes round to pixels differently in each column.
    for (const int width : {800, 1024, 1366}) {
        // Ten captions at three widths give 30 rows, each with its width in the name so that a
        // failure shows which board it was.
        for (const auto &[name, caption] : captions)
            QTest::addRow("%s at width %d", name, width) << caption << width;
    }
}

void tst_CaptionCheck::checkerAgreesWithTheBoard()
{
    QFETCH(QString, caption);
    QFETCH(int, width);

    QStringList items = sampleItems(QString::number(width));
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            items[labelSlot(column, row)] = caption;
            // The same category in each row keeps the column free of a mixed-categories warning,
            // which would sit on a category slot and could be found first below.
            items[categorySlot(column, row)] = caption;
        }
    }
    TestGame game;
    fillQuestionSet(game.state.QAData, items);
    game.board.show();
    game.board.SetupGrid();
    const CheckReport report = checkItems(items);

    // If neither phrase matches, captured(1) is empty and converts to 0, which no drawn size
    // equals, so a reworded message fails the test.
    static const QRegularExpression size(QStringLiteral("(?:shows it at|even at) (\\d+) pt"));
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            // What the tile draws: its own caption and font in its own pixels.
            const Tile *tile = game.board.tile(column, row);
            const FittedCaption drawn = fitCaption(tile->text(), tile->font(), tile->size());
            // Row 0 is the heading, whose text comes from a category slot; the rows below take
            // theirs from their own label slot.
            const int slot = row == 0 ? headingCaptionSlot(column) : labelSlot(column, row);
            const auto warning = std::find_if(report.warnings.begin(), report.warnings.end(),
                                              [&](const CheckWarning &w) { return w.slot == slot; });
            const QString where = QStringLiteral("tile %1.%2").arg(column).arg(row);
            // An unchanged point size means the caption fits, and then a warning is the error.
            if (!drawn.elided && drawn.pointSize == tile->font().pointSizeF()) {
                if (warning != report.warnings.end())
                    QFAIL(qPrintable(where + QLatin1String(" fits, yet: ") + warning->message));
                continue;
            }
            QVERIFY2(warning != report.warnings.end(), qPrintable(where + QLatin1String(" is fitted, unwarned")));
            QCOMPARE(warning->kind,
                     drawn.elided ? CheckWarning::Kind::CaptionElided : CheckWarning::Kind::CaptionShrunk);
            QCOMPARE(size.match(warning->message).captured(1).toDouble(), drawn.pointSize);
        }
    }
}

void tst_CaptionCheck::commandLineMeasuresCaptions()
{
    // The installed checker has no display, yet measures with the board's fonts.
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QStringList items = sampleItems();
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            items[labelSlot(column, row)] = QString::number(100 * row);
    }
    items[labelSlot(3, 2)] = QStringLiteral("Photosynthesis");
    // Set in each row so that the column's categories agree. One warning is still expected, at
    // 5.4, because the heading takes its caption from the last row.
    for (int row = 1; row <= RowCount; ++row)
        items[categorySlot(5, row)] = QStringLiteral("Supercalifragilisticexpialidocious");
    const QString path = writeFile(dir.path(), QStringLiteral("set.txt"), dataFileText(items).toUtf8());

    QProcess checker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // xcb needs a display and has none here, so the run succeeds only if the checker does not rely
    // on the platform its environment names.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    checker.setProcessEnvironment(environment);
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), {QStringLiteral("--json"), path});
    QVERIFY2(checker.waitForFinished(), qPrintable(checker.errorString()));
    QCOMPARE(checker.exitCode(), 0);
    QStringList kinds;
    const QJsonObject report = QJsonDocument::fromJson(checker.readAllStandardOutput()).object();
    for (const QJsonValue warning : report[QLatin1String("warnings")].toArray())
        kinds << QStringLiteral("%1 %2.%3 %4")
                     .arg(warning[QLatin1String("kind")].toString())
                     .arg(warning[QLatin1String("column")].toInt())
                     .arg(warning[QLatin1String("row")].toInt())
                     .arg(warning[QLatin1String("field")].toString());
    // The whole list is compared, so a warning on one of the short numbers 100 to 400 would fail
    // too.
    QCOMPARE(kinds, (QStringList{"caption-shrunk 3.2 label", "caption-elided 5.4 category"}));
}

QTEST_MAIN(tst_CaptionCheck)
#include "tst_captioncheck.moc"
