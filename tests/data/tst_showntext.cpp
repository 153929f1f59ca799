#include "data/showntext.h"

#include <QTest>

class tst_ShownText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cut_data();
    void cut();
};

void tst_ShownText::cut_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");

    const qsizetype limit = LongestShownText;
    const QString mark(CutShortMark);
    const QString head(limit - 1, u'a');

    QTest::newRow("short: whole") << QStringLiteral("Paris") << QStringLiteral("Paris");
    QTest::newRow("empty: whole") << QString() << QString();
    QTest::newRow("exactly the limit: whole, no mark") << head + u'b' << head + u'b';
    QTest::newRow("one over: the limit and the mark") << head + QStringLiteral("bc") << head + u'b' + mark;
    QTest::newRow("megabyte word: bounded") << QString(1 << 20, u'x') << QString(limit, u'x') + mark;
    QTest::newRow("surrogate pair across the cut: cut before it")
        << head + QStringLiteral("\U0001F600z") << head + mark;
    QTest::newRow("line break across the cut: cut before it") << head + QStringLiteral("\r\nz") << head + mark;
    QTest::newRow("line break just inside: kept whole")
        << QString(limit - 2, u'a') + QStringLiteral("\r\nz") << QString(limit - 2, u'a') + QStringLiteral("\r\n") + mark;
}

void tst_ShownText::cut()
{
    QFETCH(QString, item);
    QFETCH(QString, shown);

    const QString actual = shownText(item);
    QCOMPARE(actual.size(), shown.size());
    QCOMPARE(actual, shown);
    QCOMPARE(isCutShort(item), actual != item);
}

QTEST_GUILESS_MAIN(tst_ShownText)
#include "tst_showntext.moc"
