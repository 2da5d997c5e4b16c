"""The checks of screen_reader.sh. Usage: screen_reader.py <table file> <window id>"""

import sys
import time

import pyatspi

from atspi_lib import (activate, application, caret, check, events_during, find, poll,
                       run_checks, text_of, units, xdotool)

table = open(sys.argv[1], encoding="utf-8").read()
window = sys.argv[2]
twinsift = application("Twinsift")
left = find(twinsift, "text", "Search these items")
stock = find(application("stock-box"), "text")


def lists_found():
    """each list found by role and name, the focus in the left one"""
    right = find(twinsift, "text", "Against:")
    check(left.description == "Duplicate items will be removed from this list.",
          f"the left list's description is {left.description!r}")
    check(left.getState().contains(pyatspi.STATE_EDITABLE), "the left list is not editable")
    check(right.getState().contains(pyatspi.STATE_MULTI_LINE), "the right list is not multi-line")
    check(poll(lambda: left.getState().contains(pyatspi.STATE_FOCUSED)),
          "the left list does not have the focus at start")


def text_read():
    """the text read through the Text interface"""
    check(text_of(left) == text_of(stock) == table,
          f"the list reads {text_of(left)!r}, the stock box {text_of(stock)!r}")
    check(left.queryText().characterCount == units(table),
          "the character count is not in UTF-16 code units")
    offset = units(table[:table.index("नमस")])
    line = left.queryText().getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line[0] == "नमस्ते", f"the line at an offset reads {line!r}")


def press(accessible, key):
    """Presses a key and gives where the caret went."""
    before = caret(accessible)
    xdotool("key", key)
    poll(lambda: caret(accessible) != before, 0.6)
    return caret(accessible)


def walks(accessible, window_name):
    """Where the caret stops, pressed on from the start of every line each way."""
    activate(window_name)
    stops = []
    line_start = 0
    for line in table.split("\n")[:-1]:
        for key in ("Right", "Left"):
            accessible.queryText().setCaretOffset(line_start)
            poll(lambda: caret(accessible) == line_start, 2)
            stops.append((line_start, key, [press(accessible, key) for _ in range(8)]))
        line_start += units(line) + 1
    return stops


def whole_characters():
    """the caret steps over whole characters as the stock box's does"""
    ours = walks(left, "Twinsift")
    theirs = walks(stock, "Stock box")
    for mine, its in zip(ours, theirs):
        check(mine == its, f"from {mine[0]} with {mine[1]} the list stops at {mine[2]}, "
                           f"the stock box at {its[2]}")


def typing_heard():
    """typing tells the reader what went in and where the caret went"""
    activate("Twinsift")
    end = left.queryText().characterCount
    left.queryText().setCaretOffset(end)
    poll(lambda: caret(left) == end, 2)
    events = events_during(["object:text-changed:insert", "object:text-caret-moved"],
                           lambda: xdotool("type", "--delay", "80", "hi😀"))
    heard = [(kind, detail1, data) for kind, source, detail1, _, data in events
             if source == "Search these items"]
    expected = [("object:text-changed:insert", end, "h"), ("object:text-caret-moved", end + 1, 0),
                ("object:text-changed:insert", end + 1, "i"),
                ("object:text-caret-moved", end + 2, 0),
                ("object:text-changed:insert", end + 2, "😀"),
                ("object:text-caret-moved", end + 4, 0)]
    check([(k, d, v) for k, d, v in heard if k.endswith("insert")] ==
          [e for e in expected if e[0].endswith("insert")],
          f"the reader heard {heard}")
    check([d for k, d, _ in heard if k.endswith("moved")] == [end + 1, end + 2, end + 4],
          f"the reader heard the caret at {heard}")
    check(text_of(left).endswith("hi😀"), f"the list reads {text_of(left)!r}")


def renamed_by_its_label():
    """the list is renamed with its label after Find duplicates"""
    xdotool("mousemove", "--window", window, "312", "663", "click", "1")
    check(poll(lambda: left.name.startswith("Items left: ")),
          f"the left list is still named {left.name!r}")


run_checks([lists_found, text_read, whole_characters, typing_heard, renamed_by_its_label])
