"""Runs NURT's benchmarks and prints one table: whole-process figures of NURT beside the bare
engine and `chromium --app`, the bridge beside a bare engine echo, and the in-process Google
Benchmarks. Started by scripts/bench, which builds the programs first.

    python3 bench/run_bench.py --build build-bench [--runs 10] [--bridge-runs 5] [--out bench/results.json]
    python3 bench/run_bench.py --build build-bench --compare OLD/nurt --programs nurt_before,nurt

--compare adds "NURT, before": another build of NURT (the code before a change), started like
NURT in the same rounds, so that a change is judged by the per-round ratios of the two.
--programs restricts the whole-process runs to the programs named by their keys; the bridge,
the in-process benchmarks and the targets, which need every program, are then left out, and
the ratios are to "NURT, before" when it runs, else to the bare engine with NURT's settings,
else to the first program named.

Everything runs under the end-to-end harness: Xvfb on a display of its own, the pages served
over HTTPS from the test server inside a private network namespace, so no traffic leaves the
machine. Each round starts every program twice on each page, in an order that turns by one
program each round: cold, on a fresh home folder and so a fresh profile, then warm, on the same
profile once the first process has ended. The machine's page cache stays as it is (nothing here
drops caches). A figure's ratio is the median of its ratios to the bare engine of the same round
and the same kind of start.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "harness"))

from nurt_harness import (HarnessError, Page, Session, Window, end_process_tree, process_alive,  # noqa: E402
                          tree_pss)

# Rows of the page's area a browser may fill with its own bars (chromium shows an info bar
# for --no-sandbox): left out of the first-paint test for every program alike.
SKIP_TOP = 100
# How long after the first paint memory is read.
SETTLE_S = 3.0
LAUNCH_TIMEOUT_S = 60.0
CLOSE_TIMEOUT_S = 10.0

# The bare engine and NURT share the engine; chromium is what a user might run instead. Flags
# for chromium: as root it needs --no-sandbox; the background-networking ones keep it from
# reaching for Google's services, which the closed network would refuse over and over.
CHROMIUM_FLAGS = ["--no-sandbox", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--disable-quic", "--window-size=1200,820"]


def median(values):
    return statistics.median(values) if values else None


def quantile(values, q):
    ordered = sorted(values)
    if not ordered:
        return None
    at = q * (len(ordered) - 1)
    low = int(at)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (at - low)


def spread(values):
    """The interquartile range."""
    return quantile(values, 0.75) - quantile(values, 0.25) if len(values) > 1 else 0.0


# ---- whole processes -------------------------------------------------------------------------

class Program:
    def __init__(self, key, label, argv, *, chromium=False, timing=False, env=None):
        self.key, self.label, self.argv = key, label, argv
        self.chromium, self.timing = chromium, timing
        self.env = env or {}


class Bench:
    def __init__(self, session, build, homes, log):
        self.session, self.build, self.homes, self.log = session, build, homes, log
        self.count = 0

    def fresh_home(self):
        self.count += 1
        home = self.homes / f"home{self.count}"
        home.mkdir()
        return home

    def argv_for(self, program, home):
        argv = list(program.argv)
        if program.chromium:
            # The test CA in the profile's NSS database, as a user would import it.
            nss = home / ".pki" / "nssdb"
            nss.mkdir(parents=True)
            self.session.namespace.run(["certutil", "-d", f"sql:{nss}", "-N", "--empty-password"])
            self.session.namespace.run(["certutil", "-d", f"sql:{nss}", "-A", "-t", "C,,", "-n", "nurt test CA",
                                        "-i", "/etc/ssl/certs/ca-certificates.crt"])
            argv.append(f"--user-data-dir={home / 'chromium-profile'}")
        return argv

    def run(self, program, *, settle=True, home=None, trace=False):
        """One start of `program`: map and first paint (ms from exec), PSS a while after. On a
        fresh home unless `home` is given: the home of an earlier start, whose process has ended.
        With `trace`, under strace, and the steps of the start from exec are added (see profile)."""
        fresh = home is None
        if fresh:
            home = self.fresh_home()
            argv = self.argv_for(program, home)
        else:
            argv = self.warm_argv(program, home)
        trace_path = home / ("strace.txt" if fresh else "strace-warm.txt")
        if trace:
            # Only the traced calls stop the program (seccomp), so the rest of it runs at speed.
            argv = ["strace", "-f", "-ttt", "--seccomp-bpf", "-e", "trace=execve,clone,clone3", "-o", str(trace_path)] + argv
            self.session.server.take_reports()
            # strace writes the wall clock; the other records are on CLOCK_MONOTONIC.
            wall_minus_monotonic = time.time() - time.monotonic()
        env = self.session.environment(home, program.env)
        watch = [str(self.build / "bench" / "window_watch"), "--timeout", str(LAUNCH_TIMEOUT_S),
                 "--skip-top", str(SKIP_TOP), "--"] + self.session.namespace.command(argv)
        log_path = home / ("output.log" if fresh else "output-warm.log")
        with open(log_path, "wb") as log:
            watcher = subprocess.Popen(watch, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log)
            try:
                out, _ = watcher.communicate(timeout=LAUNCH_TIMEOUT_S + 10)
            except subprocess.TimeoutExpired:
                watcher.kill()
                out, _ = watcher.communicate()
        lines = out.decode(errors="replace").splitlines()
        pid = int(lines[0].split()[1]) if lines and lines[0].startswith("pid ") else None
        try:
            if pid is None or len(lines) < 2:
                raise HarnessError(f"{program.label}: window_watch gave {lines!r}")
            seen = json.loads(lines[1])
            if "error" in seen:
                raise HarnessError(f"{program.label}: {seen['error']}; output: {log_path.read_text(errors='replace')[-2000:]}")
            result = {"mapped_ms": seen["mapped_ms"], "painted_ms": seen["painted_ms"],
                      "geometry": [seen["x"], seen["y"], seen["width"], seen["height"]]}
            if settle:
                time.sleep(SETTLE_S)
                total, parts = tree_pss(pid)
                result["pss_kib"] = total
                result["processes"] = [{"pid": p, "name": n, "pss_kib": k} for p, n, k in parts]
            if program.timing:
                result.update(self.timing_line(log_path))
            if trace:
                result["steps"] = self.steps(program, seen, log_path, trace_path, wall_minus_monotonic)
            result["closed"] = self.close(pid, seen["window"])
            result["home"] = str(home)
            return result
        finally:
            if pid is not None:
                end_process_tree(pid)

    def steps(self, program, seen, log_path, trace_path, wall_minus_monotonic):
        """The steps of one start in ms from the program's exec, by name."""
        try:
            report = self.session.server.wait_report(timeout=15).data
        except HarnessError:
            report = {}
        timing = report.get("profile", {}) if isinstance(report, dict) else {}
        processes = read_trace(trace_path)
        if not processes:
            raise HarnessError(f"{program.label}: strace recorded no exec in {trace_path}")
        exec_s = processes[0][0] - wall_minus_monotonic
        steps = {}

        def at(name, monotonic_s):
            if monotonic_s is not None and name not in steps:
                steps[name] = (monotonic_s - exec_s) * 1000

        for wall_s, name in processes[1:]:
            at(f"exec {name}", wall_s - wall_minus_monotonic)
        log = log_path.read_text(errors="replace")
        for prefix in ("bench-steps:", "bench-timing:"):
            match = re.search(re.escape(prefix) + r" (.*)", log)
            if match:
                for key, value in (item.split("=") for item in match.group(1).split()):
                    if key.endswith("_s"):
                        at(PROGRAM_STEPS.get(key, key), float(value))
        for request in self.session.server.requests():
            if request.received is None or request.received < exec_s or request.path == "/report":
                continue
            at(f"server: {request.method} {request.path} received", request.received)
            at(f"server: {request.method} {request.path} answered", request.at)
        origin = timing.get("time_origin")
        if origin is not None:
            def page(name, ms):
                if ms:
                    at(name, (origin + ms) / 1000 - wall_minus_monotonic)
            for entry in timing.get("navigation", [])[:1]:
                for key in NAVIGATION_STEPS:
                    page(f"page: {key}", entry.get(key))
            for entry in timing.get("resource", []):
                name = entry.get("name", "").split("/")[-1]
                page(f"page: {name} requested", entry.get("requestStart"))
                page(f"page: {name} received", entry.get("responseEnd"))
            for entry in timing.get("paint", []):
                page(f"page: {entry.get('name')}", entry.get("startTime"))
        at("window mapped (watch)", seen["started_s"] + seen["mapped_ms"] / 1000)
        at("first paint (watch)", seen["started_s"] + seen["painted_ms"] / 1000)
        return steps

    def warm_argv(self, program, home):
        argv = list(program.argv)
        if program.chromium:
            argv.append(f"--user-data-dir={home / 'chromium-profile'}")
        return argv

    def timing_line(self, log_path):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            match = re.search(r"bench-timing: (.*)", log_path.read_text(errors="replace"))
            if match:
                return {k: float(v) for k, v in (item.split("=") for item in match.group(1).split())}
            time.sleep(0.05)
        raise HarnessError("nurt_timed wrote no timing line")

    def close(self, pid, window_id):
        """A user's close (WM_DELETE_WINDOW); True when the program ended by itself."""
        try:
            Window(self.session.display, window_id).close()
        except HarnessError:
            return False
        deadline = time.monotonic() + CLOSE_TIMEOUT_S
        while time.monotonic() < deadline:
            if not process_alive(pid):
                return True
            time.sleep(0.05)
        return False


