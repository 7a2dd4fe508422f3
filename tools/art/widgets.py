"""Panel and button drawing shared by the board pictures (board palette).

Style (also written to assets/art/shared/STYLE.txt):
  panel: 1 px black (0) outline; raised bevel 15,14 on top/left and 10,11 on
  bottom/right (outer first); face 12.  Title bar: blue 4 with a 2 px light
  line 2 on top, 5 at the bottom, white (15) lettering with a shadow in 0/5.
  wells (face area, option windows): 1 px 0 outline inside a sunken bevel
  10 top/left, 15 bottom/right.
  buttons: 0 outline, raised 15 top/left, 10 bottom/right, face 13;
  pressed: 0 outline, 10 top/left, 14 bottom/right, face 12, content +1,+1.
  done button (65 x 16): 0 outline, 1 top/left, 5 bottom/right, face 3,
  white "DONE" with a check mark; pressed: 5 top/left, 2 bottom/right,
  face 4, content +1,+1.
"""
from artlib import *


def panel(im, x0, y0, x1, y1, face=12):
    frame(im, x0, y0, x1, y1, 0)
    bevel(im, x0 + 1, y0 + 1, x1 - 1, y1 - 1, [15, 14], [10, 11], 2)
    box(im, x0 + 3, y0 + 3, x1 - 3, y1 - 3, face)


def well(im, x0, y0, x1, y1, fill=None):
    """Sunken window: the outer 1 px bevel, a black rim inside it."""
    bevel(im, x0, y0, x1, y1, 10, 15, 1)
    frame(im, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 0)
    if fill is not None:
        box(im, x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill)


def title_bar(im, x0, y0, x1, y1, text_masks):
    box(im, x0, y0, x1, y1, 4)
    hline(im, x0, x1, y0, 2)
    hline(im, x0, x1, y0 + 1, 3)
    hline(im, x0, x1, y1, 5)
    for m in text_masks:
        m.shifted(1, 1).paint(im, 0)
        m.paint(im, 15)


def check_mark(ox, oy):
    pts = [(0, 3), (1, 4), (2, 5), (3, 4), (4, 3), (5, 2), (6, 1), (7, 0)]
    s = set()
    for x, y in pts:
        s.add((ox + x, oy + y))
        s.add((ox + x, oy + y + 1))
    return Mask(0, 0, s)


def done_button(pressed):
    """The 65 x 16 done button, released or pressed."""
    im = new(65, 16, BOARD, 0)
    frame(im, 0, 0, 64, 15, 0)
    if pressed:
        bevel(im, 1, 1, 63, 14, 5, 2, 1)
        box(im, 2, 2, 62, 13, 4)
        d = 1
    else:
        bevel(im, 1, 1, 63, 14, [1, 2], [5, 4], 2)
        box(im, 3, 3, 61, 12, 3)
        d = 0
    label = uni_mask("DONE", 0, 0, bold=True, gap=0)
    a, b, c, e = label.bbox()
    tick = check_mark(0, 0)
    total = 9 + 3 + (c - a + 1)
    sx = (65 - total) // 2
    label = label.shifted(sx + 12 - a + d, (16 - (e - b + 1)) // 2 - b + d)
    tick = tick.shifted(sx + d, 5 + d)
    for m in (tick, label):
        m.shifted(1, 1).paint(im, 5 if not pressed else 5)
    tick.paint(im, 9)
    label.paint(im, 15)
    return im


def button(w, h, pressed, glyph_mask=None, glyph_colour=5):
    im = new(w, h, BOARD, 0)
    frame(im, 0, 0, w - 1, h - 1, 0)
    if pressed:
        bevel(im, 1, 1, w - 2, h - 2, 10, 14, 1)
        box(im, 2, 2, w - 3, h - 3, 12)
        d = 1
    else:
        bevel(im, 1, 1, w - 2, h - 2, [15, 14], [10, 11], 2)
        box(im, 3, 3, w - 4, h - 4, 13)
        d = 0
    if glyph_mask is not None:
        g = glyph_mask.shifted(d, d)
        g.shifted(1, 1).paint(im, 15 if not pressed else 13)
        g.paint(im, glyph_colour)
    return im
