"""Panels of boards 2..5 (BOARD2..BOARD5, put at (168, 183), board palette):
a raised panel with a title bar naming the part, three sunken wells holding
the option cards in their normal look (frames 1..3 of the board's option
strip, at the screen positions where the board later puts its frames), a
picture of the step at the right with the words "pick one", and the done
button in its released look.

Run from the repository root after the <part>.py scripts:
    /usr/bin/python3 tools/art/boards.py [--preview]
Needs assets/art/shared/done_up.png (the released done button).
Lettering: glyphs of the unifont package (GPL-2.0-or-later).
"""
import os
import sys

import artlib as art

PW, PH = 304, 117
X0, Y0 = art.PANEL_POS
DONE_POS = (402, 279)   # top-left of the button picture; hit box 2 px inside
UNIFONT = '/usr/share/unifont/unifont.hex'

TITLES = {2: '2  머리 모양  HAIR', 3: '3  눈  EYES', 4: '4  코  NOSE',
          5: '5  입  MOUTH'}
PICK = '고르세요'


def load_font(chars):
    want = {ord(c) for c in chars}
    glyphs = {}
    with open(UNIFONT) as f:
        for line in f:
            code, bits = line.strip().split(':')
            cp = int(code, 16)
            if cp in want:
                w = len(bits) // 16 * 4 // 4 * 1
                w = 8 if len(bits) == 32 else 16
                rows = []
                step = w // 4
                for r in range(16):
                    v = int(bits[r * step:(r + 1) * step], 16)
                    rows.append([(v >> (w - 1 - i)) & 1 for i in range(w)])
                glyphs[cp] = (w, rows)
    return glyphs


def text_width(font, s):
    return sum(font[ord(c)][0] for c in s)


def draw_text(img, font, x, y, s, c, shadow=None):
    for dx, dy, col in ([(1, 1, shadow)] if shadow is not None else []) + \
            [(0, 0, c)]:
        cx = x
        for ch in s:
            w, rows = font[ord(ch)]
            for r, row in enumerate(rows):
                for i, b in enumerate(row):
                    if b:
                        img.putpixel((cx + i + dx, y + r + dy), col)
            cx += w


# ------------------------------------------------------------ step pictures
def icon_hair(pen):
    # a lock of dark hair sweeping under a comb
    lock = art.bezier((-24, 4), (-6, -10), (24, 6), 14) + \
        art.bezier((24, 14), (-4, 2), (-24, 14), 14)
    pen.poly(lock, 0)
    inner = art.bezier((-24, 6), (-6, -7), (24, 8), 14) + \
        art.bezier((24, 12), (-4, 3), (-24, 12), 14)
    pen.poly(inner, 8)
    for dy, c in [(0, 6), (3, 0), (5, 7)]:
        pen.line(art.bezier((-24, 8 + dy * 0.5), (-5, -4 + dy), (24, 9 + dy * 0.5), 14),
                 c, 1)
    # the comb: a rounded back and a row of teeth
    pen.poly([(-17, -14), (17, -14), (18, -11), (18, -7), (-18, -7),
              (-18, -11)], 0)
    pen.poly([(-16, -13), (16, -13), (17, -11), (17, -8), (-17, -8),
              (-17, -11)], 13)
    pen.line([(-16, -12), (16, -12)], 15, 1)
    pen.line([(-16, -8), (16, -8)], 11, 1)
    for x in range(-16, 17, 3):
        pen.poly([(x - 0.5, -7), (x + 1.5, -7), (x + 1.5, 2), (x + 0.5, 3),
                  (x - 0.5, 2)], 0)
        pen.line([(x + 0.5, -7), (x + 0.5, 1)], 14, 1)


