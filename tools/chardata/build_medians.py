#!/usr/bin/python3
"""Writes the stroke centre lines (medians) of hanzi-writer-data in the font's contour
numbering, so that the program can judge a stroke written by hand against contour n.

Only characters with a GBK double-byte code are kept: the program addresses characters by
their GBK bytes, as the stroke-order database does.

The file, all numbers little-endian:
  magic        8 bytes "MRLOMED1"
  cell units   u16  font units of the character cell (ascent + descent)
  ascent       u16  font units from the cell's top to the baseline
  count        u32  number of characters
  index        count x (u16 GBK code, lead byte high; u16 stroke count; u32 record offset),
               codes strictly ascending
  records      per character, one entry per contour in contour order: u8 point count (2 or
               more), then that many points (i16 x, i16 y) in font units, y up from the
               baseline, in writing direction

usage: build_medians.py SOURCE_DIR OVERRIDES MEDIANS_OUT
"""
import os
import struct
import sys

import strokedata

MAGIC = b"MRLOMED1"
CELL_UNITS = 1024
ASCENT = 900


def record(medians, stored):
    out = bytearray()
    for stroke in stored:
        points = medians[stroke]
        if not 2 <= len(points) <= 255:
            raise ValueError(f"a median of {len(points)} points")
        out += struct.pack("<B", len(points))
        for x, y in points:
            out += struct.pack("<hh", int(x), int(y))
    return bytes(out)


def main(argv):
    source_dir, overrides_path, out_path = argv[1:4]
    medians = strokedata.source_characters(source_dir, "medians")
    strokes = strokedata.source_characters(source_dir)
    overrides = strokedata.read_overrides(overrides_path)

    entries = []
    for ch in medians:
        code = strokedata.gbk_bytes(ch)
        if code is None:
            continue
        n = len(strokes[ch])
        if len(medians[ch]) != n:
            raise SystemExit(f"{ch}: {len(medians[ch])} medians for {n} strokes")
        order = strokedata.writing_order(ch, n, overrides)
        stored = strokedata.storage_order(ch, order)
        try:
            entries.append((int.from_bytes(code, "big"), n, record(medians[ch], stored)))
        except ValueError as e:
            raise SystemExit(f"{ch}: {e}")
    entries.sort()

    header = MAGIC + struct.pack("<HHI", CELL_UNITS, ASCENT, len(entries))
    offset = len(header) + 8 * len(entries)
    index = bytearray()
    body = bytearray()
    for code, n, data in entries:
        index += struct.pack("<HHI", code, n, offset + len(body))
        body += data

    tmp = out_path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + bytes(index) + bytes(body))
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main(sys.argv)
