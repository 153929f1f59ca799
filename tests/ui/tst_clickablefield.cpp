/*
 * Checks how many clicked signals a shown field emits for a single left click, a double click and
 * a right click, and that it is read-only. Each row gives the gesture, the button and the count
 * expected from it. The same field then gets one more click, so that a field which swallows the
 * second half of a double click must still answer a later one.
 */
#include "ui/clickablefield.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

class tst_ClickableField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickedOnceForEachLeftClick_data();
    void clickedOnceForEachLeftClick();
};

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
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy spy(&field, &ClickableField::clicked);
    if (doubleClick) {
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
    // A left button ends at 1 + 1 = 2 after the single and after the double click alike, the right
    // one at 0 + 0 = 0.
    QCOMPARE(spy.count(), clicks + (button == Qt::LeftButton ? 1 : 0));
}

QTEST_MAIN(tst_ClickableField)
#include "tst_clickablefield.moc"
