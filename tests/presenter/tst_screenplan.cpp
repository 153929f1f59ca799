/*
 * Checks the choice of screens as plain arithmetic on indexes, with no real screen needed. A
 * screen is its place in a list of count screens, from 0, and -1 stands for none. Two functions
 * pick the room's screen, one going by where the chooser window stands and one without it; the
 * third picks the presenter's from the room's.
 */
#include "presenter/screenplan.h"

#include <QTest>

// Which screen the room gets, and which the presenter.
class tst_ScreenPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roomAtSelect_data();
    void roomAtSelect();
    void roomWithoutChooser_data();
    void roomWithoutChooser();
    void presenterNeverSharesTheRoomsScreen_data();
    void presenterNeverSharesTheRoomsScreen();
};

void tst_ScreenPlan::roomAtSelect_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("chooser");
    QTest::addColumn<int>("openedOn");
    QTest::addColumn<int>("lastRoom");
    QTest::addColumn<int>("room");

    QTest::addRow("one screen") << 1 << 0 << 0 << -1 << -1 << 0;
    QTest::addRow("first set, chooser dragged to the projector") << 2 << 0 << 1 << -1 << -1 << 1;
    QTest::addRow("first set, chooser left on the laptop") << 2 << 0 << 0 << -1 << -1 << 0;
    // The chooser, on 0, has not left the screen it opened on, so the room keeps its last screen,
    // 1. In the next row it has moved from 0 to 2, and that beats the last screen.
    QTest::addRow("New Game, chooser left where it opened") << 2 << 0 << 0 << 0 << 1 << 1;
    QTest::addRow("New Game, chooser dragged to a third screen") << 3 << 0 << 2 << 0 << 1 << 2;
    QTest::addRow("New Game after the projector went") << 1 << 0 << 0 << 0 << -1 << 0;
    // 4 is no index into two screens, so it is passed over.
    QTest::addRow("the room's old screen is out of the list") << 2 << 0 << 0 << 0 << 4 << 0;
}

void tst_ScreenPlan::roomAtSelect()
{
    QFETCH(int, count);
    QFETCH(int, primary);
    QFETCH(int, chooser);
    QFETCH(int, openedOn);
    QFETCH(int, lastRoom);
    QFETCH(int, room);

    QCOMPARE(roomScreenAtSelect(count, primary, chooser, openedOn, lastRoom), room);
}

void tst_ScreenPlan::roomWithoutChooser_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("lastRoom");
    QTest::addColumn<int>("room");

    QTest::addRow("one screen") << 1 << 0 << -1 << 0;
    QTest::addRow("two screens, the primary first") << 2 << 0 << -1 << 1;
    // With no last screen the room gets the one that is not the primary, here 0.
    QTest::addRow("two screens, the primary second") << 2 << 1 << -1 << 0;
    QTest::addRow("projector plugged back in") << 2 << 0 << 1 << 1;
    QTest::addRow("no screen") << 0 << -1 << -1 << -1;
}

void tst_ScreenPlan::roomWithoutChooser()
{
    QFETCH(int, count);
    QFETCH(int, primary);
    QFETCH(int, lastRoom);
    QFETCH(int, room);

    QCOMPARE(roomScreenWithoutChooser(count, primary, lastRoom), room);
}

void tst_ScreenPlan::presenterNeverSharesTheRoomsScreen_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("presenter");

    QTest::addRow("one screen: none") << 1 << 0 << 0 << -1;
    QTest::addRow("room on the projector") << 2 << 0 << 1 << 0;
    // The presenter prefers the primary, but here the room has it, so the other one is left.
    QTest::addRow("room on the primary") << 2 << 0 << 0 << 1;
    QTest::addRow("three screens") << 3 << 1 << 2 << 1;
    // Two screens are free, yet the presenter gets none until the room has one.
    QTest::addRow("no room yet") << 2 << 0 << -1 << -1;
}

void tst_ScreenPlan::presenterNeverSharesTheRoomsScreen()
{
    QFETCH(int, count);
    QFETCH(int, primary);
    QFETCH(int, room);
    QFETCH(int, presenter);

    QCOMPARE(presenterScreen(count, primary, room), presenter);
}

QTEST_GUILESS_MAIN(tst_ScreenPlan)
#include "tst_screenplan.moc"
