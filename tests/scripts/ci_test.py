#!/usr/bin/env python3
""".ci/run: the builds' messages go to standard error, and so does what it
says when the program's answer to SendMetadata is not the golden file's, in
words; WEXOR_JOBS sets the jobs of its own build as it does those of the
scripts, which refuse a value that is no number of jobs before anything is
built. The script runs in a tree of its own whose setup, cmake, ninja,
program and scripts/test are stand-ins (stand_ins.py).

    ci_test.py
"""

import os
import shutil
import subprocess
import unittest

from stand_ins import NINJA, SOURCE_DIR, calls, make_tree, path_first, write_program

METADATA = "tests/e2e/testdata/send_metadata_en_US.json"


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
            echo "100% tests passed"
            """)
        os.makedirs(os.path.dirname(os.path.join(self.root, METADATA)))
        with open(os.path.join(self.root, METADATA), "w", encoding="utf-8") as f:
            f.write("program out: SendMetadata\n")
        self.env = path_first(self.root)
        self.env.pop("CI", None)
        self.env.pop("WEXOR_JOBS", None)

    def run_script(self, **env):
        return subprocess.run([os.path.join(self.root, ".ci", "run")],
                              env=dict(self.env, **env), capture_output=True, text=True)

    def test_the_builds_messages_go_to_standard_error(self):
        run = self.run_script()
        self.assertEqual((run.returncode, run.stdout), (0, "setup: packages\n100% tests passed\n"))
        self.assertEqual(run.stderr, "[1/1] Linking CXX executable wexor-iaas\n"
                                     "program err: SendMetadata\n")
        self.assertEqual(calls(self.root), ["ninja -C build/debug wexor-iaas wexor-fake-service",
                                            "scripts/test CI=true WEXOR_JOBS= "])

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
            "scripts/test CI=true WEXOR_JOBS=3 "])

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
