"""The rotate benchmark's host side (bench/run.sh runs it with Debian's python3 and Pillow).

  make FOLDER COUNT PHOTO...   camera-size JPEGs p00.jpg ... made from the photos, with EXIF
  jpegtran SOURCE TARGET       jpegtran -rotate 90 -copy all on every JPEG of SOURCE into TARGET,
                               three rounds: the best round's time and the largest resident memory
                               of one jpegtran
  compare OURS THEIRS          the pixels and the EXIF of the files of both folders, name by name
"""

import resource
import subprocess
import sys
import time
from pathlib import Path

from PIL import Image

SIZE = (4032, 3024)  # a 12-megapixel phone camera's photo
EXIF_IFD, GPS_IFD = 0x8769, 0x8825
# The tags our turn makes describe the turned pixels, where jpegtran copies them as they were.
SIZE_TAGS = {0xA002: "PixelXDimension", 0xA003: "PixelYDimension"}


def camera_exif(index):
    exif = Image.Exif()
    exif[0x010F] = "Pictova Bench Camera Co."  # Make
    exif[0x0110] = "PB-12"  # Model
    exif[0x0112] = 1  # Orientation: as stored
    exif[0x0131] = "bench 1.0"  # Software
    exif[0x0132] = "2025:06:%02d 10:%02d:00" % (1 + index % 28, index % 60)  # DateTime
    exif[EXIF_IFD] = {
        0x9003: exif[0x0132],  # DateTimeOriginal
        0x829A: 1 / 250,  # ExposureTime
        0x829D: 2.8,  # FNumber
        0x8827: 100 + index,  # ISOSpeedRatings
        0xA002: SIZE[0],
        0xA003: SIZE[1],
    }
    exif[GPS_IFD] = {1: "N", 2: (48.0, 51.0, 24.0 + index / 100), 3: "E", 4: (2.0, 21.0, 3.0)}
    return exif


def make(folder, count, photos):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for index in range(count):
        source = Image.open(photos[index % len(photos)]).convert("RGB")
        # The middle at 4:3, scaled to the camera's size; every other one mirrored so that no
        # two files are alike.
        w, h = source.size
        cw = min(w, h * 4 // 3)
        ch = cw * 3 // 4
        box = ((w - cw) // 2, (h - ch) // 2, (w + cw) // 2, (h + ch) // 2)
        photo = source.crop(box).resize(SIZE, Image.BICUBIC)
        if index % 2:
            photo = photo.transpose(Image.FLIP_LEFT_RIGHT)
        photo.save(folder / ("p%02d.jpg" % index), quality=92, subsampling=2, exif=camera_exif(index))


def jpegtran(source, target):
    target = Path(target)
    target.mkdir(parents=True, exist_ok=True)
    files = sorted(Path(source).glob("*.jpg"))
    rounds = []
    for _ in range(3):
        start = time.perf_counter()
        for file in files:
            subprocess.run(["jpegtran", "-rotate", "90", "-copy", "all", "-outfile", str(target / file.name), str(file)],
                           check=True)
        rounds.append((time.perf_counter() - start) * 1000)
    elapsed = min(rounds)
    peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    print("jpegtran_rotate_%d_photos_time: %.0f ms" % (len(files), elapsed))
    print("jpegtran_rotate_peak_memory: %.1f MB" % (peak_kb / 1024))


def exif_tags(image):
    exif = image.getexif()
    tags = {("0", k): v for k, v in exif.items() if k not in (EXIF_IFD, GPS_IFD)}
    for ifd in (EXIF_IFD, GPS_IFD):
        tags.update({(hex(ifd), k): v for k, v in exif.get_ifd(ifd).items()})
    return tags


def compare(ours, theirs):
    same_pixels = same_exif = count = 0
    differing = set()
    for file in sorted(Path(theirs).glob("*.jpg")):
        count += 1
        with Image.open(file) as a, Image.open(Path(ours) / file.name) as b:
            if a.size == b.size and a.tobytes() == b.tobytes():
                same_pixels += 1
            ta, tb = exif_tags(a), exif_tags(b)
            keys = set(ta) | set(tb)
            diff = {k for k in keys if ta.get(k) != tb.get(k)}
            # Ours says the turned size where jpegtran keeps the old one: the only difference allowed.
            mended = {(hex(EXIF_IFD), k) for k in SIZE_TAGS}
            turned_size = tb.get((hex(EXIF_IFD), 0xA002)) == b.size[0] and tb.get((hex(EXIF_IFD), 0xA003)) == b.size[1]
            if diff <= mended and turned_size:
                same_exif += 1
            differing |= {SIZE_TAGS.get(k[1], "%s/%#06x" % k) for k in diff}
    print("rotate_pixels_as_jpegtran: %d of %d photos" % (same_pixels, count))
    print("rotate_exif_as_jpegtran: %d of %d photos" % (same_exif, count))
    print("rotate_vs_jpegtran: EXIF tags that differ: %s" % (", ".join(sorted(differing)) or "none"), file=sys.stderr)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "make":
        make(args[0], int(args[1]), args[2:])
    elif command == "jpegtran":
        jpegtran(*args)
    elif command == "compare":
        compare(*args)
    else:
        sys.exit(__doc__)
