#!/usr/bin/python3
"""Converts the project's UTF-8 texts into the GBK files of the program directory.

usage: make_content.py book|text SOURCE TARGET
       make_content.py textbook SOURCE TARGET READINGS

book:     a textbook written as program lessons, one a line; every character that is not
          ASCII must be one of the 6,763 GB2312 hanzi (the stroke font and the stroke-order
          database hold exactly those).
textbook: a textbook's 写字表 as reviewed data (data/textbooks/*.tsv): one textbook lesson a
          line, its name, a tab and its characters; the first comment line states the total
          ("写字表 N 字"). Each textbook lesson becomes program lessons of at most five
          characters, so no program lesson mixes two textbook lessons. The lesson's name
          ("课文5" or "课文5 影子") is its title. Beside TARGET goes its lesson index
          (TARGET with ".idx" for ".txt"): one line per program lesson, in order, with the
          textbook lesson's title, the part ("2/3"), and the reading each of the lesson's
          characters takes in its lesson word, from READINGS (data/lesson-readings.tsv:
          book, lesson, character, word, reading).
text:     any text; every character must have a GBK code.
A character or line that breaks the rule stops the build with its line and column.
"""
import os
import re
import sys
import unicodedata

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


TONE_OF_MARK = {"\u0304": 1, "\u0301": 2, "\u030C": 3, "\u0300": 4}


def tone_of(reading):
    marks = [TONE_OF_MARK[c] for c in unicodedata.normalize("NFD", reading) if c in TONE_OF_MARK]
    return marks[0] if marks else 0


def lesson_number(name):
    """"课文5" of "课文5 影子": what the readings file names a lesson by."""
    return name.split(" ", 1)[0]


def read_readings(path, book):
    """{(lesson number, character): (word, reading)} of one book in the readings file."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for row, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 5 or not all(fields[:5]):
                sys.exit(f"{path}:{row}: want book, lesson, character, word and reading")
            if fields[0] != book:
                continue
            _, lesson, ch, word, reading = fields[:5]
            if ch not in word:
                sys.exit(f"{path}:{row}: the word {word} does not hold {ch}")
            if not re.fullmatch(r"[a-zü\u0300-\u030C]+", unicodedata.normalize("NFD", reading)):
                sys.exit(f"{path}:{row}: {reading} is no pinyin")
            if (lesson, ch) in out:
                sys.exit(f"{path}:{row}: {ch} of {lesson} listed twice")
            out[(lesson, ch)] = (word, unicodedata.normalize("NFC", reading), row)
    return out


def lesson_index(lessons, readings, path):
    """The lines of the lesson index: title, part and readings of every program lesson."""
    lines, used = [], set()
    for name, chars in lessons:
        pieces = [chars[i:i + LESSON_SIZE] for i in range(0, len(chars), LESSON_SIZE)]
        for k, piece in enumerate(pieces, 1):
            fields = [name, f"{k}/{len(pieces)}"]
            for ch in piece:
                key = (lesson_number(name), ch)
                if key in readings:
                    word, reading, _ = readings[key]
                    fields.append(f"{ch} {reading} {tone_of(reading)} {word}")
                    used.add(key)
            lines.append("\t".join(fields))
    for key in sorted(set(readings) - used):
        sys.exit(f"{path}:{readings[key][2]}: {key[1]} is not taught in {key[0]} of this book")
    return lines


def main():
    kind, source, target = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if kind == "textbook":
        lessons = read_textbook(source, text)
        book = os.path.splitext(os.path.basename(source))[0]
        index = lesson_index(lessons, read_readings(sys.argv[4], book), sys.argv[4])
        text = "".join(line + "\n" for line in program_lessons(lessons))
        with open(os.path.splitext(target)[0] + ".idx", "w", encoding="utf-8") as f:
            f.write("# 课本的课：每行一个程序课（同名 .txt 的一行），课名、第几部分、课文词语里的读音\n")
            f.write("".join(line + "\n" for line in index))
    else:
        check(kind, source, text)
    with open(target, "wb") as f:
        f.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
