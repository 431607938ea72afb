#!/usr/bin/env python3
"""Writes the village's pictures into data/models/ (PNG, RGBA), with the
front-end script's PNG writer: the villagers' face sheet (FolkFace, 2 x 2
faces; a friend's "headIndex" picks one by moving the material's offset by
half the sheet). Run it again after changing it; the build turns each PNG
into a texture (data/models/models.cmake)."""
import importlib.machinery
import os
import types

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("frontend_pictures", os.path.join(HERE, "frontend-pictures.py"))
fp = types.ModuleType(_loader.name)
fp.__file__ = _loader.path
_loader.exec_module(fp)


def faces():
    # Four 32 x 32 faces, each its own skin and mouth, so that the sheet's
    # quarter a friend shows can be told apart on the screen.
    size = 32
    w = h = size * 2
    skins = [(230, 180, 140), (200, 140, 100), (150, 100, 70), (240, 200, 170)]
    mouths = [(160, 40, 40), (60, 30, 20), (220, 80, 90), (120, 60, 140)]
    pixels = [0] * (w * h * 4)
    for face in range(4):
        ox, oy = (face % 2) * size, (face // 2) * size
        for y in range(size):
            for x in range(size):
                c = skins[face]
                eye = 10 <= y < 15 and (8 <= x < 13 or 19 <= x < 24)
                mouth = 21 <= y < 25 and 9 + face <= x < 23 - face
                if eye:
                    c = (30, 30, 40)
                elif mouth:
                    c = mouths[face]
                i = ((oy + y) * w + ox + x) * 4
                pixels[i:i + 4] = [c[0], c[1], c[2], 255]
    fp.write_png("FolkFace", w, h, pixels)


if __name__ == "__main__":
    faces()
