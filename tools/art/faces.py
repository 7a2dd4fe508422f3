"""FACES.SPR: three ink drawings in one picture that take turns as the
afterword page switches palette entries 10..14 (see the colour code below):
the young face they hoped for (기대!), the old face it came out as (헉!),
and the cheerful one they settled with (^^;).

The picture lies at (92, 120), behind lines 2 to 6 of the typed afterword
(picture rows 0-16, 30-46, 60-76, 90-106 and 120-129 carry text and its
shadow).  The eyes, the mouths and the captions sit in the bands between
(rows 17-29, 47-59, 77-89, 107-119); what lies under the text is hair
drawn in line, plain outline or the neck, and at most a tenth of those rows
is dark in any view, so the text's black shadow keeps reading over it.  The drawings are made at four times the size and reduced, so the
2-3 px strokes keep an even weight on the curves; then cleaned as by hand:
each thin stroke's 1-px spine is laid back in where the reduction broke it,
and single pixels and pin holes are taken out (clean()).

Run from the repository root: /usr/bin/python3 tools/art/faces.py"""
from PIL import ImageDraw
from artlib import *
from artlib import _line_pixels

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
        # the 1-px spine of every thin stroke, in picture pixels: the
        # reduction can break a 2-px stroke where it runs between pixel
        # rows, and the spine joins it again
        self.spine = set()
        self.erased = set()

    @staticmethod
    def _p(pts):
        return [(x * SS, y * SS) for x, y in pts]

    def line(self, pts, w=2, c=255):
        if w < 3:
            spine = set()
            for a, b in zip(pts, pts[1:]):
                spine.update(_line_pixels(int(a[0]), int(a[1]), int(b[0]), int(b[1])))
            (self.spine if c else self.erased).update(spine)
            if c:
                self.erased -= spine
            else:
                self.spine -= spine
        pts = self._p(pts)
        self.d.line(pts, fill=c, width=int(w * SS), joint="curve")
        r = w * SS / 2
        for x, y in (pts[0], pts[-1]):          # round ends
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=c)

    def curve(self, p0, p1, p2, w=2, p3=None, c=255):
        self.line(bezier(p0, p1, p2, 24, p3), w, c)

    def fill(self, pts, c=255):
        self.d.polygon(self._p(pts), fill=c)
        if not c:
            # a fill in white cuts through the spines drawn before it
            region = Image.new("L", (FW, FH), 0)
            ImageDraw.Draw(region).polygon(pts, fill=255)
            self.spine = {p for p in self.spine if not region.getpixel(p)}

    def blob(self, cx, cy, rx, ry, c=255):
        self.d.ellipse([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS], fill=c)

    def arc(self, cx, cy, rx, ry, a0, a1, w=2):
        pts = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
               for a in range(a0, a1 + 1, 3)]
        self.line(pts, w)

    def pixels(self):
        small = self.im.resize((FW, FH), Image.BOX)
        ink = {(x, y) for y in range(FH) for x in range(FW) if small.getpixel((x, y)) >= 118}
        ink |= {p for p in self.spine if 0 <= p[0] < FW and 0 <= p[1] < FH}
        return clean(ink - self.erased)


def clean(ink):
    """What the reduction leaves that a pen would not: single pixels with no
    ink around them, and pin holes (white with ink on all four sides or on
    three sides and both corners of the fourth) inside strokes and fills."""
    def n8(p):
        x, y = p
        return sum((x + dx, y + dy) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                   if dx or dy)
    ink = {p for p in ink if n8(p) > 0}
    xs = range(FW)
    holes = set()
    for y in range(FH):
        for x in xs:
            if (x, y) in ink:
                continue
            sides = [(x - 1, y) in ink, (x + 1, y) in ink, (x, y - 1) in ink, (x, y + 1) in ink]
            if all(sides):
                holes.add((x, y))
    return ink | holes


def side(pts):
    """Left half of a symmetric shape given as its right half."""
    return [(2 * CX - x, y) for x, y in pts]


def shoulder(s):
    """The line of one shoulder (s = -1 left, 1 right) from the foot of the
    neck to the picture's edge."""
    return bezier((CX + s * 10, 109), (CX + s * 16, 113), (CX + s * 36, 114), 24,
                  (CX + s * 56, 124))


