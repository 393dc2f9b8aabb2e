#!/usr/bin/env python3
"""Draws Pictova's skin: every PNG image the program loads by name from its resources.

The images are listed in skins.csv beside this file, one row per image:
  name     the resource name the program looks up ("bt_zoom_in_n.png")
  width    pixels
  height   pixels
  kind     which drawing below makes it (a key of RECIPES)
  motif    what the drawing shows or is set up with (a glyph name, a layout key, a style number)
  state    n normal, p pressed or selected, d disabled, d1 disabled look laid over a button,
           1-4 animation frames; empty for images with a single look
  size     "given" when the program's layout fixes the size, "chosen" when it was picked here
  depicts  a few words for people

Look: dark charcoal screens and bars, one blue accent, white glyphs on dark plates. Surfaces on which
the program writes its own captions in dark colours (text buttons, tabs, menus, dialog panels) are light,
so that those captions stay legible. Pressed looks fill with the accent or its light tint and sit a pixel
deeper; disabled looks are grey at 40 % opacity. Shapes are drawn at 2x or 4x and box-filtered down.

Usage: generate.py --table skins.csv --out DIR
Writes DIR/png/<name> for every row, DIR/skins.rc (one `NAME PNG "path"` line per image) and
DIR/contact-sheet.png (further pages as contact-sheet-2.png, ...).
"""

import argparse
import csv
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

# ---------------------------------------------------------------------------------------------
# Palette (RGBA)

INK = (20, 22, 26, 255)          # deepest background, photo wells
BASE = (29, 32, 37, 255)         # bars
RAISED = (44, 48, 56, 255)       # plates on dark
EDGE = (64, 70, 80, 255)         # borders on dark
GLYPH = (255, 255, 255, 255)     # glyphs on dark
MUTED = (150, 157, 166, 255)     # disabled glyphs and plates (drawn at 40 %)
SHEET = (244, 246, 248, 255)     # light surfaces
PANEL_TOP = (238, 240, 243, 255)
PANEL_BOTTOM = (222, 226, 231, 255)
FACE_TOP = (240, 242, 245, 255)  # text button faces
FACE_BOTTOM = (212, 217, 223, 255)
FACE_EDGE = (160, 168, 178, 255)
INK_ON_LIGHT = (46, 50, 58, 255)  # glyphs on light surfaces
ACCENT = (38, 140, 230, 255)
ACCENT_DARK = (22, 104, 184, 255)
WARNING = (214, 64, 52, 255)      # what went wrong
TINT_TOP = (222, 237, 252, 255)   # pressed light faces (dark blue captions stay legible)
TINT_BOTTOM = (192, 220, 248, 255)
FIELD = (250, 251, 252, 255)      # interior of light text fields
FIELD_EDGE = (150, 158, 168, 255)
PAPER = (250, 249, 246, 255)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)

DISABLED_ALPHA = 0.4


def rgba(colour, alpha=1.0):
    """The colour with its alpha multiplied by alpha."""
    return colour[:3] + (int(round(colour[3] * alpha)),)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def argb(value):
    """An 0xAARRGGBB value as RGBA."""
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, (value >> 24) & 255)


# ---------------------------------------------------------------------------------------------
# Drawing surface

class Pen:
    """Draws white (or black, to cut) shapes into a mask; coordinates are canvas pixels, optionally
    through a transform (origin and unit) so that glyphs can be written on a 24-unit grid."""

    def __init__(self, draw, scale, ox=0.0, oy=0.0, unit=1.0, value=255):
        self.d = draw
        self.s = scale
        self.ox, self.oy, self.unit = ox, oy, unit
        self.value = value

    def cut(self):
        return Pen(self.d, self.s, self.ox, self.oy, self.unit, 0)

    def _p(self, x, y):
        return ((self.ox + x * self.unit) * self.s, (self.oy + y * self.unit) * self.s)

    def _w(self, w):
        return max(1, int(round(w * self.unit * self.s)))

    def _box(self, box):
        x0, y0 = self._p(box[0], box[1])
        x1, y1 = self._p(box[2], box[3])
        return [x0, y0, x1 - 1, y1 - 1]

    def rect(self, box, radius=0):
        b = self._box(box)
        if b[2] < b[0] or b[3] < b[1]:
            return
        r = radius * self.unit * self.s
        if r > 0.5:
            r = min(r, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2)
            self.d.rounded_rectangle(b, radius=r, fill=self.value)
        else:
            self.d.rectangle(b, fill=self.value)

    def rect_corners(self, box, radius, corners):
        """A rectangle with only the named corners ("tl", "tr", "bl", "br") rounded."""
        self.rect(box, radius)
        x0, y0, x1, y1 = box
        r = min(radius, (x1 - x0) / 2, (y1 - y0) / 2)
        squares = {"tl": (x0, y0, x0 + r, y0 + r), "tr": (x1 - r, y0, x1, y0 + r),
                   "bl": (x0, y1 - r, x0 + r, y1), "br": (x1 - r, y1 - r, x1, y1)}
        for name, square in squares.items():
            if name not in corners:
                self.rect(square)

    def ellipse(self, box):
        self.d.ellipse(self._box(box), fill=self.value)

    def circle(self, cx, cy, r):
        self.ellipse((cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width):
        """A ring whose stroke is centred on radius r."""
        b = self._box((cx - r - width / 2, cy - r - width / 2, cx + r + width / 2, cy + r + width / 2))
        self.d.ellipse(b, outline=self.value, width=self._w(width))

    def polygon(self, points):
        self.d.polygon([self._p(x, y) for x, y in points], fill=self.value)

    def line(self, points, width, caps=True):
        pts = [self._p(x, y) for x, y in points]
        w = self._w(width)
        self.d.line(pts, fill=self.value, width=w, joint="curve")
        if caps:
            r = w / 2
            for x, y in (pts[0], pts[-1]):
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=self.value)

    def arc(self, cx, cy, r, start, end, width, caps=True):
        """Arc from start to end degrees, clockwise on screen (0 = three o'clock)."""
        b = self._box((cx - r - width / 2, cy - r - width / 2, cx + r + width / 2, cy + r + width / 2))
        self.d.arc(b, start, end, fill=self.value, width=self._w(width))
        if caps:
            for a in (start, end):
                t = math.radians(a)
                self.circle(cx + r * math.cos(t), cy + r * math.sin(t), width / 2)

    def outline_rect(self, box, width, radius=0):
        self.rect(box, radius)
        inner = (box[0] + width, box[1] + width, box[2] - width, box[3] - width)
        self.cut().rect(inner, max(0, radius - width))


class Canvas:
    """An RGBA image drawn at a multiple of its size; result() gives it at its own size."""

    def __init__(self, width, height, scale=None):
        self.w, self.h = width, height
        self.s = scale or (4 if width * height <= 160_000 else 2)
        self.img = Image.new("RGBA", (width * self.s, height * self.s), (0, 0, 0, 0))

    def mask(self):
        return Image.new("L", self.img.size, 0)

    def pen_for(self, mask):
        return Pen(ImageDraw.Draw(mask), self.s)

    def paint(self, colour, draw, alpha=1.0, blur=0.0, offset=(0, 0)):
        """Composites colour through the mask that draw(pen) draws."""
        mask = self.mask()
        draw(self.pen_for(mask))
        if offset != (0, 0):
            shifted = self.mask()
            shifted.paste(mask, (int(round(offset[0] * self.s)), int(round(offset[1] * self.s))))
            mask = shifted
        if blur:
            mask = mask.filter(ImageFilter.GaussianBlur(blur * self.s))
        self.composite(colour, mask, alpha)

    def composite(self, colour, mask, alpha=1.0):
        box = mask.getbbox()
        if not box:
            return
        m = mask.crop(box)
        a = colour[3] * alpha
        if a < 255:
            m = m.point(lambda v: int(v * a / 255 + 0.5))
        layer = Image.new("RGBA", m.size, colour[:3] + (255,))
        layer.putalpha(m)
        self.img.alpha_composite(layer, box[:2])

    def layer(self, image, draw=None, alpha=1.0):
        """Composites an RGBA image of the canvas's drawing size, clipped by the mask draw(pen) makes."""
        if draw is not None:
            mask = self.mask()
            draw(self.pen_for(mask))
            a = image.getchannel("A")
            image = image.copy()
            image.putalpha(ImageChops.multiply(a, mask))
        if alpha < 1.0:
            a = image.getchannel("A").point(lambda v: int(v * alpha + 0.5))
            image = image.copy()
            image.putalpha(a)
        self.img.alpha_composite(image)

    def gradient(self, box, top, bottom, draw=None, horizontal=False, alpha=1.0):
        """A linear gradient over box (canvas pixels), clipped to the mask draw(pen) makes (box by default)."""
        x0, y0, x1, y1 = [int(round(v * self.s)) for v in box]
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        n = w if horizontal else h
        strip = Image.new("RGBA", (n, 1) if horizontal else (1, n))
        strip.putdata([mix(top, bottom, i / max(1, n - 1)) for i in range(n)])
        fill = strip.resize((w, h), Image.NEAREST)
        full = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        full.paste(fill, (x0, y0))
        if draw is None:
            draw = lambda p: p.rect(box)
        self.layer(full, draw, alpha)

    def shadow(self, draw, offset=(0, 3), blur=4.0, alpha=0.35, colour=BLACK):
        self.paint(colour, draw, alpha=alpha, blur=blur, offset=offset)

    def glyph(self, name, cx, cy, size, colour, alpha=1.0):
        """Glyph name (a 24-unit design) centred at (cx, cy), size pixels across."""
        self.composite(colour, self.glyph_mask(name, cx, cy, size), alpha)

    def glyph_mask(self, name, cx, cy, size):
        n = max(1, int(round(size * self.s)))
        local = Image.new("L", (n, n), 0)
        draw = GLYPHS.get(name) or GLYPHS[MIRRORED[name]]
        draw(Pen(ImageDraw.Draw(local), self.s, 0, 0, size / 24.0))
        if name in MIRRORED:
            local = local.transpose(Image.FLIP_LEFT_RIGHT)
        mask = self.mask()
        mask.paste(local, (int(round((cx - size / 2) * self.s)), int(round((cy - size / 2) * self.s))))
        return mask

    def result(self):
        if self.s == 1:
            return self.img
        return self.img.resize((self.w, self.h), Image.BOX)


# ---------------------------------------------------------------------------------------------
# Glyphs: shapes on a 24 x 24 grid, drawn white into a mask (pen.cut() draws holes)

STROKE = 2.2


def g_play(p):
    p.polygon([(7.5, 4.5), (19.5, 12), (7.5, 19.5)])


def g_pause(p):
    p.rect((6, 4.5, 10.2, 19.5), 1)
    p.rect((13.8, 4.5, 18, 19.5), 1)


def g_stop(p):
    p.rect((5, 5, 19, 19), 2.2)


def _magnifier(p):
    p.ring(10, 10, 6.2, STROKE)
    p.line([(14.6, 14.6), (20.5, 20.5)], 2.8)


def g_zoom_in(p):
    _magnifier(p)
    p.line([(7, 10), (13, 10)], 1.9)
    p.line([(10, 7), (10, 13)], 1.9)


def g_zoom_out(p):
    _magnifier(p)
    p.line([(7, 10), (13, 10)], 1.9)


