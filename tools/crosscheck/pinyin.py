#!/usr/bin/python3
"""Compares the main reading of the pinyin dictionary with an independent pinyin package.

usage: pinyin.py INDEPENDENT_TSV [--all]

INDEPENDENT_TSV is the dump of tools/chardata/independent.js (build/chardata/independent.tsv
after a build). Prints the figures over all GB2312 hanzi, then every textbook character whose
main reading disagrees (or, with --all, every disagreeing character) with both readings, the
independent package's other readings, and the reviewed decision if there is one. Review each
listed character and put the decision into data/pinyin-main-readings.tsv with a reason.
"""
import os
import sys

import common

sys.path.insert(0, os.path.join(common.TOP, "tools", "chardata"))
import build_pinyin  # noqa: E402


def main(argv):
    ind = common.independent(argv[1])
    show_all = "--all" in argv
    unihan = build_pinyin.read_unihan("/usr/share/unicode/Unihan_Readings.txt.bz2",
                                      {"kMandarin", "kXHC1983"})
    reviewed = build_pinyin.read_main_readings(
        os.path.join(common.TOP, "data", "pinyin-main-readings.tsv"))
    books = common.book_characters()

    differ, absent, book_differ, book_unreviewed, decided, kept = 0, 0, 0, 0, 0, 0
    rows = []
    for ch, (main, readings, _) in ind.items():
        first = build_pinyin.dictionary_readings(unihan[ch])[0]
        if ch in reviewed:
            decided += 1
            kept += reviewed[ch] != main
        if first == main:
            continue
        differ += 1
        if first not in readings:
            absent += 1
        in_book = books.get(ch, "")
        if in_book:
            book_differ += 1
            book_unreviewed += ch not in reviewed
        if in_book or show_all:
            rows.append((in_book, ch, first, main, " ".join(readings), reviewed.get(ch, "")))

    print(f"GB2312 hanzi compared: {len(ind)}")
    print(f"main readings that differ: {differ}, of which the Unihan reading is not among the "
          f"package's readings: {absent}")
    print(f"reviewed decisions: {decided}, of which keep a reading the package does not give "
          f"first: {kept}")
    print(f"textbook characters compared: {len(books)}, differing: {book_differ}, "
          f"without a reviewed decision: {book_unreviewed}")
    print("book\tchar\tunihan\tpackage\tpackage readings\treviewed")
    for row in sorted(rows):
        print("\t".join(row))


if __name__ == "__main__":
    main(sys.argv)
