"""Eyes: board 3's option cards (BOARD3a frames 1..6) and the finale layer
DATA3 (eyes and brows), option c of each drawn from the same shapes.

Run from the repository root:  /usr/bin/python3 tools/art/eyes.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 big round eyes under arched brows, 2 narrow almond eyes under
straight rising brows, 3 hooded eyes behind round spectacles.
"""
import sys

import artlib as art
import cards

# Colour roles in the warm finale ramp and in the board palette.  The
# finale averages each pixel with its four neighbours, so there the eyes are
# drawn large: a white at least 2 px wide each side of a dark iris, lash
# lines 2 px thick; w scales the line widths.
WARM = dict(lash=0, iris=1, pupil=0, white=15, shine=15, brow=1, browlit=4,
            lid=9, crease=8, rim=0, glare=15, lens=13, w=1.6)
COOL = dict(lash=0, iris=5, pupil=0, white=15, shine=15, brow=0, browlit=8,
            lid=9, crease=8, rim=0, glare=15, lens=14, w=1.0)

Y = 222          # eye line
DX = 10.5        # eye centres at 320 -/+ DX, about 8 px of skin between
#                  the inner corners


def mirrored(pen, draw_left):
    """Draws the left eye with draw_left(pen, sx=-1) and puts its mirror
    image about the face's centre column beside it, pixel for pixel, so the
    two eyes of a pair are one shape with one gaze."""
    c = pen.ox
    assert c == int(c), c
    c = int(c)
    img = pen.img
    left = art.canvas(img.width, img.height, 255)
    draw_left(art.Pen(left, pen.s, pen.fx, pen.fy, pen.ox, pen.oy), -1)
    for y in range(img.height):
        for x in range(min(c + 1, img.width)):
            v = left.getpixel((x, y))
            if v == 255:
                continue
            img.putpixel((x, y), v)
            if 0 <= 2 * c - x < img.width:
                img.putpixel((2 * c - x, y), v)


def brow(pen, k, cx, sx, inner, peak, outer, w_in, w_out):
    """A brow as a tapering stroke: full at the inner end, a fine tail at
    the outer one, following a curve through inner, peak and outer (x given
    as offsets towards the temple)."""
    pts = art.bezier((cx + inner[0] * sx, inner[1]), (cx + peak[0] * sx, peak[1]),
                     (cx + outer[0] * sx, outer[1]), 12)
    top, bot = [], []
    for n, (x, y) in enumerate(pts):
        t = n / (len(pts) - 1)
        a = pts[min(n + 1, len(pts) - 1)]
        b = pts[max(n - 1, 0)]
        dx, dy = a[0] - b[0], a[1] - b[1]
        ln = max(1e-6, (dx * dx + dy * dy) ** 0.5)
        h = (w_in + (w_out - w_in) * t) * k['w'] / 2
        nx, ny = -dy / ln * h, dx / ln * h
        top.append((x + nx, y + ny))
        bot.append((x - nx, y - ny))
    pen.poly(top + bot[::-1], k['brow'])


def eyes1(pen, k):
    """Big round eyes, wide open under high arched brows."""
    mirrored(pen, lambda pen, sx: eye1(pen, k, sx))


def eye1(pen, k, sx):
    cx = 320 + sx * DX
    brow(pen, k, cx, sx, (-5, 216.8), (0, 211.2), (6.5, 215.6), 1.9, 0.7)
    pen.line(art.bezier((cx - 4, Y - 4.5), (cx, Y - 6.8), (cx + 4, Y - 4.5), 6),
             k['crease'], 1)
    # a rim of lid, the white, then the iris clear of the rim on both sides
    pen.ellipse(cx, Y + 0.3, 6.5, 4.7, k['lid'])
    pen.ellipse(cx, Y, 5.7, 4.0, k['white'])
    pen.ellipse(cx, Y + 0.2, 2.3, 3.0, k['iris'])
    pen.ellipse(cx, Y + 0.4, 1.2, 1.4, k['pupil'])
    pen.dot(cx + 0.8 * sx, Y - 1.0, k['shine'])
    # upper lash line along the top of the white, flicked at the outer corner
    pen.line(art.bezier((cx - 6.3, Y + 0.2), (cx, Y - 9.8), (cx + 6.3, Y + 0.2), 12),
             k['lash'], 1.1 * k['w'])
    pen.line([(cx + 5.7 * sx, Y - 1.4), (cx + 7.4 * sx, Y - 2.8)], k['lash'], 0.9 * k['w'])