def head(k):
    """The head all three views share: a bob with a straight fringe, the
    face outline, the neck and the shoulders.  It is dark in every view
    (colour 0), so what changes from view to view is the face itself.  The
    hair is drawn in line, its outline and a few strands, not filled: it
    lies under the text, whose black shadow would be lost on a dark mass."""
    outer = [(CX, 4), (CX + 20, 7), (CX + 32, 18), (CX + 37, 36), (CX + 38, 56),
             (CX + 36, 72), (CX + 31, 80), (CX + 27, 76)]
    k.line(side(outer)[::-1] + outer, 2.2)
    face = [(CX + 27, 40), (CX + 28, 58), (CX + 26, 74), (CX + 20, 88),
            (CX + 11, 97), (CX, 100)]
    # the fringe, cut in shallow points along its edge
    edge = [(CX + 28, 36)]
    for i in range(7, -8, -1):
        x = CX + i * 4
        edge.append((x, 41.5 if i % 2 else 38.5))
    edge.append((CX - 28, 36))
    k.line(edge, 2)
    # strands from the crown: a parting and the fall of the hair to the
    # fringe and down the sides
    k.curve((CX + 2, 5), (CX + 3, 12), (CX + 1, 20), 1.4)
    for s in (-1, 1):
        k.curve((CX + s * 3, 9), (CX + s * 12, 18), (CX + s * 14, 37), 1.2)
        k.curve((CX + s * 12, 8), (CX + s * 26, 20), (CX + s * 28, 36), 1.2)
        k.curve((CX + s * 31, 40), (CX + s * 33, 58), (CX + s * 31, 76), 1.2)
    # the outline of the cheeks and the jaw
    k.line(face, 2.5)
    k.line(side(face), 2.5)
    # the neck, the shoulders sloping out of the picture's foot, and a
    # round collar: the same in every view
    for s in (-1, 1):
        k.curve((CX + s * 10, 96), (CX + s * 9, 103), (CX + s * 10, 109), 2)
        k.line(shoulder(s), 2.5)
    k.curve((CX - 11, 109.5), (CX, 123), (CX + 11, 109.5), 2)


def caption(text, x, y):
    m = uni_mask(text, x, y, bold=True)
    return {(a, b) for a, b in m.s if 0 <= a < FW and 0 <= b < FH}


def young():
    """View 1: young, long straight hair, bright open eyes."""
    k = Ink()
    # the bob grows into long hair that falls behind the shoulders, drawn
    # in line like the bob
    for s in (-1, 1):
        k.line([(CX + s * 37, 66), (CX + s * 41, 92), (CX + s * 45, 114)], 2.2)
        k.line([(CX + s * 27, 76), (CX + s * 23, 88), (CX + s * 21, 100)], 2)
        k.curve((CX + s * 33, 76), (CX + s * 36, 95), (CX + s * 38, 114), 1.2)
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
    return k.pixels() | caption("기대!", 108, 15), k.spine


def old():
    """View 2: the same face come out old: a bun, heavy lids, bags, folds,
    jowls and a turned-down mouth."""
    k = Ink()
    # a bun pinned on the crown
    k.arc(CX + 20, 7, 8, 6.5, 0, 360, 1.8)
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
    return k.pixels() | caption("헉!", 114, 16), k.spine