def g_ccw(p):
    # Three quarters of a circle from the top round the right to the left, arrowhead at the top
    # pointing left: a turn against the clock.
    p.arc(12, 13, 7, 270, 180, STROKE)
    p.polygon([(7.5, 6), (13, 1.8), (13, 10.2)])


def g_fullscreen(p):
    w = STROKE
    for (x, y, dx, dy) in ((4, 4, 1, 1), (20, 4, -1, 1), (4, 20, 1, -1), (20, 20, -1, -1)):
        p.line([(x + 5.5 * dx, y), (x, y), (x, y + 5.5 * dy)], w)


def g_fit_width(p):
    p.line([(3.5, 6), (3.5, 18)], STROKE)
    p.line([(20.5, 6), (20.5, 18)], STROKE)
    p.line([(7.5, 12), (16.5, 12)], STROKE)
    p.polygon([(6.5, 12), (10.5, 8), (10.5, 16)])
    p.polygon([(17.5, 12), (13.5, 8), (13.5, 16)])


def g_fit_height(p):
    p.line([(6, 3.5), (18, 3.5)], STROKE)
    p.line([(6, 20.5), (18, 20.5)], STROKE)
    p.line([(12, 7.5), (12, 16.5)], STROKE)
    p.polygon([(12, 6.5), (8, 10.5), (16, 10.5)])
    p.polygon([(12, 17.5), (8, 13.5), (16, 13.5)])


def g_contrast(p):
    p.ring(12, 12, 8, STROKE)
    p.d.pieslice(p._box((4, 4, 20, 20)), -90, 90, fill=p.value)


def g_list(p):
    for x in (4, 13):
        for y in (4, 13):
            p.rect((x, y, x + 7, y + 7), 1.5)


def g_grid(p):
    for x in (3.5, 10, 16.5):
        for y in (3.5, 10, 16.5):
            p.rect((x, y, x + 4.5, y + 4.5), 1)


def _rotated_rect(cx, cy, w, h, degrees):
    t = math.radians(degrees)
    c, s = math.cos(t), math.sin(t)
    pts = []
    for dx, dy in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)):
        pts.append((cx + dx * c - dy * s, cy + dx * s + dy * c))
    return pts


def g_pile(p):
    # Scattered photos: one turned card behind a straight one.
    p.polygon(_rotated_rect(10, 10, 13, 10, -18))
    p.cut().polygon(_rotated_rect(10, 10, 9.2, 6.2, -18))
    p.cut().polygon(_rotated_rect(14, 14.5, 15.4, 12.4, 8))
    p.polygon(_rotated_rect(14, 14.5, 13, 10, 8))
    p.cut().polygon([(9.5, 18), (13, 13.5), (15.5, 16.5), (17, 15), (19.2, 17.6), (19, 18.6)])


def g_clock(p):
    p.ring(12, 12, 8.5, STROKE)
    p.line([(12, 12), (12, 7)], 2)
    p.line([(12, 12), (15.5, 14)], 2)


def g_effect(p):
    # Transition: one picture sliding over another.
    p.outline_rect((3, 3, 15, 15), 2, 2)
    p.cut().rect((7.5, 7.5, 22, 22), 2.5)
    p.rect((9, 9, 21, 21), 2)
    p.cut().polygon([(11, 19), (14.5, 14.5), (16.5, 17), (18, 15.5), (19.5, 19)])


def _tray(p):
    p.line([(4, 14.5), (4, 20), (20, 20), (20, 14.5)], STROKE)


def g_save(p):
    _tray(p)
    p.line([(12, 3.5), (12, 13)], STROKE)
    p.polygon([(12, 17), (7, 11.5), (17, 11.5)])


def g_save_as(p):
    _tray(p)
    # A pencil writing into the tray.
    p.polygon([(9.2, 16.8), (10, 13.4), (18.2, 5.2), (20.8, 7.8), (12.6, 16)])
    p.cut().line([(16.4, 7), (19, 9.6)], 0.9, caps=False)


def g_print(p):
    p.outline_rect((7, 3, 17, 9), 2, 1)
    p.rect((3, 8, 21, 17.5), 2.5)
    p.cut().rect((6, 12.5, 18, 22.5), 1)
    p.outline_rect((7, 13.5, 17, 21.5), 2, 1)
    p.cut().circle(18, 10.8, 1.1)


def _document(p):
    pts = [(5.5, 2.5), (14, 2.5), (18.5, 7), (18.5, 21.5), (5.5, 21.5)]
    p.polygon(pts)
    p.cut().polygon([(7.5, 4.5), (13, 4.5), (16.5, 8), (16.5, 19.5), (7.5, 19.5)])
    p.polygon([(13, 3), (13, 8), (18, 8)])


def g_new(p):
    _document(p)
    p.line([(9, 13.5), (15, 13.5)], 2)
    p.line([(12, 10.5), (12, 16.5)], 2)


def g_document(p):
    _document(p)
    for y in (11, 14, 17):
        p.line([(9, y), (15, y)], 1.5)


def g_open(p):
    p.polygon([(2.5, 5), (9, 5), (11, 7), (19, 7), (19, 9.5), (6, 9.5), (3.5, 19.5), (2.5, 19.5)])
    p.polygon([(6.5, 11), (22.5, 11), (19, 20), (3, 20)])


def g_export(p):
    p.line([(13, 5), (5, 5), (5, 19), (19, 19), (19, 11)], STROKE)
    p.line([(11, 13), (19, 5)], STROKE)
    p.polygon([(21, 3), (13, 3.5), (20.5, 11)])


def g_check(p):
    p.line([(5, 12.5), (10, 17.5), (19.5, 6.5)], 2.8)


def g_close(p):
    p.line([(6, 6), (18, 18)], 2.5)
    p.line([(18, 6), (6, 18)], 2.5)


def g_minimise(p):
    p.line([(6, 17), (18, 17)], 2.5)


def g_plus(p):
    p.line([(5, 12), (19, 12)], 2.8)
    p.line([(12, 5), (12, 19)], 2.8)


def g_minus(p):
    p.line([(5, 12), (19, 12)], 2.8)


def g_trash(p):
    p.line([(4, 6.5), (20, 6.5)], STROKE)
    p.line([(9.5, 6), (9.5, 3.5), (14.5, 3.5), (14.5, 6)], 1.8)
    p.polygon([(6, 8.5), (18, 8.5), (17, 21), (7, 21)])
    p.cut().line([(10, 11), (10, 18.5)], 1.4)
    p.cut().line([(14, 11), (14, 18.5)], 1.4)


def g_chevron_left(p):
    p.line([(15, 4.5), (7.5, 12), (15, 19.5)], 2.8)


def g_chevron_right(p):
    p.line([(9, 4.5), (16.5, 12), (9, 19.5)], 2.8)


def g_chevron_up(p):
    p.line([(4.5, 15), (12, 7.5), (19.5, 15)], 2.8)


def g_chevron_down(p):
    p.line([(4.5, 9), (12, 16.5), (19.5, 9)], 2.8)


def g_triangle_left(p):
    p.polygon([(16, 4.5), (6, 12), (16, 19.5)])


def g_triangle_right(p):
    p.polygon([(8, 4.5), (18, 12), (8, 19.5)])


def g_keyboard(p):
    p.outline_rect((1.5, 5.5, 22.5, 18.5), 1.8, 2.5)
    for row, y in enumerate((8.2, 11.2)):
        for i in range(6):
            x = 4.2 + i * 2.8 + (0.9 if row else 0)
            p.rect((x, y, x + 1.7, y + 1.7), 0.3)
    p.rect((7, 14.3, 17, 16), 0.5)


def _folder(p):
    p.polygon([(2.5, 5), (9, 5), (11, 7.5), (21.5, 7.5), (21.5, 9), (2.5, 9)])
    p.rect((2.5, 8, 21.5, 20), 2)


def g_folder(p):
    _folder(p)


def g_folder_new(p):
    _folder(p)
    p.cut().line([(8.5, 14), (15.5, 14)], 2.2)
    p.cut().line([(12, 10.5), (12, 17.5)], 2.2)


def _cloud(p):
    p.circle(8, 14, 4.5)
    p.circle(13, 10.5, 6)
    p.circle(18, 14.5, 4)
    p.rect((8, 13, 18, 18.5))


def g_cloud(p):
    _cloud(p)


def g_cloud_up(p):
    _cloud(p)
    c = p.cut()
    c.line([(12.5, 17.5), (12.5, 12)], 2)
    c.polygon([(12.5, 8.6), (8.8, 12.6), (16.2, 12.6)])


def g_album(p):
    # An open book.
    p.polygon([(2, 5.5), (11, 7.5), (11, 20), (2, 18)])
    p.polygon([(13, 7.5), (22, 5.5), (22, 18), (13, 20)])


def g_photo(p):
    p.outline_rect((2.5, 4, 21.5, 20), 2, 2)
    p.polygon([(5, 17.5), (10, 10.5), (13.5, 15), (15.5, 13), (19, 17.5)])
    p.circle(16, 8.5, 1.8)


def g_monitor(p):
    p.outline_rect((2, 3.5, 22, 16.5), 2, 1.5)
    p.rect((10.5, 16, 13.5, 19.5))
    p.rect((7, 19, 17, 21), 1)


def g_cube(p):
    top = [(12, 2.5), (20.5, 7), (12, 11.5), (3.5, 7)]
    p.line(top + [top[0]], 1.9)
    p.line([(3.5, 7), (3.5, 17), (12, 21.5), (20.5, 17), (20.5, 7)], 1.9)
    p.line([(12, 11.5), (12, 21.5)], 1.9)


def g_drive(p):
    p.rect((3, 7.5, 21, 17.5), 2.5)
    c = p.cut()
    c.line([(6.5, 14), (13, 14)], 1.5)
    c.circle(17.3, 14, 1.2)
    c.line([(5.5, 10.5), (18.5, 10.5)], 0.8, caps=False)


def g_pdf(p):
    _document(p)
    p.rect((4, 12, 16, 17.5), 1)
    c = p.cut()
    for x in (6.2, 9.6, 13):
        c.rect((x, 13.6, x + 1.8, 16), 0.4)


def g_people(p):
    p.circle(9, 8, 3.4)
    p.polygon([(2.5, 20), (3.5, 15), (6, 13), (12, 13), (14.5, 15), (15.5, 20)])
    p.circle(16.5, 8.5, 2.8)
    p.polygon([(14.5, 12.8), (19.5, 12.8), (21.5, 15), (22, 19), (16.8, 19), (16, 14.5)])


def g_dots(p):
    p.circle(7.5, 12, 4.5)
    p.ring(16.5, 12, 3.6, 1.8)


def g_camera(p):
    p.rect((2.5, 7, 21.5, 19.5), 2.5)
    p.polygon([(8, 7.5), (9.5, 4.5), (14.5, 4.5), (16, 7.5)])
    c = p.cut()
    c.circle(12, 13, 4.6)
    p.circle(12, 13, 2.6)
    c.circle(18.3, 9.6, 0.9)


def g_portrait(p):
    p.outline_rect((6, 2.5, 18, 21.5), 1.9, 1.5)
    for y in (8, 12, 16):
        p.line([(9.5, y), (14.5, y)], 1.4)


