#!/usr/bin/env python3
"""The benchmark's measurements and targets; bench/run builds and calls it.

    measure.py PROGRAM FLOOR CONFIG_DIR ROUNDS

PROGRAM is the release program, FLOOR a static program that does nothing,
CONFIG_DIR the host configuration of the running loopback service. Each
comparison holds a command against its floor:

    SendMetadata        the static do-nothing program
    instances           curl -s of the same request with the same headers
    volumes --long      one curl invocation fetching the same 101 URLs over one
    (100 volumes)       connection
    help instances      the static do-nothing program (no target)

A comparison runs in rounds; each round is one hyperfine run of both
commands, their order swapped from round to round, so that a change in the
machine's load falls on both. Its ratio is the median of the rounds' ratios
of median wall times. Page faults and peak RSS are medians of /usr/bin/time.
The exit status is 1 when a target is missed.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile

SERVICE = "http://localhost:8080"


def hyperfine(commands, runs, env):
    """The wall times in seconds of each command, in the order given."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            ["hyperfine", "--shell=none", "--style=none", "--warmup", "3", "--runs", str(runs),
             "--export-json", out.name] + [subprocess.list2cmdline(c) for c in commands],
            check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return [r["times"] for r in json.load(open(out.name))["results"]]


def faults_and_rss(command, env, runs=5):
    """Median page faults (minor and major) and peak RSS in KiB."""
    faults, rss = [], []
    with tempfile.NamedTemporaryFile(mode="r", suffix=".txt") as out:
        for _ in range(runs):
            subprocess.run(["/usr/bin/time", "-o", out.name, "-f", "%R %F %M"] + command,
                           check=True, env=env, stdout=subprocess.DEVNULL)
            out.seek(0)
            minor, major, kib = (int(x) for x in out.read().split()[-3:])
            faults.append(minor + major)
            rss.append(kib)
    return statistics.median(faults), statistics.median(rss)


def traced_requests(program, args, env):
    """The requests of one traced run: (path, header lines) each."""
    run = subprocess.run([program] + args, env=dict(env, VELTOCLOUD_TRACE="true"),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    requests = []
    lines = run.stderr.split("\n")
    for i, line in enumerate(lines):
        if not line.startswith("GET /"):
            continue
        headers = []
        for header in lines[i + 1:]:
            if not header.strip():
                break
            headers.append(header)
        requests.append((line.split(" ")[1], headers))
    return requests


def curl_options(headers, token):
    """curl's options for a silent request with exactly these headers."""
    options = ["-s", "-H", "User-Agent:"]
    for line in headers:
        name, _, value = line.partition(":")
        if name in ("Host", "Content-Length"):
            continue
        value = token if name == "Authorization" else value.strip()
        options += ["-H", f"{name}: {value}"]
    return options


def comparisons(program, floor, config_dir, env):
    token = json.load(open(os.path.join(config_dir, "config.json")))["IAMToken"]
    [(instances_path, headers)] = traced_requests(program, ["instances"], env)
    curl = ["curl"] + curl_options(headers, token)
    volumes = traced_requests(program, ["volumes", "--long"], env)
    if len(volumes) != 101:
        sys.exit(f"bench: volumes --long made {len(volumes)} requests, not 101")
    volume_urls = []
    for path, _ in volumes:
        volume_urls += [SERVICE + path, "-o", "/dev/null"]
    nothing = "static do-nothing program"
    return [
        dict(name="SendMetadata", command=[program, "SendMetadata"], floor_name=nothing,
             floor=[floor], runs=60, max_ratio=2.0, rss_under_kib=3 * 1024),
        dict(name="SendMetadata, de_DE (no target)", command=[program, "SendMetadata"],
             floor_name=nothing, floor=[floor], runs=60, env={"LC_ALL": "de_DE.UTF-8"}),
        dict(name="instances", command=[program, "instances"], floor_name="curl -s, same request",
             floor=curl + ["-o", "/dev/null", SERVICE + instances_path], runs=30,
             max_ratio=1.1, rss_over_floor_kib=1536),
        dict(name="volumes --long, 100 volumes", command=[program, "volumes", "--long"],
             floor_name="curl, 101 URLs, one connection", floor=curl + volume_urls, runs=10,
             max_ratio=1.1),
        dict(name="help instances (no target)", command=[program, "help", "instances"],
             floor_name=nothing, floor=[floor], runs=60),
    ]


def ms(seconds):
    return f"{seconds * 1000:.2f} ms"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def main():
    program, floor, config_dir, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    env = dict(os.environ, VELTOCLOUD_CONFIG_HOME=config_dir, WCLOUD_LOCAL="1",
               LC_ALL="en_US.UTF-8")
    for name in ("VELTOCLOUD_TRACE", "SKYREL_TRACE", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                 "http_proxy"):
        env.pop(name, None)

    missed = []
    print(f"{'':36}{'median':>10}{'ratio':>8}{'target':>8}{'faults':>8}{'peak RSS':>10}")
    for c in comparisons(program, floor, config_dir, env):
        run_env = dict(env, **c.get("env", {}))
        for command in (c["command"], c["floor"]):
            subprocess.run(command, env=run_env, check=True, stdout=subprocess.DEVNULL)
        pair = [c["command"], c["floor"]]
        pooled, ratios = [[], []], []
        for r in range(rounds):
            swapped = r % 2 == 1
            times = hyperfine(pair[::-1] if swapped else pair, c["runs"], run_env)
            if swapped:
                times.reverse()
            pooled[0] += times[0]
            pooled[1] += times[1]
            ratios.append(statistics.median(times[0]) / statistics.median(times[1]))
        ratio = statistics.median(ratios)
        (faults, rss), (floor_faults, floor_rss) = (faults_and_rss(x, run_env) for x in pair)

        target = c.get("max_ratio")
        rss_note = ""
        if "rss_under_kib" in c:
            rss_note = f"  (target under {mib(c['rss_under_kib'])})"
            if rss >= c["rss_under_kib"]:
                missed.append(f"{c['name']}: peak RSS {mib(rss)}, target under "
                              f"{mib(c['rss_under_kib'])}")
        if "rss_over_floor_kib" in c:
            limit = floor_rss + c["rss_over_floor_kib"]
            rss_note = f"  (target at most {mib(limit)})"
            if rss > limit:
                missed.append(f"{c['name']}: peak RSS {mib(rss)}, target at most {mib(limit)}")
        if target and ratio > target:
            missed.append(f"{c['name']}: {ratio:.2f} times the wall time of its floor, target "
                          f"{target:.1f}")
        print(f"{c['name']:36}{ms(statistics.median(pooled[0])):>10}{ratio:7.2f}x"
              f"{f'<={target:.1f}x' if target else '':>8}{faults:8.0f}{mib(rss):>10}{rss_note}")
        print(f"  {c['floor_name']:34}{ms(statistics.median(pooled[1])):>10}{'':16}"
              f"{floor_faults:8.0f}{mib(floor_rss):>10}")
        sys.stdout.flush()

    print(f"\n{rounds} rounds per comparison. Ratio: median over the rounds of the ratio of the "
          "median wall times; faults and peak RSS: medians of five runs under /usr/bin/time.")
    if missed:
        print("Targets missed:\n  " + "\n  ".join(missed))
        return 1
    print("Every target met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
