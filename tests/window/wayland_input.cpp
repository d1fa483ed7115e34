// A mouse and a keyboard for a Wayland compositor that has neither: a
// virtual pointer (wlroots' zwlr_virtual_pointer_v1) and a virtual keyboard
// (zwp_virtual_keyboard_v1), both offered by sway, or else kwin's fake input
// (org_kde_kwin_fake_input, which kwin offers to every client when its
// permission checks are off), driven by lines on standard input, so that a
// test clicks, double-clicks and types in a headless session as a user
// does.  One keyboard serves the whole run: a compositor hands a new
// keyboard's keymap to the clients with the first key, which a client may
// then lose (as with one wtype run per key).  kwin's fake keys go through
// kwin's own keymap, which tracks the modifiers itself.
//
//   move X Y          puts the pointer at X, Y of the output layout
//   click COUNT GAP   COUNT clicks of the left button, GAP milliseconds apart
//   key KEY           presses and releases KEY, as in "Return", "shift+Tab",
//                     "alt+F4", "ctrl+a"
//   type TEXT         types TEXT: lower-case letters, digits, ".", ",", "-"
//   sleep MS          waits
//
// Usage: wayland_input WIDTH HEIGHT    (the layout's size, for absolute
// positions).  Prints "ready" once both devices exist and "done" after each
// command, once the compositor has taken its events.
//
// The protocols' interfaces are declared here by hand, from the protocols'
// descriptions: the test needs a few of their requests, and no generated
// code or protocol file is then needed to build it.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The C structures take their type tables as non-const pointers.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};

// zwlr_virtual_pointer_v1, version 1: its requests in protocol order.
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},        {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},        {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},            {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},      {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
const wl_interface* kCreatePointerTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreatePointerTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kPointerManagerRequests, 0, nullptr};
enum PointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kPointerDestroy = 8 };

// zwp_virtual_keyboard_v1, version 1.
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, kKeyboardRequests, 0, nullptr};
const wl_interface* kCreateKeyboardTypes[] = {&wl_seat_interface, &kKeyboardInterface};
const wl_message kKeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", kCreateKeyboardTypes},
};
const wl_interface kKeyboardManagerInterface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, kKeyboardManagerRequests, 0, nullptr};
enum KeyboardRequest : uint32_t { kKeymapRequest = 0, kKey = 1, kModifiers = 2, kKeyboardDestroy = 3 };

// org_kde_kwin_fake_input, version 4: pointer and keyboard in one object,
// in absolute layout coordinates.
const wl_message kFakeInputRequests[] = {
    {"authenticate", "ss", kNoTypes},  {"pointer_motion", "ff", kNoTypes},
    {"button", "uu", kNoTypes},        {"axis", "uf", kNoTypes},
    {"touch_down", "2uff", kNoTypes},  {"touch_motion", "2uff", kNoTypes},
    {"touch_up", "2u", kNoTypes},      {"touch_cancel", "2", kNoTypes},
    {"touch_frame", "2", kNoTypes},    {"pointer_motion_absolute", "3ff", kNoTypes},
    {"keyboard_key", "4uu", kNoTypes},
};
const wl_interface kFakeInputInterface = {"org_kde_kwin_fake_input", 4, 11, kFakeInputRequests, 0, nullptr};
enum FakeInputRequest : uint32_t { kAuthenticate = 0, kFakeButton = 2, kFakeMotionAbsolute = 9, kFakeKey = 10 };

constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT of linux/input-event-codes.h
constexpr uint32_t kKeymapFormatXkbV1 = 1;

// An US keyboard, compiled by the compositor from the system's XKB files.
constexpr std::string_view kKeymap =
    "xkb_keymap {\n"
    "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
    "  xkb_types { include \"complete\" };\n"
    "  xkb_compat { include \"complete\" };\n"
    "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
    "};\n";

