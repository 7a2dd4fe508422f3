"""Nose: board 4's option cards (BOARD4a frames 1..6) and the finale layer
DATA4, option c of each drawn from the same shapes.

Run from the repository root:  /usr/bin/python3 tools/art/nose.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 a small button nose, 2 a long straight nose, 3 a broad nose
with flared wings and a round tip.  The face is lit from its left, so the
shadows fall right.
"""
import sys

import artlib as art
import cards

# Colour roles.  In the finale's warm ramp the face is 12 around the nose;
# the finale averages every pixel with its four neighbours, so each feature
# is at least 2 px across and a few steps off the skin to survive it.  On
# the cards (board palette) the greys stand in for the shadows: 12 is a
# half shadow on the skin 9, 10 the deep one, the mauve 8 the outline.
# half and shade on the cards are dithered tones (see cards.DITHER); w thins
# the lines, which the cards draw enlarged.
WARM = dict(skin=12, half=11, shade=9, deep=7, line=6, hole=3, lit=13, glint=15, w=1.0)
COOL = dict(skin=9, half=20, shade=21, deep=10, line=8, hole=0, lit=22, glint=15, w=0.5)


def wings(pen, k, cx, y, spread, size):
    """The nose wings: a dark crescent each side, nostrils under the tip."""
    for sx in (-1, 1):
        wx = cx + sx * spread
        pen.ellipse(wx, y, size, size * 0.9, k['shade'])
        pen.line(art.bezier((wx - sx * size * 0.4, y - size), (wx + sx * size * 1.1, y - size * 0.2),
                            (wx + sx * size * 0.2, y + size * 0.9), 8), k['line'], 1.6 * k['w'])
        pen.ellipse(cx + sx * (spread - size * 0.9), y + size * 0.5, size * 0.75, size * 0.48,
                    k['hole'])


def nose1(pen, k):
    """A small button nose, turned up, with a round lit tip (rows 229-241)."""
    # a short soft bridge, the shadow on its right
    pen.poly([(321, 229), (323, 229.5), (324.2, 235), (322, 235.5)], k['half'])
    pen.poly([(322.2, 231), (323.6, 231.5), (324.6, 235.5), (323, 235.5)], k['shade'])
    wings(pen, k, 320.2, 238.6, 4.4, 2.2)
    # the ball of the tip, its underside in shadow
    pen.ellipse(320.4, 238.4, 3.9, 2.9, k['line'])
    pen.ellipse(320.0, 237.7, 3.5, 2.6, k['skin'])
    pen.ellipse(319.2, 236.9, 2.2, 1.7, k['lit'])
    pen.ellipse(318.6, 236.3, 1.0, 1.0, k['glint'])
    for sx in (-1, 1):
        pen.ellipse(320 + sx * 2.1, 240.4, 1.15, 0.9, k['hole'])


def nose2(pen, k):
    """A long straight nose, a narrow ridge from the brows (rows 224-242)."""
    # the ridge: lit on its left, its right flank in shadow to the tip
    pen.poly([(319.6, 224), (322.2, 224), (323.4, 236), (320.6, 236.5)], k['skin'])
    pen.poly([(318.0, 225.5), (319.8, 225), (320.3, 236), (318.5, 236)], k['lit'])
    pen.line([(318.8, 227), (319.1, 234)], k['glint'], 1 * k['w'])
    pen.poly([(322, 224), (323.6, 224.5), (325.6, 237), (323.2, 237.5)], k['shade'])
    pen.line([(323.4, 225), (325.4, 236.5)], k['line'], 1.4 * k['w'])
    wings(pen, k, 320.6, 239.8, 4.6, 2.2)
    # a long, narrow tip that hangs a little
    pen.poly([(317.4, 236.5), (323.8, 236.5), (324.2, 240.2), (321, 242.2), (317.2, 240.2)],
             k['line'])
    pen.poly([(318.0, 236.2), (323.2, 236.2), (323.4, 239.4), (321, 241.0), (318.0, 239.4)],
             k['skin'])
    pen.ellipse(319.4, 237.8, 1.3, 1.3, k['lit'])
    for sx in (-1, 1):
        pen.ellipse(320.8 + sx * 2.3, 241.4, 1.1, 0.8, k['hole'])


def nose3(pen, k):
    """A broad nose with flared wings and a big round tip (rows 228-243)."""
    # a wide bridge, the shadow side falling away to the right
    pen.poly([(318.5, 228), (322.5, 228), (325.5, 236), (316.5, 236)], k['skin'])
    pen.poly([(322, 228.5), (324, 229), (327, 236.5), (324.5, 236.5)], k['shade'])
    pen.poly([(323.4, 229), (324.5, 229.5), (327.5, 236.6), (326.3, 236.8)], k['line'])
    pen.poly([(318.5, 229), (320, 229), (319.5, 235), (317.6, 235)], k['lit'])
    wings(pen, k, 320.5, 239.8, 7.0, 3.0)
    pen.ellipse(320.6, 239.6, 5.0, 3.9, k['line'])
    pen.ellipse(320.1, 238.8, 4.5, 3.4, k['skin'])
    pen.ellipse(319.0, 237.8, 2.8, 2.1, k['lit'])
    pen.ellipse(318.3, 237.1, 1.2, 1.1, k['glint'])
    # broad nostrils and the shadow under them on the lip
    for sx in (-1, 1):
        pen.ellipse(320.4 + sx * 3.8, 242.0, 1.8, 1.1, k['hole'])
    pen.line(art.bezier((316, 243.6), (320.4, 244.6), (325, 243.6), 6), k['half'], 1.4 * k['w'])


NOSES = {1: nose1, 2: nose2, 3: nose3}


def layer(opt):
    return art.layer_pair(lambda pen: NOSES[opt](pen, WARM), art.DATA_SIZE,
                        art.DATA_POS)


def card(opt, picked):
    # close up: the nose fills the card, eyes and mouth out of the window
    def content(pen):
        NOSES[opt](pen, COOL)
    return cards.zoom_card(opt, picked, 3.0, 234.5, 45, content, ears=False)


def main():
    art.write_layers('data4', [layer(o) for o in (1, 2, 3)], art.DATA_SIZE)
    frames = [card(o, False) for o in (1, 2, 3)] + \
             [card(o, True) for o in (1, 2, 3)]
    art.write_options('board4a', frames)
    if '--preview' in sys.argv:
        sheet = art.canvas(6 * 76, 94, 0)
        for i, f in enumerate(frames):
            sheet.paste(f, (2 + i * 76, 2))
        art.preview(sheet, 'nose-cards', art.BOARD, 3)
        art.finale_sheet([(1, 1, o, 1) for o in (1, 2, 3)] + [(2, 3, 2, 1)],
                       'nose-finale')


if __name__ == '__main__':
    main()
