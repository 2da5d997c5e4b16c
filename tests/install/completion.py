#!/usr/bin/env python3
"""Tab completion of twinsift-cli in bash, driven through bash-completion as a Tab press
drives it: the commands and options it offers are those twinsift-cli --help lists, read each
run, and the values of file options and the command's files complete as file names.

Usage: completion.py <twinsift-cli> <completion file>
"""

import os
import subprocess
import sys
import tempfile
import unittest

from help_items import parse_help

CLI = ""
COMPLETION = ""

# Sources bash-completion and the file under test, then completes the words given as
# bash splits a command line ("=" is a word of its own) with the function that
# "complete -p twinsift-cli" names.
DRIVER = r"""
source /usr/share/bash-completion/bash_completion
source "$1"
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
registered=$(complete -p twinsift-cli) || exit 3
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
"$function" twinsift-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""


def bash_words(line):
    """The words bash hands a completion for a line typed up to its end."""
    words = []
    for word in line.split(" "):
        if "=" in word and word.startswith("--"):
            name, _, value = word.partition("=")
            words += [name, "=", value]
        else:
            words.append(word)
    return words


def complete(line, folder):
    result = subprocess.run(["bash", "-c", DRIVER, "driver", COMPLETION, line, *bash_words(line)],
                            capture_output=True, text=True, timeout=60, cwd=folder)
    assert result.returncode == 0, f"completing {line!r} failed: {result.stderr}"
    return sorted(filter(None, result.stdout.split("\n")))


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        help = subprocess.run([CLI, "--help"], capture_output=True, text=True, timeout=60)
        cls.commands, cls.options = parse_help(help.stdout)
        # Guards against a parse of --help that finds nothing, which nothing would contradict.
        assert cls.commands and len(cls.options) > 2, f"no commands or options in {help.stdout}"
        cls.folder = tempfile.TemporaryDirectory()
        for name in ("left.txt", "right list.txt", "-dash.txt"):
            open(os.path.join(cls.folder.name, name), "w").close()
        os.mkdir(os.path.join(cls.folder.name, "lists"))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def names(self, command):
        """The option names a command takes; every option's when no command is given."""
        return sorted(name for option in self.options
                      if command is None or option.takes(command)
                      for name in option.names)

    def offered(self, line):
        return complete(line, self.folder.name)

    def test_commands(self):
        self.assertEqual(self.offered("twinsift-cli "), sorted(self.commands))
        self.assertEqual(self.offered("twinsift-cli su"), ["subtract"])
        # The value of an option before the command is no command.
        self.assertEqual(self.offered("twinsift-cli -o out.txt s"), ["sort", "sql", "subtract"])
        self.assertEqual(self.offered("twinsift-cli -q s"), ["sort", "sql", "subtract"])

    def test_options_of_each_command(self):
        self.assertEqual(self.offered("twinsift-cli -"), self.names(None))
        for command in self.commands:
            with self.subTest(command=command):
                self.assertEqual(self.offered(f"twinsift-cli {command} -"), self.names(command))
                self.assertEqual(self.offered(f"twinsift-cli {command} left.txt -"),
                                 self.names(command))

    def test_file_names(self):
        everything = sorted(["-dash.txt", "left.txt", "lists", "right list.txt"])
        cases = {
            "twinsift-cli subtract l": ["left.txt", "lists"],
            "twinsift-cli subtract left.txt r": ["right list.txt"],
            "twinsift-cli sort ": everything,
            # After "--" a word that starts with "-" is a file name, not an option.
            "twinsift-cli subtract -- -": ["-dash.txt"],
            "twinsift-cli subtract left.txt -- right list.txt -": ["-dash.txt"],
        }
        for option in self.options:
            if option.value != "FILE":
                continue
            command = option.commands[0] if option.commands else "sort"
            for name in option.names:
                cases[f"twinsift-cli {command} {name} "] = everything
                cases[f"twinsift-cli {command} {name} l"] = ["left.txt", "lists"]
                if name.startswith("--"):
                    cases[f"twinsift-cli {command} {name}=l"] = ["left.txt", "lists"]
        for line, expected in cases.items():
            with self.subTest(line=line):
                self.assertEqual(self.offered(line), expected)

    def test_values_that_are_no_file_names(self):
        # A size is typed, not picked from the folder, and is no command.
        for option in self.options:
            if option.value in (None, "FILE"):
                continue
            command = option.commands[0] if option.commands else "sort"
            for name in option.names:
                with self.subTest(option=name):
                    self.assertEqual(self.offered(f"twinsift-cli {command} {name} l"), [])
                    if name.startswith("--"):
                        self.assertEqual(self.offered(f"twinsift-cli {command} {name}=l"), [])
                    self.assertEqual(self.offered(f"twinsift-cli {name} 1 s"),
                                     sorted(c for c in self.commands if c.startswith("s")))

    def test_flags_take_no_value(self):
        for option in self.options:
            if option.value is None and option.names[-1].startswith("--"):
                with self.subTest(option=option.names[-1]):
                    self.assertEqual(self.offered(f"twinsift-cli sort {option.names[-1]}=l"), [])


if __name__ == "__main__":
    CLI, COMPLETION = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
