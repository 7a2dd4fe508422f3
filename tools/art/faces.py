"""FACES.SPR: three ink drawings in one picture that take turns as the
afterword page switches palette entries 10..14 (see the colour code below):
the young face they hoped for (기대!), the old face it came out as (헉!),
and the cheerful one they settled with (^^;).

The picture lies at (92, 120), behind lines 2 to 6 of the typed afterword
(picture rows 0-16, 30-46, 60-76, 90-106 and 120-129 carry text and its
shadow).  The eyes, the mouths and the captions sit in the bands between
(rows 17-29, 47-59, 77-89, 107-119); what lies under the text is solid
hair, plain outline or the neck, so the page reads as a drawing behind the
text.  The drawings are made at four times the size and reduced, so the
2-3 px strokes keep an even weight on the curves.

Run from the repository root: /usr/bin/python3 tools/art/faces.py"""
from PIL import ImageDraw
from artlib import *

FW, FH = 158, 130
SS = 4                      # drawing scale before the reduction
CX = 58                     # head centre column
# dark in views (1, 2, 3) -> colour; the page's palette switches make each
# colour black in exactly the views of its key and white in the others.
CODE = {(1, 0, 0): 14, (1, 1, 0): 13, (0, 1, 0): 12, (0, 1, 1): 11,
        (0, 0, 1): 10, (1, 1, 1): 0}


class Ink:
    """A view drawn at SS times the size in picture coordinates."""

    def __init__(self):
        self.im = Image.new("L", (FW * SS, FH * SS), 0)
        self.d = ImageDraw.Draw(self.im)

    @staticmethod
    def _p(pts):
        return [(x * SS, y * SS) for x, y in pts]

    def line(self, pts, w=2):
        pts = self._p(pts)
        self.d.line(pts, fill=255, width=int(w * SS), joint="curve")
        r = w * SS / 2
        for x, y in (pts[0], pts[-1]):          # round ends
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=255)

    def curve(self, p0, p1, p2, w=2, p3=None):
        self.line(bezier(p0, p1, p2, 24, p3), w)

    def fill(self, pts, c=255):
        self.d.polygon(self._p(pts), fill=c)

    def blob(self, cx, cy, rx, ry, c=255):
        self.d.ellipse([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS], fill=c)

    def arc(self, cx, cy, rx, ry, a0, a1, w=2):
        pts = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
               for a in range(a0, a1 + 1, 3)]
        self.line(pts, w)

    def pixels(self):
        small = self.im.resize((FW, FH), Image.BOX)
        return {(x, y) for y in range(FH) for x in range(FW) if small.getpixel((x, y)) >= 118}


def side(pts):
    """Left half of a symmetric shape given as its right half."""
    return [(2 * CX - x, y) for x, y in pts]


def head(k):
    """The head all three views share: a bob with a straight fringe, the
    face outline, the neck and the shoulders.  It is dark in every view
    (colour 0), so what changes from view to view is the face itself."""
    outer = [(CX, 4), (CX + 20, 7), (CX + 32, 18), (CX + 37, 36), (CX + 38, 56),
             (CX + 36, 72), (CX + 31, 80), (CX + 27, 76)]
    k.fill(outer + side(outer[::-1]))
    face = [(CX + 27, 40), (CX + 28, 58), (CX + 26, 74), (CX + 20, 88),
            (CX + 11, 97), (CX, 100)]
    k.fill(face + side(face[::-1]), 0)
    # the fringe, cut in shallow points along its edge
    edge = [(CX + 28, 36)]
    for i in range(7, -8, -1):
        x = CX + i * 4
        edge.append((x, 41.5 if i % 2 else 38.5))
    edge.append((CX - 28, 36))
    k.fill(edge)
    # the outline of the cheeks and the jaw
    k.line(face, 2.5)
    k.line(side(face), 2.5)
    # neck, and the shoulders sweeping out in the band under the last text row
    for s in (-1, 1):
        k.curve((CX + s * 10, 96), (CX + s * 9, 104), (CX + s * 10, 110), 2)
        k.curve((CX + s * 10, 110), (CX + s * 22, 113), (CX + s * 46, 123), 2.5,
                (CX + s * 38, 115))
    k.curve((CX - 7, 113), (CX, 119), (CX + 7, 113), 2)


