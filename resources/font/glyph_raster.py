"""Small outline rasteriser for looking at font glyphs without a GUI toolkit.

Outlines are flattened into line segments and filled with the non-zero
winding rule (as CFF outlines are meant to be filled), with vertical and
horizontal supersampling for smooth edges. Output is an 8-bit grey PNG.
"""

import struct
import zlib

import numpy as np
from fontTools.pens.basePen import BasePen


class FlatteningPen(BasePen):
    """Collects glyph outlines as closed polygons in target pixel space."""

    def __init__(self, glyphSet, transform, steps=12):
        super().__init__(glyphSet)
        self.transform = transform  # (sx, sy, dx, dy): px = x*sx+dx, py = y*sy+dy
        self.steps = steps
        self.polygons = []
        self._current = []

    def _map(self, pt):
        sx, sy, dx, dy = self.transform
        return (pt[0] * sx + dx, pt[1] * sy + dy)

    def _moveTo(self, pt):
        self._flush()
        self._current = [self._map(pt)]

    def _lineTo(self, pt):
        self._current.append(self._map(pt))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            x = u**3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t**3 * p3[0]
            y = u**3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t**3 * p3[1]
            self._current.append(self._map((x, y)))

    def _closePath(self):
        self._flush()

    def _endPath(self):
        self._flush()

    def _flush(self):
        if len(self._current) > 2:
            self.polygons.append(self._current)
        self._current = []


class Canvas:
    """A grey canvas (255 = white paper) with anti-aliased polygon fills."""

    def __init__(self, width, height, samples=4):
        self.width = width
        self.height = height
        self.samples = samples
        self.pixels = np.full((height, width), 255.0)

    def fill_polygons(self, polygons, grey=0):
        edges = []
        for poly in polygons:
            for a, b in zip(poly, poly[1:] + poly[:1]):
                if a[1] != b[1]:
                    edges.append((a[0], a[1], b[0], b[1]))
        if not edges:
            return
        e = np.array(edges, dtype=float)
        x0, y0, x1, y1 = e[:, 0], e[:, 1], e[:, 2], e[:, 3]
        direction = np.where(y1 > y0, 1, -1)
        ylo = np.minimum(y0, y1)
        yhi = np.maximum(y0, y1)
        s = self.samples
        row_lo = max(int(np.floor(ylo.min())), 0)
        row_hi = min(int(np.ceil(yhi.max())), self.height)
        col_lo = max(int(np.floor(min(x0.min(), x1.min()))), 0)
        col_hi = min(int(np.ceil(max(x0.max(), x1.max()))) + 1, self.width)
        if row_lo >= row_hi or col_lo >= col_hi:
            return
        n = (col_hi - col_lo) * s
        coverage = np.zeros((row_hi - row_lo, col_hi - col_lo))
        for row in range(row_lo, row_hi):
            counts = np.zeros(n + 1)
            for k in range(s):
                y = row + (k + 0.5) / s
                active = (ylo <= y) & (y < yhi)
                if not active.any():
                    continue
                t = (y - y0[active]) / (y1[active] - y0[active])
                xc = x0[active] + t * (x1[active] - x0[active])
                d = direction[active]
                order = np.argsort(xc)
                xc, d = xc[order], d[order]
                winding = np.cumsum(d)
                # spans between crossings where the winding number is not zero
                inside = winding[:-1] != 0
                starts = np.clip(np.ceil((xc[:-1][inside] - col_lo) * s - 0.5), 0, n).astype(int)
                ends = np.clip(np.ceil((xc[1:][inside] - col_lo) * s - 0.5), 0, n).astype(int)
                np.add.at(counts, starts, 1)
                np.add.at(counts, ends, -1)
            covered = np.cumsum(counts[:-1])
            coverage[row - row_lo] = covered.reshape(-1, s).sum(axis=1)
        coverage /= s * s
        area = self.pixels[row_lo:row_hi, col_lo:col_hi]
        self.pixels[row_lo:row_hi, col_lo:col_hi] = area * (1 - coverage) + grey * coverage

    def fill_rect(self, x0, y0, x1, y1, grey=0):
        self.fill_polygons([[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]], grey)

    def hline(self, x0, x1, y, grey=0, width=1.0):
        self.fill_rect(x0, y - width / 2, x1, y + width / 2, grey)

    def vline(self, x, y0, y1, grey=0, width=1.0):
        self.fill_rect(x - width / 2, y0, x + width / 2, y1, grey)

    def write_png(self, path):
        data = np.clip(self.pixels, 0, 255).astype(np.uint8)
        raw = b"".join(b"\x00" + data[r].tobytes() for r in range(self.height))

        def chunk(tag, body):
            return (struct.pack(">I", len(body)) + tag + body
                    + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 0, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
