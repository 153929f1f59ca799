/*
 * Checks with Qt Test that text fitted into tiles, headings and the question area gets the right
 * point size. The _data slots give rows of texts and sizes. The tests pass them to the fitting
 * functions and then measure the result again on their own, with QFontMetricsF or by trying a real
 * layout at one size after another. The case of scarce memory runs in a helper process, and only
 * its printed result is checked. The class has no fields, so no test depends on another having run
 * before it.
 */
#include "common/memorylimit.h"
#include "look/caption.h"
#include "look/metrics.h"
#include "look/textfit.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QTest>

// Captions that do not fit their tile are shrunk, and below the floor
// elided; captions that fit keep their size exactly.
class tst_Caption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test slot with its table by name, the slot's own name plus _data, and runs
    // the slot once for each row. Rename the two together, or the rows no longer reach the test.
    void longCaptionsShrinkUntilTheyFit_data();
    void longCaptionsShrinkUntilTheyFit();
    void questionHeadingStaysOnOneLine();
    void fontBelowTheFloorIsNotShrunk();
    void capHeightGivesTheSmallestSizeThatReachesIt_data();
    void capHeightGivesTheSmallestSizeThatReachesIt();
    void modelledFittingPicksTheSizeOfTheRealLayout_data();
    void modelledFittingPicksTheSizeOfTheRealLayout();
    void memoryRunningOutDrawsNothing_data();
    void memoryRunningOutDrawsNothing();
};

namespace {

// Passes through the table as an int column and is cast back for the switch in the test.
enum class Outcome { Kept, Shrunk, Elided };

// Each line drawn at the fitted size lies inside the box, less its margins.
QString outsideTheBox(const FittedCaption &fitted, QSize box)
{
    // Measured afresh in Arial of normal weight, at the size the fitting reports, so the fitting's
    // own measurements are not taken on trust.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(fitted.pointSize);
    const QFontMetricsF metrics(font);
    const int margin = captionMargin(box);
    for (const QString &line : fitted.lines) {
        if (metrics.horizontalAdvance(line) > box.width() - 2 * margin)
            return QStringLiteral("\"%1\" is wider than the tile").arg(line);
    }
    // Only the width gives up a margin, once on each side. The stacked lines may use the full
    // height of the box.
    if (qreal(fitted.lines.size()) * metrics.height() > box.height())
        return QStringLiteral("%1 lines are taller than the tile").arg(fitted.lines.size());
    // An empty string means that every line is inside. Otherwise the text says what sticks out,
    // and the caller shows it as the failure message.
    return {};
}

} // namespace

void tst_Caption::longCaptionsShrinkUntilTheyFit_data()
{
    // Text rather than a number, because boardMetrics takes the width in that form.
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("lines"); // -1: as many as fit
    QTest::addColumn<bool>("room"); // the floor scaled with the board

    const int kept = int(Outcome::Kept);
    const int shrunk = int(Outcome::Shrunk);
    const int elided = int(Outcome::Elided);
    QTest::newRow("short heading keeps HeaderFont") << "1024" << "Science" << true << kept << 1 << false;
    QTest::newRow("two words wrap and keep their size") << "1024" << "World History" << true << kept << 2 << false;
    QTest::newRow("long heading is shrunk") << "1024" << "Entertainment" << true << shrunk << 1 << false;
    QTest::newRow("short label keeps LabelFont") << "1024" << "100" << false << kept << 1 << false;
    QTest::newRow("five letters are too wide at 36 pt") << "1024" << "Bonus" << false << shrunk << 1 << false;
    QTest::newRow("long word is shrunk") << "1024" << "Photosynthesis" << false << shrunk << 1 << false;
    QTest::newRow("two-line label") << "1024" << "Double<BR>points" << false << shrunk << 2 << false;
    QTest::newRow("two short lines keep their size") << "1024" << "A<BR>B" << false << kept << 2 << false;
    QTest::newRow("too long even at the floor") << "1024" << "Pneumonoultramicroscopicsilicovolcanoconiosis"
                                                << false << elided << 1 << false;
    QTest::newRow("many words at the floor") << "800"
                                             << "one two three four five six seven eight nine ten eleven twelve"
                                                " thirteen fourteen fifteen sixteen seventeen eighteen"
                                             << true << elided << -1 << false;
    // No text still counts as one line, at the base size and not elided.
    QTest::newRow("empty caption") << "1024" << "" << false << kept << 1 << false;
    // The room layout's board is the 1024 board scaled, its floor too: what
    // is cut at 1024 is cut on every projector.
    const QString longWord = QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis");
    QTest::newRow("3127 as it stands keeps the floor") << "3127" << longWord << false << shrunk << 1 << false;
    // The word and the width are those of the row before. Only the floor differs, and that alone
    // turns the outcome from shrunk to elided.
    QTest::newRow("room layout at 3127: the floor scales") << "3127" << longWord << false << elided << 1 << true;
    QTest::newRow("room layout at 1024: the floor as it stands") << "1024" << longWord << false << elided << 1 << true;
}

