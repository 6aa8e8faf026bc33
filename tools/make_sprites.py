#!/usr/bin/env python3
"""Draws every sprite of the game into assets/sprites/ as RGBA PNG files.

Python standard library only: shapes are signed distance functions rasterised with a one-pixel
soft edge, composited in premultiplied float RGBA and written with zlib + struct. Nothing is
random: textures come from an integer hash, so two runs give the same bytes.

Usage: tools/make_sprites.py [OUTPUT_DIR]   (default: assets/sprites next to this script)
"""
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# PNG output


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(kind, row, prev):
    n = len(row)
    out = bytearray(n)
    for i in range(n):
        a = row[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        if kind == 0:
            p = 0
        elif kind == 1:
            p = a
        elif kind == 2:
            p = b
        elif kind == 3:
            p = (a + b) >> 1
        else:
            p = _paeth(a, b, c)
        out[i] = (row[i] - p) & 0xFF
    return out


def write_png(path, width, height, rgba):
    """rgba: bytes of width * height * 4. Each row gets the filter with the smallest signed sum,
    the usual heuristic; the choice depends on the pixels only."""
    raw = bytearray()
    prev = bytes(width * 4)
    stride = width * 4
    for y in range(height):
        row = rgba[y * stride:(y + 1) * stride]
        best = None
        for kind in range(5):
            f = _filter_row(kind, row, prev)
            cost = sum(v if v < 128 else 256 - v for v in f)
            if best is None or cost < best[0]:
                best = (cost, kind, f)
        raw.append(best[1])
        raw += best[2]
        prev = row
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))
    with open(path, "wb") as fh:
        fh.write(data)


# ---------------------------------------------------------------------------------------------
# Canvas: premultiplied float RGBA, pixel centres at (x + 0.5, y + 0.5), y grows downwards.


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(lerp(a, b, t) for a, b in zip(c0, c1))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def _box(self, box):
        if box is None:
            return 0, 0, self.w, self.h
        x0, y0, x1, y1 = box
        return (max(0, int(math.floor(x0))), max(0, int(math.floor(y0))),
                min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1))))

    def _over(self, i, r, g, b, a):
        p = self.px
        k = 1.0 - a
        p[i] = r * a + p[i] * k
        p[i + 1] = g * a + p[i + 1] * k
        p[i + 2] = b * a + p[i + 2] * k
        p[i + 3] = a + p[i + 3] * k

    def fill(self, sdf, color, soft=1.0, box=None):
        """Covers the inside of sdf (negative distance, in pixels) with color, a tuple or a
        function of (x, y)."""
        x0, y0, x1, y1 = self._box(box)
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                px = x + 0.5
                cov = 0.5 - sdf(px, py) / soft
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                r, g, b, a = color(px, py) if callable(color) else color
                if a * cov > 0.0:
                    self._over((y * self.w + x) * 4, r, g, b, a * cov)

    def glow(self, sdf, color, radius, box=None):
        """A halo that falls off outside sdf as exp(-d / radius), full inside."""
        x0, y0, x1, y1 = self._box(box)
        r, g, b, a = color
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                d = sdf(x + 0.5, py)
                k = a * (1.0 if d <= 0 else math.exp(-d / radius))
                if k > 0.002:
                    self._over((y * self.w + x) * 4, r, g, b, k)

    def shade(self, fn, box=None):
        """Composites fn(x, y) -> (r, g, b, a) or None over every pixel."""
        x0, y0, x1, y1 = self._box(box)
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                c = fn(x + 0.5, py)
                if c is not None and c[3] > 0.0:
                    self._over((y * self.w + x) * 4, c[0], c[1], c[2], clamp(c[3]))

    def erase(self, sdf, soft=1.0, box=None):
        """Cuts the inside of sdf out of what is drawn so far."""
        x0, y0, x1, y1 = self._box(box)
        p = self.px
        for y in range(y0, y1):
            for x in range(x0, x1):
                cov = clamp(0.5 - sdf(x + 0.5, y + 0.5) / soft)
                if cov > 0.0:
                    i = (y * self.w + x) * 4
                    for j in range(4):
                        p[i + j] *= 1.0 - cov

    def rgba_bytes(self):
        out = bytearray(self.w * self.h * 4)
        p = self.px
        for i in range(0, len(p), 4):
            a = clamp(p[i + 3])
            if a <= 0.0:
                continue
            qa = int(round(a * 255))
            if qa == 0:
                continue
            out[i] = int(round(clamp(p[i] / a) * 255))
            out[i + 1] = int(round(clamp(p[i + 1] / a) * 255))
            out[i + 2] = int(round(clamp(p[i + 2] / a) * 255))
            out[i + 3] = qa
        return bytes(out)


# ---------------------------------------------------------------------------------------------
# Signed distance functions (pixels; negative inside)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry, deg=0.0):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    m = min(rx, ry)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (math.hypot(u / rx, v / ry) - 1.0) * m
    return f


def rbox(cx, cy, hw, hh, r=0.0, deg=0.0):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = abs(dx * c + dy * s), abs(-dx * s + dy * c)
        qx, qy = u - hw + r, v - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def capsule(ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    ll = ex * ex + ey * ey or 1e-9

    def f(x, y):
        wx, wy = x - ax, y - ay
        t = clamp((wx * ex + wy * ey) / ll)
        return math.hypot(wx - ex * t, wy - ey * t) - r
    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = pts[i]
            vjx, vjy = pts[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1, c2, c3 = y >= viy, y < vjy, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def ang(cx, cy, x, y):
    """Angle in degrees of (x, y) around (cx, cy): 0 right, 90 up, counter-clockwise."""
    return math.degrees(math.atan2(cy - y, x - cx))


def arc(cx, cy, r, a0, a1, width):
    """A stroke of width along the circle from angle a0 to a1 (degrees, a0 < a1), round ends."""
    mid, half = (a0 + a1) / 2.0, (a1 - a0) / 2.0
    e0 = (cx + r * math.cos(math.radians(a0)), cy - r * math.sin(math.radians(a0)))
    e1 = (cx + r * math.cos(math.radians(a1)), cy - r * math.sin(math.radians(a1)))

    def f(x, y):
        da = (ang(cx, cy, x, y) - mid + 180.0) % 360.0 - 180.0
        if abs(da) <= half:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2.0
        return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1])) - width / 2.0
    return f


def ring(sdf, width):
    return lambda x, y: abs(sdf(x, y)) - width / 2.0


