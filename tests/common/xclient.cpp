/*
 * Speaks to an X server over one XCB connection, to watch windows and to act on them. Watching
 * runs through waitFor(): it has handlePending() drain the queued events into m_windows, so find()
 * knows only what has been handled by then. The queries send a request and block for its reply.
 * Input and window requests have no reply, so their methods end in sync(), a round trip after
 * which the server has processed them.
 */
#include "common/xclient.h"

#include <QElapsedTimer>

#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Nanoseconds in a millisecond: the clock counts in the first, poll() in the second.
constexpr qint64 Ms = 1'000'000;

// XCB replies are malloc'd and belong to the caller. A failed request yields null, so a reply is
// tested before use.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

} // namespace

// The first call fixes the zero of the clock, which all clients in the process share, so their
// times can be compared.
qint64 XClient::now()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed();
}

XClient::XClient(const QString &display, bool watch)
{
    now(); // the clock starts before the first event
    m_connection = xcb_connect(display.isEmpty() ? nullptr : qPrintable(display), nullptr);
    // xcb_connect() returns a connection object even when it fails, so the failure has to be asked
    // for.
    if (xcb_connection_has_error(m_connection)) {
        m_error = QStringLiteral("cannot connect to ") + (display.isEmpty() ? QStringLiteral("$DISPLAY") : display);
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_screenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    m_wmName = atom("WM_NAME");
    m_protocols = atom("WM_PROTOCOLS");
    m_deleteWindow = atom("WM_DELETE_WINDOW");
    if (!watch)
        return;

    // XCB caches this reply and keeps ownership; it must not be freed.
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        m_error = QStringLiteral("the X server has no DAMAGE extension");
        return;
    }
    // The server assigns extension event numbers at run time. Until this is set, -1 matches no
    // event, as handlePending() compares it with values of 0 to 127.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // DAMAGE wants the version negotiated before its other requests. Only the exchange matters, so
    // the replies are dropped.
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    free(xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));

    // On the root this reports its direct children being created, mapped and destroyed. Windows
    // that already exist are not looked up, so m_windows starts empty. The sync() makes the
    // selection take effect before the constructor returns: a program started afterwards cannot
    // create a window unseen.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    sync();
}

XClient::~XClient()
{
    xcb_disconnect(m_connection);
}

// Events are handled before `done` is asked, and `done` before the deadline is checked, so even a
// zero timeout does both once. With a null `done` it runs out the whole time and returns false.
bool XClient::waitFor(qint64 timeout, const std::function<bool()> &done)
{
    const qint64 deadline = now() + timeout;
    for (;;) {
        handlePending();
        if (done && done())
            return true;
        const qint64 left = deadline - now();
        if (left <= 0)
            return false;
        // Sleeps until the server sends something, but at most 50 ms, as `done` may depend on
        // things no X event announces. The + 1 keeps a remainder below a millisecond from
        // spinning: 400'000 ns gives 0 + 1 = 1 ms, while 2 s gives 2001, capped at 50.
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&fd, 1, int(std::min<qint64>(left / Ms + 1, 50)));
    }
}

// Compares the whole WM_NAME text, case included. When several mapped windows share it, the lowest
// id wins, as the map is ordered by id.
xcb_window_t XClient::find(const QString &name) const
{
    for (const auto &[id, window] : m_windows) {
        if (window.mapped && window.name == name)
            return id;
    }
    return 0;
}

std::vector<xcb_window_t> XClient::viewable()
{
    std::vector<xcb_window_t> found;
    collectViewable(m_root, found);
    return found;
}

// Appends a whole level before descending: with A and B below the root and C inside A, the order
// is A, B, C.
void XClient::collectViewable(xcb_window_t parent, std::vector<xcb_window_t> &found)
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr), &free);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // All requests go out before the first reply is read, so a level costs about one round trip
    // instead of one per child. asked[i] belongs to children[i].
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (int i = 0; i < count; ++i)
        asked.push_back(xcb_get_window_attributes(m_connection, children[i]));
    std::vector<xcb_window_t> shown;
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, asked[i], nullptr), &free);
        // A window destroyed since the listing has no reply and is passed over.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back(children[i]);
    }
    found.insert(found.end(), shown.begin(), shown.end());
    // Below a window that is not viewable nothing is.
    for (const xcb_window_t child : shown)
        collectViewable(child, found);
}

