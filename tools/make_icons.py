#!/usr/bin/env python3
"""Draws the program's icons and bitmaps into res/icons and res/bitmaps.

    python3 tools/make_icons.py [repository root]
    python3 tools/make_icons.py hicolor OUTPUT_DIR NAME SIZE...

The first form's output is committed; run it again after changing a drawing. The second
draws the program icon at each size into OUTPUT_DIR/<n>x<n>/apps/NAME.png, the icon theme's
layout (the build does this for the installed menu entry). Standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelart import (Canvas, circle, grow, lerp, polygon, polyline, rounded_rect,  # noqa: E402
                      vertical_gradient)

# The character 字 as six strokes, in a 256-unit box, in writing order. Each stroke is its
# own colour: the program teaches the character as a set of pieces.
ZI_STROKES = [
    # 宀: the dot, the left dot, the horizontal with its hook
    ([(120, 18), (138, 46)], (235, 64, 52)),
    ([(44, 70), (38, 104)], (250, 140, 20)),
    ([(44, 70), (212, 66), (196, 98)], (235, 185, 0)),
    # 子: the horizontal turning down-left, the vertical hook, the long horizontal
    ([(82, 118), (172, 114), (130, 146)], (60, 175, 70)),
    ([(130, 146), (131, 222), (120, 236), (98, 224)], (30, 130, 230)),
    ([(26, 176), (230, 170)], (150, 70, 200)),
]


def draw_zi(canvas, scale, ox, oy, radius, edge, edge_colour=(255, 255, 255)):
    """Paints 字 with the box's top-left at (ox, oy), each stroke ringed by a light edge so
    that crossing strokes stay apart."""
    for points, colour in ZI_STROKES:
        pts = [(ox + x * scale, oy + y * scale) for x, y in points]
        stroke = polyline(pts, radius)
        if edge > 0:
            canvas.paint(grow(stroke, edge), edge_colour)
        canvas.paint(stroke, colour)
        # A soft highlight along the upper side keeps the strokes from looking flat.
        hi = polyline([(x, y - radius * 0.4) for x, y in pts], radius * 0.3)
        canvas.paint(hi, (255, 255, 255), alpha=0.3)


def program_icon(size=256):
    # Drawn at each size rather than scaled down, so small icons keep sharp edges.
    s = size / 256
    c = Canvas(size, size)
    frame = rounded_rect(6 * s, 6 * s, 250 * s, 250 * s, 52 * s)
    c.paint(grow(frame, 0), (235, 150, 40))                       # warm rim
    c.paint(rounded_rect(14 * s, 14 * s, 242 * s, 242 * s, 44 * s),
            vertical_gradient((255, 252, 236), (255, 232, 176), 14 * s, 242 * s))
    draw_zi(c, 0.78 * s, 28 * s, 26 * s, 12.5 * s, 4.5 * s)
    return c


def write_hicolor(out, name, sizes):
    for size in sizes:
        folder = os.path.join(out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        program_icon(size).save_png(os.path.join(folder, name + ".png"))


def logo():
    # 32 x 31, on the start-help dialog: transparent around the strokes.
    c = Canvas(32, 31)
    draw_zi(c, 0.118, 0.9, 0.6, 1.75, 0.6)
    return c


def rounded_button(top, bottom, rim):
    c = Canvas(32, 32)
    c.paint(rounded_rect(0.5, 0.5, 31.5, 31.5, 7), rim)
    c.paint(rounded_rect(1.8, 1.8, 30.2, 30.2, 6), vertical_gradient(top, bottom, 2, 30))
    # glossy upper half
    c.paint(rounded_rect(3.5, 2.8, 28.5, 15, 5), (255, 255, 255), alpha=0.22)
    return c


GREEN = ((120, 215, 95), (40, 150, 50), (25, 105, 35))
BLUE = ((110, 175, 250), (30, 100, 210), (20, 65, 150))
RED = ((250, 115, 100), (205, 40, 35), (140, 25, 25))


def white(c, shape):
    c.paint(grow(shape, 1.0), (0, 0, 0), alpha=0.18)   # a faint shadow edge
    c.paint(shape, (255, 255, 255))


def arrow_icon(left):
    c = rounded_button(*GREEN)
    pts = [(21, 8), (21, 24), (9, 16)] if left else [(11, 8), (11, 24), (23, 16)]
    white(c, grow(polygon(pts), 1.2))
    return c


def minimise_icon():
    c = rounded_button(*BLUE)
    white(c, polyline([(9.5, 20), (22.5, 20)], 2.4))
    return c


def close_icon():
    c = rounded_button(*RED)
    white(c, polyline([(10, 10), (22, 22)], 2.4))
    white(c, polyline([(22, 10), (10, 22)], 2.4))
    return c


def list_tile():
    # A pale, seamless 64 x 64 tile: faint dots and tiny flowers on cream, light enough
    # for text on top.
    c = Canvas(64, 64, fill=(255, 251, 238, 1.0))
    dots = [(8, 8, (255, 214, 150)), (40, 24, (190, 225, 255)), (24, 44, (200, 240, 190)),
            (56, 52, (255, 205, 215))]
    for x, y, col in dots:
        for ox in (-64, 0, 64):
            for oy in (-64, 0, 64):
                cx, cy = x + ox, y + oy
                if -8 < cx < 72 and -8 < cy < 72:
                    for k in range(5):
                        a = k * 2 * math.pi / 5
                        c.paint(circle(cx + 3.2 * math.cos(a), cy + 3.2 * math.sin(a), 2.2),
                                col, alpha=0.55)
                    c.paint(circle(cx, cy, 1.6), lerp(col, (255, 255, 255), 0.5), alpha=0.7)
    for x, y in [(24, 12), (56, 20), (8, 36), (44, 56), (36, 40)]:
        c.paint(circle(x, y, 1.1), (230, 205, 160), alpha=0.6)
    return c


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "hicolor":
        write_hicolor(sys.argv[2], sys.argv[3], [int(n) for n in sys.argv[4:]])
        return
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    icons = os.path.join(root, "res", "icons")
    bitmaps = os.path.join(root, "res", "bitmaps")
    os.makedirs(icons, exist_ok=True)
    os.makedirs(bitmaps, exist_ok=True)
    program_icon().save_png(os.path.join(icons, "138.png"))
    arrow_icon(True).save_png(os.path.join(icons, "145.png"))
    arrow_icon(False).save_png(os.path.join(icons, "148.png"))
    minimise_icon().save_png(os.path.join(icons, "156.png"))
    close_icon().save_png(os.path.join(icons, "157.png"))
    logo().save_png(os.path.join(bitmaps, "134.png"))
    list_tile().save_png(os.path.join(bitmaps, "155.png"))


if __name__ == "__main__":
    main()
