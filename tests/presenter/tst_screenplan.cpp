/*
 * Checks which screen goes to the room and which to the presenter, on screens that are plain
 * records, so no monitor is needed. The free functions are tested with tables of arguments.
 * ScreenPlan is driven through Player, which keeps the list of plugged screens, hands it to the
 * plan at each change and turns the plan's answers into short strings. One test compares those
 * strings with written scripts; another tries sequences of up to five events and checks rules that
 * must hold after each step.
 */
#include "presenter/screenplan.h"

#include <QTest>

#include <functional>

namespace {

// A laptop's panel, the primary, with a projector to its right (and a
// third monitor beyond), as X names their outputs.
const ScreenInfo Panel{QStringLiteral("eDP-1"), true, QRect(0, 0, 1366, 740)};
// Each screen begins where the one before it ends: 1366, then 1366 + 1920 = 3286. The left edge
// alone tells them apart, which said() relies on.
const ScreenInfo Projector{QStringLiteral("HDMI-1"), false, QRect(1366, 0, 1920, 1080)};
const ScreenInfo Third{QStringLiteral("DP-1"), false, QRect(3286, 0, 1920, 1080)};

ScreenInfo primary(ScreenInfo screen, bool isPrimary = true)
{
    screen.primary = isPrimary;
    return screen;
}

ScreenInfo named(ScreenInfo screen, const QString &name)
{
    screen.name = name;
    return screen;
}

// A layout, its screens in the system's order.
QList<ScreenInfo> layout(const QString &name)
{
    if (name == QLatin1String("laptop+projector"))
        return {Panel, Projector};
    if (name == QLatin1String("projector primary"))
        return {primary(Panel, false), primary(Projector)};
    // Outputs named for what they are, as no driver does: the primary is the
    // only hint.
    if (name == QLatin1String("plain names, projector primary"))
        return {named(primary(Panel, false), QStringLiteral("laptop")),
                named(primary(Projector), QStringLiteral("projector"))};
    // A platform that names no screen: each is known by its place.
    if (name == QLatin1String("unnamed"))
        return {named(Panel, QString()), named(Projector, QString())};
    if (name == QLatin1String("three screens"))
        return {Panel, Projector, Third};
    if (name == QLatin1String("one screen"))
        return {Panel};
    return {};
}

// A screen of `screens` as a script names it: by name, or "#N" for the
// layout's N-th (of an unnamed layout).
int find(const QList<ScreenInfo> &screens, const QList<ScreenInfo> &all, const QString &name)
{
    // "#1" is looked up in `all`, so it means the same screen whatever is unplugged: with #0 gone
    // the projector is at index 0 of `screens` and still "#1". value() gives an empty record for a
    // number out of range.
    const ScreenInfo wanted = name.startsWith(QLatin1Char('#')) ? all.value(name.mid(1).toInt()) : ScreenInfo{name, false, QRect()};
    for (int i = 0; i < screens.size(); ++i) {
        // A name alone decides where there is one. Unnamed screens share the same empty name, so
        // their areas have to agree too. A name that fits none, as in "select:none", ends in -1.
        if (screens.at(i).name == wanted.name && (!wanted.name.isEmpty() || screens.at(i).area == wanted.area))
            return i;
    }
    return -1;
}

// How a script names one of the layout's screens.
QString scriptName(const QList<ScreenInfo> &all, const ScreenInfo &screen)
{
    // The inverse of find(): the result can be put into an event to mean the same screen. An
    // unnamed screen is recognised by its area, so the second one gives "#1".
    if (!screen.name.isEmpty())
        return screen.name;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).area == screen.area)
            return QStringLiteral("#%1").arg(i);
    }
    return {};
}

QString said(const QList<ScreenInfo> &screens, int screen)
{
    // A negative index is how the plan says there is no screen. An unnamed screen is written by
    // its left edge, so the unnamed projector reads "@1366".
    if (screen < 0)
        return QStringLiteral("-");
    const ScreenInfo &info = screens.at(screen);
    return info.name.isEmpty() ? QStringLiteral("@%1").arg(info.area.x()) : info.name;
}

