/*
 * Drives the presenter's score panel as a user would, with clicks, typed names and the Return key,
 * and checks the outcome both in the game's team list and in the panel's own widgets. The score
 * keeper and the panel are built on the same round, so a tile clicked on the board changes what
 * the panel offers. Widgets are found by object name. Those of a team's row end in its place
 * counted from 1, while the team list counts from 0, so after a removal the rows are looked up
 * again.
 */
#include "flow/scorekeeper.h"
#include "board/tile.h"
#include "common/fixtures.h"
#include "common/testgame.h"
#include "common/wait.h"
#include "presenter/readingwidgets.h"
#include "presenter/scorepanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextLayout>

#include <memory>

// The presenter's controls for the teams, over a real board and question window.
class tst_ScorePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before each test function and each data row, and cleanup() after it, so
    // no team or score is carried from one to the next.
    void init();
    void cleanup();

    void teamsAreManagedAndScoredFromThePanel();
    void printStandingsIsOfferedOnlyWithTeams();
    void refusedNamesSayWhy_data();
    void refusedNamesSayWhy();
    void rightToLeftNamesKeepTheirPointsBesideThem();
    void longNamesAreShortenedInTheMiddle();

private:
    // Finds a widget by type and object name at any depth below the panel. A miss gives null with
    // a warning that names the widget, which the null alone would not tell.
    template<typename T> T *child(const QString &name) const
    {
        T *found = m_panel->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QString text(const QString &label) const { return child<QLabel>(label)->text(); }
    QList<qint64> scores() const;

    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<ScoreKeeper> m_keeper;
    std::unique_ptr<ScorePanel> m_panel;
};

void tst_ScorePanel::longNamesAreShortenedInTheMiddle()
{
    const QString whole = QStringLiteral("The Quizzly Bears of the Far North Shore");
    QVERIFY(m_game->state.scores.addTeam(whole));
    // The narrowest the panel's layout asks for. The wait below makes sure the field is then
    // really narrower than the name drawn in full, or there would be nothing to shorten.
    m_panel->resize(m_panel->minimumSizeHint().width(), m_panel->height());
    auto *name = child<NameField>(QStringLiteral("TeamName1"));
    WAIT_VERIFY2(name->width() < name->fontMetrics().horizontalAdvance(whole), qPrintable(QStringLiteral("%1 of %2, min %3").arg(name->width()).arg(m_panel->width()).arg(m_panel->minimumSizeHint().width())));

    // Its start and its end, the whole name as tooltip and as the field's text.
    const QString shown = name->shownText();
    // U+2026 is the ellipsis. Asking for both ends as well rules out a cut at either of them.
    QVERIFY2(shown.startsWith(QStringLiteral("The")) && shown.endsWith(QStringLiteral("Shore"))
                 && shown.contains(QChar(0x2026)),
             qPrintable(shown));
    QCOMPARE(name->toolTip(), whole);
    QCOMPARE(name->text(), whole);
    // Whole while typed into.
    QApplication::setActiveWindow(m_panel.get());
    // hasFocus() is true only in the active window, which is why the panel is activated first.
    name->setFocus();
    QVERIFY(name->hasFocus());
    QCOMPARE(name->shownText(), whole);

    // The total as large as the answer on the presenter's card.
    QCOMPARE(child<QLabel>(QStringLiteral("TeamScore1"))->font().pointSizeF(), AnswerPoints);
}

void tst_ScorePanel::init()
{
    m_game = std::make_unique<TestGame>();
    QStringList items = sampleItems();
    // Two labels the tests rely on: the tile at (1, 2) has a number to be worth, 200, and the one
    // at (5, 1) has none.
    items[labelSlot(1, 2)] = QStringLiteral("$200");
    items[labelSlot(5, 1)] = QStringLiteral("Mystery");
    fillQuestionSet(m_game->state.QAData, items);
    m_keeper = std::make_unique<ScoreKeeper>(m_game->round, m_game->board, m_game->question);
    m_panel = std::make_unique<ScorePanel>(m_game->round);
    m_game->board.show();
    m_game->board.SetupGrid();
    m_panel->show();
}

void tst_ScorePanel::cleanup()
{
    // The reverse of init(): the panel and the keeper were handed parts of the game, so the game
    // goes last.
    m_panel.reset();
    m_keeper.reset();
    m_game.reset();
}

QList<qint64> tst_ScorePanel::scores() const
{
    QList<qint64> all;
    for (const Team &team : m_game->state.scores.teams())
        all << team.score;
    return all;
}