void tst_Caption::longCaptionsShrinkUntilTheyFit()
{
    QFETCH(QString, width);
    QFETCH(QString, caption);
    QFETCH(bool, heading);
    QFETCH(int, outcome);
    QFETCH(int, lines);
    QFETCH(bool, room);

    const BoardMetrics metrics = boardMetrics(width, QSize());
    const qint16 base = heading ? metrics.HeaderFont : metrics.LabelFont;
    // The same floor goes into the fitting and into the checks below, so a scaled floor is judged
    // by its scaled value.
    const qreal floor = CaptionReadableFloor * layoutScale(metrics, room);
    QString text = caption;
    // The table writes a break as <BR>, while the fitting is given CR LF.
    text.replace(QLatin1String("<BR>"), QLatin1String("\r\n"));
    const FittedCaption fitted = fitTileCaption(text, metrics.TileSize, base, floor);
    // The tile size is in board units and font metrics are in pixels, so the box is converted
    // before the lines are measured against it.
    const QSize box = boardUnitsToPixels(QRect(0, 0, metrics.TileSize, metrics.TileSize)).size();

    if (lines >= 0)
        QCOMPARE(fitted.lines.size(), lines);
    switch (Outcome(outcome)) {
    case Outcome::Kept:
        QCOMPARE(fitted.pointSize, qreal(base));
        QVERIFY(!fitted.elided);
        // Spaces and breaks are removed from both sides, because the fitting may break a line at a
        // space. "World History" on two lines and the caption itself both become "WorldHistory",
        // so a lost or changed letter still shows.
        QCOMPARE(fitted.lines.join(QLatin1Char(' ')).remove(QLatin1Char(' ')),
                 QString(text).remove(QLatin1String("\r\n")).remove(QLatin1Char(' ')));
        break;
    case Outcome::Shrunk: {
        QVERIFY2(fitted.pointSize < base && fitted.pointSize >= floor,
                 qPrintable(QString::number(fitted.pointSize)));
        QVERIFY(!fitted.elided);
        // Shrunk no further than needed: a point larger does not fit.
        const FittedCaption larger = fitTileCaption(text, metrics.TileSize, qint16(fitted.pointSize + 1), floor);
        // If the first fit gave 20 points, this one starts at 21. Getting 21 back would mean that
        // the larger size fitted and the first fit shrank too far.
        QVERIFY(larger.pointSize < fitted.pointSize + 1);
        break;
    }
    case Outcome::Elided:
        QCOMPARE(fitted.pointSize, floor);
        QVERIFY(fitted.elided);
        // U+2026 is the ellipsis. It must end the last line, so that the reader sees the text was
        // cut.
        QVERIFY(fitted.lines.last().endsWith(QChar(0x2026)));
        break;
    }
    // Done for all three outcomes: a caption that kept its size or was elided must lie inside the
    // tile too.
    const QString outside = outsideTheBox(fitted, box);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void tst_Caption::questionHeadingStaysOnOneLine()
{
    // The question window's heading: one line, never wrapped.
    const QFont bold(QStringLiteral("Arial"), 24, QFont::Bold);
    const QSize field(433, 41);
    const FittedCaption fits = fitCaption(QStringLiteral("Science -- 100"), bold, field, CaptionLines::Single);
    QCOMPARE(fits.pointSize, 24.0);
    QCOMPARE(fits.lines, QStringList{QStringLiteral("Science -- 100")});

    const QString longHeading = QStringLiteral("Entertainment and the arts -- Double\r\npoints");
    const FittedCaption shrunk = fitCaption(longHeading, bold, field, CaptionLines::Single);
    QVERIFY(shrunk.pointSize < 24 && !shrunk.elided);
    // With CaptionLines::Single a CR LF in the caption comes out as one space, so the words around
    // it stay apart and the heading stays a single line.
    QCOMPARE(shrunk.lines, QStringList{QStringLiteral("Entertainment and the arts -- Double points")});
    // Copied from the bold font, since measuring in normal weight would give another width than
    // the one fitted.
    QFont font = bold;
    font.setPointSizeF(shrunk.pointSize);
    QVERIFY(QFontMetricsF(font).horizontalAdvance(shrunk.lines.first()) <= field.width());
}

void tst_Caption::fontBelowTheFloorIsNotShrunk()
{
    // A board so small that its labels are below the floor: cut, not shrunk.
    const FittedCaption fitted = fitTileCaption(QStringLiteral("Photosynthesis"), 31, 9);
    // The 9 points passed in come back unchanged: the floor limits shrinking but does not raise a
    // smaller size.
    QCOMPARE(fitted.pointSize, 9.0);
    QVERIFY(fitted.elided);
}

namespace {

// Which fitting a row goes through: Tile wraps a caption, Heading keeps it on one line, and
// Question lays out a block of text. It is carried in the table as an int.
enum class Form { Tile, Heading, Question };

} // namespace

void tst_Caption::capHeightGivesTheSmallestSizeThatReachesIt_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("capPixels");

    QTest::newRow("1024x768 room") << 11 << 20;
    QTest::newRow("4K room") << 33 << 54;
    QTest::newRow("already large enough") << 40 << 20;
    QTest::newRow("no rule: the width as it stands") << 16 << 0;
}