def g_landscape(p):
    p.outline_rect((2.5, 6, 21.5, 18), 1.9, 1.5)
    for y in (10, 14):
        p.line([(6.5, y), (17.5, y)], 1.4)


def g_drop(p):
    # Photos go down into the tray.
    p.rect((7, 2, 17, 8.5), 1.2)
    p.line([(12, 9.5), (12, 14.5)], 2.2)
    p.polygon([(12, 18.4), (8, 13.8), (16, 13.8)])
    p.line([(3.5, 17), (3.5, 21), (20.5, 21), (20.5, 17)], 1.8)


def g_pencil(p):
    p.polygon([(4, 20), (5, 15.5), (15.5, 5), (19, 8.5), (8.5, 19)])
    p.polygon([(16.5, 4), (18, 2.5), (21.5, 6), (20, 7.5)])


def g_target(p):
    p.ring(12, 12, 7, 2)
    p.circle(12, 12, 2.2)
    for a, b in (((12, 1.5), (12, 5.5)), ((12, 18.5), (12, 22.5)), ((1.5, 12), (5.5, 12)), ((18.5, 12), (22.5, 12))):
        p.line([a, b], 1.8)


GLYPHS = {
    "play": g_play, "pause": g_pause, "stop": g_stop, "zoom_in": g_zoom_in, "zoom_out": g_zoom_out,
    "ccw": g_ccw, "fullscreen": g_fullscreen, "fit_width": g_fit_width,
    "fit_height": g_fit_height, "contrast": g_contrast, "list": g_list, "grid": g_grid, "pile": g_pile,
    "clock": g_clock, "effect": g_effect, "save": g_save, "save_as": g_save_as, "print": g_print,
    "new": g_new, "document": g_document, "open": g_open, "export": g_export, "check": g_check,
    "close": g_close, "minimise": g_minimise, "plus": g_plus, "minus": g_minus, "trash": g_trash,
    "chevron_left": g_chevron_left, "chevron_right": g_chevron_right, "chevron_up": g_chevron_up,
    "chevron_down": g_chevron_down, "triangle_left": g_triangle_left, "triangle_right": g_triangle_right,
    "keyboard": g_keyboard, "folder": g_folder, "folder_new": g_folder_new, "cloud": g_cloud,
    "cloud_up": g_cloud_up, "album": g_album, "photo": g_photo, "monitor": g_monitor, "cube": g_cube,
    "drive": g_drive, "pdf": g_pdf, "people": g_people, "dots": g_dots, "camera": g_camera,
    "portrait": g_portrait, "landscape": g_landscape, "drop": g_drop, "pencil": g_pencil, "target": g_target,
}
# Glyphs drawn as the mirror image of another.
MIRRORED = {"cw": "ccw"}


# ---------------------------------------------------------------------------------------------
# Shared looks

def glyph_colour(state, on_light=False):
    """Colour and opacity of a glyph in a state: white on dark, charcoal on light, accent when
    selected on light, grey at 40 % when disabled."""
    if state in ("d", "d1"):
        return MUTED, DISABLED_ALPHA
    if on_light:
        return (ACCENT_DARK if state == "p" else INK_ON_LIGHT), 1.0
    return GLYPH, 1.0


def round_plate(c, cx, cy, r, state, rest=RAISED, rest_alpha=1.0):
    """A round button plate: raised charcoal at rest, accent when pressed (a pixel deeper and
    slightly smaller), grey at 40 % when disabled."""
    if state == "p":
        c.shadow(lambda p: p.circle(cx, cy + 1, r - 1), offset=(0, 1), blur=1.5, alpha=0.3)
        c.paint(ACCENT, lambda p: p.circle(cx, cy + 1, r - 1))
    elif state in ("d", "d1"):
        c.paint(MUTED, lambda p: p.circle(cx, cy, r), DISABLED_ALPHA)
    else:
        c.shadow(lambda p: p.circle(cx, cy, r), offset=(0, 1.5), blur=2, alpha=0.35 * rest_alpha)
        c.paint(rest, lambda p: p.circle(cx, cy, r), rest_alpha)
        c.paint(WHITE, lambda p: (p.ring(cx, cy, r - 0.5, 1)), 0.12 * rest_alpha)


def round_icon_button(c, glyph, state, cx, cy, r, glyph_size, rest=RAISED, rest_alpha=1.0):
    round_plate(c, cx, cy, r, state, rest, rest_alpha)
    colour, alpha = (GLYPH, 1.0) if state != "d" else (WHITE, 0.7)
    dy = 1 if state == "p" else 0
    c.glyph(glyph, cx, cy + dy, glyph_size, colour, alpha)


def light_face(c, box, state, radius, corners=("tl", "tr", "bl", "br"), border=True):
    """Face of a captioned button or tab: light grey at rest, accent tint with an accent border when
    pressed or selected, flatter when disabled."""
    x0, y0, x1, y1 = box
    shape = lambda p: p.rect_corners(box, radius, corners)
    if state == "p":
        top, bottom, edge = TINT_TOP, TINT_BOTTOM, ACCENT
    elif state == "d":
        top, bottom, edge = (226, 229, 233, 255), (218, 222, 226, 255), (190, 196, 203, 255)
    else:
        top, bottom, edge = FACE_TOP, FACE_BOTTOM, FACE_EDGE
    c.gradient(box, top, bottom, shape)
    if border:
        w = 2 if state == "p" else 1
        c.paint(edge, lambda p: (p.rect_corners(box, radius, corners),
                                 p.cut().rect_corners((x0 + w, y0 + w, x1 - w, y1 - w), max(0, radius - w), corners)))
    if state != "p":
        c.paint(WHITE, lambda p: p.rect((x0 + radius * 0.6, y0 + 1, x1 - radius * 0.6, y0 + 2)), 0.7)


def text_button(c, w, h, state):
    """A captioned button filling w x h less a margin (the program writes the caption over it)."""
    m = 3 if state != "p" else 4
    my = max(3, (h - 54) / 2)
    if state == "p":
        my += 1
    box = (m, my, w - m, h - my)
    if state != "p":
        c.shadow(lambda p: p.rect(box, 10), offset=(0, 2), blur=2.5, alpha=0.35)
    light_face(c, box, state, 10)


def dark_bar(c, box, top=(38, 42, 49, 255), bottom=(26, 29, 34, 255), highlight=True):
    c.gradient(box, top, bottom)
    x0, y0, x1, y1 = box
    if highlight:
        c.paint(WHITE, lambda p: p.rect((x0, y0, x1, y0 + 1)), 0.08)


TITLEBAR_TOP = (40, 44, 51, 255)
TITLEBAR_BOTTOM = (27, 30, 35, 255)


def titlebar_fill(c, w, h, full_height=45):
    """The title bar gradient; images inside the bar (buttons) use the rows they cover."""
    bottom = mix(TITLEBAR_TOP, TITLEBAR_BOTTOM, min(1.0, h / full_height))
    c.gradient((0, 0, w, h), TITLEBAR_TOP, bottom)


def light_panel(c, box, radius=18, accent_line=True, shadow=True):
    if shadow:
        c.shadow(lambda p: p.rect(box, radius), offset=(0, 4), blur=8, alpha=0.45)
    c.gradient(box, PANEL_TOP, PANEL_BOTTOM, lambda p: p.rect(box, radius))
    x0, y0, x1, y1 = box
    c.paint((198, 204, 211, 255), lambda p: p.outline_rect(box, 1, radius))
    if accent_line:
        # A thin accent band along the top, inside the rounded corners.
        c.paint(ACCENT, lambda p: (p.rect(box, radius), p.cut().rect((x0 - 1, y0 + 4, x1 + 1, y1 + 1))))


# ---------------------------------------------------------------------------------------------
# Recipes: one function per kind, drawing row r onto canvas c

def r_transparent(c, r):
    pass


def r_screen_bg(c, r):
    # Charcoal, a little lighter in the middle where photos sit.
    small = Image.new("RGBA", (64, 38))
    for y in range(38):
        for x in range(64):
            dx, dy = (x - 31.5) / 32, (y - 18.5) / 19
            t = min(1.0, math.sqrt(dx * dx + dy * dy) / 1.3)
            small.putpixel((x, y), mix((36, 39, 45, 255), (17, 18, 22, 255), t))
    c.layer(small.resize(c.img.size, Image.BICUBIC))


def r_titlebar(c, r):
    titlebar_fill(c, r["w"], r["h"])
    c.paint(BLACK, lambda p: p.rect((0, r["h"] - 1, r["w"], r["h"])), 0.6)
    if r["motif"] == "buttons":
        # The 3-D screens draw only the pressed looks; the resting looks live in the bar.
        c.glyph("minimise", 905, 22.5, 20, GLYPH)
        c.glyph("close", 975, 22.5, 20, GLYPH)


def r_titlebtn(c, r):
    w, h = r["w"], r["h"]
    titlebar_fill(c, w, h)
    glyph = "minimise" if r["name"].startswith("minimize") else "close"
    dy = 0
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.rect((7, 6, w - 7, h - 5), 7))
        dy = 1
    c.glyph(glyph, w / 2, h / 2 + dy, 20, GLYPH)


def r_launcher(c, r):
    w, h = r["w"], r["h"]
    titlebar_fill(c, w, h)
    dy = 0
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.rect((5, 5, w - 5, h - 4), 7))
        dy = 1
    c.glyph("monitor" if r["motif"] == "windows" else "cube", w / 2, h / 2 + dy, 22, GLYPH)


def r_bottombar(c, r):
    dark_bar(c, (0, 0, r["w"], r["h"]))
    c.paint(BLACK, lambda p: p.rect((0, 0, r["w"], 1)), 0.5)


PATHBAR_FILL = (34, 37, 43, 255)


def r_pathbar_bg(c, r):
    w, h = r["w"], r["h"]
    c.paint(PATHBAR_FILL, lambda p: p.rect((0, 0, w, h)))
    c.paint(BLACK, lambda p: p.rect((0, h - 1, w, h)), 0.5)


def r_edit_bar(c, r):
    # The viewer's edit bar: a light strip as tall as its buttons, then a soft shadow over the photo.
    w, h = r["w"], r["h"]
    c.gradient((0, 0, w, 54), FACE_TOP, PANEL_BOTTOM)
    c.paint(FACE_EDGE, lambda p: p.rect((0, 53, w, 54)))
    c.gradient((0, 54, w, h), rgba(BLACK, 0.35), rgba(BLACK, 0.0))


def r_menu_strip(c, r):
    w, h = r["w"], r["h"]
    c.gradient((0, 0, w, h), FACE_TOP, PANEL_BOTTOM)
    c.paint(FACE_EDGE, lambda p: p.rect((0, h - 1, w, h)))


def r_menu_face(c, r):
    w, h = r["w"], r["h"]
    state = r["state"]
    if state == "p":
        c.gradient((0, 0, w, h), TINT_TOP, TINT_BOTTOM)
        c.paint(ACCENT, lambda p: p.rect((0, h - 4, w, h)))
    elif state == "d":
        c.gradient((0, 0, w, h), (232, 234, 237, 255), (224, 227, 231, 255))
    else:
        c.gradient((0, 0, w, h), FACE_TOP, PANEL_BOTTOM)
    c.paint(FACE_EDGE, lambda p: p.rect((w - 1, 6, w, h - 6)))
    if state != "p":
        c.paint(FACE_EDGE, lambda p: p.rect((0, h - 1, w, h)))


