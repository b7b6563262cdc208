#!/usr/bin/env python3
""".ci/run: the builds' messages go to standard error, and so does what it
says when the program's answer to SendMetadata is not the golden file's, in
words; WEXOR_JOBS sets the jobs of its own build as it does those of the
scripts, which refuse a value that is no number of jobs before anything is
built. After scripts/test it runs the unit test program once more, itself,
with the signals a supervisor may leave ignored ignored. The script runs in
a tree of its own whose setup, cmake, ninja, program, scripts/test and unit
test program are stand-ins (stand_ins.py).

    ci_test.py
"""

import os
import shutil
import subprocess
import unittest

from stand_ins import NINJA, SOURCE_DIR, calls, make_tree, path_first, write_program

METADATA = "tests/e2e/testdata/send_metadata_en_US.json"
UNIT_TESTS = "build/sanitize/tests/wexor_tests"

# The unit test program: its arguments, the signals it started with ignored
# (which bash's trap lists, though bash itself handles SIGCHLD) and its
# sanitizer settings, to bin/calls; it fails when UNIT_TESTS_FAIL is set.
UNIT_STAND_IN = """#!/bin/bash
ignored=()
while read -r _ _ handler name; do
  [ "$handler" = "''" ] && ignored+=("${name#SIG}")
done <<<"$(trap -p)"
echo "wexor_tests $* ignored=${ignored[*]} ASAN_OPTIONS=$ASAN_OPTIONS" \\
  "UBSAN_OPTIONS=$UBSAN_OPTIONS" >> bin/calls
echo "[  PASSED  ] 2 tests."
[ -z "$UNIT_TESTS_FAIL" ]
"""
DEFAULT_UNIT_RUN = ("wexor_tests --gtest_brief=1 ignored=HUP INT QUIT PIPE TERM CHLD"
                    " ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
                    " UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")


