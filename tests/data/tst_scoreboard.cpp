/*
 * Checks the scoring side of a quiz board: reading a tile's value from its label, reading and
 * writing lists of team names, and keeping teams, scores and an undoable history in a Scoreboard.
 * Most slots are table-driven, with a _data slot filling rows of input and expected result that
 * the slot of the same name then fetches and compares. The game test goes further: each of its
 * rows is a small script of words, which a loop turns into calls on one Scoreboard while local
 * lists play the part of the board that knows which tiles are used. Tests share no state, since
 * each one that needs a Scoreboard builds its own.
 */
#include "data/scoreboard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Gives the same "column,row" form that tileFrom reads and the scripts use, so tiles can be
// compared as text. Column 3, row 2 becomes "3,2".
QString place(TilePlace tile)
{
    return QStringLiteral("%1,%2").arg(tile.column).arg(tile.row);
}

// The text must hold a comma, since the second part is read without a check. It can't hold a space
// either, because scripts are split at spaces before a tile gets here.
TilePlace tileFrom(QStringView text)
{
    const QList<QStringView> parts = text.split(u',');
    return {parts.at(0).toInt(), parts.at(1).toInt()};
}

// Labels worth 100 times their row, but for a tile without a number and
// one with a line break after it.
QuestionSet scriptedBoard()
{
    QuestionSet items;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            items[labelSlot(column, row)] = QString::number(100 * row);
    }
    // These two replace labels the loop has just written, so they must come after it. Tile 2,1
    // loses its 100 and has no number at all; tile 3,2 goes from 200 to 400, which shows that a
    // score came from the label and not from the row.
    items[labelSlot(2, 1)] = QStringLiteral("Bonus");
    items[labelSlot(3, 2)] = QStringLiteral("$400\r\nx2");
    return items;
}

} // namespace

// Qt Test finds the tests through the private slots and pairs each with its table by name, so a
// slot and its _data slot must be renamed together.
class tst_Scoreboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueIsTheLabelsFirstWholeNumber_data();
    void valueIsTheLabelsFirstWholeNumber();
    void teamNamesFromAList_data();
    void teamNamesFromAList();
    void teamListsAreReadOrRefused_data();
    void teamListsAreReadOrRefused();
    void teamListTextReadsBackAsTheNames();
    void addedAndRenamedNamesFollowTheListsRules_data();
    void addedAndRenamedNamesFollowTheListsRules();
    void rightToLeftNamesAreIsolated_data();
    void rightToLeftNamesAreIsolated();
    void teamsAreAddedRenamedAndRemovedUpToEight();
    void scriptedGameScoresAndUndoesInOrder_data();
    void scriptedGameScoresAndUndoesInOrder();
    void tiedTeamsSharePlaces_data();
    void tiedTeamsSharePlaces();
};

void tst_Scoreboard::valueIsTheLabelsFirstWholeNumber_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("hasNumber");

    QTest::newRow("bare number") << QStringLiteral("100") << qint64(100) << true;
    QTest::newRow("currency sign first") << QStringLiteral("$200") << qint64(200) << true;
    QTest::newRow("line break and more after it") << QStringLiteral("400\r\nx2") << qint64(400) << true;
    QTest::newRow("first of two numbers") << QStringLiteral("x2 for 400") << qint64(2) << true;
    QTest::newRow("thousands comma ends the number") << QStringLiteral("1,000") << qint64(1) << true;
    QTest::newRow("decimal point ends the number") << QStringLiteral("12.5") << qint64(12) << true;
    QTest::newRow("minus sign is not part of it") << QStringLiteral("-50") << qint64(50) << true;
    QTest::newRow("leading zeros") << QStringLiteral("007") << qint64(7) << true;
    QTest::newRow("zero is a number") << QStringLiteral("0 points") << qint64(0) << true;
    QTest::newRow("full-width digits") << QStringLiteral(u"\uFF19\uFF10\uFF10") << qint64(900) << true;
    // Thirty digits don't fit in a qint64, which ends near 9.2 times 10 to the 18th. The value
    // expected is the cap MaxTileValue, not a wrapped or zero result, and the label still counts
    // as having a number.
    QTest::newRow("too long to count: saturates") << QStringLiteral("123456789012345678901234567890")
                                                  << MaxTileValue << true;
    // The value is 0 here as it is for "0 points", so only the third column tells a label without
    // a number from one that is worth nothing.
    QTest::newRow("no number") << QStringLiteral("Bonus") << qint64(0) << false;
    QTest::newRow("empty label") << QString() << qint64(0) << false;
}

