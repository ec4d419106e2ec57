#!/usr/bin/env python3
"""Times titlecheck over large lexmend.dat files, each text found in its
block so that nothing is reported and every block is followed through:

- 200,000 ASCII records in 10,000 blocks of 20 (about 6 MB), and the same
  records in one block: each run's wall time and peak memory, and medians;
- a Shift-JIS script of 100,000 blocks with ten records each (about 40 MB),
  against `iconv -f CP932 -t UTF-8` decoding the same file, in turns in the
  same run: the ratios peak memory / file size (bound: 3) and wall time /
  iconv's wall time (bound: 15), medians over the runs;
- a Shift-JIS script of 100,000 blocks of ten records (about 41 MB) whose
  every replacement is longer than its text: 1,000,000 findings, in each
  output format (text, json, sarif), the same ratios against iconv.

    titlecheck_bench.py PROGRAM INSTALL_FOLDER [RUNS] [--wine WINE_RUN EXE]

With --wine, EXE (titlecheck.exe) is also run through the WINE_RUN script
over the 40 MB script: its peak memory / file size. That peak is the Wine
process's own, Wine's libraries included.
Exits 1 when a ratio is beyond its bound.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

MEMORY_BOUND = 3.0
TIME_BOUND = 15.0


def write_ascii_script(path, blocks, records):
    lines = ["!GAME = Veltane"]
    for b in range(blocks):
        lines.append("!SJIS = element_text_%05d" % b)
        for r in range(records):
            lines.append("menu_text_%05d_%06d = Menu %02d" % (b, r, r % 100))
        lines.append("!END")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_sjis_blocks(path, blocks, records, record):
    """Shift-JIS blocks of Japanese element texts, `record` % (block, index,
    index) giving each record line."""
    with open(path, "wb") as f:
        f.write("!GAME = Veltane\r\n".encode("cp932"))
        for b in range(blocks):
            block = ["!SJIS = 設定画面の要素テキスト%05d" % b]
            for r in range(records):
                block.append(record % (b, r, r))
            block.append("!END")
            f.write(("\r\n".join(block) + "\r\n").encode("cp932"))


def write_sjis_script(path, blocks=100000, records=10):
    """About 40 MB of Shift-JIS: element texts and records in Japanese."""
    write_sjis_blocks(path, blocks, records, "メニュー項%05d_%02d = 項目%02dを開く")


def write_overrun_script(path, blocks=100000, records=10):
    """About 41 MB of Shift-JIS whose every record overruns its text."""
    write_sjis_blocks(path, blocks, records, "項目%05d_%02d = 項目%02dを開く設定画面")


def write_in_child(kind, path, *counts):
    """Writes a script in a child process: a child's peak memory counts the
    parent's from before the child's exec, so this process stays small."""
    subprocess.run([sys.executable, os.path.abspath(__file__), "--write", kind, path]
                   + [str(c) for c in counts], check=True)


def run_once(command, stdout=subprocess.DEVNULL):
    """(exit code, wall seconds, peak KiB) of one run."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    return os.waitstatus_to_exitcode(status), wall, usage.ru_maxrss


def titlecheck_runs(program, script, folder, runs, name, options=(), expected=0):
    walls, peaks = [], []
    for _ in range(runs):
        code, wall, peak = run_once([program] + list(options) + ["--script", script, folder])
        if code != expected:
            sys.exit("titlecheck exited %d over the %s script, not %d" % (code, name, expected))
        walls.append(wall)
        peaks.append(peak)
    return walls, peaks


def small_cases(program, folder, runs, work):
    script = os.path.join(work, "lexmend.dat")
    for name, blocks, records in (("10,000 blocks", 10000, 20), ("one block", 1, 200000)):
        write_in_child("ascii", script, blocks, records)
        size = os.path.getsize(script)
        walls, peaks = titlecheck_runs(program, script, folder, runs, name)
        print("%s, %d bytes: wall %s s, median %.2f s; peak %d KiB (%.1f x the file)"
              % (name, size, " ".join("%.2f" % w for w in walls), statistics.median(walls),
                 statistics.median(peaks), statistics.median(peaks) * 1024 / size))


def iconv_once(script):
    with open(os.devnull, "wb") as null:
        code, wall, _ = run_once(["iconv", "-f", "CP932", "-t", "UTF-8", script], null)
    if code != 0:
        sys.exit("iconv could not decode the script (exit %d)" % code)
    return wall


