/*
 * Splits values on the flag bit: flagged ones are looked up as system indexes, the rest unpacked
 * byte by byte into red, green and blue.
 */
#include "look/colorvalue.h"

#include <QGuiApplication>
#include <QPalette>

QColor colorFromValue(quint32 value)
{
    if (value & SystemColorFlag) {
        switch (SystemColor(value & ~SystemColorFlag)) {
        case SystemColor::Desktop:
            return QColor(0x3a, 0x6e, 0xa5);
        case SystemColor::MenuBackground:
            return QColor(0xa0, 0xa0, 0xa0);
        case SystemColor::HighlightedText:
            return QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
        }
        return QColor(Qt::black);
    }
    // Bits above the low 24 are dropped.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}
