#!/usr/bin/env python3
"""The include check against a small source tree of its own: what it lets
pass and what it names."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                     "check_includes.py")

LAYERS = {
    "layers": {
        "base": {"folders": ["base"], "exclude": [], "uses": []},
        "crn": {"folders": ["crn"], "exclude": [], "uses": ["base"]},
        "sdk": {"folders": ["sdk"], "exclude": [], "uses": ["crn", "settings"]},
        "plugin": {"folders": ["plugin"], "exclude": [], "uses": ["sdk"]},
    },
    "headers": {"build_settings.hpp": "wexor_settings", "embedded/cat.hpp": "wexor_sdk"},
}

# Every header the tree's files include exists, so only the rules decide.
HEADERS = [
    "base/a.hpp", "crn/crn.hpp", "sdk/s.hpp", "plugin/p.hpp",
    "plugin/commands/commands.hpp", "plugin/commands/frame/frame.hpp",
    "plugin/commands/compute/vm.hpp", "plugin/commands/network/net.hpp",
]


class CheckIncludesTest(unittest.TestCase):
    def check(self, files):
        """Runs the check over HEADERS plus `files` (path: included headers,
        or the file's whole text)."""
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            for path in HEADERS + list(files):
                os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
                with open(os.path.join(src, path), "w", encoding="utf-8") as f:
                    content = files.get(path, [])
                    if isinstance(content, str):
                        f.write(content)
                        continue
                    f.write("#pragma once\n")
                    for header in content:
                        f.write(f'#include "{header}"\n')
            table = os.path.join(root, "layers.json")
            with open(table, "w", encoding="utf-8") as f:
                json.dump(LAYERS, f)
            run = subprocess.run([sys.executable, CHECK, table, src], capture_output=True,
                                 text=True)
            return run.returncode, run.stdout.splitlines()

    def test_includes_along_the_direction_pass(self):
        status, out = self.check({
            "base/b.cpp": ["base/a.hpp"],
            # Through a layer that its own layer uses, and the generated headers.
            "plugin/x.cpp": ["sdk/s.hpp", "crn/crn.hpp", "base/a.hpp", "build_settings.hpp",
                             "embedded/cat.hpp"],
            "plugin/commands/compute/vm.cpp": ["plugin/commands/compute/vm.hpp",
                                               "plugin/commands/frame/frame.hpp", "plugin/p.hpp"],
            "plugin/commands/table.cpp": ["plugin/commands/compute/vm.hpp",
                                          "plugin/commands/network/net.hpp"],
            "plugin/dispatch.cpp": ["plugin/commands/commands.hpp"],
            "main.cpp": ["plugin/commands/compute/vm.hpp"],
        })
        self.assertEqual((status, out), (0, []))

    def test_each_breach_is_named_with_its_place(self):
        status, out = self.check({
            "base/a.hpp": ["plugin/p.hpp"],
            "crn/c.cpp": ["sdk/s.hpp"],
            "base/b.cpp": ["build_settings.hpp", "nowhere/n.hpp"],
            "plugin/commands/network/net.cpp": ["plugin/commands/compute/vm.hpp"],
            "plugin/commands/frame/frame.cpp": ["plugin/commands/network/net.hpp"],
            "plugin/dispatch.cpp": ["plugin/commands/frame/frame.hpp",
                                    "plugin/commands/table.hpp"],
            "plugin/commands/table.hpp": [],
            # A folder that no layer owns, even with no include at all.
            "tools/t.cpp": [],
            "plugin.cpp": ["base/a.hpp"],
            # Left empty, or with nothing but blank lines, in a folder a layer owns.
            "plugin/commands/compute/headings.hpp": "",
            "sdk/left.cpp": "\n  \n",
        })
        self.assertEqual(status, 1)
        self.assertEqual(sorted(out), sorted([
            "src/base/a.hpp:2: plugin/p.hpp: layer base does not use layer plugin",
            "src/base/b.cpp:2: build_settings.hpp: layer base does not use layer settings",
            "src/base/b.cpp:3: nowhere/n.hpp: not a header of any layer",
            "src/crn/c.cpp:2: sdk/s.hpp: layer crn does not use layer sdk",
            "src/plugin/commands/network/net.cpp:2: plugin/commands/compute/vm.hpp: "
            "a handler group never reaches into another",
            "src/plugin/commands/frame/frame.cpp:2: plugin/commands/network/net.hpp: "
            "a handler group never reaches into another",
            "src/plugin/dispatch.cpp:2: plugin/commands/frame/frame.hpp: "
            "a handler group is reached only through the command table",
            "src/plugin/dispatch.cpp:3: plugin/commands/table.hpp: "
            "only the command table's interface is reached from outside the commands",
            "src/tools/t.cpp: no layer owns this file",
            "src/plugin.cpp: no layer owns this file",
            "src/plugin/commands/compute/headings.hpp: an empty file",
            "src/sdk/left.cpp: an empty file",
        ]))


if __name__ == "__main__":
    unittest.main()
