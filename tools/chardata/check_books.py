#!/usr/bin/python3
"""Stops the build when a textbook character cannot be taught.

Every character of every book in the program directory must have a glyph with at least one
contour in the stroke font, a writing order in the stroke-order table, and a reviewed main
reading: the pinyin dictionary's main reading is the independent package's main reading, or
data/pinyin-main-readings.tsv holds a reviewed decision for the character.

usage: check_books.py BOOK_DIR FONT ORDERS_TSV PINYIN_DICTIONARY MAIN_READINGS INDEPENDENT_TSV
                      STAMP
"""
import glob
import os
import sys

from fontTools.ttLib import TTFont

import strokedata


def book_characters(book_dir):
    """{character: [book titles]} of the GBK books, lead bytes 0xA1..0xFD as the reader has it."""
    chars = {}
    for path in sorted(glob.glob(os.path.join(book_dir, "*.txt"))):
        title = os.path.splitext(os.path.basename(path))[0]
        data = open(path, "rb").read()
        i = 0
        while i < len(data):
            if 0xA1 <= data[i] <= 0xFD and i + 1 < len(data):
                ch = data[i:i + 2].decode("gb18030")
                chars.setdefault(ch, []).append(title)
                i += 2
            else:
                i += 1
    return chars


def main_readings(path):
    """{character: field 2 of its first line} of the compiled dictionary (GBK, script g)."""
    out = {}
    for line in open(path, "rb").read().split(b"\r\n"):
        if line:
            fields = line.decode("gb18030").split(",")
            out.setdefault(fields[0], fields[1].replace("\u0261", "g"))
    return out


def main(argv):
    book_dir, font_path, orders_path, dictionary, reviewed_path, independent_path, stamp = argv[1:8]
    cmap = TTFont(font_path)["cmap"].getBestCmap()
    glyf = TTFont(font_path)["glyf"]
    with open(orders_path, encoding="utf-8") as f:
        orders = dict(line.rstrip("\n").split("\t") for line in f if "\t" in line)
    readings = main_readings(dictionary)
    reviewed = {ch for _, ch, _, _ in strokedata.reviewed_rows(reviewed_path, "reading")}
    with open(independent_path, encoding="utf-8") as f:
        package = {fields[0]: fields[1] for fields in (line.split("\t") for line in f)}

    faults = []
    for ch, books in sorted(book_characters(book_dir).items()):
        where = f"{ch} ({', '.join(sorted(set(books)))})"
        name = cmap.get(ord(ch))
        if name is None or glyf[name].numberOfContours <= 0:
            faults.append(f"{where}: no glyph in the stroke font")
        if not orders.get(ch):
            faults.append(f"{where}: no writing order")
        if ch not in readings:
            faults.append(f"{where}: not in the pinyin dictionary")
        elif ch not in reviewed and readings[ch] != package.get(ch):
            faults.append(f"{where}: main reading {readings[ch]}, the independent package gives "
                          f"{package.get(ch)}: review it in data/pinyin-main-readings.tsv")
    if faults:
        sys.exit("\n".join(faults))
    open(stamp, "w").close()


if __name__ == "__main__":
    main(sys.argv)
