#!/usr/bin/env python3
"""Draws the ten theme pictures theme/charming1.bmp ... charming10.bmp (1024 x 768).

Each picture is flat, soft-coloured scenery for children. The piece tray (left quarter) and
the assembly board stay light so that coloured pieces and dotted lines show on them; the
top of the right column is a little deeper so that the light captions there stand out.
Some pictures are written as 8-bit BMPs with a 256-entry colour table, the others as
24-bit BMPs. Standard library only; the output is the same on every run.

Usage: themes.py OUTPUT_DIR
"""
import math
import os
import random
import struct
import sys

W, H = 1024, 768


class Canvas:
    """Rows of pixels drawn with horizontal spans (fast enough in plain Python)."""

    def __init__(self, paletted):
        self.paletted = paletted
        self.bpp = 1 if paletted else 3
        self.rows = [bytearray(W * self.bpp) for _ in range(H)]
        self.colours = {}
        self.cache = {}

    def px(self, c):
        p = self.cache.get(c)
        if p is None:
            if self.paletted:
                i = self.colours.setdefault(c, len(self.colours))
                if i > 255:
                    raise ValueError("more than 256 colours in a paletted theme")
                p = bytes((i,))
            else:
                p = bytes((c[2], c[1], c[0]))
            self.cache[c] = p
        return p

    def span(self, y, x0, x1, c):
        if y < 0 or y >= H:
            return
        x0 = max(0, int(round(x0)))
        x1 = min(W, int(round(x1)))
        if x1 <= x0:
            return
        b = self.bpp
        self.rows[y][x0 * b:x1 * b] = self.px(c) * (x1 - x0)

    def write(self, path):
        stride = W * self.bpp  # 1024 and 3072 are both multiples of 4
        table = b""
        if self.paletted:
            entries = [(0, 0, 0)] * 256
            for c, i in self.colours.items():
                entries[i] = c
            table = b"".join(bytes((c[2], c[1], c[0], 0)) for c in entries)
        offset = 14 + 40 + len(table)
        size = offset + stride * H
        with open(path, "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", size, 0, 0, offset))
            # colours-used 0: an 8-bit picture carries the full 256-entry table.
            f.write(struct.pack("<IiiHHIIiiII", 40, W, H, 1, self.bpp * 8, 0, stride * H,
                                2835, 2835, 0, 0))
            f.write(table)
            for y in range(H - 1, -1, -1):
                f.write(self.rows[y])


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def gradient(cv, stops, y0=0, y1=H, steps=None):
    """Vertical gradient through (position 0..1, colour) stops; steps bands when given."""
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        if steps:
            t = round(t * steps) / steps
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                c = mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
                break
        cv.span(y, 0, W, c)


def gradient_colour(stops, y, y0=0, y1=H, steps=None):
    t = (y - y0) / max(1, y1 - y0 - 1)
    if steps:
        t = round(t * steps) / steps
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if p0 <= t <= p1:
            return mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
    return stops[-1][1]


def ellipse(cv, cx, cy, rx, ry, c):
    for y in range(int(cy - ry), int(cy + ry) + 1):
        d = 1 - ((y + 0.5 - cy) / ry) ** 2
        if d > 0:
            dx = rx * math.sqrt(d)
            cv.span(y, cx - dx, cx + dx, c)


def circle(cv, cx, cy, r, c):
    ellipse(cv, cx, cy, r, r, c)


def ring(cv, cx, cy, r_out, r_in, c):
    """The band between two circles (upper and lower halves alike)."""
    for y in range(int(cy - r_out), int(cy + r_out) + 1):
        dy = y + 0.5 - cy
        if abs(dy) >= r_out:
            continue
        xo = math.sqrt(r_out * r_out - dy * dy)
        if abs(dy) < r_in:
            xi = math.sqrt(r_in * r_in - dy * dy)
            cv.span(y, cx - xo, cx - xi, c)
            cv.span(y, cx + xi, cx + xo, c)
        else:
            cv.span(y, cx - xo, cx + xo, c)


