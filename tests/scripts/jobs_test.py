#!/usr/bin/env python3
"""WEXOR_JOBS in every script that builds, and in the tool that builds
through scripts/run: a value that is no number of jobs ninja takes is
refused at once, in the script's own name and words that say what is
wrong, status 2, before any tool runs or anything is made; a value it
takes becomes the jobs of the script's build. The scripts run in a tree of
their own whose setup and tools are stand-ins (stand_ins.py) that write
each call to bin/calls.

    jobs_test.py
"""

import os
import subprocess
import unittest

from stand_ins import NINJA, calls, copy_sources, make_tree, path_first

# Each script that must check WEXOR_JOBS itself, as it is called.
SCRIPTS = ["scripts/run", "scripts/test", "scripts/fake", ".ci/run",
           "tools/regenerate_expected.sh", "fuzz/run", "bench/run", "bench/large",
           "bench/sanitize", "bench/save"]


def recording(name, status=0):
    return f'echo {name} "$@" >> "${{0%/*}}/calls"\nexit {status}\n'


class JobsTest(unittest.TestCase):
    def make_tree(self):
        """A tree of one's own, so that what one script did meets no other."""
        self.root = make_tree(self, "run", {
            "cmake": """\
                echo cmake "$@" >> "${0%/*}/calls"
                while [ "$1" != -B ]; do shift; done
                mkdir -p "$2"
                """,
            "ninja": NINJA,
            "ctest": recording("ctest"),
            "cc": recording("cc"),
            "curl": recording("curl"),
            # No network namespace: the bench scripts measure where they are.
            "unshare": recording("unshare", 1),
        })
        copy_sources(self.root, "scripts/test", "scripts/fake", ".ci/run",
                     "tools/regenerate_expected.sh", "fuzz/run", "bench/run", "bench/large",
                     "bench/sanitize", "bench/save", "bench/service.sh")
        os.makedirs(os.path.join(self.root, "fuzz", "corpus", "json"))
        # The setup stand-in of make_tree, which also says that it ran.
        with open(os.path.join(self.root, "scripts", "setup"), "a", encoding="utf-8") as f:
            f.write('echo setup >> "${0%/*}/../bin/calls"\n')
        os.makedirs(os.path.join(self.root, "tmp"))
        self.env = path_first(self.root)
        for name in ("CI", "WEXOR_JOBS", "WEXOR_BENCH_PRIVATE_NET", "FUZZ_SECONDS"):
            self.env.pop(name, None)
        # A temporary folder a script makes is made in the tree, where it is seen.
        self.env["TMPDIR"] = os.path.join(self.root, "tmp")

    def run_script(self, script, jobs, *args, **env):
        environment = dict(self.env, **env)
        if jobs is not None:
            environment["WEXOR_JOBS"] = jobs
        return subprocess.run([os.path.join(self.root, script), *args], env=environment,
                              capture_output=True, text=True, cwd=self.root)

    def tree(self):
        return sorted(os.path.relpath(os.path.join(folder, name), self.root)
                      for folder, folders, files in os.walk(self.root)
                      for name in folders + files)

    def test_a_value_ninja_does_not_take_stops_each_script_first_saying_what_is_wrong(self):
        values = [
            ("0", "1 or more"),
            ("00", "1 or more"),
            ("four", "1 or more"),
            ("-3", "1 or more"),
            ("2 3", "1 or more"),
            ("3 ", "1 or more"),
            ("007", "written without a leading zero"),
            ("2147483648", "2147483647 at most (the most ninja takes)"),
            ("9999999999", "2147483647 at most (the most ninja takes)"),
            ("99999999999999999999", "2147483647 at most (the most ninja takes)"),
        ]
        for script in SCRIPTS:
            self.make_tree()
            before = self.tree()
            for jobs, wanted in values:
                with self.subTest(script=script, jobs=jobs):
                    # scripts/fake's folder, whose parent it makes only once it has built.
                    run = self.run_script(script, jobs, "made/later/config")
                    self.assertEqual((run.returncode, run.stdout, run.stderr), (
                        2, "", f"{script}: WEXOR_JOBS is a number of jobs, {wanted},"
                               f" not '{jobs}'\n"))
                    self.assertEqual(calls(self.root), [])
                    self.assertEqual(self.tree(), before)

    def test_a_value_ninja_takes_is_the_number_of_each_scripts_build_jobs(self):
        self.make_tree()
        release = os.path.join(self.root, "build", "release")
        builds = [
            ("scripts/run", f"-C {release} wexor-iaas"),
            ("scripts/test", ""),
            ("scripts/fake", f"-C {release} --quiet wexor-fake-service"),
            (".ci/run", "-C build/debug wexor-iaas wexor-fake-service"),
            ("fuzz/run", f"-C {self.root}/build/fuzz wexor_fuzz_json"),
            ("bench/run", f"-C {release} wexor-iaas wexor-fake-service"),
            ("bench/large", f"-C {release} wexor-iaas wexor-fake-service"),
            ("bench/save", f"-C {release} wexor-iaas wexor-fake-service"),
            ("bench/sanitize", f"-C {release} wexor-bench-sanitize"),
        ]
        for script, build in builds:
            for jobs, option in (("1", "-j 1 "), ("2147483647", "-j 2147483647 "), (None, ""),
                                 ("", "")):
                with self.subTest(script=script, jobs=jobs):
                    open(os.path.join(self.root, "bin", "calls"), "w").close()
                    # The build fails, so that the script ends after it.
                    run = self.run_script(script, jobs, BUILD_FAILS="1")
                    self.assertEqual((run.returncode, run.stdout.count("src/a.cpp")), (3, 0),
                                     run.stderr)
                    self.assertIn("src/a.cpp:1: error: expected ';'\n", run.stderr)
                    self.assertEqual([c for c in calls(self.root) if c.startswith("ninja")],
                                     [f"ninja {option}{build}".rstrip()])


if __name__ == "__main__":
    unittest.main()