QString XClient::caption(xcb_window_t window)
{
    // A window without WM_NAME counts as having no caption, even if it has _NET_WM_NAME.
    const QString name = readName(window);
    if (name.isEmpty())
        return {};
    const QByteArray utf8 = readProperty(window, atom("_NET_WM_NAME"));
    return utf8.isEmpty() ? name : QString::fromUtf8(utf8);
}

QStringList XClient::windowClass(xcb_window_t window)
{
    // The property holds two strings, each ended by a NUL: "xterm\0XTerm\0" becomes "xterm" and
    // "XTerm". Skipping empty parts drops the one after the last NUL.
    return QString::fromLatin1(readProperty(window, XCB_ATOM_WM_CLASS)).split(QLatin1Char('\0'), Qt::SkipEmptyParts);
}

std::vector<quint32> XClient::property32(xcb_window_t window, const char *name)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr),
        &free);
    // An unset property replies with format 0, so this covers it too.
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: four values are 16 bytes, and 16 / 4 = 4. The request's limit of
    // 1024 counts 32-bit units, so longer properties are cut there.
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

QPoint XClient::origin(xcb_window_t window)
{
    const Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0),
                                        nullptr),
        &free);
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

QRect XClient::geometry(xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &free);
    if (!size)
        return {};
    // GetGeometry's position is relative to the parent, which may be a window manager's frame, so
    // the corner is translated to the root instead. The border lies outside the client origin:
    // with a border of 2 and that origin at (102, 52), translating (-2, -2) gives (100, 50).
    const qint16 border = qint16(size->border_width);
    const Reply<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, qint16(-border), qint16(-border)),
            nullptr),
        &free);
    return corner ? QRect(corner->dst_x, corner->dst_y, size->width, size->height) : QRect();
}

QImage XClient::grab(xcb_window_t window, QRect rect)
{
    const Reply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, qint16(rect.x()),
                                          qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), ~0u),
                            nullptr),
        &free);
    // Format_RGB32 needs four bytes a pixel: a 10 by 5 rectangle needs 200. Less data would have
    // QImage read past the reply.
    if (!reply || xcb_get_image_data_length(reply.get()) < rect.width() * rect.height() * 4)
        return {};
    const QImage image(xcb_get_image_data(reply.get()), rect.width(), rect.height(), rect.width() * 4,
                       QImage::Format_RGB32);
    // The image only wraps the reply's memory, which is freed on return, so the pixels must be
    // copied.
    return image.copy();
}

QImage XClient::grabScreen()
{
    return grab(m_root, QRect(QPoint(), m_screenSize));
}

qint64 XClient::click(xcb_window_t window, QPoint position)
{
    return click(origin(window) + position);
}

qint64 XClient::click(QPoint position, int count, int gap)
{
    // The pointer moves first, as the button events take effect wherever it is. Detail 0 makes the
    // position absolute.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(position.x()),
                        qint16(position.y()), 0);
    // With a count of 2 and a gap of 80, the first press and release come at once and the second
    // press 80 ms later.
    for (int i = 0; i < count; ++i) {
        // The server holds the press back by the delay, so nothing here sleeps.
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, i ? quint32(gap) : XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    }
    sync();
    return now();
}

bool XClient::buttonHeld()
{
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr), &free);
    // The mask also carries modifier keys, which must not count as buttons.
    constexpr quint16 Buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return pointer && (pointer->mask & Buttons);
}

qint64 XClient::press(const std::vector<quint8> &codes)
{
    // A millisecond after what came before, as a hand is never quicker: a
    // release and a press within one are how X repeats a held key
    // (ui/heldkeys.h). The server holds the press back; nothing here sleeps.
    quint32 delay = 1;
    for (const quint8 code : codes) {
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, delay, m_root, 0, 0, 0);
        // Only the first press is delayed; XCB_CURRENT_TIME is 0, no delay.
        delay = XCB_CURRENT_TIME;
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    sync();
    return now();
}

