#!/usr/bin/env python3
"""Builds the hostile archives of the zip extraction tests into one folder.

    make_hostile_zips.py <folder>

Archives are made with Python's zipfile, or with Info-ZIP's zip where the
test is about what that tool writes; headers are then patched where a case
needs a lie the writers refuse to tell. Every archive also holds the plain
item "ok.txt" ("fine"), so that a test sees the good items still extracted.
"""

import os
import struct
import subprocess
import sys
import tempfile
import warnings
import zipfile

UNIX_FILE = 0o100644 << 16
UNIX_LINK = 0o120777 << 16


def item(name, data, attributes=UNIX_FILE, method=zipfile.ZIP_DEFLATED, extra=b""):
    info = zipfile.ZipInfo(name, date_time=(2014, 3, 4, 10, 0, 0))
    info.external_attr = attributes
    info.compress_type = method
    info.create_system = 3
    info.extra = extra
    return info, data


def write(path, items):
    with zipfile.ZipFile(path, "w") as archive:
        for info, data in items + [item("ok.txt", b"fine")]:
            archive.writestr(info, data)


def patch_sizes(path, name, compressed=None, uncompressed=None, crc=None):
    """Rewrites the CRC or sizes of `name` in its local and central headers."""
    data = bytearray(open(path, "rb").read())
    encoded = name.encode()
    for signature, crc_at, name_length_at, name_at in ((b"PK\x03\x04", 14, 26, 30), (b"PK\x01\x02", 16, 28, 46)):
        at = data.find(signature)
        while at >= 0:
            length = struct.unpack_from("<H", data, at + name_length_at)[0]
            if bytes(data[at + name_at:at + name_at + length]) == encoded:
                if crc is not None:
                    struct.pack_into("<I", data, at + crc_at, crc)
                if compressed is not None:
                    struct.pack_into("<I", data, at + crc_at + 4, compressed)
                if uncompressed is not None:
                    struct.pack_into("<I", data, at + crc_at + 8, uncompressed)
            at = data.find(signature, at + 4)
    open(path, "wb").write(bytes(data))


def corrupt_stored_data(path, marker):
    data = bytearray(open(path, "rb").read())
    at = data.find(marker)
    data[at] ^= 0xFF
    open(path, "wb").write(bytes(data))


def info_zip_with_link(path):
    """Info-ZIP's own link entry (-y keeps links), then a file through it."""
    with tempfile.TemporaryDirectory() as work:
        os.symlink("../outside", os.path.join(work, "link"))
        with open(os.path.join(work, "ok.txt"), "wb") as ok:
            ok.write(b"fine")
        subprocess.run(["zip", "-q", "-y", "-X", path, "link", "ok.txt"], cwd=work, check=True)
    with zipfile.ZipFile(path, "a") as archive:
        info, data = item("link/through.txt", b"escaped")
        archive.writestr(info, data)


def count_lies(path):
    """A directory that claims 60,000 items and breaks after the first:
    the second item's central record claims an extra field that runs past
    the end of the file, which the reader walks block by block at every
    visit."""
    with zipfile.ZipFile(path, "w") as archive:
        for info, data in [item("ok.txt", b"fine"), item("pad.txt", b"pad")]:
            archive.writestr(info, data)
    data = bytearray(open(path, "rb").read())
    second = data.find(b"PK\x01\x02", data.find(b"PK\x01\x02") + 4)
    struct.pack_into("<H", data, second + 30, 0xFFFF)
    end = data.rfind(b"PK\x05\x06")
    struct.pack_into("<HH", data, end + 8, 60000, 60000)
    open(path, "wb").write(bytes(data))


def main(folder):
    warnings.simplefilter("ignore")  # the duplicate name is the point
    os.makedirs(folder, exist_ok=True)
    at = lambda name: os.path.join(folder, name)
    write(at("slip_parent.zip"), [item("../evil.txt", b"escaped")])
    write(at("slip_nested.zip"), [item("a/../../evil.txt", b"escaped")])
    write(at("slip_backslash.zip"), [item("a\\..\\..\\evil.txt", b"escaped")])
    write(at("absolute_slash.zip"), [item("/tmp/travik-absolute-evil.txt", b"escaped")])
    write(at("absolute_backslash.zip"), [item("\\evil.txt", b"escaped")])
    write(at("drive_path.zip"), [item("C:\\evil.txt", b"escaped")])
    write(at("drive_relative.zip"), [item("C:evil.txt", b"escaped")])
    write(at("dot_piece.zip"), [item("./evil.txt", b"escaped")])
    write(at("empty_name.zip"), [item("/", b"")])
    write(at("partial_ending.zip"), [item("clash.txt.~UNZIP", b"mine")])
    write(at("backslash_folders.zip"), [item("deep\\er\\file.txt", b"inside")])
    write(at("link_entry.zip"), [item("link", b"../outside", attributes=UNIX_LINK)])
    info_zip_with_link(at("info_zip_link.zip"))
    write(at("link_in_target.zip"), [item("trap/evil.txt", b"escaped")])
    write(at("crc_error.zip"), [item("crc.txt", b"MARKER-crc-error-payload", method=zipfile.ZIP_STORED)])
    corrupt_stored_data(at("crc_error.zip"), b"MARKER-crc")
    write(at("larger_than_declared.zip"), [item("large.txt", b"x" * 100000)])
    patch_sizes(at("larger_than_declared.zip"), "large.txt", uncompressed=1000)
    write(at("bomb_declared.zip"), [item("bomb.bin", b"\0" * 1000)])
    patch_sizes(at("bomb_declared.zip"), "bomb.bin", uncompressed=0xF0000000)
    write(at("bomb_many.zip"), [item("part%d.bin" % n, b"\0" * (512 * 1024)) for n in range(4)])
    write(at("duplicates.zip"), [item("dup.txt", b"first"), item("dup.txt", b"second, longer")])
    mtime_only = b"UT" + struct.pack("<HBI", 5, 1, 1400000000)
    write(at("times_mtime_only.zip"), [item("stamped.txt", b"t", extra=mtime_only)])
    windows = item("windows.txt", b"w", attributes=0x20)
    windows[0].create_system = 0
    write(at("windows_made.zip"), [windows])
    count_lies(at("count_lies.zip"))
    # A whole archive, for the truncation cases.
    write(at("whole.zip"), [item("sub/dir/f.txt", b"nested"), item("b.txt", b"b" * 3000)])


if __name__ == "__main__":
    main(sys.argv[1])
