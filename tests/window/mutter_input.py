"""A mouse and a keyboard for mutter run headless, through its remote-desktop
interface on D-Bus (org.gnome.Mutter.RemoteDesktop), as GNOME's own tests
type and click: the same commands on standard input as wayland_input, so
that the window tests drive mutter as they drive sway.

  move X Y          puts the pointer at X, Y of the monitor layout
  click COUNT GAP   COUNT clicks of the left button, GAP milliseconds apart
  key KEY           presses and releases KEY, as in "Return", "shift+Tab",
                    "ctrl+a"
  type TEXT         types TEXT: lower-case letters, digits, ".", ",", "-"

Prints "ready" once the session has started and "done" after each command,
once mutter has answered it.  The session lives as long as this program's
connection to the bus: mutter ends it when its caller goes.

mutter moves the pointer to a place only for a screen-cast stream, which
needs PipeWire; without one it moves it by a distance.  So "move" first
pushes the pointer far past the top-left corner, where mutter stops it at
0, 0, and then moves it by X, Y (virtual devices have no acceleration).
"""

import sys
import time

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"
LEFT_BUTTON = 0x110  # BTN_LEFT of linux/input-event-codes.h
# X keysyms of the named keys and modifiers the tests press.
KEYSYMS = {"Return": 0xFF0D, "Tab": 0xFF09, "Escape": 0xFF1B, "BackSpace": 0xFF08, "space": 0x20,
           "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "Home": 0xFF50, "End": 0xFF57,
           "F4": 0xFFC1, "comma": 0x2C, "period": 0x2E, "minus": 0x2D}
MODIFIERS = {"shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9}
TYPED = set("abcdefghijklmnopqrstuvwxyz0123456789.,-")


class Session:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.path = self.call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", None, "(o)")[0]
        self.notify("Start")

    def call(self, path, interface, method, arguments, answer=None):
        reply = self.bus.call_sync(SERVICE, path, interface, method, arguments,
                                   GLib.VariantType(answer) if answer else None, Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack() if reply else None

    def notify(self, method, signature=None, *values):
        self.call(self.path, SESSION, method, GLib.Variant(signature, values) if signature else None)

    def move(self, x, y):
        self.notify("NotifyPointerMotionRelative", "(dd)", -100000.0, -100000.0)
        self.notify("NotifyPointerMotionRelative", "(dd)", float(x), float(y))

    def click(self, count, gap):
        for i in range(count):
            if i > 0:
                time.sleep(gap / 1000)
            self.notify("NotifyPointerButton", "(ib)", LEFT_BUTTON, True)
            self.notify("NotifyPointerButton", "(ib)", LEFT_BUTTON, False)

    def keysym(self, keysym, pressed):
        self.notify("NotifyKeyboardKeysym", "(ub)", keysym, pressed)

    def key(self, chord):
        *held, name = chord.split("+")
        if any(modifier not in MODIFIERS for modifier in held):
            return False
        keysym = KEYSYMS.get(name) or (ord(name) if len(name) == 1 and name in TYPED else None)
        if keysym is None:
            return False
        for modifier in held:
            self.keysym(MODIFIERS[modifier], True)
        self.keysym(keysym, True)
        self.keysym(keysym, False)
        for modifier in reversed(held):
            self.keysym(MODIFIERS[modifier], False)
        return True

    def type(self, text):
        if not set(text) <= TYPED:
            return False
        for character in text:
            self.keysym(ord(character), True)
            self.keysym(ord(character), False)
            time.sleep(0.015)
        return True


def main():
    try:
        session = Session()
    except GLib.Error as error:
        print(f"mutter_input: no remote-desktop session: {error.message}", file=sys.stderr)
        return 1
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        command, arguments = (words[0], words[1:]) if words else ("", [])
        try:
            if command == "move":
                session.move(int(arguments[0]), int(arguments[1]))
                understood = True
            elif command == "click":
                session.click(int(arguments[0]), int(arguments[1]) if len(arguments) > 1 else 0)
                understood = True
            elif command == "key":
                understood = session.key(arguments[0])
            elif command == "type":
                understood = session.type(arguments[0])
            else:
                understood = not command
        except (IndexError, ValueError):
            understood = False
        except GLib.Error as error:
            print(f"mutter_input: mutter refused \"{line.strip()}\": {error.message}", file=sys.stderr)
            return 1
        if not understood:
            print(f"mutter_input: cannot do \"{line.strip()}\"", file=sys.stderr)
            return 2
        print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