void tst_Caption::capHeightGivesTheSmallestSizeThatReachesIt()
{
    QFETCH(int, points);
    QFETCH(int, capPixels);

    const QFont arial(FontFamily);
    const int chosen = pointsForCapHeight(arial, points, capPixels);
    const auto cap = [&arial](int size) {
        QFont font(arial);
        font.setPointSize(size);
        return QFontMetricsF(font).capHeight();
    };
    // The size given is a lower bound, whatever the cap height asks for.
    QVERIFY(chosen >= points);
    // Two cases leave the size alone: a cap height of 0, which asks for nothing, and a starting
    // size whose capitals are already tall enough.
    if (capPixels == 0 || cap(points) >= capPixels) {
        QCOMPARE(chosen, points);
        return;
    }
    QVERIFY2(cap(chosen) >= capPixels, qPrintable(QString::number(cap(chosen))));
    // Together with the check above this pins down the smallest size: the chosen one reaches the
    // height and one point less does not. The starting size was too small here, so chosen is at
    // least points + 1 and this never measures below points.
    QVERIFY2(cap(chosen - 1) < capPixels, qPrintable(QString::number(cap(chosen - 1))));
}

void tst_Caption::modelledFittingPicksTheSizeOfTheRealLayout_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pictures");

    // Each of these five strings is several code points drawn as one picture. The flag is two code
    // points, each a surrogate pair, so four QChars; the family is four people and three joiners,
    // eleven QChars. Cutting or measuring by QChar would split them.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString keycap = QStringLiteral("7\uFE0F\u20E3");
    const QString tone = QStringLiteral("\U0001F44B\U0001F3FD");
    const QString heart = QStringLiteral("\u2764\uFE0F");
    QString flags;
    for (int i = 0; i < 8; ++i)
        flags += QStringView(QChar::fromUcs4(0x1F1E6 + i * 3)).toString() + QStringView(QChar::fromUcs4(0x1F1E6 + i * 5)).toString();
    // Ends in a space, as words does, so that repeating it does not run the last item of one copy
    // into the first word of the next.
    const QString mixed = QStringLiteral("Which flag is ") + flag + QStringLiteral(" and whose ") + family +
                          QStringLiteral(" waves ") + tone + QStringLiteral("? Press ") + keycap + QLatin1Char(' ') +
                          heart + QLatin1Char(' ');
    const QString words = QStringLiteral("Which river flows through the most countries on its way to the sea? ");

    const struct
    {
        const char *name;
        QString caption;
        QString question;
        bool pictures;
    } texts[] = {
        {"plain", QStringLiteral("Photosynthesis"), words.repeated(12), false},
        {"emoji and words", QStringLiteral("Big ") + heart + QStringLiteral(" Hearts"), (words + heart).repeated(10), true},
        {"flags", flags, flag.repeated(300), true},
        {"flags between words", QStringLiteral("Flags ") + flag + QLatin1Char(' ') + flag + QStringLiteral(" of Europe"),
         (QStringLiteral("Whose flag is ") + flag + QStringLiteral("? ")).repeated(30), true},
        {"joined family", family + QStringLiteral(" Families ") + family, family.repeated(200), true},
        {"keycaps", keycap.repeated(4) + QStringLiteral(" Keys"), (keycap + QLatin1Char(' ')).repeated(150), true},
        {"skin tones", tone.repeated(3) + QStringLiteral(" Hello"), tone.repeated(250), true},
        {"mixed", mixed, mixed.repeated(20), true},
        {"mixed, short", mixed, mixed.repeated(3), true},
        {"mixed, lines", QStringLiteral("One ") + flag + QStringLiteral("\r\nTwo ") + family,
         (mixed + QStringLiteral("\r\n")).repeated(12), true},
    };
    // Each text gives three rows, so the ten texts make thirty. The heading gets the caption twice
    // over, which makes a longer single line.
    for (const auto &text : texts) {
        QTest::addRow("tile: %s", text.name) << int(Form::Tile) << text.caption << text.pictures;
        QTest::addRow("heading: %s", text.name) << int(Form::Heading) << QString(text.caption + text.caption) << text.pictures;
        QTest::addRow("question: %s", text.name) << int(Form::Question) << text.question << text.pictures;
    }
}

