#!/usr/bin/python3
"""Converts the project's UTF-8 texts into the GBK files of the program directory.

usage: make_content.py book|text|textbook SOURCE TARGET

book:     a textbook written as program lessons, one a line; every character that is not
          ASCII must be one of the 6,763 GB2312 hanzi (the stroke font and the stroke-order
          database hold exactly those).
textbook: a textbook's 写字表 as reviewed data (data/textbooks/*.tsv): one textbook lesson a
          line, its name, a tab and its characters; the first comment line states the total
          ("写字表 N 字"). Each textbook lesson becomes program lessons of at most five
          characters, so no program lesson mixes two textbook lessons.
text:     any text; every character must have a GBK code.
A character or line that breaks the rule stops the build with its line and column.
"""
import re
import sys

LESSON_SIZE = 5


def is_gb2312_hanzi(ch):
    try:
        b = ch.encode("gb2312")
    except UnicodeEncodeError:
        return False
    return len(b) == 2 and 0xB0 <= b[0] <= 0xF7 and 0xA1 <= b[1] <= 0xFE


def check(kind, source, text):
    for row, line in enumerate(text.splitlines(), 1):
        for col, ch in enumerate(line, 1):
            if ord(ch) < 0x80:
                continue
            if kind == "book" and not is_gb2312_hanzi(ch):
                sys.exit(f"{source}:{row}:{col}: '{ch}' is not a GB2312 hanzi")
            try:
                ch.encode("gbk")
            except UnicodeEncodeError:
                sys.exit(f"{source}:{row}:{col}: '{ch}' has no GBK code")


def read_textbook(source, text):
    """[(textbook lesson, characters)] of a 写字表 file, checked."""
    lessons, stated, seen = [], None, {}
    for row, line in enumerate(text.splitlines(), 1):
        if line.startswith("#"):
            m = re.search(r"写字表 (\d+) 字", line)
            if m and stated is None:
                stated = int(m.group(1))
            continue
        if not line.strip():
            continue
        fields = line.split("\t")
        if len(fields) != 2 or not fields[0] or not fields[1]:
            sys.exit(f"{source}:{row}: want a lesson, a tab and its characters")
        name, chars = fields
        if any(name == n for n, _ in lessons):
            sys.exit(f"{source}:{row}: lesson {name} listed twice")
        for col, ch in enumerate(chars, 1):
            if not is_gb2312_hanzi(ch):
                sys.exit(f"{source}:{row}:{col}: '{ch}' is not a GB2312 hanzi")
            if ch in seen:
                sys.exit(f"{source}:{row}:{col}: '{ch}' already in line {seen[ch]}")
            seen[ch] = row
        lessons.append((name, chars))
    if stated is None:
        sys.exit(f"{source}: the first comment line must state the total (写字表 N 字)")
    if len(seen) != stated:
        sys.exit(f"{source}: {len(seen)} characters, the 写字表 states {stated}")
    return lessons


def program_lessons(lessons):
    """The program's lessons: each textbook lesson cut into pieces of at most five."""
    out = []
    for _, chars in lessons:
        out += [chars[i:i + LESSON_SIZE] for i in range(0, len(chars), LESSON_SIZE)]
    return out


def main():
    kind, source, target = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if kind == "textbook":
        text = "".join(line + "\n" for line in program_lessons(read_textbook(source, text)))
    else:
        check(kind, source, text)
    with open(target, "wb") as f:
        f.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
