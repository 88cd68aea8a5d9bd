#!/usr/bin/python3
"""Draws contact sheets of writing orders, for reviewing them by eye.

usage: sheets.py SOURCE_DIR OUT_PNG CHAR... [--order CHAR=N,N,...]

SOURCE_DIR is hanzi-writer-data (build/chardata/node_modules/hanzi-writer-data). One row per
character, one cell per stroke in writing order (the corrections of
data/stroke-order-overrides.tsv applied, or the order given with --order, in the source's
stroke numbers): the strokes written so far in grey, the new one in red with a blue dot where the
brush starts, and the source's number of the new stroke in the corner. Drawn by ImageMagick.
"""
import json
import os
import subprocess
import sys

import common

sys.path.insert(0, os.path.join(common.TOP, "tools", "chardata"))
import strokedata  # noqa: E402

CELL = 64
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"


def rows_mvg(rows):
    """ImageMagick drawing commands for [(strokes, medians, order)]."""
    cols = max(len(order) for _, _, order in rows)
    width, height, scale = cols * CELL, len(rows) * CELL, CELL / 1024
    out = [f"viewbox 0 0 {width} {height}", "fill white", f"rectangle 0 0 {width} {height}"]
    for r, (strokes, medians, order) in enumerate(rows):
        for k, stroke in enumerate(order):
            x0, y0 = k * CELL, r * CELL
            out.append(f"fill none stroke '#cccccc' rectangle {x0} {y0} {x0 + CELL - 1} {y0 + CELL - 1}")
            # The source's glyphs stand upside down in a 1024 box, their baseline at 900.
            out += ["push graphic-context", f"affine {scale} 0 0 {-scale} {x0} {y0 + 900 * scale}",
                    "stroke none"]
            for j in range(k + 1):
                out.append("fill '%s'" % ("#dd0000" if j == k else "#b0b0b0"))
                out.append(f"path '{strokes[order[j]]}'")
            x, y = medians[stroke][0]
            out += ["fill '#0066cc'", f"circle {x} {y} {x + 35} {y}", "pop graphic-context"]
            out.append(f"fill black stroke none font '{FONT}' font-size 10 text {x0 + 2} {y0 + 10} "
                       f"'{stroke + 1}'")
    return "\n".join(out)


def main(argv):
    source_dir, out = argv[1:3]
    given = {}
    chars = []
    args = iter(argv[3:])
    for arg in args:
        if arg == "--order":
            ch, numbers = next(args).split("=")
            given[ch] = [int(n) - 1 for n in numbers.split(",")]
        else:
            chars.append(arg)
    overrides = strokedata.read_overrides(os.path.join(common.TOP, "data", "stroke-order-overrides.tsv"))
    rows = []
    for ch in chars + [c for c in given if c not in chars]:
        with open(os.path.join(source_dir, ch + ".json"), encoding="utf-8") as f:
            data = json.load(f)
        order = given.get(ch) or strokedata.writing_order(ch, len(data["strokes"]), overrides)
        rows.append((data["strokes"], data["medians"], order))
    subprocess.run(["convert", "mvg:-", out], input=rows_mvg(rows).encode(), check=True)


if __name__ == "__main__":
    main(sys.argv)
