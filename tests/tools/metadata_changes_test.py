#!/usr/bin/env python3
"""What the metadata summary says of two answers to SendMetadata, and how
tools/regenerate_expected.sh reports a rewrite through it, in a tree of its
own whose scripts/run is a stand-in that answers with a file."""

import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
SUMMARY = os.path.join(TOOLS, "metadata_changes.py")
EXPECTED = os.path.join("tests", "e2e", "testdata", "send_metadata_en_US.json")

JSON_FLAG = {"Name": "json", "Description": "Format output in JSON", "HasValue": False,
             "Hidden": False}
METADATA = {
    "Name": "wexor-iaas",
    "Version": {"Major": 0, "Minor": 1, "Build": 9},
    "Commands": [
        {"Namespace": "wx", "Name": "image", "Alias": "img", "Description": "View an image",
         "Usage": "image IMAGE_ID", "Flags": [JSON_FLAG], "Hidden": False},
        {"Namespace": "wx", "Name": "images", "Alias": "imgs", "Description": "List images",
         "Usage": "images", "Flags": [
             {"Name": "long", "Description": "Details", "HasValue": False, "Hidden": False},
             JSON_FLAG], "Hidden": False},
    ],
}


def compact(value):
    return json.dumps(value, separators=(",", ":"))


def edited(edit):
    metadata = copy.deepcopy(METADATA)
    edit(metadata)
    return metadata


def add_command(m):
    m["Commands"].insert(1, {"Namespace": "wx", "Name": "image-probe", "Alias": "imgp",
                             "Description": "Probe", "Usage": "image-probe", "Hidden": True,
                             "Flags": [{"Name": "depth", "Description": "How deep",
                                        "HasValue": True, "Hidden": False}, JSON_FLAG]})


def change_flags(m):
    images = m["Commands"][1]
    images["Flags"][0]["Description"] = "More details"
    images["Flags"].insert(1, {"Name": "all", "Description": "All", "HasValue": False,
                               "Hidden": True})
    del m["Commands"][0]["Flags"][0]


class SummaryTest(unittest.TestCase):
    def summary(self, old, new):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, text in (("old", old), ("new", new)):
                paths.append(os.path.join(folder, name))
                with open(paths[-1], "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, SUMMARY, *paths], capture_output=True,
                                 text=True)
            return run.returncode, run.stdout

    def test_each_change_by_command_and_flag(self):
        cases = [
            ("the same answer", METADATA, ""),
            ("a command added with its alias, marks and flags", edited(add_command),
             "command added: image-probe (alias imgp, hidden) --depth (takes a value), --json\n"),
            ("a command removed", edited(lambda m: m["Commands"].pop(0)),
             "command removed: image\n"),
            ("a command's texts",
             edited(lambda m: m["Commands"][0].update(Description="Show an image", Hidden=True)),
             'command changed: image: Description: "View an image" -> "Show an image"\n'
             "command changed: image: Hidden: false -> true\n"),
            ("flags added, removed and changed", edited(change_flags),
             "flag removed: image --json\n"
             "flag added: images --all (hidden)\n"
             'flag changed: images --long: Description: "Details" -> "More details"\n'),
            ("flags reordered", edited(lambda m: m["Commands"][1]["Flags"].reverse()),
             "flags reordered: images\n"),
            ("commands reordered", edited(lambda m: m["Commands"].reverse()),
             "commands reordered\n"),
            ("the plugin's own fields", edited(lambda m: m["Version"].update(Build=10)),
             'plugin changed: Version: {"Major":0,"Minor":1,"Build":9} -> '
             '{"Major":0,"Minor":1,"Build":10}\n'),
        ]
        for name, new, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.summary(compact(METADATA), compact(new)), (0, expected))

    def test_the_same_values_written_otherwise_are_still_named(self):
        self.assertEqual(self.summary(compact(METADATA), json.dumps(METADATA, indent=2)),
                         (0, "written differently, the same values\n"))

    def test_an_answer_that_is_not_json_is_refused(self):
        self.assertEqual(self.summary(compact(METADATA), compact(METADATA)[:-1])[0], 2)


class RegenerateTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        os.makedirs(os.path.join(self.root, "tools"))
        for name in ("regenerate_expected.sh", "metadata_changes.py"):
            shutil.copy2(os.path.join(TOOLS, name), os.path.join(self.root, "tools"))
        os.makedirs(os.path.join(self.root, "scripts"))
        # Its check of WEXOR_JOBS, which the tool makes itself.
        shutil.copy2(os.path.join(TOOLS, "..", "scripts", "build.sh"),
                     os.path.join(self.root, "scripts"))
        run = os.path.join(self.root, "scripts", "run")
        with open(run, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent("""\
                #!/bin/sh
                echo "${WEXOR_JOBS-unset}" > "${0%/*}/../jobs"
                [ "$1" = SendMetadata ] && cat "${0%/*}/../answer"
                """))
        os.chmod(run, 0o755)
        self.write("answer", compact(METADATA))
        self.write(EXPECTED, compact(METADATA))

    def write(self, path, text):
        path = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def regenerate(self, **env):
        environment = {k: v for k, v in os.environ.items() if k != "WEXOR_JOBS"}
        environment.update(env)
        run = subprocess.run([os.path.join(self.root, "tools", "regenerate_expected.sh")],
                             capture_output=True, text=True, check=True, env=environment)
        with open(os.path.join(self.root, EXPECTED), encoding="utf-8") as f:
            return run.stdout, run.stderr, f.read()

    def test_a_rewrite_says_what_changed_and_an_unchanged_answer_says_nothing(self):
        self.assertEqual(self.regenerate(),
                         ("", f"{EXPECTED}: up to date\n", compact(METADATA)))
        new = compact(edited(lambda m: m["Commands"].pop(0)))
        self.write("answer", new)
        self.assertEqual(self.regenerate(),
                         ("command removed: image\n", f"{EXPECTED}: rewritten\n", new))

    def test_the_builds_number_of_jobs_reaches_scripts_run(self):
        for env, jobs in (({"WEXOR_JOBS": "3"}, "3\n"), ({}, "unset\n")):
            with self.subTest(jobs.strip()):
                self.regenerate(**env)
                with open(os.path.join(self.root, "jobs"), encoding="utf-8") as f:
                    self.assertEqual(f.read(), jobs)


if __name__ == "__main__":
    unittest.main()
