"""Small anti-aliased drawing kit for the generated icons and cursors.

Shapes are signed distance functions (negative inside, in pixels); painting a shape covers
each pixel by how far its centre lies inside the edge, which gives smooth edges without
supersampling. Only the Python standard library is used, so the generators run anywhere.
"""

import math
import struct
import zlib


# ---------------------------------------------------------------- shapes (distance functions)

def _seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    ex, ey = px - (ax + t * dx), py - (ay + t * dy)
    return math.sqrt(ex * ex + ey * ey)


def polyline(points, radius):
    """A thick line through the points with round ends and joins."""
    segs = list(zip(points, points[1:])) or [(points[0], points[0])]

    def sdf(x, y):
        return min(_seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - radius
    return sdf


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sdf


def polygon(points):
    n = len(points)

    def sdf(x, y):
        d = min(_seg_dist(x, y, *points[i], *points[(i + 1) % n]) for i in range(n))
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d
    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def grow(shape, k):
    """The shape widened by k pixels on every side (an outline when painted underneath)."""
    return lambda x, y: shape(x, y) - k


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ---------------------------------------------------------------- colours

def lerp(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def vertical_gradient(top, bottom, y0, y1):
    return lambda x, y: lerp(top, bottom, (y - y0) / max(1e-6, (y1 - y0)))


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (r * 255, g * 255, b * 255)


# ---------------------------------------------------------------- canvas

class Canvas:
    """Straight-alpha RGBA pixels as floats (colour 0..255, alpha 0..1)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0.0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def paint(self, shape, colour, alpha=1.0, box=None, soft=1.0):
        """Source-over paint of the shape; colour is (r, g, b) or a function of (x, y)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                d = shape(cx, cy)
                cov = max(0.0, min(1.0, 0.5 - d / soft))
                if cov <= 0.0:
                    continue
                c = colour(cx, cy) if callable(colour) else colour
                a = alpha * cov * (c[3] if len(c) > 3 else 1.0)
                self._blend(y * self.w + x, c, a)

    def _blend(self, i, c, a):
        p = self.px[i]
        da = p[3]
        oa = a + da * (1.0 - a)
        if oa <= 0.0:
            return
        for k in range(3):
            p[k] = (c[k] * a + p[k] * da * (1.0 - a)) / oa
        p[3] = oa

    def draw(self, other, dx=0, dy=0):
        for y in range(other.h):
            for x in range(other.w):
                tx, ty = x + dx, y + dy
                if 0 <= tx < self.w and 0 <= ty < self.h:
                    q = other.px[y * other.w + x]
                    if q[3] > 0:
                        self._blend(ty * self.w + tx, q, q[3])

    def rgba_bytes(self):
        out = bytearray()
        for p in self.px:
            out += bytes((_b(p[0]), _b(p[1]), _b(p[2]), _b(p[3] * 255)))
        return bytes(out)

    def save_png(self, path):
        with open(path, "wb") as f:
            f.write(png_bytes(self.w, self.h, self.rgba_bytes()))


def _b(v):
    return max(0, min(255, int(round(v))))


def png_bytes(w, h, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\x00" + rgba[y * w * 4:(y + 1) * w * 4] for y in range(h))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))