void tst_Scoreboard::valueIsTheLabelsFirstWholeNumber()
{
    QFETCH(QString, label);
    QFETCH(qint64, value);
    QFETCH(bool, hasNumber);

    QCOMPARE(tileValue(label), value);
    QCOMPARE(hasTileValue(label), hasNumber);
}

void tst_Scoreboard::teamNamesFromAList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("three") << QStringLiteral("Red,Blue,Green") << QStringList{"Red", "Blue", "Green"};
    // Splitting at the commas gives five pieces, of which the second is only a space and the
    // fourth is empty. Neither becomes a team.
    QTest::newRow("spaces trimmed, blanks skipped")
        << QStringLiteral(" Red , ,Blue,,\tGreen  ") << QStringList{"Red", "Blue", "Green"};
    QTest::newRow("inner runs of space made one, line breaks too")
        << QStringLiteral("The   Quiz\nMasters") << QStringList{"The Quiz Masters"};
    // The emoji takes two UTF-16 units, and only one place is left after the run of letters.
    // Cutting at the limit would keep half of the pair, so the whole character goes, and the "b"
    // behind it isn't moved up to fill the gap.
    QTest::newRow("long name cut, never half a character")
        << QString(LongestTeamName - 1, u'a') + QStringLiteral("\U0001F600b")
        << QStringList{QString(LongestTeamName - 1, u'a')};
    QTest::newRow("nothing") << QStringLiteral(" , ") << QStringList{};
}

void tst_Scoreboard::teamNamesFromAList()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);

    QCOMPARE(teamNames(list), names);
}

void tst_Scoreboard::teamListsAreReadOrRefused_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("refusal"); // part of the reason; empty when the list is taken

    QTest::newRow("a quoted name keeps its comma")
        << QStringLiteral("\"Smith, Jones & Co\",Blue") << QStringList{"Smith, Jones & Co", "Blue"} << QString();
    QTest::newRow("doubled quotes in a quoted name are one")
        << QStringLiteral("\"The \"\"Best\"\" Team\", Red") << QStringList{"The \"Best\" Team", "Red"} << QString();
    QTest::newRow("spaces around a quoted name")
        << QStringLiteral("  \" Red \"  ,Blue") << QStringList{"Red", "Blue"} << QString();
    QTest::newRow("a quote inside an unquoted name is a quote")
        << QStringLiteral("O\"Brien,Red") << QStringList{"O\"Brien", "Red"} << QString();
    // U+0420 is a Cyrillic letter that looks like a Latin R. Names are compared by their
    // characters, not their looks, so both are taken.
    QTest::newRow("a name in the same letters as another in another script")
        << QStringLiteral(u"Red,\u0420ed") << QStringList{"Red", QStringLiteral(u"\u0420ed")} << QString();

    QTest::newRow("the same name three times") << QStringLiteral("Red,Red,Red") << QStringList()
                                               << "\"Red\" is a team already";
    // The reason quotes the name as it was first written, "Red", not the later "rED" that clashed
    // with it.
    QTest::newRow("the same name in other case") << QStringLiteral("Red,Blue,rED") << QStringList()
                                                 << "\"Red\" is a team already";
    QTest::newRow("the same after trimming and joining spaces")
        << QStringLiteral("The Quiz,  the   quiz ") << QStringList() << "\"The Quiz\" is a team already";
    // The first spelling has one composed character, the second a capital E followed by a
    // combining accent. They match only if the comparison evens out both case and composition.
    QTest::newRow("an accent written two ways") << QStringLiteral(u"Caf\u00e9,CAFE\u0301") << QStringList()
                                                << QStringLiteral(u"\"Caf\u00e9\" is a team already");
    QTest::newRow("a terminal's escape sequence") << QStringLiteral("\x1b[31mRed,Blue") << QStringList()
                                                  << "control character (U+001B)";
    QTest::newRow("a C1 control") << QStringLiteral(u"Red\u009b2J") << QStringList() << "control character (U+009B)";
    QTest::newRow("a right-to-left override") << QStringLiteral(u"\u202eRed,Blue") << QStringList()
                                              << "direction control (U+202E)";
    QTest::newRow("an embedding") << QStringLiteral(u"Red\u202b,Blue") << QStringList()
                                  << "direction control (U+202B)";
    QTest::newRow("an isolate") << QStringLiteral(u"Red,\u2066Blue") << QStringList() << "direction control (U+2066)";
    QTest::newRow("a lone pop of an isolate") << QStringLiteral(u"Red\u2069") << QStringList()
                                              << "direction control (U+2069)";
    // Splitting at the commas regardless of the open quote would give the teams "Smith", "Jones"
    // and "Blue". The list is refused as a whole instead.
    QTest::newRow("a quote never closed: no stray teams")
        << QStringLiteral("\"Smith, Jones,Blue") << QStringList() << "never closed";
    QTest::newRow("text after a closing quote: no stray teams")
        << QStringLiteral("\"Smith\" Jones,Blue") << QStringList() << "must end at its closing quote";
}

