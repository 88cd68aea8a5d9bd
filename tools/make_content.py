#!/usr/bin/python3
"""Converts the project's UTF-8 texts into the GBK files of the program directory.

usage: make_content.py book|text SOURCE TARGET

book: a textbook; every character that is not ASCII must be one of the 6,763 GB2312
      hanzi (the stroke font and the stroke-order database hold exactly those).
text: any text; every character must have a GBK code.
A character that breaks the rule stops the build with its line and column.
"""
import sys


def is_gb2312_hanzi(ch):
    try:
        b = ch.encode("gb2312")
    except UnicodeEncodeError:
        return False
    return len(b) == 2 and 0xB0 <= b[0] <= 0xF7 and 0xA1 <= b[1] <= 0xFE


def main():
    kind, source, target = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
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
    with open(target, "wb") as f:
        f.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
