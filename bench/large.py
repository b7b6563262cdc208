#!/usr/bin/env python3
"""What large listings cost, against general JSON tools on the same bytes;
bench/large builds the program and calls it.

    large.py PROGRAM CONFIG_DIR [CASE...] [--runs N] [--also NAME=PROGRAM]...
    large.py --serve CASE|MB   (only serves that listing, or MB of the references
                                of 50mb, for a profiler's runs; a tiny case
                                serves its `{}` items to all three listings,
                                a chunked case its chunked reply)

PROGRAM is the release program, CONFIG_DIR a logged-in host configuration
with a targeted service instance. The script serves a generated instance
listing on 127.0.0.1:8080 (HTTP/1.1, connections kept open) and runs
`PROGRAM instances` and `PROGRAM instances --json` against it, standard
output into a pipe that the script drains. The cases (every one but 200mb
unless named):

    50mb        50 MB of instance references as the service sends them
                (addresses, health, dates, image, system type)
    million     a million short references (identifier and name), 64 MB
    linefeeds   20 MB: one reference whose server name holds ten million
                line feeds, then a hundred of the references of 50mb
    200mb       200 MB of the references of 50mb
    tiny30      replies of tiny items for `volumes`, `keys` and `instances`:
                30 MB of `{}` items ({"volumes":[{},{},...]}, ten million),
                then 30 MB of `null` items
    tiny90      the same at 90 MB
    tiny250     the same at 250 MB, just under the 256 MiB reply limit
    chunked16   16 MiB of the references of 50mb, twice: with their true
                Content-Length, then chunked in 64 KiB chunks under a
                Content-Length of 10 bytes, which the chunks overrule
    chunked48   the same at 48 MiB

The anchors: for the 50mb case, the same bytes read from a file by node,
jq and python, each printing a four-column table of the references (the
program's reply parsed whole, columns aligned) and re-indenting the whole
document by four blanks (node's JSON.stringify, jq --indent 4, python's
json.dump).

For each run it takes the wall time from start to end of the program, its
user and system time, its peak RSS and its page faults, minor and major
(/usr/bin/time); the figures are the medians of the runs. MB/s is the
reply's size over the wall time. MB is 10^6 bytes.

Each --also puts another build of the program beside PROGRAM, in rows of
its own marked [NAME]: each run of PROGRAM is followed by one of each
other build on the same reply, so that all meet the same moments of a
shared machine. The targets and the anchors are PROGRAM's alone.

Targets:

    50mb        the table at most 0.8 times the wall time of the fastest
                tool's table; --json at most 1.0 times node's re-indent;
                peak RSS at most 3 times the reply plus 10 MB, both
    million     peak RSS at most 6 times the reply plus 10 MB, both
    linefeeds   peak RSS at most 8 times the reply plus 10 MB, both; at
                least the MB/s of the 50mb case's table and --json (when
                50mb is measured in the same run)
    200mb       peak RSS at most 8 times the reply plus 10 MB, both
    tiny...     peak RSS at most 8 times the reply plus 10 MB, table and
                --json, every listing and both kinds of item
    chunked...  peak RSS at most 4 times the reply plus 10 MB, both; the
                chunked reply's CPU time at most twice that of the same
                bytes with their true length

The exit status is 1 when a target is missed.
"""

import fcntl
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MB = 1000 * 1000
MIB = 1 << 20
NODE = "/usr/bin/node"
JQ = "/usr/bin/jq"
PYTHON = "/usr/bin/python3"
# A pipe of this size takes a block of the program's output in one write.
PIPE_SIZE = 1 << 20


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


LINE_FEEDS = 10 * 1000 * 1000


def line_feed_reference(n):
    if n > 0:
        return full_reference(n)
    return ('{"wvmInstanceID": "inst-0000000", "serverName": "' + "\\n" * LINE_FEEDS +
            '", "status": "ACTIVE"}')


def listing(reference, size=None, count=None):
    """The listing's body: `count` references, or as many as make `size` bytes."""
    parts, total, n = [], 0, 0
    while (count is None or n < count) and (size is None or total < size):
        parts.append(reference(n))
        total += len(parts[-1]) + 2
        n += 1
    return ('{"wvmInstances": [' + ", ".join(parts) + "]}").encode(), n


