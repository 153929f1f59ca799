#pragma once

#include <QByteArray>
#include <QList>

// One setting as an X settings manager publishes it.
struct XSettingEntry
{
    enum class Type : quint8 { Integer = 0, String = 1, Color = 2 };
    QByteArray name;
    Type type = Type::Integer;
    qint32 integer = 0;
    QByteArray string;
};

// The _XSETTINGS_SETTINGS property holding `entries`, in either byte order.
QByteArray xsettingsBlob(const QList<XSettingEntry> &entries, bool bigEndian = false);