def grow(sdf, k):
    return lambda x, y: sdf(x, y) - k


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def smooth_union(a, b, k):
    def f(x, y):
        da, db = a(x, y), b(x, y)
        h = clamp(0.5 + 0.5 * (db - da) / k)
        return lerp(db, da, h) - k * h * (1.0 - h)
    return f


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def sub(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# ---------------------------------------------------------------------------------------------
# Deterministic texture


def hash2(ix, iy, seed=0):
    n = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / 16777216.0


def vnoise(x, y, cell, seed=0, period=None):
    """Smooth value noise in [0, 1); with period (in cells) it tiles."""
    gx, gy = x / cell, y / cell
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def h(i, j):
        if period:
            i, j = i % period, j % period
        return hash2(i, j, seed)
    top = lerp(h(ix, iy), h(ix + 1, iy), fx)
    bot = lerp(h(ix, iy + 1), h(ix + 1, iy + 1), fx)
    return lerp(top, bot, fy)


# ---------------------------------------------------------------------------------------------
# Palette: whites and greys on the dark, red for danger, green for people, gold for souls.

WHITE = (1.0, 1.0, 1.0, 1.0)
OUTLINE = (0.05, 0.05, 0.07, 0.9)
STONE = (0.33, 0.33, 0.36, 1.0)
WOOD = (0.46, 0.42, 0.38, 1.0)
IRON = (0.68, 0.68, 0.72, 1.0)
GOLD = (1.0, 0.78, 0.25, 1.0)
GOLD_DARK = (0.6, 0.38, 0.06, 1.0)
RED = (0.95, 0.1, 0.08, 1.0)
GREEN = (0.3, 0.95, 0.45, 1.0)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def vgrad(c0, c1, y0, y1):
    return lambda x, y: mix(c0, c1, clamp((y - y0) / (y1 - y0)))


SPRITES = {}


def sprite(name, w, h):
    def deco(fn):
        SPRITES[name] = (w, h, fn)
        return fn
    return deco


# ---------------------------------------------------------------------------------------------
# Traces and waves


@sprite("footprint", 32, 64)
def footprint(c):
    # A left sole seen from above, toes up; the game mirrors it for the right foot.
    sole = smooth_union(ellipse(15, 51.5, 6.5, 8.5),
                        smooth_union(capsule(11.8, 48, 12.5, 29, 4.8), ellipse(17.5, 27, 8.5, 9.5), 3),
                        3)
    toes = union(ellipse(22.4, 11.2, 3.8, 4.6), circle(16.6, 10.2, 2.7), circle(12.4, 11.8, 2.4),
                 circle(9.1, 14.5, 2.1), circle(6.8, 18.3, 1.8))
    foot = union(sole, toes)
    c.glow(foot, (1, 1, 1, 0.12), 1.6)
    # The print is fainter where the arch barely touches the ground.
    c.fill(foot, lambda x, y: (0.95, 0.95, 0.97, 0.88 - 0.3 * smoothstep(4, 0, abs(y - 38)) * smoothstep(10, 17, x)))


@sprite("wave", 128, 64)
def wave(c):
    # A sonar wave front, convex along the sprite's up axis (its direction of travel).
    cx, cy, r, span = 64.0, 120.0, 100.0, 40.0

    def fn(x, y):
        d = math.hypot(x - cx, y - cy) - r
        a = abs(ang(cx, cy, x, y) - 90.0) / span
        if a >= 1.0:
            return None
        side = (1.0 - a * a) ** 1.5
        front = math.exp(-(d / 3.2) ** 2)
        trail = 0.3 * math.exp(-((-d) / 14.0) ** 2) if d < 0 else 0.0
        return (1.0, 1.0, 1.0, side * (front + trail))
    c.shade(fn)


@sprite("echo", 64, 32)
def echo(c):
    cx, cy, r, span = 32.0, 58.0, 40.0, 30.0

    def fn(x, y):
        d = math.hypot(x - cx, y - cy) - r
        a = abs(ang(cx, cy, x, y) - 90.0) / span
        if a >= 1.0:
            return None
        side = 1.0 - a ** 4
        return (1.0, 1.0, 1.0, side * (math.exp(-(d / 1.7) ** 2) + 0.45 * math.exp(-(d / 5.0) ** 2)))
    c.shade(fn)


def pulse(c, color):
    cx = cy = 64.0
    r = 54.0

    def fn(x, y):
        d = math.hypot(x - cx, y - cy) - r
        core = math.exp(-(d / 2.2) ** 2)
        halo = math.exp(-((-d) / 12.0) ** 2) * 0.5 if d < 0 else math.exp(-(d / 4.0) ** 2) * 0.5
        a = clamp(core + halo)
        # the core runs towards white so it stays bright when tinted
        w = core * 0.5
        return (lerp(color[0], 1, w), lerp(color[1], 1, w), lerp(color[2], 1, w), a)
    c.shade(fn)


@sprite("pulse_red", 128, 128)
def pulse_red(c):
    pulse(c, (1.0, 0.12, 0.08))


@sprite("pulse_green", 128, 128)
def pulse_green(c):
    pulse(c, (0.25, 1.0, 0.4))


@sprite("heart_circle", 256, 256)
def heart_circle(c):
    cx = cy = 128.0

    def fn(x, y):
        d = math.hypot(x - cx, y - cy) - 112.0
        return (1.0, 1.0, 1.0, clamp(math.exp(-(d / 3.0) ** 2) + 0.35 * math.exp(-(abs(d) / 11.0))))
    c.shade(fn)


@sprite("circle", 64, 64)
def circle_sprite(c):
    c.shade(lambda x, y: (1.0, 1.0, 1.0, smoothstep(31.0, 27.0, math.hypot(x - 32, y - 32))))


@sprite("white", 4, 4)
def white(c):
    c.shade(lambda x, y: WHITE)


# ---------------------------------------------------------------------------------------------
# Doors, chests, beacons


def arched(cx, top, hw, bottom):
    """A doorway: a rectangle with a round top of radius hw."""
    return union(rbox(cx, (top + hw + bottom) / 2.0, hw, (bottom - top - hw) / 2.0), circle(cx, top + hw, hw))


def door_leaf(c, knob=True):
    leaf = arched(32, 8, 16, 58)
    c.glow(leaf, (1, 1, 1, 0.18), 2.5)
    c.fill(grow(leaf, 3.5), STONE)
    c.fill(grow(leaf, 1.2), OUTLINE)
    c.fill(leaf, vgrad((0.58, 0.54, 0.5, 1), (0.36, 0.33, 0.3, 1), 8, 58))
    # planks and iron bands
    for px in (24.0, 32.0, 40.0):
        c.fill(inter(rbox(px, 33, 0.6, 30), leaf), (0.16, 0.14, 0.13, 0.8))
    for by in (22.0, 49.0):
        c.fill(inter(rbox(32, by, 17, 1.8), leaf), IRON)
        for bx in (19.5, 44.5):
            c.fill(circle(bx, by, 0.9), (0.3, 0.3, 0.32, 1))
    if knob:
        c.fill(circle(42.5, 37, 2.6), OUTLINE)
        c.fill(circle(42.5, 37, 1.9), (0.85, 0.85, 0.88, 1))
    return leaf


@sprite("door", 64, 64)
def door(c):
    door_leaf(c)


@sprite("door_locked", 64, 64)
def door_locked(c):
    door_leaf(c, knob=False)
    c.glow(circle(32, 39, 8), (1, 0.1, 0.08, 0.35), 4)
    shackle = arc(32, 35, 5.2, 0, 180, 2.6)
    body = rbox(32, 41, 7.5, 6, 1.8)
    c.fill(grow(union(shackle, body), 1.3), OUTLINE)
    c.fill(shackle, IRON)
    c.fill(body, vgrad((0.9, 0.9, 0.92, 1), (0.62, 0.62, 0.66, 1), 35, 47))
    c.fill(union(circle(32, 40, 1.7), rbox(32, 43, 0.8, 2.2)), (0.08, 0.05, 0.05, 1))


@sprite("push_door", 64, 64)
def push_door(c):
    # From above: a leaf on a hinge between two wall ends, and the way it swings.
    hx, hy = 11.0, 54.0
    for wx in (4.0, 60.0):
        c.fill(rbox(wx, hy, 4, 6, 1), (0.2, 0.2, 0.22, 1))
    swing = arc(hx, hy, 43, 2, 88, 1.6)

    def dashed(x, y):
        a = ang(hx, hy, x, y)
        return (0.85, 0.85, 0.9, 0.55 if (a // 9) % 2 == 0 else 0.0)
    c.fill(swing, dashed)
    tip = (hx - 0.5, hy - 43)
    c.fill(polygon([(tip[0] - 6, tip[1]), (tip[0] + 1, tip[1] - 4.5), (tip[0] + 1, tip[1] + 4.5)]),
           (0.85, 0.85, 0.9, 0.8))
    leaf = capsule(hx, hy, 53, hy, 3.4)
    c.glow(leaf, (1, 1, 1, 0.15), 2.5)
    c.fill(grow(leaf, 1.2), OUTLINE)
    c.fill(leaf, vgrad((0.66, 0.62, 0.58, 1), (0.44, 0.4, 0.36, 1), hy - 3, hy + 3))
    c.fill(circle(hx, hy, 3.6), IRON)
    c.fill(circle(hx, hy, 1.3), (0.25, 0.25, 0.28, 1))


@sprite("exit_door", 64, 64)
def exit_door(c):
    opening = arched(32, 10, 14, 58)
    c.glow(opening, (1.0, 0.96, 0.85, 0.35), 6)
    # light thrown onto the floor in front of the doorway
    c.fill(polygon([(18, 58), (46, 58), (60, 64), (4, 64)]), lambda x, y: (1.0, 0.95, 0.8, 0.55 * (1 - (y - 58) / 7)))
    c.fill(grow(opening, 3.5), STONE)
    c.fill(grow(opening, 1.2), OUTLINE)
    c.fill(opening, lambda x, y: mix((1.0, 1.0, 0.97, 1), (1.0, 0.88, 0.62, 1), clamp(math.hypot(x - 32, y - 36) / 26)))
    # the leaf swung open towards the viewer
    leaf = polygon([(18.5, 58), (18.5, 16), (9, 22), (9, 62)])
    c.fill(grow(leaf, 1), OUTLINE)
    c.fill(leaf, vgrad((0.5, 0.46, 0.42, 1), (0.3, 0.27, 0.25, 1), 16, 62))
    c.fill(circle(11.5, 40, 1.4), IRON)


def chest_body(c):
    body = rbox(32, 44, 22, 11, 3)
    c.fill(grow(body, 1.5), OUTLINE)
    c.fill(body, vgrad((0.5, 0.42, 0.34, 1), (0.32, 0.26, 0.21, 1), 33, 55))
    for py in (41.0, 48.0):
        c.fill(inter(rbox(32, py, 22, 0.5), body), (0.12, 0.1, 0.08, 0.8))
    for bx in (18.0, 46.0):
        c.fill(inter(rbox(bx, 44, 2.2, 11), body), IRON)
    return body


@sprite("chest", 64, 64)
def chest(c):
    c.glow(rbox(32, 36, 22, 19, 4), (1, 1, 1, 0.12), 3)
    lid = inter(rbox(32, 28, 22, 10, 8), rbox(32, 25, 23, 9))
    c.fill(grow(lid, 1.5), OUTLINE)
    chest_body(c)
    c.fill(lid, vgrad((0.58, 0.5, 0.4, 1), (0.4, 0.33, 0.26, 1), 16, 34))
    for bx in (18.0, 46.0):
        c.fill(inter(rbox(bx, 25, 2.2, 10), lid), IRON)
    c.fill(rbox(32, 34, 22, 1.2), OUTLINE)
    plate = rbox(32, 35, 4.5, 5.5, 1.5)
    c.fill(grow(plate, 1), GOLD_DARK)
    c.fill(plate, vgrad(GOLD, (0.85, 0.6, 0.15, 1), 30, 40))
    c.fill(union(circle(32, 34.5, 1.3), rbox(32, 37, 0.6, 1.8)), (0.15, 0.08, 0.02, 1))


@sprite("chest_open", 64, 64)
def chest_open(c):
    c.glow(rbox(32, 36, 22, 19, 4), (1, 1, 1, 0.1), 3)
    lid_in = rbox(32, 19, 21, 8, 3)
    c.fill(grow(lid_in, 1.5), OUTLINE)
    c.fill(lid_in, vgrad((0.3, 0.25, 0.2, 1), (0.2, 0.16, 0.13, 1), 11, 27))
    for bx in (18.0, 46.0):
        c.fill(inter(rbox(bx, 19, 2.2, 8), lid_in), (0.5, 0.5, 0.54, 1))
    c.fill(rbox(32, 32, 21, 4, 1.5), (0.05, 0.03, 0.02, 1))
    c.glow(ellipse(32, 30, 14, 4), (1.0, 0.8, 0.3, 0.5), 7)
    for ox, oy, r in ((24, 30, 3.2), (31, 28.5, 3.6), (38.5, 30, 3.0), (28, 31.5, 2.6)):
        c.fill(circle(ox, oy, r), lambda x, y, ox=ox, oy=oy, r=r: mix((1, 0.98, 0.85, 1), GOLD, clamp(math.hypot(x - ox + 1, y - oy + 1) / r)))
    chest_body(c)
    plate = rbox(32, 37, 4, 3, 1)
    c.fill(grow(plate, 1), GOLD_DARK)
    c.fill(plate, GOLD)
    c.glow(circle(31, 24, 3), (1.0, 0.9, 0.5, 0.25), 9)


@sprite("beacon", 64, 64)
def beacon(c):
    light = (0.8, 0.92, 1.0)
    for r, a in ((13.0, 0.5), (19.0, 0.3)):
        c.fill(arc(32, 22, r, 20, 160, 2.0), with_alpha(light, a))
        c.fill(arc(32, 22, r, 200, 340, 2.0), with_alpha(light, a * 0.6))
    base = rbox(32, 55, 10, 4, 1.5)
    pole = rbox(32, 40, 1.8, 13)
    c.fill(grow(union(base, pole), 1.2), OUTLINE)
    c.fill(pole, (0.6, 0.6, 0.64, 1))
    c.fill(base, vgrad((0.55, 0.55, 0.58, 1), (0.3, 0.3, 0.33, 1), 51, 59))
    c.fill(rbox(32, 28, 5, 1.4, 0.7), IRON)
    c.glow(circle(32, 22, 5.5), with_alpha(light, 0.55), 6)
    c.fill(circle(32, 22, 5.5), lambda x, y: mix((1, 1, 1, 1), (0.7, 0.88, 1, 1), clamp(math.hypot(x - 31, y - 21) / 6)))


# ---------------------------------------------------------------------------------------------
# Icons and UI


def ear(c, ox, color):
    w = 4.6
    parts = union(
        arc(ox, 26, 15, -50, 180, w),
        capsule(ox + 15 * math.cos(math.radians(-50)), 26 - 15 * math.sin(math.radians(-50)), ox + 3, 47, w / 2),
        arc(ox - 2, 47, 5, -180, 0, w),
        arc(ox - 1, 27.5, 6.5, -20, 160, 3.4),
        capsule(ox - 7.1, 25.3, ox - 7.5, 33, 1.7),
    )
    c.fill(grow(parts, 1.5), OUTLINE)
    c.fill(parts, color)


@sprite("ear_icon", 64, 64)
def ear_icon(c):
    ear(c, 25, (0.95, 0.95, 0.97, 1))
    for r, a in ((8.0, 0.9), (14.0, 0.55)):
        c.fill(arc(44, 29, r, -38, 38, 3), (1, 1, 1, a))


@sprite("ear_icon_off", 64, 64)
def ear_icon_off(c):
    ear(c, 25, (0.55, 0.55, 0.58, 1))
    slash = capsule(12, 54, 52, 12, 2.8)
    c.fill(grow(slash, 1.5), OUTLINE)
    c.fill(slash, RED)


@sprite("zombie_ear", 64, 64)
def zombie_ear(c):
    # over a listening zombie: a blood-red ear catching sound from the right
    ear(c, 25, (0.86, 0.2, 0.16, 1))
    for r, a in ((8.0, 0.9), (14.0, 0.55)):
        c.fill(arc(44, 29, r, -38, 38, 3), (1, 0.35, 0.3, a))


@sprite("gift", 64, 64)
def gift(c):
    box = rbox(32, 43, 18, 13, 2)
    lid = rbox(32, 26, 21, 5, 2)
    bow = union(ring(ellipse(24.5, 15, 7, 4.2, -22), 3.2), ring(ellipse(39.5, 15, 7, 4.2, 22), 3.2))
    c.glow(union(box, lid), (1, 0.9, 0.6, 0.15), 3)
    c.fill(grow(union(box, lid, bow), 1.5), OUTLINE)
    c.fill(box, vgrad((0.85, 0.85, 0.88, 1), (0.62, 0.62, 0.66, 1), 30, 56))
    c.fill(lid, vgrad((0.97, 0.97, 0.99, 1), (0.78, 0.78, 0.82, 1), 21, 31))
    band = rbox(32, 38, 3.6, 18)
    c.fill(inter(band, union(box, lid)), GOLD)
    c.fill(bow, GOLD)
    c.fill(circle(32, 18.5, 3.2), (0.95, 0.68, 0.2, 1))


def star_shape(cx, cy, ro, ri):
    pts = []
    for k in range(10):
        a = math.radians(90 + k * 36)
        r = ro if k % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return grow(polygon(pts), 1.5)


@sprite("star_full", 64, 64)
def star_full(c):
    s = star_shape(32, 34, 26, 11)
    c.glow(s, (1, 0.8, 0.3, 0.3), 3)
    c.fill(grow(s, 1.8), GOLD_DARK)
    c.fill(s, lambda x, y: mix((1, 0.95, 0.6, 1), (0.95, 0.62, 0.12, 1), clamp((y - 8) / 50)))
    c.fill(inter(s, circle(26, 24, 9)), (1, 1, 1, 0.25))


@sprite("star_empty", 64, 64)
def star_empty(c):
    s = star_shape(32, 34, 26, 11)
    c.fill(grow(s, 1.2), (0.12, 0.12, 0.15, 0.7))
    c.fill(ring(s, 2.6), (0.78, 0.78, 0.82, 1))


@sprite("ui_frame", 64, 64)
def ui_frame(c):
    # Nine-slice panel: corners and borders stay inside 16 px of each edge.
    outer = rbox(32, 32, 30.5, 30.5, 12)
    c.fill(outer, (0.05, 0.05, 0.07, 0.88))
    c.fill(ring(grow(outer, -1.5), 2.6), (0.82, 0.82, 0.86, 0.95))
    c.fill(ring(grow(outer, -6), 1.0), (0.82, 0.82, 0.86, 0.25))


@sprite("ui_button", 128, 64)
def ui_button(c):
    # Nine-slice button: corners and borders stay inside 20 px of each edge.
    body = rbox(64, 32, 60, 26, 14)
    c.glow(body, (1, 1, 1, 0.08), 2.5)
    c.fill(body, vgrad((0.26, 0.26, 0.29, 0.96), (0.12, 0.12, 0.14, 0.96), 6, 58))
    c.fill(inter(rbox(64, 14, 50, 1), body), (1, 1, 1, 0.18))
    c.fill(ring(grow(body, -1.2), 2.2), (0.85, 0.85, 0.9, 1))


@sprite("hand", 64, 64)
def hand(c):
    finger = capsule(29, 9, 29, 36, 4.8)
    palm = rbox(36, 45, 12.5, 11, 6)
    knuckles = union(capsule(38, 33, 38, 40, 4.2), capsule(45.5, 35, 45.5, 41, 3.9),
                     capsule(51.5, 38, 51.5, 43, 3.4))
    thumb = capsule(24, 47, 16.5, 38, 4)
    h = smooth_union(smooth_union(smooth_union(palm, finger, 2), knuckles, 2), thumb, 2)
    cuff = rbox(37, 59, 11, 4, 1.5)
    c.glow(union(h, cuff), (1, 1, 1, 0.15), 3)
    c.fill(grow(union(h, cuff), 2), (0.22, 0.22, 0.25, 1))
    c.fill(cuff, (0.55, 0.55, 0.6, 1))
    c.fill(h, vgrad((1, 1, 1, 1), (0.85, 0.85, 0.88, 1), 5, 56))
    for x0, y0, x1, y1 in ((34, 31, 34, 41), (41.8, 33, 41.8, 42), (48.6, 36, 48.6, 43), (30, 26, 30, 30)):
        c.fill(capsule(x0, y0, x1, y1, 0.5), (0.35, 0.35, 0.4, 0.8))
    c.fill(ellipse(29, 11.5, 2.6, 2.0), (0.75, 0.75, 0.8, 0.5))


# ---------------------------------------------------------------------------------------------
# Figures, seen from above, facing up


def figure(c, skin, shirt, hair, arms, hands=()):
    shoulders = ellipse(32, 41, 19, 9.5)
    head = circle(32, 36, 9.5)
    nose = ellipse(32, 27.2, 1.7, 1.3)
    ears = union(ellipse(22.6, 37, 1.6, 2.4), ellipse(41.4, 37, 1.6, 2.4))
    body = union(shoulders, *arms, *hands)
    c.glow(union(body, head), with_alpha(skin, 0.15), 3)
    c.fill(grow(union(body, head, nose, ears), 1.5), OUTLINE)
    for a in arms:
        c.fill(a, mix(shirt, (0, 0, 0, 1), 0.15))
    c.fill(shoulders, vgrad(shirt, mix(shirt, (0, 0, 0, 1), 0.4), 31, 51))
    for h in hands:
        c.fill(h, skin)
    c.fill(grow(head, 0.8), OUTLINE)
    c.fill(union(head, nose, ears), skin)
    # hair covers the crown; the face is the bright crescent towards the front
    def hair_tone(x, y):
        strands = 0.5 + 0.5 * math.sin(math.radians(ang(32, 44, x, y)) * 10.0)
        return mix(mix(hair, (1, 1, 1, 1), 0.12 * strands), (0, 0, 0, 1), 0.3 * clamp((y - 34) / 12))
    c.fill(inter(head, circle(32, 40.5, 8.8)), hair_tone)


@sprite("player", 64, 64)
def player(c):
    skin = (0.9, 0.9, 0.92, 1)
    # the white cane sweeps ahead, a red band near its tip
    cane = capsule(50, 30, 55, 3, 1.6)
    c.fill(grow(cane, 1), OUTLINE)
    c.fill(cane, (0.97, 0.97, 1, 1))
    c.fill(inter(cane, rbox(54.3, 7.5, 3, 2.5)), RED)
    arms = [ellipse(14.5, 42, 4.8, 7, -10), capsule(49, 42, 50, 31, 4.3)]
    figure(c, skin, (0.5, 0.52, 0.58, 1), (0.28, 0.28, 0.31, 1), arms, [circle(50, 30.5, 3.6)])


@sprite("person", 64, 64)
def person(c):
    # a survivor sits huddled, hugging the knees: a small round shape under a pale blanket, the
    # opposite of a zombie's long reaching arms, and lit from within so it shows in the dark
    skin = (0.93, 0.87, 0.8, 1)
    blanket = (0.42, 0.95, 0.62, 1)
    knees = union(circle(25.5, 22, 6.2), circle(38.5, 22, 6.2))
    back = ellipse(32, 40, 17, 13.5)
    arms = union(capsule(17.5, 36, 22, 19, 4), capsule(46.5, 36, 42, 19, 4))
    hands = circle(32, 15.5, 4.6)
    head = circle(32, 31, 8.3)
    shape = union(knees, back, arms, hands)
    # the halo fades out before the sprite's edge, so that no square shows around it
    halo = grow(shape, 1)
    c.shade(lambda x, y: (0.5, 1, 0.65, 0.45 * (1 - smoothstep(0, 7, halo(x, y)))))
    c.fill(grow(union(shape, head), 1.6), OUTLINE)
    c.fill(knees, vgrad((0.3, 0.55, 0.9, 1), (0.2, 0.38, 0.7, 1), 15, 29))
    c.fill(back, vgrad(blanket, mix(blanket, (0, 0, 0, 1), 0.35), 28, 54))
    c.fill(ring(grow(back, -2.5), 1.3), (0.85, 1, 0.9, 0.7))
    c.fill(arms, mix(blanket, (1, 1, 1, 1), 0.25))
    c.fill(hands, skin)
    c.fill(grow(head, 0.8), OUTLINE)
    c.fill(head, skin)
    # the bowed head shows its hair, a fringe of face towards the knees
    c.fill(inter(head, circle(32, 34.5, 7.8)), (0.42, 0.3, 0.2, 1))


@sprite("zombie", 64, 64)
def zombie(c):
    skin = (0.68, 0.33, 0.29, 1)
    shoulders = ellipse(32, 43, 19, 10, 7)
    arms = union(capsule(16.5, 41, 19, 11, 4), capsule(47.5, 42, 43.5, 13, 4))
    hands = union(circle(19, 9.5, 4.4), circle(43.5, 11.5, 4.4))
    claws = union(*[capsule(x, y, x + dx, y - 5, 0.8) for x, y, dx in
                    ((16, 7, -1.2), (19, 5.8, 0), (22, 7, 1.2), (40.5, 9, -1.2), (43.5, 7.8, 0), (46.5, 9, 1.2))])
    head = circle(31, 36, 9.5)
    body = union(shoulders, arms, hands)
    c.glow(body, (1, 0.15, 0.1, 0.22), 3.5)
    c.fill(grow(union(body, claws, head), 1.5), OUTLINE)
    c.fill(claws, (0.88, 0.8, 0.72, 1))
    c.fill(arms, (0.55, 0.24, 0.21, 1))
    c.fill(hands, skin)
    # torn clothes: dark holes where the noise dips
    c.fill(shoulders, lambda x, y: mix((0.45, 0.17, 0.16, 1), (0.24, 0.08, 0.08, 1), clamp((y - 33) / 20))
           if vnoise(x, y, 3, 7) > 0.22 else (0.12, 0.04, 0.04, 1))
    c.fill(grow(head, 0.8), OUTLINE)
    c.fill(head, skin)
    c.fill(inter(head, circle(31.5, 40, 8.5)),
           lambda x, y: (0.3, 0.15, 0.13, 1) if vnoise(x, y, 2.5, 8) > 0.3 else (0.52, 0.24, 0.21, 1))
    for ex in (27.3, 34.7):
        c.glow(circle(ex, 29.8, 1.3), (1, 0.1, 0.05, 0.6), 1.8)
        c.fill(circle(ex, 29.8, 1.4), (1, 0.3, 0.2, 1))


# ---------------------------------------------------------------------------------------------
# Scares


@sprite("bat", 64, 32)
def bat(c):
    # wings spread, seen from above: scalloped membranes on three finger bones a side
    wing_l = polygon([(30, 13), (18, 5), (4, 8), (1, 17), (7, 15), (10, 22), (15, 18), (19, 24), (23, 18), (29, 20)])
    wing_r = polygon([(64 - x, y) for x, y in ((30, 13), (18, 5), (4, 8), (1, 17), (7, 15), (10, 22), (15, 18),
                                               (19, 24), (23, 18), (29, 20))][::-1])
    body = ellipse(32, 17, 3.6, 7)
    head = circle(32, 9.5, 3.4)
    ears = union(polygon([(29.4, 8), (30, 3), (31.6, 7)]), polygon([(32.4, 7), (34, 3), (34.6, 8)]))
    shape = union(wing_l, wing_r, body, head, ears)
    c.glow(shape, (0.7, 0.7, 0.8, 0.12), 2)
    c.fill(grow(shape, 1), OUTLINE)
    c.fill(union(wing_l, wing_r), lambda x, y: mix((0.3, 0.28, 0.32, 1), (0.16, 0.15, 0.18, 1), clamp(abs(x - 32) / 30)))
    for x0, y0, x1, y1 in ((29, 13, 18, 5.5), (28, 14, 7, 15), (28, 15, 15, 18), (28, 16, 23, 18)):
        c.fill(capsule(x0, y0, x1, y1, 0.5), (0.45, 0.43, 0.48, 0.9))
        c.fill(capsule(64 - x0, y0, 64 - x1, y1, 0.5), (0.45, 0.43, 0.48, 0.9))
    c.fill(union(body, head, ears), (0.22, 0.2, 0.22, 1))
    for ex in (30.8, 33.2):
        c.glow(circle(ex, 10, 0.8), (1, 0.1, 0.05, 0.6), 1.2)
        c.fill(circle(ex, 10, 0.8), (1, 0.3, 0.2, 1))


@sprite("scare_face", 256, 256)
def scare_face(c):
    # a pale dead face bursting out of the dark: hollow eyes, a gaping mouth, red veins
    skull = smooth_union(ellipse(128, 112, 74, 88), ellipse(128, 176, 50, 62), 18)
    eyes = [ellipse(98, 108, 19, 24, -12), ellipse(158, 108, 19, 24, 12)]
    mouth = ellipse(128, 196, 22, 36)
    c.glow(skull, (0.9, 0.1, 0.06, 0.35), 16)
    c.fill(grow(skull, 3), OUTLINE)
    c.fill(skull, lambda x, y: mix(mix((0.86, 0.84, 0.8, 1), (0.5, 0.47, 0.45, 1), clamp((y - 60) / 190)),
                                   (0.35, 0.3, 0.3, 1), 0.5 * clamp(vnoise(x, y, 9, 11) - 0.3)))
    for x0, y0, x1, y1 in ((60, 70, 84, 96), (196, 74, 172, 98), (70, 150, 96, 136), (188, 150, 162, 134),
                           (116, 40, 124, 76), (142, 44, 134, 78)):
        c.fill(capsule(x0, y0, x1, y1, 1.1), (0.7, 0.12, 0.1, 0.7))
    for e in eyes:
        c.fill(grow(e, 6), (0.2, 0.16, 0.16, 0.7))
        c.fill(e, (0.02, 0.01, 0.01, 1))
    for ex in (100, 156):
        c.glow(circle(ex, 112, 3.5), (1, 0.1, 0.05, 0.8), 5)
        c.fill(circle(ex, 112, 3.5), (1, 0.35, 0.25, 1))
    c.fill(ellipse(128, 146, 7, 11), (0.12, 0.08, 0.08, 1))
    c.fill(grow(mouth, 4), (0.25, 0.12, 0.1, 0.9))
    c.fill(mouth, (0.03, 0.0, 0.0, 1))
    for i in range(7):
        tx = 110 + i * 6
        c.fill(polygon([(tx - 3, 164), (tx + 3, 164), (tx, 176 + (i % 2) * 4)]), (0.8, 0.76, 0.62, 1))
        c.fill(polygon([(tx - 3, 228), (tx + 3, 228), (tx, 218 - (i % 2) * 4)]), (0.8, 0.76, 0.62, 1))


@sprite("slam_popup", 256, 128)
def slam_popup(c):
    # a jagged burst with three claw marks torn across it: the door has slammed behind you
    pts = []
    for i in range(28):
        a = math.radians(i * 360.0 / 28)
        r = 1.0 if i % 2 == 0 else 0.62 + 0.12 * hash2(i, 3)
        pts.append((128 + 118 * r * math.cos(a), 64 - 58 * r * math.sin(a)))
    burst = polygon(pts)
    c.glow(burst, (1, 0.12, 0.08, 0.3), 6)
    c.fill(grow(burst, 2.5), OUTLINE)
    c.fill(burst, lambda x, y: mix((0.45, 0.05, 0.04, 0.95), (0.12, 0.01, 0.01, 0.95), clamp(math.hypot(x - 128, (y - 64) * 2) / 118)))
    for k, dx in enumerate((-34, 0, 34)):
        claw = capsule(100 + dx, 30 + 4 * k, 150 + dx, 96 - 3 * k, 4.5)
        c.fill(grow(claw, 2), (0.05, 0.0, 0.0, 0.9))
        c.fill(claw, vgrad((1, 0.9, 0.85, 1), (0.9, 0.25, 0.2, 1), 30, 96))


# ---------------------------------------------------------------------------------------------
# Tiles (both tile seamlessly)


@sprite("wall", 64, 64)
def wall(c):
    def fn(x, y):
        row = int(y // 16)
        bx = (x + (8 if row % 2 else -8)) % 64
        col = int(bx // 32)
        u, v = bx - col * 32, y - row * 16
        mortar = min(u, 32 - u, v, 16 - v)
        tone = 0.14 + 0.05 * hash2(col, row, 3) + 0.035 * vnoise(x, y, 4, 11, 16) + 0.02 * vnoise(x, y, 1, 5, 64)
        if mortar < 1.2:
            tone = 0.05
        elif v < 2.2:
            tone += 0.035
        elif v > 13.8:
            tone -= 0.03
        return (tone, tone, tone * 1.08, 1.0)
    c.shade(fn)


@sprite("floor", 64, 64)
def floor(c):
    def fn(x, y):
        tone = 0.065 + 0.022 * vnoise(x, y, 8, 21, 8) + 0.012 * vnoise(x, y, 2, 22, 32)
        u, v = x % 32, y % 32
        if min(u, v) < 1.0:
            tone *= 0.6
        elif min(u, v) < 2.0:
            tone *= 1.15
        return (tone, tone, tone * 1.1, 1.0)
    c.shade(fn)


# ---------------------------------------------------------------------------------------------
# Splashes and souls


def blob(cx, cy, r, waves):
    def f(x, y):
        a = math.atan2(y - cy, x - cx)
        rr = r + sum(k * math.sin(n * a + p) for n, k, p in waves)
        return math.hypot(x - cx, y - cy) - rr
    return f


@sprite("blood_splash", 64, 64)
def blood_splash(c):
    core = blob(32, 32, 12, ((3, 2.0, 0.4), (5, 2.5, 1.7), (9, 1.2, 0.3)))
    drops = [circle(32 + d * math.cos(a), 32 + d * math.sin(a), r) for a, d, r in
             ((0.3, 21, 2.6), (1.4, 19, 1.8), (2.2, 24, 2.2), (3.0, 20, 1.5), (3.9, 23, 2.8),
              (4.8, 18, 1.6), (5.6, 25, 2.0), (0.9, 27, 1.2), (2.7, 28, 1.1))]
    streaks = [capsule(32 + 10 * math.cos(a), 32 + 10 * math.sin(a), 32 + l * math.cos(a), 32 + l * math.sin(a), 1.6)
               for a, l in ((0.3, 19), (2.2, 22), (3.9, 21), (5.6, 23))]
    s = union(core, *drops, *streaks)
    c.fill(s, lambda x, y: mix((0.78, 0.05, 0.05, 0.95), (0.45, 0.0, 0.02, 0.95), clamp(math.hypot(x - 32, y - 32) / 20)))
    c.fill(inter(core, circle(28, 28, 5)), (1, 0.5, 0.45, 0.25))


@sprite("water_splash", 64, 64)
def water_splash(c):
    # White so that the blood floor can tint it red.
    c.fill(ring(circle(32, 32, 17), 2.2), (1, 1, 1, 0.7))
    c.fill(ring(circle(32, 32, 10), 1.6), (1, 1, 1, 0.4))
    c.fill(circle(32, 32, 4), (1, 1, 1, 0.25))
    for a, d, r in ((0.2, 23, 1.8), (1.1, 26, 1.4), (1.9, 22, 2.0), (2.8, 25, 1.5), (3.6, 23, 1.9),
                    (4.5, 27, 1.3), (5.3, 22, 1.7), (6.0, 26, 1.2)):
        c.fill(circle(32 + d * math.cos(a), 32 + d * math.sin(a), r), (1, 1, 1, 0.85))


@sprite("soul", 64, 64)
def soul(c):
    cx, cy = 32.0, 34.0

    def fn(x, y):
        d = math.hypot(x - cx, y - cy)
        # a wisp rising above the orb
        wy = (cy - y) / 20.0
        wisp = 0.0
        if 0 < wy < 1:
            wx = x - cx - 3.5 * math.sin(wy * 5.0)
            wisp = math.exp(-(wx / (5.5 * (1 - wy) + 0.8)) ** 2) * (1 - wy) * 0.55
        a = clamp(math.exp(-max(d - 8, 0) / 7.0) * 0.9 + wisp)
        t = clamp((d - 3) / 14)
        return (1.0, lerp(0.97, 0.72, t), lerp(0.82, 0.15, t), a)
    c.shade(fn)
    c.fill(circle(cx - 2.5, cy - 2.5, 2.5), (1, 1, 1, 0.7))


# ---------------------------------------------------------------------------------------------
# Breakables: a clay vase and a wooden crate, whole and smashed

CLAY = (0.62, 0.44, 0.33, 1.0)
CLAY_DARK = (0.36, 0.24, 0.18, 1.0)


def vase_body():
    belly = ellipse(32, 40, 15, 15)
    neck = rbox(32, 20, 6, 8)
    lip = rbox(32, 11, 9.5, 2.5, 2)
    return union(smooth_union(belly, neck, 5), lip)


@sprite("vase", 64, 64)
def vase(c):
    body = vase_body()
    c.glow(body, (1, 1, 1, 0.12), 3)
    c.fill(grow(body, 1.5), OUTLINE)
    c.fill(body, lambda x, y: mix(mix(CLAY, CLAY_DARK, clamp((y - 10) / 48)), (0.8, 0.62, 0.5, 1),
                                  0.35 * clamp(1 - abs(x - 26) / 7)))
    c.fill(inter(rbox(32, 36, 16, 1.6), body), (0.2, 0.12, 0.08, 0.8))
    c.fill(ellipse(32, 11, 6, 1.2), (0.08, 0.05, 0.04, 1))


@sprite("vase_broken", 64, 64)
def vase_broken(c):
    base = inter(ellipse(32, 40, 15, 15), polygon([(14, 60), (14, 44), (21, 38), (26, 43), (31, 36), (37, 42),
                                                   (43, 37), (50, 44), (50, 60)]))
    c.fill(grow(base, 1.5), OUTLINE)
    c.fill(base, lambda x, y: mix(CLAY, CLAY_DARK, clamp((y - 36) / 20)))
    c.fill(ellipse(32, 43, 9, 2), (0.08, 0.05, 0.04, 0.9))
    for pts in (((8, 22), (16, 18), (14, 27)), ((47, 14), (56, 19), (50, 24)), ((20, 8), (27, 10), (22, 15)),
                ((52, 30), (60, 33), (55, 37)), ((5, 40), (11, 36), (10, 44))):
        shard = polygon(list(pts))
        c.fill(grow(shard, 1.2), OUTLINE)
        c.fill(shard, CLAY)


def crate_planks(c, cx, cy, hw, hh, deg=0.0):
    board = rbox(cx, cy, hw, hh, 1, deg)
    c.fill(grow(board, 1.5), OUTLINE)
    c.fill(board, lambda x, y: mix(WOOD, (0.3, 0.26, 0.22, 1), 0.3 * vnoise(x, y * 0.2, 4, seed=7)))
    return board


@sprite("crate", 64, 64)
def crate(c):
    box = rbox(32, 32, 23, 23, 2)
    c.glow(box, (1, 1, 1, 0.12), 3)
    c.fill(grow(box, 1.5), OUTLINE)
    c.fill(box, lambda x, y: mix(WOOD, (0.3, 0.26, 0.22, 1), 0.35 * vnoise(x * 0.3, y, 5, seed=3)))
    for y in (20.0, 32.0, 44.0):
        c.fill(rbox(32, y, 21, 0.6), (0.1, 0.08, 0.06, 0.7))
    c.fill(ring(rbox(32, 32, 21, 21, 1), 2.5), (0.32, 0.27, 0.22, 1))
    brace = inter(capsule(14, 14, 50, 50, 3), rbox(32, 32, 21, 21))
    c.fill(grow(brace, 1), OUTLINE)
    c.fill(brace, (0.55, 0.5, 0.44, 1))


@sprite("crate_broken", 64, 64)
def crate_broken(c):
    for cx, cy, hw, hh, deg in ((22, 20, 16, 3.5, 20), (42, 30, 15, 3.5, -35), (28, 44, 18, 3.5, 5),
                                (46, 50, 9, 3, 70), (14, 36, 8, 2.5, -60)):
        crate_planks(c, cx, cy, hw, hh, deg)
    for ax, ay, bx, by in ((50, 12, 56, 18), (8, 52, 14, 48), (36, 10, 40, 16)):
        c.fill(capsule(ax, ay, bx, by, 1), (0.6, 0.55, 0.48, 0.9))


# ---------------------------------------------------------------------------------------------
# Parchment and braille

BRAILLE = {  # dots 1-3 down the left column, 4-6 down the right
    "N": (1, 3, 4, 5), "O": (1, 3, 5), "C": (1, 4), "T": (2, 3, 4, 5),
}


def braille_dot_pos(x0, y0, dot, dx, dy):
    col, row = (0, dot - 1) if dot <= 3 else (1, dot - 4)
    return x0 + col * dx, y0 + row * dy


def raised_dot(c, x, y, r, tone):
    c.fill(circle(x + 0.9, y + 1.3, r), (0, 0, 0, 0.45))
    c.fill(circle(x, y, r), lambda px, py: (lambda t: (t, t, t * 0.98, 1))(
        tone * lerp(1.0, 0.62, clamp(math.hypot(px - x + r * 0.4, py - y + r * 0.4) / (r * 1.6)))))


@sprite("braille", 128, 64)
def braille(c):
    for i, letter in enumerate("NOCT"):
        x0 = 14 + i * 30
        for dot in range(1, 7):
            x, y = braille_dot_pos(x0, 18, dot, 10, 12)
            if dot in BRAILLE[letter]:
                c.glow(circle(x, y, 3.6), (1, 1, 1, 0.15), 2)
                raised_dot(c, x, y, 3.6, 1.0)
            else:
                c.fill(ring(circle(x, y, 3.0), 1.0), (1, 1, 1, 0.14))


@sprite("parchment", 128, 128)
def parchment(c):
    edge = rbox(64, 64, 50, 54, 3)
    sheet = lambda x, y: edge(x, y) + 3.0 * vnoise(x, y, 5, 41) - 1.5

    def paper(x, y):
        d = -sheet(x, y)
        burn = math.exp(-d / 6.0)
        stain = 0.07 * smoothstep(0.55, 0.8, vnoise(x, y, 18, 42))
        grain = 0.05 * vnoise(x, y, 2, 43) + 0.04 * vnoise(x, y, 9, 44)
        t = clamp(burn * 0.75 + stain)
        base = (0.86 + grain, 0.79 + grain, 0.63 + grain * 0.8)
        dark = (0.33, 0.24, 0.14)
        return (lerp(base[0], dark[0], t), lerp(base[1], dark[1], t), lerp(base[2], dark[2], t), 1.0)
    c.glow(sheet, (0, 0, 0, 0.35), 3)
    c.fill(sheet, paper)
    # lines of embossed braille, pale bumps catching the light
    for line in range(6):
        for cell in range(7):
            x0, y0 = 24 + cell * 12.5, 26 + line * 14
            for dot in range(1, 7):
                if hash2(line * 7 + cell, dot, 45) < 0.45:
                    x, y = braille_dot_pos(x0, y0, dot, 4, 4)
                    c.fill(circle(x + 0.5, y + 0.6, 1.3), (0.4, 0.32, 0.22, 0.35))
                    c.fill(circle(x, y, 1.2), (1, 0.97, 0.9, 0.75))


# ---------------------------------------------------------------------------------------------
# Logo: "NOCTEL" in the game's own 5x7 pixel letters under an eye whose iris is sound rings.

FONT = {
    "N": ("#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"),
    "O": (".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "C": (".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
}


def text_shape(text, x0, y0, cell, gap):
    blocks = []
    for i, ch in enumerate(text):
        gx = x0 + i * (5 * cell + gap)
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    blocks.append((gx + col * cell + cell / 2.0, y0 + row * cell + cell / 2.0))
    half = cell / 2.0 + 0.3

    def f(x, y):
        best = 1e9
        for bx, by in blocks:
            if abs(x - bx) < cell * 3 and abs(y - by) < cell * 3:
                best = min(best, rbox(bx, by, half, half, 0.6)(x, y))
        return best
    return f


@sprite("logo", 256, 128)
def logo(c):
    ex, ey, hw, hh = 128.0, 38.0, 50.0, 17.0
    rr = (hw * hw + hh * hh) / (2 * hh)
    eye = inter(circle(ex, ey + rr - hh, rr), circle(ex, ey - rr + hh, rr))
    # sound leaving the eye to both sides: the eye that sees by ear
    for r, a in ((60.0, 0.55), (70.0, 0.32), (80.0, 0.16)):
        c.fill(arc(ex, ey, r, -18, 18, 2.2), (1, 1, 1, a))
        c.fill(arc(ex, ey, r, 162, 198, 2.2), (1, 1, 1, a))
    c.glow(eye, (1, 1, 1, 0.12), 5)
    c.fill(eye, (0.03, 0.03, 0.05, 0.95))
    for r, a in ((16.0, 0.35), (11.0, 0.6)):
        c.fill(inter(ring(circle(ex, ey, r), 2.0), grow(eye, 1.5)), (1, 1, 1, a))
    c.glow(circle(ex, ey, 5.5), (1, 0.15, 0.1, 0.45), 2.5)
    c.fill(circle(ex, ey, 5.5), (0.95, 0.95, 0.97, 1))
    c.fill(circle(ex - 1.8, ey - 1.8, 1.6), (1, 1, 1, 1))
    c.fill(ring(eye, 3.0), (0.95, 0.95, 0.97, 1))
    cell, gap = 6, 8
    width = 6 * 5 * cell + 5 * gap
    letters = text_shape("NOCTEL", (256 - width) / 2.0, 74, cell, gap)
    box = (0, 66, 256, 124)
    c.glow(letters, (1, 1, 1, 0.2), 3.5, box=box)
    c.fill(grow(letters, 1.2), OUTLINE, box=box)
    c.fill(letters, vgrad((1, 1, 1, 1), (0.62, 0.62, 0.66, 1), 74, 116), box=box)
    # a thin red line of danger under the name
    c.fill(rbox(128, 122, 90, 0.8, 0.8), lambda x, y: (0.9, 0.08, 0.06, 0.8 * (1 - abs(x - 128) / 90)))


@sprite("pause_icon", 64, 64)
def pause_icon(c):
    # the pause button of the levels: two upright bars
    bars = union(rbox(23, 32, 6, 19, 2), rbox(41, 32, 6, 19, 2))
    c.fill(grow(bars, 1.5), OUTLINE)
    c.fill(bars, (0.95, 0.95, 0.97, 1))


@sprite("app_icon", 128, 128)
def app_icon(c):
    # the desktop's menu icon: the logo's eye of sound rings on a dark rounded tile
    c.fill(rbox(64, 64, 60, 60, 22), vgrad((0.12, 0.11, 0.17, 1), (0.03, 0.03, 0.05, 1), 4, 124))
    c.fill(ring(rbox(64, 64, 60, 60, 22), 2.0), (0.35, 0.33, 0.45, 1))
    ex, ey, hw, hh = 64.0, 64.0, 36.0, 16.0
    rr = (hw * hw + hh * hh) / (2 * hh)
    eye = inter(circle(ex, ey + rr - hh, rr), circle(ex, ey - rr + hh, rr))
    for r, a in ((42.0, 0.6), (50.0, 0.35)):
        c.fill(arc(ex, ey, r, -22, 22, 2.6), (1, 1, 1, a))
        c.fill(arc(ex, ey, r, 158, 202, 2.6), (1, 1, 1, a))
    c.fill(eye, (0.02, 0.02, 0.04, 1))
    for r, a in ((13.0, 0.35), (8.5, 0.6)):
        c.fill(inter(ring(circle(ex, ey, r), 1.8), grow(eye, 1.5)), (1, 1, 1, a))
    c.glow(circle(ex, ey, 4.5), (1, 0.15, 0.1, 0.5), 2.5)
    c.fill(circle(ex, ey, 4.5), (0.95, 0.95, 0.97, 1))
    c.fill(ring(eye, 2.6), (0.95, 0.95, 0.97, 1))
    c.fill(rbox(64, 104, 30, 1.0, 1.0), lambda x, y: (0.9, 0.08, 0.06, 0.8 * (1 - abs(x - 64) / 30)))


# ---------------------------------------------------------------------------------------------


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sprites")
    os.makedirs(out, exist_ok=True)
    for name in sorted(SPRITES):
        w, h, fn = SPRITES[name]
        c = Canvas(w, h)
        fn(c)
        write_png(os.path.join(out, name + ".png"), w, h, c.rgba_bytes())
    print("sprites written to", os.path.normpath(out))


if __name__ == "__main__":
    main()
