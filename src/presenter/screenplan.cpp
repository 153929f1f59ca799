/*
 * Chooses screens from the arguments alone and keeps no state. A remembered room screen is used
 * only while its index is below the count, so one that was unplugged falls through to the next
 * choice.
 */
#include "presenter/screenplan.h"

namespace {

bool valid(int screen, int count)
{
    return screen >= 0 && screen < count;
}

int firstOther(int count, int than)
{
    for (int screen = 0; screen < count; ++screen) {
        if (screen != than)
            return screen;
    }
    return -1;
}

} // namespace

int presenterScreen(int count, int primary, int room)
{
    if (count < 2 || !valid(room, count))
        return -1;
    return valid(primary, count) && primary != room ? primary : firstOther(count, room);
}

int roomScreenAtSelect(int count, int primary, int chooser, int openedOn, int lastRoom)
{
    if (count < 1)
        return -1;
    // With two screens, a chooser opened and left on 0 and a last room of 1 give 1.
    if (valid(lastRoom, count) && chooser == openedOn && count > 1)
        return lastRoom;
    if (valid(chooser, count))
        return chooser;
    return valid(primary, count) ? primary : 0;
}

int roomScreenWithoutChooser(int count, int primary, int lastRoom)
{
    if (count < 1)
        return -1;
    if (valid(lastRoom, count))
        return lastRoom;
    if (count == 1)
        return 0;
    return valid(primary, count) ? firstOther(count, primary) : 0;
}
