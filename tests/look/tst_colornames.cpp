/*
 * Checks that Color2Num gives ten known names their fixed values and answers any other tested text
 * with UsedColor. The values hold blue in the high byte, green in the middle and red in the low
 * one, so Red is 0x0000FF.
 */
#include "look/colornames.h"

#include <QTest>

class tst_ColorNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownNamesGiveTheirValues_data();
    void knownNamesGiveTheirValues();
    void otherNamesGiveTheUsedColor_data();
    void otherNamesGiveTheUsedColor();
};

void tst_ColorNames::knownNamesGiveTheirValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("value");

    QTest::newRow("Green") << "Green" << 0x008000u;
    QTest::newRow("Yellow") << "Yellow" << 0x00FFFFu;
    QTest::newRow("Purple") << "Purple" << 0xC000C0u;
    QTest::newRow("Blue") << "Blue" << 0xFF0000u;
    // Read from the low byte up: red 255, green 192, blue 128.
    QTest::newRow("Orange") << "Orange" << 0x80C0FFu;
    QTest::newRow("Red") << "Red" << 0x0000FFu;
    QTest::newRow("Maroon is red 128, blue 128") << "Maroon" << 0x800080u;
    QTest::newRow("DkRed") << "DkRed" << 0x004080u;
    QTest::newRow("White is the lit colour") << "White" << LitColor;
    // The same value as for an unknown name, so the result alone can't tell the two apart.
    QTest::newRow("Gray is the used colour") << "Gray" << UsedColor;
}

void tst_ColorNames::knownNamesGiveTheirValues()
{
    QFETCH(QString, name);
    QFETCH(quint32, value);
    QCOMPARE(Color2Num(name), value);
}

void tst_ColorNames::otherNamesGiveTheUsedColor_data()
{
    QTest::addColumn<QString>("name");

    // Matching is exact: neither letter case nor outer spaces are forgiven.
    QTest::newRow("letter case differs") << "green";
    QTest::newRow("all capitals") << "RED";
    QTest::newRow("trailing space") << "Blue ";
    QTest::newRow("leading space") << " Blue";
    QTest::newRow("British spelling") << "Grey";
    QTest::newRow("empty") << "";
}

void tst_ColorNames::otherNamesGiveTheUsedColor()
{
    QFETCH(QString, name);
    QCOMPARE(Color2Num(name), UsedColor);
}

QTEST_GUILESS_MAIN(tst_ColorNames)
#include "tst_colornames.moc"