STARTS = ("cold", "warm")

# ---- the profile -----------------------------------------------------------------------------

# What the programs write of their own steps (CLOCK_MONOTONIC seconds), by the step's name.
PROGRAM_STEPS = {
    "main_s": "main", "toolkit_s": "display and toolkit set up", "window_shown_s": "window built and shown",
    "view_s": "web view built", "load_s": "load asked",
    "context_s": "context made (its thread joined)", "loop_s": "loop's first event (display, toolkit, engine up)",
    "first_start_s": "first start done (window, web view, load asked)",
}
NAVIGATION_STEPS = ("requestStart", "responseStart", "responseEnd", "domInteractive", "domContentLoadedEventEnd",
                    "loadEventEnd")
# Added to each page in the profile only: after the load, the page's Navigation, Resource and
# Paint Timing go to the test server, whose report the bench reads.
PROFILE_SCRIPT = """<script>
addEventListener("load", () => setTimeout(() => {
  const entries = type => performance.getEntriesByType(type).map(e => e.toJSON());
  fetch("/report", {method: "POST", headers: {"Content-Type": "application/json"},
                    body: JSON.stringify({profile: {time_origin: performance.timeOrigin, navigation: entries("navigation"),
                                                    resource: entries("resource"), paint: entries("paint")}})});
}, 0));
</script>"""
ENGINE_PROCESSES = ("WebKitNetworkProcess", "WebKitWebProcess", "WebKitGPUProcess", "bwrap", "xdg-dbus-proxy")