class CiScriptTest(unittest.TestCase):
    def setUp(self):
        self.root = make_tree(self, "build.sh", {
            "cmake": """\
                echo "-- Configuring done"
                while [ "$1" != -B ]; do shift; done
                mkdir -p "$2"
                """,
            "ninja": NINJA,
        })
        os.makedirs(os.path.join(self.root, ".ci"))
        shutil.copy2(os.path.join(SOURCE_DIR, ".ci", "run"), os.path.join(self.root, ".ci"))
        write_program(os.path.join(self.root, "scripts", "test"), """\
            echo "scripts/test CI=$CI WEXOR_JOBS=$WEXOR_JOBS $*" >> "${0%/*}/../bin/calls"
            [ -n "$TESTS_FAIL" ] && echo "50% tests passed" && exit 8
            echo "100% tests passed"
            """)
        unit_tests = os.path.join(self.root, UNIT_TESTS)
        os.makedirs(os.path.dirname(unit_tests))
        with open(unit_tests, "w", encoding="utf-8") as f:
            f.write(UNIT_STAND_IN)
        os.chmod(unit_tests, 0o755)
        os.makedirs(os.path.dirname(os.path.join(self.root, METADATA)))
        with open(os.path.join(self.root, METADATA), "w", encoding="utf-8") as f:
            f.write("program out: SendMetadata\n")
        self.env = path_first(self.root)
        for name in ("CI", "WEXOR_JOBS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
            self.env.pop(name, None)

    def run_script(self, **env):
        return subprocess.run([os.path.join(self.root, ".ci", "run")],
                              env=dict(self.env, **env), capture_output=True, text=True)

    def test_the_builds_messages_go_to_standard_error(self):
        run = self.run_script()
        self.assertEqual((run.returncode, run.stdout),
                         (0, "setup: packages\n100% tests passed\n[  PASSED  ] 2 tests.\n"))
        self.assertEqual(run.stderr, "[1/1] Linking CXX executable wexor-iaas\n"
                                     "program err: SendMetadata\n")
        self.assertEqual(calls(self.root), ["ninja -C build/debug wexor-iaas wexor-fake-service",
                                            "scripts/test CI=true WEXOR_JOBS= ",
                                            DEFAULT_UNIT_RUN])

    def test_the_unit_tests_run_again_with_the_signals_a_supervisor_may_leave_ignored(self):
        # HUP, INT, QUIT, PIPE, TERM and CHLD ignored, with scripts/test's
        # sanitizer settings or the caller's.
        sanitizers = {"ASAN_OPTIONS": "detect_leaks=0", "UBSAN_OPTIONS": "halt_on_error=0"}
        cases = [
            ("as CI starts it", {}, 0, DEFAULT_UNIT_RUN),
            ("the caller's sanitizer settings", sanitizers, 0,
             "wexor_tests --gtest_brief=1 ignored=HUP INT QUIT PIPE TERM CHLD"
             " ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=0"),
            ("a failed unit test", {"UNIT_TESTS_FAIL": "1"}, 1, DEFAULT_UNIT_RUN),
        ]
        for name, env, status, unit_run in cases:
            with self.subTest(name):
                open(os.path.join(self.root, "bin", "calls"), "w").close()
                run = self.run_script(**env)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(calls(self.root)[1:], ["scripts/test CI=true WEXOR_JOBS= ",
                                                        unit_run])
                said = "" if status == 0 else (
                    ".ci/run: the unit tests failed (status 1) with INT, HUP, TERM, QUIT, PIPE"
                    " and CHLD ignored, as a supervisor may start them; to run them so:\n"
                    "  (trap '' INT HUP TERM QUIT PIPE CHLD; exec build/sanitize/tests/wexor_tests)"
                    "\n")
                self.assertEqual(run.stderr, "[1/1] Linking CXX executable wexor-iaas\n"
                                             "program err: SendMetadata\n" + said)

        # Tests that fail through CTest end it with their status, before the second run.
        open(os.path.join(self.root, "bin", "calls"), "w").close()
        run = self.run_script(TESTS_FAIL="1")
        self.assertEqual((run.returncode, run.stdout), (8, "setup: packages\n50% tests passed\n"))
        self.assertEqual(calls(self.root)[1:], ["scripts/test CI=true WEXOR_JOBS= "])

    def test_an_answer_unlike_the_golden_file_is_said_in_words_on_standard_error(self):
        answer = "build/debug/send_metadata_answer.json"
        cases = [
            ("a byte differs", "program out: SendMetadatA\n", "first at byte 25, line 1"),
            ("the answer is shorter", "program out: SendMetadata\n\n", "the answer is shorter"),
            ("the answer is longer", "program out: Send", "the answer is longer"),
        ]
        for name, golden, difference in cases:
            with self.subTest(name):
                with open(os.path.join(self.root, METADATA), "w", encoding="utf-8") as f:
                    f.write(golden)
                run = self.run_script()
                self.assertEqual((run.returncode, run.stdout), (1, "setup: packages\n"))
                self.assertEqual(run.stderr, (
                    "[1/1] Linking CXX executable wexor-iaas\n"
                    "program err: SendMetadata\n"
                    f".ci/run: the program's answer to SendMetadata differs from {METADATA}"
                    f" ({difference})\n"
                    f".ci/run: the answer is in {answer}; what changed, by command and flag:\n"
                    f"  tools/metadata_changes.py {METADATA} {answer}\n"
                    ".ci/run: after a change to the command table, rewrite the file and read"
                    " what it says changed:\n"
                    "  tools/regenerate_expected.sh\n"))
                with open(os.path.join(self.root, answer), encoding="utf-8") as f:
                    self.assertEqual(f.read(), "program out: SendMetadata\n")
                self.assertNotIn("scripts/test", " ".join(calls(self.root)))

    def test_wexor_jobs_sets_the_jobs_of_its_build_and_goes_on_to_the_tests(self):
        run = self.run_script(WEXOR_JOBS="3")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(calls(self.root), [
            "ninja -j 3 -C build/debug wexor-iaas wexor-fake-service",
            "scripts/test CI=true WEXOR_JOBS=3 ", DEFAULT_UNIT_RUN])

    def test_a_wexor_jobs_that_is_no_number_of_jobs_stops_it_first(self):
        for jobs in ("0", "four"):
            with self.subTest(jobs):
                run = self.run_script(WEXOR_JOBS=jobs)
                self.assertEqual((run.returncode, run.stdout), (2, ""))
                self.assertEqual(run.stderr, ".ci/run: WEXOR_JOBS is a number of jobs, 1 or more,"
                                             f" not '{jobs}'\n")
                self.assertEqual(calls(self.root), [])


if __name__ == "__main__":
    unittest.main()
