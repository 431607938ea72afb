#!/usr/bin/env python3
"""Writes the weather's and the lightning's pictures into data/models/
(PNG, RGBA), with the front-end script's PNG writer: the bolt's streak
(fx_boltstreak: a bright core across the middle of v, broken along u so that
its scroll shows) and the distant flash's glow (fx_skyflash: a soft,
tall-bottomed glow). Run it again after changing it; the build turns each
PNG into a texture (data/models/models.cmake)."""
import importlib.machinery
import math
import os
import types

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("frontend_pictures", os.path.join(HERE, "frontend-pictures.py"))
fp = types.ModuleType(_loader.name)
fp.__file__ = _loader.path
_loader.exec_module(fp)


def streak():
    # 64 along u (the bolt's length), 16 across v (the ribbon's width).
    w, h = 64, 16
    pixels = [0] * (w * h * 4)
    for y in range(h):
        across = abs((y + 0.5) / h - 0.5) * 2.0  # 0 on the core, 1 at the edge
        core = max(0.0, 1.0 - across) ** 1.5
        for x in range(w):
            # Three brighter knots along one repeat, so that the scroll shows.
            along = 0.55 + 0.45 * (0.5 + 0.5 * math.cos((x + 0.5) / w * 6.0 * math.pi))
            a = core * along
            white = max(0.0, 1.0 - across * 3.0)
            i = (y * w + x) * 4
            pixels[i:i + 4] = [int(150 + 105 * white), int(170 + 85 * white), 255, int(255 * min(1.0, a))]
    fp.write_png("fx_boltstreak", w, h, pixels)


def glow():
    w, h = 32, 32
    pixels = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5) / w - 0.5
            dy = ((y + 0.5) / h - 0.5) * 0.8
            d = math.sqrt(dx * dx + dy * dy) * 2.0
            a = max(0.0, 1.0 - d) ** 2
            i = (y * w + x) * 4
            pixels[i:i + 4] = [255, 255, 255, int(255 * a)]
    fp.write_png("fx_skyflash", w, h, pixels)


if __name__ == "__main__":
    streak()
    glow()