void tst_Caption::modelledFittingPicksTheSizeOfTheRealLayout()
{
    QFETCH(int, form);
    QFETCH(QString, text);
    QFETCH(bool, pictures);

    // The size a real layout at every size would choose: the first that fits.
    const auto firstReal = [](const QList<qreal> &sizes, const std::function<bool(qreal)> &fits) {
        // Sizes are tried in the order fittingSizes gives them, and that order decides which
        // fitting size counts as first.
        for (const qreal size : sizes) {
            if (fits(size))
                return size;
        }
        // No point size is negative, so -1 can stand for "nothing fits".
        return qreal(-1);
    };
    qreal expected = 0;
    qreal chosen = 0;
    bool shrunkAsFar = false; // nothing fits: elided or scrolled
    int realLayouts = 0;
    if (Form(form) == Form::Question) {
        const QFont font(QStringLiteral("Arial"), 28);
        const QSize area(900, 400);
        const FittedFont fitted = fitTextBlock(text, font, area, QuestionReadableFloor, 4);
        // The reference must use the same font, floor, area and final argument 4 as the call to
        // fitTextBlock. Change one without the other and the two sizes answer different questions.
        expected = firstReal(fittingSizes(28, QuestionReadableFloor), [&](qreal size) {
            QFont trial = font;
            trial.setPointSizeF(size);
            return textBlockFits(text, trial, area, 4);
        });
        chosen = fitted.pointSize;
        shrunkAsFar = !fitted.fits;
        realLayouts = fitted.realLayouts;
    } else {
        const bool heading = Form(form) == Form::Heading;
        const QFont font(QStringLiteral("Arial"), heading ? 24 : 20, heading ? QFont::Bold : QFont::Normal);
        const QSize box = heading ? QSize(433, 41) : boardUnitsToPixels(QRect(0, 0, 120, 120)).size();
        const CaptionLines mode = heading ? CaptionLines::Single : CaptionLines::Wrapped;
        const FittedCaption fitted = fitCaption(text, font, box, mode);
        // fitCaption was called without a floor, so this comparison counts on its default being
        // CaptionReadableFloor.
        expected = firstReal(fittingSizes(font.pointSizeF(), CaptionReadableFloor), [&](qreal size) {
            QFont trial = font;
            trial.setPointSizeF(size);
            return captionFits(text, trial, box, mode);
        });
        chosen = fitted.pointSize;
        shrunkAsFar = fitted.elided;
        realLayouts = fitted.realLayouts;
    }
    // When no size fits there is no expected size to compare, so only the elided or not-fitting
    // flag is checked.
    if (expected < 0) {
        QVERIFY(shrunkAsFar);
    } else {
        QCOMPARE(chosen, expected);
        QVERIFY(!shrunkAsFar);
    }
    // The model's guess held, or missed by one size where a picture's width
    // is a pixel off (the emoji font scales in steps): the real text was laid
    // out only at the size chosen and its neighbours.
    if (pictures)
        QVERIFY2(realLayouts <= 3, qPrintable(QString::number(realLayouts)));
}

