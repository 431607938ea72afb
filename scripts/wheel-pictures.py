#!/usr/bin/env python3
"""Writes the boomerang wheel's and the collection screen's pictures into
data/models/ (PNG, RGBA), with nothing but the standard library: the wheel's
highlight wedge (FE_021_RangPie), the glow behind the chosen boomerang
(FE_021_RangGlow) and the tinted backdrop (fe_021_shadow), the collection
screen's soft bar edge (fx_326) and the orb's and berry's icons
(fe_999_nuvexiumOrb, fe_999_dirizo). White pictures are tinted by the
colour the screens give them. Run it again after changing it; the build
turns each PNG into a texture (data/models/models.cmake)."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "models")


def write_png(name, w, h, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def picture(name, w, h, shade):
    """shade(u, v) gives (r, g, b, a) in 0..1 for the pixel centre (u, v in 0..1)."""
    p = []
    for y in range(h):
        for x in range(w):
            rgba = shade((x + 0.5) / w, (y + 0.5) / h)
            p += [max(0, min(255, int(round(c * 255)))) for c in rgba]
    write_png(name, w, h, p)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def radius(u, v):
    return math.hypot(u - 0.5, v - 0.5) * 2.0


def pie(u, v):
    # Bright towards the rim, so the wedge reads as a beam from the centre.
    r = radius(u, v)
    return (1, 1, 1, (0.35 + 0.65 * r) * (1 - smooth(0.92, 1.0, r)))


def glow(u, v):
    r = radius(u, v)
    return (1, 1, 1, (1 - smooth(0.0, 1.0, r)) ** 1.5)


def shadow(u, v):
    # A soft oval: dark in the middle where the ring of models stands.
    r = radius(u, v)
    return (1, 1, 1, 0.9 * (1 - smooth(0.55, 1.0, r)))


def edge(u, v):
    return (1, 1, 1, 1 - smooth(0.0, 1.0, u))


def ball(base, light):
    def shade(u, v):
        r = radius(u, v)
        if r > 0.92:
            return (0, 0, 0, 0)
        # Lit from the top left, with a rim of the base colour.
        lu, lv = u - 0.36, v - 0.34
        spot = max(0.0, 1 - math.hypot(lu, lv) * 3.2)
        k = 0.55 + 0.45 * (1 - r)
        rgb = [min(1.0, c * k + l * spot) for c, l in zip(base, light)]
        return (*rgb, 1 - smooth(0.86, 0.92, r))
    return shade


def berry(u, v):
    # A stalk and leaf above the ball.
    if 0.06 < v < 0.2 and abs(u - 0.5 - (0.2 - v) * 0.6) < 0.03:
        return (0.35, 0.22, 0.1, 1)
    lu, lv = (u - 0.62) / 0.16, (v - 0.12) / 0.07
    if lu * lu + lv * lv < 1:
        return (0.2, 0.7, 0.2, 1)
    su, sv = (u - 0.5) / 0.8 + 0.5, (v - 0.58) / 0.8 + 0.5
    return ball((0.75, 0.08, 0.3), (0.6, 0.5, 0.6))(su, sv)


picture("FE_021_RangPie", 64, 64, pie)
picture("FE_021_RangGlow", 64, 64, glow)
picture("fe_021_shadow", 128, 64, shadow)
picture("fx_326", 64, 8, edge)
picture("fe_999_nuvexiumOrb", 64, 64, ball((0.2, 0.45, 0.95), (0.7, 0.8, 0.6)))
picture("fe_999_dirizo", 64, 64, berry)
