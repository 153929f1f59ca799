/*
 * Checks that tile captions can be read. contrastRatio is held against known figures; then
 * captionColor has to pick the expected black or white for each tile colour, and the painted tile
 * has to use it. The last test paints a tile without a caption, unlit and lit, and looks at single
 * pixels for the frame. Tiles are painted into a QImage and read back pixel by pixel, so no window
 * is opened.
 */
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/tilepainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Captions in black or white, whichever is more legible on the tile.
class tst_Contrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastRatiosMatchTheWcagFigures_data();
    void contrastRatiosMatchTheWcagFigures();
    void everyTileColorIsLegible_data();
    void everyTileColorIsLegible();
    void litTileIsFramed();
};

void tst_Contrast::contrastRatiosMatchTheWcagFigures_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    // Figures from the WCAG definition.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0, 128, 0) << QColor(0, 128, 0) << 1.0;
    QTest::newRow("black on Blue") << QColor(Qt::black) << QColor(0, 0, 255) << 2.44;
    QTest::newRow("black on Maroon") << QColor(Qt::black) << QColor(128, 0, 128) << 2.23;
    QTest::newRow("black on DkRed") << QColor(Qt::black) << QColor(128, 64, 0) << 2.65;
    QTest::newRow("white on mid grey #777") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.48;
}

void tst_Contrast::contrastRatiosMatchTheWcagFigures()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The figures have two decimals, so both sides are compared as whole hundredths: 2.44 becomes
    // 244.
    QCOMPARE(qRound(contrastRatio(a, b) * 100), qRound(ratio * 100));
    // Swapping the two colours must not change the ratio.
    QCOMPARE(contrastRatio(b, a), contrastRatio(a, b));
}

void tst_Contrast::everyTileColorIsLegible_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("ink");

    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QHash<QString, QColor> inks = {
        {QStringLiteral("Green"), white},  {QStringLiteral("Yellow"), black}, {QStringLiteral("Purple"), white},
        {QStringLiteral("Blue"), white},   {QStringLiteral("Orange"), black}, {QStringLiteral("Red"), black},
        {QStringLiteral("Maroon"), white}, {QStringLiteral("DkRed"), white},  {QStringLiteral("White"), black},
        {QStringLiteral("Gray"), black},
    };
    // The rows come from colorNames() itself, so a name added there without an ink above gets an
    // invalid QColor and fails. newRow reads data() up to a zero byte, which the names therefore
    // need at their end.
    for (const QLatin1StringView name : colorNames())
        QTest::newRow(name.data()) << Color2Num(QString(name)) << inks.value(QString(name));
    QTest::newRow("used") << UsedColor << black;
    QTest::newRow("lit") << LitColor << black;
    QTest::newRow("desktop") << DesktopColor << white;
}

void tst_Contrast::everyTileColorIsLegible()
{
    QFETCH(quint32, value);
    QFETCH(QColor, ink);

    const QColor background = colorFromValue(value);
    QCOMPARE(captionColor(background), ink);
    QVERIFY2(contrastRatio(ink, background) >= 4.5, qPrintable(QString::number(contrastRatio(ink, background))));

    // The tile's caption is drawn in that colour, and never in the other
    // (which may be the tile's own).
    QImage image(119, 116, QImage::Format_RGB32);
    QPainter painter(&image);
    paintTile(painter, image.rect(), TileLook{background, QStringLiteral("400"), QFont(QStringLiteral("Arial"), 36)});
    // Ends the painting before the pixels are read.
    painter.end();
    const QColor other = ink == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    int inked = 0;
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count; the blended pixels at the edges of smoothed letters are
            // neither ink nor wrong.
            inked += image.pixelColor(x, y) == ink ? 1 : 0;
            wrong += image.pixelColor(x, y) == other && other != background ? 1 : 0;
        }
    }
    // Without this a tile with no caption at all would pass, since it has no wrong pixels either.
    QVERIFY(inked > 100);
    QCOMPARE(wrong, 0);
}

void tst_Contrast::litTileIsFramed()
{
    // A lit tile and a tile coloured "White" share their colour value; only
    // the lit one has a dark frame inside its edge.
    const QColor white = colorFromValue(LitColor);
    const QSize size(119, 116);
    const int frame = litFrameWidth(size);
    QVERIFY(frame >= 8);
    for (const bool lit : {false, true}) {
        // A new QImage holds undefined pixels, so the checks below also rely on paintTile filling
        // the whole rectangle.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paintTile(painter, image.rect(), TileLook{white, QString(), QFont(), lit});
        painter.end();
        const QColor edge = lit ? QColor(Qt::black) : white;
        // Two opposite corners, and the innermost pixel of the frame on the left and at the
        // bottom. Unlit, all four must be white.
        for (const QPoint p : {QPoint(0, 0), QPoint(frame - 1, 58), QPoint(59, size.height() - frame),
                               QPoint(size.width() - 1, size.height() - 1)})
            QCOMPARE(image.pixelColor(p), edge);
        // The first pixel inside the frame on both axes; together with frame - 1 above it pins the
        // width exactly.
        QCOMPARE(image.pixelColor(frame, frame), white);
        QCOMPARE(image.pixelColor(59, 58), white);
    }
}

// The captions are drawn with a font, which needs the QGuiApplication this main creates.
QTEST_MAIN(tst_Contrast)
#include "tst_contrast.moc"