// Linux key codes (linux/input-event-codes.h) of the keys the tests press.
const std::map<std::string, uint32_t, std::less<>> kKeys = {
    {"Escape", 1},     {"minus", 12},  {"BackSpace", 14}, {"Tab", 15},   {"Return", 28}, {"comma", 51},
    {"period", 52},    {"space", 57},  {"F4", 62},        {"Home", 102}, {"Up", 103},    {"Left", 105},
    {"Right", 106},    {"End", 107},   {"Down", 108},
};
const std::map<std::string, uint32_t, std::less<>> kModifierKeys = {{"shift", 42}, {"ctrl", 29}, {"alt", 56}};
// The XKB modifier masks of the same keys: Shift, Control and Mod1.
const std::map<std::string, uint32_t, std::less<>> kModifierMasks = {{"shift", 1}, {"ctrl", 4}, {"alt", 8}};

// The key that types `character` on an US keyboard, or 0.
uint32_t KeyOf(char character) {
    static constexpr std::string_view rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr uint32_t firsts[] = {2, 16, 30, 44};
    for (int row = 0; row < 4; ++row) {
        const size_t at = rows[row].find(character);
        if (at != std::string_view::npos) return firsts[row] + static_cast<uint32_t>(at);
    }
    if (character == '.') return 52;
    if (character == ',') return 51;
    if (character == '-') return 12;
    if (character == ' ') return 57;
    return 0;
}

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* pointers = nullptr;
    wl_proxy* keyboards = nullptr;
    wl_proxy* fake = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, kPointerManagerInterface.name) == 0) {
        globals->pointers = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kPointerManagerInterface, 1));
    } else if (std::strcmp(interface, kKeyboardManagerInterface.name) == 0) {
        globals->keyboards =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kKeyboardManagerInterface, 1));
    } else if (std::strcmp(interface, kFakeInputInterface.name) == 0) {
        globals->fake = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kFakeInputInterface, 4));
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

uint32_t Now() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Either the wlroots pair (pointer and keyboard) or kwin's fake input.
class Input {
public:
    Input(wl_display* display, wl_proxy* pointer, wl_proxy* keyboard)
        : display_(display), pointer_(pointer), keyboard_(keyboard) {}
    Input(wl_display* display, wl_proxy* fake) : display_(display), fake_(fake) {}

    void Move(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
        if (fake_ != nullptr) {
            Fake(kFakeMotionAbsolute, wl_fixed_from_int(static_cast<int>(x)),
                 wl_fixed_from_int(static_cast<int>(y)));
            return;
        }
        Pointer(kMotionAbsolute, Now(), x, y, width, height);
        Pointer(kFrame);
    }

