#!/usr/bin/env python3
"""Writes the demo front end's pictures into data/models/ (PNG, RGBA), with
nothing but the standard library: the logo and its subtitle per language
code (Zu3_Logo_Top<code>, Zu3_Logo_Bot<code>), the title's pair of eyes
(fe_eyes), the main menu's bars of dots (Fe_999_Dots) and the backdrop's
clouds (fe_clouds). Run it again after changing it; the build turns each
PNG into a texture (data/models/models.cmake)."""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "models")

# A 5 x 7 block font: rows from the top, '#' set.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    " ": ["....."] * 7,
}

# The subtitle in each language's own words (the demo's translations).
SUBTITLES = {
    "EN": "ADVENTURE", "FR": "AVENTURE", "ES": "AVENTURA", "DE": "ABENTEUER", "IT": "AVVENTURA",
    "NL": "AVONTUUR", "JA": "BOUKEN", "DA": "EVENTYR", "SV": "AVENTYR",
}


def write_png(name, w, h, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def canvas(w, h):
    return [0] * (w * h * 4)


def put(p, w, x, y, rgba):
    i = (y * w + x) * 4
    p[i:i + 4] = [max(0, min(255, int(c))) for c in rgba]


def text_mask(text, cell):
    """Set texels of a text in the block font, cell texels per font dot,
    one dot between letters."""
    width = (len(text) * 6 - 1) * cell
    dots = set()
    for k, ch in enumerate(text):
        rows = GLYPHS[ch]
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                if bit == "#":
                    for dy in range(cell):
                        for dx in range(cell):
                            dots.add(((k * 6 + c) * cell + dx, r * cell + dy))
    return dots, width, 7 * cell


def lettering(w, h, text, cell, top, bottom, outline):
    """The text centred, in a vertical gradient from top to bottom, with a
    dark outline two texels wide."""
    p = canvas(w, h)
    dots, tw, th = text_mask(text, cell)
    ox, oy = (w - tw) // 2, (h - th) // 2
    ring = set()
    for (x, y) in dots:
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                ring.add((x + dx, y + dy))
    for (x, y) in ring:
        if 0 <= x + ox < w and 0 <= y + oy < h:
            put(p, w, x + ox, y + oy, outline + (255,))
    for (x, y) in dots:
        t = y / max(1, th - 1)
        colour = tuple(a + (b - a) * t for a, b in zip(top, bottom))
        put(p, w, x + ox, y + oy, colour + (255,))
    return p


def logos():
    for code, word in SUBTITLES.items():
        write_png("Zu3_Logo_Top" + code, 256, 64,
                  lettering(256, 64, "QE DEMO", 6, (255, 236, 120), (235, 120, 30), (50, 20, 10)))
        write_png("Zu3_Logo_Bot" + code, 256, 32,
                  lettering(256, 32, word, 3, (200, 240, 255), (90, 170, 230), (10, 25, 50)))


def eyes():
    w, h = 64, 16
    p = canvas(w, h)
    for cx in (16, 48):
        for y in range(h):
            for x in range(w):
                dx, dy = (x + 0.5 - cx) / 13.0, (y + 0.5 - 8) / 7.0
                d = dx * dx + dy * dy
                if d <= 1.0:
                    pupil = ((x + 0.5 - cx) / 4.0) ** 2 + ((y + 0.5 - 8) / 6.0) ** 2 <= 1.0
                    put(p, w, x, y, (20, 10, 0, 255) if pupil else (255, 240, 170, 255))
    write_png("fe_eyes", w, h, p)


def dots():
    w, h = 32, 128
    p = canvas(w, h)
    for cy in range(16, 128, 32):
        for y in range(h):
            for x in range(w):
                d = math.hypot(x + 0.5 - 16, y + 0.5 - cy)
                if d < 9:
                    put(p, w, x, y, (120, 190, 255, 255 if d < 8 else 128))
    write_png("Fe_999_Dots", w, h, p)


def clouds():
    w, h = 128, 64
    rng = random.Random(5)
    blobs = [(rng.uniform(0, w), rng.uniform(8, h - 8), rng.uniform(6, 16)) for _ in range(40)]
    p = canvas(w, h)
    for y in range(h):
        for x in range(w):
            cover = 0.0
            for (bx, by, r) in blobs:
                for wrap in (-w, 0, w):
                    d = math.hypot(x - bx - wrap, (y - by) * 1.6) / r
                    if d < 1.0:
                        cover += (1.0 - d) * 0.8
            cover = min(1.0, cover)
            sky = (40 + 50 * y / h, 70 + 60 * y / h, 140 + 60 * y / h)
            colour = tuple(s + (235 - s) * cover for s in sky)
            put(p, w, x, y, colour + (255,))
    write_png("fe_clouds", w, h, p)


def dome():
    """The backdrop's cloud dome: a sphere seen from inside, its clouds
    wrapped twice round."""
    rings, segments, radius = 12, 24, 5000.0
    lines = ["// The front end's backdrop (written by scripts/frontend-pictures.py): a",
             "// sphere of radius 5000 seen from inside, the clouds of fe_clouds",
             "// wrapped twice round it; the front end turns it about its axis.",
             "material fe_clouds", "subobject dome", "part fe_clouds"]
    for r in range(rings):
        lines.append("strip")
        for s in range(segments + 1):
            for rr in (r, r + 1):
                lat = math.pi * (rr / rings - 0.5)
                lon = 2.0 * math.pi * s / segments
                x, y, z = radius * math.cos(lat) * math.cos(lon), radius * math.sin(lat), radius * math.cos(lat) * math.sin(lon)
                n = (-x / radius, -y / radius, -z / radius)
                lines.append("v %.1f %.1f %.1f %.4f %.4f %.4f %.4f %.4f colour 255 255 255 255" %
                             (x, y, z, n[0], n[1], n[2], 2.0 * s / segments, rr / rings))
        lines.append("end")
    lines.append("end")
    with open(os.path.join(OUT, "FE_CloudDome.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    logos()
    eyes()
    dots()
    clouds()
    dome()
