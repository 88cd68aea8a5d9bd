#!/usr/bin/python3
"""Compares the writing order of the stroke source with an independent stroke-type dataset.

usage: strokes.py SOURCE_DIR INDEPENDENT_TSV [--types]

SOURCE_DIR is hanzi-writer-data (build/chardata/node_modules/hanzi-writer-data); INDEPENDENT_TSV
the dump of tools/chardata/independent.js, whose last column gives the stroke types of the
cnchar-order package, one letter a stroke in writing order. Each source stroke, in the writing
order after the reviewed corrections of data/stroke-order-overrides.tsv, is classified from its
median into a basic type: H (横, 提), S (竖), P (撇), D (点, 捺) or Z (any stroke that turns: 折,
钩). The two sequences are compared position by position over all GB2312 hanzi.

A disagreement that one swap of two strokes, or one stroke moved to another place, would remove
is an order candidate: either the source writes the strokes in another order, or the other
dataset does. Those are printed with the order that would agree, for review; the rest (a stroke
named differently, a median that looks like another type) are counted, and with --types printed.
Look at each on a contact sheet (sheets.py) before deciding; decisions go into
data/stroke-order-overrides.tsv with a reason, in the source's stroke numbers.
"""
import json
import math
import os
import sys

import common

sys.path.insert(0, os.path.join(common.TOP, "tools", "chardata"))
import strokedata  # noqa: E402

# The basic types each letter of the other dataset may show as: the main one first, then those
# its stroke often looks like in a median (a short vertical hook, a flat 捺, a dot of any slant).
LETTER_TYPES = {
    "j": "H", "i": "HPZ", "f": "SP", "s": "PS", "k": "DPSH", "d": "DPS", "l": "DH",
    "g": "ZSP", "e": "ZHPD", "c": "ZDH", "t": "ZS", "y": "ZDH", "h": "ZS", "m": "ZPDS",
    "n": "ZPD", "u": "ZHD", "b": "ZDSH", "r": "ZS",
}
SHORT = 180  # font units (of 1024): a stroke this short may be a dot whatever its direction


def simplify(points, eps):
    """Ramer-Douglas-Peucker."""
    if len(points) < 3:
        return points
    (x0, y0), (x1, y1) = points[0], points[-1]
    dx, dy = x1 - x0, y1 - y0
    norm = math.hypot(dx, dy) or 1.0
    far, index = 0.0, 0
    for i, (x, y) in enumerate(points[1:-1], 1):
        d = abs(dy * (x - x0) - dx * (y - y0)) / norm
        if d > far:
            far, index = d, i
    if far <= eps:
        return [points[0], points[-1]]
    return simplify(points[:index + 1], eps)[:-1] + simplify(points[index:], eps)


def stroke_types(median):
    """The basic types a stroke with this median may be, the likeliest first."""
    length = sum(math.dist(a, b) for a, b in zip(median, median[1:]))
    corners = simplify([tuple(p) for p in median], max(12.0, 0.06 * length))
    # A short first arm is the entry of the brush (the start of a 撇), not a turn.
    if len(corners) > 2 and math.dist(corners[0], corners[1]) < 0.3 * length:
        corners = corners[1:]
    # A turn counts when both arms are long, or when it is the last one (a hook): the entry of
    # the brush at the start of a 撇 is not a turn.
    for k, (a, b, c) in enumerate(zip(corners, corners[1:], corners[2:])):
        h1 = math.atan2(b[1] - a[1], b[0] - a[0])
        h2 = math.atan2(c[1] - b[1], c[0] - b[0])
        turn = abs((math.degrees(h2 - h1) + 180) % 360 - 180)
        first, second = math.dist(a, b), math.dist(b, c)
        last = k == len(corners) - 3
        if turn > 75 and min(first, second) > 0.15 * length or \
                turn > 75 and last and first > 0.3 * length and second > 0.06 * length:
            return {"Z"}
    (x0, y0), (x1, y1) = median[0], median[-1]
    angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
    if -25 < angle < 70:
        kinds = ["H"]
    elif -72 < angle <= -25:
        kinds = ["D"]
    elif -120 <= angle <= -72:
        kinds = ["S"] + (["P"] if angle < -98 else []) + (["D"] if angle > -80 else [])
    else:
        kinds = ["P"]
    if length < SHORT:
        kinds.append("D")
    if length < 2 * SHORT and kinds[0] in ("P", "D"):
        kinds += ["D", "P"]
    return set(kinds)


def letter_types(letter):
    return LETTER_TYPES.get(letter, "Z")


def agrees(types, letters):
    return len(types) == len(letters) and all(
        t & set(letter_types(l)) for t, l in zip(types, letters))


def repair(types, letters):
    """An order (indices into types) that agrees and differs by one swap or one move, or None."""
    n = len(types)
    for i in range(n):
        for j in range(i + 1, n):
            order = list(range(n))
            order[i], order[j] = order[j], order[i]
            if agrees([types[k] for k in order], letters):
                return order
    for i in range(n):
        for j in range(n):
            if i == j:
                continue
            order = list(range(n))
            order.insert(j, order.pop(i))
            if agrees([types[k] for k in order], letters):
                return order
    return None


def main(argv):
    source_dir, independent_path = argv[1:3]
    show_types = "--types" in argv
    ind = common.independent(independent_path)
    overrides = strokedata.read_overrides(os.path.join(common.TOP, "data", "stroke-order-overrides.tsv"))
    books = common.book_characters()
    compared = count_differ = missing = type_differ = 0
    candidates, others = [], []
    for ch, (_, _, letters) in ind.items():
        if not letters:
            missing += 1
            continue
        with open(os.path.join(source_dir, ch + ".json"), encoding="utf-8") as f:
            medians = json.load(f)["medians"]
        compared += 1
        order = strokedata.writing_order(ch, len(medians), overrides)
        types = [stroke_types(medians[s]) for s in order]
        if len(types) != len(letters):
            count_differ += 1
            others.append((ch, f"{len(types)} strokes, the dataset has {len(letters)}"))
            continue
        if agrees(types, letters):
            continue
        fix = repair(types, letters)
        if fix is None:
            type_differ += 1
            shown = "".join(min(t) if len(t) == 1 else "(" + "".join(sorted(t)) + ")" for t in types)
            others.append((ch, f"source {shown}, dataset {''.join(letter_types(l)[0] for l in letters)}"))
            continue
        agreeing = ",".join(str(order[k] + 1) for k in fix)
        candidates.append((ch, books.get(ch, ""), letters, agreeing, ch in overrides))

    print(f"GB2312 hanzi compared: {compared} (without data in the other dataset: {missing})")
    print(f"stroke counts differ: {count_differ}; types differ without an order fix: {type_differ}")
    print(f"order candidates: {len(candidates)}")
    print("char\tbook\tdataset letters\tagreeing order (source stroke numbers)\tcorrected already")
    for row in candidates:
        print("\t".join(str(v) for v in row))
    if show_types:
        for ch, text in others:
            print(f"{ch}\t{text}")


if __name__ == "__main__":
    main(sys.argv)
