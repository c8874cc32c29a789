#!/usr/bin/python3
"""Builds the music font "Quavel Classic Normal" (OpenType, CFF outlines).

The outlines come from LilyPond's music font (Debian package lilypond-fonts,
SIL Open Font License 1.1). Each source glyph is drawn through a transform pen
into a fresh charstring, so nothing of the source font's subroutines or names
is carried over. The glyphs the score needs are composed here: complete notes
with stem, flags and dot, heads alone for chords, and the marks the source
lacks.

Metrics. The score sets a character box of 1.10909 staff heights and the em
square fills it, so with 1220 units per em one staff space is exactly 275
units (1220 / (4 x 1.10909)). The score places the glyphs as follows, and the
outlines are anchored to match:

  notes, accidentals   origin half a space below the centre of the head
                       (head centre at y = 137.5), heads start at x = 0
  rests                origin 0.2181818 spaces below the bottom staff line
                       (staff lines at y = 60, 335, 610, 885, 1160)
  clefs                origin on the bottom line of the staff for the G and F
                       clefs as placed on a treble or bass staff, two spaces
                       below the C clef's centre line
  time signs           origin one space below the middle line
  marks                origin below the mark, centred over a quarter head
                       after the offset the score moves them by
  triplet three        drawn with a box of half a staff height
  bracket hooks        origin on the outer staff line, at the bracket's left
  brace                box 0.5 h wide, 1.05 h high for a group h high,
                       origin on the bottom line, 0.08 h left of the bracket

Usage: build_music_font.py --output QuavelClassic.otf [--source-dir DIR]
"""

import argparse
import glob
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

UNITS_PER_EM = 1220
SPACE = 275.0                 # one staff space in font units
SOURCE_SPACE = 250.0          # one staff space in the source font
SCALE = SPACE / SOURCE_SPACE  # standard size of a symbol

HEAD_CENTRE_Y = SPACE / 2     # a note head is centred half a space above the origin
REST_BOTTOM_LINE = 60.0       # 0.2181818 spaces above the rest origin
CLEF_G_LINE = SPACE           # second line, one space above the bottom line
CLEF_F_LINE = 3 * SPACE       # fourth line
CLEF_C_LINE = 2 * SPACE       # middle line when the origin is on the bottom line

# Stems line up with the stems the score draws for beamed notes: 0.123 mm
# wide on a 5.5 mm staff, up stems starting 0.3075 staff heights right of the
# note, down stems at the note's left edge.
STEM_WIDTH = 0.123 / 5.5 * 4 * SPACE
STEM_UP_X = 0.3075 * 4 * SPACE
STEM_LENGTH = {0: 3.5, 1: 3.5, 2: 3.5, 3: 4.25, 4: 5.0}   # spaces by flag count

# Accidentals end this far right of their origin; the score puts the origin
# 1.0909 spaces left of the note, which leaves a small gap before the head.
ACCIDENTAL_RIGHT = 0.95 * SPACE

# A quarter head's horizontal centre; rests and marks are centred on it.
QUARTER_HEAD_CENTRE_X = 326 * SCALE / 2

# Offsets (in staff heights) by which the score moves a mark left of the note.
MARK_OFFSET = {"codaMark": 0.2, "hairpinCrescendo": 0.8, "hairpinDecrescendo": 0.25,
               "fermata": 0.3, "trill": 0.3}
MARK_BOTTOM = 0.25 * SPACE

# The triplet number and the brace are drawn with their own character boxes.
TRIPLET_EM_SPACES = 2.0         # box of half a staff height
BRACE_BOX_HEIGHT = 1.05         # box height per group height
BRACE_BOX_WIDTH = 0.5           # box width per group height
BRACE_RIGHT = 0.1               # right edge of the brace, in group heights from the origin

# The square bracket's bar is 0.45 mm wide and starts 0.5 mm inside the
# outer staff line; on a 5.5 mm staff the hooks match its width and reach a
# little past that join, so no gap shows between hook and bar.
BRACKET_WIDTH = 0.45 / 5.5 * 4 * SPACE
BRACKET_JOIN = 0.5 / 5.5 * 4 * SPACE + 50

