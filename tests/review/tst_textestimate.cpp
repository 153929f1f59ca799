#include "look/metrics.h"
#include "look/textfit.h"
#include "review/textestimate.h"

#include <QFontInfo>
#include <QTest>

// The checker's estimate against the question window's own fit: what the
// estimate passes must fit at the readable floor, and it must not be so
// cautious that it warns about texts far inside the area.
class tst_TextEstimate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passesOnlyWhatFits_data();
    void passesOnlyWhatFits();
};

void tst_TextEstimate::initTestCase()
{
    // The rule is written for Arial's widths; Liberation Sans has the same.
    const QString family = QFontInfo(QFont(QStringLiteral("Arial"), 28)).family();
    QVERIFY2(family == QLatin1String("Liberation Sans"),
             qPrintable(QStringLiteral("Arial resolves to %1; install fonts-liberation2").arg(family)));
}

void tst_TextEstimate::passesOnlyWhatFits_data()
{
    QTest::addColumn<QString>("unit"); // repeated and cut to length
    QTest::addColumn<int>("width");

    const QList<std::pair<const char *, QString>> texts = {
        {"sentences", QStringLiteral("Which famous scientist first described the photoelectric effect? ")},
        {"capitals", QStringLiteral("WHICH FAMOUS SCIENTIST FIRST DESCRIBED THE PHOTOELECTRIC EFFECT? ")},
        {"long words", QStringLiteral("Electroencephalographically counterrevolutionaries internationalisation ")},
        {"numbers", QStringLiteral("3.14159, 2.71828 and 1.41421 (to 5 places); ")},
        {"short lines", QStringLiteral("Mars\r\n")},
        {"paragraphs", QStringLiteral("Name the five Great Lakes.\r\n\r\n")},
    };
    for (const int width : {800, 1024, 1280}) {
        for (const auto &[name, unit] : texts)
            QTest::addRow("%s at width %d", name, width) << unit << width;
    }
}

void tst_TextEstimate::passesOnlyWhatFits()
{
    QFETCH(QString, unit);
    QFETCH(int, width);

    const BoardMetrics metrics = *boardMetrics(qint16(width));
    const QSize area = questionArea(metrics).size();
    const auto text = [&](int length) { return unit.repeated(length / unit.size() + 1).left(length); };

    // The longest text the estimate passes.
    int lo = 1;
    int hi = 20000;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (estimateTextBlock(text(mid), area, QuestionReadableFloor).fits())
            lo = mid;
        else
            hi = mid - 1;
    }

    const QFont font(QStringLiteral("Arial"), metrics.QuestionFont);
    const auto fits = [&](int length) {
        return fitTextBlock(text(length), font, area, QuestionReadableFloor, 4).fits;
    };
    QVERIFY2(fits(lo), qPrintable(QStringLiteral("passed %1 characters that do not fit").arg(lo)));
    QVERIFY2(!fits(lo * 5 / 3), qPrintable(QStringLiteral("warns at %1 characters, below 60% of what fits").arg(lo)));
}

QTEST_MAIN(tst_TextEstimate)
#include "tst_textestimate.moc"