def read_trace(path):
    """(wall-clock s, name) of each exec strace saw, the program's own first; the engine's
    processes and chromium's by their kind, the rest by their file name."""
    found = []
    for line in path.read_text(errors="replace").splitlines():
        match = re.match(r"\d+\s+(\d+\.\d+) execve\(\"([^\"]*)\", \[(.*?)\]", line)
        if not match or line.rstrip().endswith("= -1 ENOENT (No such file or directory)"):
            continue
        wall_s, path_text, args = float(match.group(1)), match.group(2), match.group(3)
        name = os.path.basename(path_text)
        kind = re.search(r"--type=([a-z-]+)", args)
        if kind:
            name = f"{name} --type={kind.group(1)}"
        found.append((wall_s, name))
    return found


def with_profile_script(files):
    out = {}
    for path, content in files.items():
        if isinstance(content, str):
            content = content.replace("</body>", PROFILE_SCRIPT + "</body>") if "</body>" in content \
                else content + PROFILE_SCRIPT
        out[path] = content
    return out


def profile(bench, programs, pages, runs, log):
    """Each program cold and warm on each page under strace, `runs` rounds: the steps of each
    start in ms from exec, medians over the rounds, by "page, start", then program, then step."""
    results = {f"{page}, {start}": {p.key: [] for p in programs} for page in pages for start in STARTS}
    for round_index in range(runs):
        turn = round_index % len(programs)
        order = programs[turn:] + programs[:turn]
        for page, files in pages.items():
            for path, content in with_profile_script(files).items():
                bench.session.server.set_page(path, content)
            for program in order:
                home = None
                for start in STARTS:
                    result = bench.run(program, settle=False, home=home, trace=True)
                    home = Path(result["home"])
                    results[f"{page}, {start}"][program.key].append(result["steps"])
                    log(f"  profile round {round_index + 1}/{runs} {page:8} {start} {program.label:34}"
                        f" {len(result['steps'])} steps, first paint {result['steps']['first paint (watch)']:7.1f} ms")
    table = {}
    for where, by_program in results.items():
        table[where] = {}
        for key, starts in by_program.items():
            names = {name for steps in starts for name in steps}
            table[where][key] = {name: median([steps[name] for steps in starts if name in steps]) for name in names}
    return table