FAMILY = "Quavel Classic"
STYLE = "Normal"
PS_NAME = "QuavelClassic-Normal"
VERSION = "1.000"
COPYRIGHT = ("Copyright (c) 1996-2017 The LilyPond authors (lilypond.org). "
             "Quavel Classic is derived from the outlines of LilyPond's music font "
             "and is distributed under the SIL Open Font License, Version 1.1.")
LICENSE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")
LICENSE_URL = "https://openfontlicense.org"

# Notes by written value: (upper-case code, value in 64ths, head, flags, dotted, name)
NOTES = [
    ("A", 1, "noteheads.s2", 4, False, "Sixtyfourth"),
    ("B", 2, "noteheads.s2", 3, False, "Thirtysecond"),
    ("C", 3, "noteheads.s2", 3, True, "ThirtysecondDotted"),
    ("D", 4, "noteheads.s2", 2, False, "Sixteenth"),
    ("E", 6, "noteheads.s2", 2, True, "SixteenthDotted"),
    ("F", 8, "noteheads.s2", 1, False, "Eighth"),
    ("G", 12, "noteheads.s2", 1, True, "EighthDotted"),
    ("H", 16, "noteheads.s2", 0, False, "Quarter"),
    ("I", 24, "noteheads.s2", 0, True, "QuarterDotted"),
    ("J", 32, "noteheads.s1", 0, False, "Half"),
    ("K", 48, "noteheads.s1", 0, True, "HalfDotted"),
    ("L", 64, "noteheads.s0", 0, False, "Whole"),
    ("M", 96, "noteheads.s0", 0, True, "WholeDotted"),
]

# Heads alone, for the notes of a chord that hang on another note's stem and for the head of a
# second that stands on the other side of the stem: code, head, dotted, name
HEADS = [
    ("N", "noteheads.s2", False, "headBlack"),
    ("O", "noteheads.s1", False, "headWhite"),
    ("P", "noteheads.s2", True, "headBlackDotted"),
    ("Q", "noteheads.s1", True, "headWhiteDotted"),
]

# Rests: code, source glyph, staff line its origin sits on (0 = bottom line), name
RESTS = [
    ("T", "rests.6", 2, "restSixtyfourth"),
    ("U", "rests.5", 2, "restThirtysecond"),
    ("V", "rests.4", 2, "restSixteenth"),
    ("W", "rests.3", 2, "restEighth"),
    ("X", "rests.2", 2, "restQuarter"),
    ("Y", "rests.1", 2, "restHalf"),
    ("Z", "rests.0", 3, "restWhole"),
]


def find_source_dir():
    found = sorted(glob.glob("/usr/share/lilypond/*/fonts/otf"))
    return found[-1] if found else None


class Glyph:
    """One glyph under construction: a charstring pen plus helpers to place parts."""

    def __init__(self, sources):
        self.sources = sources
        self.parts = []   # (kind, data, transform)

    def add_source(self, font, name, scale=(SCALE, SCALE), offset=(0.0, 0.0)):
        self.parts.append(("source", (font, name), (scale[0], 0, 0, scale[1], offset[0], offset[1])))

    def add_polygon(self, points):
        # Counter-clockwise like the source outlines, so overlapping parts
        # unite under the non-zero fill rule instead of cancelling.
        area = sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1]))
        if area < 0:
            points = list(reversed(points))
        self.parts.append(("polygon", points, (1, 0, 0, 1, 0, 0)))

    def add_rect(self, x0, y0, x1, y1):
        self.add_polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def draw(self, pen):
        for kind, data, transform in self.parts:
            tpen = TransformPen(pen, transform)
            if kind == "source":
                font, name = data
                self.sources[font][name].draw(tpen)
            else:
                tpen.moveTo(data[0])
                for point in data[1:]:
                    tpen.lineTo(point)
                tpen.closePath()

    def bounds(self):
        pen = BoundsPen(None)
        self.draw(pen)
        return pen.bounds


def source_bounds(sources, font, name):
    pen = BoundsPen(sources[font])
    sources[font][name].draw(pen)
    return pen.bounds


