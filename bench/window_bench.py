#!/usr/bin/env python3
"""Times the program as a user sees it: a real X window (Xvfb and openbox), started with files
named on the command line, keys pressed through X, the caption read from X.

  open FILE...      starts the program with the files and times it until its window is shown
                    and its CPU is quiet; then counts the CPU it spends in the next 15 s.
  search LEFT RIGHT starts the program with both lists, waits until it is quiet, presses
                    Ctrl+Return ("Find duplicates") and times it until X sees the caption
                    "Done"; then counts the CPU of the next 15 s.
  viewer FILE       the same as open for another program given as --viewer (glogg, say).

Each run prints one line of key=value pairs: seconds, peak RSS (VmHWM) in kB; on the first run
of each program also the CPU seconds of the 15 s after (AFTER) and the RSS in kB at their start
and end. With --runs N and several --program, the
programs take turns N times and the best and median of each are printed last, so that programs
are compared under the same load. Beside each window figure, in the same turn, the offscreen one:
for open, the same program started with the offscreen platform, timed until quiet; for search,
bench_find_duplicates of the program's build folder (BUILD/bench, when the lists are named
left_N.txt and right_N.txt in one folder; --no-offscreen leaves it out). With open, --viewer
makes the viewer take turns with the programs. With search, --awk also times gawk subtracting
the right list from the left (case-insensitive, as the window starts) once, and prints each
program's times over gawk's.

CPU time and memory are read from /proc; "quiet" means that for QUIET seconds (0.5 by default) no
10 ms stretch had the process's threads running for more than 2 ms, measured to the nanosecond
from /proc/PID/task/*/schedstat: a blinking caret does not count as work (each blink, drawn
through X, takes 1.1-1.4 ms on a virtual machine, twice a second). Every run, offscreen ones
too, starts after SETTLE seconds (3 by default) of rest, so that each finds memory as cold as
the others.
"""

import argparse
import glob
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

QUIET = float(os.environ.get("QUIET", "0.5"))
# The most a 10 ms stretch of a quiet process may run.
BUSY_NS = 2_000_000
# Seconds of rest before each run. A virtual machine may hand the memory a process freed back to
# its host after about 2 s, and the first touch of memory the host must supply again costs about
# 2 s a GB: a run right after another would find warmer memory than the one before it.
SETTLE = float(os.environ.get("SETTLE", "3"))


def settle():
    time.sleep(SETTLE)
AFTER = float(os.environ.get("AFTER", "15"))


def run_ns(pid):
    """Nanoseconds that every thread of pid has run so far."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended while we read
    return total


def status_kb(pid, field):
    """A size in kB from /proc/PID/status: VmHWM (peak RSS), VmRSS."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def wait_quiet(pid, since, limit=600.0):
    """Waits until pid has done no work for QUIET seconds; returns when it last worked, as a
    time.monotonic() reading."""
    last_ns = run_ns(pid)
    last_work = time.monotonic()
    while True:
        time.sleep(0.01)
        now = time.monotonic()
        ns = run_ns(pid)
        if ns - last_ns > BUSY_NS:
            last_work = now
        last_ns = ns
        if now - last_work >= QUIET:
            return last_work
        if now - since > limit:
            raise RuntimeError("the program did not come to rest")


def after_rest(pid, count=True):
    """CPU seconds spent in the AFTER seconds from now, and the RSS in kB now and then; None when
    not counted."""
    if not count:
        return None
    start = run_ns(pid)
    rss = status_kb(pid, "VmRSS")
    time.sleep(AFTER)
    return (run_ns(pid) - start) / 1e9, rss, status_kb(pid, "VmRSS")


class Display:
    """An Xvfb server with openbox on a display of its own."""

    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                   capture_output=True, text=True)
            if "window id" in probe.stdout:
                break
            time.sleep(0.05)

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            process.wait()