def profile_table(table, programs, runs):
    out = [f"", f"NURT desktop profile — {runs} rounds; each step in ms from the program's exec (median over rounds;"
           " strace for the execs, the test server's clock for requests, the page's Navigation, Resource and Paint"
           " Timing, the window watch for map and first paint)"]
    for where, by_program in table.items():
        out.append("")
        out.append(f"page: {where}")
        out.append(f"  {'step':58}" + "".join(f" {p.label[:22]:>22}" for p in programs))
        names = {name for steps in by_program.values() for name in steps}
        def when(name):
            return min(v for steps in by_program.values() for n, v in steps.items() if n == name)
        for name in sorted(names, key=when):
            cells = "".join(f" {by_program[p.key][name]:22.1f}" if name in by_program[p.key] else f" {'-':>22}"
                            for p in programs)
            out.append(f"  {name[:58]:58}" + cells)
    return out


def whole_process(bench, programs, pages, runs, log):
    """Figures by "page, start" (start: cold or warm), then by program, one entry per round."""
    results = {f"{page}, {start}": {p.key: [] for p in programs} for page in pages for start in STARTS}
    for round_index in range(runs):
        turn = round_index % len(programs)
        order = programs[turn:] + programs[:turn]
        for page, files in pages.items():
            for path, content in files.items():
                bench.session.server.set_page(path, content)
            for program in order:
                home = None
                for start in STARTS:
                    began = time.monotonic()
                    result = bench.run(program, settle=not program.timing, home=home)
                    home = Path(result["home"])
                    results[f"{page}, {start}"][program.key].append(result)
                    log(f"  round {round_index + 1}/{runs} {page:8} {start} {program.label:34}"
                        f" mapped {result['mapped_ms']:7.1f} ms  painted {result['painted_ms']:7.1f} ms"
                        + (f"  PSS {result['pss_kib'] / 1024:6.1f} MiB" if "pss_kib" in result else "")
                        + f"  ({time.monotonic() - began:.1f} s)")
    return results


# ---- the bridge ------------------------------------------------------------------------------

