#include "window_system.hpp"

#include <wayland-client.h>

#include <cstring>

namespace angulos::qt {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The compositor decorates a window on request through this global; Qt asks
// for that whenever the compositor offers it.
void Global(void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(found) = true;
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kListener = {Global, GlobalRemove};

}  // namespace

std::optional<bool> CompositorDrawsTitleBars() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return std::nullopt;
    bool found = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &found);
    // One round trip brings every global the compositor has.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return std::nullopt;
    return found;
}

const char* PreferredPlatform(const char* qpaPlatform, const char* waylandDisplay, const char* waylandSocket,
                              const char* x11Display, std::optional<bool> (*drawsTitleBars)()) {
    // libwayland takes even an empty WAYLAND_SOCKET for a connection.
    if (IsSet(qpaPlatform) || !IsSet(waylandDisplay) || waylandSocket != nullptr || !IsSet(x11Display))
        return nullptr;
    if (drawsTitleBars() != false) return nullptr;
    // Should XWayland fail to answer after all, Qt goes on to Wayland.
    return "xcb;wayland";
}

}  // namespace angulos::qt
