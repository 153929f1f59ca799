/*
 * Checks how an item's text is cut down for an edit field. Each data row gives an item, whether it
 * must be shortened and the greatest length that may be shown, and one test function puts
 * fieldTextFor() through the same checks for each row. The rows press on different limits: total
 * length, runs without spaces, line count and piled-up combining marks.
 */
#include "edit/fieldtext.h"
#include "edit/questionsetdocument.h"

#include <QTest>

class tst_FieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsWhatCanBeEditedComfortably_data();
    void showsWhatCanBeEditedComfortably();
};

void tst_FieldText::showsWhatCanBeEditedComfortably_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("shortened");
    QTest::addColumn<qsizetype>("longestShown");

    const QString word = QStringLiteral("word ");
    QTest::newRow("a question") << QStringLiteral("Which planet is the largest?\r\nName it.") << false
                                << qsizetype(40);
    QTest::newRow("a run without spaces at the limit") << QString(FieldText::MaxRun, u'x') << false
                                                       << FieldText::MaxRun;
    QTest::newRow("1 MiB without spaces") << QString(1024 * 1024, u'x') << true << FieldText::MaxRun;
    QTest::newRow("long prose") << word.repeated(100000) << true << FieldText::MaxLength;
    // Each line is three code units in the item, "a\r\n", but two in the field, where a break is a
    // single "\n", so MaxLines lines come to at most 2 * MaxLines.
    QTest::newRow("many line breaks") << QStringLiteral("a\r\n").repeated(10000) << true
                                      << qsizetype(2 * FieldText::MaxLines);
    QTest::newRow("a pile of combining marks")
        << QStringLiteral("a") + QString(5000, QChar(0x0301)) + QStringLiteral(" end") << true
        << FieldText::MaxCluster;
    // Astral characters are two code units: a cut never halves one.
    QTest::newRow("emoji without spaces") << QStringLiteral("\U0001F600").repeated(5000) << true
                                          << FieldText::MaxRun;
}

void tst_FieldText::showsWhatCanBeEditedComfortably()
{
    QFETCH(QString, item);
    QFETCH(bool, shortened);
    QFETCH(qsizetype, longestShown);

    const FieldText field = fieldTextFor(item);
    QCOMPARE(field.shortened, shortened);
    QCOMPARE(field.itemLength, item.size());
    // The shown text must be a plain prefix of the whole field text, so no ellipsis may be added
    // to it; note() tells of the cut instead.
    QVERIFY(fieldFromItem(item).startsWith(field.text));
    QVERIFY2(field.text.size() <= longestShown, qPrintable(QString::number(field.text.size())));
    QVERIFY(!field.text.isEmpty());
    QVERIFY(!field.text.back().isHighSurrogate());
    QCOMPARE(field.note().isEmpty(), !shortened);
    if (shortened) {
        QVERIFY(field.note().contains(QString::number(item.size())));
        // Shortened no further than a limit asks.
        QVERIFY2(field.text.size() * 2 >= longestShown, qPrintable(QString::number(field.text.size())));
    }
}

QTEST_GUILESS_MAIN(tst_FieldText)
#include "tst_fieldtext.moc"
