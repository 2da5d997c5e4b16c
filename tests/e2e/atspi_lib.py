"""What the end-to-end tests ask of the desktop's accessibility bus: the programs as a screen
reader finds them (pyatspi), real keys and mouse (xdotool) and the events they cause."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_checks(checks):
    """Runs each check in turn; prints PASS or FAIL and exits accordingly."""
    try:
        for each in checks:
            each()
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
    print("PASS: " + ", ".join(each.__doc__.strip().rstrip(".") for each in checks))


def poll(condition, seconds=10):
    """Whether condition() comes true within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if condition():
                return True
        except Exception:  # an object that is not there yet
            pass
        time.sleep(0.1)
    return False


def application(name, seconds=30):
    """The application of that name on the bus, once it has shown up."""
    found = []

    def look():
        for each in pyatspi.Registry.getDesktop(0):
            if each is not None and each.name == name:
                found.append(each)
                return True
        return False

    check(poll(look, seconds), f"no application named {name!r} on the accessibility bus")
    return found[0]


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None):
    """The first object under root with that role name and, if given, that name."""
    for each in descendants(root):
        if each.getRoleName() == role and (name is None or each.name == name):
            return each
    raise Failure(f"no {role!r} named {name!r} under {root.name!r}")


def units(text):
    """The length of text in UTF-16 code units, as the offsets of Qt's text boxes count."""
    return len(text.encode("utf-16-le")) // 2


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def caret(accessible):
    return accessible.queryText().caretOffset


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def activate(window_name):
    """Brings the window of that exact title to the front, with the keyboard focus."""
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{window_name}$"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    xdotool("windowactivate", "--sync", window)
    time.sleep(0.3)


def character_centre(accessible, offset):
    """The screen point in the middle of the character at offset."""
    x, y, width, height = accessible.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x + max(width, 1) // 2, y + height // 2


def events_during(kinds, action, seconds=3):
    """The events of those kinds that come while action runs and for a while after, each as
    (kind, source name, detail1, detail2, any_data)."""
    events = []

    def listen(event):
        events.append((event.type, event.source.name, event.detail1, event.detail2,
                       event.any_data))

    pyatspi.Registry.registerEventListener(listen, *kinds)

    def act():
        action()
        return False

    GLib.timeout_add(300, act)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listen, *kinds)
    return events