def r_menu_icon(c, r):
    colour, alpha = glyph_colour(r["state"], on_light=True)
    c.glyph(r["motif"], r["w"] / 2, r["h"] / 2, 28, colour, alpha)


def r_menu_btn(c, r):
    r_menu_face(c, r)
    colour, alpha = glyph_colour(r["state"], on_light=True)
    c.glyph(r["motif"], r["w"] / 2, r["h"] / 2 + (1 if r["state"] == "p" else 0), 30, colour, alpha)


def r_textbtn(c, r):
    text_button(c, r["w"], r["h"], r["state"])


CAP_BUTTON_WIDTH = 155


def cap_button_piece(c, r):
    # The three pieces of one 155-pixel button: left cap, a middle slice that is stretched, right cap.
    whole = Canvas(CAP_BUTTON_WIDTH, r["h"], c.s)
    text_button(whole, CAP_BUTTON_WIDTH, r["h"], r["state"])
    piece = r["kind"][-1]
    s = c.s
    if piece == "l":
        x = 0
    elif piece == "r":
        x = CAP_BUTTON_WIDTH - r["w"]
    else:
        x = (CAP_BUTTON_WIDTH - r["w"]) // 2
    c.img = whole.img.crop((x * s, 0, (x + r["w"]) * s, r["h"] * s))


def r_disable_overlay(c, r):
    w, h = r["w"], r["h"]
    my = max(3, (h - 54) / 2)
    c.paint(BASE, lambda p: p.rect((3, my, w - 3, h - my), 10), 0.55)


def r_title_tab(c, r):
    w, h = r["w"], r["h"]
    corners = {"left": ("tl", "bl"), "middle": (), "right": ("tr", "br")}[r["motif"]]
    box = (0, 4, w, h - 4)
    light_face(c, box, "p" if r["state"] == "p" else "n", 8, corners, border=False)
    c.paint((112, 120, 130, 255), lambda p: (p.rect_corners(box, 8, corners),
                                             p.cut().rect_corners((box[0] + (1 if "tl" in corners else 0), 5,
                                                                   box[2] - (1 if "tr" in corners else 0), h - 5),
                                                                  7, corners)))
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.rect((10, h - 8, w - 10, h - 5), 1.5))
    if r["motif"] != "right":
        c.paint((112, 120, 130, 255), lambda p: p.rect((w - 1, 5, w, h - 5)))


def r_tab_icon(c, r):
    colour, alpha = glyph_colour(r["state"], on_light=True)
    glyph = {"viewer": "photo", "album": "album", "upload": "cloud_up"}[r["motif"]]
    c.glyph(glyph, r["w"] / 2, r["h"] / 2, 26, colour, alpha)


def r_sort_tab(c, r):
    w, h = r["w"], r["h"]
    if r["state"] == "p":
        c.gradient((0, 0, w, h), (250, 251, 252, 255), (236, 240, 244, 255))
        c.paint(ACCENT, lambda p: p.rect((0, h - 4, w, h)))
    else:
        c.gradient((0, 0, w, h), (222, 226, 231, 255), (206, 211, 217, 255))
        c.paint(FACE_EDGE, lambda p: p.rect((0, h - 1, w, h)))
    c.paint(FACE_EDGE, lambda p: p.rect((w - 1, 8, w, h - 8)))


def r_toolbtn(c, r):
    """A toolbar button on a dark bar: white glyph at rest, accent disc when pressed, grey when off."""
    w, h = r["w"], r["h"]
    state = r["state"]
    cx, cy = w / 2, h / 2
    if state == "p":
        rad = min(w, h) / 2 - 4
        c.shadow(lambda p: p.circle(cx, cy + 1, rad), offset=(0, 1), blur=1.5, alpha=0.4)
        c.paint(ACCENT, lambda p: p.circle(cx, cy + 1, rad))
        c.glyph(r["motif"], cx, cy + 1, 32, GLYPH)
    else:
        colour, alpha = glyph_colour(state)
        c.glyph(r["motif"], cx, cy, 32, colour, alpha)


SUBMENU_PLATE = (42, 46, 53, 255)
# Centres of the browse bar's buttons in the bar's own pixels (the bar starts at x 206, y 536).
BROWSE_BAR_BUTTONS = [("pile", 44, 32), ("fullscreen", 132.5, 32), ("ccw", 242, 32), ("cw", 322, 32),
                      ("zoom_in", 401, 32), ("zoom_out", 483, 32), ("play", 567, 32)]


def r_browse_bar(c, r):
    w, h = r["w"], r["h"]
    c.shadow(lambda p: p.rect_corners((0, 0, w, h + 20), 16, ("tl", "tr")), offset=(0, -1), blur=3, alpha=0.4)
    c.paint(SUBMENU_PLATE, lambda p: p.rect_corners((0, 0, w, h + 20), 16, ("tl", "tr")))
    for x in (88, 177, 366, 525):
        c.paint(WHITE, lambda p, x=x: p.rect((x, 14, x + 1, h - 12)), 0.10)
    for glyph, x, y in BROWSE_BAR_BUTTONS:
        c.glyph(glyph, x, y, 32, GLYPH)


def r_bar_patch(c, r):
    # Laid over one button of the browse bar: the bar's colour with the button's other look.
    w, h = r["w"], r["h"]
    c.paint(SUBMENU_PLATE, lambda p: p.rect((0, 0, w, h)))
    colour, alpha = glyph_colour(r["state"])
    glyph = "grid" if r["motif"] == "list" else r["motif"]
    c.glyph(glyph, w / 2, h / 2, 32, colour, alpha)


def r_side_arrow(c, r):
    w, h = r["w"], r["h"]
    left = r["motif"] == "l"
    corners = ("tr", "br") if left else ("tl", "bl")
    c.paint(BASE, lambda p: p.rect_corners((0, 0, w, h), 24, corners), 0.72)
    inner = (0 if left else 1, 1, w - (1 if left else 0), h - 1)
    c.paint(WHITE, lambda p: (p.rect_corners((0, 0, w, h), 24, corners), p.cut().rect_corners(inner, 23, corners)), 0.12)
    c.glyph("chevron_left" if left else "chevron_right", w / 2 + (-2 if left else 2), h / 2, 30, GLYPH)


def r_side_shade(c, r):
    left = r["motif"] == "l"
    a, b = rgba(BLACK, 0.55), rgba(BLACK, 0.0)
    c.gradient((0, 0, r["w"], r["h"]), a if left else b, b if left else a, horizontal=True)


def r_shadow_down(c, r):
    c.gradient((0, 0, r["w"], r["h"]), rgba(BLACK, 0.45), rgba(BLACK, 0.0))


def r_edge_shadow(c, r):
    w, h = r["w"], r["h"]
    side = r["motif"]
    a, b = rgba(BLACK, 0.35), rgba(BLACK, 0.0)
    if side in ("l", "r"):
        c.gradient((0, 0, w, h), a if side == "l" else b, b if side == "l" else a, horizontal=True)
    else:
        c.gradient((0, 0, w, h), a if side == "t" else b, b if side == "t" else a)


def r_dotted(c, r):
    for x in range(2, r["w"], 6):
        c.paint((150, 158, 168, 255), lambda p, x=x: p.rect((x, 1, x + 2, 2.6), 0.8))


def r_separator(c, r):
    c.paint((150, 157, 166, 255), lambda p: p.rect((0, 8, 1, r["h"] - 8)))
    c.paint(WHITE, lambda p: p.rect((1, 8, 2, r["h"] - 8)), 0.8)


def r_traybar(c, r):
    w, h = r["w"], r["h"]
    c.gradient((0, 0, w, h), (216, 221, 227, 255), (196, 202, 209, 255))
    c.paint(BLACK, lambda p: p.rect((0, 0, w, 1)), 0.45)
    c.paint(WHITE, lambda p: p.rect((0, 1, w, 2)), 0.6)