def happy():
    """View 3: the same face laughing, eyes shut, pigtails flying."""
    k = Ink()
    # bunches at both sides of the bob: the hair gathered through a tie (a
    # band between two white cuts), then a tuft that swells into a round
    # end tipped up, a strand drawn into it
    for s in (-1, 1):
        end = (CX + s * 51, 36.5)
        k.fill([(CX + s * 38, 38.5), (CX + s * 42, 39), (CX + s * 42, 46), (CX + s * 38, 46.5)])
        k.line([(CX + s * 42, 39.5), (CX + s * 47, 30), (CX + s * 51, 29.5)], 1.6)
        k.line([(CX + s * 42, 45.5), (CX + s * 50, 45.5), (CX + s * 55, 42)], 1.6)
        k.arc(end[0], end[1], 7, 7.5, 0, 360, 1.6)
        k.curve((CX + s * 45, 41.5), (CX + s * 51, 40), (CX + s * 54, 35), 1.0)
    # brows raised high, eyes shut in upward arcs: ^ ^
    for s in (-1, 1):
        ex = CX + s * 14
        k.curve((ex - 6, 46.5), (ex, 44), (ex + 6, 46.5), 1.8)
        k.curve((ex - 8, 58), (ex, 48.5), (ex + 8, 58), 2.6)
    # blush: two short hatches on each cheek beside the grin
    for s in (-1, 1):
        for i in range(2):
            x = CX + s * (15.5 + i * 3)
            k.line([(x - 1, 82.5), (x + 1, 79)], 1.2)
    # a small nose
    k.curve((CX - 1, 67), (CX - 4, 70.5), (CX - 1, 73.5), 1.8)
    # wide open grin in the band 77-89: a dark mouth round a broad curve
    # of upper teeth, which holds view 1's smile (no colour is dark in
    # views 1 and 3 alone, so the two must not cross)
    k.fill([(CX - 13, 78)] + bezier((CX - 13, 78), (CX, 97.5), (CX + 13, 78), 16) + [(CX + 13, 78)])
    k.fill(bezier((CX - 10.5, 79.5), (CX, 80.5), (CX + 10.5, 79.5), 12)
           + bezier((CX + 9.5, 82), (CX, 88.2), (CX - 9.5, 82), 12), 0)
    # a sweat drop by the caption
    k.fill([(CX + 86, 45)] + bezier((CX + 82.5, 54), (CX + 86, 60), (CX + 89.5, 54), 10))
    k.blob(CX + 86, 54.5, 3.5, 3.5)
    k.blob(CX + 85, 53.5, 0.9, 1.4, 0)
    return k.pixels() | caption("^^;", 114, 45), k.spine


def resolve(views, spines):
    """Colour per pixel.  No colour is dark in views 1 and 3 only; such a
    pixel goes dark in view 2 too where view 2 has ink beside it (a thicker
    stroke there) or where it is on the spine of a stroke in both views (a
    crossing, which either view would lose a gap at); else it stays with
    the view whose stroke it is the spine of, or the view in which it has
    more ink around it, where losing it shows least."""
    out = {}
    allpts = set().union(*views)

    def around(v, x, y):
        return sum((x + dx, y + dy) in v for dx in (-1, 0, 1) for dy in (-1, 0, 1)) - 1

    for (x, y) in allpts:
        key = tuple(1 if (x, y) in v else 0 for v in views)
        if key == (1, 0, 1):
            on = [(x, y) in spines[0], (x, y) in spines[2]]
            if around(views[1], x, y) >= 2 or all(on):
                key = (1, 1, 1)
            elif on[0] or on[1]:
                key = (1, 0, 0) if on[0] else (0, 0, 1)
            elif around(views[0], x, y) >= around(views[2], x, y):
                key = (0, 0, 1)
            else:
                key = (1, 0, 0)
        out[(x, y)] = CODE[key]
    return out


# Where the page puts the picture, and the lines typed over it: lines 2 to
# 6 of the afterword, each at y 30k + 60, byte b of it at x 80 + 8b; a
# Hangul syllable takes two bytes, every other character one.
PX, PY = 92, 120
TYPED = {2: "음. 엄청  기대를  하고  만들었는데..  생각보다  못한것  같다.",
         3: "만들면서  얼굴이  너무  늙어  보여서  그래픽  작업을  처음부터",
         4: "다시  하는  불상사가  있었다.",
         5: "효과음이나  배경음이라두  있었으면  좀  덜  썰렁  했을텐데....",
         6: "전편에  비해서  못한점이  너무  많은것  같아서...."}
# The page's square and its four frames, as the page draws them before it
# puts the picture: the picture reaches over the right and the bottom
# frames, so it draws them again, with a gap wherever a letter crosses.
SQUARE = (50, 250)
FRAMES = [(48, 252, 9), (45, 255, 8), (41, 259, 7), (36, 264, 6)]
PW, PH = FRAMES[-1][1] - PX + 1, FRAMES[-1][1] - PY + 1


