#!/usr/bin/env python3
"""scripts/run: standard output carries the program's output alone; what
the setup, the configure step and the build say goes to standard error, on
a first run and on a later one. The script runs in a tree of its own whose
setup, cmake, ninja and program are stand-ins that speak on both streams.

    run_test.py
"""

import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def write_program(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n" + textwrap.dedent(body))
    os.chmod(path, 0o755)


class RunScriptTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        scripts = os.path.join(self.root, "scripts")
        os.makedirs(scripts)
        shutil.copy2(os.path.join(SOURCE_DIR, "scripts", "run"), scripts)
        write_program(os.path.join(scripts, "setup"), """\
            echo "setup: packages"
            mkdir -p "${0%/*}/../build" && touch "${0%/*}/../build/.setup-done"
            """)
        # Older than the stamp that the stand-in setup leaves.
        os.utime(os.path.join(scripts, "setup"), (0, 0))
        tools = os.path.join(self.root, "bin")
        write_program(os.path.join(tools, "cmake"), """\
            echo "-- Configuring done"
            while [ "$1" != -B ]; do shift; done
            mkdir -p "$2" && touch "$2/build.ninja"
            """)
        write_program(os.path.join(tools, "ninja"), """\
            if [ -n "$NOTHING_TO_BUILD" ]; then echo "ninja: no work to do."; exit 0; fi
            echo "[1/1] Linking CXX executable wexor-iaas"
            cat > "$2/wexor-iaas" <<'EOF'
            #!/bin/sh
            echo "program out: $*"
            echo "program err: $*" >&2
            EOF
            chmod +x "$2/wexor-iaas"
            """)
        self.env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])

    def run_script(self):
        return subprocess.run([os.path.join(self.root, "scripts", "run"), "SendMetadata"],
                              env=self.env, capture_output=True, text=True, check=True)

    def test_the_first_run_says_on_standard_error_what_it_sets_up_and_builds(self):
        run = self.run_script()
        self.assertEqual(run.stdout, "program out: SendMetadata\n")
        self.assertEqual(run.stderr, (
            "setup: packages\n"
            "scripts/run: the first run builds the release program in build/release before it"
            " runs\n"
            "-- Configuring done\n"
            "[1/1] Linking CXX executable wexor-iaas\n"
            "program err: SendMetadata\n"))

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
        ninja = os.path.join(self.root, "bin", "ninja")
        write_program(ninja, """\
            echo "src/a.cpp:1: error: expected ';'"
            exit 1
            """)
        run = subprocess.run([os.path.join(self.root, "scripts", "run"), "SendMetadata"],
                             env=self.env, capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, "src/a.cpp:1: error: expected ';'\n")


if __name__ == "__main__":
    unittest.main()