def r_tray_mask(c, r):
    # Covers the tray from x = motif on, so that photos scrolled past the last slot slide under it.
    w, h = r["w"], r["h"]
    start = int(r["motif"])
    full = Canvas(w, h, c.s)
    r_traybar(full, r)
    ramp = Image.new("L", (w, 1))
    ramp.putdata([0 if x < start else min(255, (x - start) * 255 // 12) for x in range(w)])
    alpha = ImageChops.multiply(full.img.getchannel("A"), ramp.resize(full.img.size, Image.NEAREST))
    full.img.putalpha(alpha)
    c.img = full.img
    c.paint(BLACK, lambda p: p.rect((start + 12, 8, start + 13, h - 8)), 0.15)


def r_tray_arrow(c, r):
    w, h = r["w"], r["h"]
    c.shadow(lambda p: p.rect((2, 2, w - 2, h - 2), 8), offset=(0, 1), blur=1.5, alpha=0.35)
    c.paint(RAISED, lambda p: p.rect((2, 2, w - 2, h - 2), 8))
    c.glyph("chevron_left" if r["motif"] == "l" else "chevron_right", w / 2, h / 2, 22, GLYPH)


def path_tab_outline(w, h, first, inset):
    """The breadcrumb's outline, inset pixels inside its edge: a point on the right and, except on
    the first tab, a notch on the left."""
    top, bottom, mid = 5 + inset, h - 5 - inset, h / 2
    left = inset if first else 2 + inset
    points = [(left, top), (w - 21 - inset * 0.4, top), (w - 3 - inset * 1.4, mid),
              (w - 21 - inset * 0.4, bottom), (left, bottom)]
    if not first:
        points.append((18 + inset * 1.4, mid))
    return points


def r_path_tab(c, r):
    """A breadcrumb of the folder path bar. Tabs overlap by 20 pixels: each one's point lies in the
    next one's notch. The program writes the folder name between x 20 and 180."""
    w, h = r["w"], r["h"]
    first = r["motif"] == "first"
    pressed = r["state"] == "p"
    face_top, face_bottom = (TINT_TOP, TINT_BOTTOM) if pressed else (FACE_TOP, FACE_BOTTOM)
    edge = ACCENT if pressed else (120, 128, 138, 255)
    c.paint(edge, lambda p: p.polygon(path_tab_outline(w, h, first, 0)))
    c.gradient((0, 0, w, h), face_top, face_bottom, lambda p: p.polygon(path_tab_outline(w, h, first, 1.5)))
    if first:
        c.paint(edge, lambda p: p.rect((1, 5, 4, h - 5)))


def r_path_arrow(c, r):
    # A scroll arrow at one end of the path bar; opaque, with a soft edge towards the tabs that slide under it.
    w, h = r["w"], r["h"]
    left = r["motif"] == "l"
    fade = 12
    c.paint(PATHBAR_FILL, lambda p: p.rect((0, 0, w - fade, h) if left else (fade, 0, w, h)))
    if left:
        c.gradient((w - fade, 0, w, h), PATHBAR_FILL, rgba(PATHBAR_FILL, 0.0), horizontal=True)
    else:
        c.gradient((0, 0, fade, h), rgba(PATHBAR_FILL, 0.0), PATHBAR_FILL, horizontal=True)
    cx = 28 if left else w - 28
    cy = h / 2
    glyph = "chevron_left" if left else "chevron_right"
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.circle(cx, cy + 1, 21))
        c.glyph(glyph, cx, cy + 1, 26, GLYPH)
    else:
        colour, alpha = glyph_colour(r["state"])
        c.glyph(glyph, cx, cy, 26, colour, alpha)


def r_hint_icon(c, r):
    c.glyph("drop", r["w"] / 2, r["h"] / 2, r["w"] - 4, INK_ON_LIGHT)


def r_panel(c, r):
    # Drawn at 1:1 into its rectangle over the darkened screen: no room for a shadow.
    light_panel(c, (0, 0, r["w"], r["h"]), shadow=False)


def r_dialog_bg(c, r):
    c.gradient((0, 0, r["w"], r["h"]), (236, 239, 242, 255), (220, 224, 229, 255))


UPLOAD_PANEL_TOP, UPLOAD_PANEL_BOTTOM = 45, 530


def upload_panel_colour(y):
    t = min(1.0, max(0.0, (y - UPLOAD_PANEL_TOP) / (UPLOAD_PANEL_BOTTOM - UPLOAD_PANEL_TOP)))
    return mix((238, 241, 244, 255), (218, 223, 228, 255), t)


def r_upload_panel(c, r):
    # Stretched across the upload dialogs from y 45 to 530.
    c.gradient((0, 0, r["w"], r["h"]), upload_panel_colour(UPLOAD_PANEL_TOP), upload_panel_colour(UPLOAD_PANEL_BOTTOM))


def r_upload_list_bg(c, r):
    # The lists take the part of this picture under them; it matches the panel at every height.
    c.gradient((0, UPLOAD_PANEL_TOP, r["w"], UPLOAD_PANEL_BOTTOM),
               upload_panel_colour(UPLOAD_PANEL_TOP), upload_panel_colour(UPLOAD_PANEL_BOTTOM))
    c.paint(upload_panel_colour(0), lambda p: p.rect((0, 0, r["w"], UPLOAD_PANEL_TOP)))
    c.paint(upload_panel_colour(600), lambda p: p.rect((0, UPLOAD_PANEL_BOTTOM, r["w"], r["h"])))


def r_spinner(c, r):
    # Eight dots round a circle; the bright head moves a quarter turn each frame.
    w, h = r["w"], r["h"]
    head = (int(r["state"]) - 1) * 2
    for i in range(8):
        age = (head - i) % 8
        a = math.radians(i * 45 - 90)
        x, y = w / 2 + math.cos(a) * 21, h / 2 + math.sin(a) * 21
        colour = ACCENT if age == 0 else mix(ACCENT, (190, 196, 204, 255), min(1.0, age / 4))
        c.paint(colour, lambda p, x=x, y=y, age=age: p.circle(x, y, 6.5 - age * 0.4))


def r_success(c, r):
    cx, cy, rad = r["w"] / 2, 85, 58
    c.shadow(lambda p: p.circle(cx, cy, rad), offset=(0, 3), blur=5, alpha=0.25)
    c.paint(ACCENT, lambda p: p.circle(cx, cy, rad))
    c.glyph("check", cx, cy + 2, 80, GLYPH)


def r_failure(c, r):
    # As the success picture, in the warning colour with a cross.
    cx, cy, rad = r["w"] / 2, 85, 58
    c.shadow(lambda p: p.circle(cx, cy, rad), offset=(0, 3), blur=5, alpha=0.25)
    c.paint(WARNING, lambda p: p.circle(cx, cy, rad))
    c.glyph("close", cx, cy, 64, GLYPH)


def field_box(c, box, corners, radius=8):
    """A light text field: interior flat (the program makes the edit's brush from it), 1-pixel edge."""
    x0, y0, x1, y1 = box
    c.paint(FIELD_EDGE, lambda p: p.rect_corners(box, radius, corners))
    inner = (x0 + (1 if ("tl" in corners or "bl" in corners) else 0), y0 + 1,
             x1 - (1 if ("tr" in corners or "br" in corners) else 0), y1 - 1)
    c.paint(FIELD, lambda p: p.rect_corners(inner, radius - 1, corners))
    c.gradient((inner[0], inner[1], inner[2], inner[1] + 4), rgba(BLACK, 0.10), rgba(BLACK, 0.0),
               lambda p: p.rect_corners(inner, radius - 1, corners))


FIELD_HEIGHT = 57


def r_input_mid(c, r):
    # As tall as the field's ends; a taller slice leaves its last rows clear.
    field_box(c, (-10, 0, r["w"] + 10, FIELD_HEIGHT), ("tl", "tr", "bl", "br"))


def r_input_left(c, r):
    field_box(c, (0, 0, r["w"] + 10, FIELD_HEIGHT), ("tl", "bl"))


def keyboard_end(c, w, h, state):
    field_box(c, (-10, 0, w, h), ("tr", "br"))
    c.paint(FIELD_EDGE, lambda p: p.rect((2, 10, 3, h - 10)))
    # Where the log-in dialog lays its 40 x 40 keyboard button over this end.
    plate(c, (w - 65, 9, w - 25, 49), state)


def plate(c, box, state):
    # The small keyboard button: field-coloured at rest (so it can sit on a field end), tinted when pressed.
    x0, y0, x1, y1 = box
    if state == "p":
        c.paint(TINT_BOTTOM, lambda p: p.rect(box, 6))
        c.paint(ACCENT, lambda p: (p.rect(box, 6), p.cut().rect((x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5), 5)))
    else:
        c.paint(FIELD, lambda p: p.rect(box, 6))
    colour, alpha = glyph_colour(state, on_light=True)
    c.glyph("keyboard", (x0 + x1) / 2, (y0 + y1) / 2, 30, colour, alpha)


def r_input_kbd(c, r):
    keyboard_end(c, r["w"], r["h"], r["state"])


def r_kbd_small(c, r):
    plate(c, (0, 0, r["w"], r["h"]), r["state"])


def r_kbd_btn(c, r):
    w, h = r["w"], r["h"]
    box = (6, 6, w - 6, h - 6)
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.rect((7, 7, w - 7, h - 5), 10))
        c.glyph("keyboard", w / 2, h / 2 + 1, 40, GLYPH)
    else:
        c.shadow(lambda p: p.rect(box, 10), offset=(0, 1.5), blur=2, alpha=0.4)
        c.paint(RAISED, lambda p: p.rect(box, 10))
        c.glyph("keyboard", w / 2, h / 2, 40, GLYPH)


def r_checkbox(c, r):
    w, h = r["w"], r["h"]
    box = (5, 5, w - 5, h - 5)
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.rect(box, 7))
        c.glyph("check", w / 2, h / 2, 24, GLYPH)
    else:
        c.paint(FIELD, lambda p: p.rect(box, 7))
        c.paint(FIELD_EDGE, lambda p: p.outline_rect(box, 2, 7))


def r_icon_plate(c, r):
    w, h = r["w"], r["h"]
    c.shadow(lambda p: p.rect((3, 3, w - 3, h - 3), 14), offset=(0, 2), blur=2, alpha=0.3)
    c.paint(ACCENT, lambda p: p.rect((3, 3, w - 3, h - 3), 14))
    c.glyph(r["motif"], w / 2, h / 2, w * 0.6, GLYPH)


def r_kbd_window(c, r):
    # Black at 80 % round an opaque panel that holds the name field with its keyboard end.
    w, h = r["w"], r["h"]
    panel = (190, 165, 834, 405)
    c.paint(rgba(BLACK, 204 / 255), lambda p: (p.rect((0, 0, w, h)), p.cut().rect(panel, 18)))
    light_panel(c, panel)
    field_box(c, (322, 217, 743, 274), ("tl", "bl", "tr", "br"))
    c.paint(FIELD_EDGE, lambda p: p.rect((653, 227, 654, 264)))
    plate(c, (678, 226, 718, 266), "n")


def r_name_bar(c, r):
    # A dark bar with a dark name field (the program writes the name in white over it).
    w, h = r["w"], r["h"]
    dark_bar(c, (0, 0, w, h), (36, 40, 46, 255), (28, 31, 36, 255))
    c.paint(BLACK, lambda p: p.rect((0, h - 1, w, h)), 0.6)
    if r["motif"] == "export":
        field = (176, 16, 902, 77)
    else:
        field = (172, 12, 856, 76)
    c.paint(INK, lambda p: p.rect(field, 10))
    c.paint(EDGE, lambda p: p.outline_rect(field, 1, 10))
    c.gradient((field[0] + 1, field[1] + 1, field[2] - 1, field[1] + 6), rgba(BLACK, 0.5), rgba(BLACK, 0.0),
               lambda p: p.rect((field[0] + 1, field[1] + 1, field[2] - 1, field[3] - 1), 9))
    if r["motif"] == "saveas":
        # The keyboard button's resting look; the screen lays its pressed look over it.
        box = (903, 12, 1002, 71)
        c.paint(RAISED, lambda p: p.rect(box, 10))
        c.glyph("keyboard", (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, 40, GLYPH)


def r_thumb_frame(c, r):
    box = (9, 5, 130, 80)
    c.paint(INK, lambda p: p.rect_corners(box, 6, ("tl", "tr")))
    c.paint(EDGE, lambda p: (p.rect_corners(box, 6, ("tl", "tr")),
                             p.cut().rect_corners((10, 6, 129, 81), 5, ("tl", "tr"))))
    c.glyph("photo", 69.5, 43, 30, EDGE)


def r_tip_bubble(c, r):
    w = r["w"]
    body = (2, 2, w - 2, 56)
    shape = lambda p: (p.rect(body, 10), p.polygon([(40, 55), (56, 55), (44, 66)]))
    c.shadow(shape, offset=(0, 2), blur=2, alpha=0.35)
    c.paint(ACCENT, shape)
    c.paint(SHEET, lambda p: (p.rect((4, 4, w - 4, 54), 8), p.polygon([(43, 53), (53, 53), (45, 61.5)])))


def r_label_plate(c, r):
    c.paint(RAISED, lambda p: p.rect((0, 0, r["w"], r["h"])))
    c.paint(ACCENT, lambda p: p.rect((0, 0, 4, r["h"])))


def r_printer_strip(c, r):
    w, h = r["w"], r["h"]
    c.gradient((0, 0, w, h), (214, 219, 225, 255), (200, 206, 213, 255))
    c.paint(FACE_EDGE, lambda p: p.rect((0, h - 1, w, h)))


def r_printer_btn(c, r):
    w, h = r["w"], r["h"]
    if r["state"] == "p":
        c.gradient((0, 0, w, h), TINT_TOP, TINT_BOTTOM)
        c.paint(ACCENT, lambda p: p.rect((0, h - 5, w, h)))
    else:
        c.gradient((0, 0, w, h), FACE_TOP, FACE_BOTTOM)
        c.paint(FACE_EDGE, lambda p: p.rect((0, h - 1, w, h)))
    c.paint(FACE_EDGE, lambda p: p.rect((w - 1, 8, w, h - 8)))
    c.glyph("print", w / 2, 14, 16, ACCENT_DARK if r["state"] == "p" else (120, 128, 138, 255))


def r_strip_arrow(c, r):
    w, h = r["w"], r["h"]
    r_printer_strip(c, r)
    left = r["motif"] == "l"
    cx, cy = w / 2, h / 2
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.circle(cx, cy + 1, 22))
        c.glyph("chevron_left" if left else "chevron_right", cx, cy + 1, 28, GLYPH)
    else:
        c.glyph("chevron_left" if left else "chevron_right", cx, cy, 28, INK_ON_LIGHT)


