/*
 * Checks how scoreKey() turns a key press into a scoring action and a team. The team counts from 0
 * and is -1 where none is meant. Rows carry the native key code beside Qt's key because the latter
 * depends on the layout: with Shift, or on a French keyboard, the top row gives signs in place of
 * digits, and only the code tells which key it was.
 */
#include "ui/scorekeys.h"

#include <QTest>

Q_DECLARE_METATYPE(ScoreKey::Action)

class tst_ScoreKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysGiveTheirScoringAction_data();
    void keysGiveTheirScoringAction();
};

void tst_ScoreKeys::keysGiveTheirScoringAction_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<ScoreKey::Action>("action");
    QTest::addColumn<int>("team");

    using A = ScoreKey::Action;
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const quint32 noCode = 0;

    // On X11 the top row has the codes 10 for the 1 key to 19 for the 0 key, so code minus 10 is
    // the team: 10 gives 0 and 17 gives 7. Keys past the eighth have no team.
    QTest::newRow("1: team 1") << int(Qt::Key_1) << 10u << none << A::Award << 0;
    QTest::newRow("8: team 8") << int(Qt::Key_8) << 17u << none << A::Award << 7;
    QTest::newRow("9: no ninth team") << int(Qt::Key_9) << 18u << none << A::None << -1;
    QTest::newRow("0: nothing") << int(Qt::Key_0) << 19u << none << A::None << -1;
    QTest::newRow("Shift+2 on X11 (\"@\", key code 11): take from team 2") << int(Qt::Key_At) << 11u << shift
                                                                           << A::TakeAway << 1;
    // With no code the sign has to do: "@" with Shift counts as the 2 key of a US keyboard.
    QTest::newRow("Shift+2 with no key code: take from team 2") << int(Qt::Key_At) << noCode << shift
                                                                << A::TakeAway << 1;
    // On a US keyboard "&" is on the 7 key, but code 10 puts it on the first key, and without
    // Shift that is an award.
    QTest::newRow("French 1 unshifted (\"&\", key code 10): team 1") << int(Qt::Key_Ampersand) << 10u << none
                                                                   << A::Award << 0;
    // French digits need Shift, and Shift still means taking away, even though Qt reports a plain
    // 1.
    QTest::newRow("French Shift+1 (\"1\"): take from team 1") << int(Qt::Key_1) << 10u << shift << A::TakeAway
                                                             << 0;
    // Code 61 is outside 10 to 19, so the sign stands for no digit.
    QTest::newRow("\"!\" off the top row is nobody's") << int(Qt::Key_Exclam) << 61u << none << A::None << -1;
    QTest::newRow("\"&\" unshifted with no key code is nobody's") << int(Qt::Key_Ampersand) << noCode << none
                                                                << A::None << -1;
    // Code 89 is not in the top row either, but here the key is itself a digit: 3 gives index 2.
    QTest::newRow("keypad 3: team 3") << int(Qt::Key_3) << 89u << keypad << A::Award << 2;
    QTest::newRow("Ctrl+2: someone's shortcut") << int(Qt::Key_2) << 11u << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                << A::None << -1;
    QTest::newRow("Alt+1: someone's shortcut") << int(Qt::Key_1) << 10u << Qt::KeyboardModifiers(Qt::AltModifier)
                                               << A::None << -1;
    QTest::newRow("Backspace: undo") << int(Qt::Key_Backspace) << 22u << none << A::Undo << -1;
    QTest::newRow("Ctrl+Z: undo") << int(Qt::Key_Z) << 52u << Qt::KeyboardModifiers(Qt::ControlModifier) << A::Undo
                                  << -1;
    QTest::newRow("Ctrl+Shift+Z: not undo") << int(Qt::Key_Z) << 52u
                                            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                            << A::None << -1;
    QTest::newRow("Shift+Backspace: nothing") << int(Qt::Key_Backspace) << 22u << shift << A::None << -1;
    QTest::newRow("S: the strip") << int(Qt::Key_S) << 39u << none << A::ToggleStrip << -1;
    QTest::newRow("F: the standings") << int(Qt::Key_F) << 41u << none << A::ToggleStandings << -1;
    QTest::newRow("Shift+F: nothing") << int(Qt::Key_F) << 41u << shift << A::None << -1;
}

void tst_ScoreKeys::keysGiveTheirScoringAction()
{
    QFETCH(int, key);
    QFETCH(quint32, scanCode);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(ScoreKey::Action, action);
    QFETCH(int, team);

    const ScoreKey got = scoreKey(key, scanCode, modifiers);
    QCOMPARE(got.action, action);
    // Compared in each row, so undo, the toggles and None must leave the team at -1.
    QCOMPARE(got.team, team);
}

QTEST_GUILESS_MAIN(tst_ScoreKeys)
#include "tst_scorekeys.moc"