void tst_Caption::memoryRunningOutDrawsNothing_data()
{
    QTest::addColumn<qint64>("margin");
    QTest::addColumn<bool>("drawn");

    // Half a million characters: laying them out takes some 20 MiB.
    QTest::newRow("2 MiB to spare: nothing, at the floor") << qint64(2) * 1024 * 1024 << false;
    // The cast on the first factor makes the whole product 64-bit: 64 GiB is 68,719,476,736, far
    // beyond a 32-bit int.
    QTest::newRow("memory enough: elided at the floor") << qint64(64) * 1024 * 1024 * 1024 << true;
}

void tst_Caption::memoryRunningOutDrawsNothing()
{
    if (!QUIZGRID_MEMORY_LIMITS_WORK)
        QSKIP("address-space limits mean nothing under AddressSanitizer");
    QFETCH(qint64, margin);
    QFETCH(bool, drawn);

    QProcess fitting;
    // A process of its own keeps the shortage of memory, and a crash it may cause, away from the
    // test runner. The arguments are the bytes to spare, the kind of fitting and the number of
    // characters.
    fitting.start(QStringLiteral(QUIZGRID_LITTLEMEMORY), {QString::number(margin), "caption", "500000"});
    // Also fails when the helper could not be started, not only when it runs past 60 seconds.
    QVERIFY2(fitting.waitForFinished(60000), "the fitting ended");
    QVERIFY2(fitting.exitStatus() == QProcess::NormalExit && fitting.exitCode() == 0, "ended by a signal");
    const QStringList fitted = QString::fromLatin1(fitting.readAllStandardOutput()).split(u' ');
    // The helper prints three fields separated by spaces. The first two must be the same in both
    // rows, the floor size and a 1; only the third, zero or above zero, tells whether something
    // was drawn.
    QCOMPARE(fitted.size(), 3);
    QCOMPARE(fitted.at(0).toDouble(), CaptionReadableFloor);
    QCOMPARE(fitted.at(1), QStringLiteral("1"));
    QCOMPARE(fitted.at(2).toInt() > 0, drawn);
}

// Supplies main and the application object, which must exist before fonts can be measured. The moc
// output is included below because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(tst_Caption)
#include "tst_caption.moc"
