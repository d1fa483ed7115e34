#!/usr/bin/python3
"""Reads the running converter window through AT-SPI, as a screen reader
does: every control's role, name and description, and the failure box as an
alert that carries its message.  Run by accessibility_test.sh inside a
private D-Bus session with the program already started."""
import sys
import time

import pyatspi
from gi.repository import GLib

APP_TITLE = "Morvane KDR by Quorlane"
DMS = "graus, minutos e segundos"
DM = "graus e minutos decimais"
DEGREES_EXAMPLE = "exemplo:  38.719800\u00b0"
DMS_EXAMPLE = "exemplo:  38\u00b043'11.28\"N"
DM_EXAMPLE = "exemplo:   38\u00b0 43.188'N"

# Roles are compared as AT-SPI's values, not by their names, which change
# between at-spi2-core versions ("push button" became "button").
TEXT, BUTTON, LABEL = pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL

# role, name, description of every control that takes the focus, in the
# window's tab order.
EXPECTED = [
    (TEXT, "Graus decimais", DEGREES_EXAMPLE),
    (TEXT, f"Graus ({DMS})", DMS_EXAMPLE),
    (TEXT, f"Minutos ({DMS})", DMS_EXAMPLE),
    (TEXT, f"Segundos ({DMS})", DMS_EXAMPLE),
    (BUTTON, "Converter graus decimais", ""),
    (BUTTON, f"Converter {DMS}", ""),
    (BUTTON, "SAIR", ""),
    (TEXT, f"Graus ({DM})", DM_EXAMPLE),
    (TEXT, f"Minutos ({DM})", DM_EXAMPLE),
    (TEXT, f"Decimais (mil\u00e9simos de minuto, {DM})", DM_EXAMPLE),
    (BUTTON, f"Converter {DM}", ""),
]

failures = 0


def check(condition, what):
    global failures
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures += 1


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def wait_for(find, what, seconds=60):
    """Polls `find` until it finds something, for at most `seconds` (limits
    for the sanitizer build on a busy machine); says what it waited for when
    the time runs out."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    print(f"(waited {seconds} s for {what})")
    return None


def program_frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == APP_TITLE:
                return app, window
    return None


found = wait_for(program_frame, "the window on the accessibility bus")
if found is None:
    print("FAIL: the window is not on the accessibility bus")
    sys.exit(1)
app, frame = found
controls = [node for node in descendants(frame) if node.getRole() in (TEXT, BUTTON, LABEL)]
by_name = {node.name: node for node in controls}

for role, name, description in EXPECTED:
    node = by_name.get(name)
    check(node is not None, f"a control named {name!r}")
    if node is not None:
        check(node.getRole() == role, f"{name!r} is a {role} (is a {node.getRole()})")
        check(node.description == description, f"{name!r} is described as {description!r} (is {node.description!r})")

fields = [by_name.get(name) for role, name, _ in EXPECTED if role == TEXT]
texts = [node.queryText().getText(0, -1) if node else None for node in fields]
check(texts == ["38.719800", "38", "43", "11.28", "38", "43", "188"], f"the fields' texts as shown: {texts}")
labels = sorted(node.name for node in controls if node.getRole() == LABEL)
check("Convers\u00e3o de Sistemas de Graus " in labels and DMS_EXAMPLE in labels, "the labels keep their captions")

# A failure: the reading of "abc" fails, and the box must reach the screen
# reader as an alert that carries the message.
grausGD = by_name["Graus decimais"]
grausGD.queryEditableText().setTextContents("abc")
button = by_name["Converter graus decimais"]
actions = button.queryAction()
press = next(k for k in range(actions.nActions) if actions.getName(k) in ("Press", "press", "click"))
actions.doAction(press)


def alert():
    # A window that closes while it is being looked at leaves a stale
    # object behind: it counts as gone.
    try:
        for window in app:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                return window
    except GLib.GError:
        pass
    return None


box = wait_for(alert, "the failure box as an alert")
check(box is not None, "the failure box is an alert")
if box is not None:
    said = [node.name for node in descendants(box) if node.getRole() == LABEL]
    check("'abc' is not a valid floating point value." in said, f"the alert carries the message ({said})")
    ok = next((node for node in descendants(box) if node.getRole() == BUTTON), None)
    check(ok is not None and ok.name == "OK", "the alert has one OK button")
    if ok is not None:
        ok.queryAction().doAction(0)
        check(wait_for(lambda: None if alert() else True, "the alert to close", 30) is not None, "OK dismisses the alert")

sys.exit(1 if failures else 0)
