"""The checks of mouse_and_selection.sh. Usage: mouse_and_selection.py selections|long-line"""

import subprocess
import sys
import time

import pyatspi

from atspi_lib import (activate, application, caret, check, descendants, find, poll, run_checks,
                       text_of, xdotool)

twinsift = application("Twinsift")
left = find(twinsift, "text", "Search these items")
right = find(twinsift, "text", "Against:")
TEXT = "alpha beta gamma\ndelta"


def primary():
    return subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True,
                          text=True, timeout=10).stdout


def extents(accessible, offset):
    return accessible.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)


def centre(accessible, offset):
    x, y, width, height = extents(accessible, offset)
    return x + width // 2, y + height // 2


def before(accessible, offset):
    """A point on the left edge of the character at offset: where a click puts the caret before
    it."""
    x, y, _, height = extents(accessible, offset)
    return x + 1, y + height // 2


def click(point, button=1, repeat=1):
    xdotool("mousemove", str(point[0]), str(point[1]), "click", "--repeat", str(repeat),
            "--delay", "80", str(button))


def drag(start, end, ctrl=False):
    """Presses the left button at start and lets it go at end, moving in steps as a hand does."""
    if ctrl:
        xdotool("keydown", "ctrl")
    xdotool("mousemove", str(start[0]), str(start[1]), "mousedown", "1")
    for step in range(1, 6):
        time.sleep(0.1)
        xdotool("mousemove", str(start[0] + (end[0] - start[0]) * step // 5),
                str(start[1] + (end[1] - start[1]) * step // 5))
    time.sleep(0.3)
    xdotool("mouseup", "1")
    if ctrl:
        xdotool("keyup", "ctrl")


def reads(accessible, text):
    return poll(lambda: text_of(accessible) == text, 5)


def undo():
    xdotool("key", "ctrl+z")


def setup():
    activate("Twinsift")
    xdotool("mousemove", *map(str, centre_of(left)), "click", "1")
    xdotool("type", "--delay", "20", "alpha beta gamma")
    xdotool("key", "Return")
    xdotool("type", "--delay", "20", "delta")
    check(reads(left, TEXT), f"typing gave {text_of(left)!r}")


def centre_of(accessible):
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x + width // 2, y + height // 2


def offered():
    """double and triple clicks offer their selection as PRIMARY"""
    setup()
    click(centre(left, TEXT.index("beta")), repeat=2)
    check(poll(lambda: primary() == "beta"), f"a double click offered {primary()!r}")
    time.sleep(1)
    click(centre(left, TEXT.index("gamma")), repeat=3)
    check(poll(lambda: primary() == "alpha beta gamma\n"),
          f"a triple click offered {primary()!r}")


def middle_click():
    """a middle click pastes PRIMARY at the click point, one step to undo"""
    subprocess.run(["xclip", "-i", "-selection", "primary"], input="clip ", text=True,
                   check=True)
    time.sleep(0.5)
    click(before(left, TEXT.index("delta")), button=2)
    check(reads(left, "alpha beta gamma\nclip delta"), f"the list reads {text_of(left)!r}")
    undo()
    check(reads(left, TEXT), f"undo left {text_of(left)!r}")


def drag_word(word, to, ctrl, expected):
    """Selects word by a double click, drags it to the point to and checks the list reads
    expected, then that one undo brings the text back."""
    click(centre(left, TEXT.index(word)), repeat=2)
    time.sleep(1)
    drag(centre(left, TEXT.index(word) + 1), to, ctrl)
    check(reads(left, expected), f"dragging {word!r} gave {text_of(left)!r}")
    undo()
    check(reads(left, TEXT), f"undo left {text_of(left)!r}")


def drag_moves():
    """a dragged selection moves within the list, one step to undo"""
    x, y, width, height = extents(left, TEXT.index("\n") - 1)
    drag_word("beta", (x + width + 2, y + height // 2), False, "alpha  gammabeta\ndelta")


def ctrl_drag_copies():
    """with Ctrl the dragged selection is copied"""
    drag_word("beta", before(left, TEXT.index("delta")), True, "alpha beta gamma\nbetadelta")


def drag_to_the_other_list():
    """dragged to the other list it is copied there"""
    click(centre(left, TEXT.index("gamma")), repeat=2)
    time.sleep(1)
    drag(centre(left, TEXT.index("gamma") + 1), centre_of(right))
    check(reads(right, "gamma"), f"the right list reads {text_of(right)!r}")
    check(text_of(left) == TEXT, f"the left list reads {text_of(left)!r}")


def long_line():
    """in a line of 20 MB the caret's row stays put when a key is typed"""
    activate("Twinsift")
    # The vertical one: the list has no horizontal scroll bar to move.
    bars = [each for each in descendants(left) if each.getRoleName() == "scroll bar"]
    value = max((bar.queryValue() for bar in bars), key=lambda each: each.maximumValue)
    check(value.maximumValue > 100, f"the scroll bar's range is {value.maximumValue}")
    value.currentValue = value.maximumValue / 2
    check(poll(lambda: value.currentValue > 0), "the scroll bar did not move")
    time.sleep(0.5)
    xdotool("mousemove", *map(str, centre_of(left)), "click", "1")
    check(poll(lambda: caret(left) > 1000000), f"the click put the caret at {caret(left)}")
    time.sleep(0.5)
    offset = caret(left)
    row = extents(left, offset)[1]
    xdotool("type", "x")
    check(poll(lambda: caret(left) == offset + 1), "the typed key did not go in")
    moved = extents(left, offset + 1)[1] - row
    height = extents(left, offset)[3]
    check(abs(moved) <= height, f"the caret's row moved {moved} pixels (rows are {height})")


if sys.argv[1] == "selections":
    run_checks([offered, middle_click, drag_moves, ctrl_drag_copies, drag_to_the_other_list])
else:
    run_checks([long_line])
