#!/usr/bin/env python3
"""Renders the four skin images into resources/. Deterministic: fixed seeds, no clock, no
platform-dependent randomness, so the committed PNGs come out byte for byte the same.

    make_skin.py [plate|parts|back|back_parts ...]   (default: all four)
"""
import pathlib
import sys

from PIL import Image

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import back  # noqa: E402
import back_parts  # noqa: E402
import parts  # noqa: E402
import plate  # noqa: E402

OUT = HERE.parent
IMAGES = {
    "plate": ("KORVANTE Plate.png", plate.render, "RGB"),
    "parts": ("KORVANTE Parts.png", parts.render, "RGBA"),
    "back": ("KORVANTE Back.png", back.render, "RGB"),
    "back_parts": ("KORVANTE Back Parts.png", back_parts.render, "RGBA"),
}


def main(names):
    for key in names or IMAGES:
        file, render, mode = IMAGES[key]
        pixels = render()
        # zlib level 9, no ancillary chunks (no time stamp): the same pixels give the same file.
        Image.fromarray(pixels, mode).save(OUT / file, compress_level=9)
        print("%-26s %8d bytes" % (file, (OUT / file).stat().st_size))


if __name__ == "__main__":
    main(sys.argv[1:])