def bridge(session, build, host, runs, log):
    page = (HERE / "pages" / "bridge.html").read_text().replace("@NURT_SERVICE_HOST@", host)
    session.server.set_page("/account", page)
    bare = str(build / "bench" / "bare_engine")
    cases = [
        ("nurt_local", "NURT, local page, granted plugin:app|name", [str(build / "bench" / "nurt_bridge_app")]),
        ("bare_local", "bare engine echo, local page", [bare, "--settings", "nurt", "--echo", "local://localhost/bridge.html"]),
        ("nurt_remote", "NURT, remote page, refused plugin:app|name", [str(build / "nurt")]),
        ("bare_remote", "bare engine echo, remote page", [bare, "--settings", "nurt", "--echo", f"https://{host}/account"]),
    ]
    results = {key: [] for key, _, _ in cases}
    for round_index in range(runs):
        for key, label, argv in cases:
            session.server.take_reports()
            app = session.launch(argv)
            try:
                report = session.server.wait_report(timeout=120).data
            finally:
                app.stop()
            serial = report["serial_ms"]
            figures = {
                "via_shell": report["via_shell"], "origin": report["origin"], "sample": report["sample"],
                "answered": report["answered"], "refused": report["refused"], "clock_step_ms": report["clock_step_ms"],
                "serial_calls": len(serial), "serial_mean_ms": report["serial_total_ms"] / len(serial),
                "serial_median_ms": median(serial), "serial_p99_ms": quantile(serial, 0.99),
                "in_flight": report["in_flight"], "bursts_ms": report["bursts_ms"],
                "calls_per_s": report["in_flight"] / (median(report["bursts_ms"]) / 1000),
            }
            results[key].append(figures)
            log(f"  bridge round {round_index + 1}/{runs} {label:44} serial median {figures['serial_median_ms']:.3f} ms"
                f" p99 {figures['serial_p99_ms']:.3f} ms mean {figures['serial_mean_ms']:.3f} ms,"
                f" {figures['calls_per_s']:,.0f} calls/s in flight; answered {report['answered']} refused {report['refused']}")
    return cases, results


# ---- in-process ------------------------------------------------------------------------------

GOOGLE_BENCHMARKS = ["context_bench", "asset_bench", "command_authority_bench", "bridge_road_bench"]


