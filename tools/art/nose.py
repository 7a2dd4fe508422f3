"""Nose: board 4's option cards (BOARD4a frames 1..6) and the finale layer
DATA4, option c of each drawn from the same shapes.

Run from the repository root:  /usr/bin/python3 tools/art/nose.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 a small button nose, 2 a long straight nose, 3 a broad nose
with a round tip.  The face is lit from its left, so shadows fall right.
"""
import sys

import artlib as art
import cards

# shade: the shadow side, deep: the darkest shadow, hole: nostrils,
# lit: highlights.  In the board palette the shadows become line work.
WARM = dict(shade=10, deep=8, hole=4, lit=14, skin=12)
COOL = dict(shade=8, deep=8, hole=0, lit=15, skin=9)


def nose1(pen, k):
    pen.line([(322, 231), (322.5, 234)], k['shade'], 1)
    pen.line(art.bezier((316.5, 236.5), (320, 239.5), (323.5, 236.5), 6),
             k['shade'], 1)
    pen.dot(317.5, 237.5, k['hole'])
    pen.dot(322.5, 237.5, k['hole'])
    pen.dot(319, 234.5, k['lit'])
    pen.dot(319, 235.5, k['lit'])


def nose2(pen, k):
    # the shadowed right flank of the bridge, from the brow to the tip
    pen.line([(322, 223), (322.5, 230), (323.5, 235)], k['shade'], 1)
    pen.line([(323, 226), (324, 233)], k['shade'], 1)
    pen.line([(319, 225), (319, 234)], k['lit'], 1)
    # tip and wings
    pen.line(art.bezier((315, 236), (314.5, 239), (317.5, 238.5), 5),
             k['deep'], 1)
    pen.line(art.bezier((325, 236), (325.5, 239), (322.5, 238.5), 5),
             k['deep'], 1)
    pen.line([(318, 239.5), (322, 239.5)], k['shade'], 1)
    pen.dot(317.5, 238.5, k['hole'])
    pen.dot(322.5, 238.5, k['hole'])
    pen.dot(320, 236.5, k['lit'])


def nose3(pen, k):
    pen.line([(322.5, 226), (323, 232)], k['shade'], 1)
    # the round tip, lit on the left, shaded low right
    pen.ellipse(320.5, 235.5, 3.6, 3.2, k['shade'])
    pen.ellipse(319.8, 235, 3, 2.7, k['skin'])
    pen.ellipse(318.8, 234.2, 1.3, 1.2, k['lit'])
    # broad wings and nostrils
    for sx in (-1, 1):
        pen.line(art.bezier((320 + sx * 3.5, 234), (320 + sx * 7.5, 236),
                          (320 + sx * 5, 239.5), 6), k['deep'], 1)
        pen.ellipse(320 + sx * 3.2, 239, 1.4, 0.8, k['hole'])
    pen.line([(318, 240), (322, 240)], k['shade'], 1)


NOSES = {1: nose1, 2: nose2, 3: nose3}


def layer(opt):
    return art.layer_pair(lambda pen: NOSES[opt](pen, WARM), art.DATA_SIZE,
                        art.DATA_POS)


def card(opt, picked):
    def content(pen):
        cards.plain_eyes(pen)
        NOSES[opt](pen, COOL)
        cards.plain_mouth(pen)
    return cards.zoom_card(opt, picked, 2.2, 233, 44, content)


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
        art.finale_sheet([(1, 1, o, 0) for o in (1, 2, 3)] + [(2, 3, 2, 0)],
                       'nose-finale')


if __name__ == '__main__':
    main()
