#!/usr/bin/env python3
"""Writes the fuzzer's seed albums (small, handmade from the file layout) into corpus/."""
import io
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack("<i", v)


def slot(place=(0, 0, 0, 0), photo=b"", caption=""):
    units = caption.encode("utf-16-le")
    return b"".join(i32(v) for v in place) + i32(len(photo)) + photo + i32(len(units) // 2) + units


def side(kind, slots):
    return i32(kind) + i32(len(slots)) + b"".join(slots)


def page(template, sides):
    return i32(template) + i32(len(sides)) + b"".join(sides)


def album(pages, style=0, preview=b""):
    return b"TAVO_ALBUM" + i32(len(pages)) + i32(len(preview)) + preview + i32(style) + b"".join(pages)


def picture(fmt, size, colour):
    out = io.BytesIO()
    Image.new("RGB", size, colour).save(out, fmt)
    return out.getvalue()


def cover(photo=b"", title="", style=0):
    rects = [(44, 40, 291, 357), (44, 310, 291, 340)]
    return page(0, [side(0, [slot(rects[0], photo), slot(rects[1], caption=title), slot(), slot()])])


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    png = picture("PNG", (4, 3), (200, 40, 40))
    gif = picture("GIF", (3, 4), (40, 200, 40))
    bmp = picture("BMP", (2, 2), (40, 40, 200))
    jpg = picture("JPEG", (8, 8), (90, 90, 90))
    style2 = page(2, [side(1, [slot((21, 10, 276, 355), png), slot(), slot(), slot()]),
                      side(2, [slot((25, 10, 280, 173), gif), slot((25, 192, 280, 355), bmp, "b"), slot(), slot()])])
    seeds = {
        "cover-ab": album([cover(title="AB")]),
        "three-pages": album([cover(jpg, "Trip"), style2, page(1, [])], style=3, preview=jpg),
        "caption-259": album([cover(title="x" * 259)], style=4),
        "two-slots": album([page(0, [side(0, [slot((1, 2, 3, 4)), slot()])])], style=1),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name + ".album"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
