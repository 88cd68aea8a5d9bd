#!/usr/bin/python3
"""Writes the program directory's help page: the start help text (UTF-8, blank lines
between paragraphs) put into the page template at the line holding @START_HELP@."""
import html
import re
import sys


def paragraphs(text):
    blocks = [b.strip() for b in re.split(r"\n\s*\n", text.replace("\r\n", "\n"))]
    out = []
    for block in blocks:
        if not block:
            continue
        lines = []
        for line in block.split("\n"):
            escaped = html.escape(line.strip())
            # Addresses become links, as in the start help box.
            escaped = re.sub(r"(https?://[^\s<&]+)", r'<a href="\1">\1</a>', escaped)
            # So do the names of the program's own pages, which lie beside this one.
            escaped = re.sub(r"(?<![\w./-])([\w-]+\.html?)(?![\w])", r'<a href="\1">\1</a>', escaped)
            lines.append(escaped)
        out.append("<p>" + "<br>\n".join(lines) + "</p>")
    return "\n".join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_help_page.py START_HELP.txt TEMPLATE.html OUT.html")
    with open(sys.argv[1], encoding="utf-8") as f:
        start_help = f.read()
    with open(sys.argv[2], encoding="utf-8") as f:
        template = f.read()
    if "@START_HELP@" not in template:
        sys.exit("template has no @START_HELP@")
    page = template.replace("@START_HELP@", paragraphs(start_help))
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