# The listings of tiny items: the command, the key of the reply's list and
# the end of the path the command asks for.
TINY_LISTINGS = [("volumes", "volumes", "/volumes"), ("keys", "sshKeys", "/sshkeys"),
                 ("instances", "wvmInstances", "/wvm-instances")]
TINY_ITEMS = [b"{}", b"null"]


def tiny_listing(key, item, size):
    """`{"key":[item,item,...]}` of `size` bytes or a few less, and its items."""
    head, tail = b'{"' + key.encode() + b'":[', b"]}"
    count = (size - len(head) - len(tail) + 1) // (len(item) + 1)
    return head + item + (b"," + item) * (count - 1) + tail, count


# rss: peak RSS at most rss times the reply plus 10 MB; anchors: the tools
# run on it; like: at least as many MB/s as that case; lines: the table's
# lines beyond a heading and one a reference; tiny: replies of tiny items of
# that size for each listing; announce: the listing with its true length,
# then chunked under a Content-Length of that many bytes, at most twice the
# CPU time.
CASES = {
    "50mb": dict(reference=full_reference, size=50 * MB, rss=3, anchors=True),
    "million": dict(reference=short_reference, count=1000 * 1000, rss=6),
    "linefeeds": dict(reference=line_feed_reference, count=101, rss=8, like="50mb",
                      lines=LINE_FEEDS),
    "200mb": dict(reference=full_reference, size=200 * MB, rss=8),
    "tiny30": dict(tiny=30 * MB, rss=8),
    "tiny90": dict(tiny=90 * MB, rss=8),
    "tiny250": dict(tiny=250 * MB, rss=8),
    "chunked16": dict(reference=full_reference, size=16 * MIB, rss=4, announce=10),
    "chunked48": dict(reference=full_reference, size=48 * MIB, rss=4, announce=10),
}
DEFAULT_CASES = ["50mb", "million", "linefeeds"]

HEADINGS = ["ID", "Name", "Status", "Path"]

NODE_TABLE = r"""
const d = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));
const heads = ['ID', 'Name', 'Status', 'Path'];
const rows = [heads];
for (const i of d.wvmInstances) {
  rows.push([i.wvmInstanceID, i.serverName, i.status, i.href].map(v => v == null ? '-' : String(v)));
}
const w = heads.map(() => 0);
for (const r of rows) r.forEach((c, k) => { if (c.length > w[k]) w[k] = c.length; });
let out = [];
for (const r of rows) out.push(r.map((c, k) => c.padEnd(w[k] + 3)).join(''));
process.stdout.write(out.join('\n') + '\n');
"""
NODE_INDENT = r"""
const d = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));
process.stdout.write(JSON.stringify(d, null, 4) + '\n');
"""
JQ_TABLE = r"""
[["ID", "Name", "Status", "Path"]]
+ [.wvmInstances[] | [.wvmInstanceID, .serverName, .status, .href] | map(. // "-" | tostring)]
| . as $rows
| [range(0; 4) as $c | [$rows[][$c] | length] | max] as $w
| $rows[] | [range(0; 4) as $c | .[$c] + " " * ($w[$c] - (.[$c] | length) + 3)] | join("")
"""
PYTHON_TABLE = r"""
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
rows = [['ID', 'Name', 'Status', 'Path']]
for i in d['wvmInstances']:
    rows.append(['-' if v is None else str(v)
                 for v in (i.get('wvmInstanceID'), i.get('serverName'), i.get('status'),
                           i.get('href'))])
w = [max(len(r[k]) for r in rows) for k in range(4)]
sys.stdout.write(''.join(''.join(c.ljust(w[k] + 3) for k, c in enumerate(r)) + '\n'
                         for r in rows))
"""
PYTHON_INDENT = r"""
import json, sys
json.dump(json.load(open(sys.argv[1], encoding='utf-8')), sys.stdout, indent=4, ensure_ascii=False)
sys.stdout.write('\n')
"""