void tst_Scoreboard::teamListsAreReadOrRefused()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QFETCH(QString, refusal);

    const TeamList read = readTeamList(list);
    // Rows with a refusal expect an empty list here, so one bad name means that no names are
    // taken, not even the good ones before it.
    QCOMPARE(read.names, names);
    if (refusal.isEmpty())
        QCOMPARE(read.error, QString());
    else
        QVERIFY2(read.error.contains(refusal), qPrintable(read.error));
    // What is refused is never quoted back: the reason holds no control character.
    for (const QChar c : read.error)
        QVERIFY2(c.category() != QChar::Other_Control && (c < u'\u202a' || c > u'\u202e'), qPrintable(read.error));
}

void tst_Scoreboard::teamListTextReadsBackAsTheNames()
{
    // Covers a comma, quotes inside a name, quotes at both ends, and both together. Each would be
    // split or lose its quotes if the text were written without quoting and doubling where the
    // reader needs it.
    const QStringList names{"Red", "Smith, Jones", "The \"Best\"", "\"Quoted\"", "A,\"B\",C"};
    QCOMPARE(readTeamList(teamListText(names)).names, names);
    // Plain names are written without quotes, which the round trip above wouldn't notice.
    QCOMPARE(teamListText({"Red", "Blue"}), QStringLiteral("Red,Blue"));
}

void tst_Scoreboard::addedAndRenamedNamesFollowTheListsRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty when taken

    QTest::newRow("a new name") << QStringLiteral("Green") << QString();
    QTest::newRow("another team's name in other case") << QStringLiteral("  RED ") << "\"Red\" is a team already";
    QTest::newRow("a control character") << QStringLiteral("Gr\aeen") << "control character (U+0007)";
    QTest::newRow("a right-to-left override") << QStringLiteral(u"\u202eGreen") << "direction control (U+202E)";
    QTest::newRow("blank") << QStringLiteral(" \t ") << "needs a name";
}

void tst_Scoreboard::addedAndRenamedNamesFollowTheListsRules()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    Scoreboard board;
    board.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    // Starts out filled so that a successful call has to clear it. With an empty string, a call
    // that never touched the text would pass too.
    QString problem = QStringLiteral("not set");
    QCOMPARE(board.renameTeam(1, name, &problem), refusal.isEmpty());
    QVERIFY2(refusal.isEmpty() ? problem.isEmpty() : problem.contains(refusal), qPrintable(problem));
    // A name that is taken is stored in the tidied form that teamName gives, and a refused one
    // leaves the old name in place.
    QCOMPARE(board.teams().at(1).name, refusal.isEmpty() ? teamName(name) : QStringLiteral("Blue"));

    // The teams are set afresh because the rename may have worked. Team 1 would then already be
    // "Green", and adding "Green" would be refused as a duplicate.
    board.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    problem = QStringLiteral("not set");
    QCOMPARE(board.addTeam(name, &problem), refusal.isEmpty());
    QVERIFY2(refusal.isEmpty() ? problem.isEmpty() : problem.contains(refusal), qPrintable(problem));
    QCOMPARE(board.teams().size(), refusal.isEmpty() ? 3 : 2);

    // A team keeps its own name in another case.
    QVERIFY(board.renameTeam(0, QStringLiteral("RED")));
    QCOMPARE(board.teams().at(0).name, QStringLiteral("RED"));
}