// Plays a script of events on `plan`, over `all` screens plugged in (but
// those the script's first steps unplug), and says after each step where the
// room and the presenter are ("room/presenter"), and while a chooser is open
// where it opens (" chooser S"). Events: "select:S" (Select with the chooser
// on S), "file" (started on a file), "newgame", "unplug:S", "plug:S", "swap".
class Player
{
public:
    explicit Player(const QList<ScreenInfo> &all)
        : m_all(all)
        , m_plugged(all)
    {
        m_plan.setScreens(m_plugged);
    }

    // Each change of cable goes into m_plugged and then to the plan, so the two agree when state()
    // is built. "unplug" needs a screen that is plugged in, as its index is used to remove it.
    QString play(const QString &event)
    {
        const QString what = event.section(QLatin1Char(':'), 0, 0);
        const QString screen = event.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("select")) {
            // May be -1, as for "select:none": the chooser was on none of the plugged screens. A
            // Select closes the chooser, so the state loses its last part.
            m_plan.select(find(m_plugged, m_all, screen));
            m_chooserOpen = false;
        } else if (what == QLatin1String("file")) {
            m_plan.selectGivenFile();
        } else if (what == QLatin1String("newgame")) {
            m_plan.openChooser();
            m_chooserOpen = true;
        } else if (what == QLatin1String("swap")) {
            m_plan.swap();
        } else if (what == QLatin1String("unplug")) {
            m_plugged.removeAt(find(m_plugged, m_all, screen));
            m_plan.setScreens(m_plugged);
        } else if (what == QLatin1String("plug")) {
            // Back in its place in the system's list.
            const int at = find(m_all, m_all, screen);
            QList<ScreenInfo> plugged;
            // Rebuilt by going through m_all, not by appending, so the order stays the system's.
            // With three screens and HDMI-1 pulled, DP-1 slips from index 2 to 1, and goes back to
            // 2 when HDMI-1 returns.
            for (int i = 0; i < m_all.size(); ++i) {
                if (i == at || find(m_plugged, m_all, scriptName(m_all, m_all.at(i))) >= 0)
                    plugged << m_all.at(i);
            }
            m_plugged = plugged;
            m_plan.setScreens(m_plugged);
        } else {
            return QStringLiteral("unknown event ") + event;
        }
        return state();
    }

    QString state() const
    {
        // The plan answers with indices into the list last given to setScreens(), which is
        // m_plugged.
        QString state = said(m_plugged, m_plan.room()) + QLatin1Char('/') + said(m_plugged, m_plan.presenter());
        if (m_chooserOpen)
            state += QStringLiteral(" chooser ") + said(m_plugged, m_plan.chooserScreen());
        return state;
    }

    const ScreenPlan &plan() const { return m_plan; }
    const QList<ScreenInfo> &plugged() const { return m_plugged; }
    bool isPlugged(const QString &screen) const { return find(m_plugged, m_all, screen) >= 0; }

private:
    QList<ScreenInfo> m_all;
    QList<ScreenInfo> m_plugged;
    // Held by value, so a copied Player can try an event without touching the one it came from;
    // noSequenceOfEventsPutsThePresenterWithTheRoom() relies on it.
    ScreenPlan m_plan;
    bool m_chooserOpen = false;
};

} // namespace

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

    void builtInPanelsAreKnownByName_data();
    void builtInPanelsAreKnownByName();
    void eventsMoveTheRoomAndThePresenter_data();
    void eventsMoveTheRoomAndThePresenter();
    void noSequenceOfEventsPutsThePresenterWithTheRoom_data();
    void noSequenceOfEventsPutsThePresenterWithTheRoom();
    void chooserIsPlacedAsOnAnEmptyScreen_data();
    void chooserIsPlacedAsOnAnEmptyScreen();
};