def anchors(path):
    """The tools' commands on the listing in the file `path`: (label, command) for
    the table and for the re-indent, node's first."""
    return {
        "table": [
            ("node table", [NODE, "-e", NODE_TABLE, path]),
            ("jq table", [JQ, "-r", JQ_TABLE, path]),
            ("python table", [PYTHON, "-c", PYTHON_TABLE, path]),
        ],
        "--json": [
            ("node re-indent", [NODE, "-e", NODE_INDENT, path]),
            ("jq re-indent", [JQ, "--indent", "4", ".", path]),
            ("python re-indent", [PYTHON, "-c", PYTHON_INDENT, path]),
        ],
    }


def tool_versions():
    def version(command):
        try:
            return subprocess.run(command, capture_output=True, text=True).stdout.strip()
        except OSError:
            return "missing"

    def package(path):
        found = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
        name = found.stdout.split(":")[0] if found.returncode == 0 else ""
        if not name:
            return "no package"
        got = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], capture_output=True,
                             text=True)
        return f"package {name} {got.stdout.strip()}"

    return (f"Anchors: {NODE} {version([NODE, '--version'])} ({package(NODE)}), "
            f"{JQ} {version([JQ, '--version'])} ({package(JQ)}), "
            f"{PYTHON} {version([PYTHON, '--version']).split()[-1]} ({package(PYTHON)})")


# The chunks of a chunked listing.
CHUNK = 64 * 1024


class Listing(http.server.BaseHTTPRequestHandler):
    """Serves the body of each listing by the end of its path: with its
    length, or, when `announced` is set, chunked under a Content-Length of
    that many bytes."""
    protocol_version = "HTTP/1.1"
    bodies = {}
    announced = None

    def do_GET(self):
        path = self.path.split("?")[0]
        found = next((body for end, body in Listing.bodies.items() if path.endswith(end)), None)
        body = found if found is not None else b'{"error": "not found"}'
        self.send_response(200 if found is not None else 404)
        self.send_header("Content-Type", "application/json")
        if found is None or Listing.announced is None:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Content-Length", str(Listing.announced))
        self.end_headers()
        try:
            for at in range(0, len(body), CHUNK):
                part = body[at:at + CHUNK]
                self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
        except ConnectionError:
            self.close_connection = True  # a program that gave up on the reply

    def log_message(self, *args):
        pass


def run_once(command, env, may_fail=False):
    """Wall and CPU seconds, peak RSS in bytes, page faults and the lines
    written, of one run, and how it failed (None when it did not). A failed
    run ends the script unless it `may_fail`."""
    with (tempfile.NamedTemporaryFile(mode="r", suffix=".txt") as out,
          tempfile.TemporaryFile() as errors):
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-o", out.name, "-f", "%U %S %M %R %F"] +
                                 command,
                                 env=env, stdout=subprocess.PIPE, stderr=errors)
        try:
            fcntl.fcntl(child.stdout.fileno(), fcntl.F_SETPIPE_SZ, PIPE_SIZE)
        except OSError:
            pass
        lines, last = 0, b""
        while chunk := child.stdout.read(1 << 20):
            lines += chunk.count(b"\n")
            last = chunk
        status = child.wait()
        wall = time.perf_counter() - start
        failure = None
        if status != 0:
            errors.seek(0)
            # The program's last words, wherever it wrote them, without
            # /usr/bin/time's own line.
            said = [line.strip() for line in (last[-400:] + b"\n" + errors.read()[-400:])
                    .decode(errors="replace").split("\n")]
            said = [line for line in said if line and not line.startswith("Command exited")]
            failure = f"status {status} after {wall:.1f} s: {' '.join(said[-2:])}"
            if not may_fail:
                sys.exit(f"bench: {os.path.basename(command[0])} {' '.join(command[1:2])} "
                         f"ended with {failure}")
        out.seek(0)
        user, system, kib, minor, major = out.read().split()[-5:]
        return (wall, float(user) + float(system), int(kib) * 1024, int(minor) + int(major), lines,
                failure)


