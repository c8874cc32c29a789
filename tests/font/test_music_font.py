#!/usr/bin/python3
"""Checks the built music font: its character set, its names and the anchoring
of its outlines, measured the way the score draws them.

Units: 1220 per em, the em is 1.10909 staff heights, one staff space 275 units.

Usage: test_music_font.py PATH/TO/QuavelClassic.otf
"""

import os
import sys
import unittest

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

FONT_PATH = None
SPACE = 275.0
HEAD_CENTRE = SPACE / 2

# The font's own character set, no more and no less. That every code the score drawing uses is
# in it is checked from drawing/MusicGlyphs.h by music_font_tests (MusicGlyphsInFontTest.cpp).
EXPECTED_CODES = set(b"!\"#$%&'*+0123567<>") | set(range(0x41, 0x52)) \
    | set(range(0x54, 0x5B)) | set(range(0x61, 0x6E))
RESERVED = ("emmentaler", "feta")
NOTE_CODES = "ABCDEFGHIJKLM"


class ContourPen(BasePen):
    """Flattens a glyph into one polygon per contour."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.contours, self._points = [], []

    def _moveTo(self, pt):
        self._close()
        self._points = [pt]

    def _lineTo(self, pt):
        self._points.append(pt)

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        for i in range(1, 33):
            t = i / 32
            u = 1 - t
            self._points.append(tuple(u**3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t**3 * d
                                      for a, b, c, d in zip(p0, p1, p2, p3)))

    def _closePath(self):
        self._close()

    def _close(self):
        if len(self._points) > 2:
            self.contours.append(self._points)
        self._points = []


def bounds_of(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


class MusicFontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(FONT_PATH)
        cls.glyphs = cls.font.getGlyphSet()
        cls.cmap = cls.font.getBestCmap()

    def contours(self, char):
        pen = ContourPen(self.glyphs)
        self.glyphs[self.cmap[ord(char)]].draw(pen)
        return pen.contours

    def bounds(self, char):
        pen = BoundsPen(self.glyphs)
        self.glyphs[self.cmap[ord(char)]].draw(pen)
        return pen.bounds

    def extreme_point(self, char, key):
        return max((p for c in self.contours(char) for p in c), key=key)

    def ink_along_vertical(self, char, x):
        """Filled intervals (non-zero rule) where the vertical line at x crosses the glyph."""
        crossings = []
        for contour in self.contours(char):
            for a, b in zip(contour, contour[1:] + contour[:1]):
                if (a[0] <= x < b[0]) or (b[0] <= x < a[0]):
                    t = (x - a[0]) / (b[0] - a[0])
                    crossings.append((a[1] + t * (b[1] - a[1]), 1 if b[0] > a[0] else -1))
        intervals, winding, start = [], 0, None
        for y, d in sorted(crossings):
            if winding == 0:
                start = y
            winding += d
            if winding == 0:
                intervals.append((start, y))
        return intervals

    def head_contour(self, char):
        """The note head: the widest contour of head size near the head line."""
        heads = [bounds_of(c) for c in self.contours(char)
                 if bounds_of(c)[3] - bounds_of(c)[1] < 1.5 * SPACE
                 and abs((bounds_of(c)[1] + bounds_of(c)[3]) / 2 - HEAD_CENTRE) < SPACE
                 and bounds_of(c)[0] < 0.2 * SPACE and bounds_of(c)[2] > 1.0 * SPACE]
        self.assertTrue(heads, "note %r has no head" % char)
        return max(heads, key=lambda b: b[2] - b[0])   # the outline, not the hole of a white head

    def test_character_set_is_exactly_the_table(self):
        for table in self.font["cmap"].tables:
            self.assertEqual(set(table.cmap), EXPECTED_CODES, "cmap subtable %d/%d"
                             % (table.platformID, table.platEncID))
        for code in EXPECTED_CODES:
            bounds = self.bounds(chr(code))
            self.assertIsNotNone(bounds, "glyph of %r is empty" % chr(code))
            self.assertGreater(self.glyphs[self.cmap[code]].width, 0)

    def test_names_and_licence(self):
        name = self.font["name"]
        self.assertEqual(name.getDebugName(1), "Quavel Classic")
        self.assertEqual(name.getDebugName(2), "Normal")
        self.assertEqual(name.getDebugName(4), "Quavel Classic Normal")
        self.assertEqual(name.getDebugName(6), "QuavelClassic-Normal")
        self.assertIn("LilyPond", name.getDebugName(0))
        self.assertIn("Open Font License", name.getDebugName(0))
        self.assertIn("Open Font License, Version 1.1", name.getDebugName(13))
        cff = self.font["CFF "].cff
        texts = [r.toUnicode() for r in name.names] + list(cff.fontNames) \
            + [str(v) for k, v in cff[0].rawDict.items() if isinstance(v, str)] \
            + [str(getattr(cff[0], k, "")) for k in ("FullName", "FamilyName", "Notice", "Weight")] \
            + self.font.getGlyphOrder()
        for text in texts:
            for reserved in RESERVED:
                self.assertNotIn(reserved, text.lower())
        with open(os.path.join(os.path.dirname(FONT_PATH), "OFL.txt"), encoding="utf-8") as f:
            licence = f.read()
        self.assertIn("SIL OPEN FONT LICENSE", licence)
        self.assertIn("Version 1.1", licence)

    def test_em_square_holds_one_staff_height_times_1_10909(self):
        upem = self.font["head"].unitsPerEm
        self.assertAlmostEqual(upem / (4 * 1.10909), SPACE, delta=0.01)

    def test_note_heads_are_centred_half_a_space_above_the_origin(self):
        for code in NOTE_CODES + NOTE_CODES.lower():
            with self.subTest(glyph=code):
                x0, y0, x1, y1 = self.head_contour(code)
                self.assertAlmostEqual((y0 + y1) / 2, HEAD_CENTRE, delta=1.5)
                self.assertAlmostEqual(x0, 0, delta=1.5)

    def test_stems_go_the_way_the_case_says(self):
        # Quarter: stem 3.5 spaces from the head's centre, on the side the beam stems use.
        _, y0, x1, y1 = self.bounds("H")
        self.assertAlmostEqual(y1 - HEAD_CENTRE, 3.5 * SPACE, delta=1)
        self.assertAlmostEqual(x1, 0.3075 * 4 * SPACE + 0.123 / 5.5 * 4 * SPACE, delta=1)
        x0, y0, _, y1 = self.bounds("h")
        self.assertAlmostEqual(HEAD_CENTRE - y0, 3.5 * SPACE, delta=1)
        self.assertLess(y1, HEAD_CENTRE + SPACE)
        for code in "ABCDEFGHIJK":
            with self.subTest(glyph=code):
                self.assertGreater(self.bounds(code)[3], HEAD_CENTRE + 3 * SPACE)
                self.assertLess(self.bounds(code)[1], HEAD_CENTRE)
                self.assertGreater(self.bounds(code)[1], HEAD_CENTRE - SPACE)
                self.assertLess(self.bounds(code.lower())[1], HEAD_CENTRE - 3 * SPACE)
                self.assertLess(self.bounds(code.lower())[3], HEAD_CENTRE + SPACE)
        # whole notes have no stem
        for code in "LMlm":
            self.assertLess(self.bounds(code)[3] - self.bounds(code)[1], 1.2 * SPACE)

    def test_chord_heads_have_no_stem(self):
        # The heads alone match the heads of the quarter and the half note, dotted or not.
        for head, note in (("N", "H"), ("O", "J"), ("P", "I"), ("Q", "K")):
            with self.subTest(glyph=head):
                x0, y0, x1, y1 = self.bounds(head)
                self.assertLess(y1 - y0, 1.2 * SPACE)
                self.assertAlmostEqual(self.head_contour(head)[2], self.head_contour(note)[2],
                                       delta=1.5)
        self.assertEqual(len(self.contours("P")), len(self.contours("N")) + 1)

    def test_flags_and_dots_by_value(self):
        # Up stems: count the flags crossed by a vertical line just right of the stem.
        stem_right = self.bounds("H")[2]
        expected_flags = {"A": 4, "B": 3, "C": 3, "D": 2, "E": 2, "F": 1, "G": 1, "H": 0, "I": 0}
        for code, flags in expected_flags.items():
            with self.subTest(glyph=code):
                above_head = [i for i in self.ink_along_vertical(code, stem_right + 0.25 * SPACE)
                              if i[0] > HEAD_CENTRE + SPACE]
                self.assertEqual(len(above_head), flags)
        # Dotted values have one contour more than the plain value before them.
        for plain, dotted in ("BC", "DE", "FG", "HI", "JK", "LM"):
            for a, b in ((plain, dotted), (plain.lower(), dotted.lower())):
                with self.subTest(glyph=b):
                    self.assertEqual(len(self.contours(b)), len(self.contours(a)) + 1)
                    self.assertGreater(self.bounds(b)[2], self.bounds(a)[2])

    def test_accidentals_are_centred_on_the_head_line(self):
        _, y0, x1, y1 = self.bounds("5")
        self.assertAlmostEqual((y0 + y1) / 2, HEAD_CENTRE, delta=2)
        _, y0, _, y1 = self.bounds("6")
        self.assertAlmostEqual((y0 + y1) / 2, HEAD_CENTRE, delta=2)
        # the flat's bowl is widest just above the head line it stands for
        self.assertAlmostEqual(self.extreme_point("7", lambda p: p[0])[1], HEAD_CENTRE,
                               delta=0.25 * SPACE)
        # drawn 1.0909 spaces left of the note, each ends before the head begins
        for code in "567":
            with self.subTest(glyph=code):
                self.assertLess(self.bounds(code)[2], 1.0909 * SPACE - 0.1 * SPACE)
                self.assertGreater(self.bounds(code)[2], 1.0909 * SPACE - 0.4 * SPACE)

    def test_clefs_sit_on_their_lines(self):
        # Origins on the bottom line. The G clef's bowl is widest on the second line.
        for code in "03":
            with self.subTest(glyph=code):
                self.assertAlmostEqual(self.extreme_point(code, lambda p: p[0])[1], SPACE,
                                       delta=0.25 * SPACE)
        # The treble clef with 8 has the 8 below the staff, under the clef.
        self.assertLess(self.bounds("3")[1], self.bounds("0")[1] - SPACE)
        # The F clef's two dots lie one either side of the fourth line.
        dots = sorted(((b[1] + b[3]) / 2 for b in map(bounds_of, self.contours("1"))
                       if b[3] - b[1] < 0.5 * SPACE), reverse=True)
        self.assertEqual(len(dots), 2)
        self.assertAlmostEqual((dots[0] + dots[1]) / 2, 3 * SPACE, delta=0.1 * SPACE)
        self.assertGreater(dots[0], 3 * SPACE)
        self.assertLess(dots[1], 3 * SPACE)
        # The C clef is centred on the line two spaces above the origin.
        _, y0, _, y1 = self.bounds("2")
        self.assertAlmostEqual((y0 + y1) / 2, 2 * SPACE, delta=2)
        # Every clef fits between its x position and the key signature 4 mm further right.
        for code in "0123":
            self.assertLess(self.bounds(code)[2], 4.0 / 5.5 * 4 * SPACE)

    def test_rests_on_the_staff_their_origin_implies(self):
        bottom_line = 4.2181818 * SPACE - 4 * SPACE
        # The whole rest hangs from the fourth line, the half rest stands on the middle line.
        self.assertAlmostEqual(self.bounds("Z")[3], bottom_line + 3 * SPACE, delta=2)
        self.assertAlmostEqual(self.bounds("Y")[1], bottom_line + 2 * SPACE, delta=2)
        # The others lie around the middle line, inside the staff or close to it.
        for code in "TUVWX":
            with self.subTest(glyph=code):
                _, y0, _, y1 = self.bounds(code)
                self.assertLess(y0, bottom_line + 2 * SPACE)
                self.assertGreater(y1, bottom_line + 2 * SPACE)
                self.assertGreater(y0, bottom_line - 1.2 * SPACE)
                self.assertLess(y1, bottom_line + 4.2 * SPACE)

    def test_time_signs_on_the_middle_line(self):
        for code in "$%":
            with self.subTest(glyph=code):
                _, y0, _, y1 = self.bounds(code)
                self.assertAlmostEqual((y0 + y1) / 2, SPACE, delta=2)
                self.assertAlmostEqual(self.extreme_point(code, lambda p: -p[0])[1], SPACE,
                                       delta=0.1 * SPACE)

    def test_marks_stand_above_their_point_and_over_the_head(self):
        head_centre_x = (self.head_contour("H")[0] + self.head_contour("H")[2]) / 2
        offsets = {"*": 0.2, ">": 0.8, "<": 0.25, "&": 0.3, "'": 0.3}
        for code, offset in offsets.items():
            with self.subTest(glyph=code):
                x0, y0, x1, y1 = self.bounds(code)
                self.assertGreater(y0, 0)
                self.assertLess(y1 - y0, 1.4 * SPACE)
                self.assertAlmostEqual((x0 + x1) / 2, offset * 4 * SPACE + head_centre_x,
                                       delta=0.1 * SPACE)
        # Crescendo opens to the right, decrescendo to the left.
        for code, opens_right in ((">", True), ("<", False)):
            x0, _, x1, _ = self.bounds(code)
            left = self.ink_along_vertical(code, x0 + 0.1 * SPACE)
            right = self.ink_along_vertical(code, x1 - 0.1 * SPACE)
            spread_left = left[-1][1] - left[0][0]
            spread_right = right[-1][1] - right[0][0]
            self.assertEqual(spread_right > spread_left, opens_right, code)

    def test_triplet_three_is_centred_on_its_bracket(self):
        # Drawn with a box of half a staff height, at the middle of the notes, above the bracket
        # that reaches 0.15 staff heights further right.
        upem = self.font["head"].unitsPerEm
        x0, y0, x1, _ = self.bounds("+")
        self.assertAlmostEqual((x0 + x1) / 2, 0.15 / 0.5 * upem, delta=2)
        self.assertGreaterEqual(y0, -1)

    def test_bracket_hooks_and_brace_meet_the_staff_lines(self):
        # The hooks cover the bracket's bar where it starts 0.5 mm inside the outer line.
        bar = 0.5 / 5.5 * 4 * SPACE
        bar_mid = 0.225 / 5.5 * 4 * SPACE
        upper = self.ink_along_vertical('"', bar_mid)
        self.assertTrue(any(a <= -bar and b >= 0 for a, b in upper), upper)
        lower = self.ink_along_vertical("!", bar_mid)
        self.assertTrue(any(a <= 0 and b >= bar for a, b in lower), lower)
        self.assertGreater(self.bounds('"')[3], SPACE)   # curls up above the top line
        self.assertLess(self.bounds("!")[1], -SPACE)     # and down below the bottom line
        # The brace spans the group: its box is 1.05 group heights high.
        upem = self.font["head"].unitsPerEm
        x0, y0, x1, y1 = self.bounds("#")
        self.assertAlmostEqual(y0, 0, delta=2)
        self.assertAlmostEqual(y1, upem / 1.05, delta=4)
        self.assertAlmostEqual(self.extreme_point("#", lambda p: -p[0])[1], upem / 1.05 / 2,
                               delta=10)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    FONT_PATH = sys.argv.pop(1)
    unittest.main()
