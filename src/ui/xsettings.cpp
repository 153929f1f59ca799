/*
 * Finds one integer setting in the bytes of an XSETTINGS property. xsettingsInteger() takes the
 * byte order from the first byte, then moves a Reader over the header and every counted setting; a
 * failed read ends the parse with no result. xsettingsAskCalm() asks it for a single setting.
 */
#include "ui/xsettings.h"

#include <QtEndian>

namespace {

// A reader over the property's bytes in the byte order its first byte names;
// every read past the end fails the whole parse.
class Reader
{
public:
    Reader(const QByteArray &bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {
    }

    bool skip(qsizetype count)
    {
        // Compared with the bytes left, since m_at + count could overflow. With 10 bytes and m_at
        // at 8, a count of 3 exceeds the 2 left and m_at stays put.
        if (count < 0 || count > m_bytes.size() - m_at)
            return false;
        m_at += count;
        return true;
    }
    std::optional<quint8> card8()
    {
        if (m_at >= m_bytes.size())
            return std::nullopt;
        return quint8(m_bytes[m_at++]);
    }
    std::optional<quint16> card16()
    {
        if (m_bytes.size() - m_at < 2)
            return std::nullopt;
        // The position need not be a multiple of the number's size; Qt's endian readers accept an
        // unaligned pointer.
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_at);
        m_at += 2;
        return m_bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    std::optional<quint32> card32()
    {
        if (m_bytes.size() - m_at < 4)
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_at);
        m_at += 4;
        return m_bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    std::optional<QByteArray> bytes(qsizetype count)
    {
        if (count < 0 || count > m_bytes.size() - m_at)
            return std::nullopt;
        QByteArray read = m_bytes.mid(m_at, count);
        m_at += count;
        return read;
    }

private:
    // Not a copy: the byte array must outlive the Reader.
    const QByteArray &m_bytes;
    bool m_bigEndian;
    qsizetype m_at = 0;
};

qsizetype padding(qsizetype length)
{
    // Fills up to a multiple of four: length 5 gives 3. The outer remainder turns the 4 that
    // length 8 would give into 0.
    return (4 - length % 4) % 4;
}

enum SettingType : quint8 { Integer = 0, String = 1, Color = 2 };

} // namespace

std::optional<qint32> xsettingsInteger(const QByteArray &settings, const QByteArray &name)
{
    if (settings.isEmpty() || (settings[0] != 0 && settings[0] != 1))
        return std::nullopt;
    Reader read(settings, settings[0] == 1);
    if (!read.skip(4) || !read.card32()) // byte order and 3 unused; serial
        return std::nullopt;
    const std::optional<quint32> count = read.card32();
    if (!count)
        return std::nullopt;
    // Every setting it counts is read before any is believed: bytes cut
    // short or miscounted may be a manager's half-written update.
    std::optional<qint32> found;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint8> type = read.card8();
        if (!type || !read.skip(1))
            return std::nullopt;
        const std::optional<quint16> nameLength = read.card16();
        if (!nameLength)
            return std::nullopt;
        const std::optional<QByteArray> settingName = read.bytes(*nameLength);
        if (!settingName || !read.skip(padding(*nameLength)) || !read.card32()) // last-change serial
            return std::nullopt;
        switch (*type) {
        case Integer: {
            const std::optional<quint32> value = read.card32();
            if (!value)
                return std::nullopt;
            if (*settingName == name)
                found = qint32(*value);
            break;
        }
        case String: {
            const std::optional<quint32> length = read.card32();
            // Checked while still unsigned: where qsizetype has 32 bits, a huge length would turn
            // negative in the conversion.
            if (!length || *length > quint32(settings.size()) || !read.skip(qsizetype(*length))
                || !read.skip(padding(qsizetype(*length))))
                return std::nullopt;
            break;
        }
        case Color:
            if (!read.skip(8))
                return std::nullopt;
            break;
        default:
            // An unknown type cannot be stepped over.
            return std::nullopt;
        }
        // When a name occurs twice the later entry counts, so a string after an integer of the
        // same name leaves nothing found.
        if (*settingName == name && *type != Integer)
            found.reset(); // there, but not an integer
    }
    return found;
}

bool xsettingsAskCalm(const QByteArray &settings)
{
    // An empty optional is not equal to 0, so malformed bytes and a setting of another type answer
    // false as well.
    return xsettingsInteger(settings, QByteArrayLiteral("Gtk/EnableAnimations")) == 0;
}

XSettingsSource::~XSettingsSource() = default;
