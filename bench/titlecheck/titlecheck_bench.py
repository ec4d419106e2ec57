#!/usr/bin/env python3
"""Times titlecheck over a large lexmend.dat: 200,000 records in 10,000
blocks of 20 (about 6 MB), against the same records in one block, each text
found in its block so that nothing is reported and every block is followed
through. Prints each run's wall time and peak memory, and their medians.
    titlecheck_bench.py PROGRAM INSTALL_FOLDER [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def write_script(path, blocks, records):
    lines = ["!GAME = Veltane"]
    for b in range(blocks):
        lines.append("!SJIS = element_text_%05d" % b)
        for r in range(records):
            lines.append("menu_text_%05d_%06d = Menu %02d" % (b, r, r % 100))
        lines.append("!END")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def run_once(program, script, folder):
    """(exit code, wall seconds, peak KiB) of one run."""
    start = time.monotonic()
    child = subprocess.Popen([program, "--script", script, folder], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, wall, usage.ru_maxrss


def main():
    program, folder = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "lexmend.dat")
        for name, blocks, records in (("10,000 blocks", 10000, 20), ("one block", 1, 200000)):
            write_script(script, blocks, records)
            size = os.path.getsize(script)
            walls, peaks = [], []
            for _ in range(runs):
                code, wall, peak = run_once(program, script, folder)
                if code != 0:
                    sys.exit("titlecheck found something in the %s script (exit %d)" % (name, code))
                walls.append(wall)
                peaks.append(peak)
            print("%s, %d bytes: wall %s s, median %.2f s; peak %d KiB (%.1f x the file)"
                  % (name, size, " ".join("%.2f" % w for w in walls), statistics.median(walls),
                     statistics.median(peaks), statistics.median(peaks) * 1024 / size))


if __name__ == "__main__":
    main()
