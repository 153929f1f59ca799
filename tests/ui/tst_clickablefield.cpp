/*
 * Checks a read-only text field that can be clicked like a button, from two sides. One test goes
 * through the accessibility interface, as a screen reader would, and looks at role, name, press
 * action and focus; the other sends real mouse clicks to a shown window. Both count the clicked
 * signal, so the press action and the mouse are held to the same result.
 */
#include "ui/accessibility.h"
#include "ui/clickablefield.h"

#include <QAccessible>
#include <QKeyEvent>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

class tst_ClickableField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickedOnceForEachLeftClick_data();
    void clickedOnceForEachLeftClick();
    void readAsAButtonWithAPressAction_data();
    void readAsAButtonWithAPressAction();
};

void tst_ClickableField::readAsAButtonWithAPressAction_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("a button: pressed") << true << true << 1;
    QTest::newRow("a disabled button: not pressed") << true << false << 0;
    QTest::newRow("a heading: nothing to press") << false << true << 0;
}

void tst_ClickableField::readAsAButtonWithAPressAction()
{
    QFETCH(bool, button);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    // Has to come before the interface is asked for, because Qt keeps an object's interface once
    // it has been made.
    installAccessibility();
    ClickableField field;
    field.setText(QStringLiteral("Show Answer"));
    // Told after its interface exists, as a window that names it first does.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&field);
    field.setActsAsButton(button);
    field.setEnabled(enabled);
    QSignalSpy clicked(&field, &ClickableField::clicked);

    QCOMPARE(iface->role(), button ? QAccessible::Button : QAccessible::Heading);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Show Answer"));
    QVERIFY(!iface->state().editable);
    // The press action is offered by an enabled button alone, yet it is called below in every row:
    // where it is not offered, calling it must do nothing.
    QCOMPARE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
             button && enabled);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), clicks);
    // A disabled button keeps its Tab focus policy; a heading has none.
    QCOMPARE(bool(field.focusPolicy() & Qt::TabFocus), button);

    // It asks for no keys: the game's arrows and Home go on working.
    QKeyEvent ask(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
    // A new event starts out accepted, so it is cleared first; otherwise a field that left it
    // alone would look as if it had claimed the key.
    ask.ignore();
    QCoreApplication::sendEvent(&field, &ask);
    QVERIFY(!ask.isAccepted());
}

void tst_ClickableField::clickedOnceForEachLeftClick_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clicks");

    QTest::newRow("single click") << false << Qt::LeftButton << 1;
    QTest::newRow("double click counts once") << true << Qt::LeftButton << 1;
    QTest::newRow("right button") << false << Qt::RightButton << 0;
}

void tst_ClickableField::clickedOnceForEachLeftClick()
{
    QFETCH(bool, doubleClick);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clicks);

    ClickableField field;
    field.setText(QStringLiteral("Show Answer"));
    field.resize(200, 40);
    field.show();
    // Mouse events need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy spy(&field, &ClickableField::clicked);
    if (doubleClick) {
        // The click and the double click after it must add up to one signal, not two.
        QTest::mouseClick(&field, button);
        QTest::mouseDClick(&field, button);
    } else {
        QTest::mouseClick(&field, button);
    }
    QCOMPARE(spy.count(), clicks);
    QVERIFY(field.isReadOnly());

    // The next single click, well after, counts again.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(&field, button);
    // The spy keeps its earlier count: after a double click 1 becomes 2, and with the right button
    // 0 stays 0.
    QCOMPARE(spy.count(), clicks + (button == Qt::LeftButton ? 1 : 0));
}

// Widgets need a full QApplication, unlike the guiless tests.
QTEST_MAIN(tst_ClickableField)
#include "tst_clickablefield.moc"
