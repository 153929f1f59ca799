#include "data/scoreboard.h"
#include "look/caption.h"
#include "look/metrics.h"
#include "room/scorestrip.h"

#include <QTest>

class tst_ScoreStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTeamIsWrittenAtOneSize_data();
    void everyTeamIsWrittenAtOneSize();
};

void tst_ScoreStrip::everyTeamIsWrittenAtOneSize_data()
{
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QSize>("strip");
    QTest::addColumn<int>("font");

    QTest::newRow("eight, one long name, 1080p") << QStringList{QStringLiteral("The Quizzly Bears of Upper Norwood"),
                                                                QStringLiteral("Owls"), QStringLiteral("Ravens"),
                                                                QStringLiteral("Foxes"), QStringLiteral("Hares"),
                                                                QStringLiteral("Otters"), QStringLiteral("Moles"),
                                                                QStringLiteral("Stoats")}
                                                 << QSize(1700, 160) << 40;
    QTest::newRow("eight long names, 768") << QStringList{QStringLiteral("Quizteama Aguilera"), QStringLiteral("Les Quizerables"),
                                                          QStringLiteral("The Brainy Bunch"), QStringLiteral("Sherlock Homies"),
                                                          QStringLiteral("Universally Challenged"), QStringLiteral("Agatha Quiztie"),
                                                          QStringLiteral("Trivia Newton John"), QStringLiteral("Tequila Mockingbirds")}
                                           << QSize(900, 80) << 22;
    QTest::newRow("two short names: the font itself") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                                       << QSize(900, 80) << 16;
}

void tst_ScoreStrip::everyTeamIsWrittenAtOneSize()
{
    QFETCH(QStringList, teams);
    QFETCH(QSize, strip);
    QFETCH(int, font);

    Scoreboard scores;
    scores.setTeams(teams);
    ScoreStrip view(scores);
    view.resize(strip);
    view.setCaptionFont(font, CaptionReadableFloor);
    const QList<ScoreStrip::Cell> cells = view.cells();
    QCOMPARE(cells.size(), teams.size());
    const qreal size = cells.first().caption.pointSize;
    for (const ScoreStrip::Cell &cell : cells)
        QCOMPARE(cell.caption.pointSize, size);
    QVERIFY(size >= CaptionReadableFloor && size <= font);
    // The largest such size: a point more and some team no longer fits.
    if (size < font) {
        QFont larger(FontFamily);
        larger.setPointSizeF(size + 1);
        bool allFit = true;
        for (qsizetype i = 0; i < cells.size(); ++i)
            allFit = allFit
                     && captionFits(ScoreStrip::cellText(teams.at(i), 0), larger, cells.at(i).rect.size());
        QVERIFY(!allFit);
    }
}

QTEST_MAIN(tst_ScoreStrip)
#include "tst_scorestrip.moc"
