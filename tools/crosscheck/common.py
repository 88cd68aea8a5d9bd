"""Shared by the cross-check tools: the independent references dumped by
tools/chardata/independent.js, and the characters of the textbooks."""
import glob
import os
import re

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def independent(path):
    """{character: (main reading, [readings], stroke letters)}."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            ch, main, readings, letters = line.rstrip("\n").split("\t")
            out[ch] = (main, readings.split(), letters)
    return out


def book_characters():
    """{character: first book (file title) that teaches it}, textbooks first."""
    out = {}
    for path in sorted(glob.glob(os.path.join(TOP, "data", "textbooks", "*.tsv"))) + \
            sorted(glob.glob(os.path.join(TOP, "data", "book", "*.txt"))):
        title = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    continue
                text = line.split("\t")[-1]
                for ch in re.findall(r"[\u4e00-\u9fff]", text):
                    out.setdefault(ch, title)
    return out
