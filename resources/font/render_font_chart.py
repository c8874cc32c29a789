#!/usr/bin/python3
"""Draws every glyph of the music font into a PNG chart for a visual check.

Each glyph is placed the way the score places it, on a staff drawn with the
same geometry: notes and accidentals at the note point of the middle line,
rests at 4.2181818 spaces below the top line, clefs on their lines, time
signs at the fourth line, marks above a note at the offsets the score uses,
bracket hooks and the brace at a two-staff group. Rows of glyphs are followed
by a short excerpt that mixes glyphs with beams and stems drawn as boxes.

Usage: render_font_chart.py FONT.otf OUTPUT.png
"""

import os
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glyph_raster import Canvas, FlatteningPen  # noqa: E402

H = 5.5            # staff height in mm
L = H / 4.0        # staff space
ZOOM = 14.0        # pixels per mm
LABEL_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"


class Chart:
    def __init__(self, font_path, width_mm, height_mm):
        self.font = TTFont(font_path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upem = self.font["head"].unitsPerEm
        self.canvas = Canvas(int(width_mm * ZOOM), int(height_mm * ZOOM))
        label = TTFont(LABEL_FONT)
        self.label_glyphs, self.label_cmap = label.getGlyphSet(), label.getBestCmap()
        self.label_upem = label["head"].unitsPerEm

    def px(self, x, y):
        return x * ZOOM, y * ZOOM

    def char(self, code, x, y, box_w, box_h=None, grey=0):
        """A glyph with its origin at page point (x, y) and an em of box_w x box_h mm."""
        box_h = box_w if box_h is None else box_h
        name = self.cmap[code]
        ox, oy = self.px(x, y)
        sx = box_w * ZOOM / self.upem
        sy = box_h * ZOOM / self.upem
        pen = FlatteningPen(self.glyphs, (sx, -sy, ox, oy))
        self.glyphs[name].draw(pen)
        self.canvas.fill_polygons(pen.polygons, grey)

    def music(self, code, x, y, h=H, grey=0):
        self.char(code, x, y, h * 1.10909, grey=grey)

    def text(self, string, x, y, size=2.5):
        ox, oy = self.px(x, y)
        s = size * ZOOM / self.label_upem
        polys = []
        for ch in string:
            name = self.label_cmap[ord(ch)]
            pen = FlatteningPen(self.label_glyphs, (s, -s, ox, oy))
            self.label_glyphs[name].draw(pen)
            polys += pen.polygons
            ox += self.label_glyphs[name].width * s
        self.canvas.fill_polygons(polys, 90)

    def box(self, x0, y0, x1, y1, grey=0):
        a, b = self.px(min(x0, x1), min(y0, y1))
        c, d = self.px(max(x0, x1), max(y0, y1))
        self.canvas.fill_rect(a, b, c, d, grey)

    def line(self, x0, x1, y, grey=0):
        a, b = self.px(x0, y)
        c, _ = self.px(x1, y)
        self.canvas.hline(a, c, b, grey, width=1.0)

    def staff(self, left, right, top, grey=150):
        for i in range(5):
            self.line(left, right, top + i * L, grey)

    def origin(self, x, y):
        a, b = self.px(x, y)
        self.canvas.fill_rect(a - 4, b - 0.5, a + 4, b + 0.5, 60)
        self.canvas.fill_rect(a - 0.5, b - 4, a + 0.5, b + 4, 60)


def y_note(top, step):
    return top + 23.0 * L - step * L / 2.0


def glyph_rows(chart):
    """Every glyph in its own cell, in the place the score gives it."""
    cell_w, cell_h, per_row = 16.0, 19.0, 12
    cells = []
    for code in "ABCDEFGHIJKLM":
        cells.append(("note", ord(code)))
        cells.append(("note", ord(code.lower())))
    cells += [("rest", ord(c)) for c in "TUVWXYZ"]
    cells += [("accidental", ord(c)) for c in "567"]
    cells += [("clef", ord(c)) for c in "0123"]
    cells += [("time", ord(c)) for c in "$%"]
    cells += [("mark", ord(c)) for c in "*><&'"]
    cells += [("triplet", ord("+"))]
    for i, (kind, code) in enumerate(cells):
        left = 2.0 + (i % per_row) * cell_w
        top = 8.0 + (i // per_row) * cell_h
        chart.staff(left, left + cell_w - 2.0, top)
        chart.text(chr(code), left, top - 4.0)
        x = left + 4.0
        if kind == "note":
            step = 41
            chart.music(code, x, y_note(top, step))
            chart.origin(x, y_note(top, step))
        elif kind == "rest":
            chart.music(code, x, top + 4.2181818 * L)
            chart.origin(x, top + 4.2181818 * L)
        elif kind == "accidental":
            for j, step in enumerate((41, 42)):
                nx = x + j * 5.0
                chart.music(code, nx - H / 3.6666, y_note(top, step))
                chart.music(ord("H"), nx, y_note(top, step))
        elif kind == "clef":
            # treble, treble with 8, bass and alto clef all have their baseline on the bottom line
            chart.music(code, x - 2.0, top + 4.0 * L)
            chart.origin(x - 2.0, top + 4.0 * L)
            # a G on the treble clef's line, an F below the F clef's dots
            chart.music(ord("H"), x + 6.0, y_note(top, {ord("0"): 39, ord("3"): 39,
                                                        ord("1"): 43, ord("2"): 41}[code]))
        elif kind == "time":
            chart.music(code, x, top + 3.0 * L)
            chart.origin(x, top + 3.0 * L)
        elif kind == "mark":
            step = 49 if i % 2 else 40
            nx = x + 4.0
            chart.music(ord("H") if step <= 40 else ord("h"), nx, y_note(top, step))
            dx = {ord("*"): -0.2, ord(">"): -0.8, ord("<"): -0.25, ord("&"): -0.3, ord("'"): -0.3}[code]
            my = min(y_note(top, step) - 0.3 * H, top - L)
            chart.music(code, nx + dx * H, my)
            chart.origin(nx + dx * H, my)
        elif kind == "triplet":
            n, u = 2, 3.0
            for r in range(3):
                chart.music(ord("H"), x + r * u, y_note(top, 38))
            xa, xb = x, x + n * u + 0.3 * H
            chart.box(xa, top - 0.4 * H, xb, top - 0.4 * H + 0.05 * H)
            chart.box(xa, top - 0.4 * H, xa + 0.1, top - 0.2 * H)
            chart.box(xb - 0.1, top - 0.4 * H, xb, top - 0.2 * H)
            chart.char(ord("+"), x + n / 2.0 * u, top - 0.5 * H, 0.5 * H)
    return 8.0 + ((len(cells) + per_row - 1) // per_row) * cell_h


def group_and_excerpt(chart, top):
    """A bracketed and a braced pair of staves, and a few bars of music."""
    gap = 8.7
    for g, (kind, left) in enumerate((("bracket", 6.0), ("brace", 30.0))):
        margin = left + 3.0
        t1, t2 = top, top + H + gap
        chart.staff(margin, margin + 18.0, t1)
        chart.staff(margin, margin + 18.0, t2)
        chart.box(margin, t1, margin + 0.1, t2 + H)
        x = margin - 1.0
        bottom = t2 + H
        if kind == "bracket":
            chart.music(0x22, x, t1)
            chart.music(0x21, x, bottom)
            chart.box(x, t1 + 0.5, x + 0.45, bottom)
        else:
            h = H + gap + H
            chart.char(0x23, x - h * 0.08, bottom, h * 0.5, h * 1.05)
        chart.music(ord("0"), margin + 1.0, t1 + 4.0 * L)
        chart.music(ord("1"), margin + 1.0, t2 + 4.0 * L)
        for k, pos in enumerate((1, 4, 0)):  # F, C, G sharps
            chart.music(ord("5"), margin + 5.0 + k * 1.8, t1 + pos * L / 2)
            chart.music(ord("5"), margin + 5.0 + k * 1.8, t2 + (pos + 2) * L / 2)

    # Excerpt: treble staff, key of B flat, cut time, notes from low to high.
    t = top + 2 * H + gap + 14.0
    left = 6.0
    chart.staff(left, 190.0, t)
    chart.music(ord("0"), left + 1.0, t + 4.0 * L)
    for k, pos in enumerate((5, 2)):
        chart.music(ord("7"), left + 5.0 + k * 1.8, t + pos * L / 2)
    x = left + 12.0
    chart.music(ord("%"), x, t + 3.0 * L)
    x += 6.0
    u = 6.0

    def ledger(xj, p):
        q = 36
        while p < q:
            yl = t + 23.0 * L - q * L / 2
            chart.line(xj - H / 10.0, xj - H / 10.0 + H / 2.0, yl)
            q -= 2
        q = 48
        while q <= p + 1:
            yl = t + 23.0 * L - q * L / 2
            chart.line(xj - H / 10.0, xj - H / 10.0 + H / 2.0, yl)
            q += 2

    notes = [(33, "H", 0), (35, "J", 1), (37, "F", 3), (40, "D", 0), (41, "d", 2), (44, "g", 0),
             (47, "b", 0), (50, "i", 0), (52, "L", 0), (38, "K", 0), (43, "a", 0)]
    for p, glyph, acc in notes:
        if glyph.isupper() != (p <= 40) and glyph not in "Ll":
            glyph = glyph.swapcase()
        ledger(x, p)
        if acc:
            chart.music(0x34 + acc, x - H / 3.6666, y_note(t, p))
        chart.music(ord(glyph), x, y_note(t, p))
        x += u
    # rests in a row
    for r in "ZYXWVUT":
        chart.music(ord(r), x, t + 4.2181818 * L)
        x += u * 0.7
    # a beamed group of four sixteenths drawn like the score draws beams
    steps = [38, 40, 42, 39]
    xs = [x + i * u * 0.7 for i in range(4)]
    m = 3
    f, l, e = steps[0], steps[-1], max(steps)
    delta = max(e, f) - l if l < f else max(e, l) - f
    fp, lp = f + delta, l + delta
    sigma = (lp - fp) / m
    for r, (xr, p) in enumerate(zip(xs, steps)):
        ledger(xr, p)
        chart.music(ord("H"), xr, y_note(t, p))
        q = fp + r * sigma - 0.1
        chart.box(xr + 0.3075 * H, t + 19.0 * L - q * L / 2, xr + 0.3075 * H + 0.123,
                  t + 23.0 * L - (p + 1) * L / 2)
    for i in range(2):
        for r in range(m):
            x1, x2 = xs[r] + 0.3075 * H, xs[r + 1] + 0.3075 * H + 0.123
            e1 = t + (19.0 + 0.8 * i) * L - (fp + r * sigma) * L / 2
            e2 = t + (19.0 + 0.8 * i) * L - (fp + (r + 1) * sigma) * L / 2
            a, b = chart.px(x1, e1)
            c, d = chart.px(x2, e2)
            th = 0.4 * L * ZOOM
            chart.canvas.fill_polygons([[(a, b), (c, d), (c, d + th), (a, b + th)]])
    return t + 14.0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    chart = Chart(sys.argv[1], 196.0, 140.0)
    bottom = glyph_rows(chart)
    group_and_excerpt(chart, bottom + 4.0)
    chart.canvas.write_png(sys.argv[2])


if __name__ == "__main__":
    main()