def measure(commands, env, runs):
    """For each command, the medians of wall, cpu, peak RSS and page faults
    over the runs, the lines of its first and its runs' failures; the
    commands take turns. A failed run of the first command ends the script;
    the others' (other builds) are kept."""
    results = [[] for _ in commands]
    for _ in range(runs):
        for at, (command, got) in enumerate(zip(commands, results)):
            got.append(run_once(command, env, may_fail=at > 0))
    return [tuple(statistics.median(r[k] for r in got) for k in range(4)) +
            (got[0][4], [r[5] for r in got if r[5]]) for got in results]


# The width of the rows' labels: wider with other builds, whose rows' labels
# end in their names.
label_width = 32


def row(label, items, size, wall, cpu, rss, faults, notes=""):
    items_text = f"{items:9d}" if items is not None else f"{'':9}"
    return (f"{label:{label_width}}{items_text}{size / MB:7.1f} MB{wall:8.2f}s{cpu:7.2f}s"
            f"{size / MB / wall:8.1f}{rss / MB:7.0f} MB{rss / size:7.1f}x{faults:9.0f}"
            f"  {notes}").rstrip()


def replies(case, name):
    """The replies of a case in turn, each as (label, command, items, cpu_of)
    while `Listing` serves it; cpu_of: the label of an earlier reply whose
    CPU time this one's is at most twice, or None."""
    if "tiny" not in case:
        body, items = listing(case["reference"], case.get("size"), case.get("count"))
        Listing.bodies = {"/wvm-instances": body}
        if "announce" not in case:
            yield name, "instances", items, None
            return
        yield f"{name} true length", "instances", items, None
        Listing.bodies = {"/wvm-instances": body}
        Listing.announced = case["announce"]
        yield f"{name} announcing {case['announce']}", "instances", items, f"{name} true length"
        Listing.announced = None
        return
    for command, key, path_end in TINY_LISTINGS:
        for item in TINY_ITEMS:
            body, items = tiny_listing(key, item, case["tiny"])
            Listing.bodies = {path_end: body}
            yield f"{name} {command} {item.decode()}", command, items, None


def measure_reply(case, name, command, items, cpu_of, folder, programs, env, runs, missed,
                  seen):
    """Runs the table and --json of `command` on the reply being served by
    each of `programs` ((name, path), the measured program's name None) and
    prints their rows, and the anchors' rows where the case has them. `seen`
    keeps the MB/s and CPU time of each reply's rows, for the targets of
    later ones."""
    (body,) = Listing.bodies.values()
    size = len(body)
    path = os.path.join(folder, "listing.json")
    tools = {}
    if case.get("anchors"):
        with open(path, "wb") as f:
            f.write(body)
        tools = anchors(path)
    rss_limit = case["rss"] * size + 10 * MB
    for label, extra in (("table", []), ("--json", ["--json"])):
        measured = measure([[build, command] + extra for _, build in programs], env, runs)
        wall, cpu, rss, faults, lines, _ = measured[0]
        want_lines = items + 2 + case.get("lines", 0)
        if label == "table" and lines != want_lines:
            sys.exit(f"bench: the table of {name} has {lines} lines, not {want_lines}")
        speed = size / MB / wall
        seen[(name, label)] = (speed, cpu)
        notes, ratios = [f"RSS <={rss_limit / MB:.0f} MB"], []
        if rss > rss_limit:
            missed.append(f"{name} {label}: peak RSS {rss / MB:.0f} MB, target at most "
                          f"{rss_limit / MB:.0f} MB")
        like = case.get("like")
        if like and (like, label) in seen:
            like_speed = seen[(like, label)][0]
            notes.append(f">={like_speed:.1f} MB/s")
            if speed < like_speed:
                missed.append(f"{name} {label}: {speed:.1f} MB/s, target at least the "
                              f"{like_speed:.1f} MB/s of {like}")
        if cpu_of:
            cpu_limit = 2 * seen[(cpu_of, label)][1]
            notes.append(f"cpu <={cpu_limit:.2f}s")
            if cpu > cpu_limit:
                missed.append(f"{name} {label}: {cpu:.2f} s of CPU time, target at most "
                              f"twice the {cpu_limit / 2:.2f} s of {cpu_of}")
        anchor_rows = []
        for tool, tool_command in tools.get(label, []):
            ((t_wall, t_cpu, t_rss, t_faults, _, _),) = measure([tool_command], env, runs)
            ratios.append((tool, t_wall))
            anchor_rows.append(row("  " + tool, None, size, t_wall, t_cpu, t_rss, t_faults))
        if ratios:
            limit, (tool, t_wall) = ((0.8, min(ratios, key=lambda r: r[1]))
                                     if label == "table" else (1.0, ratios[0]))
            notes.insert(0, f"{wall / t_wall:.2f}x {tool} (<={limit:.1f}x)")
            if wall > limit * t_wall:
                missed.append(f"{name} {label}: {wall / t_wall:.2f} times the wall time "
                              f"of {tool}, target at most {limit:.1f}")
        print(row(f"{name} {label}", items, size, wall, cpu, rss, faults, ", ".join(notes)))
        for (other, _), (o_wall, o_cpu, o_rss, o_faults, o_lines, o_failed) in zip(
                programs[1:], measured[1:]):
            if label == "table" and not o_failed and o_lines != want_lines:
                sys.exit(f"bench: [{other}]'s table of {name} has {o_lines} lines, "
                         f"not {want_lines}")
            failed = f"{len(o_failed)} of {runs} runs failed, {o_failed[0]}" if o_failed else ""
            print(row(f"{name} {label} [{other}]", items, size, o_wall, o_cpu, o_rss, o_faults,
                      failed))
        for line in anchor_rows:
            print(line)
        sys.stdout.flush()


