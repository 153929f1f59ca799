/*
 * Checks the number Color2Num gives for each colour name, and that a name must match to the
 * letter: a spelling it does not know gives UsedColor.
 */
#include "board/colornames.h"

#include <QTest>

class tst_ColorNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data();
    void values();
};

void tst_ColorNames::values_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("value");

    QTest::newRow("Green") << "Green" << 0x008000u;
    QTest::newRow("Yellow") << "Yellow" << 0x00FFFFu;
    QTest::newRow("Purple") << "Purple" << 0xC000C0u;
    QTest::newRow("Blue") << "Blue" << 0xFF0000u;
    // Blue is in the high byte and red in the low one: 0x80C0FF is red 255, green 192, blue 128.
    QTest::newRow("Orange") << "Orange" << 0x80C0FFu;
    QTest::newRow("Red") << "Red" << 0x0000FFu;
    QTest::newRow("Maroon is red 128, blue 128") << "Maroon" << 0x800080u;
    QTest::newRow("DkRed") << "DkRed" << 0x004080u;
    QTest::newRow("White is the lit colour") << "White" << LitColor;
    QTest::newRow("Gray is the used colour") << "Gray" << UsedColor;
    // From here on each name misses by a little, in case, spaces or spelling, and must not be
    // matched loosely.
    QTest::newRow("letter case differs") << "green" << UsedColor;
    QTest::newRow("all capitals") << "RED" << UsedColor;
    QTest::newRow("trailing space") << "Blue " << UsedColor;
    QTest::newRow("leading space") << " Blue" << UsedColor;
    QTest::newRow("British spelling") << "Grey" << UsedColor;
    QTest::newRow("empty") << "" << UsedColor;
}

void tst_ColorNames::values()
{
    QFETCH(QString, name);
    QFETCH(quint32, value);
    QCOMPARE(Color2Num(name), value);
}

// Only strings and numbers are compared, so no display is needed.
QTEST_GUILESS_MAIN(tst_ColorNames)
#include "tst_colornames.moc"