void tst_ScorePanel::teamsAreManagedAndScoredFromThePanel()
{
    auto *newName = child<QLineEdit>(QStringLiteral("NewTeamName"));
    for (const char *name : {"Red", "Blue"}) {
        newName->setText(QLatin1String(name));
        button(QStringLiteral("AddTeam"))->click();
    }
    // An accepted name leaves the field empty for the next; a refused one stays in it, as
    // refusedNamesSayWhy() checks.
    QVERIFY(newName->text().isEmpty());
    QCOMPARE(m_game->state.scores.teams().size(), 2);
    QVERIFY2(!button(QStringLiteral("Award1"))->isEnabled(), "nothing has been opened to award");

    m_game->board.tile(1, 2)->click();
    QVERIFY(button(QStringLiteral("Award1"))->isEnabled());
    QCOMPARE(text(QStringLiteral("TileWorth")), QStringLiteral("cat1 $200: worth 200"));
    // One open tile takes both clicks: Blue gets +200 and Red -200. The tile's line lists them in
    // team order, Red first, not in the order of the clicks.
    button(QStringLiteral("Award2"))->click();
    button(QStringLiteral("TakeAway1"))->click();
    QCOMPARE(scores(), (QList<qint64>{-200, 200}));
    QCOMPARE(text(QStringLiteral("TeamScore2")), QStringLiteral("200"));
    QVERIFY2(text(QStringLiteral("ScoredOnTiles")).endsWith(QStringLiteral("cat1 $200: Red -200, Blue +200")),
             qPrintable(text(QStringLiteral("ScoredOnTiles"))));

    auto *amount = child<QSpinBox>(QStringLiteral("Correction1"));
    // A correction is added to the total, not put in its place: -200 and -50 make -250. Undo then
    // takes back this latest change alone and leaves the tile's points.
    amount->setValue(-50);
    button(QStringLiteral("Correct1"))->click();
    QCOMPARE(scores(), (QList<qint64>{-250, 200}));
    QCOMPARE(amount->value(), 0);
    button(QStringLiteral("Undo"))->click();
    QCOMPARE(scores(), (QList<qint64>{-200, 200}));

    // Renamed on Enter; a blank name is refused and the old one comes back.
    auto *name = child<QLineEdit>(QStringLiteral("TeamName1"));
    name->setFocus();
    name->setText(QStringLiteral("  The Reds "));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(m_game->state.scores.teams().at(0).name, QStringLiteral("The Reds"));
    name->setText(QStringLiteral(" "));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(name->text(), QStringLiteral("The Reds"));

    // Removed with its score; the rows follow, and the keys' numbers with them.
    button(QStringLiteral("Remove1"))->click();
    QCOMPARE(m_game->state.scores.teams().size(), 1);
    QCOMPARE(child<QLineEdit>(QStringLiteral("TeamName1"))->text(), QStringLiteral("Blue"));
    // Asked of the panel directly: child() would warn, and here the absence is what is wanted.
    QVERIFY(!m_panel->findChild<QLineEdit *>(QStringLiteral("TeamName2")));

    m_game->question.nextQuestion();
    m_game->board.tile(5, 1)->click();
    QCOMPARE(text(QStringLiteral("TileWorth")), QStringLiteral("cat5 Mystery: worth 0 (its label has no number)"));

    // The number is the count of teams, so with Blue alone the first is "Team 1", then "Team 2".
    // The loop ends only once the list holds MaxTeams.
    while (m_game->state.scores.teams().size() < MaxTeams) {
        // Each its own name: one name twice is refused.
        newName->setText(QStringLiteral("Team %1").arg(m_game->state.scores.teams().size()));
        button(QStringLiteral("AddTeam"))->click();
    }
    QVERIFY(!button(QStringLiteral("AddTeam"))->isEnabled());
    QVERIFY(button(QStringLiteral("Award8"))->isEnabled());
}

void tst_ScorePanel::refusedNamesSayWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // Each reason is a part of the message, not the whole of it; the test looks for it with
    // contains().
    QTest::newRow("another team's name in other case") << QStringLiteral("bLUE") << "\"Blue\" is a team already";
    QTest::newRow("a control character") << QStringLiteral("Re\x1b[5md") << "control character (U+001B)";
    QTest::newRow("a right-to-left override") << QStringLiteral(u"\u202eRed") << "direction control (U+202E)";
}

