"""The Python module against kxvalidate, and kxvfix.dask on two workers against one.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_bench.py KXVALIDATE CORPUS RUNS

module: kxvfix.validate(CORPUS) in one process (the plug-in loaded once), against
kxvalidate -q CORPUS run as a program, and python3 importing kxvfix and validating CORPUS
as a program. dask: eight copies of CORPUS on a local cluster of two worker processes of
one thread, validated on one of them and on both. Rounds interleave; figures are
medians. Prints Markdown table rows.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import dask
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


def _warm(path):
    kxvfix.validate(path)


def dask_rounds(kxvalidate, paths, runs):
    # One cluster of two workers, the one-worker rounds held to one of them: both kinds of
    # round share the same processes, and their rounds interleave as the machine's load drifts.
    cluster = distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                       dashboard_address=None)
    client = distributed.Client(cluster)
    try:
        client.run(_warm, paths[0])  # every worker loads the plug-in before the rounds
        one = sorted(client.scheduler_info()["workers"])[:1]
        times = {1: [], 2: [], "-j 1": [], "-j 2": []}
        for _ in range(runs):
            with dask.annotate(workers=one, allow_other_workers=False):
                times[1].append(seconds(lambda: kxvfix.dask.validate(paths, client=client)))
            times[2].append(seconds(lambda: kxvfix.dask.validate(paths, client=client)))
            for jobs in ("-j 1", "-j 2"):  # the same files without Dask: the machine's floor
                times[jobs].append(seconds(lambda: subprocess.run(
                    [kxvalidate, "-q", *jobs.split(), *paths], stdout=subprocess.DEVNULL,
                    check=False)))
        return {n: statistics.median(t) for n, t in times.items()}
    finally:
        client.close()
        cluster.close()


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
        d = dask_rounds(kxvalidate, paths, runs)
    print()
    print("| kxvfix.dask, 8 files of %.0f MB | seconds | speed-up |" % megabytes)
    print("|---|---|---|")
    print("| 1 worker | %.3f | 1.00 |" % d[1])
    print("| 2 workers | %.3f | %.2fx |" % (d[2], d[1] / d[2]))
    print("| kxvalidate -j 1 (program) | %.3f | |" % d["-j 1"])
    print("| kxvalidate -j 2 (program) | %.3f | %.2fx |" % (d["-j 2"], d["-j 1"] / d["-j 2"]))
    print("\nmedians of %d interleaved rounds" % runs)


if __name__ == "__main__":
    main(*sys.argv[1:])
