#!/usr/bin/env python3
# `dalvesto-tool create` of a client-year beside copying the finished folder with `cp -r`,
# each run 15 times in turn (median and best). Run by hand after a build:
#   bench/xbase/create_vs_copy.py BUILD_DIR [OTHER_DALVESTO_TOOL ...]
# BUILD_DIR/program is copied to a temporary program folder first. Target: within 5x.
import os, shutil, statistics, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else 'build'
tools = [os.path.abspath(t) for t in [os.path.join(build, 'bin', 'dalvesto-tool')] + sys.argv[2:]]
work = tempfile.mkdtemp()
try:
    prog = os.path.join(work, 'program')
    shutil.copytree(os.path.join(build, 'program'), prog)
    os.chdir(prog)

    def run(cmd):
        t = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        return time.perf_counter() - t

    times = {}
    for _ in range(15):
        for tool in tools:
            shutil.rmtree('00115', ignore_errors=True)
            times.setdefault(tool, []).append(run([tool, 'create', '.', '001', '2015']))
        shutil.rmtree(os.path.join(work, 'copy'), ignore_errors=True)
        times.setdefault('cp -r', []).append(run(['cp', '-r', '00115', os.path.join(work, 'copy')]))
    copy = statistics.median(times['cp -r'])
    for name, v in times.items():
        m = statistics.median(v)
        print('%-50s median %6.1f ms  best %6.1f ms  %5.1fx the copy' % (name, m * 1000, min(v) * 1000, m / copy))
finally:
    shutil.rmtree(work, ignore_errors=True)