def main():
    args = sys.argv[1:]
    if args[:1] == ["--serve"]:
        case = CASES.get(args[1]) or dict(reference=full_reference, size=float(args[1]) * MB)
        Listing.announced = case.get("announce")
        if "tiny" in case:
            Listing.bodies = {end: tiny_listing(key, b"{}", case["tiny"])[0]
                              for _, key, end in TINY_LISTINGS}
        else:
            Listing.bodies = {"/wvm-instances": listing(case["reference"], case.get("size"),
                                                        case.get("count"))[0]}
        http.server.ThreadingHTTPServer(("127.0.0.1", 8080), Listing).serve_forever()
    runs = 3
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    others = []
    while "--also" in args:
        at = args.index("--also")
        other = args[at + 1] if at + 1 < len(args) else ""
        name, _, path = other.partition("=")
        if not name or not path:
            sys.exit(f"bench: --also takes NAME=PROGRAM, not {other!r}")
        if not os.access(path, os.X_OK):
            sys.exit(f"bench: --also {name}: {path} is not a program")
        others.append((name, path))
        del args[at:at + 2]
    program, config_dir, names = args[0], args[1], args[2:] or DEFAULT_CASES
    global label_width
    label_width += max((len(name) + 3 for name, _ in others), default=0)
    for name in names:
        if name not in CASES:
            sys.exit(f"bench: no case {name}; the cases: {', '.join(CASES)}")
    env = dict(os.environ, VELTOCLOUD_CONFIG_HOME=config_dir, WCLOUD_LOCAL="1",
               LC_ALL="en_US.UTF-8")
    for name in ("VELTOCLOUD_TRACE", "SKYREL_TRACE", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                 "http_proxy"):
        env.pop(name, None)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 8080), Listing)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    if any(CASES[name].get("anchors") for name in names):
        print(tool_versions())
    for name, path in others:
        print(f"[{name}]: {path}")
    print(f"{'':{label_width}}{'items':>9}{'reply':>10}{'wall':>9}{'cpu':>8}{'MB/s':>8}{'peak RSS':>10}"
          f"{'x reply':>8}{'faults':>9}  target")
    missed = []
    seen = {}
    with tempfile.TemporaryDirectory() as folder:
        for name in names:
            for label, command, items, cpu_of in replies(CASES[name], name):
                measure_reply(CASES[name], label, command, items, cpu_of, folder,
                              [(None, program)] + others, env, runs, missed, seen)
                Listing.bodies = {}
    server.shutdown()

    print(f"\nMedians of {runs} runs; wall time from start to end of the program, output into a "
          "pipe; cpu: its user and system time; faults: its page faults, minor and major; MB is "
          "10^6 bytes. The tools read the same bytes from a file.")
    if missed:
        print("Targets missed:\n  " + "\n  ".join(missed))
        return 1
    print("Every target met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