void tst_ScreenPlan::roomAtSelect_data()
{
    // The last column is the expected answer, the others are the arguments in order. For openedOn
    // and lastRoom, -1 stands for none.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("chooser");
    QTest::addColumn<int>("openedOn");
    QTest::addColumn<int>("lastRoom");
    QTest::addColumn<int>("room");

    QTest::addRow("one screen") << 1 << 0 << 0 << -1 << -1 << 0;
    // With no screen the chooser was opened on, the one it is on now is the room's: 1 if dragged
    // there, 0 if not.
    QTest::addRow("first set, chooser dragged to the projector") << 2 << 0 << 1 << -1 << -1 << 1;
    QTest::addRow("first set, chooser left on the laptop") << 2 << 0 << 0 << -1 << -1 << 0;
    // Chooser and openedOn are both 0, so it was not moved and the room keeps its last screen, 1.
    // In the next row it opened on 0 and is now on 2: moved, so the room goes to 2.
    QTest::addRow("New Game, chooser left where it opened") << 2 << 0 << 0 << 0 << 1 << 1;
    QTest::addRow("New Game, chooser dragged to a third screen") << 3 << 0 << 2 << 0 << 1 << 2;
    QTest::addRow("New Game after the projector went") << 1 << 0 << 0 << 0 << -1 << 0;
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
    // With no chooser and no last room to go by, the room gets the screen that is not the primary:
    // 1 here, 0 in the next row.
    QTest::addRow("two screens, the primary first") << 2 << 0 << -1 << 1;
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
    // The presenter gets the primary where the room leaves it free (primary 0, room 1: 0), else
    // another screen (room 0: 1). With three screens the free primary, 1, is preferred to 0. With
    // one screen or no room there is no presenter's screen, -1.
    QTest::addRow("room on the projector") << 2 << 0 << 1 << 0;
    QTest::addRow("room on the primary") << 2 << 0 << 0 << 1;
    QTest::addRow("three screens") << 3 << 1 << 2 << 1;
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

void tst_ScreenPlan::builtInPanelsAreKnownByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("panel");

    // Neither the case of the name ("edp-1") nor the numbering after the type matters. "DP-1" in
    // the next list is no panel, although "eDP-1" ends in it.
    for (const char *name : {"eDP-1", "eDP1", "eDP", "eDP-1-1", "LVDS-1", "LVDS1", "DSI-1", "edp-1"})
        QTest::addRow("panel %s", name) << QString::fromLatin1(name) << true;
    for (const char *name : {"HDMI-1", "HDMI-A-0", "DP-1", "DisplayPort-0", "VGA-1", "DVI-D-1", "Virtual-1", "laptop", ""})
        QTest::addRow("not a panel: \"%s\"", name) << QString::fromLatin1(name) << false;
}

void tst_ScreenPlan::builtInPanelsAreKnownByName()
{
    QFETCH(QString, name);
    QFETCH(bool, panel);

    QCOMPARE(isBuiltInPanel(name), panel);
}