void tst_Scoreboard::rightToLeftNamesAreIsolated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("left to right: as it is") << QStringLiteral("Red 2") << QStringLiteral("Red 2");
    QTest::newRow("digits and signs only: as they are") << QStringLiteral("42!") << QStringLiteral("42!");
    // The name is wrapped in U+2068 (first strong isolate) and U+2069 (pop), so that its direction
    // doesn't reorder the text around it. These marks are for showing only: typed into a team
    // list, U+2069 is refused.
    QTest::newRow("Hebrew") << QStringLiteral(u"\u05d0\u05d3\u05d5\u05dd") << QStringLiteral(u"\u2068\u05d0\u05d3\u05d5\u05dd\u2069");
    // One right-to-left letter anywhere is enough, even when the name starts with Latin ones.
    QTest::newRow("Arabic beside Latin")
        << QStringLiteral(u"Team \u0623\u062d\u0645\u0631") << QStringLiteral(u"\u2068Team \u0623\u062d\u0645\u0631\u2069");
}

void tst_Scoreboard::rightToLeftNamesAreIsolated()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    QCOMPARE(isolatedName(name), shown);
}

void tst_Scoreboard::teamsAreAddedRenamedAndRemovedUpToEight()
{
    Scoreboard board;
    // The spy counts only signals sent after it is made, so it has to come before the first team
    // is added.
    QSignalSpy changed(&board, &Scoreboard::changed);
    QVERIFY(!board.hasTeams());

    for (int i = 1; i <= MaxTeams; ++i)
        QVERIFY(board.addTeam(QStringLiteral("Team %1").arg(i)));
    QVERIFY(!board.addTeam(QStringLiteral("Ninth")));
    QVERIFY(!board.addTeam(QStringLiteral("  ")));
    QCOMPARE(board.teams().size(), MaxTeams);
    // One signal for each team added, and none for the two calls that were refused.
    QCOMPARE(changed.size(), MaxTeams);

    QVERIFY(!board.renameTeam(0, QStringLiteral(" ")));
    // Valid indexes end at MaxTeams - 1, so this one is just past the last team.
    QVERIFY(!board.renameTeam(MaxTeams, QStringLiteral("Nobody")));
    QVERIFY(board.renameTeam(0, QStringLiteral("  Red  ")));
    QCOMPARE(board.teams().at(0).name, QStringLiteral("Red"));

    // A team's index shifts when one before it is removed, but its id stays. The third team moves
    // from index 2 to 1 here, and indexOf finds it there by its id.
    const int thirdId = board.teams().at(2).id;
    board.removeTeam(1);
    QCOMPARE(board.teams().size(), MaxTeams - 1);
    QCOMPARE(board.teams().at(1).id, thirdId);
    QCOMPARE(board.indexOf(thirdId), 1);
    QVERIFY(board.addTeam(QStringLiteral("Eighth again")));

    // Unlike addTeam, setTeams keeps repeated names, as the full count shows. It drops only what
    // goes beyond MaxTeams.
    board.setTeams(QStringList(MaxTeams + 2, QStringLiteral("Same")));
    QCOMPARE(board.teams().size(), MaxTeams);
}