def place_centred(glyph, font, name, centre_x, bottom_y, height):
    """Adds a source glyph scaled to a height, centred on x, standing on y."""
    x0, y0, x1, y1 = source_bounds(glyph.sources, font, name)
    s = height / (y1 - y0)
    glyph.add_source(font, name, (s, s), (centre_x - s * (x0 + x1) / 2, bottom_y - s * y0))


def make_note(sources, head, flags, dotted, stem_up, stem=True):
    g = Glyph(sources)
    g.add_source("music", head, offset=(0, HEAD_CENTRE_Y))
    hx0, hy0, hx1, hy1 = source_bounds(sources, "music", head)
    head_right = hx1 * SCALE
    if stem and head != "noteheads.s0":
        # The stem starts where the head is widest, which lies off-centre on
        # the tilted heads, so no corner of the stem shows below the head.
        attach = 0.19 * SPACE
        length = STEM_LENGTH[flags] * SPACE
        if stem_up:
            # Quarter heads end just inside the beam stems; half heads are
            # wider and keep the stem flush with their right edge.
            right = max(STEM_UP_X + STEM_WIDTH, head_right)
            left = right - STEM_WIDTH
            top = HEAD_CENTRE_Y + length
            g.add_rect(left, HEAD_CENTRE_Y + attach, right, top)
            if flags:
                g.add_source("music", "flags.u%d" % (flags + 2), offset=(right, top))
        else:
            bottom = HEAD_CENTRE_Y - length
            g.add_rect(0, bottom, STEM_WIDTH, HEAD_CENTRE_Y - attach)
            if flags:
                g.add_source("music", "flags.d%d" % (flags + 2), offset=(STEM_WIDTH, bottom))
    if dotted:
        # One glyph serves heads on lines and in spaces: the dot sits a quarter
        # space above the head's centre, clear of the line through or above it.
        dot_x = head_right + 0.35 * SPACE
        if stem_up and flags:
            dot_x = max(dot_x, STEM_UP_X + STEM_WIDTH + 0.9 * SPACE)
        d = 0.4 * SPACE / 112.0
        g.add_source("music", "dots.dot", (d, d), (dot_x, HEAD_CENTRE_Y + 0.25 * SPACE))
    return g


def make_rest(sources, source, line):
    g = Glyph(sources)
    x0, _, x1, _ = source_bounds(sources, "music", source)
    g.add_source("music", source,
                 offset=(QUARTER_HEAD_CENTRE_X - SCALE * (x0 + x1) / 2,
                         REST_BOTTOM_LINE + line * SPACE))
    return g


def make_accidental(sources, source):
    g = Glyph(sources)
    _, _, x1, _ = source_bounds(sources, "music", source)
    g.add_source("music", source, offset=(ACCIDENTAL_RIGHT - SCALE * x1, HEAD_CENTRE_Y))
    return g


def make_clef(sources, source, line_y):
    g = Glyph(sources)
    x0, _, _, _ = source_bounds(sources, "music", source)
    g.add_source("music", source, offset=(-SCALE * x0, line_y))
    return g


def make_treble_eight(sources):
    g = make_clef(sources, "clefs.G", CLEF_G_LINE)
    x0, y0, x1, _ = g.bounds()
    height = 1.15 * SPACE
    place_centred(g, "music", "eight", (x0 + x1) / 2, y0 - 0.12 * SPACE - height, height)
    return g


def make_time_sign(sources, source):
    g = Glyph(sources)
    g.add_source("music", source, offset=(0, SPACE))  # centred on the middle line
    return g


def mark_centre_x(name):
    return MARK_OFFSET[name] * 4 * SPACE + QUARTER_HEAD_CENTRE_X


def make_mark(sources, name, source, height):
    g = Glyph(sources)
    place_centred(g, "music", source, mark_centre_x(name), MARK_BOTTOM, height)
    return g


