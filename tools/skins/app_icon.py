#!/usr/bin/env python3
"""Draws the program's icon (a small pile of photos) as a multi-size .ico file."""
import sys

from PIL import Image, ImageDraw

ACCENT = (33, 136, 229, 255)
CHARCOAL = (38, 41, 46, 255)
WHITE = (255, 255, 255, 255)


def draw(size):
    scale = 4
    big = size * scale
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    r = big // 8
    d.rounded_rectangle([0, 0, big - 1, big - 1], radius=r, fill=CHARCOAL)
    # Two photos, the back one tilted by an offset, the front one with a mountain and sun.
    m = big // 6
    d.rounded_rectangle([m + big // 12, m - big // 24, big - m + big // 24, big - m - big // 8],
                        radius=big // 40, fill=(200, 205, 212, 255))
    fx0, fy0, fx1, fy1 = m - big // 24, m + big // 12, big - m - big // 12, big - m + big // 24
    d.rounded_rectangle([fx0, fy0, fx1, fy1], radius=big // 40, fill=WHITE)
    inset = big // 24
    px0, py0, px1, py1 = fx0 + inset, fy0 + inset, fx1 - inset, fy1 - inset
    d.rectangle([px0, py0, px1, py1], fill=ACCENT)
    w, h = px1 - px0, py1 - py0
    d.polygon([(px0, py1), (px0 + w * 0.4, py0 + h * 0.45), (px0 + w * 0.65, py0 + h * 0.75),
               (px0 + w * 0.8, py0 + h * 0.6), (px1, py1)], fill=(20, 70, 120, 255))
    s = w // 7
    d.ellipse([px1 - 2 * s - s // 2, py0 + s // 2, px1 - s // 2, py0 + 2 * s + s // 2], fill=(255, 214, 90, 255))
    return image.resize((size, size), Image.LANCZOS)


def main():
    out = sys.argv[1]
    sizes = [16, 24, 32, 48, 64, 256]
    images = [draw(s) for s in sizes]
    images[-1].save(out, format="ICO", sizes=[(s, s) for s in sizes], append_images=images[:-1])


if __name__ == "__main__":
    main()
