#!/usr/bin/env python3
"""Packs a folder into a zip whose bytes depend only on the files' contents
and names: the folder's own name as the top entry, entries sorted by name,
fixed modes (folders 755, files 644), every time stamp SOURCE_DATE_EPOCH (in
UTC; the zip clock starts in 1980), no extra fields.

    zip.py FOLDER OUT.zip
"""
import os
import sys
import time
import zipfile

FOLDER_MODE = 0o040755
FILE_MODE = 0o100644
ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold


def entries(folder):
    top = os.path.basename(os.path.normpath(folder))
    found = []
    for path, _, files in os.walk(folder):
        rel = os.path.relpath(path, folder)
        name = top if rel == "." else top + "/" + rel.replace(os.sep, "/")
        found.append((name + "/", None))
        found += [(name + "/" + f, os.path.join(path, f)) for f in files]
    return sorted(found)


def main():
    folder, out = sys.argv[1], sys.argv[2]
    stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), ZIP_EPOCH))[:6]
    with zipfile.ZipFile(out + ".part", "w") as z:
        for name, path in entries(folder):
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix, so that the modes below count
            if path is None:
                info.external_attr = (FOLDER_MODE << 16) | 0x10  # 0x10: MS-DOS folder
                z.writestr(info, b"")
            else:
                info.external_attr = FILE_MODE << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    z.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
