#!/usr/bin/env python3
"""The fake service program that scripts/fake runs, on the local-mode port:
what it says and writes when the port is free and when something holds it.

    fake_service_program_test.py PROGRAM
"""

import os
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ADDRESS = ("127.0.0.1", 8080)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def hold_port():
    """A listener on the port. Without a network namespace of its own the test
    shares the port with other checkouts' test runs, so it waits for it as
    the fake service does."""
    give_up = time.monotonic() + 60
    while True:
        holder = socket.socket()
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            holder.bind(ADDRESS)
            holder.listen()
            return holder
        except OSError:
            holder.close()
            if time.monotonic() > give_up:
                raise
            time.sleep(0.05)


class FakeServiceProgramTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.config = os.path.join(folder.name, "config")

    def test_a_taken_port_is_said_alone_and_nothing_is_written(self):
        with hold_port():
            run = subprocess.run([PROGRAM, "--write-config", self.config],
                                 capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (1, "", "the fake service cannot listen on 127.0.0.1:8080\n"))
        self.assertFalse(os.path.exists(self.config))

    def test_once_listening_it_writes_files_for_the_owner_and_says_how_to_reach_it(self):
        # An earlier run's folders, and its files as the umask left them.
        store = os.path.join(self.config, "plugins", "wexor-iaas")
        for folder in (self.config, os.path.dirname(store), store):
            os.mkdir(folder, 0o700)
        for path in (os.path.join(self.config, "config.json"), os.path.join(store, "config.json")):
            with open(path, "w", encoding="utf-8") as f:
                f.write("{}")
            os.chmod(path, 0o644)
        hold_port().close()
        # Unbuffered, so that reading up to a line takes nothing after it.
        service = subprocess.Popen([PROGRAM, "--write-config", self.config], bufsize=0,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        said = b""
        while b"listening" not in said and service.poll() is None:
            said += service.stderr.readline()
        # What it says after that comes before it takes the interrupt.
        service.send_signal(signal.SIGINT)
        out, rest = service.communicate()
        self.assertEqual((service.returncode, out.decode(), (said + rest).decode()), (0, "", (
            f"wrote a logged-in configuration into {self.config}\n"
            "fake service listening on http://127.0.0.1:8080 (interrupt to stop)\n"
            f"in another shell, from {SOURCE_DIR}:\n"
            f"  export VELTOCLOUD_CONFIG_HOME={self.config} WCLOUD_LOCAL=1"
            " VELTOCLOUD_CLI=veltocloud\n"
            "  scripts/run instances\n")))
        modes = {}
        for folder, folders, files in os.walk(self.config):
            for name in folders + files:
                path = os.path.join(folder, name)
                modes[os.path.relpath(path, self.config)] = oct(mode(path))
        self.assertEqual(modes, {"config.json": "0o600", "plugins": "0o700",
                                 "plugins/wexor-iaas": "0o700",
                                 "plugins/wexor-iaas/config.json": "0o600"})


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
