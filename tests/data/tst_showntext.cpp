/*
 * Checks where shownText() cuts an item for display, and that isCutShort() agrees with it. The
 * data function builds each item and its expected text from the limits in the header, and the test
 * function then runs once for each row. Label and Category rows are held to the caption limits,
 * Question and Answer rows to the text limits. Both a length and a number of costly clusters, such
 * as emoji sequences, are bounded, and a cut never falls inside a cluster.
 */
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
    // One unit short of the limit, so whatever is appended next lies right at the cut.
    const QString head(limit - 1, u'a');
    const QString caption(LongestShownCaption, u'c');
    const RecordField question = RecordField::Question;

    QTest::newRow("short: whole") << question << QStringLiteral("Paris") << QStringLiteral("Paris");
    QTest::newRow("empty: whole") << RecordField::Answer << QString() << QString();
    QTest::newRow("exactly the limit: whole, no mark") << question << head + u'b' << head + u'b';
    QTest::newRow("one over: the limit and the mark") << RecordField::Answer << head + QStringLiteral("bc")
                                                      << head + u'b' + mark;
    QTest::newRow("megabyte word: bounded") << question << QString(1 << 20, u'x') << QString(limit, u'x') + mark;
    // The emoji takes two UTF-16 units, at limit - 1 and at limit. A cut at limit would leave half
    // a pair, so only the limit - 1 letters before it stay.
    QTest::newRow("surrogate pair across the cut: cut before it")
        << question << head + QStringLiteral("\U0001F600z") << head + mark;
    QTest::newRow("line break across the cut: cut before it")
        << question << head + QStringLiteral("\r\nz") << head + mark;
    // The letters and the two units of the break fill the limit exactly, so only the z is lost.
    QTest::newRow("line break just inside: kept whole")
        << question << QString(limit - 2, u'a') + QStringLiteral("\r\nz")
        << QString(limit - 2, u'a') + QStringLiteral("\r\n") + mark;
    QTest::newRow("label: at the caption limit, whole") << RecordField::Label << caption << caption;
    QTest::newRow("category: one over the caption limit") << RecordField::Category << caption + u'd'
                                                          << caption + mark;

    // Emoji sequences: each is one cluster, never split, and only so many are shown.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString keycap = QStringLiteral("7\uFE0F\u20E3");
    const QString wave = QStringLiteral("\U0001F44B\U0001F3FD");
    const QString heart = QStringLiteral("\u2764\uFE0F");
    const QString override = QStringLiteral("\u202E");
    const int most = MostCostlyShownText;
    const int mostCaption = MostCostlyShownCaption;
    QTest::newRow("flags: as many as a label shows, whole")
        << RecordField::Label << flag.repeated(mostCaption) << flag.repeated(mostCaption);
    QTest::newRow("flags: one more in a label, cut before it")
        << RecordField::Label << flag.repeated(mostCaption + 1) << flag.repeated(mostCaption) + mark;
    // The x before the first family over the count is still shown, as the cut falls right before
    // that family.
    QTest::newRow("family emoji: cut between families, not inside one")
        << question << (u'x' + family).repeated(most + 5) << (u'x' + family).repeated(most) + u'x' + mark;
    QTest::newRow("keycaps in a category") << RecordField::Category << keycap.repeated(mostCaption + 1)
                                           << keycap.repeated(mostCaption) + mark;
    QTest::newRow("skin tones in an answer") << RecordField::Answer << wave.repeated(most + 1)
                                             << wave.repeated(most) + mark;
    QTest::newRow("emoji selectors count, letters between them do not")
        << question << (QStringLiteral("love ") + heart).repeated(most + 1)
        << (QStringLiteral("love ") + heart).repeated(most) + QStringLiteral("love ") + mark;
    QTest::newRow("direction overrides count") << RecordField::Label << (override + u'a').repeated(mostCaption + 3)
                                               << (override + u'a').repeated(mostCaption) + mark;
    // Each repeat is 4 UTF-16 units, 400 in all, so this row holds only while LongestShownCaption
    // is at least 400.
    QTest::newRow("accents in plain letters: whole")
        << RecordField::Label << QStringLiteral("e\u0301\u00e9\u4e2d").repeated(100)
        << QStringLiteral("e\u0301\u00e9\u4e2d").repeated(100);
    QTest::newRow("combining accent across the length cut: cut before its letter")
        << question << head + QStringLiteral("e\u0301") << head + mark;
}

void tst_ShownText::longTextsAreCutShortWithAMark()
{
    QFETCH(RecordField, field);
    QFETCH(QString, item);
    QFETCH(QString, shown);

    const QString actual = shownText(item, field);
    // With the sizes compared first, a cut at the wrong place is reported as two numbers, not as
    // two long texts.
    QCOMPARE(actual.size(), shown.size());
    QCOMPARE(actual, shown);
    // An item counts as cut exactly when its shown text differs from it.
    QCOMPARE(isCutShort(item, field), actual != item);
}

QTEST_GUILESS_MAIN(tst_ShownText)
#include "tst_showntext.moc"
