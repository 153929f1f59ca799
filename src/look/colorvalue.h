#pragma once

#include "look/systemcolors.h"

#include <QColor>

// Turns a 32-bit colour value into the colour it is drawn in. A system
// colour is drawn as this platform shows its index:
//   1, the desktop:                 fixed #3A6EA5 (Qt has no desktop role);
//   4, the menu background:         fixed #A0A0A0, the used-tile grey (Qt has no
//                                   menu role, and its window colour is too
//                                   close to white to tell a used tile from a
//                                   lit one);
//   14, highlighted items' text:    the palette's HighlightedText, white on the
//                                   usual palettes.
// Any other system index is drawn black.
QColor colorFromValue(quint32 value);

// The navy behind the question window and the standings.
inline const QColor RoomNavy(0, 0, 128);
