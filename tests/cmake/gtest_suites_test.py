#!/usr/bin/env python3
"""The CTest tests of a GoogleTest program (cmake/gtest_suites.cmake), in a
small project of their own whose program is a stand-in: while the program
is not built, CTest still starts and its one test fails; once built, the
tests are its suites."""

import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

CMAKE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake")


class GTestSuitesTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        source = os.path.join(folder.name, "source")
        self.build = os.path.join(folder.name, "build")
        # The project's own copy, as the generated include names it.
        os.makedirs(os.path.join(source, "cmake"))
        for name in ("gtest_suites.cmake", "gtest_suite_tests.cmake"):
            shutil.copy2(os.path.join(CMAKE_DIR, name), os.path.join(source, "cmake"))
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(textwrap.dedent("""\
                cmake_minimum_required(VERSION 3.25)
                project(suites LANGUAGES NONE)
                enable_testing()
                include(cmake/gtest_suites.cmake)
                add_executable(probe IMPORTED)
                set_target_properties(probe PROPERTIES IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/probe)
                wexor_test_suites(probe PREFIX probe. PROPERTIES LABELS probes)
                """))
        subprocess.run(["cmake", "-S", source, "-B", self.build], check=True,
                       capture_output=True)

    def ctest(self, *args):
        return subprocess.run(["ctest", *args], cwd=self.build, capture_output=True, text=True)

    def test_a_program_not_built_is_one_failing_test_and_its_suites_once_built(self):
        listed = self.ctest("-N")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertIn("Test #1: probe.not-built\n", listed.stdout)
        self.assertIn("Total Tests: 1\n", listed.stdout)
        # Another label's choice runs, and finds nothing of this program's.
        self.assertEqual(self.ctest("-L", "others").returncode, 0)
        run = self.ctest("-L", "probes")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("probe.not-built", run.stdout)

        program = os.path.join(self.build, "probe")
        with open(program, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\n[ "$1" = --gtest_list_tests ] && printf "First.\\n  A\\n"\n'
                    "exit 0\n")
        os.chmod(program, 0o755)
        listed = self.ctest("-N")
        self.assertIn("Test #1: probe.First\n", listed.stdout)
        self.assertIn("Total Tests: 1\n", listed.stdout)
        self.assertEqual(self.ctest("-L", "probes").returncode, 0)


if __name__ == "__main__":
    unittest.main()