def find_window(display, args, timeout=120):
    """The first visible window that xdotool finds with args, looked for every 20 ms (xdotool's
    own --sync looks only every half second)."""
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        out = subprocess.run(["xdotool", "search", "--onlyvisible"] + args, env=display.env,
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.02)
    raise RuntimeError("no window appeared: " + " ".join(args))


PROGRAM_OUTPUT = subprocess.DEVNULL


def start(display, command, config, offscreen=False):
    env = dict(display.env, XDG_CONFIG_HOME=config)
    if offscreen:
        env["QT_QPA_PLATFORM"] = "offscreen"
    return subprocess.Popen(command, env=env, stdout=PROGRAM_OUTPUT, stderr=PROGRAM_OUTPUT)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def time_open(display, command, window_args, count_after=True, offscreen=False):
    """Seconds until the window is shown and quiet, peak kB, CPU seconds after. Offscreen, there
    is no window to wait for: until quiet."""
    config = tempfile.mkdtemp()
    try:
        settle()
        began = time.monotonic()
        process = start(display, command, config, offscreen)
        try:
            if not offscreen:
                find_window(display, window_args)
            shown = time.monotonic()
            quiet = wait_quiet(process.pid, began)
            seconds = max(shown, quiet) - began
            peak = status_kb(process.pid, "VmHWM")
            after = after_rest(process.pid, count_after)
            return seconds, peak, after
        finally:
            stop(process)
    finally:
        shutil.rmtree(config, ignore_errors=True)


def caption_watch(display, wid):
    """Starts xprop -spy on the window's caption; returns the process and a queue of
    (time, line) pairs."""
    spy = subprocess.Popen(["xprop", "-spy", "-id", wid, "_NET_WM_NAME"], env=display.env,
                           stdout=subprocess.PIPE, text=True, bufsize=1)
    lines = queue.Queue()

    def read():
        for line in spy.stdout:
            lines.put((time.monotonic(), line))

    threading.Thread(target=read, daemon=True).start()
    return spy, lines


def time_search(display, program, left, right, count_after=True):
    """Seconds from the key to "Done", peak kB of the session, CPU seconds after."""
    config = tempfile.mkdtemp()
    try:
        settle()
        began = time.monotonic()
        process = start(display, [program, left, right], config)
        try:
            wid = find_window(display, ["--name", "^Twinsift$"])
            wait_quiet(process.pid, began)
            spy, lines = caption_watch(display, wid)
            try:
                lines.get(timeout=10)  # the caption as it stands
                subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=display.env)
                pressed = time.monotonic()
                subprocess.run(["xdotool", "key", "ctrl+Return"], env=display.env)
                while True:
                    at, line = lines.get(timeout=600)
                    if '"Done"' in line:
                        break
                seconds = at - pressed
            finally:
                spy.terminate()
                spy.wait()
            wait_quiet(process.pid, time.monotonic())
            peak = status_kb(process.pid, "VmHWM")
            after = after_rest(process.pid, count_after)
            return seconds, peak, after
        finally:
            stop(process)
    finally:
        shutil.rmtree(config, ignore_errors=True)


def search_bench(program, left, right):
    """The offscreen search bench of program's build folder for these lists, or None when there
    is none or the lists are not named as it reads them."""
    bench = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "bench",
                         "bench_find_duplicates")
    folder, name = os.path.split(os.path.abspath(left))
    match = re.fullmatch(r"left_(\d+)\.txt", name)
    if not (os.access(bench, os.X_OK) and match and os.path.abspath(right) ==
            os.path.join(folder, f"right_{match.group(1)}.txt")):
        return None
    return [bench, folder, match.group(1), "insensitive"]


def time_offscreen_search(command):
    """Seconds from the click to "Done" and the peak kB, as the offscreen bench prints them."""
    settle()
    out = subprocess.run(command, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                         capture_output=True, text=True, timeout=1800).stdout
    done = re.search(r"click to Done (\d+) ms", out)
    peak = re.search(r"insensitive: peak RSS (\d+) MB", out)
    if not done or not peak:
        raise RuntimeError("the offscreen bench printed no time: " + " ".join(command))
    return int(done.group(1)) / 1000, int(peak.group(1)) * 1024