def make_hairpin(sources, name, opening_right):
    """A hairpin of two wedge lines, 3.5 spaces long, over the note."""
    g = Glyph(sources)
    length, opening, thickness = 3.5 * SPACE, 0.9 * SPACE, 0.12 * SPACE
    centre_x = mark_centre_x(name)
    mid_y = MARK_BOTTOM + opening / 2 + thickness / 2
    tip_x = centre_x - length / 2 if opening_right else centre_x + length / 2
    open_x = centre_x + length / 2 if opening_right else centre_x - length / 2
    for sign in (1, -1):
        end_y = mid_y + sign * opening / 2
        g.add_polygon([(tip_x, mid_y - thickness / 2), (tip_x, mid_y + thickness / 2),
                       (open_x, end_y + thickness / 2), (open_x, end_y - thickness / 2)])
    return g


def make_triplet_three(sources):
    """The 3 above a triplet bracket; its box is half a staff height."""
    g = Glyph(sources)
    space = UNITS_PER_EM / TRIPLET_EM_SPACES
    # The score draws it at the middle of the notes; the bracket reaches
    # 0.15 staff heights further right, and the 3 is centred on the bracket.
    place_centred(g, "music", "three", 0.15 * 4 * space, 0, 1.4 * space)
    return g


def make_bracket_hook(sources, upper):
    g = Glyph(sources)
    tip_half = 56 * SCALE   # half thickness of the hook's end
    if upper:
        g.add_rect(0, -BRACKET_JOIN, BRACKET_WIDTH, 2 * tip_half)
        g.add_source("music", "brackettips.up", offset=(0, tip_half))
    else:
        g.add_rect(0, -2 * tip_half, BRACKET_WIDTH, BRACKET_JOIN)
        g.add_source("music", "brackettips.down", offset=(0, -tip_half))
    return g


def make_brace(sources):
    """The brace spans the group from its origin up, stretched by the score's box."""
    g = Glyph(sources)
    name = "brace140"
    x0, y0, x1, y1 = source_bounds(sources, "brace", name)
    height = UNITS_PER_EM / BRACE_BOX_HEIGHT
    sy = height / (y1 - y0)
    # Keep the source's proportions on paper: the box is squeezed to
    # BRACE_BOX_WIDTH / BRACE_BOX_HEIGHT of its height, so widen by the inverse.
    sx = sy * BRACE_BOX_HEIGHT / BRACE_BOX_WIDTH
    right = BRACE_RIGHT / BRACE_BOX_WIDTH * UNITS_PER_EM
    g.add_source("brace", name, (sx, sy), (right - sx * x1, -sy * y0))
    return g


def make_notdef(sources):
    g = Glyph(sources)
    for x0, y0, x1, y1 in ((50, 0, 550, 50), (50, 950, 550, 1000), (50, 0, 100, 1000), (500, 0, 550, 1000)):
        g.add_rect(x0, y0, x1, y1)
    return g


def build_glyphs(sources):
    """Returns [(glyph name, character code or None, Glyph)] in font order."""
    glyphs = [(".notdef", None, make_notdef(sources))]
    glyphs += [
        ("bracketHookLower", 0x21, make_bracket_hook(sources, upper=False)),
        ("bracketHookUpper", 0x22, make_bracket_hook(sources, upper=True)),
        ("brace", 0x23, make_brace(sources)),
        ("timeCommon", 0x24, make_time_sign(sources, "timesig.C44")),
        ("timeCut", 0x25, make_time_sign(sources, "timesig.C22")),
        ("fermata", 0x26, make_mark(sources, "fermata", "scripts.ufermata", 1.2 * SPACE)),
        ("trill", 0x27, make_mark(sources, "trill", "scripts.trill", 1.3 * SPACE)),
        ("codaMark", 0x2A, make_mark(sources, "codaMark", "scripts.coda", 1.35 * SPACE)),
        ("tripletThree", 0x2B, make_triplet_three(sources)),
        ("clefTreble", 0x30, make_clef(sources, "clefs.G", CLEF_G_LINE)),
        ("clefF", 0x31, make_clef(sources, "clefs.F", CLEF_F_LINE)),
        ("clefC", 0x32, make_clef(sources, "clefs.C", CLEF_C_LINE)),
        ("clefTrebleEight", 0x33, make_treble_eight(sources)),
        ("sharp", 0x35, make_accidental(sources, "accidentals.sharp")),
        ("natural", 0x36, make_accidental(sources, "accidentals.natural")),
        ("flat", 0x37, make_accidental(sources, "accidentals.flat")),
        ("hairpinDecrescendo", 0x3C, make_hairpin(sources, "hairpinDecrescendo", False)),
        ("hairpinCrescendo", 0x3E, make_hairpin(sources, "hairpinCrescendo", True)),
    ]
    for code, _, head, flags, dotted, name in NOTES:
        glyphs.append(("note%sUp" % name, ord(code), make_note(sources, head, flags, dotted, True)))
    for code, head, dotted, name in HEADS:
        glyphs.append((name, ord(code), make_note(sources, head, 0, dotted, True, stem=False)))
    for code, source, line, name in RESTS:
        glyphs.append((name, ord(code), make_rest(sources, source, line)))
    for code, _, head, flags, dotted, name in NOTES:
        glyphs.append(("note%sDown" % name, ord(code.lower()),
                       make_note(sources, head, flags, dotted, False)))
    return glyphs


