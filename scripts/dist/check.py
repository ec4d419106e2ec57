#!/usr/bin/env python3
"""Checks a bundle that make dist wrote, and its unpacked copy: the zip's
entries (sorted, fixed modes, the commit's time), SHA256SUMS naming every
other file, and the version resource of each program (read with pefile).

    check.py BUNDLE.zip UNPACKED_FOLDER VERSION

Prints one line per program; exit code 1 with the reasons on a fault.
"""
import os
import sys
import time
import zipfile

import pefile

PRODUCT = "Veltaneスタート"
# Each program's description; each is shipped at the top and in example\ too.
PROGRAMS = {
    "Start.exe": "Veltaneスタート",
    "lexmend.exe": "lexmend UIテキスト書き換え",
    "titlecheck.exe": "titlecheck インストールフォルダーの検査",
}
IN_EXAMPLE = ("Start.exe", "lexmend.exe")

faults = []


def expect(ok, what):
    if not ok:
        faults.append(what)
    return ok


def check_zip(path, version):
    top = "veltane-start-" + version
    expect(os.path.basename(path) == top + ".zip", f"{path}: not named {top}.zip")
    stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
    stamp = stamp[:5] + (stamp[5] // 2 * 2,)  # a zip's clock counts in steps of 2 s
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
    names = [i.filename for i in infos]
    expect(names == sorted(names), "zip entries are not sorted by name")
    for i in infos:
        expect(i.filename.split("/")[0] == top, f"{i.filename}: outside {top}/")
        expect(i.date_time == stamp, f"{i.filename}: time {i.date_time}, not {stamp}")
        mode = i.external_attr >> 16
        expect(mode == (0o040755 if i.is_dir() else 0o100644), f"{i.filename}: mode {mode:o}")
        expect(not i.extra, f"{i.filename}: extra fields")


def check_sums(folder):
    listed = []
    with open(os.path.join(folder, "SHA256SUMS"), encoding="utf-8") as f:
        for line in f:
            listed.append(line.rstrip("\n").split("  ", 1)[1])
    present = sorted(
        os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
        for d, _, files in os.walk(folder)
        for f in files
        if not (d == folder and f == "SHA256SUMS")
    )
    expect(listed == present,
           f"SHA256SUMS leaves out {sorted(set(present) - set(listed))}, "
           f"names {sorted(set(listed) - set(present))} that the bundle lacks, "
           f"or is not sorted")


def check_program(path, description, version):
    name = os.path.basename(path)
    numbers = [int(n) for n in version.split(".")] + [0]
    pe = pefile.PE(path)
    stamp = pe.FILE_HEADER.TimeDateStamp
    expect(stamp == 0, f"{path}: link time {stamp}")
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                expect(table.LangID.lower() == b"041103a4", f"{path}: string table {table.LangID}")
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    wanted = {
        "FileDescription": description,
        "FileVersion": version,
        "InternalName": name[: -len(".exe")],
        "OriginalFilename": name,
        "ProductName": PRODUCT,
        "ProductVersion": version,
    }
    expect(strings == wanted, f"{path}: version strings {strings}, not {wanted}")
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
    if expect(fixed is not None, f"{path}: no fixed version information"):
        ms = (numbers[0] << 16) | numbers[1]
        ls = (numbers[2] << 16) | numbers[3]
        got = (fixed.FileVersionMS, fixed.FileVersionLS, fixed.ProductVersionMS, fixed.ProductVersionLS)
        expect(got == (ms, ls, ms, ls), f"{path}: fixed versions {got}")
        print(f"   {os.path.relpath(path)}: {strings.get('FileDescription')}, "
              f"{strings.get('ProductName')} {strings.get('ProductVersion')}, "
              f"file version {'.'.join(map(str, numbers))}, PE time stamp {stamp}")


def main():
    zip_path, folder, version = sys.argv[1:4]
    check_zip(zip_path, version)
    check_sums(folder)
    for name, description in PROGRAMS.items():
        check_program(os.path.join(folder, name), description, version)
        if name in IN_EXAMPLE:
            check_program(os.path.join(folder, "example", name), description, version)
    for fault in faults:
        print("   FAULT:", fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