def overrun_case(program, folder, runs, work):
    """Every record a finding: the findings are written as they are made, so
    that neither memory nor time grows with more than the file."""
    script = os.path.join(work, "overrun.dat")
    write_in_child("overrun", script)
    size = os.path.getsize(script)
    print("100,000 blocks of ten records, each replacement longer than its text, %d bytes "
          "of Shift-JIS (1,000,000 findings):" % size)
    within = True
    for output in ("text", "json", "sarif"):
        walls, peaks, iconv_walls = [], [], []
        for _ in range(runs):
            w, p = titlecheck_runs(program, script, folder, 1, "overrunning",
                                   ("--format", output), 2)
            walls += w
            peaks += p
            iconv_walls.append(iconv_once(script))
        memory = statistics.median(peaks) * 1024 / size
        speed = statistics.median(walls) / statistics.median(iconv_walls)
        print("  --format %s: titlecheck wall %s s, median %.2f s; iconv median %.2f s; "
              "peak %d KiB" % (output, " ".join("%.2f" % w for w in walls),
                               statistics.median(walls), statistics.median(iconv_walls),
                               statistics.median(peaks)))
        print("    peak memory / file: %.2f (bound %.0f); time / iconv's time: %.1f (bound %.0f)"
              % (memory, MEMORY_BOUND, speed, TIME_BOUND))
        within = within and memory <= MEMORY_BOUND and speed <= TIME_BOUND
    return within


def large_case(program, folder, runs, work, wine):
    script = os.path.join(work, "large.dat")
    write_in_child("sjis", script)
    size = os.path.getsize(script)
    walls, peaks, iconv_walls = [], [], []
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            w, p = titlecheck_runs(program, script, folder, 1, "40 MB")
            walls += w
            peaks += p
            code, wall, _ = run_once(["iconv", "-f", "CP932", "-t", "UTF-8", script], null)
            if code != 0:
                sys.exit("iconv could not decode the script (exit %d)" % code)
            iconv_walls.append(wall)
    memory = statistics.median(peaks) * 1024 / size
    speed = statistics.median(walls) / statistics.median(iconv_walls)
    print("100,000 blocks of ten records, %d bytes of Shift-JIS:" % size)
    print("  titlecheck wall %s s, median %.2f s; iconv -f CP932 -t UTF-8 wall %s s, median %.2f s"
          % (" ".join("%.2f" % w for w in walls), statistics.median(walls),
             " ".join("%.2f" % w for w in iconv_walls), statistics.median(iconv_walls)))
    print("  peak memory / file: %.2f (bound %.0f); time / iconv's time: %.1f (bound %.0f)"
          % (memory, MEMORY_BOUND, speed, TIME_BOUND))
    within = memory <= MEMORY_BOUND and speed <= TIME_BOUND
    if wine:
        wine_run, exe = wine
        wine_folder = "Z:" + os.path.abspath(folder).replace("/", "\\")
        wine_script = "Z:" + script.replace("/", "\\")
        code, wall, peak = run_once([wine_run, exe, "--script", wine_script, wine_folder])
        if code != 0:
            sys.exit("titlecheck.exe found something in the 40 MB script (exit %d)" % code)
        wine_memory = peak * 1024 / size
        print("  titlecheck.exe under Wine: wall %.2f s, peak %d KiB (Wine's own libraries "
              "included); peak memory / file: %.2f (bound %.0f)"
              % (wall, peak, wine_memory, MEMORY_BOUND))
        within = within and wine_memory <= MEMORY_BOUND
    return within


def main():
    args = sys.argv[1:]
    if args[0] == "--write":
        if args[1] == "ascii":
            write_ascii_script(args[2], int(args[3]), int(args[4]))
        elif args[1] == "overrun":
            write_overrun_script(args[2])
        else:
            write_sjis_script(args[2])
        return
    wine = None
    if "--wine" in args:
        at = args.index("--wine")
        wine = (args[at + 1], args[at + 2])
        del args[at:at + 3]
    program, folder = args[0], args[1]
    runs = int(args[2]) if len(args) > 2 else 5
    with tempfile.TemporaryDirectory() as work:
        small_cases(program, folder, runs, work)
        within = large_case(program, folder, runs, work, wine)
        within = overrun_case(program, folder, runs, work) and within
        if not within:
            print("a ratio is beyond its bound")
            sys.exit(1)


if __name__ == "__main__":
    main()
