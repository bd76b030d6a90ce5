#!/usr/bin/env python3
"""Writes the hostile archives of fuzz/regressions/archive/, each refused by an open.

Run from the repository root: python3 tests/core/data/make_archive_regressions.py
"""
import os
import struct
import zlib

OUT = os.path.join("fuzz", "regressions", "archive")
MiB = 1024 * 1024


def blob(content, claimed=None):
    """A record's data as a save writes it: the length, then a zlib stream."""
    length = len(content) if claimed is None else claimed
    return struct.pack(">I", length) + zlib.compress(content)


def archive(records):
    """records: (name, offset or None for the next free place, size or None, blob bytes)."""
    header = 8 + sum(12 + 2 * len(name) for name, *_ in records)
    out = b"\x10\x00\x00\x00" + struct.pack(">I", len(records))
    data = b""
    for name, offset, size, data_blob in records:
        at = header + len(data) if offset is None else offset
        length = len(data_blob) if size is None else size
        out += struct.pack(">I", len(name)) + name.encode("utf-16-le")
        out += struct.pack(">II", at, length)
        data += data_blob
    return out + data


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    print(f"{name}: {len(data)} bytes")


os.makedirs(OUT, exist_ok=True)

# 1,000 records naming one 1 KB stream of 1 MiB of zeros: 1,000 MiB on disk once.
zeros = blob(bytes(MiB))
names = [f"/{i}" for i in range(1000)]
header = 8 + sum(12 + 2 * len(n) for n in names)
shared = [(n, header, len(zeros), b"") for n in names]
shared[0] = (names[0], header, len(zeros), zeros)
write("shared-blob.cpz", archive(shared))

# One record claiming 256 MiB whose stream is damaged right after its zlib header.
write("claim-256mib-damaged.cpz",
      archive([("/panel.cpf", None, None, struct.pack(">I", 256 * MiB) + b"\x78\x9c" + b"\xff" * 64)]))

# One record claiming 256 MiB that holds 1 KiB.
write("claim-256mib-holds-1kib.cpz",
      archive([("/panel.cpf", None, None, blob(b"q" * 1024, 256 * MiB))]))

# Five records of 256 MiB each by their claims: past the bound of all records together.
write("claims-past-total.cpz",
      archive([(f"/{i}.png", None, None, blob(b"x", 256 * MiB)) for i in range(5)]))

# A name of 1,100 characters, past the longest a name may be.
write("long-name.cpz", archive([("/" + "a" * 1100, None, None, blob(b"x"))]))
