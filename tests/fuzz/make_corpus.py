#!/usr/bin/env python3
"""Makes the fuzz target's seed corpus from the reference tables (run by hand).

    tests/fuzz/make_corpus.py FIXTURES_DIR DBFTOOL OUT_DIR

Each seed is 4 bytes (little-endian) giving the DBF part's length, the DBF
bytes and the CDX bytes. The small tables are taken whole with the runtime's
index files; the large ones as their first records with an index file built
for that slice by dbftool (the same layout); one seed is a table without an
index file and one is the damaged index of an old hang.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def seed(out_dir, name, dbf, cdx):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(struct.pack("<I", len(dbf)) + dbf + cdx)


def sliced(fixtures, dbftool, table, records):
    """The table's first records (header count set, end byte added) and an index built for them."""
    with open(os.path.join(fixtures, table + ".DBF"), "rb") as f:
        dbf = bytearray(f.read())
    header_len, record_len = struct.unpack("<HH", dbf[8:12])
    dbf = dbf[: header_len + records * record_len] + b"\x1a"
    dbf[4:8] = struct.pack("<I", records)
    work = tempfile.mkdtemp()
    try:
        with open(os.path.join(work, table + ".DBF"), "wb") as f:
            f.write(dbf)
        shutil.copy(os.path.join(fixtures, table + ".CDX"), os.path.join(work, table + ".CDX"))
        subprocess.run([dbftool, "reindex", os.path.join(work, table + ".DBF")], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, table + ".DBF"), "rb") as f:
            dbf = f.read()
        with open(os.path.join(work, table + ".CDX"), "rb") as f:
            cdx = f.read()
    finally:
        shutil.rmtree(work)
    return dbf, cdx


def whole(fixtures, table):
    with open(os.path.join(fixtures, table + ".DBF"), "rb") as f:
        dbf = f.read()
    with open(os.path.join(fixtures, table + ".CDX"), "rb") as f:
        cdx = f.read()
    return dbf, cdx


def main():
    fixtures, dbftool, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    seed(out_dir, "hempresa", *whole(fixtures, "HEMPRESA"))
    seed(out_dir, "htablas", *whole(fixtures, "HTABLAS"))
    seed(out_dir, "htrabaja-40", *sliced(fixtures, dbftool, "HTRABAJA", 40))
    seed(out_dir, "hnomina-20", *sliced(fixtures, dbftool, "HNOMINA", 20))
    dbf, _ = sliced(fixtures, dbftool, "HNOMINA", 0)
    seed(out_dir, "hnomina-empty-no-index", dbf, b"")
    # The root leaf of NUMCLIENTE linking to itself, its last key "0060" read as "0000".
    dbf, cdx = whole(fixtures, "HEMPRESA")
    cdx = bytearray(cdx)
    cdx[5640:5644] = struct.pack("<I", 5632)
    cdx[6075] = ord("0")
    seed(out_dir, "hempresa-leaf-loop", dbf, bytes(cdx))


if __name__ == "__main__":
    main()