def time_awk(left, right):
    """Seconds and peak kB of gawk subtracting right from left, case-insensitive."""
    program = ("NR==FNR{c[toupper($0)]++;next} "
               "c[toupper($0)]>0{c[toupper($0)]--;next} 1")
    began = time.monotonic()
    with open(os.devnull, "w") as sink:
        process = subprocess.Popen(["gawk", program, right, left], stdout=sink,
                                   env=dict(os.environ, LC_ALL="C"))
        _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError("gawk failed")
    return time.monotonic() - began, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", action="append", required=True,
                        help="a twinsift executable; give several to compare them")
    parser.add_argument("--viewer", help="the viewer of huge files (viewer: glogg by default; "
                        "open: takes turns with the programs when given)")
    parser.add_argument("--no-offscreen", action="store_true",
                        help="no offscreen figure beside the window's")
    parser.add_argument("--awk", action="store_true", help="search: gawk's time beside")
    parser.add_argument("--runs", type=int, default=1, help="runs of each program")
    parser.add_argument("--output", help="a file that takes what the programs print")
    parser.add_argument("what", choices=["open", "search", "viewer"])
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.output:
        global PROGRAM_OUTPUT
        PROGRAM_OUTPUT = open(args.output, "a")

    viewer = args.viewer or "glogg"
    programs = list(args.program)
    if args.what == "viewer":
        programs = [viewer]
    elif args.what == "open" and args.viewer:
        programs.append(viewer)
    times = {program: [] for program in programs}
    offscreen_times = {program: [] for program in programs}
    awk_seconds = None
    display = Display()
    try:
        if args.what == "search" and args.awk:
            awk_seconds, awk_peak = time_awk(args.files[0], args.files[1])
            print(f"program=gawk seconds={awk_seconds:.3f} peak_kb={awk_peak}", flush=True)
        for run in range(args.runs):
            for program in programs:
                first = run == 0
                ours = program in args.program
                offscreen = None
                if args.what == "search":
                    result = time_search(display, program, args.files[0], args.files[1], first)
                    bench = search_bench(program, args.files[0], args.files[1])
                    if bench and not args.no_offscreen:
                        offscreen = time_offscreen_search(bench)
                elif ours:
                    result = time_open(display, [program] + args.files, ["--name", "^Twinsift$"],
                                       first)
                    if not args.no_offscreen:
                        offscreen = time_open(display, [program] + args.files, [], False,
                                              True)[:2]
                else:
                    result = time_open(display, [program] + args.files,
                                       ["--class", os.path.basename(program)], first)
                seconds, peak, after = result
                times[program].append(seconds)
                line = f"program={program} seconds={seconds:.3f} peak_kb={peak}"
                if after:
                    line += (f" cpu_after={after[0]:.3f} rss_kb={after[1]}"
                             f" rss_after_kb={after[2]}")
                if offscreen:
                    offscreen_times[program].append(offscreen[0])
                    line += (f" offscreen_seconds={offscreen[0]:.3f}"
                             f" offscreen_peak_kb={offscreen[1]}")
                print(line, flush=True)
    finally:
        display.close()
    for program, each in times.items():
        if args.runs == 1 and awk_seconds is None:
            break
        line = f"program={program} best={min(each):.3f} median={statistics.median(each):.3f}"
        if offscreen_times[program]:
            line += (f" offscreen_best={min(offscreen_times[program]):.3f}"
                     f" offscreen_median={statistics.median(offscreen_times[program]):.3f}")
        if awk_seconds:
            line += (f" best/gawk={min(each) / awk_seconds:.4f}"
                     f" median/gawk={statistics.median(each) / awk_seconds:.4f}")
        print(line)


if __name__ == "__main__":
    sys.exit(main())
