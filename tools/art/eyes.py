"""Eyes: board 3's option cards (BOARD3a frames 1..6) and the finale layer
DATA3 (eyes and brows), option c of each drawn from the same shapes.

Run from the repository root:  /usr/bin/python3 tools/art/eyes.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 big round eyes under arched brows, 2 narrow almond eyes under
straight heavy brows, 3 round spectacles.
"""
import sys

import artlib as art
import cards

# colour roles in the warm finale ramp and in the board palette
# (the finale softens everything, so there the lines are drawn bolder: w)
WARM = dict(lash=0, iris=1, pupil=0, white=15, shine=15, brow=1, browlit=3,
            crease=8, rim=0, glare=15, lens=13, w=1.6)
COOL = dict(lash=0, iris=5, pupil=0, white=15, shine=15, brow=0, browlit=8,
            crease=8, rim=0, glare=15, lens=14, w=1.0)

Y = 222          # eye line
DX = 10          # eye centres at 320 -/+ DX


def eyes1(pen, k):
    for sx in (-1, 1):
        cx = 320 + sx * DX
        # arched brow
        pen.line(art.bezier((cx - 4.5 * sx, 217), (cx - 0.5 * sx, 212.5),
                          (cx + 5 * sx, 215.5), 8), k['brow'], 1.4 * k['w'])
        pen.line(art.bezier((cx - 3 * sx, 215.5), (cx, 213), (cx + 3 * sx, 214.5), 6),
                 k['browlit'], 1)
        # lid crease, white, iris
        pen.line(art.bezier((cx - 3.5, Y - 3.5), (cx, Y - 5.5), (cx + 3.5, Y - 3.5), 6),
                 k['crease'], 1)
        pen.ellipse(cx, Y, 4.2, 2.6, k['white'])
        pen.ellipse(cx, Y, 2.3, 2.5, k['iris'])
        pen.ellipse(cx, Y + 0.3, 1.1, 1.1, k['pupil'])
        pen.dot(cx - 1, Y - 1, k['shine'])
        # upper lash line, thicker at the outer corner
        pen.line(art.bezier((cx - 4.6, Y - 0.5), (cx, Y - 4.3), (cx + 4.6, Y - 0.5), 8),
                 k['lash'], k['w'])
        pen.line([(cx + 3.5 * sx, Y - 2), (cx + 5.3 * sx, Y - 2.8)], k['lash'], 1)


def eyes2(pen, k):
    for sx in (-1, 1):
        cx = 320 + sx * DX
        # straight heavy brow, tapering at the outer end
        pen.poly([(cx - 5 * sx, 214.2), (cx + 5 * sx, 213.8),
                  (cx + 5.8 * sx, 215.2), (cx - 5 * sx, 216.6)], k['brow'])
        pen.line([(cx - 4 * sx, 214.5), (cx + 3 * sx, 214.3)], k['browlit'], 1)
        # almond: narrow white, the iris half hidden by the lid
        pen.poly([(cx - 4.8, Y + 0.2), (cx - 2, Y - 1.4), (cx + 2, Y - 1.4),
                  (cx + 4.8, Y - 0.5 * sx + 0.2), (cx + 2, Y + 1.3),
                  (cx - 2, Y + 1.3)], k['white'])
        pen.ellipse(cx, Y, 1.8, 1.5, k['iris'])
        pen.dot(cx, Y, k['pupil'])
        pen.line([(cx - 5, Y + 0.4), (cx - 2, Y - 1.6), (cx + 2, Y - 1.6),
                  (cx + 5.2, Y - 0.2 - 0.8 * sx)], k['lash'], 1.5 * k['w'])
        pen.line([(cx - 2, Y - 3.2), (cx + 2.5, Y - 3.2)], k['crease'], 1)


def eyes3(pen, k):
    for sx in (-1, 1):
        cx = 320 + sx * DX
        pen.line([(cx - 4 * sx, 214.5), (cx, 213), (cx + 4.5 * sx, 214)],
                 k['brow'], 1.2 * k['w'])
        pen.ellipse(cx, Y, 5.6, 5.2, k['rim'])
        pen.ellipse(cx, Y, 4.6, 4.2, k['lens'])
        pen.ellipse(cx, Y + 0.3, 3.2, 1.7, k['white'])
        pen.ellipse(cx, Y + 0.3, 1.5, 1.6, k['iris'])
        pen.dot(cx, Y + 0.3, k['pupil'])
        pen.line([(cx - 3.2, Y - 1), (cx, Y - 2), (cx + 3.2, Y - 1)], k['lash'], 1)
        # glare across the upper left of each lens
        pen.line([(cx - 3.5, Y - 1.2), (cx - 1.4, Y - 3.4)], k['glare'], 1)
        # arm to the ear
        pen.line([(cx + 5.2 * sx, Y - 1), (cx + 9 * sx, Y - 1.6)], k['rim'], 1)
    pen.line(art.bezier((315, Y - 1), (320, Y - 3.2), (325, Y - 1), 4), k['rim'], 1)


EYES = {1: eyes1, 2: eyes2, 3: eyes3}


def layer(opt):
    return art.layer_pair(lambda pen: EYES[opt](pen, WARM), art.DATA_SIZE,
                        art.DATA_POS)


def card(opt, picked):
    def content(pen):
        cards.neutral_fringe(pen)
        EYES[opt](pen, COOL)
        cards.plain_nose(pen)
    return cards.zoom_card(opt, picked, 1.9, 222, 44, content)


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
        art.finale_sheet([(o, o, 0, 0) for o in (1, 2, 3)] + [(2, 1, 0, 0)],
                       'eyes-finale')


if __name__ == '__main__':
    main()
