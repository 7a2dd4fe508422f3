"""Shared helpers for the art scripts make_a_*.py (run with /usr/bin/python3).

A picture is a PIL "P" image whose pixel index is the program colour 0..15.
The palettes below are the 6-bit levels the program loads; save() writes the
PNG with the 8-bit equivalents so any viewer shows the picture as the program
does.  Lettering comes from the unifont package (GPL-2.0-or-later, like the
project) and from DejaVu (free font licence) rendered without smoothing.
"""
import math
import os
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art")
PREVIEW = "/tmp/a-preview"

PRESET1 = [(0, 0, 0), (25, 57, 63), (18, 50, 63), (13, 45, 58), (6, 38, 51),
           (0, 32, 45), (63, 0, 0), (63, 35, 0), (63, 45, 0), (63, 55, 0),
           (38, 38, 38), (43, 43, 43), (48, 48, 48), (53, 53, 53),
           (58, 58, 58), (63, 63, 63)]
PRESET2 = [(0, 0, 0), (0, 0, 2), (0, 2, 3), (0, 3, 5), (0, 4, 6), (1, 5, 8),
           (1, 6, 11), (2, 9, 14), (4, 14, 22), (11, 23, 33), (20, 33, 43),
           (29, 41, 51), (34, 47, 56), (39, 50, 59), (46, 55, 62),
           (63, 63, 63)]
PRESET4 = [(0, 0, 0), (29, 0, 0), (34, 6, 0), (41, 18, 3), (43, 20, 6),
           (46, 23, 9), (49, 27, 13), (52, 30, 17), (55, 34, 22),
           (57, 38, 27), (59, 43, 32), (61, 47, 37), (63, 52, 43),
           (63, 55, 46), (63, 59, 54), (63, 63, 63)]
BOARD = list(PRESET1)
BOARD[6:10] = [(35, 30, 36), (32, 27, 33), (28, 23, 29), (63, 49, 37)]
W, B_ = (63, 63, 63), (0, 0, 0)
AFTER = [(0, 0, 0), (13, 33, 63), (23, 43, 63), (33, 53, 63), W, (0, 0, 0),
         (13, 13, 13), (33, 33, 33), (43, 43, 43), (53, 53, 53),
         W, W, W, B_, B_, W]
AFTER2 = list(AFTER)
AFTER2[10:15] = [W, B_, B_, B_, W]
AFTER3 = list(AFTER)
AFTER3[10:15] = [B_, B_, W, W, W]
AFTER_SIG = list(AFTER3)
AFTER_SIG[5] = W


