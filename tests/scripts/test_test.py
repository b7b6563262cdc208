#!/usr/bin/env python3
"""scripts/test: standard output carries how the end-to-end suites share
the loopback port and CTest's report; the build's messages go to standard
error, none when there is nothing to build, and a failed build ends the run
with ninja's status. WEXOR_JOBS sets the jobs of the build and of CTest.
The script runs in a tree of its own whose setup, cmake, ninja, ctest and
nproc are stand-ins (stand_ins.py).

    test_test.py
"""

import os
import subprocess
import unittest

from stand_ins import NINJA, calls, make_tree, path_first

E2E_LINE = "End-to-end tests: each suite in its own network namespace (unshare -rn)\n"
REPORT = "100% tests passed, 0 tests failed out of 3\n"


class TestScriptTest(unittest.TestCase):
    def setUp(self):
        self.root = make_tree(self, "test", {
            "cmake": f"""\
                echo "-- The CXX compiler identification is GNU 12.2.0"
                echo "-- {E2E_LINE.strip()}"
                echo "-- Configuring done"
                while [ "$1" != -B ]; do shift; done
                mkdir -p "$2"
                """,
            "ninja": NINJA,
            "ctest": f"""\
                echo ctest "$@" >> "${{0%/*}}/calls"
                echo "{REPORT.strip()}"
                """,
            "nproc": "echo 6\n",
        })
        self.env = path_first(self.root)
        self.env.pop("CI", None)
        self.env.pop("WEXOR_JOBS", None)

    def run_script(self, *args, **env):
        return subprocess.run([os.path.join(self.root, "scripts", "test"), *args],
                              env=dict(self.env, **env), capture_output=True, text=True)

    def test_the_builds_messages_go_to_standard_error_and_none_when_nothing_is_built(self):
        cases = [
            ("a build", {}, "[1/1] Linking CXX executable wexor-iaas\n"),
            ("nothing to build", {"NOTHING_TO_BUILD": "1"}, ""),
        ]
        for name, env, stderr in cases:
            with self.subTest(name):
                run = self.run_script("-L", "unit", **env)
                self.assertEqual((run.returncode, run.stdout, run.stderr),
                                 (0, "setup: packages\n" + E2E_LINE + REPORT, stderr))
        self.assertEqual(calls(self.root)[-2:], [
            "ninja", "ctest --output-on-failure --timeout 120 -j 6 -L unit"])

    def test_a_failed_build_ends_the_run_with_ninjas_status_and_runs_no_test(self):
        self.env["BUILD_FAILS"] = "1"
        run = self.run_script()
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (3, "setup: packages\n" + E2E_LINE, "src/a.cpp:1: error: expected ';'\n"))
        self.assertEqual(calls(self.root), ["ninja"])

    def test_wexor_jobs_is_the_number_of_the_builds_jobs_and_of_ctests(self):
        self.env["WEXOR_JOBS"] = "3"
        self.assertEqual(self.run_script().returncode, 0)
        self.assertEqual(calls(self.root), [
            "ninja -j 3", "ctest --output-on-failure --timeout 120 -j 3 -E ^sources\\.alone$"])

    def test_a_wexor_jobs_that_is_no_number_of_jobs_stops_the_run_first(self):
        self.env["WEXOR_JOBS"] = "many"
        run = self.run_script()
        self.assertEqual((run.returncode, run.stdout, run.stderr), (
            2, "", "scripts/test: WEXOR_JOBS is a number of jobs, 1 or more, not 'many'\n"))
        self.assertEqual(calls(self.root), [])


if __name__ == "__main__":
    unittest.main()
