#!/usr/bin/python3
"""Compares each textbook with a second, independently transcribed 写字表 of the same volume.

usage: books.py [VOLUME ...]

data/textbooks/second/<volume>.tsv holds the second list in the format of the book's own file
(one textbook lesson a line, its name, a tab, its characters). For every volume that has one,
prints the totals, each character only one list has (with its lesson), each character the two
lists put in different lessons, and each lesson whose shared characters stand in another
order. Lessons are matched by number: the revised editions call 课文5 阅读5; 识字N and
语文园地N keep their names. SOURCES.md records how every difference printed here was resolved.
"""
import glob
import os
import re
import sys

from common import TOP

SECOND_DIR = os.path.join(TOP, "data", "textbooks", "second")


def lessons(path):
    """[(lesson key, lesson name, characters)] of a 写字表 file."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, chars = line.rstrip("\n").split("\t")
            label = name.split(" ")[0]
            m = re.fullmatch(r"(?:课文|阅读)(\d+)", label)
            out.append((m.group(1) if m else label, label, chars))
    return out


def where(lesson_list):
    """{character: lesson name}; a character listed twice keeps its first lesson."""
    out = {}
    for _, name, chars in lesson_list:
        for ch in chars:
            out.setdefault(ch, name)
    return out


def compare(ours, second):
    """The differences of two lesson lists, as lines of text."""
    mine, theirs = where(ours), where(second)
    total_mine = sum(len(c) for _, _, c in ours)
    total_theirs = sum(len(c) for _, _, c in second)
    shared = set(mine) & set(theirs)
    lines = [f"  book {total_mine}, second list {total_theirs} "
             f"({len(set(theirs))} distinct), shared {len(shared)}"]
    for _, name, chars in second:
        twice = [ch for ch in chars if theirs[ch] != name]
        if twice:
            lines.append(f"  listed twice in the second list: {''.join(twice)} ({name})")
    only_mine = [(mine[ch], ch) for ch in mine if ch not in theirs]
    only_theirs = [(theirs[ch], ch) for ch in theirs if ch not in mine]
    for label, found in (("only in the book", only_mine), ("only in the second list", only_theirs)):
        if found:
            lines.append(f"  {label}: " + " ".join(f"{ch}({lesson})" for lesson, ch in found))
    key_mine = {name: key for key, name, _ in ours}
    key_theirs = {name: key for key, name, _ in second}
    moved = [ch for ch in mine if ch in theirs and key_mine[mine[ch]] != key_theirs[theirs[ch]]]
    if moved:
        lines.append("  in other lessons: "
                     + " ".join(f"{ch}({mine[ch]}/{theirs[ch]})" for ch in moved))
    by_key = {key: chars for key, _, chars in second}
    for key, name, chars in ours:
        other = by_key.get(key, "")
        a = [ch for ch in chars if ch in other]
        b = [ch for ch in other if ch in chars]
        if a != b:
            lines.append(f"  order in {name}: {''.join(a)} / {''.join(b)}")
    return lines


def main(argv):
    volumes = argv[1:] or [os.path.splitext(os.path.basename(p))[0]
                           for p in sorted(glob.glob(os.path.join(SECOND_DIR, "*.tsv")))]
    for volume in volumes:
        book = os.path.join(TOP, "data", "textbooks", volume + ".tsv")
        second = os.path.join(SECOND_DIR, volume + ".tsv")
        if not (os.path.exists(book) and os.path.exists(second)):
            sys.exit(f"{volume}: want data/textbooks/{volume}.tsv and second/{volume}.tsv")
        print(volume)
        print("\n".join(compare(lessons(book), lessons(second))))


if __name__ == "__main__":
    main(sys.argv)