void tst_ScorePanel::refusedNamesSayWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    m_game->state.scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    auto *newName = child<QLineEdit>(QStringLiteral("NewTeamName"));
    auto *problem = child<QLabel>(QStringLiteral("TeamNameProblem"));
    newName->setText(name);
    button(QStringLiteral("AddTeam"))->click();
    QCOMPARE(m_game->state.scores.teams().size(), 2);
    QCOMPARE(newName->text(), name);
    // isVisibleTo() asks whether the label would show along with the panel, so the answer does not
    // depend on the panel's window being on the screen yet.
    QVERIFY2(problem->isVisibleTo(m_panel.get()) && problem->text().contains(reason), qPrintable(problem->text()));

    // The row keeps its name, and says why.
    auto *first = child<QLineEdit>(QStringLiteral("TeamName1"));
    first->setFocus();
    first->setText(name);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(m_game->state.scores.teams().at(0).name, QStringLiteral("Red"));
    QCOMPARE(first->text(), QStringLiteral("Red"));
    QVERIFY2(problem->text().contains(reason), qPrintable(problem->text()));

    newName->setText(QStringLiteral("Green"));
    button(QStringLiteral("AddTeam"))->click();
    QCOMPARE(m_game->state.scores.teams().size(), 3);
    QVERIFY(!problem->isVisibleTo(m_panel.get()));
}

void tst_ScorePanel::rightToLeftNamesKeepTheirPointsBesideThem()
{
    const QString hebrew = QStringLiteral(u"\u05d0\u05d3\u05d5\u05dd");
    m_game->state.scores.setTeams({hebrew, QStringLiteral("Blue")});
    m_game->board.tile(1, 2)->click();
    button(QStringLiteral("Award1"))->click();
    button(QStringLiteral("TakeAway2"))->click();

    // As the label lays the line out: the first team's points are drawn to
    // the right of its name, and the second team's name after them.
    const QString line = text(QStringLiteral("ScoredOnTiles")).split(u'\n').last();
    // Laid out in the label's own font. createLine() works only between beginLayout() and
    // endLayout(), and the great width keeps the whole entry on one line.
    QTextLayout layout(line, child<QLabel>(QStringLiteral("ScoredOnTiles"))->font());
    layout.beginLayout();
    QTextLine shown = layout.createLine();
    shown.setLineWidth(100000);
    layout.endLayout();
    const auto x = [&](qsizetype at) { return shown.cursorToX(int(at)); };
    const qsizetype name = line.indexOf(hebrew);
    const qsizetype points = line.indexOf(QStringLiteral("+200"));
    QVERIFY2(name >= 0 && points > name, qPrintable(line));
    // In a right-to-left name the first letter is drawn at the right, so x(name) is its right edge
    // and the position after its last letter the left one. Taking the larger of the two finds the
    // right edge whichever way the name runs.
    QVERIFY2(x(points) > std::max(x(name), x(name + hebrew.size())), qPrintable(line));
    QVERIFY2(x(points + 1) > x(points), qPrintable(line));
    QVERIFY2(x(line.indexOf(QStringLiteral("Blue"))) > x(points + 1), qPrintable(line));
}

void tst_ScorePanel::printStandingsIsOfferedOnlyWithTeams()
{
    QPushButton *print = button(QStringLiteral("PrintStandings"));
    QVERIFY(print);
    QVERIFY2(!print->isVisibleTo(m_panel.get()), "a game without teams has no standings to print");

    m_game->state.scores.addTeam(QStringLiteral("Red"));
    QVERIFY(print->isVisibleTo(m_panel.get()));
    QVERIFY(print->isEnabled());
    QCOMPARE(print->text(), QStringLiteral("Print standings\u2026"));
    // Reached by Tab, never by a click: the remote's keys stay the window's.
    QCOMPARE(print->focusPolicy(), Qt::TabFocus);

    m_game->state.scores.removeTeam(0);
    QVERIFY(!print->isVisibleTo(m_panel.get()));

    // Teams named at start are there before the panel.
    m_game->state.scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    // A second panel, built after the teams: no later change of the list makes its button appear,
    // so the constructor has to read the list itself. The panel is never shown, which
    // isVisibleTo() allows.
    ScorePanel named(m_game->round);
    QVERIFY(named.findChild<QPushButton *>(QStringLiteral("PrintStandings"))->isVisibleTo(&named));
}

QTEST_MAIN(tst_ScorePanel)
#include "tst_scorepanel.moc"
