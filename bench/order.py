#!/usr/bin/env python3
"""Writes the start-up order linker script from callgrind profiles; bench/order calls it.

    order.py PROGRAM SCRIPT PROFILE_DIR ARCHIVE...

Every function of PROGRAM that a profile in PROFILE_DIR ran gets its own
section's pattern. Functions from an ARCHIVE built without a section per
function bring their whole member's code.
"""

import glob
import re
import subprocess
import sys


def functions_run(program, profiles):
    """The functions each profile ran that the ones before it did not, in order."""
    seen, order = set(), []
    for profile in profiles:
        binary, names = None, set()
        for line in open(profile):
            if line.startswith("ob="):
                binary = line[3:].strip()
            elif line.startswith("fn=") and binary == program:
                # Callgrind marks a function's recursion levels with "'2" and so on.
                name = line[3:].strip().split("'")[0]
                if not name.startswith("0x") and not name.startswith("("):
                    names.add(name)
        order += sorted(names - seen)
        seen |= names
    return order


def section_names(names):
    """The sections of the functions, in order. A complete-object constructor or
    destructor lives in the base one's section."""
    sections = []
    for name in names:
        sections.append(name)
        alias = re.sub(r"([CD])1E", r"\g<1>2E", name)
        if alias != name:
            sections.append(alias)
    return sections


def archive_members(archives, names):
    """archive:member patterns of the members without function sections that define a name."""
    patterns = []
    for archive in archives:
        listing = subprocess.run(["nm", "-A", "--defined-only", archive], check=True,
                                 capture_output=True, text=True).stdout
        for line in listing.splitlines():
            where, _, symbol = line.rpartition(" ")
            member = where.split(":")[1]
            pattern = f"*{archive.rsplit('/', 1)[-1]}:{member}"
            if symbol in names and pattern not in patterns:
                patterns.append(pattern)
    return patterns


def main():
    program, out, profile_dir, archives = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    profiles = sorted(glob.glob(f"{profile_dir}/calls.*"), key=lambda p: int(p.rsplit(".", 1)[1]))
    names = functions_run(program, profiles)
    with open(out, "w") as f:
        f.write("/* Written by bench/order: the code the host's usual paths run, placed\n"
                "   together by the release link. */\n"
                "SECTIONS\n{\n  .text.start_up :\n  {\n")
        f.write("".join(f"    *(.text.{n})\n" for n in section_names(names)))
        f.write("".join(f"    {m}(.text)\n" for m in archive_members(archives, set(names))))
        f.write("  }\n}\nINSERT BEFORE .text;\n")
    print(f"bench/order: {len(names)} functions placed together")


if __name__ == "__main__":
    main()