def icon_eyes(pen):
    pen.poly(art.bezier((-18, 0), (0, -14), (18, 0), 12) +
             art.bezier((18, 0), (0, 11), (-18, 0), 12), 0)
    pen.poly(art.bezier((-16, 0), (0, -12), (16, 0), 12) +
             art.bezier((16, 0), (0, 9), (-16, 0), 12), 15)
    pen.ellipse(0, -0.5, 7, 7, 0)
    pen.ellipse(0, -0.5, 6, 6, 4)
    pen.ellipse(0, -0.5, 4.5, 4.5, 5)
    pen.ellipse(0, -0.5, 2.5, 2.5, 0)
    pen.ellipse(-2.5, -3, 1.5, 1.5, 15)
    pen.line(art.bezier((-18, 0), (0, -14), (18, 0), 12), 0, 2)
    for x, y, dx, dy in [(-12, -6, -3, -4), (-6, -9.5, -1.5, -4.5),
                         (0, -10.5, 0, -4.5), (6, -9.5, 1.5, -4.5),
                         (12, -6, 3, -4)]:
        pen.line([(x, y), (x + dx, y + dy)], 0, 1)


def icon_nose(pen):
    # a head in profile looking right, the nose leading: skin with a dark
    # outline of even weight down the brow, the nose, the lips and the chin
    prof = art.bezier((2, -22), (4.6, -14), (5.2, -8.6), 6) + \
        art.bezier((5.2, -8.6), (4.4, -6.6), (5.2, -5.4), 3)[1:] + \
        art.bezier((5.2, -5.4), (11, 0), (14.4, 3.2), 6)[1:] + \
        art.bezier((14.4, 3.2), (15.6, 5.6), (12, 6), 4)[1:] + \
        art.bezier((12, 6), (9.4, 6.0), (8.0, 7.0), 3)[1:] + \
        art.bezier((8.0, 7.0), (9.6, 8.6), (8.8, 10.6), 3)[1:] + \
        [(7.4, 11.2)] + \
        art.bezier((7.4, 11.2), (9.0, 12.6), (7.8, 14.4), 3)[1:] + \
        art.bezier((7.8, 14.4), (5.6, 15.6), (6.4, 17.4), 3)[1:] + \
        art.bezier((6.4, 17.4), (8.4, 20.4), (5, 23), 4)[1:]
    pen.poly(prof + [(-30, 23), (-30, -22)], 9)
    # hair over the crown and the back of the head, the ear in front of it
    hair = art.bezier((-30, -6), (-22, -8), (-16, -14), 6) + \
        art.bezier((-16, -14), (-8, -18), (3, -17.6), 6)[1:] + [(3, -22), (-30, -22)]
    pen.poly(hair, 8)
    pen.line(art.bezier((-30, -6), (-22, -8), (-16, -14), 6) +
             art.bezier((-16, -14), (-8, -18), (3, -17.6), 6)[1:], 0, 1)
    pen.line(art.bezier((-24, -16), (-14, -19), (-4, -20), 6), 6, 1)
    pen.poly(art.bezier((-17, -5), (-24, -6), (-22, 4), 6) +
             art.bezier((-22, 4), (-20, 8), (-16, 5), 4)[1:], 9)
    pen.line(art.bezier((-17, -5), (-24, -6), (-22, 4), 6) +
             art.bezier((-22, 4), (-20, 8), (-16, 5), 4)[1:], 8, 1)
    pen.line(art.bezier((-18.6, -2), (-21, -1), (-19, 3), 3), 8, 1)
    # the jaw running back to the ear
    pen.line(art.bezier((3.6, 19.4), (-6, 16), (-15, 6.4), 6), 8, 1)
    # brow, eye, the nose's wing and nostril, the mouth
    pen.line(art.bezier((-5, -10.4), (-1, -11.6), (2.8, -10), 4), 8, 1)
    pen.poly([(-1.4, -6.4), (2.6, -4.6), (-1.4, -3.4)], 15)
    pen.ellipse(0.6, -4.8, 1.1, 1.2, 0)
    pen.line(art.bezier((-2.2, -7), (0.6, -7.4), (2.8, -4.6), 3), 0, 1)
    pen.line(art.bezier((8.6, 1.2), (6.2, 3.2), (8.4, 5.4), 4), 8, 1)
    pen.poly([(9.4, 5.0), (11.6, 5.2), (11.4, 6.0), (9.4, 5.8)], 7)
    pen.line([(7.4, 11.2), (4.6, 11.4)], 8, 1)
    pen.line(prof, 0, 1)