def polygon(cv, pts, c):
    ys = [p[1] for p in pts]
    n = len(pts)
    for y in range(max(0, int(min(ys))), min(H, int(max(ys)) + 1)):
        sy = y + 0.5
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 <= sy < y1) or (y1 <= sy < y0):
                xs.append(x0 + (sy - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            cv.span(y, a, b, c)


def rect(cv, x0, y0, x1, y1, c):
    for y in range(int(y0), int(y1)):
        cv.span(y, x0, x1, c)


def hill(cv, base, amp, period, phase, c, step=8):
    """Ground below a wavy line y = base + amp * sin(...)."""
    pts = [(x, base + amp * math.sin(2 * math.pi * x / period + phase))
           for x in range(0, W + step, step)]
    polygon(cv, [(0, H)] + pts + [(W, H)], c)


def cloud(cv, cx, cy, s, c=(255, 255, 255), shade=(236, 243, 252)):
    for dx, dy, r in ((-0.9, 0.25, 0.5), (0.9, 0.25, 0.5), (-0.35, -0.1, 0.62),
                      (0.4, -0.2, 0.7), (0, 0.3, 0.55)):
        circle(cv, cx + dx * s, cy + dy * s + 4, r * s, shade)
    for dx, dy, r in ((-0.9, 0.25, 0.5), (0.9, 0.25, 0.5), (-0.35, -0.1, 0.62),
                      (0.4, -0.2, 0.7), (0, 0.3, 0.55)):
        circle(cv, cx + dx * s, cy + dy * s, r * s, c)


def star(cv, cx, cy, r, c, points=5, inner=0.45, turn=0.0):
    pts = []
    for i in range(points * 2):
        a = turn - math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    polygon(cv, pts, c)


def sun(cv, cx, cy, r, body=(255, 214, 80), rays=(255, 232, 140)):
    for i in range(12):
        a = i * math.pi / 6
        tip = (cx + math.cos(a) * r * 1.75, cy + math.sin(a) * r * 1.75)
        l = (cx + math.cos(a - 0.14) * r * 1.1, cy + math.sin(a - 0.14) * r * 1.1)
        rr = (cx + math.cos(a + 0.14) * r * 1.1, cy + math.sin(a + 0.14) * r * 1.1)
        polygon(cv, [l, tip, rr], rays)
    circle(cv, cx, cy, r, body)


def flower(cv, cx, cy, s, petal, centre=(255, 220, 60)):
    rect(cv, cx - 1, cy, cx + 2, cy + s * 3, (90, 160, 80))
    for i in range(5):
        a = i * 2 * math.pi / 5
        circle(cv, cx + math.cos(a) * s * 0.9, cy + math.sin(a) * s * 0.9, s * 0.75, petal)
    circle(cv, cx, cy, s * 0.6, centre)


def tree(cv, cx, ground, s, leaf, trunk=(150, 105, 75), snow=None):
    rect(cv, cx - s * 0.15, ground - s * 0.6, cx + s * 0.15, ground, trunk)
    for k in range(3):
        top = ground - s * (1.4 + k * 0.7)
        half = s * (0.9 - k * 0.22)
        base = top + s * 1.1
        polygon(cv, [(cx - half, base), (cx, top), (cx + half, base)], leaf)
        if snow:
            polygon(cv, [(cx - half * 0.35, top + s * 0.4), (cx, top), (cx + half * 0.35, top + s * 0.4)], snow)


def fish(cv, cx, cy, s, body, flip=False):
    d = -1 if flip else 1
    polygon(cv, [(cx - d * s * 0.9, cy), (cx - d * s * 1.5, cy - s * 0.5), (cx - d * s * 1.5, cy + s * 0.5)], body)
    ellipse(cv, cx, cy, s, s * 0.55, body)
    circle(cv, cx + d * s * 0.5, cy - s * 0.12, s * 0.14, (255, 255, 255))
    circle(cv, cx + d * s * 0.53, cy - s * 0.12, s * 0.07, (40, 40, 70))


def bird(cv, cx, cy, s, c):
    polygon(cv, [(cx - s, cy - s * 0.3), (cx, cy + s * 0.2), (cx + s, cy - s * 0.3), (cx, cy)], c)


# ---- the ten pictures -------------------------------------------------------------------

def sky_and_clouds(cv):
    gradient(cv, [(0, (96, 160, 228)), (0.72, (214, 234, 253)), (1, (226, 240, 250))])
    hill(cv, 705, 14, 700, 0.5, (178, 222, 150))
    hill(cv, 735, 10, 420, 2.0, (152, 206, 128))
    sun(cv, 0, 0, 46)
    for x, y, s in ((360, 110, 46), (610, 70, 34), (520, 300, 40), (140, 330, 30),
                    (730, 440, 36), (330, 520, 28), (120, 560, 24), (900, 470, 30)):
        cloud(cv, x, y, s)
    for x, y in ((460, 190), (490, 175), (690, 220)):
        bird(cv, x, y, 9, (110, 120, 160))


def meadow(cv):
    gradient(cv, [(0, (120, 182, 236)), (0.55, (214, 236, 250)), (1, (214, 236, 250))], steps=48)
    sun(cv, 0, 0, 46)
    cloud(cv, 420, 90, 34)
    cloud(cv, 700, 150, 26)
    hill(cv, 430, 28, 900, 1.0, (196, 232, 170))
    hill(cv, 540, 22, 600, 3.0, (176, 222, 148))
    hill(cv, 650, 16, 480, 0.3, (156, 210, 130))
    rnd = random.Random(2)
    petals = ((250, 120, 130), (255, 200, 80), (240, 150, 220), (170, 140, 240), (255, 255, 255))
    for _ in range(46):
        x = rnd.randrange(10, W - 10)
        y = rnd.randrange(670, 752)
        flower(cv, x, y, rnd.choice((5, 6, 7)), rnd.choice(petals))
    # A butterfly over the grass.
    ellipse(cv, 180, 640, 11, 8, (250, 160, 60))
    ellipse(cv, 200, 640, 11, 8, (250, 160, 60))
    rect(cv, 189, 632, 191, 650, (90, 70, 60))


def sea(cv):
    gradient(cv, [(0, (104, 176, 236)), (1, (212, 236, 252))], 0, 330)
    gradient(cv, [(0, (160, 220, 238)), (1, (122, 196, 226))], 330, H)
    for k, y in enumerate(range(360, 640, 34)):
        for x0 in range(-40 + (k % 2) * 40, W, 80):
            ellipse(cv, x0 + 40, y, 26, 3, (196, 238, 248))
    hill(cv, 648, 10, 380, 1.0, (250, 244, 232))
    hill(cv, 656, 10, 380, 1.0, (246, 226, 176))
    cloud(cv, 200, 90, 30)
    cloud(cv, 560, 70, 40)
    # A sailing boat on the horizon.
    polygon(cv, [(660, 318), (760, 318), (744, 334), (676, 334)], (205, 90, 80))
    rect(cv, 708, 236, 712, 318, (120, 90, 70))
    polygon(cv, [(714, 240), (714, 312), (758, 312)], (255, 255, 255))
    polygon(cv, [(706, 252), (706, 312), (672, 312)], (250, 236, 170))
    for x, y in ((420, 200), (450, 185), (880, 250)):
        bird(cv, x, y, 10, (90, 110, 140))
    star(cv, 120, 712, 22, (250, 150, 90), inner=0.42)
    circle(cv, 740, 720, 12, (250, 200, 200))
    circle(cv, 760, 728, 9, (250, 220, 180))


def night_sky(cv):
    gradient(cv, [(0, (112, 122, 198)), (1, (214, 210, 246))], steps=64)
    rnd = random.Random(4)
    for _ in range(70):
        x, y = rnd.randrange(8, W - 8), rnd.randrange(8, 600)
        star(cv, x, y, rnd.choice((4, 5, 6, 8)), (255, 244, 170), turn=rnd.random())
    # A crescent moon: a disc with a second, sky-coloured disc over it.
    circle(cv, 40, 38, 32, (255, 246, 205))
    for y in range(0, 72):
        dy = y + 0.5 - 28
        if abs(dy) < 30:
            dx = math.sqrt(30 * 30 - dy * dy)
            cv.span(y, 56 - dx, 56 + dx, gradient_colour([(0, (112, 122, 198)), (1, (214, 210, 246))], y, steps=64))
    hill(cv, 690, 18, 640, 0.8, (170, 160, 214))
    hill(cv, 725, 12, 400, 2.4, (150, 140, 200))
    # A small house with a lit window.
    polygon(cv, [(560, 640), (600, 606), (640, 640)], (200, 120, 140))
    rect(cv, 568, 640, 632, 690, (240, 220, 200))
    rect(cv, 588, 652, 608, 670, (255, 226, 120))


def sunset(cv):
    gradient(cv, [(0, (246, 160, 128)), (0.45, (255, 206, 160)), (0.75, (255, 232, 200)), (1, (255, 236, 210))])
    circle(cv, 540, 590, 130, (255, 200, 112))
    circle(cv, 540, 590, 112, (255, 186, 96))
    hill(cv, 600, 20, 760, 0.2, (226, 176, 196))
    hill(cv, 660, 16, 500, 1.7, (206, 156, 186))
    hill(cv, 720, 10, 340, 3.0, (190, 140, 176))
    cloud(cv, 240, 120, 32, (255, 226, 214), (250, 206, 196))
    cloud(cv, 700, 80, 26, (255, 226, 214), (250, 206, 196))
    for x, y, s in ((420, 220, 11), (452, 204, 9), (480, 230, 8), (860, 260, 10)):
        bird(cv, x, y, s, (150, 96, 120))


def snow(cv):
    gradient(cv, [(0, (150, 186, 230)), (1, (228, 238, 250))], 0, 600, steps=40)
    hill(cv, 590, 16, 820, 0.6, (246, 250, 255))
    hill(cv, 660, 10, 420, 2.0, (236, 242, 252))
    for x, s in ((40, 34), (860, 38), (940, 30), (990, 40)):
        tree(cv, x, 700, s, (100, 160, 130), snow=(250, 252, 255))
    # A snowman.
    circle(cv, 140, 712, 40, (255, 255, 255))
    circle(cv, 140, 650, 28, (255, 255, 255))
    rect(cv, 120, 606, 160, 612, (70, 70, 90))
    rect(cv, 126, 582, 154, 608, (70, 70, 90))
    circle(cv, 131, 644, 3, (50, 50, 60))
    circle(cv, 149, 644, 3, (50, 50, 60))
    polygon(cv, [(140, 652), (162, 656), (140, 658)], (250, 140, 60))
    for k in range(3):
        circle(cv, 140, 690 + k * 16, 4, (200, 80, 90))
    rnd = random.Random(6)
    for _ in range(120):
        circle(cv, rnd.randrange(W), rnd.randrange(0, 740), rnd.choice((2, 3, 4)), (255, 255, 255))


def forest(cv):
    gradient(cv, [(0, (150, 206, 232)), (0.7, (222, 244, 232)), (1, (222, 244, 232))])
    sun(cv, 0, 0, 46, (255, 226, 110), (255, 240, 170))
    cloud(cv, 480, 100, 30)
    hill(cv, 560, 14, 600, 0.4, (196, 230, 180))
    for x in range(10, W, 58):
        tree(cv, x + (x * 7) % 23, 590, 26 + (x * 13) % 9, (160, 206, 160), trunk=(190, 160, 130))
    hill(cv, 660, 8, 500, 1.3, (178, 222, 150))
    for x in (30, 880, 950, 1005):
        tree(cv, x, 740, 40, (96, 164, 104))
    # Mushrooms.
    for x, y in ((200, 730), (236, 742), (820, 736)):
        rect(cv, x - 5, y - 14, x + 5, y, (250, 240, 220))
        ellipse(cv, x, y - 16, 16, 10, (230, 80, 80))
        circle(cv, x - 6, y - 19, 2, (255, 255, 255))
        circle(cv, x + 5, y - 16, 2, (255, 255, 255))


def underwater(cv):
    stops = [(0, (162, 228, 244)), (1, (126, 204, 228))]
    gradient(cv, stops, steps=48)
    for y in range(0, 60, 12):
        for x0 in range(0, W, 96):
            ellipse(cv, x0 + 48 + (y % 24) * 2, y + 6, 30, 2, (190, 238, 250))
    hill(cv, 712, 10, 300, 0.0, (238, 222, 172))
    for x, h, ph in ((24, 150, 0), (60, 110, 1), (850, 170, 2), (900, 130, 3), (990, 160, 4),
                     (560, 80, 5)):
        pts = []
        for k in range(0, h + 1, 10):
            pts.append((x + 8 * math.sin(k / 18 + ph), 730 - k))
        back = [(px + 9, py) for px, py in reversed(pts)]
        polygon(cv, pts + back, (90, 176, 120))
    for x, y, s, c, flip in ((160, 620, 20, (255, 160, 70), False), (720, 640, 16, (255, 214, 80), True),
                             (930, 470, 18, (250, 130, 160), True), (110, 280, 14, (255, 190, 90), False)):
        fish(cv, x, y, s, c, flip)
    rnd = random.Random(8)
    for _ in range(40):
        r = rnd.choice((4, 6, 8, 10))
        ring(cv, rnd.randrange(W), rnd.randrange(40, 700), r, r - 2, (226, 248, 255))
    star(cv, 300, 738, 16, (250, 120, 110))
    star(cv, 760, 742, 13, (255, 180, 90))


def desert(cv):
    gradient(cv, [(0, (120, 186, 238)), (0.6, (232, 236, 226)), (1, (240, 232, 210))])
    sun(cv, 0, 0, 46, (255, 220, 100), (255, 236, 160))
    hill(cv, 470, 26, 980, 0.4, (250, 230, 180))
    hill(cv, 590, 22, 700, 2.2, (244, 216, 160))
    hill(cv, 690, 14, 520, 4.0, (236, 200, 140))
    # Cacti.
    for x, base, s in ((60, 744, 1.0), (930, 740, 1.2), (840, 610, 0.6)):
        g = (110, 176, 96)
        rect(cv, x - 10 * s, base - 90 * s, x + 10 * s, base, g)
        circle(cv, x, base - 90 * s, 10 * s, g)
        rect(cv, x - 34 * s, base - 60 * s, x - 24 * s, base - 30 * s, g)
        rect(cv, x - 34 * s, base - 36 * s, x - 8 * s, base - 26 * s, g)
        circle(cv, x - 29 * s, base - 60 * s, 5 * s, g)
        rect(cv, x + 24 * s, base - 72 * s, x + 34 * s, base - 44 * s, g)
        rect(cv, x + 8 * s, base - 50 * s, x + 34 * s, base - 40 * s, g)
        circle(cv, x + 29 * s, base - 72 * s, 5 * s, g)
    cloud(cv, 560, 90, 24)


def rainbow(cv):
    stops = [(0, (140, 198, 242)), (1, (228, 242, 255))]
    gradient(cv, stops, steps=40)
    bands = ((255, 176, 176), (255, 208, 160), (255, 240, 170), (190, 236, 176), (170, 214, 250),
             (196, 190, 246), (226, 190, 240))
    cx, cy, r = 538, 720, 500
    for k, c in enumerate(bands):
        ring(cv, cx, cy, r - k * 22, r - (k + 1) * 22, c)
    # Inside the arc the sky shows again.
    for y in range(int(cy - (r - 154)), H):
        dy = y + 0.5 - cy
        rin = r - 154
        if abs(dy) < rin:
            dx = math.sqrt(rin * rin - dy * dy)
            cv.span(y, cx - dx, cx + dx, gradient_colour(stops, y, steps=40))
    cloud(cv, 70, 690, 44)
    cloud(cv, 1000, 690, 44)
    hill(cv, 712, 12, 560, 1.0, (176, 224, 150))
    for x in range(30, W, 90):
        flower(cv, x, 740, 6, (250, 150, 180) if x % 180 else (255, 210, 90))
    sun(cv, 0, 0, 46)


THEMES = [
    (sky_and_clouds, False),
    (meadow, True),
    (sea, False),
    (night_sky, True),
    (sunset, False),
    (snow, True),
    (forest, False),
    (underwater, True),
    (desert, False),
    (rainbow, True),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "theme"
    os.makedirs(out, exist_ok=True)
    for n, (draw, paletted) in enumerate(THEMES, start=1):
        cv = Canvas(paletted)
        draw(cv)
        cv.write(os.path.join(out, "charming%d.bmp" % n))


if __name__ == "__main__":
    main()