def letter_cells():
    """The screen boxes of every typed character that is not a space, with
    its shadow one pixel right and down and a pixel of margin round both."""
    cells = []
    for k, text in TYPED.items():
        y0 = 30 * k + 60
        b = 1
        for ch in text:
            n = 2 if ord(ch) >= 0xAC00 else 1
            if ch != " ":
                x0 = 80 + 8 * b
                cells.append((x0 - 1, y0, x0 + 8 * n + 1, y0 + 16))
            b += n
    return cells


def typed_pixels():
    """The screen pixels of the typed lines with their shadows, as a
    headless run of the program leaves them (every letter ends in colour
    1, a blue nothing else on the page has; its shadow lies one pixel right
    and down)."""
    shot = program_snaps("picks-1", [("AFTB.SPR", -100)])[0]
    blue = tuple(v * 255 / 63 for v in (13, 33, 63))

    def is_blue(p):
        return all(abs(a - b) <= 2 for a, b in zip(p, blue))

    ink = {(x, y) for y in range(60, 270) for x in range(80, 300) if is_blue(shot.getpixel((x, y)))}
    assert ink, "no typed letters found on the afterword page"
    return ink | {(x + 1, y + 1) for x, y in ink}


def page_pixel(x, y):
    """The colour the page has drawn at screen (x, y) before the picture."""
    if SQUARE[0] <= x <= SQUARE[1] and SQUARE[0] <= y <= SQUARE[1]:
        return 15
    for lo, hi, c in FRAMES:
        on_x = lo <= x <= hi and y in (lo, hi)
        on_y = lo <= y <= hi and x in (lo, hi)
        if on_x or on_y:
            return c
    return 0


def pieces(ink):
    """The 8-connected pieces of a set of pixels."""
    left, out = set(ink), []
    while left:
        todo, piece = [left.pop()], set()
        while todo:
            x, y = todo.pop()
            piece.add((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q in left:
                        left.remove(q)
                        todo.append(q)
        out.append(piece)
    return out


def faces():
    k = Ink()
    head(k)
    common = k.pixels()
    drawn = [young(), old(), happy()]
    views = [clean(ink | common) for ink, spine in drawn]
    colours = resolve(views, [spine for ink, spine in drawn])
    im = new(PW, PH, AFTER, 15)
    for y in range(PH):
        for x in range(PW):
            im.putpixel((x, y), page_pixel(PX + x, PY + y))
    # the typed letters stand on white: the drawing keeps out of every
    # letter's box; what the boxes cut off too small to read goes, and so
    # does a piece left wholly between two words of a line, which would
    # read as a mark of the text
    cells = letter_cells()
    rows = {y for a, b, c, d in cells for y in range(b, d + 1)}

    def in_cell(x, y):
        return any(a <= PX + x <= c and b <= PY + y <= d for a, b, c, d in cells)

    kept = {p for p in colours if not in_cell(*p)}
    # between two words only strokes that cross the line from band to band
    for k in TYPED:
        top, bottom = 30 * k + 60 - PY, 30 * k + 76 - PY
        for piece in pieces({(x, y) for x, y in kept if top <= y <= bottom}):
            ys = {y for x, y in piece}
            if top not in ys or bottom not in ys:
                kept -= piece
    for piece in pieces(kept):
        if len(piece) < 4 or all(PY + y in rows for x, y in piece):
            kept -= piece
    for (x, y) in kept:
        im.putpixel((x, y), colours[(x, y)])
    # the frames stop a pixel short of every letter that crosses them
    typed = typed_pixels()
    for y in range(PH):
        for x in range(PW):
            near = any((PX + x + dx, PY + y + dy) in typed for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            if near and im.getpixel((x, y)) not in (0, 15):
                im.putpixel((x, y), 0)
    return im


if __name__ == "__main__":
    im = faces()
    save(im, "faces.png")
    if wants_preview():
        # the afterword page as shown, after line 4 and after line 8
        shots = program_snaps("straight", [("ENG2.FNT", 100), ("ENG2.FNT", 8600), ("AFTB.SPR", -4000)])
        for n, shot in enumerate(shots, 1):
            save_preview(shot, "faces_view%d" % n, (30, 30, 270, 270), 2)