void tst_Scoreboard::scriptedGameScoresAndUndoesInOrder_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<qint64>>("scores");
    QTest::addColumn<QString>("givenBack"); // the openings undone, for the board to give back
    QTest::addColumn<QString>("current");   // the tile the keys award now, or empty
    QTest::addColumn<QString>("scoredOn1_1");

    using S = QList<qint64>;
    // open c,r | award T | take T (Shift) | fix T N | undo | back c,r (right-click) | remove T | new | reset
    QTest::newRow("award adds the open tile's value") << "open 1,1 award 0" << S{100, 0, 0} << "" << "1,1"
                                                      << "Red +100";
    QTest::newRow("shift takes it away") << "open 1,2 take 1" << S{0, -200, 0} << "" << "1,2" << "";
    QTest::newRow("nothing opened yet: keys do nothing") << "award 0 take 1" << S{0, 0, 0} << "" << "" << "";
    QTest::newRow("the newest opening is the one awarded") << "open 1,1 open 1,3 award 2" << S{0, 0, 300} << ""
                                                           << "1,3" << "";
    QTest::newRow("number after a currency sign, before a line break") << "open 3,2 award 1 award 1"
                                                                       << S{0, 800, 0} << "" << "3,2" << "";
    QTest::newRow("label without a number: worth 0, nobody shown") << "open 2,1 award 0" << S{0, 0, 0} << ""
                                                                   << "2,1" << "";
    // Red gets 100 twice. Green gets 100 and loses it again, so its net is 0 and it is left out of
    // the tile's scores.
    QTest::newRow("several teams on one tile, net per team")
        << "open 1,1 award 0 take 1 award 2 take 2 award 0" << S{200, -100, 0} << "" << "1,1"
        << "Red +200, Blue -100";
    QTest::newRow("correction: any amount, either way") << "fix 0 -30 fix 2 45" << S{-30, 0, 45} << "" << ""
                                                        << "";
    // The first undo takes back Blue's 200, the second the opening of 1,2. The keys don't fall
    // back to tile 1,1 afterwards: no tile is current, though Red's 100 on it still counts.
    QTest::newRow("undo: the last award first, then its opening")
        << "open 1,1 award 0 open 1,2 award 1 undo undo" << S{100, 0, 0} << "1,2" << "" << "Red +100";
    QTest::newRow("undo: correction, award and opening in the order they happened")
        << "open 1,1 award 0 fix 1 50 undo undo undo award 0" << S{0, 0, 0} << "1,1" << "" << "";
    QTest::newRow("undo past everything does nothing more") << "open 1,1 take 0 undo undo undo" << S{0, 0, 0}
                                                            << "1,1" << "" << "";
    // The third opening finds 1,1 already used and records that. Undoing it reports "1,1used",
    // which tells the board not to give the tile back, and the next undo reaches 2,2.
    QTest::newRow("a used tile opened again stays used when undone")
        << "open 1,1 open 2,2 open 1,1 undo undo" << S{0, 0, 0} << "1,1used 2,2" << "" << "";
    // With the opening of 1,1 gone from the history, the first undo gives back 1,2 and the second
    // finds nothing.
    QTest::newRow("right-click takes that tile's opening out of the history")
        << "open 1,1 open 1,2 back 1,1 undo undo" << S{0, 0, 0} << "1,2" << "" << "";
    QTest::newRow("right-click on the current tile: keys award nothing")
        << "open 1,4 back 1,4 award 0" << S{0, 0, 0} << "" << "" << "";
    // "giveback" adds a step, where "back" takes one out. The three undos therefore meet the
    // give-back, then Red's 100, then the opening.
    QTest::newRow("a give-back is a step of its own, undone before the opening")
        << "open 1,1 award 0 giveback 1,1 undo undo undo" << S{0, 0, 0} << "1,1returned 1,1" << "" << "";
    QTest::newRow("a give-back of the current tile: keys award nothing")
        << "open 1,4 giveback 1,4 award 0 fix 1 5" << S{0, 5, 0} << "" << "" << "";
    // Blue's award lies between the opening and Red's award. Had it stayed, the second undo would
    // have met it and not the opening, and no tile would be given back.
    QTest::newRow("a removed team's awards leave the history")
        << "open 1,1 award 1 award 0 remove 1 undo undo" << S{0, 0} << "1,1" << "" << "";
    QTest::newRow("new game keeps the scores, not the old board's steps")
        << "open 1,1 award 0 new undo award 0" << S{100, 0, 0} << "" << "" << "";
    QTest::newRow("new game with the scores reset") << "open 1,1 award 0 fix 1 7 reset" << S{0, 0, 0} << ""
                                                    << "" << "";
}

