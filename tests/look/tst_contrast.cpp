/*
 * Checks the tile painter's colour rules in two ways: as figures from contrastRatio() and
 * captionColor(), and as pixels that paintTile() leaves in a QImage. The data functions turn
 * colour names and special values into rows, and nothing is kept in the class between rows or
 * tests. seen() puts a colour through a model of deuteranopia before its contrast is taken, so the
 * cue tests hold both kinds of vision to the same thresholds. The pixel tests compare exact
 * colours, so a blended pixel at the edge of a glyph counts as neither ink nor background.
 */
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/tilepainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>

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
    void cuesStandOutFromEveryColor_data();
    void cuesStandOutFromEveryColor();
    void usedTileIsStruckThrough_data();
    void usedTileIsStruckThrough();
    void litFrameIsDarkThenLight_data();
    void litFrameIsDarkThenLight();
};

namespace {

enum class Vision { Normal, Deuteranopia };

// Undoes the sRGB curve for one channel from 0 to 1, because the matrix in seen() needs linear
// light. The grey 0x77 is 0.467 as stored and about 0.184 here, which gives white on it (1 + 0.05)
// / (0.184 + 0.05), or 4.48.
qreal toLinear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal toSrgb(qreal channel)
{
    // The matrix in seen() has negative entries and can leave the range: pure blue comes out with
    // a red of -0.228. Without the clamp, such a value would reach QColor::fromRgbF(), which takes
    // channels from 0 to 1.
    channel = std::clamp(channel, 0.0, 1.0);
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

// A colour as a person with deuteranopia sees it: Machado, Oliveira and
// Fernandes (2009), severity 1, applied to linear RGB.
QColor seen(const QColor &color, Vision vision)
{
    if (vision == Vision::Normal)
        return color;
    // Each row sums to 1 within rounding, so a grey keeps equal channels and comes out as the same
    // grey. Only colours with a hue move.
    static constexpr qreal M[3][3] = {{0.367322, 0.860646, -0.227968},
                                      {0.280085, 0.672501, 0.047413},
                                      {-0.011820, 0.042940, 0.968881}};
    const qreal in[3] = {toLinear(color.redF()), toLinear(color.greenF()), toLinear(color.blueF())};
    qreal out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = toSrgb(M[i][0] * in[0] + M[i][1] * in[1] + M[i][2] * in[2]);
    return QColor::fromRgbF(float(out[0]), float(out[1]), float(out[2]));
}

// The better of a two-tone cue's contrasts with `color`, as seen.
qreal twoToneContrast(const QColor &color, Vision vision)
{
    // Both sides of each ratio go through seen(). Comparing a simulated cue with an unsimulated
    // tile would mix two kinds of vision in one figure.
    return qMax(contrastRatio(seen(QColor::fromRgb(CueDark), vision), seen(color, vision)),
                contrastRatio(seen(QColor::fromRgb(CueLight), vision), seen(color, vision)));
}

int countColor(const QImage &image, const QRect &area, const QColor &color)
{
    // QRect's bottom() and right() are the last row and column inside it, hence the <= in both
    // loops: a width of 119 from 0 ends at 118. An empty rectangle counts 0.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

} // namespace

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
    // Compared in whole hundredths, the precision of the table: black on blue is 0.1222 / 0.05 =
    // 2.444, which rounds to 244, as 2.44 does. The next check is exact, since swapping the
    // colours must not change the ratio.
    QCOMPARE(qRound(contrastRatio(a, b) * 100), qRound(ratio * 100));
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
    // A colour name missing from the hash gets an invalid QColor as its ink, so a new tile colour
    // needs an entry above. newRow() reads a C string, which means the names must end in a null
    // byte.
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
    // A new QImage holds uninitialised pixels. The counts below mean something only because
    // paintTile() is expected to cover the whole rectangle.
    QPainter painter(&image);
    paintTile(painter, image.rect(), TileLook{background, QStringLiteral("400"), QFont(QStringLiteral("Arial"), 36)});
    painter.end();
    const QColor other = ink == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    int inked = 0;
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += image.pixelColor(x, y) == ink ? 1 : 0;
            // On a white tile the ink is black and the other colour is the background itself. The
            // second condition keeps those background pixels from being counted as wrong.
            wrong += image.pixelColor(x, y) == other && other != background ? 1 : 0;
        }
    }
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
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paintTile(painter, image.rect(), TileLook{white, QString(), QFont(), lit});
        painter.end();
        // The points are the two opposite corners, the last column of the left side and the first
        // row of the bottom side. With a frame of 8 on a height of 116, that row is 108. The unlit
        // pass expects white at the same points.
        const QColor edge = lit ? QColor(Qt::black) : white;
        for (const QPoint p : {QPoint(0, 0), QPoint(frame - 1, 58), QPoint(59, size.height() - frame),
                               QPoint(size.width() - 1, size.height() - 1)})
            QCOMPARE(image.pixelColor(p), edge);
        QCOMPARE(image.pixelColor(frame, frame), white);
        QCOMPARE(image.pixelColor(59, 58), white);
    }
}