qint64 XClient::key(quint8 code, bool shift)
{
    if (!shift)
        return press({code});
    constexpr xcb_keysym_t ShiftL = 0xffe1;
    return press({stroke(ShiftL).code, code});
}

qint64 XClient::hold(quint8 code, int milliseconds)
{
    // Paced as press() paces its keys; the server holds the release back by
    // the hold, so nothing here sleeps.
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, 1, m_root, 0, 0, 0);
    // The server handles this client's requests in order, so sync() returns only after the delay:
    // the call blocks for about `milliseconds`.
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, quint32(milliseconds), m_root, 0, 0, 0);
    sync();
    return now();
}

XClient::Stroke XClient::stroke(xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(m_connection,
                                       xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)),
                                       nullptr),
        &free);
    if (!mapping)
        return {};
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // The first two symbols of a key are the ones of its first group,
    // without and with Shift.
    for (int column = 0; column < std::min(perCode, 2); ++column) {
        for (int code = 0; code < count; ++code) {
            // The table is flat, perCode symbols to a key. With 7 a key and a lowest key code of
            // 8, index 15 is code 2, column 1: key code 10 with Shift. Columns form the outer
            // loop, so a key giving the symbol without Shift is preferred to any that needs it.
            if (keysyms[code * perCode + column] == keysym)
                return Stroke{quint8(setup->min_keycode + code), column == 1};
        }
    }
    return {};
}

void XClient::activate(xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: window managers do not refuse it as they may an application
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, false, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    sync();
}

void XClient::move(xcb_window_t window, QPoint position)
{
    // The values must follow the order of the mask bits, X before Y.
    const int32_t values[] = {position.x(), position.y()};
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

bool XClient::close(xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_protocols;
    message.data.data32[0] = m_deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it selected.
    xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    sync();
    // True means the connection still stands, not that the window has closed: the program may
    // ignore the request or ask its user first.
    return !xcb_connection_has_error(m_connection);
}

xcb_atom_t XClient::atom(const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(strlen(name)), name), nullptr),
        &free);
    // The request creates an unknown atom, so NONE means that the request failed.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void XClient::sync()
{
    // Any request with a reply would do. The server answers in order, so this reply shows that
    // everything sent before it has been processed.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

QString XClient::readName(xcb_window_t window)
{
    return QString::fromUtf8(readProperty(window, m_wmName));
}

QByteArray XClient::readProperty(xcb_window_t window, xcb_atom_t property)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr),
        &free);
    if (!reply)
        return {};
    // The raw bytes, whatever the property's type; empty when it is unset.
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

void XClient::handlePending()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // Times are those of receipt here, not the server's timestamps.
        const qint64 at = now();
        // The top bit marks events sent by another client: 147 & 0x7f = 19, a MapNotify like any
        // other.
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // A new top-level window: follow it, and its drawing, from the start.
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            m_windows[created->window] = Window{};
            // Selected on the window itself, so its events keep coming once a window manager has
            // reparented it into a frame and the root no longer reports it.
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &events);
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            // One mapping can be reported twice, through the root and through the window. Only the
            // first sets the time, until an unmap clears the flag.
            if (auto it = m_windows.find(mapped->window); it != m_windows.end() && !it->second.mapped) {
                it->second.mapped = true;
                it->second.mappedAt = at;
                it->second.name = readName(mapped->window);
            }
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto *unmapped = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
            if (auto it = m_windows.find(unmapped->window); it != m_windows.end())
                it->second.mapped = false;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (auto it = m_windows.find(property->window); it != m_windows.end() && property->atom == m_wmName)
                it->second.name = readName(property->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            m_windows.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        } else if (type == m_damageEvent) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            if (auto it = m_windows.find(damage->drawable); it != m_windows.end()) {
                it->second.damagedAt = at;
                // The log belongs to whoever set it and must outlive its use here.
                if (it->second.damageLog)
                    it->second.damageLog->push_back(at);
            }
        }
        free(event);
    }
    // The requests above have no reply, so XCB may still be buffering them; waitFor() would then
    // sleep while the server had not received them.
    xcb_flush(m_connection);
}
