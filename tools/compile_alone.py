#!/usr/bin/env python3
"""Compiles every source of a batched build on its own, checking only.

  tools/compile_alone.py COMPILE_COMMANDS [--jobs N]

COMPILE_COMMANDS is the compile_commands.json of a build tree whose
sources are compiled in batches (CMake's unity build). A batch compiles its
files as one translation unit, so a file that lacks an include compiles as
long as a file before it in its batch has it, and fails once the batches
change. Each file of every batch is compiled alone here, with its batch's
flags and -fsyntax-only (no code, no output). Exits 1, naming each file that
fails and showing the compiler's messages.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

BATCH = re.compile(r"unity_[0-9]+_cxx\.cxx$")
INCLUDE = re.compile(r'^#include "(.+)"$', re.MULTILINE)
# Options whose next word is their value, and which would write a file.
OUTPUTS = {"-o", "-MF", "-MT", "-MQ"}
DEPENDENCIES = {"-MD", "-MMD"}


def alone(arguments, batch, source):
    """The batch's compile command turned into a check of one of its files."""
    command, skip = [], False
    for word in arguments:
        if skip:
            skip = False
        elif word in OUTPUTS:
            skip = True
        elif word in DEPENDENCIES or word == "-c":
            pass
        elif word == batch:
            command.append(source)
        else:
            command.append(word)
    return command + ["-fsyntax-only"]


def checks(entries):
    """(source, folder, command) for every file of every batch, each file once."""
    seen = set()
    for entry in entries:
        batch = entry["file"]
        if not BATCH.search(batch):
            continue
        folder = entry["directory"]
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        with open(os.path.join(folder, batch), encoding="utf-8") as f:
            sources = INCLUDE.findall(f.read())
        for source in sources:
            if source not in seen:
                seen.add(source)
                yield source, folder, alone(arguments, batch, source)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("compile_commands")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    with open(args.compile_commands, encoding="utf-8") as f:
        work = list(checks(json.load(f)))

    def run(item):
        source, folder, command = item
        done = subprocess.run(command, cwd=folder, capture_output=True, text=True)
        return source, done.returncode, done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for source, status, messages in pool.map(run, work):
            if status != 0:
                failed += 1
                print(f"{source}: does not compile on its own\n{messages}", end="")
    print(f"compile_alone: {len(work) - failed} of {len(work)} sources compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