def r_paper(c, r):
    # A sheet where the preview lies, on a transparent picture.
    _, x0, y0, x1, y1 = r["motif"].split(":")
    box = tuple(float(v) for v in (x0, y0, x1, y1))
    c.shadow(lambda p: p.rect(box), offset=(2, 3), blur=3, alpha=0.35)
    c.paint(WHITE, lambda p: p.rect(box))
    c.paint((196, 202, 209, 255), lambda p: p.outline_rect(box, 1))


def r_stepper(c, r):
    w, h = r["w"], r["h"]
    glyph = "triangle_left" if r["motif"] == "l" else "triangle_right"
    round_icon_button(c, glyph, r["state"], w / 2, h / 2, 26, 26)


def r_slide_frame(c, r):
    w, h = r["w"], r["h"]
    box = (2, 4, w - 2, h - 4)
    rad = (box[3] - box[1]) / 2
    disabled = r["state"] == "d"
    c.paint((204, 210, 217, 255), lambda p: p.rect(box, rad), DISABLED_ALPHA if disabled else 1.0)
    c.gradient((box[0], box[1], box[2], box[1] + 8), rgba(BLACK, 0.12), rgba(BLACK, 0.0), lambda p: p.rect(box, rad))
    c.paint(FACE_EDGE, lambda p: p.outline_rect(box, 1, rad), DISABLED_ALPHA if disabled else 1.0)


def r_slide_thumb(c, r):
    w, h = r["w"], r["h"]
    box = (4, 7, w - 4, h - 7)
    rad = (box[3] - box[1]) / 2
    c.shadow(lambda p: p.rect(box, rad), offset=(0, 2), blur=2, alpha=0.3)
    c.paint(ACCENT, lambda p: p.rect(box, rad))
    c.paint(SHEET, lambda p: p.rect((box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2), rad - 2))


def r_orient_icon(c, r):
    colour, alpha = glyph_colour(r["state"], on_light=True)
    c.glyph("portrait" if r["motif"] == "V" else "landscape", r["w"] / 2, r["h"] / 2, 36, colour, alpha)


def r_value_box(c, r):
    w, h = r["w"], r["h"]
    if r["state"] == "d":
        c.paint(MUTED, lambda p: p.rect((1, 1, w - 1, h - 1), 8), 0.75)
    else:
        c.paint(RAISED, lambda p: p.rect((1, 1, w - 1, h - 1), 8))
        c.gradient((2, 2, w - 2, 8), rgba(BLACK, 0.4), rgba(BLACK, 0.0), lambda p: p.rect((1, 1, w - 1, h - 1), 8))


def r_small_arrow(c, r):
    w, h = r["w"], r["h"]
    left = r["motif"] == "l"
    glyph = "chevron_left" if left else "chevron_right"
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.circle(w / 2, h / 2 + 1, 18))
        c.glyph(glyph, w / 2, h / 2 + 1, 24, GLYPH)
    else:
        colour, alpha = glyph_colour(r["state"], on_light=True)
        c.glyph(glyph, w / 2, h / 2, 24, colour, alpha)


# Cards of the browse screen and the lists. The program writes names on some of them: white on the
# dark bands, brown (0xFF712403) on the light label plates.

LABEL_PLATE = (248, 246, 241, 255)


def card_base(c, w, h):
    box = (5, 4, w - 5, h - 6)
    c.shadow(lambda p: p.rect(box, 12), offset=(0, 3), blur=3, alpha=0.45)
    c.gradient(box, (244, 246, 248, 255), (226, 230, 235, 255), lambda p: p.rect(box, 12))
    return box


def dark_band(c, box, top, bottom):
    c.paint(RAISED, lambda p: p.rect_corners((box[0], top, box[2], bottom), 12, ("bl", "br")))


def r_card_drive(c, r):
    box = card_base(c, r["w"], r["h"])
    c.glyph("drive", r["w"] / 2, 60, 84, ACCENT)
    dark_band(c, box, 114, box[3])


def r_card_desktop(c, r):
    box = card_base(c, r["w"], r["h"])
    c.glyph("monitor", r["w"] / 2, 60, 80, ACCENT)
    dark_band(c, box, 114, box[3])


def r_card_pdf(c, r):
    box = card_base(c, r["w"], r["h"])
    c.glyph("pdf", r["w"] / 2, 60, 84, ACCENT)
    dark_band(c, box, 114, box[3])


def r_card_pictures(c, r):
    card_base(c, r["w"], r["h"])
    c.glyph("photo", r["w"] / 2, 56, 82, ACCENT)
    c.paint(LABEL_PLATE, lambda p: p.rect((10, 108, r["w"] - 10, 147), 6))


def r_card_documents(c, r):
    card_base(c, r["w"], r["h"])
    c.glyph("document", r["w"] / 2, 56, 82, ACCENT)
    c.paint(LABEL_PLATE, lambda p: p.rect((10, 108, r["w"] - 10, 147), 6))


def r_folder_back(c, r):
    # Behind the photos that stick out of a folder.
    c.shadow(lambda p: p.rect((8, 24, 157, 150), 10), offset=(0, 3), blur=3, alpha=0.45)
    c.paint(ACCENT_DARK, lambda p: (p.rect((8, 24, 157, 150), 10), p.rect((10, 14, 66, 34), 7)))


def r_folder_front(c, r):
    front = (6, 58, 159, 152)
    c.shadow(lambda p: p.rect(front, 10), offset=(0, -2), blur=3, alpha=0.3)
    c.gradient(front, (70, 164, 240, 255), ACCENT, lambda p: p.rect(front, 10))
    c.paint(WHITE, lambda p: p.rect((16, 59, 149, 60.5)), 0.35)
    c.paint(LABEL_PLATE, lambda p: p.rect((10, 107, 144, 147), 6))


def r_card_album(c, r):
    cover = (22, 6, 146, 150)
    c.shadow(lambda p: p.rect(cover, 8), offset=(2, 3), blur=3, alpha=0.45)
    c.paint(PAPER, lambda p: p.rect((28, 10, 150, 146), 6))
    c.paint(ACCENT_DARK, lambda p: p.rect(cover, 8))
    c.paint(BLACK, lambda p: p.rect((30, 6, 34, 150)), 0.25)
    c.glyph("photo", 88, 58, 56, WHITE, 0.9)
    c.paint(LABEL_PLATE, lambda p: p.rect((5, 119, 160, 145), 6))


PHOTO_AREA = (20, 10, 207, 197)


def card_paper(c):
    box = (12, 2, 215, 205)
    c.shadow(lambda p: p.rect(box, 5), offset=(4, 6), blur=5, alpha=0.5)
    c.paint(PAPER, lambda p: p.rect(box, 5))
    return box


def r_photo_card(c, r):
    card_paper(c)
    c.paint((214, 218, 223, 255), lambda p: p.rect(PHOTO_AREA))
    c.glyph("photo", 113.5, 103.5, 70, (188, 194, 201, 255))


def r_photo_placeholder(c, r):
    card_paper(c)
    c.gradient(PHOTO_AREA, (120, 160, 205, 255), (70, 90, 110, 255))
    c.glyph("photo", 113.5, 103.5, 80, WHITE, 0.8)


def r_card_focus(c, r):
    # Drawn grown about the card and shifted right and down: this ring surrounds the card's paper.
    box = (13, 13, 187, 188)
    c.paint(ACCENT, lambda p: p.outline_rect(box, 5, 10), blur=2.5)
    c.paint(ACCENT, lambda p: p.outline_rect(box, 4, 10))


def r_name_plate(c, r):
    c.paint(BLACK, lambda p: p.rect((0, 0, r["w"], r["h"])), 0.55)


def r_label_strip(c, r):
    c.paint(BLACK, lambda p: p.rect((0, 0, r["w"], r["h"])), 0.55)


def r_focus_frame(c, r):
    w, h = r["w"], r["h"]
    box = (3, 3, w - 3, h - 3)
    c.paint(ACCENT, lambda p: p.rect(box, 12), 0.12)
    c.paint(ACCENT, lambda p: p.outline_rect(box, 3, 12))


def r_strip_cell(c, r):
    box = (19, 4, 100, 85)
    c.shadow(lambda p: p.rect(box, 6), offset=(0, 2), blur=2, alpha=0.35)
    c.paint(WHITE, lambda p: p.rect(box, 6))


def r_side_panel(c, r):
    w, h = r["w"], r["h"]
    c.gradient((0, 0, w, h), (38, 42, 49, 255), (28, 31, 36, 255))
    c.paint(BLACK, lambda p: (p.rect((0, 0, 1, h)), p.rect((w - 1, 0, w, h))), 0.5)


def r_panel_arrow(c, r):
    w, h = r["w"], r["h"]
    box = (6, 2, w - 6, h - 2)
    disabled = r["state"] == "d"
    c.paint(RAISED, lambda p: p.rect(box, (h - 4) / 2), DISABLED_ALPHA if disabled else 0.95)
    colour, alpha = glyph_colour(r["state"])
    c.glyph("chevron_up" if r["motif"] == "up" else "chevron_down", w / 2, h / 2, 22, colour, alpha)


def r_service(c, r):
    """An account's picture: a white tile with the service's sign; the user name goes in the top band."""
    w, h = r["w"], r["h"]
    service_tile(c, w, h, r["motif"], "n")


SERVICE_GLYPHS = {"tavo": "cloud", "flickr": "dots", "facebook": "people", "google": "camera"}


def service_tile(c, w, h, service, frame):
    # Frames of a tap: 1 outlined, 2 pressed in, 3 filled with the accent, 4 outlined again.
    inset = {"2": 5, "3": 3}.get(frame, 1)
    box = (inset, inset, w - inset, h - inset)
    if frame != "2":
        c.shadow(lambda p: p.rect(box, 16), offset=(0, 2), blur=2, alpha=0.3)
    face = ACCENT if frame == "3" else SHEET
    c.paint(face, lambda p: p.rect(box, 16))
    c.paint((224, 228, 233, 255), lambda p: p.rect((8, 8, w - 8, 33), 6))
    edge = ACCENT if frame in ("1", "2", "4") else (200, 206, 213, 255)
    c.paint(edge, lambda p: p.outline_rect(box, 3 if frame in ("1", "2", "4") else 1, 16))
    glyph_colour_ = WHITE if frame == "3" else ACCENT
    c.glyph(SERVICE_GLYPHS[service], w / 2, 90, 76 if frame != "2" else 70, glyph_colour_)


def r_service_tile(c, r):
    service_tile(c, r["w"], r["h"], r["motif"], r["state"])


def r_badge_add(c, r):
    # The add badge at a tile's corner; during the tap it swells, flashes white and settles.
    w, h = r["w"], r["h"]
    frame = int(r["state"])
    grow = {1: 0, 2: 1.5, 3: 2.5, 4: 1}[frame]
    cx, cy = w / 2, h / 2
    rad = 14 + grow
    disc, mark = (WHITE, ACCENT) if frame == 3 else (ACCENT, WHITE)
    c.shadow(lambda p: p.circle(cx, cy, rad), offset=(0, 1.5), blur=1.5, alpha=0.4)
    c.paint(disc, lambda p: p.circle(cx, cy, rad))
    c.paint(mark, lambda p: p.ring(cx, cy, rad - 1, 2))
    c.glyph("plus", cx, cy, 22 + grow, mark)