void tst_Contrast::cuesStandOutFromEveryColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("vision");
    for (const QLatin1StringView name : colorNames()) {
        // The used tile's grey is what the strike is drawn on, so it is measured inside the test,
        // as onGrey, and not as a neighbour.
        if (Color2Num(QString(name)) == UsedColor)
            continue;
        const QColor color = colorFromValue(Color2Num(QString(name)));
        QTest::addRow("%s, normal vision", name.data()) << color << int(Vision::Normal);
        QTest::addRow("%s, deuteranopia", name.data()) << color << int(Vision::Deuteranopia);
    }
    QTest::newRow("board background, normal vision") << colorFromValue(DesktopColor) << int(Vision::Normal);
    QTest::newRow("board background, deuteranopia") << colorFromValue(DesktopColor) << int(Vision::Deuteranopia);
}

void tst_Contrast::cuesStandOutFromEveryColor()
{
    // Grey alone falls below 3:1 beside most colours, in either vision;
    // the used tile's strike and the lit frame carry both a dark and a light
    // tone, so one of them stands out from whatever they are beside (3:1,
    // WCAG's figure for what is not text).
    QFETCH(QColor, color);
    QFETCH(int, vision);
    // The data column carries the enum as an int, so the value must be one that the data function
    // cast from Vision. Nothing is painted here: the two tests after this one check that the tones
    // reach the pixels.
    const Vision v = Vision(vision);
    const QColor grey = colorFromValue(UsedColor);

    const qreal frame = twoToneContrast(color, v);
    QVERIFY2(frame >= 3, qPrintable(QString::number(frame)));
    // The strike's core is the grey's ink; its edge the other tone.
    const QColor core = captionColor(grey);
    const qreal onGrey = contrastRatio(seen(core, v), seen(grey, v));
    QVERIFY2(onGrey >= 4.5, qPrintable(QString::number(onGrey)));
    // Takes the better of the core and whichever cue tone the core is not. If the core is CueDark,
    // the second figure is for CueLight, so a change of captionColor() for grey swaps the roles
    // without breaking the check.
    const qreal strike = qMax(contrastRatio(seen(core, v), seen(color, v)),
                              contrastRatio(seen(core == QColor::fromRgb(CueDark) ? QColor::fromRgb(CueLight)
                                                                                  : QColor::fromRgb(CueDark), v),
                                            seen(color, v)));
    QVERIFY2(strike >= 3, qPrintable(QString::number(strike)));
}

void tst_Contrast::usedTileIsStruckThrough_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::newRow("a label") << QStringLiteral("400") << QSize(119, 116);
    QTest::newRow("two lines") << QStringLiteral("400\r\nx2") << QSize(119, 116);
    QTest::newRow("no caption") << QString() << QSize(119, 116);
    QTest::newRow("miniature") << QStringLiteral("400") << QSize(40, 32);
}

