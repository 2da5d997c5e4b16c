#!/usr/bin/env python3
"""twinsift-cli subtract against a model of its rules written here with Python's own Unicode
tables: on random lists full of blanks, no-break spaces, zero-width characters, decomposed
accents and letters whose case only Unicode folds, the result, the items not found
(--unmatched), the near misses (--explain) and the summary are what the model says.

Python's unicodedata may know an older Unicode version than the ICU that twinsift-cli uses
(here 14.0 beside 15.0). Normalization and case folding of a character never change once it
is assigned, so the lists hold only characters assigned long before either version.

Usage: near_misses_model.py <twinsift-cli>
"""

import difflib
import random
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

CLI = sys.argv[1]

# Blanks and invisible characters that are trimmed at either end of an item.
TRIMMED = " \t\u00a0\u200b\u200c\u200d\u2060\ufeff"

# Pieces of items: ASCII in both cases, letters that only Unicode folds (sharp s, o with
# stroke, Greek sigma in its three forms, Cyrillic), composed and decomposed accents, the
# Kelvin sign (K in form C), and blanks and invisible characters, also inside items.
PIECES = [
    "a", "B", "c", "D", "x", "Y", "z", "@", ".", "1", "2", "-",
    "\u00df", "SS", "ss", "\u00f8", "\u00d8", "\u03c3", "\u03c2", "\u03a3",
    "\u0436", "\u0416", "\u00e9", "\u00c9", "e\u0301", "E\u0301", "\u212a", "k",
    " ", "\t", "\u00a0", "\u200b", "\u2060", "\ufeff",
]

KINDS = ("ends", "unicode", "case")
KIND_TEXT = {
    "ends": "blanks or invisible characters at their ends",
    "unicode": "Unicode normalization",
    "case": "letter case",
}
# The order in which the fewest normalizations are tried.
ORDER = [("ends",), ("unicode",), ("case",), ("ends", "unicode"), ("ends", "case"),
         ("unicode", "case"), ("ends", "unicode", "case")]


def fold_a_to_z(text):
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in text)


def run_key(item, case_sensitive):
    """What the run compares: the item, or with a-z folded."""
    return item if case_sensitive else fold_a_to_z(item)


def normalized(item, kinds):
    if "ends" in kinds:
        item = item.strip(TRIMMED)
    if "unicode" in kinds:
        item = unicodedata.normalize("NFC", item)
    if "case" in kinds:
        item = item.casefold()
    return item


def kinds_text(kinds):
    parts = [KIND_TEXT[k] for k in KINDS if k in kinds]
    return parts[0] if len(parts) == 1 else ", ".join(parts[:-1]) + " and " + parts[-1]


def model(left, right, case_sensitive):
    """The result, removed items, items not found, near-miss lines and summary."""
    queues = {}
    for i, item in enumerate(left):
        queues.setdefault(run_key(item, case_sensitive), []).append(i)
    taken_count = {}
    deleted = [False] * len(left)
    unmatched = []
    for j, item in enumerate(right):
        key = run_key(item, case_sensitive)
        queue = queues.get(key, [])
        used = taken_count.get(key, 0)
        if used < len(queue):
            deleted[queue[used]] = True
            taken_count[key] = used + 1
        elif item != "":
            unmatched.append((j, bool(queue)))
    nearest = {}
    for i, item in enumerate(left):
        key = normalized(item, KINDS)
        if key and key not in nearest:
            nearest[key] = i
    lines = []
    for j, taken in unmatched:
        if taken:
            continue
        i = nearest.get(normalized(right[j], KINDS))
        if i is None:
            continue
        for kinds in ORDER:
            if run_key(normalized(right[j], kinds), case_sensitive) == \
                    run_key(normalized(left[i], kinds), case_sensitive):
                break
        lines.append(f"Right line {j + 1} nearly matches left line {i + 1}: {kinds_text(kinds)}")
    remaining = [item for i, item in enumerate(left) if not deleted[i]]
    removed = sum(1 for i, item in enumerate(left) if deleted[i] and item != "")
    summary = (f"Items removed: {removed}. Items left: {sum(1 for x in remaining if x)}."
               + (f" Not found: {len(unmatched)}." if unmatched else ""))
    return remaining, [right[j] for j, _ in unmatched], lines, summary


def random_item(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 6)))


def variant(item, rng):
    """The item, or an item that nearly matches it."""
    choice = rng.randrange(6)
    if choice == 0:
        return rng.choice(TRIMMED) + item + rng.choice(["", rng.choice(TRIMMED)])
    if choice == 1:
        return unicodedata.normalize(rng.choice(["NFC", "NFD"]), item)
    if choice == 2:
        return item.upper() if rng.randrange(2) else item.lower()
    if choice == 3:
        return rng.choice(TRIMMED) + unicodedata.normalize("NFD", item.upper())
    return item


def lists(rng, count):
    left = [random_item(rng) for _ in range(count)]
    right = [variant(rng.choice(left), rng) if left and rng.randrange(3) else random_item(rng)
             for _ in range(count)]
    return left, right


# Files are UTF-8 with a byte-order mark, so that an item of their own that begins with U+FEFF
# stays an item; whatever the left list's format, the result and the items not found keep it.
MARK = "\ufeff"


def file_text(items):
    return MARK + "".join(x + "\n" for x in items)


def check(left, right, case_sensitive, folder, name):
    (folder / "left").write_bytes(file_text(left).encode())
    (folder / "right").write_bytes(file_text(right).encode())
    arguments = [CLI, "subtract", str(folder / "left"), str(folder / "right"), "--explain",
                 "--unmatched", str(folder / "unmatched")]
    if not case_sensitive:
        arguments.append("--ignore-case")
    run = subprocess.run(arguments, capture_output=True, timeout=240)
    if run.returncode != 0:
        sys.exit(f"FAIL: {name}: exit status {run.returncode}: {run.stderr.decode()}")
    remaining, unmatched, lines, summary = model(left, right, case_sensitive)
    failures = []
    if run.stdout.decode() != file_text(remaining):
        failures.append("the result")
    if (folder / "unmatched").read_bytes().decode() != file_text(unmatched):
        failures.append("the items not found")
    said = run.stderr.decode().splitlines()
    if said[:-1] != lines:
        diff = difflib.unified_diff(lines, said[:-1], "model", "twinsift-cli", lineterm="", n=0)
        failures.append("the near misses:\n" + "\n".join(list(diff)[:20]))
    if said[-1:] != [summary]:
        failures.append(f"the summary {said[-1:]}, model {summary!r}")
    if failures:
        sys.exit(f"FAIL: {name}: " + "; ".join(failures))
    return len(lines)


def main():
    rng = random.Random(20240611)
    runs = 0
    near = 0
    with tempfile.TemporaryDirectory() as work:
        folder = Path(work)
        # Many small lists, then lists large enough to be searched on several threads.
        for count in [3] * 40 + [30] * 40 + [3000] * 6 + [250000]:
            left, right = lists(rng, count)
            for case_sensitive in (True, False):
                near += check(left, right, case_sensitive, folder,
                              f"run {runs} ({count} items, case_sensitive={case_sensitive})")
                runs += 1
    if near == 0:
        sys.exit("FAIL: the lists held no near miss")
    print(f"PASS: {runs} runs of subtract agree with the model, {near} near misses explained")


main()