def caption(text, x, y):
    m = uni_mask(text, x, y, bold=True)
    return {(a, b) for a, b in m.s if 0 <= a < FW and 0 <= b < FH}


def young():
    """View 1: young, long straight hair, bright open eyes."""
    k = Ink()
    # the bob grows into long hair that falls over the shoulders
    for s in (-1, 1):
        k.fill([(CX + s * 27, 70), (CX + s * 37, 66), (CX + s * 41, 92), (CX + s * 47, 117),
                (CX + s * 34, 119), (CX + s * 29, 104), (CX + s * 22, 90)])
    # brows: slim arcs, thicker at their inner ends
    for s in (-1, 1):
        k.curve((CX + s * 6, 47.5), (CX + s * 14, 43.5), (CX + s * 23, 46.5), 2)
    # eyes in the band 47-59: open almonds with a dark iris and a glint
    for s in (-1, 1):
        ex = CX + s * 14
        k.curve((ex - 8, 54), (ex, 47), (ex + 8, 54), 2.2)          # upper lid
        k.curve((ex - 7, 55), (ex, 59), (ex + 7, 55), 1.2)          # lower lid
        k.blob(ex, 53.5, 3.6, 4.0)                                  # iris
        k.blob(ex - 1.3, 52.2, 1.1, 1.1, 0)                         # glint
        k.line([(ex + s * 8, 53.5), (ex + s * 10.5, 51.5)], 1.5)    # lashes
    # nose: a soft hook, the shadow on its right
    k.curve((CX + 2, 65), (CX + 4, 72), (CX + 1, 75), 1.6)
    k.curve((CX - 4, 75), (CX - 2, 76.5), (CX + 1, 75), 1.6)
    # mouth in the band 77-89: a smile with a fuller lower lip
    k.curve((CX - 10, 81), (CX, 86), (CX + 10, 81), 2.2)
    k.curve((CX - 5, 87.5), (CX, 89), (CX + 5, 87.5), 1.4)
    for s in (-1, 1):
        k.line([(CX + s * 10, 81), (CX + s * 12, 79.5)], 1.6)
    return k.pixels() | caption("기대!", 108, 15)


def old():
    """View 2: the same face come out old: a bun, heavy lids, bags, folds,
    jowls and a turned-down mouth."""
    k = Ink()
    # a bun pinned on the crown
    k.blob(CX + 20, 7, 8, 6.5)
    k.line([(CX + 10, 1), (CX + 31, 11)], 1.2)
    # thin brows that droop at the outer ends
    for s in (-1, 1):
        k.curve((CX + s * 6, 46.5), (CX + s * 15, 45), (CX + s * 24, 49.5), 1.8)
    # eyes in the band: heavy lids half closed, small pupils, crow's feet, bags
    for s in (-1, 1):
        ex = CX + s * 14
        k.curve((ex - 8, 53), (ex, 50), (ex + 8, 54.5), 2.6)
        k.blob(ex, 54.5, 2.4, 2.0)
        k.curve((ex - 6, 56.5), (ex, 58), (ex + 6, 56), 1.1)
        k.curve((ex - 5, 59), (ex, 60.5), (ex + 6, 58.5), 1.1)
        for dy in (-2, 1):
            k.line([(ex + s * 9, 53 + dy * 0.5), (ex + s * 12, 53 + dy * 1.5)], 1.1)
    # a longer, fleshier nose
    k.curve((CX + 1, 57), (CX + 6, 70), (CX + 3, 77), 2)
    k.curve((CX - 5, 77), (CX - 1, 80), (CX + 3, 77), 2)
    k.curve((CX - 5, 77), (CX - 8, 75), (CX - 5, 72), 1.6)
    # folds from the nose wings down past the mouth corners
    for s in (-1, 1):
        k.curve((CX + s * 8, 75), (CX + s * 15, 80), (CX + s * 14, 89), 1.5)
    # the mouth, thin and turned down at both corners
    k.curve((CX - 9, 87), (CX, 82.5), (CX + 9, 87), 2.3)
    # jowls hanging over the jaw line, a sagging throat
    for s in (-1, 1):
        k.curve((CX + s * 25, 80), (CX + s * 27, 90), (CX + s * 18, 96), 1.8)
    for y in (105, 109):
        k.curve((CX - 7, y), (CX, y + 3), (CX + 7, y), 1.2)
    return k.pixels() | caption("헉!", 114, 16)