void tst_Scoreboard::scriptedGameScoresAndUndoesInOrder()
{
    QFETCH(QString, script);
    QFETCH(QList<qint64>, scores);
    QFETCH(QString, givenBack);
    QFETCH(QString, current);
    QFETCH(QString, scoredOn1_1);

    const QuestionSet items = scriptedBoard();
    Scoreboard board;
    board.setTeams({QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Green")});
    // The board's side of it: which tiles are used.
    QList<QString> used;
    QStringList undone;

    const QStringList words = script.split(u' ');
    // Commands take their operands by moving i on themselves, so each pass starts at a command
    // word. A command short of an operand would read past the end of the list.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word == u"open") {
            const TilePlace tile = tileFrom(words.at(++i));
            // The check for use must come before the tile is added below, or a first opening would
            // be recorded as one of a used tile.
            board.tileOpened(tile, used.contains(place(tile)));
            used << place(tile);
        } else if (word == u"award" || word == u"take") {
            board.awardCurrent(items, words.at(++i).toInt(), word == u"take");
        } else if (word == u"fix") {
            const int team = words.at(++i).toInt();
            board.correct(team, words.at(++i).toLongLong());
        } else if (word == u"undo") {
            // Empty when there is nothing left to undo. Awards and corrections aren't noted in the
            // list, as their undoing shows in the scores.
            const std::optional<GameStep> step = board.undo();
            if (step && step->kind == GameStep::Kind::Opening)
                undone << place(step->tile) + (step->wasUsed ? QStringLiteral("used") : QString());
            else if (step && step->kind == GameStep::Kind::GiveBack)
                undone << place(step->tile) + QStringLiteral("returned");
        } else if (word == u"back") {
            const TilePlace tile = tileFrom(words.at(++i));
            // A tile opened twice is in the list twice, so all its entries have to go for it to
            // count as unused.
            used.removeAll(place(tile));
            board.forgetOpening(tile);
        } else if (word == u"giveback") {
            const TilePlace tile = tileFrom(words.at(++i));
            used.removeAll(place(tile));
            board.tileGivenBack(tile);
        } else if (word == u"remove") {
            board.removeTeam(words.at(++i).toInt());
        } else if (word == u"new" || word == u"reset") {
            board.newGame(word == u"reset");
        } else {
            // Stops the row at a misspelt command, which would otherwise be skipped and could let
            // the row pass.
            QFAIL(qPrintable(QStringLiteral("unknown step: ") + word));
        }
    }

    QList<qint64> actual;
    for (const Team &team : board.teams())
        actual << team.score;
    QCOMPARE(actual, scores);
    QCOMPARE(undone.join(u' '), givenBack);
    QCOMPARE(board.currentTile() ? place(*board.currentTile()) : QString(), current);
    // A score names its team by index, so the lookup must use the teams as they stand after the
    // script. Only the plus sign is added by hand, since a negative number brings its own minus.
    QStringList on;
    for (const TileScore &score : board.scoresOn({1, 1}))
        on << QStringLiteral("%1 %2%3").arg(board.teams().at(score.team).name,
                                            score.points > 0 ? QStringLiteral("+") : QString())
                  .arg(score.points);
    QCOMPARE(on.join(QStringLiteral(", ")), scoredOn1_1);
}

void tst_Scoreboard::tiedTeamsSharePlaces_data()
{
    QTest::addColumn<QList<qint64>>("scores");
    QTest::addColumn<QString>("standings");

    using S = QList<qint64>;
    QTest::newRow("no ties: highest first") << S{100, 300, 200} << "1 B, 2 C, 3 A";
    // A and C share first with 300, so B is third, not second: a place is one more than the number
    // of teams ahead. Tied teams keep the order in which they were added.
    QTest::newRow("two share first, the next is third") << S{300, 100, 300, 0} << "1 A, 1 C, 3 B, 4 D";
    QTest::newRow("tie below the top") << S{500, 200, 200, 100} << "1 A, 2 B, 2 C, 4 D";
    QTest::newRow("all on the same score") << S{0, 0, 0} << "1 A, 1 B, 1 C";
    QTest::newRow("negative scores last") << S{-100, 0, -50} << "1 B, 2 C, 3 A";
    QTest::newRow("one team") << S{40} << "1 A";
}

void tst_Scoreboard::tiedTeamsSharePlaces()
{
    QFETCH(QList<qint64>, scores);
    QFETCH(QString, standings);

    Scoreboard board;
    for (qsizetype i = 0; i < scores.size(); ++i) {
        // Names follow the index, giving A, B, C and so on. They have to differ, because addTeam
        // refuses a name that is already there.
        board.addTeam(QString(QChar(char16_t(u'A' + i))));
        // A correction sets the score without any tile being opened, and the team starts from 0,
        // so the amount is the score.
        board.correct(int(i), scores.at(i));
    }
    QStringList actual;
    for (const Standing &standing : board.standings())
        actual << QStringLiteral("%1 %2").arg(standing.place).arg(board.teams().at(standing.team).name);
    QCOMPARE(actual.join(QStringLiteral(", ")), standings);
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The moc output has
// to be included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(tst_Scoreboard)
#include "tst_scoreboard.moc"