def r_badge_delete(c, r):
    w, h = r["w"], r["h"]
    cx, cy = w / 2, h / 2
    c.shadow(lambda p: p.circle(cx, cy, 15), offset=(0, 1.5), blur=1.5, alpha=0.45)
    c.paint(RAISED, lambda p: p.circle(cx, cy, 15))
    c.paint(WHITE, lambda p: p.ring(cx, cy, 14, 2))
    c.glyph("close", cx, cy, 20, WHITE)


def r_glow(c, r):
    # A ring that spreads from the badge and fades.
    w, h = r["w"], r["h"]
    frame = int(r["state"])
    rad = 15 + frame
    alpha = 0.9 - frame * 0.18
    c.paint(ACCENT, lambda p: p.ring(w / 2, h / 2, rad, 3 - frame * 0.25), alpha, blur=0.8)
    c.paint(ACCENT, lambda p: p.circle(w / 2, h / 2, rad), alpha * 0.25)


def r_add_btn(c, r):
    w, h = r["w"], r["h"]
    state = r["state"]
    if state in ("1", "2", "3"):
        # Frames of a press: the disc lights up and shrinks a little.
        rad = 25 - int(state)
        c.paint(ACCENT, lambda p: p.circle(w / 2, h / 2 + 1, rad), 0.55 + 0.15 * int(state))
        c.glyph("plus", w / 2, h / 2 + 1, 30, GLYPH)
    else:
        round_icon_button(c, "plus", state, w / 2, h / 2, 25, 30)


def r_del_btn(c, r):
    round_icon_button(c, "trash", r["state"], r["w"] / 2, r["h"] / 2, 25, 30)


def r_round_btn(c, r):
    w, h = r["w"], r["h"]
    rad = min(w, h) / 2 - 3
    round_icon_button(c, r["motif"], r["state"], w / 2, h / 2, rad, rad * 1.15)


def r_view_btn(c, r):
    w, h = r["w"], r["h"]
    if r["state"] == "p":
        c.paint(ACCENT, lambda p: p.rect((2, 3, w - 2, h - 1), 8))
        c.glyph("album", w / 2, h / 2 + 1, 28, GLYPH)
    else:
        c.glyph("album", w / 2, h / 2, 28, GLYPH)


def r_title_kbd(c, r):
    w, h = r["w"], r["h"]
    c.paint(ACCENT if r["state"] == "p" else BASE, lambda p: p.rect((1, 1, w - 1, h - 1), 6),
            1.0 if r["state"] == "p" else 0.75)
    c.glyph("keyboard", w / 2, h / 2, 26, GLYPH)


def r_slot_edit(c, r):
    w, h = r["w"], r["h"]
    round_icon_button(c, "pencil", r["state"], w / 2, h / 2, w / 2 - 2, 18, rest=BASE, rest_alpha=0.85)


def r_help_icon(c, r):
    w, h = r["w"], r["h"]
    c.paint(ACCENT, lambda p: p.circle(w / 2, h / 2, w / 2 - 1))
    c.glyph("plus", w / 2, h / 2, w * 0.6, GLYPH)


def r_light_ramp(c, r):
    # Page lighting: full light over most of the page, darker towards the spine.
    w, h = r["w"], r["h"]
    a, b = (255, 255, 255, 255), (168, 168, 172, 255)
    if r["motif"] == "1":
        a, b = b, a
    c.gradient((0, 0, w, h), a, b, horizontal=True)


def r_edit_bg(c, r):
    # The photo edit dialog: a frame round the photo area; the darkened screen shows outside it.
    area = (147, 70, 877, 530) if r["motif"] == "H" else (317, 30, 716, 570)
    frame = (area[0] - 16, area[1] - 16, area[2] + 16, area[3] + 16)
    c.shadow(lambda p: p.rect(frame, 16), offset=(0, 4), blur=8, alpha=0.6)
    c.paint(RAISED, lambda p: p.rect(frame, 16))
    c.paint(WHITE, lambda p: p.outline_rect(frame, 1, 16), 0.1)
    c.paint(INK, lambda p: p.rect(area))


def r_edit_toolbar(c, r):
    w, h = r["w"], r["h"]
    c.paint(BLACK, lambda p: p.rect((0, 0, w, h)), 0.55)
    c.paint(WHITE, lambda p: p.rect((0, 0, w, 1)), 0.15)


def r_knob(c, r):
    w, h = r["w"], r["h"]
    cx, cy, rad = w / 2, h / 2, w / 2 - 4
    c.shadow(lambda p: p.circle(cx, cy, rad), offset=(0, 2), blur=2, alpha=0.5)
    c.paint(WHITE, lambda p: p.circle(cx, cy, rad))
    c.paint(ACCENT, lambda p: p.ring(cx, cy, rad - 2.5, 5))


def slider_track(c, y, x0, x1, colour, centre=None):
    c.paint(colour, lambda p: p.rect((x0, y - 3, x1, y + 3), 3))
    if centre is not None:
        c.paint(colour, lambda p: p.rect((centre - 1, y - 9, centre + 1, y + 9), 1))


def r_contrast_panel(c, r):
    # The viewer's contrast panel: its bar takes taps from y 45 to 85, the knob rests at x 224.5.
    # The value is written above the knob all along its travel, so the contrast sign stands below
    # the bar, out of the value's way.
    w, h = r["w"], r["h"]
    c.paint(BASE, lambda p: p.rect_corners((0, 0, w + 20, h), 16, ("tl", "bl")), 0.92)
    c.paint(WHITE, lambda p: p.rect((16, 0, w, 1)), 0.12)
    slider_track(c, 65, 44, 405, (96, 103, 113, 255), centre=224.5)
    c.glyph("minus", 22, 65, 18, GLYPH)
    c.glyph("plus", 428, 65, 18, GLYPH)
    c.glyph("contrast", 224.5, 110, 20, (170, 176, 184, 255))


def r_contrast_track(c, r):
    # The photo edit slider: the value is written over the knob between y 15 and 45, the knob
    # itself lies between y 40 and 90 and travels from x 50 to 400.
    w, h = r["w"], r["h"]
    box = (2, 2, w - 2, h - 2)
    c.shadow(lambda p: p.rect(box, 14), offset=(0, 2), blur=3, alpha=0.4)
    c.paint(SHEET, lambda p: p.rect(box, 14))
    c.paint((198, 204, 211, 255), lambda p: p.outline_rect(box, 1, 14))
    slider_track(c, 65, 50, 400, (190, 196, 204, 255), centre=225)
    glyphs = ("minus", "plus") if r["motif"] != "redeye" else ("target", "check")
    c.glyph(glyphs[0], 26, 65, 20, INK_ON_LIGHT)
    c.glyph(glyphs[1], w - 26, 65, 20, INK_ON_LIGHT)


def r_redeye_target(c, r):
    w, h = r["w"], r["h"]
    c.glyph("target", w / 2, h / 2, w - 6, BLACK, 0.5)
    c.glyph("target", w / 2, h / 2 - 1, w - 8, WHITE)


# Item rectangles of the slideshow menus in the menus' own pixels.
SUBMENU_ITEMS = {
    "delay": [(4, 8, 107, 55), (111, 8, 214, 55), (220, 8, 323, 55), (327, 8, 430, 55)],
    "effect": [(3, 7, 106, 54), (110, 7, 213, 54), (218, 7, 321, 54), (326, 7, 429, 54), (434, 7, 537, 54)],
}


def r_submenu_item(c, r):
    w, h = r["w"], r["h"]
    c.paint(TINT_BOTTOM, lambda p: p.rect((1, 1, w - 1, h - 1), 8))
    c.paint(ACCENT, lambda p: p.outline_rect((1, 1, w - 1, h - 1), 2, 8))


def r_submenu(c, r):
    # A light menu with a pointer down to its button; the program writes the items' texts.
    w = r["w"]
    menu, _, chosen = r["motif"].partition(":")
    # The items lie between y 7 and 55; below the body a pointer shows the button the menu belongs to.
    body = (0, 0, w, 64)
    pointer = [(w / 2 - 13, 63), (w / 2, 77), (w / 2 + 13, 63)]
    shape = lambda p: (p.rect(body, 12), p.polygon(pointer))
    c.shadow(shape, offset=(0, 2), blur=2.5, alpha=0.35)
    c.paint(SHEET, shape)
    c.paint((198, 204, 211, 255), lambda p: (p.rect(body, 12), p.cut().rect((1, 1, w - 1, 63), 11)))
    items = SUBMENU_ITEMS[menu]
    for a, b in zip(items, items[1:]):
        x = (a[2] + b[0]) / 2
        c.paint((206, 211, 217, 255), lambda p, x=x: p.rect((x, 16, x + 1, 47)))
    if chosen:
        item = Canvas(103, 47, c.s)
        r_submenu_item(item, {"w": 103, "h": 47})
        x0, y0, x1, y1 = items[int(chosen)]
        picture = item.img.resize((int((x1 - x0) * c.s), int((y1 - y0) * c.s)), Image.LANCZOS)
        full = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
        full.paste(picture, (int(x0 * c.s), int(y0 * c.s)))
        c.layer(full)


# ---------------------------------------------------------------------------------------------
# Album styles. The album's layout fixes where photos and titles go; the pictures are ours.

# Cover styles 0-4: board colour, photo rectangle, title slot and its plate colour (0xAARRGGBB).
COVER_STYLES = [
    ((46, 70, 100, 255), (44, 40, 291, 357), (44, 310, 291, 340), 0x894D80B4),
    ((214, 196, 160, 255), (21, 32, 311, 233), (27, 286, 310, 347), 0x66F1DEB7),
    ((88, 54, 38, 255), (22, 33, 312, 226), (29, 260, 301, 290), 0x7F663219),
    ((232, 226, 206, 255), (26, 34, 324, 230), (36, 260, 302, 293), 0x7FFFFDE5),
    ((206, 208, 212, 255), (40, 28, 288, 308), (40, 310, 288, 370), 0xFFFAF8F7),
]

LEFT_PAGE, RIGHT_PAGE = (30, 20, 331, 395), (331, 20, 631, 395)

# Page styles 1-10: photo slots of the left and the right page in page pixels.
_A = (21, 10, 276, 355)
_T, _B = (21, 10, 276, 173), (21, 192, 276, 355)
_TL, _TR, _BL, _BR = (21, 10, 139, 173), (158, 10, 276, 173), (21, 192, 139, 355), (158, 192, 276, 355)
_RA = (25, 10, 280, 355)
_RT, _RB = (25, 10, 280, 173), (25, 192, 280, 355)
_RTL, _RTR, _RBL, _RBR = (25, 10, 143, 173), (158, 10, 276, 173), (25, 192, 143, 355), (158, 192, 276, 355)
PAGE_STYLES = {
    1: ([_A], [_RA]),
    2: ([_A], [_RT, _RB]),
    3: ([_T, _B], [_RT, _RB]),
    4: ([_T, _BL, _BR], [_RT, _RB]),
    5: ([_TL, _TR, _BL, _BR], [_RT, _RB]),
    6: ([_TL, _TR, _BL, _BR], [_RA]),
    7: ([_T, _BL, _BR], [_RTL, _RTR, _RBL, _RBR]),
    8: ([_T, _BL, _BR], [_RA]),
    9: ([_T, _BL, _BR], [_RTL, _RTR, _RB]),
    10: ([_TL, _TR, _BL, _BR], [_RTL, _RTR, _RBL, _RBR]),
}
PAGE_TINTS = [(250, 249, 246, 255), (247, 248, 250, 255), (250, 247, 242, 255), (246, 249, 247, 255),
              (249, 247, 249, 255)]


