"""The Python module against kxvalidate, and kxvfix.dask on two workers against one.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_bench.py KXVALIDATE CORPUS RUNS

module: kxvfix.validate(CORPUS) in one process (the plug-in loaded once), against
kxvalidate -q CORPUS run as a program, and python3 importing kxvfix and validating CORPUS
as a program. dask: eight copies of CORPUS on local clusters of one and of two worker
processes of one thread, both started before the rounds. Rounds interleave; figures are
medians. Prints Markdown table rows.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import distributed

import kxvfix
import kxvfix.dask


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def module_rounds(kxvalidate, corpus, runs):
    in_module = "import kxvfix, sys; kxvfix.validate(sys.argv[1])"
    times = {"program": [], "call": [], "python": []}
    for _ in range(runs):
        times["program"].append(seconds(lambda: subprocess.run(
            [kxvalidate, "-q", corpus], stdout=subprocess.DEVNULL, check=False)))
        times["call"].append(seconds(lambda: kxvfix.validate(corpus)))
        times["python"].append(seconds(lambda: subprocess.run(
            [sys.executable, "-c", in_module, corpus], check=True)))
    return {k: statistics.median(v) for k, v in times.items()}


def dask_rounds(paths, runs):
    # Both clusters up at once, their rounds interleaved: the machine's load drifts.
    clusters = {n: distributed.LocalCluster(n_workers=n, processes=True, threads_per_worker=1,
                                            dashboard_address=None) for n in (1, 2)}
    clients = {n: distributed.Client(cluster) for n, cluster in clusters.items()}
    try:
        for n, client in clients.items():
            kxvfix.dask.validate(paths[:n], client=client)  # each worker loads once
        times = {n: [] for n in clients}
        for _ in range(runs):
            for n, client in clients.items():
                times[n].append(seconds(lambda: kxvfix.dask.validate(paths, client=client)))
        return {n: statistics.median(t) for n, t in times.items()}
    finally:
        for n in clients:
            clients[n].close()
            clusters[n].close()


def main(kxvalidate, corpus, runs):
    runs = int(runs)
    megabytes = os.path.getsize(corpus) / 1e6
    kxvfix.validate(corpus)  # warms the page cache and the plug-in
    m = module_rounds(kxvalidate, corpus, runs)
    print("| %.0f MB corpus | seconds | MB/s | against kxvalidate |" % megabytes)
    print("|---|---|---|---|")
    print("| kxvalidate -q (program) | %.3f | %.0f | 1.00 |" % (m["program"],
                                                              megabytes / m["program"]))
    for label, key in (("kxvfix.validate (one call)", "call"),
                       ("python3 -c 'import kxvfix; validate' (program)", "python")):
        print("| %s | %.3f | %.0f | %.2fx the time |" % (label, m[key], megabytes / m[key],
                                                        m[key] / m["program"]))
    with tempfile.TemporaryDirectory() as scratch:
        paths = []
        for i in range(8):
            paths.append(os.path.join(scratch, "file-%d.fix" % i))
            shutil.copyfile(corpus, paths[-1])
        d = dask_rounds(paths, runs)
    print()
    print("| kxvfix.dask, 8 files of %.0f MB | seconds | speed-up |" % megabytes)
    print("|---|---|---|")
    print("| 1 worker | %.3f | 1.00 |" % d[1])
    print("| 2 workers | %.3f | %.2fx |" % (d[2], d[1] / d[2]))
    print("\nmedians of %d interleaved rounds" % runs)


if __name__ == "__main__":
    main(*sys.argv[1:])
