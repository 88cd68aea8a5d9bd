#!/usr/bin/python3
"""Stops the build when a textbook character cannot be taught.

Every character of every book in the program directory must have a glyph with at least one
contour in the stroke font, a writing order in the stroke-order table, and a reviewed main
reading: the pinyin dictionary's main reading is the independent package's main reading, or
data/pinyin-main-readings.tsv holds a reviewed decision for the character. A textbook with a
lesson index beside it (<name>.idx) must have a titled line for each of its lessons, and every
character of a lesson that has several readings in the dictionary must have the reading of its
lesson word there, one of the dictionary's readings of the character (or that reading's neutral
tone).

usage: check_books.py BOOK_DIR FONT ORDERS_TSV PINYIN_DICTIONARY MAIN_READINGS INDEPENDENT_TSV
                      STAMP
"""
import glob
import os
import re
import sys
import unicodedata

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


def all_readings(path):
    """{character: field 2 of each of its lines, in order} of the compiled dictionary (GBK,
    script g)."""
    out = {}
    for line in open(path, "rb").read().split(b"\r\n"):
        if line:
            fields = line.decode("gb18030").split(",")
            out.setdefault(fields[0], []).append(fields[1].replace("\u0261", "g"))
    return out


def toneless(reading):
    return "".join(c for c in unicodedata.normalize("NFD", reading)
                   if c not in "\u0300\u0301\u0304\u030C")


def lesson_faults(book_dir, readings):
    """What is wrong with the lesson indexes of the books: a lesson without a title, a reading
    the dictionary does not know, a character with several readings and no lesson reading."""
    faults = []
    for idx in sorted(glob.glob(os.path.join(book_dir, "*.idx"))):
        title = os.path.splitext(os.path.basename(idx))[0]
        book = os.path.splitext(idx)[0] + ".txt"
        entries = open(book, "rb").read().decode("gb18030").split() if os.path.exists(book) else []
        lines = [l for l in open(idx, encoding="utf-8").read().split("\n") if l and l[0] != "#"]
        if len(lines) != len(entries):
            faults.append(f"{title}: {len(entries)} lessons, {len(lines)} in its lesson index")
        for n, (line, entry) in enumerate(zip(lines, entries)):
            fields = line.split("\t")
            where = f"{title}, lesson {n} ({fields[0]})"
            if not fields[0].strip() or len(fields) < 2 or not re.fullmatch(r"(\d+)/(\d+)", fields[1]):
                faults.append(f"{where}: no title or part")
            taught = {}
            for reading_field in fields[2:]:
                ch, reading, tone, word = reading_field.split(" ")
                taught[ch] = reading
                known = readings.get(ch, [])
                neutral = tone == "0" and toneless(reading) in {toneless(r) for r in known}
                if ch not in entry or (reading not in known and not neutral):
                    faults.append(f"{where}: {ch} {reading} ({word}) is not a reading of the "
                                  f"lesson's character in the dictionary")
            for ch in entry:
                if len(readings.get(ch, [])) > 1 and ch not in taught:
                    faults.append(f"{where}: {ch} has the readings {' '.join(readings[ch])}: "
                                  f"review its lesson word in data/lesson-readings.tsv")
    return faults


def main(argv):
    book_dir, font_path, orders_path, dictionary, reviewed_path, independent_path, stamp = argv[1:8]
    cmap = TTFont(font_path)["cmap"].getBestCmap()
    glyf = TTFont(font_path)["glyf"]
    with open(orders_path, encoding="utf-8") as f:
        orders = dict(line.rstrip("\n").split("\t") for line in f if "\t" in line)
    every_reading = all_readings(dictionary)
    readings = {ch: r[0] for ch, r in every_reading.items()}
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
    faults += lesson_faults(book_dir, every_reading)
    if faults:
        sys.exit("\n".join(faults))
    open(stamp, "w").close()


if __name__ == "__main__":
    main(sys.argv)
