#pragma once

#include "data/itemwriter.h"

#include <QList>
#include <QString>

class MediaProbeCache;
class QuestionSet;

// Something the presenter may want to put right, at the item it concerns.
struct EditorNote
{
    enum class Kind {
        Warning,   // the checker's: the game reads it, perhaps not as meant
        CannotSave // no data file can hold the item as it stands
    };

    Kind kind = Kind::Warning;
    int slot = -1;  // -1 when no one item is meant
    QString message;
    bool shifted = false; // items look shifted from their places: mending by moving them may help
};

// Why an item cannot be saved, and what would do instead.
QString unwritableMessage(const UnwritableItem &item);

// The checker's warnings on the set as it stands, then what cannot be
// saved, in slot order within each kind. Pictures and sounds are looked for
// in `mediaFolder`, the set's; `mediaCache` may be null.
QList<EditorNote> editorNotes(const QuestionSet &items, const QString &mediaFolder = {},
                              MediaProbeCache *mediaCache = nullptr);
