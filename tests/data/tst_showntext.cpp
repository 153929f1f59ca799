#include "data/showntext.h"

#include <QTest>

Q_DECLARE_METATYPE(RecordField)

class tst_ShownText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longTextsAreCutShortWithAMark_data();
    void longTextsAreCutShortWithAMark();
};

void tst_ShownText::longTextsAreCutShortWithAMark_data()
{
    QTest::addColumn<RecordField>("field");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");

    const qsizetype limit = LongestShownText;
    const QString mark(CutShortMark);
    const QString head(limit - 1, u'a');
    const QString caption(LongestShownCaption, u'c');
    const RecordField question = RecordField::Question;

    QTest::newRow("short: whole") << question << QStringLiteral("Paris") << QStringLiteral("Paris");
    QTest::newRow("empty: whole") << RecordField::Answer << QString() << QString();
    QTest::newRow("exactly the limit: whole, no mark") << question << head + u'b' << head + u'b';
    QTest::newRow("one over: the limit and the mark") << RecordField::Answer << head + QStringLiteral("bc")
                                                      << head + u'b' + mark;
    QTest::newRow("megabyte word: bounded") << question << QString(1 << 20, u'x') << QString(limit, u'x') + mark;
    QTest::newRow("surrogate pair across the cut: cut before it")
        << question << head + QStringLiteral("\U0001F600z") << head + mark;
    QTest::newRow("line break across the cut: cut before it")
        << question << head + QStringLiteral("\r\nz") << head + mark;
    QTest::newRow("line break just inside: kept whole")
        << question << QString(limit - 2, u'a') + QStringLiteral("\r\nz")
        << QString(limit - 2, u'a') + QStringLiteral("\r\n") + mark;
    QTest::newRow("label: at the caption limit, whole") << RecordField::Label << caption << caption;
    QTest::newRow("category: one over the caption limit") << RecordField::Category << caption + u'd'
                                                          << caption + mark;
}

void tst_ShownText::longTextsAreCutShortWithAMark()
{
    QFETCH(RecordField, field);
    QFETCH(QString, item);
    QFETCH(QString, shown);

    const QString actual = shownText(item, field);
    QCOMPARE(actual.size(), shown.size());
    QCOMPARE(actual, shown);
    QCOMPARE(isCutShort(item, field), actual != item);
}

QTEST_GUILESS_MAIN(tst_ShownText)
#include "tst_showntext.moc"
