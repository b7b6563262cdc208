#!/usr/bin/env python3
"""Says what differs between two answers to SendMetadata, by command and flag.

  tools/metadata_changes.py OLD NEW

The answer is one line of JSON, which a diff shows as one changed line
whatever changed. This prints a line per change instead, and nothing when
the two are the same:

  command added: NAME (alias A, hidden) --flag, --json
  command removed: NAME
  command changed: NAME: Field: OLD -> NEW
  commands reordered
  flag added: NAME --flag (takes a value, hidden)
  flag removed: NAME --flag
  flag changed: NAME --flag: Field: OLD -> NEW
  flags reordered: NAME
  plugin changed: Field: OLD -> NEW
  written differently, the same values

Exits 2 when a file cannot be read as JSON.
"""

import json
import sys


def shown(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def by_name(items):
    return {item["Name"]: item for item in items or []}


def field_changes(old, new, skip):
    """'Field: OLD -> NEW' for each field of two records that differs."""
    return [f"{key}: {shown(old.get(key))} -> {shown(new.get(key))}"
            for key in dict.fromkeys([*old, *new])
            if key not in skip and old.get(key) != new.get(key)]


def flag_text(flag):
    marks = [mark for mark, on in (("takes a value", flag.get("HasValue")),
                                   ("hidden", flag.get("Hidden"))) if on]
    return f"--{flag['Name']}" + (f" ({', '.join(marks)})" if marks else "")


def command_text(command):
    marks = [f"alias {command['Alias']}"] if command.get("Alias") else []
    if command.get("Hidden"):
        marks.append("hidden")
    flags = ", ".join(flag_text(flag) for flag in command.get("Flags") or [])
    return (command["Name"] + (f" ({', '.join(marks)})" if marks else "") +
            (f" {flags}" if flags else ""))


def reordered(old, new):
    """Whether the names both lists hold come in another order."""
    kept = [name for name in old if name in new]
    return kept != [name for name in new if name in old]


def flag_changes(name, old, new):
    old_flags, new_flags = by_name(old.get("Flags")), by_name(new.get("Flags"))
    lines = [f"flag added: {name} {flag_text(flag)}"
             for flag_name, flag in new_flags.items() if flag_name not in old_flags]
    lines += [f"flag removed: {name} --{flag_name}"
              for flag_name in old_flags if flag_name not in new_flags]
    for flag_name, flag in new_flags.items():
        if flag_name in old_flags:
            lines += [f"flag changed: {name} --{flag_name}: {change}"
                      for change in field_changes(old_flags[flag_name], flag, ())]
    if reordered(list(old_flags), list(new_flags)):
        lines.append(f"flags reordered: {name}")
    return lines


def changes(old, new):
    lines = [f"plugin changed: {change}" for change in field_changes(old, new, ("Commands",))]
    old_commands, new_commands = by_name(old.get("Commands")), by_name(new.get("Commands"))
    lines += [f"command added: {command_text(command)}"
              for name, command in new_commands.items() if name not in old_commands]
    lines += [f"command removed: {name}" for name in old_commands if name not in new_commands]
    for name, command in new_commands.items():
        if name in old_commands:
            lines += [f"command changed: {name}: {change}"
                      for change in field_changes(old_commands[name], command, ("Flags",))]
            lines += flag_changes(name, old_commands[name], command)
    if reordered(list(old_commands), list(new_commands)):
        lines.append("commands reordered")
    return lines


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    answers = []
    for path in arguments:
        try:
            with open(path, "rb") as f:
                text = f.read()
            answers.append((text, json.loads(text)))
        except (OSError, ValueError) as error:
            print(f"{path}: {error}", file=sys.stderr)
            return 2
    (old_text, old), (new_text, new) = answers
    lines = changes(old, new)
    if not lines and old_text != new_text:
        lines = ["written differently, the same values"]
    for line in lines:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