def rgb8(pal):
    out = []
    for r, g, b in pal:
        out += [r * 255 // 63, g * 255 // 63, b * 255 // 63]
    return out + [0] * (768 - len(out))


def new(w, h, pal, fill=0):
    im = Image.new("P", (w, h), fill)
    im.putpalette(rgb8(pal))
    return im


def save(im, rel):
    path = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    assert max(im.getdata()) <= 15, rel
    im.save(path, bits=4, optimize=False)
    return path


def preview(im, name, pal=None, scale=2):
    os.makedirs(PREVIEW, exist_ok=True)
    p = im.copy()
    if pal is not None:
        p.putpalette(rgb8(pal))
    p = p.convert("RGB").resize((p.width * scale, p.height * scale),
                                Image.NEAREST)
    p.save(os.path.join(PREVIEW, name + ".png"))


def check_strip(w, h, words):
    b = (w + 7) // 8
    need = 2 + 2 * b * h
    assert need <= words, (w, h, need, words)


# ---------------------------------------------------------------- pixels
def px(im, x, y, c):
    if 0 <= x < im.width and 0 <= y < im.height:
        im.putpixel((x, y), c)


def get(im, x, y, default=0):
    if 0 <= x < im.width and 0 <= y < im.height:
        return im.getpixel((x, y))
    return default


def box(im, x0, y0, x1, y1, c):
    ImageDraw.Draw(im).rectangle([x0, y0, x1, y1], fill=c)


def frame(im, x0, y0, x1, y1, c):
    ImageDraw.Draw(im).rectangle([x0, y0, x1, y1], outline=c)


def hline(im, x0, x1, y, c):
    for x in range(x0, x1 + 1):
        px(im, x, y, c)


def vline(im, x, y0, y1, c):
    for y in range(y0, y1 + 1):
        px(im, x, y, c)


def bevel(im, x0, y0, x1, y1, light, dark, width=1):
    """Raised edge: light on top and left, dark on bottom and right."""
    for i in range(width):
        hline(im, x0 + i, x1 - i, y0 + i, light[i] if isinstance(light, list) else light)
        vline(im, x0 + i, y0 + i, y1 - i, light[i] if isinstance(light, list) else light)
        hline(im, x0 + i, x1 - i, y1 - i, dark[i] if isinstance(dark, list) else dark)
        vline(im, x1 - i, y0 + i + 1, y1 - i, dark[i] if isinstance(dark, list) else dark)


# ---------------------------------------------------------------- masks
class Mask:
    """A set of pixels (a boolean bitmap) with simple morphology."""

    def __init__(self, w, h, pts=None):
        self.w, self.h = w, h
        self.s = set(pts or [])

    def __contains__(self, p):
        return p in self.s

    def shifted(self, dx, dy):
        return Mask(self.w, self.h, {(x + dx, y + dy) for x, y in self.s})

    def dilate(self, r=1, square=False):
        out = set()
        for x, y in self.s:
            for dy in range(-r, r + 1):
                for dx in range(-r, r + 1):
                    if square or abs(dx) + abs(dy) <= r:
                        out.add((x + dx, y + dy))
        return Mask(self.w, self.h, out)

    def minus(self, other):
        return Mask(self.w, self.h, self.s - other.s)

    def union(self, other):
        return Mask(self.w, self.h, self.s | other.s)

    def paint(self, im, c, ox=0, oy=0):
        for x, y in self.s:
            px(im, x + ox, y + oy, c(x, y) if callable(c) else c)

    def bbox(self):
        xs = [p[0] for p in self.s]
        ys = [p[1] for p in self.s]
        return min(xs), min(ys), max(xs), max(ys)


def mask_from_image(img_l, thresh=128, ox=0, oy=0):
    w, h = img_l.size
    pts = set()
    data = img_l.load()
    for y in range(h):
        for x in range(w):
            if data[x, y] >= thresh:
                pts.add((x + ox, y + oy))
    return Mask(w, h, pts)


def ttf_mask(text, font_path, size, ox=0, oy=0, spacing=0, stretch=1.0):
    """Text rendered without smoothing; top-left of the ink at (ox, oy)."""
    font = ImageFont.truetype(font_path, size)
    pts = set()
    x = 0
    for ch in text:
        l, t, r, b = font.getbbox(ch)
        im = Image.new("L", (r + 4, b + 4), 0)
        d = ImageDraw.Draw(im)
        d.fontmode = "1"
        d.text((0, 0), ch, font=font, fill=255)
        if stretch != 1.0:
            im = im.resize((max(1, int(im.width * stretch)), im.height), Image.NEAREST)
        m = mask_from_image(im, 128, x, 0)
        pts |= m.s
        x += int(font.getlength(ch) * stretch) + spacing
    if not pts:
        return Mask(0, 0)
    minx = min(p[0] for p in pts)
    miny = min(p[1] for p in pts)
    return Mask(0, 0, {(a - minx + ox, b - miny + oy) for a, b in pts})


DEJAVU = "/usr/share/fonts/truetype/dejavu/"
SANS_BOLD = DEJAVU + "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = DEJAVU + "DejaVuSansCondensed-Bold.ttf"
SERIF_BOLD = DEJAVU + "DejaVuSerif-Bold.ttf"
SERIF_BI = DEJAVU + "DejaVuSerif-BoldItalic.ttf"
SANS_BO = DEJAVU + "DejaVuSans-BoldOblique.ttf"

# ---------------------------------------------------------------- unifont
_UNI = None


def unifont():
    global _UNI
    if _UNI is None:
        _UNI = {}
        with open("/usr/share/unifont/unifont.hex") as f:
            for line in f:
                k, v = line.strip().split(":")
                _UNI[int(k, 16)] = v
    return _UNI


def glyph_rows(ch):
    v = unifont()[ord(ch)]
    wide = len(v) == 64
    n = 4 if wide else 2
    rows = [int(v[i:i + n], 16) for i in range(0, len(v), n)]
    return rows, (16 if wide else 8)


def uni_mask(text, ox=0, oy=0, bold=False, gap=0):
    """Unifont text; bold doubles each stroke one pixel to the right."""
    pts = set()
    x = ox
    for ch in text:
        rows, w = glyph_rows(ch)
        for r, bits in enumerate(rows):
            for c in range(w):
                if bits & (1 << (w - 1 - c)):
                    pts.add((x + c, oy + r))
                    if bold:
                        pts.add((x + c + 1, oy + r))
        x += w + gap
    return Mask(0, 0, pts)


def uni_width(text, gap=0):
    return sum(glyph_rows(ch)[1] + gap for ch in text)


def centred(mask, cx, cy):
    x0, y0, x1, y1 = mask.bbox()
    return mask.shifted(cx - (x0 + x1 + 1) // 2, cy - (y0 + y1 + 1) // 2)


def text_centre(mask, x0, x1, y0=None, y1=None):
    a, b, c, d = mask.bbox()
    dx = (x0 + x1 + 1) // 2 - (a + c + 1) // 2
    dy = 0 if y0 is None else (y0 + y1 + 1) // 2 - (b + d + 1) // 2
    return mask.shifted(dx, dy)


# ---------------------------------------------------------------- shapes
def ellipse_pts(cx, cy, rx, ry):
    pts = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                pts.add((x, y))
    return pts


def poly_mask(points, w=2000, h=2000):
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).polygon(points, fill=255)
    bb = im.getbbox()
    if not bb:
        return Mask(w, h)
    pts = set()
    d = im.load()
    for y in range(bb[1], bb[3]):
        for x in range(bb[0], bb[2]):
            if d[x, y]:
                pts.add((x, y))
    return Mask(w, h, pts)


def line_mask(points, width=1, w=2000, h=2000):
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).line(points, fill=255, width=width)
    bb = im.getbbox()
    pts = set()
    if bb:
        d = im.load()
        for y in range(bb[1], bb[3]):
            for x in range(bb[0], bb[2]):
                if d[x, y]:
                    pts.add((x, y))
    return Mask(w, h, pts)


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def ramp_pick(ramp, t, x, y, dither=True):
    """Colour from a ramp (dark to light) for t in 0..1, ordered dither."""
    t = max(0.0, min(1.0, t))
    f = t * (len(ramp) - 1)
    i = int(f)
    frac = f - i
    if i >= len(ramp) - 1:
        return ramp[-1]
    if dither and frac * 16 > BAYER4[y % 4][x % 4] + 0.5:
        return ramp[i + 1]
    if not dither and frac >= 0.5:
        return ramp[i + 1]
    return ramp[i]


def place(dst, src, x, y, transparent=None):
    for yy in range(src.height):
        for xx in range(src.width):
            c = src.getpixel((xx, yy))
            if transparent is not None and c == transparent:
                continue
            px(dst, x + xx, y + yy, c)
