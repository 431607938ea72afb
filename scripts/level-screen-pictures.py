#!/usr/bin/env python3
"""Writes the placeholder pictures of the level screens and the fly-by
loading screen into data/models/ (PNG, RGBA), with the front-end script's
PNG writer: one picture per entry of the race and battle carousels (a
coloured card with a band per entry), the fly-by's sky (P_SkyDome), cloud
tiles (P_CloudTiles) and contrail (FX_330). Run it again after changing
it; the build turns each PNG into a texture (data/models/models.cmake)."""
import importlib.machinery
import math
import os
import random
import types

HERE = os.path.dirname(os.path.abspath(__file__))
# The front-end script's file name has a dash, so it is loaded by path.
_loader = importlib.machinery.SourceFileLoader("frontend_pictures", os.path.join(HERE, "frontend-pictures.py"))
fp = types.ModuleType(_loader.name)
fp.__file__ = _loader.path
_loader.exec_module(fp)

RACE = ["R11_RespectEffect", "R12_RoboCrabRumble", "R13_PellanDilemma", "R14_DemolitionDerby",
        "R15_TheBigRace", "R16_ExperiMentalCarts", "Randomtracks", "Alltracks"]
# Pictures written under another file name than their material's; the
# material's section in data/ini/global.mad names the file (alias).
FILE_NAMES = {"R11_RespectEffect": "R11_RaceCard"}
BATTLE = ["M11_Allyourbase", "M21_AeroCoastGuard", "M31_ForestFirepower", "B2_WrathOfTheRuzidedere"]


def card(name, hue, bands):
    """A 64 x 64 card: a hue gradient, a white frame and `bands` stripes."""
    w = h = 64
    p = fp.canvas(w, h)
    r0, g0, b0 = [int(127 + 120 * math.cos(hue + k * 2.094)) for k in range(3)]
    for y in range(h):
        for x in range(w):
            shade = 0.6 + 0.4 * (1 - y / h)
            rgba = (int(r0 * shade), int(g0 * shade), int(b0 * shade), 255)
            if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                rgba = (255, 255, 255, 255)
            elif 40 <= y < 52 and (x // 6) % 2 == 0 and x // 6 < 2 * bands:
                rgba = (255, 255, 240, 255)
            fp.put(p, w, x, y, rgba)
    fp.write_png(name, w, h, p)


def sky():
    w = h = 64
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            t = y / (h - 1)
            wisp = 0.08 * math.sin(x / w * 2 * math.pi * 2 + y * 0.3)
            fp.put(p, w, x, y, (int(90 + 80 * t), int(140 + 70 * t), int(220 + 30 * t + 5 * wisp), 255))
    fp.write_png("P_SkyDome", w, h, p)


def clouds():
    w = h = 64
    p = fp.canvas(w, h)
    rnd = random.Random(7)
    blobs = [(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(6, 14)) for _ in range(14)]
    for y in range(h):
        for x in range(w):
            d = 0.0
            for bx, by, br in blobs:
                # Wrapped so that the tiles meet without seams.
                dx = min(abs(x - bx), w - abs(x - bx))
                dy = min(abs(y - by), h - abs(y - by))
                d = max(d, 1 - (dx * dx + dy * dy) / (br * br))
            a = max(0.0, min(1.0, d * 1.6))
            fp.put(p, w, x, y, (255, 255, 255, int(255 * a)))
    fp.write_png("P_CloudTiles", w, h, p)


def trail():
    w, h = 16, 64
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            across = 1 - abs((x + 0.5) / w * 2 - 1)
            v = int(255 * across ** 0.7)
            fp.put(p, w, x, y, (v, v, v, 255))
    fp.write_png("FX_330", w, h, p)


def main():
    for i, name in enumerate(RACE):
        card(FILE_NAMES.get(name, name), i * 0.8, i + 1)
    for i, name in enumerate(BATTLE):
        card(name, 3.5 + i * 0.9, i + 1)
    sky()
    clouds()
    trail()


if __name__ == "__main__":
    main()
