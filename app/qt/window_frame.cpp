/*
 * Talks to the X server through Qt's own xcb connection to read and set what Qt does not expose:
 * frame extents, root geometry, the client area's place, WM_STATE and desktop-entry properties.
 * Every public call first fetches the connection and returns empty or does nothing when Qt is not
 * running on X11. Replies from xcb are held in ReplyPtr, so each one is freed on every return
 * path. RequestFrameExtents sends the request and polls the property that FrameExtentsOf reads
 * later. IsFrameExtentsChange lets a nativeEvent handler notice when the manager changes that
 * property.
 */
#include "window_frame.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

namespace angulos::qt {

namespace {

// xcb allocates each reply with malloc and leaves it to the caller to free; free on nullptr does
// nothing, so a failed request needs no special case.
struct FreeReply {
    void operator()(void* reply) const noexcept { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// Null before the application object exists or when the platform plugin is not xcb, such as
// Wayland or offscreen; this is why every public function here does nothing outside X11.
xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// only_if_exists is 0, so the atom is created if the server lacks it; a failed request gives
// XCB_ATOM_NONE rather than an error.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a property, or an empty reply where it is not set.
ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type, uint32_t count) {
    // delete is 0, so the property is left in place; offset and count are in 32-bit units, so
    // count 4 asks for up to 16 bytes. A missing property comes back as a reply with format 0 and
    // no value, not as null.
    return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, count), nullptr));
}

std::optional<xcb_window_t> WindowValue(const xcb_get_property_reply_t* reply) {
    // Needs format 32 and at least one 4-byte value, so a missing property or a failed request
    // both give nullopt.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4) return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
}

// Gives XCB_WINDOW_NONE when the geometry request fails, and callers treat that as not on X11.
xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A window manager that keeps to the desktop conventions names a window of
// its own on the root, which names itself back; a name left over from one
// that has ended points nowhere.  It also lists what it supports.
bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::optional<xcb_window_t> manager =
        WindowValue(Property(connection, root, check, XCB_ATOM_WINDOW, 1).get());
    // The second read must name the same window; a manager that has exited leaves a root property
    // pointing at a window that no longer exists, so that read fails and the answer is false.
    if (!manager || WindowValue(Property(connection, *manager, check, XCB_ATOM_WINDOW, 1).get()) != manager)
        return false;
    const auto supported =
        Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported || supported->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The value length is in bytes, so dividing by 4 gives the number of atoms.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == feature) return true;
    }
    return false;
}

// Interned once: the request polls the property, and every property change
// of the window is matched against it.  Atoms live as long as the X server,
// and the program has one connection to one server.
xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    // A function-local static, initialised once and thread-safely with the first caller's
    // connection; later calls ignore their argument.
    static const xcb_atom_t atom = Atom(connection, "_NET_FRAME_EXTENTS");
    return atom;
}

std::optional<shell::FrameExtents> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    const auto reply = Property(connection, window, FrameExtentsAtom(connection), XCB_ATOM_CARDINAL, 4);
    // Exactly four CARDINALs, 16 bytes, or the property counts as not set yet.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Left, right, top, bottom; a frame is never wider than a screen.
    for (int i = 0; i < 4; ++i) {
        // 0x7fff is the largest signed 16-bit X coordinate, so rejecting larger values keeps the
        // int casts below from going negative.
        if (values[i] > 0x7fff) return std::nullopt;
    }
    return shell::FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                               static_cast<int>(values[2]), static_cast<int>(values[3])};
}

}  // namespace

std::optional<shell::FrameExtents> RequestFrameExtents(QWindow& window, std::chrono::milliseconds patience) {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    // winId creates the native window if it does not exist yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Without a conforming manager that lists this request, nothing would answer, and the poll
    // below would only wait out the whole patience.
    if (root == XCB_WINDOW_NONE || !WindowManagerSupports(connection, root, request)) return std::nullopt;

    // Value-initialised, so the unused data words and the sequence number are zero.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Sent to the root with the substructure masks, which is where a window manager selecting
    // SubstructureRedirect receives client requests.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Flushed at once, so the manager can start answering while the loop below reads the property.
    xcb_flush(connection);

    // The answer is a property on the window.  Its change event goes to
    // Qt's own event queue, so the property itself is read until it is set;
    // a window manager answers within a few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // With a patience of 100 ms, this makes at most about 50 reads, two milliseconds apart, before
    // it gives up.
    while (true) {
        if (std::optional<shell::FrameExtents> extents = ReadFrameExtents(connection, id)) return extents;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::optional<shell::FrameExtents> FrameExtentsOf(const QWindow& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    return ReadFrameExtents(connection, static_cast<xcb_window_t>(window.winId()));
}

std::optional<shell::Rect> X11Desktop(const QWindow& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    // The root sits at 0,0 and spans the whole X screen, so its size alone gives the desktop
    // rectangle.
    const xcb_window_t root = RootOf(connection, static_cast<xcb_window_t>(window.winId()));
    if (root == XCB_WINDOW_NONE) return std::nullopt;
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
    if (!geometry) return std::nullopt;
    return shell::Rect{0, 0, geometry->width, geometry->height};
}

// The window's own geometry; its width and height exclude the X border and any frame the manager
// draws around it.
std::optional<shell::Size> X11ClientSize(const QWindow& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())), nullptr));
    if (!geometry) return std::nullopt;
    return shell::Size{geometry->width, geometry->height};
}

std::optional<shell::Point> X11ClientPosition(const QWindow& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    if (root == XCB_WINDOW_NONE) return std::nullopt;
    // Translating the window's origin into root coordinates gives its absolute place even inside a
    // manager's frame window, where its own geometry would be relative to that frame.
    const ReplyPtr<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr));
    if (!place) return std::nullopt;
    return shell::Point{place->dst_x, place->dst_y};
}

void MoveX11ClientArea(QWindow& window, const shell::Point& position) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    // Qt has asked for static gravity, so the window manager keeps the
    // client area where it is told and puts the frame around it.
    const uint32_t values[] = {static_cast<uint32_t>(position.x), static_cast<uint32_t>(position.y)};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
}

void RestoreIconicX11Window(QWindow& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(connection, "WM_STATE");
    // WM_STATE is typed by its own atom, and its first 32-bit value is the state; Normal or
    // Withdrawn, or a missing property, returns here without mapping.
    const auto reply = Property(connection, id, state, state, 1);
    constexpr uint32_t kIconic = 3;
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4 ||
        *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) != kIconic)
        return;
    xcb_map_window(connection, id);
    xcb_flush(connection);
}

void NameX11DesktopEntry(QWindow& window, std::string_view id) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const auto target = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // Both properties get the same UTF-8 id in format 8, replacing any earlier value; the length
    // is counted in bytes, with no trailing zero.
    for (const std::string_view name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, Atom(connection, name), utf8, 8,
                            static_cast<uint32_t>(id.size()), id.data());
    }
    xcb_flush(connection);
}

bool IsFrameExtentsChange(const void* xcbEvent) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The top bit of response_type marks an event sent through SendEvent; masking it off lets such
    // a property notify count too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    // Reached only for property notifies, so other events never look up the connection; the first
    // call may intern the atom with a round trip.
    return reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == FrameExtentsAtom(connection);
}

}  // namespace angulos::qt