def eyes2(pen, k):
    """Narrow almond eyes, tilted up at the outer corners, under straight
    brows that rise to a point."""
    mirrored(pen, lambda pen, sx: eye2(pen, k, sx))


def eye2(pen, k, sx):
    cx = 320 + sx * DX
    brow(pen, k, cx, sx, (-5.5, 214.4), (2.5, 211.0), (7.5, 213.6), 2.2, 0.7)
    up = -1.2                                     # lift of the outer corner
    outer = cx + 7.0 * sx
    inner = cx - 6.4 * sx
    lid = [(inner, Y + 0.6), (cx - 2 * sx, Y - 2.5), (cx + 2 * sx, Y - 2.7),
           (outer, Y + up)]
    low = [(outer, Y + up), (cx + 2.5 * sx, Y + 2.6), (cx - 2 * sx, Y + 2.8)]
    pen.poly([(x, y + 0.9) for x, y in lid + low], k['lid'])
    pen.poly(lid + low, k['white'])
    pen.ellipse(cx, Y + 0.1, 2.1, 2.5, k['iris'])
    pen.ellipse(cx, Y, 1.1, 1.1, k['pupil'])
    pen.dot(cx + 0.8 * sx, Y - 1, k['shine'])
    pen.line([(x, y - 0.7) for x, y in lid] + [(outer + 1.4 * sx, Y + up - 1.6)], k['lash'],
             1.0 * k['w'])
    pen.line(art.bezier((cx - 3.5 * sx, Y - 3.8), (cx + 1 * sx, Y - 4.6), (cx + 4.5 * sx, Y - 3.6), 6),
             k['crease'], 1)
    pen.line(low[1:] + [(inner + 0.6 * sx, Y + 1)], k['lid'], 1)


def eyes3(pen, k):
    """Hooded eyes behind round spectacles: the heavy upper lid covers the
    top of the iris."""
    mirrored(pen, lambda pen, sx: eye3(pen, k, sx))
    # glare across the upper left of each lens, from the one light
    for sx in (-1, 1):
        cx = 320 + sx * DX
        pen.line([(cx - 3.5, Y - 1.2), (cx - 1.4, Y - 3.4)], k['glare'], 1)


def eye3(pen, k, sx):
    cx = 320 + sx * DX
    brow(pen, k, cx, sx, (-4.5, 214.8), (0.5, 212.6), (6, 214.4), 1.7, 0.7)
    pen.ellipse(cx, Y, 5.6, 5.2, k['rim'])
    pen.ellipse(cx, Y, 4.6, 4.2, k['lens'])
    pen.ellipse(cx, Y + 0.6, 3.8, 2.2, k['white'])
    pen.ellipse(cx, Y + 0.8, 1.9, 2.0, k['iris'])
    pen.dot(cx, Y + 0.9, k['pupil'])
    # the hood: a fold of lid straight across the top of the eye
    pen.poly([(cx - 4.0, Y - 0.2), (cx - 2, Y - 1.5), (cx + 2, Y - 1.5), (cx + 4.0, Y - 0.2),
              (cx + 4.2, Y - 2.4), (cx - 4.2, Y - 2.4)], k['lid'])
    pen.line([(cx - 4.0, Y - 0.3), (cx - 2, Y - 1.0), (cx + 2, Y - 1.0), (cx + 4.0, Y - 0.3)],
             k['lash'], 0.9 * k['w'])
    pen.line([(cx - 3.6, Y - 2.6), (cx + 3.6, Y - 2.6)], k['crease'], 1)
    # arm to the ear
    pen.line([(cx + 5.2 * sx, Y - 1), (cx + 8 * sx, Y - 1.6)], k['rim'], 1)
    # the left half of the bridge, mirrored with the rest
    pen.line(art.bezier((cx + 5.4, Y - 1), (318, Y - 3.0), (320.4, Y - 3.2), 4), k['rim'], 1)


EYES = {1: eyes1, 2: eyes2, 3: eyes3}

