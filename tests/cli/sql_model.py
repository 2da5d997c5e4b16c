#!/usr/bin/env python3
"""The query that "twinsift-cli sql" prints, run by the sqlite3 program on random lists held as
the tables left_list and right_list, gives exactly what "twinsift-cli subtract" writes of the
same lists as files, in both case modes: the same items, in the same order. The items hold
quotes, blanks, tabs, SQL's wildcards, empty items, and letters outside a-z in both cases,
which ignoring case must keep apart.

Usage: sql_model.py <twinsift-cli>
"""

import random
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

CLI = sys.argv[1]

PIECES = ["a", "A", "b", "B", "z", "Z", "'", "''", '"', " ", "\t", "%", "_", "\\", "|",
          "O'Brien", "\u00e9", "\u00c9", "\u00df", "\u03a3", "\u03c3", "\u0130", "i"]


def random_list(rng):
    items = []
    for _ in range(rng.randrange(0, 300)):
        items.append("".join(rng.choice(PIECES) for _ in range(rng.randrange(0, 4))))
    return items


def sql_text(item):
    return "'" + item.replace("'", "''") + "'"


def table(name, items):
    lines = [f"CREATE TABLE {name} (line_number INTEGER, item TEXT);"]
    for number, item in enumerate(items, start=1):
        lines.append(f"INSERT INTO {name} VALUES ({number}, {sql_text(item)});")
    return "\n".join(lines) + "\n"


def unicode_case_database(left, right, query):
    """The query's result in a database whose UPPER and LOWER fold every letter, as many
    databases' do: a query that folded case with them would fold more than a-z."""
    database = sqlite3.connect(":memory:")
    database.create_function("UPPER", 1, str.upper, deterministic=True)
    database.create_function("LOWER", 1, str.lower, deterministic=True)
    for name, items in (("left_list", left), ("right_list", right)):
        database.execute(f"CREATE TABLE {name} (line_number INTEGER, item TEXT)")
        database.executemany(f"INSERT INTO {name} VALUES (?, ?)",
                             list(enumerate(items, start=1)))
    rows = database.execute(query).fetchall()
    return "".join(item + "\n" for (item,) in rows).encode()


def run(arguments, stdin=None):
    result = subprocess.run(arguments, input=stdin, capture_output=True, check=False)
    if result.returncode != 0:
        sys.exit(f"FAIL: {arguments[0]} exited with {result.returncode}: "
                 f"{result.stderr.decode(errors='replace')}")
    return result.stdout


def main():
    rng = random.Random(20240611)
    queries = {fold: run([CLI, "sql"] + (["--ignore-case"] if fold else [])).decode()
               for fold in (False, True)}
    runs = 0
    with tempfile.TemporaryDirectory() as folder:
        left_file = Path(folder) / "left.txt"
        right_file = Path(folder) / "right.txt"
        for _ in range(40):
            left, right = random_list(rng), random_list(rng)
            left_file.write_bytes("".join(item + "\n" for item in left).encode())
            right_file.write_bytes("".join(item + "\n" for item in right).encode())
            script = (table("left_list", left) + table("right_list", right)).encode()
            for fold in (False, True):
                expected = run([CLI, "subtract", "-q", str(left_file), str(right_file)] +
                               (["--ignore-case"] if fold else []))
                # One column, one row a line, nothing else.
                got = run(["sqlite3", "-batch", "-list", "-noheader", ":memory:"],
                          script + queries[fold].encode())
                if got != expected:
                    sys.exit(f"FAIL: sqlite3 gives {got[:200]!r}, twinsift-cli subtract "
                             f"{expected[:200]!r} (ignoring case: {fold}; left {left[:20]}, "
                             f"right {right[:20]})")
                if unicode_case_database(left, right, queries[fold]) != expected:
                    sys.exit(f"FAIL: with UPPER and LOWER folding all of Unicode, the query "
                             f"gives another result (ignoring case: {fold})")
                runs += 1
    print(f"PASS: {runs} runs of the printed query in sqlite3 equal twinsift-cli subtract")


main()
