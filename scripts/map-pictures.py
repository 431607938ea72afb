#!/usr/bin/env python3
"""Writes the HUD map's and the mech displays' placeholder pictures into
data/models/ (PNG, RGBA), with the front-end script's PNG writer, and the
two innermost rings of the mortar scope (Fe_026_Ring01, 02) beside the
reticule's rings:

- Fe_000_Demo01_Race: the demo level's map picture, the square of the map
  volume over the meadow and the grove (x -4800 to 1600, z -3200 to 3200):
  a checker of the ground with the chunks' outlines, the trees and the
  fountain marked;
- Fe_000_13_Race: the race map's picture of a chunk named "R13_...", an oval
  track;
- FX_149 the map's arrow, FX_299 its dot, FX_297 the frame ring's scanlines,
  fe_999_select the mission ring, Fe_999_Magnify the magnifier hint;
- fe_999_radarmap: the scope's blip atlas, 8 x 4 cells, one colour and
  shape per blip type;
- Fe_025_BHFull, Fe_025_BHEmpty: the mech meter's power bar and its
  background;
- fe_30_sciencefacts: the message box's avatar on the mission loading
  screen (and the facts page's): a note of ruled lines on a blue disc.

Run it again after changing it; the build turns each PNG into a texture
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

# The map volume's square in the world (data/level/meadow.lv3 and grove.lv3).
X0, Z1, SIDE = -4800.0, 3200.0, 6400.0


def level_map():
    w = h = 128

    def px(x, z):
        return (x - X0) / SIDE * w, (Z1 - z) / SIDE * h

    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            wx = X0 + (x + 0.5) / w * SIDE
            wz = Z1 - (y + 0.5) / h * SIDE
            check = ((x // 8) + (y // 8)) & 1
            if -4800 <= wx < -1600 and -1600 <= wz < 1600:  # the meadow
                rgba = (96 + 12 * check, 160 + 12 * check, 80, 255)
            elif -1600 <= wx < 1600 and -1600 <= wz < 1600:  # the grove
                rgba = (56 + 10 * check, 118 + 10 * check, 64, 255)
            else:  # beyond the demo's chunks
                rgba = (70 + 8 * check, 86 + 8 * check, 104, 255)
            fp.put(p, w, x, y, rgba)
    # The chunks' edges.
    for k in range(w):
        for x, y in ((k, px(0, 1600)[1]), (k, px(0, -1600)[1])):
            if px(-4800, 0)[0] <= x < px(1600, 0)[0]:
                fp.put(p, w, int(x), int(y), (230, 230, 200, 255))
        for x in (px(-1600, 0)[0],):
            y = k
            if px(0, 1600)[1] <= y < px(0, -1600)[1]:
                fp.put(p, w, int(x), y, (230, 230, 200, 255))
    # Trees as dark blots, the fountain as a blue one.
    marks = [(-4400, 800, (30, 70, 30)), (-2000, -1200, (30, 70, 30)), (-600, 0, (30, 70, 30)),
             (-1200, 1000, (30, 70, 30)), (800, 600, (30, 70, 30)), (1200, -1200, (30, 70, 30)),
             (-3200, 0, (80, 140, 230))]
    for wx, wz, colour in marks:
        cx, cy = px(wx, wz)
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                if dx * dx + dy * dy <= 5:
                    fp.put(p, w, int(cx) + dx, int(cy) + dy, colour + (255,))
    fp.write_png("Fe_000_Demo01_Race", w, h, p)


def race_map():
    w = h = 64
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            dx, dy = (x - 31.5) / 26.0, (y - 31.5) / 16.0
            r = math.sqrt(dx * dx + dy * dy)
            rgba = (200, 180, 120, 255) if 0.8 <= r <= 1.0 else (70, 130, 60, 255)
            if 0.8 <= r <= 1.0 and abs(x - 31.5) < 1.0 and y > 32:
                rgba = (250, 250, 250, 255)  # the start line
            fp.put(p, w, x, y, rgba)
    fp.write_png("Fe_000_13_Race", w, h, p)


def arrow():
    w = h = 32
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            # A chevron pointing up (v 0): the map turns it by the heading.
            t = y / (h - 1)
            half = 2 + 12 * t
            inside = abs(x - 15.5) <= half and y >= 3 and not (y > 22 and abs(x - 15.5) < (y - 22) * 1.3)
            edge = inside and (abs(x - 15.5) > half - 2 or y < 5)
            fp.put(p, w, x, y, (255, 255, 255, 255) if inside and not edge else (60, 60, 60, 255) if edge else (0, 0, 0, 0))
    fp.write_png("FX_149", w, h, p)


def disc(name, size, ring):
    p = fp.canvas(size, size)
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / c
            if ring:
                a = max(0.0, 1.0 - abs(r - 0.8) / 0.15)
            else:
                a = 1.0 if r < 0.7 else max(0.0, (1.0 - r) / 0.3)
            fp.put(p, size, x, y, (255, 255, 255, 255 * a))
    fp.write_png(name, size, size, p)


def scanlines():
    w = h = 32
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            a = 90 if y % 4 == 0 else 0
            fp.put(p, w, x, y, (200, 230, 255, a))
    fp.write_png("FX_297", w, h, p)


def magnifier():
    w, h = 64, 32
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            r = math.hypot(x - 28, y - 13)
            lens = 6.5 <= r <= 9.0
            handle = 34 <= x <= 40 and abs((y - 13) - (x - 28) * 1.0) < 2.2 and y > 18
            fp.put(p, w, x, y, (255, 255, 255, 255) if lens or handle else (0, 0, 0, 0))
    fp.write_png("Fe_999_Magnify", w, h, p)


def briefing_icon():
    w = h = 64
    p = fp.canvas(w, h)
    for y in range(h):
        for x in range(w):
            r = math.hypot(x - 31.5, y - 31.5)
            rgba = (0, 0, 0, 0)
            if r <= 30.0:
                rgba = (40, 90, 170, 255) if r <= 28.0 else (230, 240, 255, 255)
            if 18 <= x <= 45 and 14 <= y <= 49:
                rgba = (245, 235, 200, 255)  # the paper
                if 21 <= x <= 42 and y in (20, 21, 27, 28, 34, 35, 41, 42):
                    rgba = (60, 50, 40, 255)  # the lines
            fp.put(p, w, x, y, rgba)
    fp.write_png("fe_30_sciencefacts", w, h, p)


def radar_atlas():
    cell, cols, rows = 16, 8, 4
    w, h = cell * cols, cell * rows
    p = fp.canvas(w, h)
    for t in range(cols * rows):
        hue = t * 0.7
        colour = [int(150 + 100 * math.cos(hue + k * 2.094)) for k in range(3)]
        ox, oy = (t % cols) * cell, (t // cols) * cell
        for y in range(cell):
            for x in range(cell):
                dx, dy = x - 7.5, y - 7.5
                shape = (t // cols) % 2
                inside = (abs(dx) + abs(dy) <= 6.5) if shape else (dx * dx + dy * dy <= 36)
                fp.put(p, w, ox + x, oy + y, colour + [255] if inside else (0, 0, 0, 0))
    fp.write_png("fe_999_radarmap", w, h, p)


def power_bars():
    w, h = 16, 32
    for name, rgb in (("Fe_025_BHFull", (90, 220, 255)), ("Fe_025_BHEmpty", (30, 40, 60))):
        p = fp.canvas(w, h)
        for y in range(h):
            for x in range(w):
                # Only 12.5 % to 95 % of the height is the bar.
                inside = 3 <= x <= 12 and 2 <= y <= 27
                shade = 1.0 - 0.3 * y / h
                fp.put(p, w, x, y, tuple(int(c * shade) for c in rgb) + (255,) if inside else (0, 0, 0, 0))
        fp.write_png(name, w, h, p)


def ring_model(number, inner, outer):
    lines = [f"// Ring {number} of the mortar scope: a flat band of radius {inner:g} to {outer:g}",
             "// about the y axis, both faces drawn (scripts/map-pictures.py).",
             "material demo_plain", f"subobject ring{number}", "part demo_plain"]
    for normal, turn in ((1, 1), (-1, -1)):  # the upper face, then the lower one wound back
        lines.append("strip")
        for k in range(17):
            a = turn * k / 16 * 2 * math.pi
            u = k / 16
            for r, v in ((inner, 0.0), (outer, 1.0)):
                lines.append(f"v {r * math.cos(a):.3f} 0 {r * math.sin(a):.3f} 0 {normal} 0 {u:.3f} {v:.3f}")
        lines.append("end")
    lines.append("end")
    with open(os.path.join(fp.OUT, f"Fe_026_Ring{number:02d}.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    level_map()
    race_map()
    arrow()
    disc("FX_299", 16, False)
    disc("fe_999_select", 32, True)
    scanlines()
    magnifier()
    briefing_icon()
    radar_atlas()
    power_bars()
    ring_model(1, 6.0, 8.0)
    ring_model(2, 11.0, 13.0)


if __name__ == "__main__":
    main()