def happy():
    """View 3: the same face laughing, eyes shut, pigtails flying."""
    k = Ink()
    # pigtails bouncing out from under the bob, tied with a ring
    for s in (-1, 1):
        for tip, ctrl, w in (((53, 27), (46, 32), 4.5), ((56, 36), (48, 38), 4.5),
                             ((52, 46), (46, 44), 4)):
            k.curve((CX + s * 37, 43), (CX + s * ctrl[0], ctrl[1]), (CX + s * tip[0], tip[1]), w)
        k.fill([(CX + s * 37, 39), (CX + s * 47, 30), (CX + s * 53, 27), (CX + s * 50, 33),
                (CX + s * 56, 36), (CX + s * 51, 40), (CX + s * 52, 46), (CX + s * 44, 45),
                (CX + s * 37, 47)])
        k.blob(CX + s * 37.5, 43, 2.6, 4.2)
    # brows raised high, eyes shut in upward arcs: ^ ^
    for s in (-1, 1):
        ex = CX + s * 14
        k.curve((ex - 6, 46.5), (ex, 44), (ex + 6, 46.5), 1.8)
        k.curve((ex - 8, 58), (ex, 48.5), (ex + 8, 58), 2.6)
    # blush: short hatches on each cheek beside the grin
    for s in (-1, 1):
        for i in range(3):
            x = CX + s * (18 + i * 3.2)
            k.line([(x - 1, 82), (x + 1, 78.5)], 1.2)
    # a small nose
    k.curve((CX - 1, 67), (CX + 3, 72), (CX - 1, 75), 1.8)
    # wide open grin in the band 77-89: dark mouth, white teeth along the top
    k.fill([(CX - 13, 78)] + bezier((CX - 13, 78), (CX, 97), (CX + 13, 78), 16) + [(CX + 13, 78)])
    k.fill([(CX - 10, 79.6), (CX + 10, 79.6), (CX + 8.5, 82.4), (CX - 8.5, 82.4)], 0)
    k.blob(CX + 1, 86.8, 4.5, 1.7, 0)                               # tongue
    # a sweat drop by the caption
    k.fill([(CX + 86, 45)] + bezier((CX + 82.5, 54), (CX + 86, 60), (CX + 89.5, 54), 10))
    k.blob(CX + 86, 54.5, 3.5, 3.5)
    k.blob(CX + 85, 53.5, 0.9, 1.4, 0)
    return k.pixels() | caption("^^;", 114, 45)


def resolve(views):
    """Colour per pixel.  No colour is dark in views 1 and 3 only; such a
    pixel goes dark in view 2 too where view 2 has ink beside it (a thicker
    stroke there), else it stays with the view in which it has more ink
    around it, where losing it shows least."""
    out = {}
    allpts = set().union(*views)

    def around(v, x, y):
        return sum((x + dx, y + dy) in v for dx in (-1, 0, 1) for dy in (-1, 0, 1)) - 1

    for (x, y) in allpts:
        key = tuple(1 if (x, y) in v else 0 for v in views)
        if key == (1, 0, 1):
            if around(views[1], x, y) >= 2:
                key = (1, 1, 1)
            elif around(views[0], x, y) >= around(views[2], x, y):
                key = (0, 0, 1)
            else:
                key = (1, 0, 0)
        out[(x, y)] = CODE[key]
    return out


def faces():
    k = Ink()
    head(k)
    common = k.pixels()
    im = new(FW, FH, AFTER, 15)
    for (x, y), c in resolve([v | common for v in (young(), old(), happy())]).items():
        im.putpixel((x, y), c)
    return im


if __name__ == "__main__":
    im = faces()
    save(im, "faces.png")
    if wants_preview():
        # the afterword page as shown, after line 4 and after line 8
        shots = program_snaps("straight", [("ENG2.FNT", 100), ("ENG2.FNT", 8600), ("AFTB.SPR", -4000)])
        for n, shot in enumerate(shots, 1):
            save_preview(shot, "faces_view%d" % n, (30, 30, 270, 270), 2)