def advance_of(name, bounds):
    if bounds is None:
        return 600
    if name == "brace":
        return int(round(BRACE_RIGHT / BRACE_BOX_WIDTH * UNITS_PER_EM))
    return int(round(max(bounds[2], 0) + 0.25 * SPACE))


def build_font(source_dir, output):
    sources = {
        "music": TTFont(os.path.join(source_dir, "emmentaler-20.otf")).getGlyphSet(),
        "brace": TTFont(os.path.join(source_dir, "emmentaler-brace.otf")).getGlyphSet(),
    }
    glyphs = build_glyphs(sources)

    fb = FontBuilder(UNITS_PER_EM, isTTF=False)
    fb.setupGlyphOrder([name for name, _, _ in glyphs])
    fb.setupCharacterMap({code: name for name, code, _ in glyphs if code is not None})

    charstrings, metrics = {}, {}
    y_min, y_max = 0, 0
    for name, _, glyph in glyphs:
        bounds = glyph.bounds()
        advance = advance_of(name, bounds)
        pen = T2CharStringPen(advance, None)
        glyph.draw(pen)
        charstrings[name] = pen.getCharString()
        metrics[name] = (advance, int(round(bounds[0])) if bounds else 0)
        if bounds:
            y_min, y_max = min(y_min, bounds[1]), max(y_max, bounds[3])

    font_info = {"FullName": "%s %s" % (FAMILY, STYLE), "FamilyName": FAMILY,
                 "Weight": STYLE, "Notice": COPYRIGHT, "version": VERSION}
    fb.setupCFF(PS_NAME, font_info, charstrings, {})
    fb.setupHorizontalMetrics(metrics)
    # The em square, standing on the baseline, holds a staff with equal room
    # above and below: that is the line height a text layout gets.
    fb.setupHorizontalHeader(ascent=UNITS_PER_EM, descent=0)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": "%s %s %s" % (FAMILY, STYLE, VERSION),
        "fullName": "%s %s" % (FAMILY, STYLE),
        "version": "Version " + VERSION,
        "psName": PS_NAME,
        "licenseDescription": LICENSE,
        "licenseInfoURL": LICENSE_URL,
    }, mac=False)
    fb.setupOS2(sTypoAscender=UNITS_PER_EM, sTypoDescender=0, sTypoLineGap=0,
                usWinAscent=int(round(y_max)), usWinDescent=int(round(-y_min)),
                usWeightClass=400, fsSelection=0x40, achVendID="QUAV",
                sxHeight=0, sCapHeight=0, fsType=0)
    fb.setupPost(isFixedPitch=0)
    fb.font["head"].fontRevision = float(VERSION)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temporary = output + ".part"
    fb.save(temporary)
    os.replace(temporary, output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--source-dir", default=None,
                        help="folder with emmentaler-20.otf and emmentaler-brace.otf")
    args = parser.parse_args()
    source_dir = args.source_dir or find_source_dir()
    if not source_dir or not os.path.isfile(os.path.join(source_dir, "emmentaler-20.otf")):
        sys.exit("build_music_font: LilyPond's fonts not found (Debian package lilypond-fonts)")
    build_font(source_dir, args.output)


if __name__ == "__main__":
    main()
