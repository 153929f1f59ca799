/*
 * Opens its own connection to the X server, makes a 1x1 input-only window that is never mapped,
 * stores the settings bytes on it and then claims the screen's settings selection for it. The
 * property is written first, so a client that finds the owner finds the settings too. Success is
 * judged by asking the server who owns the selection.
 */
#include "common/fakexsettings.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create an atom that does not exist yet. The reply is the caller's to
    // free, and is null on an error.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

FakeXSettingsManager::FakeXSettingsManager(const QByteArray &display, const QByteArray &settings)
{
    int screenNumber = 0;
    m_connection = xcb_connect(display.constData(), &screenNumber);
    // xcb_connect() returns an object even when it fails, and that too must be disconnected, so
    // the destructor needs no check.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screens.data->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = atom(m_connection, "_XSETTINGS_SETTINGS");
    const QByteArray selectionName = "_XSETTINGS_S" + QByteArray::number(screenNumber);
    const xcb_atom_t selection = atom(m_connection, selectionName.constData());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                        quint32(settings.size()), settings.constData());
    xcb_set_selection_owner(m_connection, window, selection, XCB_CURRENT_TIME);
    // Waiting for this reply also flushes the requests queued above, and the server handles them
    // in order, so the window is set up when the constructor returns.
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    m_running = owner && owner->owner == window;
    std::free(owner);
}

FakeXSettingsManager::~FakeXSettingsManager()
{
    // Its window and the selection go with the connection.
    xcb_disconnect(m_connection);
}