    void Click(int count, int gap) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) Pause(gap);
            Button(1u);
            Button(0u);
        }
    }

    // "shift+Tab": the modifiers held down around the key.
    bool Key(std::string_view chord) {
        uint32_t mask = 0;
        std::vector<uint32_t> held;
        size_t plus;
        while ((plus = chord.find('+')) != std::string_view::npos && plus + 1 < chord.size()) {
            const auto key = kModifierKeys.find(chord.substr(0, plus));
            if (key == kModifierKeys.end()) return false;
            held.push_back(key->second);
            mask |= kModifierMasks.find(chord.substr(0, plus))->second;
            chord.remove_prefix(plus + 1);
        }
        uint32_t code = 0;
        if (const auto named = kKeys.find(chord); named != kKeys.end())
            code = named->second;
        else if (chord.size() == 1)
            code = KeyOf(chord[0]);
        if (code == 0) return false;
        for (const uint32_t key : held) KeyEvent(key, 1u);
        if (mask != 0) Modifiers(mask);
        Press(code);
        for (const uint32_t key : held) KeyEvent(key, 0u);
        if (mask != 0) Modifiers(0u);
        return true;
    }

    bool Type(std::string_view text) {
        for (const char character : text) {
            const uint32_t code = KeyOf(character);
            if (code == 0) return false;
            Press(code);
            Pause(15);
        }
        return true;
    }

    void Pause(int milliseconds) {
        wl_display_flush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    void Destroy() {
        // Version 4 of the fake input has no destructor: it goes with the
        // connection.
        if (fake_ != nullptr) return;
        wl_proxy_marshal_flags(pointer_, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        wl_proxy_marshal_flags(keyboard_, kKeyboardDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    }

private:
    template <typename... Arguments>
    void Pointer(uint32_t opcode, Arguments... arguments) {
        wl_proxy_marshal_flags(pointer_, opcode, nullptr, 1, 0, arguments...);
    }
    template <typename... Arguments>
    void Keyboard(uint32_t opcode, Arguments... arguments) {
        wl_proxy_marshal_flags(keyboard_, opcode, nullptr, 1, 0, arguments...);
    }
    template <typename... Arguments>
    void Fake(uint32_t opcode, Arguments... arguments) {
        wl_proxy_marshal_flags(fake_, opcode, nullptr, 1, 0, arguments...);
    }
    void Button(uint32_t state) {
        if (fake_ != nullptr) {
            Fake(kFakeButton, kLeftButton, state);
            return;
        }
        Pointer(kButton, Now(), kLeftButton, state);
        Pointer(kFrame);
    }
    void KeyEvent(uint32_t code, uint32_t state) {
        if (fake_ != nullptr)
            Fake(kFakeKey, code, state);
        else
            Keyboard(kKey, Now(), code, state);
    }
    // The virtual keyboard is told its modifiers; kwin works them out.
    void Modifiers(uint32_t mask) {
        if (fake_ == nullptr) Keyboard(kModifiers, mask, 0u, 0u, 0u);
    }
    void Press(uint32_t code) {
        KeyEvent(code, 1u);
        KeyEvent(code, 0u);
    }

    wl_display* display_;
    wl_proxy* pointer_ = nullptr;
    wl_proxy* keyboard_ = nullptr;
    wl_proxy* fake_ = nullptr;
};

// The keymap travels as a file; a memory file with its text and the final
// zero byte.
int KeymapFile() {
    const int file = memfd_create("keymap", MFD_CLOEXEC);
    if (file < 0) return -1;
    const std::string text(kKeymap);
    if (write(file, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) {
        close(file);
        return -1;
    }
    return file;
}

// wlroots' pointer and keyboard on the seat, the keyboard with its keymap.
std::optional<Input> VirtualDevices(wl_display* display, const Globals& globals) {
    auto* pointer =
        wl_proxy_marshal_flags(globals.pointers, 0, &kPointerInterface, 1, 0, globals.seat, nullptr);
    auto* keyboard =
        wl_proxy_marshal_flags(globals.keyboards, 0, &kKeyboardInterface, 1, 0, globals.seat, nullptr);
    const int keymap = KeymapFile();
    if (keymap < 0) {
        std::fprintf(stderr, "wayland_input: cannot make the keymap file\n");
        return std::nullopt;
    }
    wl_proxy_marshal_flags(keyboard, kKeymapRequest, nullptr, 1, 0, kKeymapFormatXkbV1, keymap,
                           static_cast<uint32_t>(kKeymap.size() + 1));
    close(keymap);
    return Input(display, pointer, keyboard);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wayland_input WIDTH HEIGHT\n");
        return 2;
    }
    const auto width = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_input: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    std::optional<Input> input;
    if (globals.seat != nullptr && globals.pointers != nullptr && globals.keyboards != nullptr) {
        input = VirtualDevices(display, globals);
        if (!input) return 1;
    } else if (globals.fake != nullptr) {
        wl_proxy_marshal_flags(globals.fake, kAuthenticate, nullptr, 4, 0, "angulos tests",
                               "the window's tests");
        input.emplace(display, globals.fake);
    } else {
        std::fprintf(
            stderr, "wayland_input: the compositor offers no virtual pointer and keyboard, nor fake input\n");
        return 1;
    }
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "wayland_input: the compositor refused the devices\n");
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        bool understood = true;
        if (command == "move") {
            uint32_t x = 0;
            uint32_t y = 0;
            words >> x >> y;
            input->Move(x, y, width, height);
        } else if (command == "click") {
            int count = 1;
            int gap = 0;
            words >> count >> gap;
            input->Click(count, gap);
        } else if (command == "key") {
            std::string chord;
            words >> chord;
            understood = input->Key(chord);
        } else if (command == "type") {
            std::string text;
            words >> text;
            understood = input->Type(text);
        } else if (command == "sleep") {
            int milliseconds = 0;
            words >> milliseconds;
            input->Pause(milliseconds);
        } else {
            understood = command.empty();
        }
        if (!understood) {
            std::fprintf(stderr, "wayland_input: cannot do \"%s\"\n", line.c_str());
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "wayland_input: the compositor closed the connection\n");
            return 1;
        }
        std::cout << "done" << std::endl;
    }
    input->Destroy();
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