# The finale's eyes, placed pixel by pixel.  Each eye's middle part (CORE:
# the lids, the white, the iris and the pupil) is given by its left half,
# columns 302..309 from row CORE_Y, and mirrored about the eye's own
# middle (309.5); the brow and the outer corner (EXTRA, columns 296..320
# from row 210) are drawn for the left eye.  Then the whole left eye is
# mirrored about the face's middle column 320 for the right one.  An eye
# that is symmetric in itself is, on the right, the left one moved along:
# the finale's smoothing, which runs left to right and top to bottom,
# then leaves the same pupil in both.  The white is three or four pixels
# wide and the pupil two by three, so that some of each is left after the
# smoothing.  Characters: '.' the skin, '0' black, '1' dark red (iris,
# brow), '4' the brow's light, '8' crease, '9' lid, 'e' lens, 'f' white.
FINALE_COLOURS = {'0': 0, '1': 1, '4': 4, '8': 8, '9': 9, 'e': 14, 'f': 15}
CORE_X = 302
EXTRA_X, EXTRA_Y = 296, 210
FINALE = {
    # big round eyes: a round iris in a wide white under a heavy lash line
    1: dict(core_y=216, core=[
        "....8888",
        "...00000",
        "..0fff11",
        ".0fff111",
        ".9fff110",
        ".9fff110",
        "..9ff111",
        "...9ff11",
        "....9999",
    ], extra=[
        ".........................",
        ".........................",
        ".........111111..........",
        ".......11111111111.......",
        "......111.......111......",
        ".........................",
        ".........................",
        "......0..................",
    ]),
    2: dict(core_y=217, core=[
        "....0000",
        "..00fff1",
        ".0ffff10",
        ".9ffff10",
        "..9fff10",
        "...99991",
        ".....999",
    ], extra=[
        ".........................",
        ".........................",
        "...........11111111......",
        "........111111111111.....",
        ".......1111..............",
        ".........................",
        ".........................",
        ".....00..................",
    ]),
    # hooded eyes behind round black wire spectacles: a round rim, the
    # lens light inside it, an arm to the ear and the bridge
    3: dict(core_y=217, core=[
        ".....000",
        "...00000",
        "..00e999",
        "..0e0000",
        ".00ff111",
        ".00ff110",
        ".00fff10",
        "..00efff",
        "..0eeeee",
        "...00000",
        ".....000",
    ], extra=[
        ".........................",
        ".........................",
        ".........1111111.........",
        ".......1111111111........",
        ".........................",
        ".........................",
        ".........................",
        ".........................",
        ".........................",
        ".........................",
        ".........................",
        "0000000..............0000",
    ]),
}


def finale_layer(opt):
    """The finale layer of option opt, from its grids."""
    g = FINALE[opt]
    left = {}
    for j, row in enumerate(g['core']):
        for i, ch in enumerate(row):
            if ch != '.':
                x = CORE_X + i
                left[(x, g['core_y'] + j)] = left[(619 - x, g['core_y'] + j)] = FINALE_COLOURS[ch]
    for j, row in enumerate(g['extra']):
        for i, ch in enumerate(row):
            if ch != '.':
                left[(EXTRA_X + i, EXTRA_Y + j)] = FINALE_COLOURS[ch]
    w, h = art.DATA_SIZE
    mask, img = art.canvas(w, h, 15), art.canvas(w, h, 0)
    ox, oy = art.DATA_POS
    for (x, y), c in left.items():
        for sx in {x, 640 - x}:
            mask.putpixel((sx - ox, y - oy), 0)
            img.putpixel((sx - ox, y - oy), c)
    return mask, img


def layer(opt):
    return finale_layer(opt)


def card(opt, picked):
    def content(pen):
        cards.neutral_fringe(pen)
        EYES[opt](pen, COOL)
        cards.plain_nose(pen)
    return cards.zoom_card(opt, picked, 1.8, 222, 44, content)


def main():
    art.write_layers('data3', [layer(o) for o in (1, 2, 3)], art.DATA_SIZE)
    frames = [card(o, False) for o in (1, 2, 3)] + \
             [card(o, True) for o in (1, 2, 3)]
    art.write_options('board3a', frames)
    if '--preview' in sys.argv:
        sheet = art.canvas(6 * 76, 94, 0)
        for i, f in enumerate(frames):
            sheet.paste(f, (2 + i * 76, 2))
        art.preview(sheet, 'eyes-cards', art.BOARD, 3)
        art.finale_sheet([(1, o, 1, 1) for o in (1, 2, 3)] + [(2, 1, 1, 1)],
                       'eyes-finale')


if __name__ == '__main__':
    main()
