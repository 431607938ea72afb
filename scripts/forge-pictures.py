#!/usr/bin/env python3
"""Writes the forge's pictures into data/models/ (PNG, RGBA), with the
front-end script's PNG writer: the burning liquid's flame sheet (fx_liquidfire,
four frames side by side, which LiquidFirePS picks from). Run it again
after changing it; the build turns each PNG into a texture
(data/models/models.cmake)."""
import importlib.machinery
import os
import types

HERE = os.path.dirname(os.path.abspath(__file__))
# The front-end script's PNG writer; its file name has a dash, so it is
# loaded by path.
_loader = importlib.machinery.SourceFileLoader("frontend_pictures", os.path.join(HERE, "frontend-pictures.py"))
fp = types.ModuleType(_loader.name)
fp.__file__ = _loader.path
_loader.exec_module(fp)


def flames():
    # Each 32 x 32 frame: a soft tongue of flame, white-yellow at its root
    # fading through orange to clear at its tip and edges; the four lean
    # and stretch differently.
    size, frames = 32, 4
    w, h = size * frames, size
    pixels = [0] * (w * h * 4)
    for f in range(frames):
        lean = (f - 1.5) * 0.12
        height = 0.75 + 0.08 * (f % 3)
        for y in range(h):
            for x in range(size):
                v = 1.0 - (y + 0.5) / h  # 0 at the bottom row, 1 at the top
                u = (x + 0.5) / size - 0.5 - lean * v
                half = 0.42 * (1.0 - v / height) ** 0.7 if v < height else 0.0
                edge = 1.0 - abs(u) / half if half > 0 else 0.0
                a = max(0.0, min(1.0, edge * 1.6)) * max(0.0, 1.0 - v / height) ** 0.5
                heat = max(0.0, 1.0 - v / height) * max(0.0, edge)
                r, g, b = 255, int(110 + 140 * heat), int(30 + 120 * heat * heat)
                i = (y * w + f * size + x) * 4
                pixels[i:i + 4] = [r, min(g, 255), min(b, 255), int(255 * a)]
    fp.write_png("fx_liquidfire", w, h, pixels)


if __name__ == "__main__":
    flames()
