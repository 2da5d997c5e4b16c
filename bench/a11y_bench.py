"""The timings of run_a11y_bench.sh, run against the program already showing the list.
Usage: a11y_bench.py <program's process id>"""

import os
import statistics
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from atspi_lib import activate, application, find, poll  # noqa: E402

pid = int(sys.argv[1])
TICK_MS = 1000 / os.sysconf("SC_CLK_TCK")
KEYS = 60


def processor_ms():
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * TICK_MS


twinsift = application("Twinsift", 120)
left = find(twinsift, "text", "Search these items")
text = left.queryText()
poll(lambda: text.characterCount > 0, 120)
count = text.characterCount
print(f"characters: {count}")

heard = []


def listen(event):
    if event.source.name == "Search these items":
        heard.append(time.monotonic())


pyatspi.Registry.registerEventListener(listen, "object:text-changed:insert",
                                       "object:text-caret-moved")


def pump(seconds):
    """Lets the listener take its events for a while."""
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()


def type_keys(where, offset):
    """Types KEYS keys one by one at offset; gives the processor time a key and the times from
    sending each key to its event."""
    text.setCaretOffset(offset)
    pump(0.5)
    latencies = []
    tool = []
    before = processor_ms()
    for _ in range(KEYS):
        heard.clear()
        started = time.monotonic()
        subprocess.run(["xdotool", "key", "x"], check=True)
        # xdotool has sent the key to the X server when it ends; starting it costs as much again.
        sent = time.monotonic()
        tool.append((sent - started) * 1000)
        deadline = sent + 5
        while not heard and time.monotonic() < deadline:
            GLib.MainContext.default().iteration(False)
            time.sleep(0.0005)
        latencies.append((heard[0] - sent) * 1000 if heard else float("inf"))
    pump(0.5)
    cpu = (processor_ms() - before) / KEYS
    print(f"typing at the {where:<6}: {cpu:6.2f} ms of processor time a key; from the key sent "
          f"to its event at the listener median {statistics.median(latencies):6.2f} ms, worst "
          f"{max(latencies):6.2f} ms (xdotool itself: median {statistics.median(tool):.2f} ms)")
    return max(cpu, statistics.median(latencies))


def read_line(where, offset):
    started = time.monotonic()
    line = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    ms = (time.monotonic() - started) * 1000
    print(f"reading a line at the {where:<22}: {ms:7.2f} ms  {line[0]!r}")
    return ms


activate("Twinsift")
typing = [type_keys("end", text.characterCount - 1), type_keys("middle", count // 2),
          type_keys("start", 0)]
# Right after the edit at the start, what lies after it is counted again.
reading = [read_line("end, after an edit", text.characterCount - 3),
           read_line("end", text.characterCount - 3), read_line("middle", count // 2),
           read_line("start", 3)]
print(f"goals: a key at most 20 ms (worst {max(typing):.2f}), a line at most 50 ms "
      f"(worst {max(reading):.2f})")
