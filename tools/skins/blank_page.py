#!/usr/bin/env python3
"""Draws blank.bmp, the empty page of the album editor's page turn: plain paper with a faint
grain, 331 x 410 pixels (the page turn cuts out the size of its pages)."""
import random
import sys

from PIL import Image

WIDTH, HEIGHT = 331, 410
PAPER = (250, 249, 246)


def main(out):
    picture = Image.new("RGB", (WIDTH, HEIGHT), PAPER)
    pixels = picture.load()
    grain = random.Random(4104)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            d = grain.randint(-2, 2)
            pixels[x, y] = tuple(max(0, min(255, c + d)) for c in PAPER)
    picture.save(out, "BMP")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
