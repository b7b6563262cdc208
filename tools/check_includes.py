#!/usr/bin/env python3
"""Checks every include of src/ against the direction of the layers and the
handler groups.

  tools/check_includes.py LAYERS_JSON [SRC]

LAYERS_JSON is the layer table the build writes (build/<tree>/layers.json);
SRC the source tree, src/ of this checkout by default.
A source may include the headers of its own layer and of the layers that
its layer uses, directly or through another. The build refuses a source
that breaks this, but a header that only higher layers include is compiled
only there, so a wrong include in it would pass; this check reads headers
too. A source that no layer owns, other than the program's entry, is a
breach of its own. Inside the plugin's commands folder, a handler group includes the
frame and its own group only; the files of the folder itself (the command
table) reach every group, and the rest of the plugin reaches only the
table's interface. A source with nothing but blank space in it is a breach
too: a leftover that every build compiles for nothing. Exits 1, naming each
include that breaks a rule and each empty source.
"""

import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

COMMANDS = "plugin/commands/"
FRAME = "frame"
TABLE_INTERFACE = "plugin/commands/commands.hpp"
# The program's entry sees every layer and belongs to none.
ENTRY = "main.cpp"


def owner(path, layers):
    """The layer whose folder holds `path` (relative to src/), or None."""
    best, depth = None, -1
    for name, layer in layers.items():
        for folder in layer["folders"]:
            inside = path.startswith(folder + "/")
            excluded = any(path.startswith(e + "/") for e in layer["exclude"])
            if inside and not excluded and folder.count("/") > depth:
                best, depth = name, folder.count("/")
    return best


def reachable(name, layers):
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        todo.extend(layers.get(current, {}).get("uses", []))
    return seen


def group(path):
    """The handler group of a path below the commands folder, "" for the
    folder's own files, None outside it."""
    if not path.startswith(COMMANDS):
        return None
    rest = path[len(COMMANDS):]
    return rest.split("/", 1)[0] if "/" in rest else ""


def group_breach(source, target):
    source_group, target_group = group(source), group(target)
    if target_group is None or target_group == "":
        if source_group is None and target_group == "" and target != TABLE_INTERFACE:
            return "only the command table's interface is reached from outside the commands"
        return None
    if source_group is None:
        return "a handler group is reached only through the command table"
    if source_group in ("", target_group) or target_group == FRAME:
        return None
    return "a handler group never reaches into another"


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = sys.argv[2] if len(sys.argv) == 3 else os.path.join(ROOT, "src")
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)
    layers = table["layers"]
    generated = {h: t.removeprefix("wexor_") for h, t in table["headers"].items()}

    breaches = []
    for folder, folders, files in os.walk(src):
        folders.sort()
        for file in sorted(files):
            if not file.endswith((".cpp", ".hpp")):
                continue
            source = os.path.relpath(os.path.join(folder, file), src)
            if source == ENTRY:
                continue
            layer = owner(source, layers)
            if layer is None:
                # A new folder would otherwise escape the layering.
                breaches.append(f"src/{source}: no layer owns this file")
                continue
            allowed = reachable(layer, layers)
            with open(os.path.join(src, source), encoding="utf-8") as f:
                text = f.read()
            if not text.strip():
                breaches.append(f"src/{source}: an empty file")
                continue
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                where = f"src/{source}:{line}: {target}"
                if target in generated:
                    target_layer = generated[target]
                elif os.path.exists(os.path.join(src, target)):
                    target_layer = owner(target, layers)
                else:
                    breaches.append(f"{where}: not a header of any layer")
                    continue
                if target_layer not in allowed:
                    breaches.append(f"{where}: layer {layer} does not use layer {target_layer}")
                    continue
                reason = group_breach(source, target)
                if reason:
                    breaches.append(f"{where}: {reason}")
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
