#!/usr/bin/env python3
"""Draws the three animated cursors and writes them as RIFF "ACON" files.

    python3 tools/make_cursors.py OUTPUT_DIR [--strip PNG]

normal.ani: a pointer arrow whose colour cycles gently; hotspot at the tip.
move.ani:   a closed hand that carries a piece, bobbing a little; hotspot in the palm.
on.ani:     a pointing hand with a twinkle beside the finger; hotspot at the fingertip.

Each frame is a one-image CUR (32 x 32, 32-bit BGRA with its AND mask) that carries the
hotspot. --strip also writes every frame side by side, enlarged, for a look.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelart import (Canvas, circle, grow, hsv, lerp, png_bytes, polygon,  # noqa: E402
                      polyline, rounded_rect, translate, union, vertical_gradient)

SIZE = 32
OUTLINE = (35, 35, 55)


# ---------------------------------------------------------------- drawings

ARROW = [(2.2, 2.0), (2.2, 24.0), (7.4, 19.0), (11.2, 27.6), (14.8, 26.0), (11.2, 17.6),
         (18.2, 17.6)]


def arrow_frame(hue):
    c = Canvas(SIZE, SIZE)
    shape = polygon(ARROW)
    c.paint(grow(shape, 2.2), (255, 255, 255), alpha=0.85)     # a light halo on dark themes
    c.paint(grow(shape, 1.2), OUTLINE)
    top, bottom = hsv(hue, 0.55, 1.0), hsv((hue + 0.12) % 1.0, 0.75, 0.95)
    c.paint(shape, vertical_gradient(top, bottom, 2, 27))
    c.paint(polygon([(3.6, 5.0), (3.6, 13.0), (8.0, 9.0)]), (255, 255, 255), alpha=0.45)
    return c, (2, 2)


SKIN_TOP, SKIN_BOTTOM = (255, 236, 205), (250, 205, 160)


def hand(parts, details, cuff, dy=0.0):
    c = Canvas(SIZE, SIZE)
    shape = translate(union(*parts), 0, dy)
    c.paint(grow(shape, 2.2), (255, 255, 255), alpha=0.85)
    c.paint(grow(shape, 1.2), OUTLINE)
    c.paint(shape, vertical_gradient(SKIN_TOP, SKIN_BOTTOM, 2, 28))
    for pts in details:
        c.paint(polyline([(x, y + dy) for x, y in pts], 0.45), OUTLINE, alpha=0.75)
    if cuff:
        box, colour = cuff
        x0, y0, x1, y1 = box
        rect = rounded_rect(x0, y0 + dy, x1, y1 + dy, 1.5)
        c.paint(grow(rect, 1.2), OUTLINE)
        c.paint(rect, vertical_gradient(lerp(colour, (255, 255, 255), 0.35), colour,
                                        y0 + dy, y1 + dy))
    return c


def grab_frame(dy):
    parts = [
        rounded_rect(8.0, 11.5, 26.0, 25.5, 5.0),                  # back of the fist
        polyline([(10.2, 10.6), (10.2, 13.0)], 2.4),               # four curled fingers
        polyline([(14.8, 9.6), (14.8, 13.0)], 2.4),
        polyline([(19.4, 9.6), (19.4, 13.0)], 2.4),
        polyline([(23.8, 10.8), (23.8, 13.5)], 2.3),
        polyline([(8.6, 21.0), (5.0, 16.0)], 2.5),                 # thumb along the side
    ]
    details = [[(12.5, 9.5), (12.5, 13.5)], [(17.1, 8.8), (17.1, 13.5)],
               [(21.6, 9.5), (21.6, 13.5)], [(7.5, 18.5), (10.0, 16.5)]]
    return hand(parts, details, ((11.0, 25.0, 23.0, 30.5), (70, 140, 235)), dy), (16, 18)


def sparkle(c, cx, cy, r, colour):
    if r <= 0:
        return
    star = union(polyline([(cx - r, cy), (cx + r, cy)], 0.55),
                 polyline([(cx, cy - r), (cx, cy + r)], 0.55))
    c.paint(grow(star, 0.6), (255, 255, 255), alpha=0.9)
    c.paint(star, colour)
    c.paint(circle(cx, cy, 0.9), (255, 255, 255))


def point_frame(glow):
    parts = [
        polyline([(12.5, 4.0), (12.5, 16.0)], 2.6),                # index finger
        polyline([(17.3, 13.2), (17.3, 17.0)], 2.4),               # three folded fingers
        polyline([(21.7, 14.0), (21.7, 18.0)], 2.4),
        polyline([(25.8, 15.6), (25.8, 19.0)], 2.2),
        rounded_rect(9.9, 14.5, 28.0, 27.0, 4.5),                  # palm
        polyline([(10.5, 21.5), (5.5, 16.8)], 2.5),                # thumb
    ]
    details = [[(15.0, 12.5), (15.0, 17.0)], [(19.5, 12.5), (19.5, 17.5)],
               [(23.8, 14.0), (23.8, 18.5)], [(8.0, 19.5), (10.0, 17.8)]]
    c = hand(parts, details, ((13.0, 26.5, 25.5, 31.0), (245, 120, 60)))
    sparkle(c, 20.5, 5.0, [0, 1.8, 2.8][glow], (255, 190, 0))
    sparkle(c, 5.0, 8.5, [0, 1.2, 2.0][glow], (90, 170, 255))
    return c, (12, 1)


# ---------------------------------------------------------------- file formats

def cur_bytes(canvas, hotspot):
    """A one-image CUR: directory, then a BMP info header, BGRA rows bottom-up, AND mask."""
    w, h = canvas.w, canvas.h
    rgba = canvas.rgba_bytes()
    xor = bytearray()
    mask = bytearray()
    stride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        row_mask = bytearray(stride)
        for x in range(w):
            r, g, b, a = rgba[(y * w + x) * 4:(y * w + x) * 4 + 4]
            xor += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, hotspot[0], hotspot[1],
                        len(image), 6 + 16)
    return directory + entry + image


def chunk(kind, data):
    pad = b"\x00" if len(data) % 2 else b""
    return kind + struct.pack("<I", len(data)) + data + pad


def ani_bytes(frames, jiffies, title, rates=None, sequence=None):
    """frames: CUR byte strings; jiffies: the default display rate (1/60 s)."""
    steps = len(sequence) if sequence is not None else len(frames)
    flags = 0x1 | (0x2 if sequence is not None else 0)     # icon frames, sequence present
    anih = struct.pack("<9I", 36, len(frames), steps, 0, 0, 0, 0, jiffies, flags)
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", title.encode("ascii") + b"\x00"))
    body = info + chunk(b"anih", anih)
    if rates is not None:
        assert len(rates) == steps
        body += chunk(b"rate", struct.pack("<%dI" % steps, *rates))
    if sequence is not None:
        body += chunk(b"seq ", struct.pack("<%dI" % steps, *sequence))
    body += chunk(b"LIST", b"fram" + b"".join(chunk(b"icon", f) for f in frames))
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"ACON" + body


# ---------------------------------------------------------------- the three cursors

def cursors():
    """name -> (list of (canvas, hotspot), ani arguments)"""
    normal = [arrow_frame(0.02 + i / 6.0) for i in range(6)]
    move = [grab_frame(dy) for dy in (0.0, -0.6, -1.2)]
    on = [point_frame(g) for g in range(3)]
    return {
        "normal.ani": (normal, dict(jiffies=20, title="Mirelo pointer")),
        "move.ani": (move, dict(jiffies=8, title="Mirelo carrying hand",
                                sequence=[0, 1, 2, 1])),
        "on.ani": (on, dict(jiffies=6, title="Mirelo pointing hand",
                            sequence=[0, 1, 2, 1], rates=[40, 6, 10, 6])),
    }


def write_strip(path, all_frames, zoom=4):
    frames = [c for c, _ in all_frames]
    gap = 4
    w = len(frames) * (SIZE * zoom + gap) + gap
    h = SIZE * zoom + 2 * gap
    strip = Canvas(w, h, fill=(150, 160, 175, 1.0))
    # a checker behind the frames shows where they are transparent
    for i, (c, hot) in enumerate(all_frames):
        ox = gap + i * (SIZE * zoom + gap)
        for y in range(SIZE * zoom):
            for x in range(SIZE * zoom):
                light = ((x // 8) + (y // 8)) % 2
                bg = (235, 235, 235) if light else (200, 205, 215)
                p = c.px[(y // zoom) * SIZE + x // zoom]
                col = lerp(bg, p[:3], p[3])
                if (x // zoom, y // zoom) == hot:
                    col = (255, 0, 255)
                strip.px[(gap + y) * w + ox + x] = [col[0], col[1], col[2], 1.0]
    with open(path, "wb") as f:
        f.write(png_bytes(w, h, strip.rgba_bytes()))


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = argv[1]
    strip = argv[argv.index("--strip") + 1] if "--strip" in argv else None
    os.makedirs(out, exist_ok=True)
    every = []
    for name, (frames, args) in cursors().items():
        data = ani_bytes([cur_bytes(c, hot) for c, hot in frames], **args)
        tmp = os.path.join(out, name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, os.path.join(out, name))
        every += frames
    if strip:
        write_strip(strip, every)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
