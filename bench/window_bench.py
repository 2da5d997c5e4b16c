#!/usr/bin/env python3
"""Times the program as a user sees it: a real X window (Xvfb and openbox), started with files
named on the command line, keys pressed through X, the caption read from X.

  open FILE...      starts the program with the files and times it until its window is shown
                    and its CPU is quiet; then counts the CPU it spends in the next 15 s.
  search LEFT RIGHT starts the program with both lists, waits until it is quiet, presses
                    Ctrl+Return ("Find duplicates") and times it until X sees the caption
                    "Done"; then counts the CPU of the next 15 s.
  viewer FILE       the same as open for another program given as --viewer (glogg, say).

Each run prints one line of key=value pairs: seconds, peak RSS (VmHWM) in kB, CPU after in s
(counted on the first run of each program only). With --runs N and several --program, the
programs take turns N times and the best and median of each are printed last, so that programs
are compared under the same load. CPU time and memory are read from /proc; "quiet" means that for QUIET seconds (0.5 by default)
no 10 ms stretch had the process's threads running for more than a millisecond, measured to the
nanosecond from /proc/PID/task/*/schedstat: a blinking caret does not count as work.
"""

import argparse
import glob
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

QUIET = float(os.environ.get("QUIET", "0.5"))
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


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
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
        if ns - last_ns > 1_000_000:
            last_work = now
        last_ns = ns
        if now - last_work >= QUIET:
            return last_work
        if now - since > limit:
            raise RuntimeError("the program did not come to rest")


def cpu_after(pid, count=True):
    if not count:
        return float("nan")
    start = run_ns(pid)
    time.sleep(AFTER)
    return (run_ns(pid) - start) / 1e9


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
    out = subprocess.run(["timeout", str(timeout), "xdotool", "search", "--sync",
                          "--onlyvisible"] + args, env=display.env, capture_output=True,
                         text=True).stdout.split()
    if not out:
        raise RuntimeError("no window appeared: " + " ".join(args))
    return out[0]


PROGRAM_OUTPUT = subprocess.DEVNULL


def start(display, command, config):
    env = dict(display.env, XDG_CONFIG_HOME=config)
    return subprocess.Popen(command, env=env, stdout=PROGRAM_OUTPUT, stderr=PROGRAM_OUTPUT)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def time_open(display, command, window_args, count_after=True):
    """Seconds until the window is shown and quiet, peak kB, CPU seconds after."""
    config = tempfile.mkdtemp()
    try:
        began = time.monotonic()
        process = start(display, command, config)
        try:
            find_window(display, window_args)
            shown = time.monotonic()
            quiet = wait_quiet(process.pid, began)
            seconds = max(shown, quiet) - began
            peak = peak_rss_kb(process.pid)
            after = cpu_after(process.pid, count_after)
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
            peak = peak_rss_kb(process.pid)
            after = cpu_after(process.pid, count_after)
            return seconds, peak, after
        finally:
            stop(process)
    finally:
        shutil.rmtree(config, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", action="append", required=True,
                        help="a twinsift executable; give several to compare them")
    parser.add_argument("--viewer", default="glogg", help="the program of the viewer run")
    parser.add_argument("--runs", type=int, default=1, help="runs of each program")
    parser.add_argument("--output", help="a file that takes what the programs print")
    parser.add_argument("what", choices=["open", "search", "viewer"])
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.output:
        global PROGRAM_OUTPUT
        PROGRAM_OUTPUT = open(args.output, "a")

    programs = [args.viewer] if args.what == "viewer" else args.program
    times = {program: [] for program in programs}
    display = Display()
    try:
        for run in range(args.runs):
            for program in programs:
                first = run == 0
                if args.what == "open":
                    result = time_open(display, [program] + args.files, ["--name", "^Twinsift$"],
                                       first)
                elif args.what == "viewer":
                    result = time_open(display, [program] + args.files,
                                       ["--class", os.path.basename(program)], first)
                else:
                    result = time_search(display, program, args.files[0], args.files[1], first)
                seconds, peak, after = result
                times[program].append(seconds)
                print(f"program={program} seconds={seconds:.3f} peak_kb={peak} "
                      f"cpu_after={after:.3f}", flush=True)
    finally:
        display.close()
    if args.runs > 1:
        for program, each in times.items():
            print(f"program={program} best={min(each):.3f} median={statistics.median(each):.3f}")


if __name__ == "__main__":
    sys.exit(main())
