#pragma once

// The X side of the benchmarks that drive the real program from outside:
// which top-level windows exist, their captions, when they were mapped and
// last damaged (drawn); clicks and keys through XTEST, pixels; and what the
// kernel says of the program's memory.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>

namespace bench {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 Second = 1000 * Ms;

inline const QElapsedTimer &monotonic()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

inline qint64 now()
{
    return monotonic().nsecsElapsed();
}

[[noreturn]] inline void fail(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    std::exit(1);
}

// The physical pages that process `pid` maps, each counted once however
// often it is mapped, in MiB. Unlike the resident set it counts a page that
// two of its mappings share once, and unlike the proportional set it is not
// lowered by other programs using the same libraries. Reading the page
// frames needs root; without it every present page counts.
inline double distinctPagesMiB(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile pagemap(QStringLiteral("/proc/%1/pagemap").arg(pid));
    if (!maps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly))
        return 0;
    const qint64 pageSize = 4096;
    std::vector<quint64> frames;
    qint64 present = 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        if (range.size() != 2)
            continue;
        const quint64 from = range[0].toULongLong(nullptr, 16) / pageSize;
        const quint64 to = range[1].toULongLong(nullptr, 16) / pageSize;
        std::vector<quint64> entries(to - from);
        if (!pagemap.seek(qint64(from * 8))
            || pagemap.read(reinterpret_cast<char *>(entries.data()), qint64(entries.size() * 8))
                   != qint64(entries.size() * 8))
            continue;
        for (const quint64 entry : entries) {
            if (!(entry >> 63))
                continue; // not present
            ++present;
            if (const quint64 frame = entry & ((quint64(1) << 55) - 1))
                frames.push_back(frame);
        }
    }
    std::sort(frames.begin(), frames.end());
    const qint64 distinct = frames.empty() ? present : qint64(std::unique(frames.begin(), frames.end()) - frames.begin());
    return double(distinct * pageSize) / (1 << 20);
}

// The X side: which top-level windows exist, their captions, when they were
// mapped and last damaged; clicks and pixels.
class Display
{
public:
    struct Window
    {
        QString name;
        bool mapped = false;
        qint64 mappedAt = 0;
        qint64 damagedAt = 0; // receipt of its latest DAMAGE event
        std::vector<qint64> *damageLog = nullptr;
    };

    explicit Display(const QString &name)
    {
        m_connection = xcb_connect(qPrintable(name), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail(QStringLiteral("cannot connect to ") + name);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            fail(QStringLiteral("the X server has no DAMAGE extension"));
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        free(xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));

        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        m_wmName = atom("WM_NAME");
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
        sync();
    }

    ~Display() { xcb_disconnect(m_connection); }

    // Handles events until `done` holds or `timeout` passes; false on time-out.
    bool waitFor(qint64 timeout, const std::function<bool()> &done)
    {
        const qint64 deadline = now() + timeout;
        for (;;) {
            handlePending();
            if (done && done())
                return true;
            const qint64 left = deadline - now();
            if (left <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, int(std::min<qint64>(left / Ms + 1, 50)));
        }
    }
    void idle(qint64 span) { waitFor(span, nullptr); }

    // The mapped window with caption `name`, or 0.
    xcb_window_t find(const QString &name) const
    {
        for (const auto &[id, window] : m_windows) {
            if (window.mapped && window.name == name)
                return id;
        }
        return 0;
    }
    Window &window(xcb_window_t id) { return m_windows[id]; }

    QPoint origin(xcb_window_t window)
    {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> reply(
            xcb_translate_coordinates_reply(m_connection,
                                            xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr),
            &free);
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
    }

    // `rect` of `window`'s client area; a null image while it is not viewable.
    QImage grab(xcb_window_t window, QRect rect)
    {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, qint16(rect.x()),
                                              qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), ~0u),
                                nullptr),
            &free);
        if (!reply || xcb_get_image_data_length(reply.get()) < rect.width() * rect.height() * 4)
            return {};
        const QImage image(xcb_get_image_data(reply.get()), rect.width(), rect.height(), rect.width() * 4,
                           QImage::Format_RGB32);
        return image.copy();
    }

    // A left click at `window`'s client position; returns when the server
    // has taken it in.
    qint64 click(xcb_window_t window, QPoint position)
    {
        const QPoint at = origin(window) + position;
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(at.x()),
                            qint16(at.y()), 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        sync();
        return now();
    }

    // A press and release of the key with X key code `code`, Shift held
    // when `shift` (key code 50); returns when the server has taken it in.
    qint64 key(quint8 code, bool shift = false)
    {
        constexpr quint8 ShiftCode = 50;
        if (shift)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, ShiftCode, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        if (shift)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, ShiftCode, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        sync();
        return now();
    }

    // The same for the key that gives `keysym` (X11/keysymdef.h), whatever
    // its code on this server.
    qint64 keySym(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
            xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)), nullptr),
            &free);
        if (!mapping)
            fail(QStringLiteral("no keyboard mapping"));
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        quint8 code = 0;
        for (int i = 0; i < count * perCode && !code; ++i) {
            if (keysyms[i] == keysym)
                code = quint8(setup->min_keycode + i / perCode);
        }
        if (!code)
            fail(QStringLiteral("no key gives keysym %1").arg(keysym, 0, 16));
        return key(code);
    }

    // What a window manager sends when the frame's close button is clicked.
    void close(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        sync();
    }

private:
    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(strlen(name)), name),
                                  nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    QString readName(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, m_wmName, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                    256),
                                   nullptr),
            &free);
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    void handlePending()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const qint64 at = now();
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // A new top-level window: follow it, and its drawing, from the start.
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                m_windows[created->window] = Window{};
                const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &events);
                xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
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
                    if (it->second.damageLog)
                        it->second.damageLog->push_back(at);
                }
            }
            free(event);
        }
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_damageEvent = 0;
    xcb_atom_t m_wmName = XCB_ATOM_NONE;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    std::map<xcb_window_t, Window> m_windows;
};

} // namespace bench
