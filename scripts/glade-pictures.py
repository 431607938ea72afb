#!/usr/bin/env python3
"""Writes the glade's pictures into data/models/ (PNG, RGBA), with the
front-end script's PNG writer: the firefly's glow (fx_firefly, four frames
side by side, which the firefly fields step through). Run it again after
changing it; the build turns each PNG into a texture
(data/models/models.cmake)."""
import importlib.machinery
import math
import os
import types

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("frontend_pictures", os.path.join(HERE, "frontend-pictures.py"))
fp = types.ModuleType(_loader.name)
fp.__file__ = _loader.path
_loader.exec_module(fp)


def glow():
    # Each 32 x 32 frame: a round yellow-green glow, bright, dimming, out
    # and coming back, so that a field whose sprites start apart blinks
    # out of step.
    size, frames = 32, 4
    strength = [1.0, 0.55, 0.12, 0.55]
    w, h = size * frames, size
    pixels = [0] * (w * h * 4)
    for f in range(frames):
        for y in range(h):
            for x in range(size):
                d = math.hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5) * 2.0
                core = max(0.0, 1.0 - d) ** 1.8
                a = min(1.0, core * 1.4) * strength[f]
                i = (y * w + f * size + x) * 4
                pixels[i:i + 4] = [int(200 + 55 * core), 255, int(90 + 120 * core), int(255 * a)]
    fp.write_png("fx_firefly", w, h, pixels)


if __name__ == "__main__":
    glow()
