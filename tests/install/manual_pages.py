#!/usr/bin/env python3
"""The manual pages as man shows them: they render without a warning, name the version the
programs print, and list the same commands and options as the programs' --help, no more and no
fewer. The lists are read from both texts each run, so an option added to a program fails here
until its page has it.

Usage: manual_pages.py <twinsift> <twinsift-cli> <folder of the built pages>
"""

import os
import re
import subprocess
import sys
import unittest

from help_items import parse_help, parse_manual

PROGRAMS = {}
PAGES = ""


def run(command, **environment):
    environment = {**os.environ, **environment}
    # man keeps bold and underlining out of what it writes to a pipe unless told otherwise.
    environment.pop("MAN_KEEP_FORMATTING", None)
    return subprocess.run(command, capture_output=True, text=True, timeout=60, env=environment)


def rendered(page):
    return run(["man", "--warnings", "-l", os.path.join(PAGES, page + ".1.gz")],
               MANWIDTH="80", LC_ALL="C.UTF-8")


def help_text(program):
    result = run([PROGRAMS[program], "--help"], QT_QPA_PLATFORM="offscreen")
    assert result.returncode == 0, f"{program} --help failed: {result.stderr}"
    return result.stdout


def differences(help, manual):
    """What one text lists and the other does not, in words; empty when they agree."""
    help_commands, help_options = help
    manual_commands, manual_options = manual
    found = []
    if sorted(help_commands) != sorted(manual_commands):
        found.append(f"commands: --help {sorted(help_commands)}, page {sorted(manual_commands)}")
    help_keys = {option.key(): option for option in help_options}
    manual_keys = {option.key(): option for option in manual_options}
    found += [f"only --help lists {help_keys[key]}" for key in help_keys.keys() - manual_keys]
    found += [f"only the page lists {manual_keys[key]}" for key in manual_keys.keys() - help_keys]
    return found


class ManualPages(unittest.TestCase):
    def test_pages_render_without_warnings(self):
        for page in PROGRAMS:
            with self.subTest(page=page):
                result = rendered(page)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertIn("NAME", result.stdout)

    def test_pages_name_the_programs_version(self):
        for page, program in PROGRAMS.items():
            with self.subTest(page=page):
                version = run([program, "--version"], QT_QPA_PLATFORM="offscreen")
                self.assertEqual(version.returncode, 0, version.stderr)
                number = version.stdout.split()[-1]
                footer = rendered(page).stdout.rstrip().splitlines()[-1]
                self.assertEqual(footer.split()[:2], ["Twinsift", number])

    def test_pages_list_the_commands_and_options_of_help(self):
        for page in PROGRAMS:
            with self.subTest(page=page):
                help = parse_help(help_text(page))
                # What any --help has: a page that lists nothing must not pass by agreeing
                # with a parse that found nothing.
                names = {name for option in help[1] for name in option.names}
                self.assertLessEqual({"--help", "--version"}, names)
                self.assertEqual(differences(help, parse_manual(rendered(page).stdout)), [])

    def test_a_page_that_drifts_from_help_is_caught(self):
        help_text_of_cli = help_text("twinsift-cli")
        page = rendered("twinsift-cli").stdout
        drifts = {
            "an option the page lacks": (help_text_of_cli, page.replace("--explain", "--explian")),
            "an option --help lacks": (help_text_of_cli.replace("--explain", "--explian"), page),
            "a value the page names otherwise": (help_text_of_cli,
                                                 page.replace("--removed FILE", "--removed")),
            "an option the page gives every command": (
                help_text_of_cli, page.replace("subtract: write the deleted", "write the deleted")),
            "an option the page gives one command of two": (
                help_text_of_cli, page.replace("subtract, sql: items", "subtract: items")),
            "a command the page lacks": (
                help_text_of_cli, re.sub(r"\n       trim FILE\n(           .*\n)+", "\n", page)),
        }
        for drift, (help, manual) in drifts.items():
            with self.subTest(drift=drift):
                self.assertNotEqual(differences(parse_help(help), parse_manual(manual)), [])


if __name__ == "__main__":
    PROGRAMS = {"twinsift": sys.argv[1], "twinsift-cli": sys.argv[2]}
    PAGES = sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
