/*
 * Serialises a list of settings into the bytes of one _XSETTINGS_SETTINGS property: a header with
 * byte order, serial and entry count, then one record per entry. Writer appends every field to a
 * single growing buffer, so the order of the calls is the layout.
 */
#include "common/xsettingsblob.h"

#include <QtEndian>

namespace {

class Writer
{
public:
    explicit Writer(bool bigEndian)
        : m_bigEndian(bigEndian)
    {
    }
    void card8(quint8 value) { m_bytes.append(char(value)); }
    void card16(quint16 value)
    {
        uchar bytes[2];
        m_bigEndian ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        m_bytes.append(reinterpret_cast<const char *>(bytes), 2);
    }
    void card32(quint32 value)
    {
        uchar bytes[4];
        m_bigEndian ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        m_bytes.append(reinterpret_cast<const char *>(bytes), 4);
    }
    void padded(const QByteArray &text)
    {
        m_bytes.append(text);
        // Fills up to a multiple of four: 5 bytes get 3 zeros. The outer % 4 turns the 4 that a
        // length of 8 would give into 0.
        m_bytes.append(QByteArray((4 - text.size() % 4) % 4, '\0'));
    }
    QByteArray bytes() const { return m_bytes; }

private:
    bool m_bigEndian;
    QByteArray m_bytes;
};

} // namespace

QByteArray xsettingsBlob(const QList<XSettingEntry> &entries, bool bigEndian)
{
    Writer write(bigEndian);
    write.card8(bigEndian ? 1 : 0);
    write.card8(0);
    write.card16(0);
    write.card32(7); // serial
    write.card32(quint32(entries.size()));
    for (const XSettingEntry &entry : entries) {
        write.card8(quint8(entry.type));
        write.card8(0);
        // The length without the padding that padded() adds; a reader has to round it up to find
        // the next field.
        write.card16(quint16(entry.name.size()));
        write.padded(entry.name);
        write.card32(3); // last change
        switch (entry.type) {
        case XSettingEntry::Type::Integer:
            write.card32(quint32(entry.integer));
            break;
        case XSettingEntry::Type::String:
            write.card32(quint32(entry.string.size()));
            write.padded(entry.string);
            break;
        case XSettingEntry::Type::Color:
            for (int channel = 0; channel < 4; ++channel)
                write.card16(0x8000);
            break;
        }
    }
    return write.bytes();
}