def shade(colour, t):
    """Darker (t < 0) or lighter (t > 0) by a fraction of the distance to black or white."""
    target = (0, 0, 0, colour[3]) if t < 0 else (255, 255, 255, colour[3])
    return mix(colour, target, abs(t))


def r_book_back(c, r):
    # The open book under both pages: the board, a page block and the gutter.
    board = COVER_STYLES[int(r["motif"])][0]
    w, h = r["w"], r["h"]
    c.gradient((0, 0, w, h), shade(board, 0.08), shade(board, -0.12), lambda p: p.rect((0, 0, w, h), 10))
    c.paint(BLACK, lambda p: p.rect((w / 2 - 3, 0, w / 2 + 3, h)), 0.25)
    block = (LEFT_PAGE[0] - 4, LEFT_PAGE[1] - 2, RIGHT_PAGE[2] + 4, RIGHT_PAGE[3] + 5)
    c.shadow(lambda p: p.rect(block, 3), offset=(0, 3), blur=4, alpha=0.5)
    c.paint((226, 223, 214, 255), lambda p: p.rect(block, 3))
    c.paint(PAPER, lambda p: (p.rect(LEFT_PAGE), p.rect(RIGHT_PAGE)))
    gutter = LEFT_PAGE[2]
    c.gradient((gutter - 24, LEFT_PAGE[1], gutter, LEFT_PAGE[3]), rgba(BLACK, 0.0), rgba(BLACK, 0.16), horizontal=True)
    c.gradient((gutter, LEFT_PAGE[1], gutter + 18, LEFT_PAGE[3]), rgba(BLACK, 0.16), rgba(BLACK, 0.0), horizontal=True)


def cover(c, style, photo=None):
    board, window, slot, plate = COVER_STYLES[style]
    w, h = c.w, c.h
    c.gradient((0, 0, w, h), shade(board, 0.06), shade(board, -0.1),
               lambda p: p.rect_corners((0, 0, w, h), 12, ("tr", "br")))
    c.paint(BLACK, lambda p: p.rect((0, 0, 14, h)), 0.18)
    c.paint(WHITE, lambda p: p.rect((14, 0, 15, h)), 0.15)
    if photo is not None:
        c.gradient(window, photo[0], photo[1])
    else:
        c.paint(BLACK, lambda p: p.rect(window), 0.0)
        c.img.paste((0, 0, 0, 0), tuple(int(v * c.s) for v in window))
    frame = (window[0] - 4, window[1] - 4, window[2] + 4, window[3] + 4)
    c.paint(shade(board, -0.3), lambda p: p.outline_rect(frame, 4, 2), 0.8)
    c.paint(argb(plate), lambda p: p.rect(slot, 4))


def r_cover_frame(c, r):
    cover(c, int(r["motif"]))


def r_cover_thumb(c, r):
    big = Canvas(331, 410, 2)
    cover(big, int(r["motif"]), photo=((160, 190, 220, 255), (96, 120, 150, 255)))
    picture = big.result()
    picture.thumbnail((r["w"], r["h"]), Image.LANCZOS)
    x, y = (r["w"] - picture.width) // 2, (r["h"] - picture.height) // 2
    out = Image.new("RGBA", (r["w"], r["h"]), (0, 0, 0, 0))
    out.alpha_composite(picture, (x, y))
    c.img = out.resize(c.img.size, Image.NEAREST)


def page(c, style, side, slot_fill=None):
    w, h = c.w, c.h
    tint = PAGE_TINTS[(style - 1) % len(PAGE_TINTS)]
    c.paint(tint, lambda p: p.rect((0, 0, w, h)))
    slots = PAGE_STYLES[style][0 if side == "L" else 1]
    for slot in slots:
        c.shadow(lambda p, s=slot: p.rect(s), offset=(1, 2), blur=2.5, alpha=0.35)
        c.paint(slot_fill or WHITE, lambda p, s=slot: p.rect(s))
        c.paint((214, 210, 200, 255), lambda p, s=slot: p.outline_rect((s[0] - 1, s[1] - 1, s[2] + 1, s[3] + 1), 1))
    # A fine rule near the outer edge.
    x = 8 if side == "L" else w - 9
    c.paint((214, 210, 200, 255), lambda p: p.rect((x, 10, x + 1, h - 10)))


def r_page_style(c, r):
    side, _, style = r["motif"].partition(":")
    page(c, int(style), side)


def r_page_thumb(c, r):
    style = int(r["motif"])
    spread = Image.new("RGBA", (601, 375), (0, 0, 0, 0))
    for side, x, w in (("L", 0, 301), ("R", 301, 300)):
        half = Canvas(w, 375, 1)
        page(half, style, side, slot_fill=(150, 170, 196, 255))
        spread.alpha_composite(half.img, (x, 0))
    shaded = Image.new("RGBA", spread.size, (0, 0, 0, 0))
    ImageDraw.Draw(shaded).rectangle([296, 0, 305, 375], fill=(0, 0, 0, 40))
    spread.alpha_composite(shaded)
    spread.thumbnail((r["w"] - 4, r["h"] - 4), Image.LANCZOS)
    out = Canvas(r["w"], r["h"], 1)
    x, y = (r["w"] - spread.width) // 2, (r["h"] - spread.height) // 2
    out.shadow(lambda p: p.rect((x, y, x + spread.width, y + spread.height)), offset=(0, 1), blur=1.5, alpha=0.5)
    out.img.alpha_composite(spread, (x, y))
    c.img = out.img.resize(c.img.size, Image.NEAREST)


# ---------------------------------------------------------------------------------------------
# Table, recipes, outputs

RECIPES = {name[2:]: fn for name, fn in globals().items() if name.startswith("r_") and callable(fn)}
RECIPES.update({"capbtn_l": cap_button_piece, "capbtn_m": cap_button_piece, "capbtn_r": cap_button_piece})

COLUMNS = ["name", "width", "height", "kind", "motif", "state", "size", "depicts"]


def read_table(path):
    rows = []
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        if reader.fieldnames != COLUMNS:
            raise SystemExit(f"{path}: columns must be {','.join(COLUMNS)}")
        seen = set()
        for line, row in enumerate(reader, start=2):
            key = row["name"].lower()
            if key in seen:
                raise SystemExit(f"{path}:{line}: {row['name']} appears twice (names are case-blind)")
            seen.add(key)
            if row["kind"] not in RECIPES:
                raise SystemExit(f"{path}:{line}: no drawing for kind {row['kind']!r}")
            if row["size"] not in ("given", "chosen"):
                raise SystemExit(f"{path}:{line}: size must be given or chosen")
            row["w"], row["h"] = int(row["width"]), int(row["height"])
            rows.append(row)
    return rows


def draw(row):
    c = Canvas(row["w"], row["h"])
    RECIPES[row["kind"]](c, row)
    picture = c.result()
    if picture.size != (row["w"], row["h"]):
        raise SystemExit(f"{row['name']}: drawn at {picture.size}, table says {row['w']}x{row['h']}")
    return picture


def write_rc(rows, png_dir, path):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("// Skin images of Pictova, PNG resources named as the program looks them up.\n")
        for row in rows:
            target = os.path.abspath(os.path.join(png_dir, row["name"])).replace("\\", "/")
            f.write(f'{row["name"]} PNG "{target}"\n')


SHEET_WIDTH, SHEET_MAX_HEIGHT, CELL_LIMIT = 1600, 2400, 256


def sheet_font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def contact_sheets(rows, pictures):
    """Every image at its size (scaled down past 256 pixels) on a neutral checked background, with
    its name and size under it; as many pages as needed."""
    font = sheet_font(12)
    pad, label_h = 12, 30
    cells = []
    for row in rows:
        pic = pictures[row["name"]]
        if max(pic.size) > CELL_LIMIT:
            pic = pic.copy()
            pic.thumbnail((CELL_LIMIT, CELL_LIMIT), Image.LANCZOS)
        width = max(pic.width, int(font.getlength(row["name"])) + 4, 90)
        size = f'{row["w"]}x{row["h"]}' + (" chosen" if row["size"] == "chosen" else "")
        cells.append((pic, row["name"], size, width))
    pages, page, x, y, line_h = [], [], pad, pad, 0
    for pic, name, size, width in cells:
        h = pic.height + label_h
        if x + width + pad > SHEET_WIDTH:
            x, y, line_h = pad, y + line_h + pad, 0
        if y + h + pad > SHEET_MAX_HEIGHT and page:
            pages.append((page, y))
            page, x, y, line_h = [], pad, pad, 0
        page.append((pic, name, size, x, y))
        x += width + pad
        line_h = max(line_h, h)
    if page:
        pages.append((page, y + line_h + pad))
    out = []
    for page, height in pages:
        sheet = Image.new("RGBA", (SHEET_WIDTH, height), (128, 128, 128, 255))
        checks = Image.new("RGBA", (16, 16), (136, 136, 136, 255))
        ImageDraw.Draw(checks).rectangle([0, 0, 7, 7], fill=(120, 120, 120, 255))
        ImageDraw.Draw(checks).rectangle([8, 8, 15, 15], fill=(120, 120, 120, 255))
        d = ImageDraw.Draw(sheet)
        for pic, name, size, x, y in page:
            back = Image.new("RGBA", pic.size)
            for bx in range(0, pic.width, 16):
                for by in range(0, pic.height, 16):
                    back.paste(checks, (bx, by))
            sheet.alpha_composite(back, (x, y))
            sheet.alpha_composite(pic, (x, y))
            d.text((x, y + pic.height + 2), name, fill=(255, 255, 255, 255), font=font)
            d.text((x, y + pic.height + 16), size, fill=(220, 226, 232, 255), font=font)
        out.append(sheet.convert("RGB"))
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--table", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "skins.csv"))
    parser.add_argument("--out", required=True)
    parser.add_argument("--only", nargs="*", help="draw only these names (for trying a look)")
    args = parser.parse_args(argv)

    rows = read_table(args.table)
    if args.only:
        wanted = {n.lower() for n in args.only}
        rows = [r for r in rows if r["name"].lower() in wanted]
    png_dir = os.path.join(args.out, "png")
    os.makedirs(png_dir, exist_ok=True)
    pictures = {}
    for row in rows:
        picture = draw(row)
        picture.save(os.path.join(png_dir, row["name"]), optimize=True)
        pictures[row["name"]] = picture
    if args.only:
        return 0
    write_rc(rows, png_dir, os.path.join(args.out, "skins.rc"))
    for i, sheet in enumerate(contact_sheets(rows, pictures), start=1):
        sheet.save(os.path.join(args.out, "contact-sheet.png" if i == 1 else f"contact-sheet-{i}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
