"""The display lettering of the closing pictures' stamps ("GOOD!", "NICE!",
"멋져요"), drawn pixel by pixel: 13-row capitals with three-pixel stems and
two-pixel bars, and 14-row Hangul syllables with two-pixel strokes.  Each
letter gets its own black outline and a drop shadow, and neighbours are
set so that at least one pixel of the panel shows between them.

Imported by board1.py; not run by itself.  The grids are the source: edit
a letter here, '#' its pixels, and rerun board1.py.
"""
from artlib import px

GLYPHS = {
    "G": ["...######.",
          ".#########",
          "####....##",
          "###.......",
          "###.......",
          "###.......",
          "###..#####",
          "###..#####",
          "###....###",
          "###....###",
          "####...###",
          ".#########",
          "...######."],
    "O": ["...####...",
          ".########.",
          "####..####",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "####..####",
          ".########.",
          "...####..."],
    "D": ["#######...",
          "#########.",
          "###...####",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###....###",
          "###...####",
          "#########.",
          "#######..."],
    "N": ["###.....###",
          "####....###",
          "#####...###",
          "###.##..###",
          "###.##..###",
          "###..##.###",
          "###..##.###",
          "###...#####",
          "###...#####",
          "###....####",
          "###....####",
          "###.....###",
          "###.....###"],
    "I": ["#######",
          "#######",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "#######",
          "#######"],
    "C": ["...######.",
          ".#########",
          "####....##",
          "###.......",
          "###.......",
          "###.......",
          "###.......",
          "###.......",
          "###.......",
          "###.......",
          "####....##",
          ".#########",
          "...######."],
    "E": ["#########",
          "#########",
          "###......",
          "###......",
          "###......",
          "########.",
          "########.",
          "###......",
          "###......",
          "###......",
          "###......",
          "#########",
          "#########"],
    "!": ["###",
          "###",
          "###",
          "###",
          "###",
          "###",
          "###",
          ".#.",
          "...",
          "...",
          "###",
          "###",
          "###"],
    "멋": ["..............",
           "#######....##.",
           "#######....##.",
           "##...##....##.",
           "##...##.#####.",
           "##...##.#####.",
           "##...##....##.",
           "#######....##.",
           "#######....##.",
           "..............",
           "......##......",
           ".....####.....",
           "...###..###...",
           ".###......###."],
    "져": ["######.....##.",
           "######.....##.",
           "..##.......##.",
           "..##.....####.",
           ".####....####.",
           "##..##.....##.",
           "#....##....##.",
           ".........####.",
           ".........####.",
           "...........##.",
           "...........##.",
           "...........##.",
           "...........##.",
           "...........##."],
    "요": ["..............",
           "....######....",
           "..###....###..",
           ".##........##.",
           ".##........##.",
           "..###....###..",
           "....######....",
           "..............",
           "....##..##....",
           "....##..##....",
           "....##..##....",
           "##############",
           "##############",
           ".............."],
}

# A letter takes its width, one pixel of outline each side, the shadow's
# pixel and one pixel of panel before the next.
GAP = 1


def _width(ch):
    return len(GLYPHS[ch][0])


def text_width(text):
    """The width of text as stamp() sets it, outlines included."""
    return sum(_width(ch) for ch in text) + (len(text) - 1) * (3 + GAP) + 2


def text_height(text):
    return max(len(GLYPHS[ch]) for ch in text) + 2


def stamp(im, text, x, y, shadow=5, outline=0, light=15, mid=14, dark=9):
    """Draws text with the top left of its first letter's outline at (x, y):
    every letter outlined on its own and shadowed one pixel down and right,
    its upper half light and its lower half dark with a line between."""
    pen = x + 1
    for ch in text:
        rows = GLYPHS[ch]
        top = y + 1 + (text_height(text) - 2 - len(rows)) // 2
        pts = {(pen + i, top + j) for j, row in enumerate(rows) for i, c in enumerate(row) if c == "#"}
        ring = {(a + dx, b + dy) for a, b in pts for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - pts
        for a, b in ring | pts:
            if (a + 1, b + 1) not in ring | pts:
                px(im, a + 1, b + 1, shadow)
        for a, b in ring:
            px(im, a, b, outline)
        half = top + len(rows) // 2
        for a, b in pts:
            px(im, a, b, light if b < half else mid if b == half else dark)
        pen += _width(ch) + 3 + GAP
