#!/usr/bin/env python3
"""What large listings cost; bench/large builds the program and calls it.

    large.py PROGRAM CONFIG_DIR [CASE...] [--runs N]
    large.py --serve CASE|MB   (only serves that listing, or MB of the references
                                of 50mb, for a profiler's runs)

PROGRAM is the release program, CONFIG_DIR a logged-in host configuration
with a targeted service instance. The script serves a generated instance
listing on 127.0.0.1:8080 (HTTP/1.1, connections kept open) and runs
`PROGRAM instances` and `PROGRAM instances --json` against it, standard
output into a pipe that the script drains. The cases:

    50mb        50 MB of instance references as the service sends them
                (addresses, health, dates, image, system type)
    million     a million short references (identifier and name), 64 MB
    200mb       200 MB of the references of 50mb

For each run it takes the wall time from start to end of the program, its
user and system time and its peak RSS (/usr/bin/time); the figures are the medians of the runs. MB/s is
the reply's size over the wall time. Targets: peak RSS at most 8 times the
reply's size plus 10 MB, for every case; at least 50 MB/s for the 50 MB
listing. MB is 10^6 bytes. The exit status is 1 when a target is missed.
"""

import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MB = 1000 * 1000


def full_reference(n):
    i = f"inst-{n:07d}"
    return (
        f'{{"wvmInstanceID": "{i}", "serverName": "web-{n:07d}", "status": "ACTIVE", '
        f'"href": "/wcloud/v1/cloud-instances/2b7d0c6a9e1f4d3c8a5b6e7f8091a2b3/wvm-instances/{i}", '
        f'"imageID": "img-orvos-72", "sysType": "m514", "progress": 0, '
        f'"creationDate": "2026-03-02T09:15:{n % 60:02d}.000Z", '
        f'"updatedDate": "2026-03-02T09:21:37.250Z", '
        f'"addresses": [{{"ip": "10.{n >> 16 & 255}.{n >> 8 & 255}.{n & 255}", '
        f'"externalIP": "203.0.113.{n % 250}", "macAddress": "fa:16:3e:{n >> 16 & 255:02x}:'
        f'{n >> 8 & 255:02x}:{n & 255:02x}", "networkID": "net-public-1", '
        f'"networkName": "public-1", "type": "fixed", "version": 4}}], '
        f'"health": {{"lastUpdate": "2026-03-02T09:21:37Z", "reason": "", "status": "OK"}}}}')


def short_reference(n):
    return f'{{"wvmInstanceID":"inst-{n:07d}","serverName":"server-{n:07d}"}}'


def listing(reference, size=None, count=None):
    """The listing's body: `count` references, or as many as make `size` bytes."""
    parts, total, n = [], 0, 0
    while (count is None or n < count) and (size is None or total < size):
        parts.append(reference(n))
        total += len(parts[-1]) + 2
        n += 1
    return ('{"wvmInstances": [' + ", ".join(parts) + "]}").encode(), n


CASES = {
    "50mb": dict(reference=full_reference, size=50 * MB, speed_target=50),
    "million": dict(reference=short_reference, count=1000 * 1000),
    "200mb": dict(reference=full_reference, size=200 * MB),
}


class Listing(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    body = b""

    def do_GET(self):
        found = self.path.split("?")[0].endswith("/wvm-instances")
        body = Listing.body if found else b'{"error": "not found"}'
        self.send_response(200 if found else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def run_once(command, env):
    """Wall and CPU seconds, peak RSS in bytes and the lines written, of one run."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".txt") as out:
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-o", out.name, "-f", "%U %S %M"] + command,
                                 env=env, stdout=subprocess.PIPE)
        lines = 0
        while chunk := child.stdout.read(1 << 20):
            lines += chunk.count(b"\n")
        status = child.wait()
        wall = time.perf_counter() - start
        if status != 0:
            sys.exit(f"bench: {' '.join(command[1:])} ended with status {status}")
        out.seek(0)
        user, system, kib = out.read().split()[-3:]
        return wall, float(user) + float(system), int(kib) * 1024, lines


def main():
    args = sys.argv[1:]
    if args[:1] == ["--serve"]:
        case = CASES.get(args[1]) or dict(reference=full_reference, size=float(args[1]) * MB)
        Listing.body, _ = listing(case["reference"], case.get("size"), case.get("count"))
        http.server.ThreadingHTTPServer(("127.0.0.1", 8080), Listing).serve_forever()
    runs = 3
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    program, config_dir, names = args[0], args[1], args[2:] or list(CASES)
    env = dict(os.environ, VELTOCLOUD_CONFIG_HOME=config_dir, WCLOUD_LOCAL="1",
               LC_ALL="en_US.UTF-8")
    for name in ("VELTOCLOUD_TRACE", "SKYREL_TRACE", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                 "http_proxy"):
        env.pop(name, None)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 8080), Listing)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    missed = []
    print(f"{'':22}{'items':>9}{'reply':>10}{'wall':>9}{'cpu':>8}{'MB/s':>8}{'peak RSS':>10}"
          f"{'x reply':>8}{'target':>10}")
    for name in names:
        case = CASES[name]
        Listing.body, items = listing(case["reference"], case.get("size"), case.get("count"))
        size = len(Listing.body)
        rss_limit = 8 * size + 10 * MB
        for label, extra in (("table", []), ("--json", ["--json"])):
            command = [program, "instances"] + extra
            results = [run_once(command, env) for _ in range(runs)]
            wall = statistics.median(r[0] for r in results)
            cpu = statistics.median(r[1] for r in results)
            rss = statistics.median(r[2] for r in results)
            lines = results[0][3]
            if label == "table" and lines != items + 2:
                sys.exit(f"bench: the table of {name} has {lines} lines, not {items + 2}")
            speed = size / MB / wall
            target = case.get("speed_target")
            notes = []
            if rss > rss_limit:
                notes.append(f"peak RSS {rss / MB:.0f} MB, target at most {rss_limit / MB:.0f} MB")
            if target and speed < target:
                notes.append(f"{speed:.1f} MB/s, target at least {target} MB/s")
            missed += [f"{name} {label}: {note}" for note in notes]
            print(f"{name + ' ' + label:22}{items:9d}{size / MB:7.1f} MB{wall:8.2f}s{cpu:7.2f}s"
                  f"{speed:8.1f}"
                  f"{rss / MB:7.0f} MB{rss / size:7.1f}x"
                  f"{f'<={rss_limit / MB:.0f} MB':>10}{f'  >={target} MB/s' if target else ''}")
            sys.stdout.flush()
        Listing.body = b""
    server.shutdown()

    print(f"\nMedians of {runs} runs; wall time from start to end of the program, output into a "
          "pipe; cpu: its user and system time; MB is 10^6 bytes.")
    if missed:
        print("Targets missed:\n  " + "\n  ".join(missed))
        return 1
    print("Every target met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
