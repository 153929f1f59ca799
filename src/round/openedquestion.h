#pragma once

#include <QString>

// What the question window shows for an opened tile.
struct OpenedQuestion
{
    quint32 headingColor = 0; // the tile's colour before it was opened
    QString heading;          // category " -- " label
    QString question;
};