void tst_ScreenPlan::eventsMoveTheRoomAndThePresenter_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("states");

    // The events are split at blanks, and `states` holds one entry for each event, in order. The
    // layout goes into the tag, so two layouts can use the same words for a row.
    const auto row = [](const char *tag, const char *layout, const char *events, const QStringList &states) {
        QTest::addRow("%s: %s", layout, tag) << QString::fromLatin1(layout) << QString::fromLatin1(events) << states;
    };
    // The first Select takes the room to the chooser's screen.
    row("chooser dragged to the projector", "laptop+projector", "select:HDMI-1", {"HDMI-1/eDP-1"});
    row("chooser left on the laptop", "laptop+projector", "select:eDP-1", {"eDP-1/HDMI-1"});
    // find() gives -1 for "none"; the room then gets the primary, just as if the chooser had been
    // left there.
    row("chooser on no screen", "laptop+projector", "select:none", {"eDP-1/HDMI-1"});
    row("nothing before the first set", "laptop+projector", "swap unplug:HDMI-1 plug:HDMI-1", {"-/-", "-/-", "-/-"});

    // New Game's chooser opens on the presenter's screen; its Select moves
    // the room only where the chooser was dragged to another screen.
    row("New Game, chooser left where it opened", "laptop+projector", "select:HDMI-1 newgame select:eDP-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "HDMI-1/eDP-1"});
    row("New Game, chooser dragged onto the room's screen", "laptop+projector", "select:HDMI-1 newgame select:HDMI-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "HDMI-1/eDP-1"});
    row("New Game after a game on the laptop, chooser left on the projector", "laptop+projector",
        "select:eDP-1 newgame select:HDMI-1", {"eDP-1/HDMI-1", "eDP-1/HDMI-1 chooser HDMI-1", "eDP-1/HDMI-1"});
    row("New Game, chooser dragged to the laptop the room watches", "laptop+projector",
        "select:eDP-1 newgame select:eDP-1", {"eDP-1/HDMI-1", "eDP-1/HDMI-1 chooser HDMI-1", "eDP-1/HDMI-1"});
    row("New Game, chooser dragged to the third screen", "three screens", "select:HDMI-1 newgame select:DP-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "DP-1/eDP-1"});

    // A cable pulled and plugged back in.
    row("pulled mid-game and back", "laptop+projector", "select:HDMI-1 unplug:HDMI-1 plug:HDMI-1",
        {"HDMI-1/eDP-1", "eDP-1/-", "HDMI-1/eDP-1"});
    row("pulled and back during New Game, then Select", "laptop+projector",
        "select:HDMI-1 newgame unplug:HDMI-1 plug:HDMI-1 select:eDP-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "eDP-1/- chooser eDP-1", "HDMI-1/eDP-1 chooser eDP-1",
         "HDMI-1/eDP-1"});
    // Select with one screen left does not make that screen the room's own: the room is on eDP-1
    // only while nothing else is there, and returns to HDMI-1 with the cable.
    row("Select while unplugged, then back", "laptop+projector", "select:HDMI-1 newgame unplug:HDMI-1 select:eDP-1 plug:HDMI-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "eDP-1/- chooser eDP-1", "eDP-1/-", "HDMI-1/eDP-1"});
    row("the presenter's screen pulled and back", "three screens", "select:HDMI-1 swap unplug:HDMI-1 plug:HDMI-1",
        {"HDMI-1/eDP-1", "eDP-1/HDMI-1", "eDP-1/DP-1", "eDP-1/HDMI-1"});
    row("the room's screen pulled, two left", "three screens", "select:DP-1 unplug:DP-1 plug:DP-1",
        {"DP-1/eDP-1", "HDMI-1/eDP-1", "DP-1/eDP-1"});
    row("unnamed screens found again by their place", "unnamed", "select:#1 unplug:#1 plug:#1",
        {"@1366/@0", "@0/-", "@1366/@0"});
    // A game begun on one screen: the screen plugged in then is the room's,
    // never the presenter's view's.
    row("a projector plugged in mid-game", "laptop+projector", "unplug:HDMI-1 select:eDP-1 plug:HDMI-1",
        {"-/-", "eDP-1/-", "HDMI-1/eDP-1"});
    row("a projector plugged in during New Game", "laptop+projector",
        "unplug:HDMI-1 select:eDP-1 newgame plug:HDMI-1 select:eDP-1",
        {"-/-", "eDP-1/-", "eDP-1/- chooser eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "HDMI-1/eDP-1"});

    // Started on a file: not the panel, else not the primary.
    row("started on a file", "laptop+projector", "file", {"HDMI-1/eDP-1"});
    // The projector is the primary here, yet the room gets it, because the panel is known by its
    // name, eDP-1.
    row("started on a file, then X", "projector primary", "file swap swap",
        {"HDMI-1/eDP-1", "eDP-1/HDMI-1", "HDMI-1/eDP-1"});
    row("started on a file, New Game, Select on the projector", "projector primary", "file newgame select:HDMI-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "HDMI-1/eDP-1"});
    row("New Game, Select on the projector", "projector primary", "select:HDMI-1 newgame select:HDMI-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "HDMI-1/eDP-1"});
    // Neither name is that of a built-in panel, so the primary decides: it is the projector, and
    // the room gets the other screen, the laptop.
    row("started on a file", "plain names, projector primary", "file swap", {"laptop/projector", "projector/laptop"});

    // X swaps at any moment; an open chooser goes with the presenter.
    row("X during New Game", "laptop+projector", "select:HDMI-1 newgame swap select:HDMI-1",
        {"HDMI-1/eDP-1", "HDMI-1/eDP-1 chooser eDP-1", "eDP-1/HDMI-1 chooser HDMI-1", "eDP-1/HDMI-1"});
    row("X, then the room's screen pulled and back", "laptop+projector", "select:HDMI-1 swap unplug:HDMI-1 plug:HDMI-1",
        {"HDMI-1/eDP-1", "eDP-1/HDMI-1", "eDP-1/-", "eDP-1/HDMI-1"});
    // With one screen there is nothing to swap, and X is not kept for later: with the cable back
    // the room has HDMI-1 again.
    row("X while unplugged", "laptop+projector", "select:HDMI-1 unplug:HDMI-1 swap plug:HDMI-1",
        {"HDMI-1/eDP-1", "eDP-1/-", "eDP-1/-", "HDMI-1/eDP-1"});
    row("X on three screens", "three screens", "select:DP-1 swap", {"DP-1/eDP-1", "eDP-1/DP-1"});

    // With one screen none of it shows.
    row("every event", "one screen", "select:eDP-1 newgame swap select:eDP-1 file",
        {"eDP-1/-", "eDP-1/- chooser eDP-1", "eDP-1/- chooser eDP-1", "eDP-1/-", "eDP-1/-"});
}

void tst_ScreenPlan::eventsMoveTheRoomAndThePresenter()
{
    QFETCH(QString, layout);
    QFETCH(QString, events);
    QFETCH(QStringList, states);

    // The fetched name hides the function of the same name; :: reaches the function.
    Player player(::layout(layout));
    QStringList seen;
    for (const QString &event : events.split(QLatin1Char(' ')))
        seen << player.play(event);
    QCOMPARE(seen, states);
}

void tst_ScreenPlan::noSequenceOfEventsPutsThePresenterWithTheRoom_data()
{
    QTest::addColumn<QString>("layout");
    for (const char *name : {"laptop+projector", "projector primary", "unnamed", "three screens", "one screen"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ScreenPlan::noSequenceOfEventsPutsThePresenterWithTheRoom()
{
    QFETCH(QString, layout);

    const QList<ScreenInfo> all = ::layout(layout);
    QStringList events{QStringLiteral("file"), QStringLiteral("newgame"), QStringLiteral("swap")};
    for (const ScreenInfo &info : all) {
        const QString screen = scriptName(all, info);
        events << QStringLiteral("select:") + screen << QStringLiteral("unplug:") + screen
               << QStringLiteral("plug:") + screen;
    }
    // Every sequence of five events (unplugging the last screen left out).
    const std::function<void(const Player &, const QStringList &)> from = [&](const Player &before,
                                                                               const QStringList &done) {
        // Depth first: each call plays one more event on a copy and checks the result before going
        // deeper, so shorter sequences are covered on the way to five. It is a std::function
        // because a plain lambda cannot call itself by name.
        if (done.size() == 5)
            return;
        for (const QString &event : std::as_const(events)) {
            const QString screen = event.section(QLatin1Char(':'), 1);
            const bool unplug = event.startsWith(QLatin1String("unplug:"));
            const bool plug = event.startsWith(QLatin1String("plug:"));
            // Passed over is what cannot happen at a real desk: pulling a screen that is already
            // out, plugging in one that is in, or a Select on one that is out.
            if ((unplug && (!before.isPlugged(screen) || before.plugged().size() == 1))
                || (plug && before.isPlugged(screen)) || (event.startsWith(QLatin1String("select:")) && !before.isPlugged(screen)))
                continue;
            Player after = before;
            after.play(event);
            const QStringList sequence = done + QStringList{event};
            const ScreenPlan &plan = after.plan();
            const int count = int(after.plugged().size());
            // Put together before the checks, so a failure tells the whole script that led to it
            // and the state it ended in.
            const QString where = sequence.join(QLatin1Char(' ')) + QStringLiteral(": ") + after.state();
            // Before the first Select or file both are -1 and the rules do not apply yet. From
            // then on the room has a valid index, the presenter has a different one exactly when
            // there is a second screen, and with two or more the chooser's screen is the
            // presenter's, whether a chooser is open or not.
            if (plan.room() >= 0 || plan.presenter() >= 0) {
                QVERIFY2(plan.room() >= 0 && plan.room() < count, qPrintable(where));
                QVERIFY2(plan.presenter() != plan.room(), qPrintable(where));
                QVERIFY2((plan.presenter() >= 0) == (count > 1), qPrintable(where));
                QVERIFY2(count < 2 || plan.chooserScreen() == plan.presenter(), qPrintable(where));
            }
            // The room's own screen pulled and plugged back in: all as it was.
            // The room's own screen (not one it was pushed onto) pulled and
            // plugged back in: all as it was. An unnamed screen is known by
            // its place.
            if (count > 1 && plan.room() >= 0) {
                const ScreenInfo &room = after.plugged().at(plan.room());
                // Written as roomName() gives it for an unnamed screen, "@1366,0" for the
                // projector. The two differ while the room is only pushed aside, as when DP-1 is
                // out and the room is on HDMI-1; the cable check is then passed over.
                const QString own = room.name.isEmpty()
                    ? QStringLiteral("@%1,%2").arg(room.area.x()).arg(room.area.y())
                    : room.name;
                if (plan.roomName() == own) {
                    Player cable = after;
                    cable.play(QStringLiteral("unplug:") + scriptName(all, room));
                    QVERIFY2(cable.play(QStringLiteral("plug:") + scriptName(all, room)) == after.state(),
                             qPrintable(where + QStringLiteral(", then its room's screen pulled and back: ")
                                        + cable.state()));
                }
            }
            from(after, sequence);
            // A failed QVERIFY2 returns only from the lambda call it is in, so each level has to
            // look and stop; otherwise the search would go on with the next event.
            if (QTest::currentTestFailed())
                return;
        }
    };
    from(Player(all), {});
}

void tst_ScreenPlan::chooserIsPlacedAsOnAnEmptyScreen_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("place");

    // The empty script leaves the plan without a presenter's screen to centre on, and the answer
    // is a null QRect.
    QTest::addRow("before the first set: the window system's") << "laptop+projector" << "" << QSize(600, 400) << QRect();
    // Half of the space left over goes before the window: (1366 - 600) / 2 = 383 and (740 - 400) /
    // 2 = 170.
    QTest::addRow("one screen: centred on it") << "one screen" << "select:eDP-1 newgame" << QSize(600, 400)
                                               << QRect(383, 170, 600, 400);
    // The halves, 382.5 and 169.5, are rounded down.
    QTest::addRow("odd size") << "one screen" << "select:eDP-1 newgame" << QSize(601, 401) << QRect(382, 169, 601, 401);
    QTest::addRow("the presenter on the laptop") << "laptop+projector" << "select:HDMI-1 newgame" << QSize(600, 400)
                                                 << QRect(383, 170, 600, 400);
    // The screen's own left edge is added: 1366 + (1920 - 600) / 2 across, and (1080 - 400) / 2 =
    // 340 down.
    QTest::addRow("the presenter on the projector") << "laptop+projector" << "select:eDP-1 newgame" << QSize(600, 400)
                                                    << QRect(1366 + 660, 340, 600, 400);
    // Centred, it would start at -17, -30, off the screen. The corner is held at 0, 0 instead, and
    // the size is not cut down.
    QTest::addRow("larger than the screen: its top left on it")
        << "one screen" << "select:eDP-1 newgame" << QSize(1400, 800) << QRect(0, 0, 1400, 800);
}

void tst_ScreenPlan::chooserIsPlacedAsOnAnEmptyScreen()
{
    QFETCH(QString, layout);
    QFETCH(QString, events);
    QFETCH(QSize, size);
    QFETCH(QRect, place);

    Player player(::layout(layout));
    // Splitting an empty script would give one empty part, which play() takes for an unknown
    // event; skipping it leaves the plan as constructed.
    for (const QString &event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        player.play(event);
    QCOMPARE(player.plan().chooserPlace(size), place);
}

QTEST_GUILESS_MAIN(tst_ScreenPlan)
#include "tst_screenplan.moc"
