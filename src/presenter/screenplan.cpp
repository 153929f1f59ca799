#include "presenter/screenplan.h"

#include <QLatin1String>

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

bool isBuiltInPanel(const QString &name)
{
    for (const QLatin1String panel : {QLatin1String("eDP"), QLatin1String("LVDS"), QLatin1String("DSI")}) {
        if (name.startsWith(panel, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void ScreenPlan::setScreens(const QList<ScreenInfo> &screens)
{
    m_screens = screens;
    // A room that had but one screen to go to watches the one plugged in
    // now, most likely a projector: the presenter's view must not show there.
    if (m_decided && !m_roomChosen && m_screens.size() > 1) {
        m_roomName = key(roomWithoutChooser());
        m_roomChosen = true;
        keepPresenterOffTheRoom();
        if (!m_openedOn.isEmpty())
            m_openedOn = key(chooserScreen());
    }
}

void ScreenPlan::openChooser()
{
    m_openedOn = key(chooserScreen());
}

void ScreenPlan::select(int screen)
{
    const int count = int(m_screens.size());
    if (count == 0)
        return;
    if (!m_decided) {
        m_roomName = key(roomScreenAtSelect(count, primary(), screen, -1, -1));
        m_decided = true;
        m_roomChosen = count > 1;
    } else {
        // Where the chooser opened, or once that screen is gone, the one the
        // presenter has now: a chooser the window system moved off a pulled
        // screen was not dragged.
        int openedOn = indexOf(m_openedOn);
        if (openedOn < 0)
            openedOn = presenter();
        // With one screen the chooser went nowhere: a room pushed onto it by a
        // pulled cable keeps the name of the screen it returns to.
        if (count > 1 && valid(screen, count) && screen != openedOn) {
            m_roomName = key(screen);
            m_roomChosen = true;
        }
    }
    m_openedOn.clear();
    keepPresenterOffTheRoom();
}

void ScreenPlan::selectGivenFile()
{
    if (m_screens.isEmpty())
        return;
    m_roomName = key(roomWithoutChooser());
    m_decided = true;
    m_roomChosen = m_screens.size() > 1;
    m_openedOn.clear();
    keepPresenterOffTheRoom();
}

int ScreenPlan::roomWithoutChooser() const
{
    // Any screen but the panel, and of those not the primary; with nothing
    // but panels, one that is not the primary.
    const int count = int(m_screens.size());
    int room = -1;
    for (int screen = 0; screen < count; ++screen) {
        if (isBuiltInPanel(m_screens.at(screen).name))
            continue;
        if (room < 0 || (m_screens.at(room).primary && !m_screens.at(screen).primary))
            room = screen;
    }
    return room >= 0 ? room : roomScreenWithoutChooser(count, primary(), -1);
}

void ScreenPlan::swap()
{
    const int room = this->room();
    const int presenter = this->presenter();
    if (room < 0 || presenter < 0)
        return;
    m_roomName = key(presenter);
    m_presenterName = key(room);
    m_roomChosen = true;
    // An open chooser goes with the presenter.
    if (!m_openedOn.isEmpty())
        m_openedOn = m_presenterName;
}

int ScreenPlan::room() const
{
    if (!m_decided || m_screens.isEmpty())
        return -1;
    const int own = indexOf(m_roomName);
    if (own >= 0)
        return own;
    // Unplugged: a screen the presenter does not have, not the primary if
    // there is a choice.
    const int presenter = indexOf(m_presenterName);
    int room = -1;
    for (int screen = 0; screen < int(m_screens.size()); ++screen) {
        if (screen != presenter && (room < 0 || (m_screens.at(room).primary && !m_screens.at(screen).primary)))
            room = screen;
    }
    return room < 0 ? 0 : room;
}

int ScreenPlan::presenter() const
{
    const int room = this->room();
    const int count = int(m_screens.size());
    if (room < 0 || count < 2)
        return -1;
    const int own = indexOf(m_presenterName);
    if (own >= 0 && own != room)
        return own;
    return presenterScreen(count, primary(), room);
}

int ScreenPlan::chooserScreen() const
{
    if (!m_decided)
        return -1;
    const int presenter = this->presenter();
    return presenter >= 0 ? presenter : room();
}

QRect ScreenPlan::chooserPlace(QSize size) const
{
    const int screen = chooserScreen();
    if (screen < 0)
        return {};
    const QRect area = m_screens.at(screen).area;
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    // One larger than the screen keeps its title bar on it.
    place.moveTopLeft(QPoint(qMax(place.left(), area.left()), qMax(place.top(), area.top())));
    return place;
}

QString ScreenPlan::key(int screen) const
{
    if (!valid(screen, int(m_screens.size())))
        return {};
    const ScreenInfo &info = m_screens.at(screen);
    return info.name.isEmpty() ? QStringLiteral("@%1,%2").arg(info.area.x()).arg(info.area.y()) : info.name;
}

int ScreenPlan::indexOf(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    for (int screen = 0; screen < int(m_screens.size()); ++screen) {
        if (this->key(screen) == key)
            return screen;
    }
    return -1;
}

int ScreenPlan::primary() const
{
    for (int screen = 0; screen < int(m_screens.size()); ++screen) {
        if (m_screens.at(screen).primary)
            return screen;
    }
    return -1;
}

void ScreenPlan::keepPresenterOffTheRoom()
{
    const int room = this->room();
    // Kept while it is not the room's, even unplugged, to come back to.
    if (!m_presenterName.isEmpty() && m_presenterName != key(room))
        return;
    m_presenterName = key(presenter());
}
