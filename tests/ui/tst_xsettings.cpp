/*
 * Builds X settings blobs with xsettingsBlob() and reads them back with xsettingsInteger() and
 * xsettingsAskCalm(). The first test covers well-formed blobs, where the value found and the calm
 * answer are checked side by side. The second damages good blobs byte by byte at known offsets and
 * expects no value and no calm. Those offsets follow the XSETTINGS layout: a 12-byte header, then
 * each setting's type, name length, padded name and serial before its value.
 */
#include "ui/xsettings.h"
#include "common/xsettingsblob.h"

#include <QTest>

using Type = XSettingEntry::Type;

Q_DECLARE_METATYPE(std::optional<qint32>)

// The desktop's X settings as a manager publishes them: the one setting the
// game reads found among others, in either byte order, and malformed bytes
// read as no setting rather than past their end.
class tst_XSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void animationSettingIsRead_data();
    void animationSettingIsRead();
    void malformedSettingsGiveNothing_data();
    void malformedSettingsGiveNothing();
};

namespace {

const QByteArray Animations = QByteArrayLiteral("Gtk/EnableAnimations");

// The animation setting stands fourth of five, behind a string, an integer and a colour, so a
// reader must step over a value of each type to reach it.
QList<XSettingEntry> desktop(qint32 animations)
{
    return {{QByteArrayLiteral("Net/ThemeName"), Type::String, 0, QByteArrayLiteral("Adwaita")},
            {QByteArrayLiteral("Gtk/CursorThemeSize"), Type::Integer, 24, {}},
            {QByteArrayLiteral("Gtk/ColorScheme"), Type::Color, 0, {}},
            {Animations, Type::Integer, animations, {}},
            {QByteArrayLiteral("Xft/DPI"), Type::Integer, 98304, {}}};
}

} // namespace

void tst_XSettings::animationSettingIsRead_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<std::optional<qint32>>("value");
    // Calm is asked for only by a published integer 0; a setting that is absent or of another type
    // leaves it false.
    QTest::addColumn<bool>("calm");

    QTest::newRow("off, among others") << xsettingsBlob(desktop(0)) << std::optional<qint32>(0) << true;
    QTest::newRow("on, among others") << xsettingsBlob(desktop(1)) << std::optional<qint32>(1) << false;
    QTest::newRow("off, big-endian") << xsettingsBlob(desktop(0), true) << std::optional<qint32>(0) << true;
    QTest::newRow("on, big-endian") << xsettingsBlob(desktop(1), true) << std::optional<qint32>(1) << false;
    // Names are padded to a multiple of 4. The first here has 19 bytes and takes one of padding,
    // the second has 20 and takes none, so a wrong step over either loses the place.
    QTest::newRow("alone, name a multiple of 4 long")
        << xsettingsBlob({{QByteArrayLiteral("Gtk/EnableAnimation"), Type::Integer, 0, {}},
                          {Animations, Type::Integer, 0, {}}})
        << std::optional<qint32>(0) << true;
    // The first three entries only, which leaves out the animation setting.
    QTest::newRow("not published") << xsettingsBlob(desktop(0).mid(0, 3)) << std::optional<qint32>() << false;
    QTest::newRow("no manager") << QByteArray() << std::optional<qint32>() << false;
    QTest::newRow("published as a string")
        << xsettingsBlob({{Animations, Type::String, 0, QByteArrayLiteral("0")}}) << std::optional<qint32>() << false;
    // The wanted name is a prefix of this one, which must not count as a match.
    QTest::newRow("a longer name only")
        << xsettingsBlob({{Animations + "Extra", Type::Integer, 0, {}}}) << std::optional<qint32>() << false;
}

void tst_XSettings::animationSettingIsRead()
{
    QFETCH(QByteArray, settings);
    QFETCH(std::optional<qint32>, value);
    QFETCH(bool, calm);
    QCOMPARE(xsettingsInteger(settings, Animations), value);
    QCOMPARE(xsettingsAskCalm(settings), calm);
}

void tst_XSettings::malformedSettingsGiveNothing_data()
{
    QTest::addColumn<QByteArray>("settings");

    // Cuts at 1, 7 and 11 fall within the header, and 30 within the first setting's padded name.
    // The last cut takes one byte off the final setting, so the animation setting is still whole,
    // yet nothing may be read from the blob.
    const QByteArray whole = xsettingsBlob(desktop(0));
    // Every cut short of the whole, down to the byte order alone.
    for (const qsizetype length : {qsizetype(1), qsizetype(7), qsizetype(11), qsizetype(30), whole.size() - 1})
        QTest::addRow("cut at %d of %d", int(length), int(whole.size())) << whole.left(length);

    QByteArray order = whole;
    order[0] = 2;
    QTest::newRow("no such byte order") << order;

    QByteArray count = whole;
    count[8] = char(0xff); // 255 settings said, 5 there
    QTest::newRow("more settings said than given") << count.left(count.size() - 1);

    QByteArray type = xsettingsBlob({{QByteArrayLiteral("Odd"), Type::Integer, 0, {}}, {Animations, Type::Integer, 0, {}}});
    // Byte 12, the first after the header, is the first setting's type. With an unknown type the
    // length of its value is unknown too, so the next setting cannot be found.
    type[12] = 9;
    QTest::newRow("unknown type before it") << type;

    // "Net/ThemeName" has 13 bytes, padded to 16, so the string's length lies at bytes 36 to 39.
    // Setting the top one turns 3 into 0x80000003, which is negative if taken as a signed 32-bit
    // number.
    QByteArray string = xsettingsBlob({{QByteArrayLiteral("Net/ThemeName"), Type::String, 0, QByteArrayLiteral("Adw")},
                                       {Animations, Type::Integer, 0, {}}});
    // The string's length, after its type, name and serial, said as 2^31.
    string[12 + 4 + 16 + 4 + 3] = char(0x80);
    QTest::newRow("string longer than the settings") << string;
}

void tst_XSettings::malformedSettingsGiveNothing()
{
    QFETCH(QByteArray, settings);
    QCOMPARE(xsettingsInteger(settings, Animations), std::optional<qint32>());
    // Every blob here was built with animations at 0, so a reader that got through to the setting
    // would answer calm and fail.
    QVERIFY(!xsettingsAskCalm(settings));
}

QTEST_GUILESS_MAIN(tst_XSettings)
#include "tst_xsettings.moc"
