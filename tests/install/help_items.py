"""What a program's --help and manual page list: its commands and its options.

Both tests of the installed documents read them from the real texts at test time, so that a
command or an option added to the program and not to its manual page or its completion fails.
"""

import re

OPTION = re.compile(r"--?[A-Za-z0-9?][A-Za-z0-9-]*")
# A value an option takes, as both texts write it: FILE.
VALUE = re.compile(r"[A-Z][A-Z_]*")


class Option:
    """An option under all its names, the value it takes (such as FILE; None for a flag), and
    the commands it is for, sorted (None when every command takes it)."""

    def __init__(self, names, value, description):
        self.names = names
        self.value = value
        self.description = description
        self.commands = None

    def key(self):
        return (tuple(sorted(self.names)), self.value, self.commands)

    def takes(self, command):
        return self.commands is None or command in self.commands

    def __repr__(self):
        value = f" {self.value}" if self.value else ""
        only = f" ({', '.join(self.commands)} only)" if self.commands else ""
        return f"{', '.join(self.names)}{value}{only}"


def parse_term(line, below=""):
    """The option that a term line such as "-o, --output FILE  write..." names, described by
    the rest of that line and the lines below it."""
    term, description = (re.split(r"\s{2,}", line, maxsplit=1) + [""])[:2]
    names, value = [], None
    words = term.split()
    for index, word in enumerate(words):
        word = word.rstrip(",")
        if OPTION.fullmatch(word):
            names.append(word)
        elif names and value is None and VALUE.fullmatch(word):
            value = word
        else:
            description = " ".join(words[index:]) + " " + description
            break
    return Option(names, value, " ".join((description + " " + below).split()))


def mark_commands(options, commands):
    """An option whose description starts with "COMMAND:" is for that command only, and one
    that starts with "COMMAND, COMMAND:" for those commands only."""
    for option in options:
        named = []
        for word in option.description.split(" "):
            if word.rstrip(",:") not in commands:
                break
            named.append(word.rstrip(",:"))
            if word.endswith(":"):
                option.commands = tuple(sorted(named))
            if not word.endswith(","):
                break
    return options


def sections(lines):
    """The lines under each heading: a line that starts at the left edge."""
    result, heading = {}, None
    for line in lines:
        if line and not line[0].isspace():
            heading = line.strip().rstrip(":")
            result[heading] = []
        elif heading is not None:
            result[heading].append(line)
    return result


def indent(line):
    return len(line) - len(line.lstrip())


def terms(lines):
    """The lines of a section that stand at its smallest indent: its terms, not their
    descriptions."""
    lines = [line for line in lines if line.strip()]
    least = min((indent(line) for line in lines), default=0)
    return [line.strip() for line in lines if indent(line) == least]


def option_entries(lines):
    """Each option of an options section with its description: a term is a line that starts
    with "-" left of where the descriptions' own lines start (long options may stand right of
    short ones); the lines below it up to the next term describe it."""
    lines = [line for line in lines if line.strip()]
    descriptions = min((indent(line) for line in lines if not line.lstrip().startswith("-")),
                       default=len(max(lines, key=len, default="")) + 1)
    entries = []
    for line in lines:
        if line.lstrip().startswith("-") and indent(line) < descriptions:
            entries.append([line.strip(), ""])
        elif entries:
            entries[-1][1] += " " + line.strip()
    return [parse_term(term, below) for term, below in entries]


def parse_help(text):
    """(commands, options) of a --help text: the first word of each term under "Commands:", and
    each term under "Options:"."""
    parts = sections(text.splitlines())
    commands = [term.split()[0] for term in terms(parts.get("Commands", []))]
    options = option_entries(parts.get("Options", []))
    return commands, mark_commands(options, commands)


def parse_manual(text):
    """(commands, options) of a manual page as man renders it: the terms of its COMMANDS and
    OPTIONS sections."""
    parts = sections(text.splitlines())
    commands = [term.split()[0] for term in terms(parts.get("COMMANDS", []))]
    options = option_entries(parts.get("OPTIONS", []))
    return commands, mark_commands(options, commands)
