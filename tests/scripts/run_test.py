#!/usr/bin/env python3
"""scripts/run: standard output carries the program's output alone; what
the setup, the configure step and the build say goes to standard error, on
a first run and on a later one. The script runs in a tree of its own whose
setup, cmake, ninja and program are stand-ins that speak on both streams
(stand_ins.py).

    run_test.py
"""

import os
import subprocess
import unittest

from stand_ins import NINJA, calls, make_tree, path_first


class RunScriptTest(unittest.TestCase):
    def setUp(self):
        self.root = make_tree(self, "run", {
            "cmake": """\
                echo "-- Detecting CXX compiler ABI info"
                echo "-- Configuring done"
                if [ -n "$CONFIGURE_FAILS" ]; then
                  echo "CMake Error: no compiler" >&2
                  exit 4
                fi
                while [ "$1" != -B ]; do shift; done
                mkdir -p "$2" && touch "$2/build.ninja"
                """,
            "ninja": NINJA,
        })
        self.env = path_first(self.root)
        self.env.pop("WEXOR_JOBS", None)

    def run_script(self, check=True, script=None, cwd=None):
        return subprocess.run([script or os.path.join(self.root, "scripts", "run"),
                               "SendMetadata"], env=self.env, capture_output=True, text=True,
                              check=check, cwd=cwd)

    def test_the_first_run_says_on_standard_error_what_it_sets_up_and_builds(self):
        run = self.run_script()
        self.assertEqual(run.stdout, "program out: SendMetadata\n")
        self.assertEqual(run.stderr, (
            "setup: packages\n"
            "scripts/run: the first run builds the release program in build/release before it"
            " runs\n"
            "[1/1] Linking CXX executable wexor-iaas\n"
            "program err: SendMetadata\n"))

    def test_a_configure_step_that_fails_says_all_it_said_and_builds_nothing(self):
        self.env["CONFIGURE_FAILS"] = "1"
        run = self.run_script(check=False)
        self.assertEqual(run.returncode, 4)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, (
            "setup: packages\n"
            "scripts/run: the first run builds the release program in build/release before it"
            " runs\n"
            "-- Detecting CXX compiler ABI info\n"
            "-- Configuring done\n"
            "CMake Error: no compiler\n"))
        self.assertEqual(calls(self.root), [])

    def test_the_build_folder_is_named_as_the_caller_named_the_checkout(self):
        scripts = os.path.join(self.root, "scripts")
        cases = [
            ("from the checkout", "scripts/run", self.root, "build/release"),
            ("by a full path", os.path.join(scripts, "run"), None,
             os.path.join(self.root, "build", "release")),
            ("from the scripts folder", "./run", scripts, "./../build/release"),
        ]
        for name, script, cwd, build in cases:
            with self.subTest(name):
                self.run_script(script=script, cwd=cwd)
                self.assertEqual(calls(self.root)[-1].split()[:3], ["ninja", "-C", build])

    def test_a_later_run_says_only_what_its_build_says_on_standard_error(self):
        self.run_script()
        run = self.run_script()
        self.assertEqual(run.stdout, "program out: SendMetadata\n")
        self.assertEqual(run.stderr,
                         "[1/1] Linking CXX executable wexor-iaas\nprogram err: SendMetadata\n")

    def test_a_run_with_nothing_to_build_says_nothing_of_the_build(self):
        self.run_script()
        self.env["NOTHING_TO_BUILD"] = "1"
        run = self.run_script()
        self.assertEqual(run.stdout, "program out: SendMetadata\n")
        self.assertEqual(run.stderr, "program err: SendMetadata\n")

    def test_a_failed_build_starts_no_program(self):
        self.run_script()
        self.env["BUILD_FAILS"] = "1"
        run = self.run_script(check=False)
        self.assertEqual(run.returncode, 3)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, "src/a.cpp:1: error: expected ';'\n")

    def test_wexor_jobs_is_the_number_of_the_builds_jobs(self):
        build = os.path.join(self.root, "build", "release")
        self.env["WEXOR_JOBS"] = "3"
        self.run_script()
        self.run_script()
        self.assertEqual(calls(self.root), [f"ninja -j 3 -C {build} wexor-iaas",
                                            f"ninja -j 3 -C {build} --quiet wexor-iaas"])
        del self.env["WEXOR_JOBS"]
        self.run_script()
        self.assertEqual(calls(self.root)[2:], [f"ninja -C {build} --quiet wexor-iaas"])

    def test_a_wexor_jobs_that_is_no_number_of_jobs_stops_the_run_first(self):
        for jobs, wanted in (("0", "1 or more"), ("04", "written without a leading zero"),
                             ("four", "1 or more"), ("-3", "1 or more"), ("2 3", "1 or more")):
            with self.subTest(jobs):
                self.env["WEXOR_JOBS"] = jobs
                run = self.run_script(check=False)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, "")
                self.assertEqual(run.stderr, f"scripts/run: WEXOR_JOBS is a number of jobs,"
                                             f" {wanted}, not '{jobs}'\n")
                self.assertEqual(calls(self.root), [])


if __name__ == "__main__":
    unittest.main()