def google_benchmarks(build, log):
    rows = []
    for name in GOOGLE_BENCHMARKS:
        log(f"  {name}")
        out = subprocess.run([str(build / "bench" / name), "--benchmark_format=json", "--benchmark_repetitions=5",
                              "--benchmark_min_time=0.2", "--benchmark_report_aggregates_only=true"],
                             capture_output=True, text=True, timeout=300, check=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("aggregate_name") not in ("median", "stddev"):
                continue
            unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            key = (name, b["run_name"])
            if b["aggregate_name"] == "median":
                rows.append({"program": name, "benchmark": b["run_name"], "median_us": b["real_time"] * unit,
                             "cpu_median_us": b["cpu_time"] * unit})
            else:
                for row in rows:
                    if (row["program"], row["benchmark"]) == key:
                        row["stddev_us"] = b["real_time"] * unit
    return rows


# ---- the table -------------------------------------------------------------------------------

def paired_ratio(values, references):
    ratios = [v / r for v, r in zip(values, references) if r]
    return median(ratios)


def fmt_ms(v):
    return f"{v:8.1f}" if v is not None else "       -"


def summarise(whole, programs, reference_key):
    summary = {}
    for page, by_program in whole.items():
        summary[page] = {}
        reference = by_program[reference_key]
        for program in programs:
            runs = by_program[program.key]
            row = {"runs": len(runs)}
            for figure in ("mapped_ms", "painted_ms", "pss_kib"):
                values = [r[figure] for r in runs if figure in r]
                if not values:
                    continue
                references = [r[figure] for r in reference if figure in r]
                row[figure] = {"median": median(values), "iqr": spread(values), "min": min(values), "max": max(values),
                               "ratio_to_bare": paired_ratio(values, references)}
            for figure in ("context_creation_us", "context_step_us", "first_start_us"):
                values = [r[figure] for r in runs if figure in r]
                if values:
                    row[figure] = {"median": median(values), "iqr": spread(values)}
            summary[page][program.key] = row
    return summary


def versus(summary, page, key, other, figure, plus=0.0):
    """Median over rounds of program `key`'s figure over `other`'s (+ `plus` on the other side)."""
    return summary[page][key][figure]["median"] / (summary[page][other][figure]["median"] + plus)


def paired_versus(whole, page, key, other, figure, plus=0.0):
    mine = [r[figure] for r in whole[page][key]]
    theirs = [r[figure] + plus for r in whole[page][other]]
    return paired_ratio(mine, theirs)


def table(whole, summary, programs, bridge_cases, bridge_results, google, runs, bridge_runs, reference_label):
    out = []
    w = out.append
    w("")
    w(f"NURT desktop benchmarks — whole processes: {runs} interleaved rounds per page; median [interquartile range];"
      f" ×: median of the per-round ratios to {reference_label}")
    for page in summary:
        w("")
        w(f"page: {page} (https, test server in the private namespace)")
        w(f"  {'program':36} {'window mapped (ms)':>28} {'first paint (ms)':>28} {'memory PSS (MiB)':>28}")
        for program in programs:
            row = summary[page][program.key]
            cells = []
            for figure, scale in (("mapped_ms", 1), ("painted_ms", 1), ("pss_kib", 1 / 1024)):
                f = row.get(figure)
                if f is None:
                    cells.append(f"{'-':>28}")
                    continue
                cells.append(f"{f['median'] * scale:9.1f} [{f['iqr'] * scale:6.1f}] ×{f['ratio_to_bare']:5.2f}   ")
            w(f"  {program.label:36} " + " ".join(cells))
        timed = summary[page].get("nurt_timed", {})
        if "first_start_us" in timed:
            w(f"  NURT start-up steps (nurt_timed): context creation {timed['context_creation_us']['median']:.1f} µs,"
              f" context step with its thread {timed['context_step_us']['median']:.1f} µs,"
              f" first start {timed['first_start_us']['median'] / 1000:.1f} ms")

    if not bridge_cases:
        return out
    w("")
    w(f"bridge: {bridge_runs} rounds; {2000} serial calls and bursts of 3,000 in flight per round; medians over rounds")
    w(f"  {'case':46} {'serial median':>14} {'serial p99':>11} {'serial mean':>12} {'calls/s, 3000 in flight':>24}"
      f"  {'× bare echo (median, calls/s)':>30}")
    references = {"nurt_local": "bare_local", "nurt_remote": "bare_remote"}
    for key, label, _ in bridge_cases:
        rs = bridge_results[key]
        ratio = ""
        if key in references:
            bare = bridge_results[references[key]]
            ratio = (f"{paired_ratio([r['serial_median_ms'] for r in rs], [r['serial_median_ms'] for r in bare]):9.2f}"
                     f" {paired_ratio([r['calls_per_s'] for r in rs], [r['calls_per_s'] for r in bare]):9.2f}")
        w(f"  {label:46} {median([r['serial_median_ms'] for r in rs]):11.3f} ms {median([r['serial_p99_ms'] for r in rs]):8.3f} ms"
          f" {median([r['serial_mean_ms'] for r in rs]):9.3f} ms {median([r['calls_per_s'] for r in rs]):21,.0f}  {ratio:>30}")
    step = median([r["clock_step_ms"] for rs in bridge_results.values() for r in rs])
    w(f"  (performance.now() step seen by the pages: {step * 1000:.0f} µs)")

    w("")
    w("in process (Google Benchmark, median of 5 repetitions)")
    w(f"  {'':70} {'real time':>12}    {'CPU time':>12}")
    for row in google:
        w(f"  {row['program'] + ' ' + row['benchmark']:70} {row['median_us']:12.3f} µs {row['cpu_median_us']:12.3f} µs")
    return out


def targets(whole, summary, bridge_results, google):
    """Each target of the benchmarks with its measured ratio, per page."""
    checks = []

    def add(what, value, limit, higher_is_better=False):
        if value is None:
            checks.append({"target": what, "value": None, "limit": limit, "met": False,
                           "higher_is_better": higher_is_better})
            return
        met = value >= limit if higher_is_better else value <= limit
        checks.append({"target": what, "value": value, "limit": limit, "met": met, "higher_is_better": higher_is_better})

    for page in summary:
        add(f"{page}: window mapped, NURT / bare engine", paired_versus(whole, page, "nurt", "bare_nurt", "mapped_ms"), 1.05)
        add(f"{page}: window mapped, NURT / chromium --app", paired_versus(whole, page, "nurt", "chromium", "mapped_ms"), 0.7)
        add(f"{page}: first paint, NURT / bare engine", paired_versus(whole, page, "nurt", "bare_nurt", "painted_ms"), 1.05)
        add(f"{page}: first paint, NURT / chromium --app", paired_versus(whole, page, "nurt", "chromium", "painted_ms"), 1.0)
        add(f"{page}: memory, NURT / (1.05 × bare engine + 2 MiB)",
            paired_ratio([r["pss_kib"] for r in whole[page]["nurt"]],
                         [1.05 * r["pss_kib"] + 2048 for r in whole[page]["bare_nurt"]]), 1.0)
        add(f"{page}: memory, NURT / chromium --app", paired_versus(whole, page, "nurt", "chromium", "pss_kib"), 0.7)
    nurt = bridge_results["nurt_local"]
    bare = bridge_results["bare_local"]
    add("bridge: serial round trip (median), NURT / bare echo",
        paired_ratio([r["serial_median_ms"] for r in nurt], [r["serial_median_ms"] for r in bare]), 1.2)
    add("bridge: serial round trip (mean), NURT / bare echo",
        paired_ratio([r["serial_mean_ms"] for r in nurt], [r["serial_mean_ms"] for r in bare]), 1.2)
    # Calls in flight are bounded by the engine's own scheme road, which varies by machine:
    # the mirror of the serial targets, as a share of the bare echo's rate in the same rounds.
    add("bridge: calls/s with 3,000 in flight, NURT / bare echo",
        paired_ratio([r["calls_per_s"] for r in nurt], [r["calls_per_s"] for r in bare]), 0.85, higher_is_better=True)
    creation = [row for row in google if row["benchmark"] == "BM_CreateApplicationContext"]
    add("context creation, µs (in process, real time)", creation[0]["median_us"] if creation else None, 100)
    return checks


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--bridge-runs", type=int, default=5)
    parser.add_argument("--out", type=Path, default=HERE / "results.json")
    parser.add_argument("--skip-google", action="store_true", help="leave out the in-process benchmarks")
    parser.add_argument("--profile", action="store_true",
                        help="instead of the benchmarks: the steps of each start from exec, for NURT, the bare engine"
                             " with NURT's settings and chromium --app, cold and warm, --runs rounds (strace)")
    parser.add_argument("--compare", type=Path, metavar="PATH",
                        help="another NURT executable, run as \"NURT, before\" beside this build's")
    parser.add_argument("--programs", metavar="KEYS",
                        help="comma-separated keys of the programs to run (whole processes only, no targets)")
    args = parser.parse_args()
    if not 1 <= args.runs <= 100 or not 1 <= args.bridge_runs <= 100:
        parser.error("--runs and --bridge-runs take 1 to 100")
    if args.profile and (args.compare or args.programs):
        parser.error("--compare and --programs are for the benchmarks, not the profile")
    build = args.build.resolve()
    cache = (build / "CMakeCache.txt").read_text()
    host = re.search(r"^NURT_SERVICE_HOST:STRING=(.*)$", cache, re.MULTILINE).group(1)

    def log(text):
        print(text, file=sys.stderr, flush=True)

    began = time.monotonic()
    load_before = os.getloadavg()
    url = f"https://{host}/account"
    bare = str(build / "bench" / "bare_engine")
    programs = [
        Program("bare_engine", "bare engine, engine defaults", [bare, "--settings", "engine", url]),
        Program("bare_nurt", "bare engine, NURT's settings", [bare, "--settings", "nurt", url]),
        Program("nurt", "NURT", [str(build / "nurt")]),
        # The sandbox's cost: the same NURT with the engine's own switch that turns it off.
        Program("nurt_unfenced", "NURT, sandbox off", [str(build / "nurt")],
                env={"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"}),
        Program("chromium", "chromium --app", ["chromium", f"--app={url}"] + CHROMIUM_FLAGS, chromium=True),
        Program("bare_never", "bare engine, acceleration never", [bare, "--settings", "nurt", "--acceleration", "never", url]),
        Program("nurt_timed", "NURT, timing build", [str(build / "bench" / "nurt_timed")], timing=True),
    ]
    if args.compare:
        programs.insert(programs.index(next(p for p in programs if p.key == "nurt")),
                        Program("nurt_before", "NURT, before", [str(args.compare.resolve())]))
    reference_key = "bare_nurt"
    if args.programs:
        keys = args.programs.split(",")
        unknown = [k for k in keys if k not in {p.key for p in programs}]
        if unknown:
            parser.error(f"--programs: no program {', '.join(unknown)}; there are {', '.join(p.key for p in programs)}")
        programs = [p for p in programs if p.key in keys]
        reference_key = next((k for k in ("nurt_before", "bare_nurt") if k in keys), programs[0].key)
    google = []
    if not args.skip_google and not args.profile and not args.programs:
        log("in-process benchmarks")
        google = google_benchmarks(build, log)
    offline = (build / "offline" / "frontend" / "index.html").read_text()
    pages = {
        "offline": {"/account": offline},
        "account": {"/account": (HERE / "pages" / "account.html").read_text(),
                    "/account.css": Page((HERE / "pages" / "account.css").read_bytes(), "text/css; charset=utf-8"),
                    "/account.js": Page((HERE / "pages" / "account.js").read_bytes(), "text/javascript; charset=utf-8")},
    }
    lifetime = 60 + args.runs * 400 + args.bridge_runs * 200
    if args.profile:
        chosen = [p for key in ("bare_nurt", "nurt_timed", "chromium") for p in programs if p.key == key]
        with Session(host=host, pages={}, server_lifetime=lifetime) as session, \
                tempfile.TemporaryDirectory(prefix="nurt-profile-") as homes:
            log(f"profile, {args.runs} rounds (display {session.display.name})")
            steps = profile(Bench(session, build, Path(homes), log), chosen, pages, args.runs, log)
        print("\n".join(profile_table(steps, chosen, args.runs)))
        out = args.out.with_name("profile.json")
        out.write_text(json.dumps({"host": host, "runs": args.runs, "profile": steps,
                                   "programs": {p.key: {"label": p.label, "argv": p.argv} for p in chosen}}, indent=1))
        print(f"\n{time.monotonic() - began:.0f} s; results in {out}")
        return
    with Session(host=host, pages={}, server_lifetime=lifetime) as session, \
            tempfile.TemporaryDirectory(prefix="nurt-bench-") as homes:
        log(f"whole processes, {args.runs} rounds (display {session.display.name})")
        whole = whole_process(Bench(session, build, Path(homes), log), programs, pages, args.runs, log)
        bridge_cases, bridge_results = [], {}
        if not args.programs:
            log(f"bridge, {args.bridge_runs} rounds")
            bridge_cases, bridge_results = bridge(session, build, host, args.bridge_runs, log)

    summary = summarise(whole, programs, reference_key)
    reference_label = next(p.label for p in programs if p.key == reference_key)
    lines = table(whole, summary, programs, bridge_cases, bridge_results, google, args.runs, args.bridge_runs,
                  reference_label)
    checks = [] if args.programs else targets(whole, summary, bridge_results, google)
    if checks:
        lines.append("")
        lines.append("targets")
    for c in checks:
        value = "-" if c["value"] is None else f"{c['value']:,.3f}" if c["value"] < 1000 else f"{c['value']:,.0f}"
        sign = "≥" if c["higher_is_better"] else "≤"
        lines.append(f"  {'met   ' if c['met'] else 'MISSED'} {c['target']:58} {value:>10}  (target {sign} {c['limit']:,})")
    one_shot = [row for row in google if row["benchmark"] == "BM_BareOneShot"]
    if one_shot:
        lines.append(f"  (beside it in the same run: the bare one-shot decode of the offline page, {one_shot[0]['median_us']:.3f} µs)")
    load_after = os.getloadavg()
    lines.append(f"\nload average of the machine: {load_before[0]:.1f} at the start, {load_after[0]:.1f} at the end"
                 f" ({os.cpu_count()} cores); other work on it widens every spread")
    lines.append(f"{time.monotonic() - began:.0f} s; results in {args.out}")
    print("\n".join(lines))
    args.out.write_text(json.dumps({
        "host": host, "load_average": [load_before, load_after], "runs": args.runs, "bridge_runs": args.bridge_runs, "summary": summary, "targets": checks,
        "whole_process": whole, "bridge": bridge_results, "google_benchmark": google,
        "programs": {p.key: {"label": p.label, "argv": p.argv} for p in programs},
    }, indent=1))


if __name__ == "__main__":
    main()