def icon_mouth(pen):
    up = art.bezier((-18, 0), (-9, -11), (0, -4), 8) + \
        art.bezier((0, -4), (9, -11), (18, 0), 8)
    low = art.bezier((18, 0), (0, 14), (-18, 0), 12)
    pen.poly(up + low, 0)
    pen.poly([(x * 0.92, y * 0.85) for x, y in up] + [(16, 0), (-16, 0)], 8)
    pen.poly([(16, 0.8)] + [(x * 0.9, y * 0.82 + 0.6) for x, y in low], 7)
    pen.line([(-17, 0.3), (0, 1.3), (17, 0.3)], 0, 1)
    pen.line([(-8, 5.5), (-2, 7)], 15, 1)
    pen.line([(-7, -4), (-3, -5)], 6, 1)


ICONS = {2: icon_hair, 3: icon_eyes, 4: icon_nose, 5: icon_mouth}


def panel(n, font):
    img = art.canvas(PW, PH, 12)
    art.square_bevel(img, 0, 0, PW - 1, PH - 1, 0, 0)
    art.square_bevel(img, 1, 1, PW - 2, PH - 2, 15, 10)
    art.square_bevel(img, 2, 2, PW - 3, PH - 3, 14, 11)
    # title bar
    art.fill_rect(img, 4, 3, PW - 5, 19, 4)
    for x in range(4, PW - 4):
        img.putpixel((x, 3), 2)
        img.putpixel((x, 4), 3)
        img.putpixel((x, 19), 5)
    draw_text(img, font, 9, 3, TITLES[n], 15, 0)
    # five step pips at the right end of the bar: done, this one, to come
    for i in range(1, 6):
        px = PW - 64 + (i - 1) * 11
        col = 1 if i < n else 15 if i == n else 5
        art.fill_rect(img, px, 7, px + 7, 14, 0)
        art.fill_rect(img, px + 1, 8, px + 6, 13, col)
        if i == n:
            art.square_bevel(img, px + 1, 8, px + 6, 13, 15, 13)
        else:
            img.putpixel((px + 1, 8), 15 if i < n else 4)
    # wells with the options in their normal look
    cards = art.data_frames('board%da' % n)
    for i, (ox, oy) in enumerate(art.OPTION_POS):
        rx, ry = ox - X0, oy - Y0
        art.square_bevel(img, rx - 1, ry - 1, rx + 72, ry + 90, 10, 15)
        img.paste(cards[i + 1], (rx, ry))
    # the step picture in a well, "pick one" under it
    wx0, wy0, wx1, wy1 = 238, 25, 296, 67
    art.fill_rect(img, wx0, wy0, wx1, wy1, 0)
    art.square_bevel(img, wx0 - 1, wy0 - 1, wx1 + 1, wy1 + 1, 10, 15)
    bg = art.canvas(wx1 - wx0 - 1, wy1 - wy0 - 1, 14)
    for y in range(bg.size[1]):
        for x in range(bg.size[0]):
            t = y / bg.size[1]
            c = 15 if t < 0.25 else 14 if t < 0.6 else 13
            if (x + y) % 2 and t > 0.2 and t < 0.3:
                c = 14
            if (x + y) % 2 and t > 0.55 and t < 0.65:
                c = 13
            bg.putpixel((x, y), c)
    pen = art.Pen(bg, 1.0, fx=0, fy=0, ox=bg.size[0] / 2, oy=bg.size[1] / 2)
    ICONS[n](pen)
    img.paste(bg, (wx0 + 1, wy0 + 1))
    tw = text_width(font, PICK)
    draw_text(img, font, 267 - tw // 2, 72, PICK, art.LABEL, 15)
    # released done button
    done = art.load(os.path.join(art.ART, 'shared', 'done_up.png'))
    img.paste(done, (DONE_POS[0] - X0, DONE_POS[1] - Y0))
    return img


def main():
    chars = ''.join(TITLES.values()) + PICK
    font = load_font(chars)
    for n in (2, 3, 4, 5):
        img = panel(n, font)
        assert X0 + PW <= 640 and Y0 + PH <= 480
        art.save(img, 'board%d.png' % n, art.BOARD)
        if '--preview' in sys.argv:
            art.preview(img, 'board%d' % n, art.BOARD, 2)


if __name__ == '__main__':
    main()
