/*
 * Turns a 32-bit value into a colour: either a system colour's index, marked by SystemColorFlag,
 * or red, green and blue from the lowest byte up.
 */
#include "ui/colorvalue.h"

#include <QGuiApplication>
#include <QPalette>

QColor colorFromValue(quint32 value)
{
    if (value & SystemColorFlag) {
        switch (value & ~SystemColorFlag) {
        case 1:
            return QColor(0x3a, 0x6e, 0xa5);
        case 4:
            return QColor(0xa0, 0xa0, 0xa0);
        case 14:
            return QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
        default:
            return QColor(Qt::black);
        }
    }
    // 0xa56e3a gives the same colour as index 1 above.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}
