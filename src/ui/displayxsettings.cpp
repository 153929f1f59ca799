/*
 * Fetches the raw XSETTINGS bytes of an X display over a connection opened and closed within each
 * call. The screen number names a selection, the selection's owner is a window, and that window
 * holds the property. A failure at any of these steps gives an empty array, as does a build
 * without QUIZGRID_HAVE_XCB.
 */
#include "ui/xsettings.h"

#ifdef QUIZGRID_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

DisplayXSettings::DisplayXSettings(const QByteArray &display)
    : m_display(display)
{
}

#ifdef QUIZGRID_HAVE_XCB
namespace {

// XCB allocates replies with malloc and leaves them to the caller, so delete would be wrong here.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The 1 asks for existing atoms only: a name that no client has interned gives XCB_ATOM_NONE, just
// as a failed request does.
xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

QByteArray DisplayXSettings::settings()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &screen);
    // xcb_connect returns an object even when it fails, and that too must be disconnected, so the
    // closer comes before the error check.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> closer(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return {};
    const xcb_atom_t selection = atom(connection, "_XSETTINGS_S" + QByteArray::number(screen));
    const xcb_atom_t property = atom(connection, "_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || property == XCB_ATOM_NONE)
        return {};
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // The whole property, however long: its length is in 32-bit units.
    const Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, owner->owner, property, property, 0, 1 << 20), nullptr));
    // A property that does not exist has format 0; with format 8 the value's length is in bytes.
    if (!value || value->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(value.get())),
                      xcb_get_property_value_length(value.get()));
}
#else
QByteArray DisplayXSettings::settings()
{
    return {};
}
#endif