void tst_Contrast::usedTileIsStruckThrough()
{
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    const QColor grey = colorFromValue(UsedColor);
    // The miniature is 32 high and gets 9 points, while the full tiles get 36.
    const QFont font(QStringLiteral("Arial"), size.height() > 40 ? 36 : 9);
    QImage images[2];
    for (const bool used : {false, true}) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paintTile(painter, image.rect(), TileLook{grey, caption, font, false, used});
        painter.end();
        images[used] = image;
    }
    // A bar of ink as wide as the caption, edged in light, which the plain
    // grey tile has nowhere; and nothing at the edge, where the lit frame goes.
    const QColor ink = captionColor(grey);
    int longestRun = 0;
    for (int y = 0; y < size.height(); ++y) {
        int run = 0;
        for (int x = 0; x < size.width(); ++x) {
            // Any pixel that is not pure ink ends the run, and each row starts again at 0, so only
            // an unbroken horizontal bar gets long. The bar must reach 39 pixels on a tile 119
            // wide and 13 on the miniature.
            run = images[1].pixelColor(x, y) == ink ? run + 1 : 0;
            longestRun = qMax(longestRun, run);
        }
    }
    QVERIFY2(longestRun >= size.width() / 3, qPrintable(QString::number(longestRun)));
    QVERIFY(countColor(images[1], images[1].rect(), QColor::fromRgb(CueLight)) > size.width() / 3);
    QCOMPARE(countColor(images[0], images[0].rect(), QColor::fromRgb(CueLight)), 0);
    // In both side strips every pixel must still be the tile's grey, so the strike has to stop
    // short of them. A strip 8 wide and 116 high would need 928 grey pixels.
    const int frame = litFrameWidth(size);
    for (const QRect &edge : {QRect(0, 0, frame, size.height()), QRect(size.width() - frame, 0, frame, size.height())})
        QCOMPARE(countColor(images[1], edge, grey), edge.width() * edge.height());
}

void tst_Contrast::litFrameIsDarkThenLight_data()
{
    QTest::addColumn<QString>("colorName");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Blue, as the calm picker lights it") << QStringLiteral("Blue") << QSize(119, 116);
    QTest::newRow("Yellow") << QStringLiteral("Yellow") << QSize(119, 116);
    QTest::newRow("White, as the flashing picker lights it") << QStringLiteral("White") << QSize(119, 116);
    QTest::newRow("miniature") << QStringLiteral("Maroon") << QSize(40, 32);
}

void tst_Contrast::litFrameIsDarkThenLight()
{
    QFETCH(QString, colorName);
    QFETCH(QSize, size);
    const QColor fill = colorFromValue(Color2Num(colorName));
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintTile(painter, image.rect(), TileLook{fill, QString(), QFont(), true});
    painter.end();
    const int dark = litFrameWidth(size);
    const int light = litFrameLightWidth(size);
    QVERIFY(light >= 2);
    // Serves as the row for the left and right sides and as the column for the bottom one. That
    // works because every size in the table is wider than half its height: 58 lies within 119, and
    // 16 within 40.
    const int middle = size.height() / 2;
    for (int x = 0; x < dark; ++x) {
        QCOMPARE(image.pixelColor(x, middle), QColor::fromRgb(CueDark));
        QCOMPARE(image.pixelColor(middle, size.height() - 1 - x), QColor::fromRgb(CueDark));
    }
    for (int x = dark; x < dark + light; ++x) {
        QCOMPARE(image.pixelColor(x, middle), QColor::fromRgb(CueLight));
        QCOMPARE(image.pixelColor(size.width() - 1 - x, middle), QColor::fromRgb(CueLight));
    }
    // The first pixel past both bands must already be the fill, so the bands may not be wider than
    // the two width functions say.
    QCOMPARE(image.pixelColor(dark + light, middle), fill);
    QCOMPARE(image.pixelColor(size.width() / 2, middle), fill);
}

QTEST_MAIN(tst_Contrast)
#include "tst_contrast.moc"
